/*
 * Pins down the behaviour of the standard controls: which events a change raises, in what order,
 * and which values are refused. Most tests put a control in a window, attach a Recorder and
 * compare its lines with the exact expected sequence, so an extra event fails as surely as a
 * missing one. Set-up that raises events therefore comes before the Recorder where it must not be
 * counted. Methods starting with "user" act as the person at the keyboard or mouse, the set
 * methods as program code, and the two can raise different events.
 */
#include <gtest/gtest.h>

#include "ui/recorder.h"
#include "ui/standard_controls.h"

namespace {

using testing_ui::Recorder;
using V = std::vector<std::string>;

TEST(TextBox, SettingTextRaisesChangeOnlyWhenItDiffers) {
    ui::Window w;
    auto& t = w.add<ui::TextBox>("txt");
    Recorder r(w);
    // The handler reads the text back, which proves that the new value is stored before Change is
    // raised.
    w.on("txt", ui::Event::Change, [&](ui::EventArgs&) { r.note("sees " + t.Text()); });
    t.setText("第一章");
    t.setText("第一章");
    t.setText("");
    EXPECT_EQ(r.lines, (V{"txt.Change", "sees 第一章", "txt.Change", "sees "}));
}

TEST(TextBox, TypingGoesThroughKeyPressWhichMayCancelOrChange) {
    ui::Window w;
    auto& t = w.add<ui::TextBox>("txtNum");
    // A digits-only box, as the panels write them.
    w.on("txtNum", ui::Event::KeyPress, [](ui::EventArgs& e) {
        // Setting keyAscii to 0 swallows the key. Backspace arrives as a KeyPress too and has to
        // be let through.
        if (e.keyAscii != ui::vbKeyBack && (e.keyAscii < '0' || e.keyAscii > '9')) e.keyAscii = 0;
    });
    int changes = 0;
    w.on("txtNum", ui::Event::Change, [&](ui::EventArgs&) { ++changes; });
    t.userType("1a2页3");
    EXPECT_EQ(t.Text(), "123");
    // One Change for each accepted digit; the two swallowed keys raise none.
    EXPECT_EQ(changes, 3);
    t.userKey(ui::vbKeyBack);
    EXPECT_EQ(t.Text(), "12");
    EXPECT_EQ(t.SelStart(), 2);
}

TEST(TextBox, CaretSelectionLimitsAndLock) {
    ui::TextBox t;
    t.setText("中文字");
    // Positions count characters, not bytes: start 1 and length 1 select the second character,
    // though each takes several bytes in UTF-8.
    t.setSelStart(1);
    t.setSelLength(1);
    EXPECT_EQ(t.SelText(), "文");
    // Typing replaces the selection instead of inserting beside it.
    t.userType("国");
    EXPECT_EQ(t.Text(), "中国字");
    t.setSelStart(0);
    t.userKeyDown(ui::vbKeyDelete);
    EXPECT_EQ(t.Text(), "国字");
    t.setMaxLength(3);
    t.setSelStart(2);
    // Two characters are present and the limit is 3, so the first typed one fits and the second is
    // dropped.
    t.userType("一二");
    EXPECT_EQ(t.Text(), "国字一");
    t.setText("四五六七");  // code may set a longer text: cut at the limit
    EXPECT_EQ(t.Text(), "四五六");
    t.setLocked(true);
    // The lock stops typing and Backspace alike, without an error.
    t.userType("x");
    t.userKey(ui::vbKeyBack);
    EXPECT_EQ(t.Text(), "四五六");
    EXPECT_THROW(t.setSelStart(-1), std::invalid_argument);
}

TEST(TextBox, MultiLineTakesReturnSingleLineDoesNot) {
    ui::TextBox single, multi;
    multi.setMultiLine(true);
    for (auto* t : {&single, &multi}) {
        t->userType("a");
        // The single-line box ignores Return; the other stores it as the two characters CR and LF.
        t->userKey(ui::vbKeyReturn);
        t->userType("b");
    }
    EXPECT_EQ(single.Text(), "ab");
    EXPECT_EQ(multi.Text(), "a\r\nb");
    // A line break is removed as one, by Backspace and by Delete.
    multi.setSelStart(4);
    // The caret at 4 is the end of "a\r\nb". The first Backspace takes the letter, the second
    // takes CR and LF together, so no half line break is left.
    multi.userKey(ui::vbKeyBack);
    EXPECT_EQ(multi.Text(), "a\r\n");
    multi.userKey(ui::vbKeyBack);
    EXPECT_EQ(multi.Text(), "a");
    multi.setText("x\r\ny");
    multi.setSelStart(1);
    multi.userKeyDown(ui::vbKeyDelete);
    EXPECT_EQ(multi.Text(), "xy");
}

TEST(ListBox, ListIndexRaisesClickAndSelects) {
    ui::Window w;
    auto& l = w.add<ui::ListBox>("lstFilePath");
    Recorder r(w);
    w.on("lstFilePath", ui::Event::Click, [&](ui::EventArgs&) { r.note("at " + std::to_string(l.ListIndex())); });
    for (auto s : {"a.doc", "b.docx", "c.rtf"}) l.AddItem(s);
    l.setListIndex(1);
    l.setListIndex(1);   // again: Click again
    l.setListIndex(-1);  // none: no Click
    // With three entries the valid range is -1 to 2. The refused calls raise no Click, as the
    // recorded lines show.
    EXPECT_THROW(l.setListIndex(3), std::out_of_range);
    EXPECT_THROW(l.setListIndex(-2), std::out_of_range);
    l.userSelect(2);
    EXPECT_EQ(r.lines, (V{"lstFilePath.Click", "at 1", "lstFilePath.Click", "at 1", "lstFilePath.Click", "at 2"}));
    EXPECT_EQ(l.Text(), "c.rtf");
    EXPECT_TRUE(l.Selected(2));
    EXPECT_FALSE(l.Selected(1));
}

TEST(ListBox, AddAndRemoveKeepTheSelectedEntry) {
    ui::ListBox l;
    for (auto s : {"a", "b", "c"}) l.AddItem(s);
    l.setListIndex(1);
    // Inserting in front moves the selected "b" from 1 to 2, and removing that entry brings it
    // back to 1. The index follows the entry, until the entry itself is removed and it becomes -1.
    l.AddItem("first", 0);
    EXPECT_EQ(l.ListIndex(), 2);
    EXPECT_EQ(l.Text(), "b");
    l.RemoveItem(0);
    EXPECT_EQ(l.Text(), "b");
    l.RemoveItem(1);
    EXPECT_EQ(l.ListIndex(), -1);
    EXPECT_THROW(l.RemoveItem(5), std::out_of_range);
    // Reading past the end gives an empty string, whereas removing past the end throws.
    EXPECT_EQ(l.List(9), "");
    l.setSorted(true);
    // Sorting ignores case: by character code "B" would come before "a".
    l.AddItem("B");
    EXPECT_EQ(l.items(), (std::vector<std::string>{"a", "B", "c"}));
}

TEST(ListBox, CheckStyleRaisesItemCheckThenClick) {
    ui::Window w;
    auto& l = w.add<ui::ListBox>("lstOpt");
    l.setStyle(1);
    l.AddItem("甲");
    l.AddItem("乙");
    Recorder r(w);
    std::vector<int> items;
    w.on("lstOpt", ui::Event::ItemCheck, [&](ui::EventArgs& e) { items.push_back(e.item); });
    l.userCheck(1);
    EXPECT_TRUE(l.Selected(1));
    // ItemCheck comes before Click, and its item is the zero-based entry whose box changed.
    EXPECT_EQ(r.lines, (V{"lstOpt.ItemCheck", "lstOpt.Click"}));
    EXPECT_EQ(items, std::vector<int>{1});
    l.setSelected(0, true);  // from code: nothing raised
    EXPECT_EQ(l.SelCount(), 2);
    EXPECT_EQ(r.lines.size(), 2u);
}

// The keys a list and a tab strip move by, as a user presses them: KeyDown, the move, KeyPress, KeyUp.
TEST(ListBox, ArrowKeysAndSpaceMoveThroughEntriesAndTabs) {
    // Each row gives the state before one key press and the events and state after it. A move that
    // is not possible, at either end of the list, keeps the index and raises no Click.
    struct Case {
        const char* what;
        int style;  // list style: 1 = check boxes
        int start;  // ListIndex before the key
        int key;
        int after;  // ListIndex after it
        V lines;
        bool checked0;  // entry 0's box afterwards
    } cases[] = {
        {"down", 0, 0, ui::vbKeyDown, 1, {"lst.KeyDown", "lst.Click", "lst.KeyUp"}, false},
        {"down at the last", 0, 2, ui::vbKeyDown, 2, {"lst.KeyDown", "lst.KeyUp"}, false},
        {"up", 0, 2, ui::vbKeyUp, 1, {"lst.KeyDown", "lst.Click", "lst.KeyUp"}, false},
        {"up at the first", 0, 0, ui::vbKeyUp, 0, {"lst.KeyDown", "lst.KeyUp"}, false},
        {"down with nothing selected", 0, -1, ui::vbKeyDown, 0, {"lst.KeyDown", "lst.Click", "lst.KeyUp"}, false},
        {"space toggles a check box",
         1,
         0,
         ui::vbKeySpace,
         0,
         {"lst.KeyDown", "lst.ItemCheck", "lst.Click", "lst.KeyPress", "lst.KeyUp"},
         true},
        {"space in a plain list", 0, 0, ui::vbKeySpace, 0, {"lst.KeyDown", "lst.KeyPress", "lst.KeyUp"}, false},
        {"another key", 0, 1, 'A', 1, {"lst.KeyDown", "lst.KeyPress", "lst.KeyUp"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Window w;
        auto& l = w.add<ui::ListBox>("lst");
        l.setStyle(c.style);
        for (auto s : {"a", "b", "c"}) l.AddItem(s);
        if (c.start >= 0) l.setListIndex(c.start);
        // Attached after the starting selection, whose Click would otherwise head the recorded
        // lines.
        Recorder r(w);
        l.userKey(c.key);
        EXPECT_EQ(l.ListIndex(), c.after);
        EXPECT_EQ(r.lines, c.lines);
        // In a plain list Selected(0) tells of the selection, not of a check box, so it counts
        // only for style 1.
        EXPECT_EQ(c.style == 1 && l.Selected(0), c.checked0);
    }

    ui::Window w;
    auto& tab = w.add<ui::TabStrip>("tab");
    tab.setTabs({"一", "二"});
    tab.setSelectedItem(1);
    Recorder r(w);
    // Tabs are numbered from 1. Left at the first tab does nothing, the first Right moves to 2 and
    // clicks, the second finds no further tab. userKeyDown sends KeyDown alone, hence no KeyUp
    // lines.
    for (int key : {ui::vbKeyLeft, ui::vbKeyRight, ui::vbKeyRight}) tab.userKeyDown(key);
    EXPECT_EQ(tab.SelectedItem(), 2);
    EXPECT_EQ(r.lines, (V{"tab.KeyDown", "tab.KeyDown", "tab.Click", "tab.KeyDown"}));
}

TEST(ComboBox, ListIndexRaisesClickTextRaisesChange) {
    ui::Window w;
    auto& c = w.add<ui::ComboBox>("cmbFont");
    for (auto s : {"宋体", "黑体"}) c.AddItem(s);
    Recorder r(w);
    // Choosing an entry changes the text as well, but raises Click only and no Change.
    c.setListIndex(1);
    EXPECT_EQ(c.Text(), "黑体");
    // This text matches no entry, so the index drops to -1 while the text is kept.
    c.setText("楷体");
    EXPECT_EQ(c.ListIndex(), -1);
    c.setText("宋体");  // an entry's text: ListIndex follows, Change only
    EXPECT_EQ(c.ListIndex(), 0);
    c.userType("x");
    c.userSelect(1);
    c.userDropDown();
    EXPECT_EQ(r.lines, (V{"cmbFont.Click", "cmbFont.Change", "cmbFont.Change", "cmbFont.KeyPress", "cmbFont.Change",
                          "cmbFont.Click", "cmbFont.DropDown"}));
}

TEST(ComboBox, ListOnlyStyleSelectsByTextOrRefuses) {
    ui::Window w;
    auto& c = w.add<ui::ComboBox>("cmbSet");
    c.setStyle(2);
    for (auto s : {"A4", "B5"}) c.AddItem(s);
    Recorder r(w);
    // In the list-only style, setting the text is a selection: it raises Click, not Change.
    c.setText("B5");
    EXPECT_EQ(c.ListIndex(), 1);
    // A text outside the list throws and leaves the earlier selection in place.
    EXPECT_THROW(c.setText("A3"), std::invalid_argument);
    EXPECT_EQ(c.Text(), "B5");
    // The key still raises KeyPress, although the text stays as it was.
    c.userType("A");  // a list-only box takes no typing
    EXPECT_EQ(c.Text(), "B5");
    EXPECT_EQ(r.lines, (V{"cmbSet.Click", "cmbSet.KeyPress"}));
}

TEST(OtherKinds, LabelTabStripStatusBarAndDrops) {
    ui::Window w;
    auto& l = w.add<ui::Label>("lbl");
    auto& tab = w.add<ui::TabStrip>("TabStrip1");
    auto& sb = w.add<ui::StatusBar>("StatusBar1");
    auto& pic = w.add<ui::PictureBox>("pic");
    tab.setTabs({"一", "二"});
    sb.setPanels({{"甲"}, {"乙"}, {"丙"}});
    Recorder r(w);
    int panel = 0;
    std::vector<std::string> dropped;
    w.on("StatusBar1", ui::Event::PanelClick, [&](ui::EventArgs& e) { panel = e.item; });
    w.on("pic", ui::Event::OLEDragDrop, [&](ui::EventArgs& e) { dropped = e.files; });
    l.setCaption("新");
    // The same caption again raises no second Change.
    l.setCaption("新");
    // Program code and the user each raise one Click when they change the tab.
    tab.setSelectedItem(2);
    tab.userSelectTab(1);
    EXPECT_THROW(tab.setSelectedItem(3), std::out_of_range);
    sb.userClickPanel(3);
    // Panels count from 1 to 3 here; a click beyond them is ignored, while a tab number out of
    // range throws.
    sb.userClickPanel(4);  // no such panel
    pic.userDropFiles({"/tmp/甲.doc", "/tmp/乙.docx"});
    EXPECT_EQ(r.lines,
              (V{"lbl.Change", "TabStrip1.Click", "TabStrip1.Click", "StatusBar1.PanelClick", "pic.OLEDragDrop"}));
    EXPECT_EQ(panel, 3);
    EXPECT_EQ(dropped, (V{"/tmp/甲.doc", "/tmp/乙.docx"}));
    EXPECT_EQ(tab.SelectedItem(), 1);
}

TEST(Control, PropertiesByName) {
    ui::TextBox t;
    // Values go in as text and come back in one normal form: "-1" and "1" both read as True, and
    // the hexadecimal colour returns as the unsigned decimal 2147483663, which is 0x8000000F.
    struct Case {
        const char* name;
        const char* value;
        const char* readBack;
    } cases[] = {
        {"Text", "页", "页"},         {"Enabled", "False", "False"}, {"Visible", "-1", "True"},
        {"Left", "120", "120"},       {"MaxLength", "5", "5"},       {"ForeColor", "&H8000000F&", "2147483663"},
        {"FontName", "黑体", "黑体"}, {"Locked", "1", "True"},       {"ToolTipText", "提示", "提示"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(t.setProperty(c.name, c.value)) << c.name;
        // The "?" makes a property that can be set but not read fail as a plain mismatch.
        EXPECT_EQ(t.property(c.name).value_or("?"), c.readBack) << c.name;
    }
    // A name the control does not have is reported by the return value, false or empty, and not by
    // an exception.
    EXPECT_FALSE(t.setProperty("Caption", "x"));
    EXPECT_FALSE(t.property("Nope").has_value());
}

}  // namespace
