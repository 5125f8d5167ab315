// The format panel: its start state, the title and subtitle rows with the spacing box, the font and
// colour boxes, the body alignment, the sample labels that follow the lists and the font dialog, the
// special indent, the line-spacing rule and its bounds, the key filters, the add button, and the
// panel settled after a settings load.
#include "tasks/format_panel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"
#include "ui/types.h"

namespace {

using testing_support::MainWindowFixture;

// The window with the format panel shown. The indexes form three rows. The title has font box 15,
// colour box 16 and lists 10 to 12; the subtitle has 17, 18 and lists 13 to 15; the body has 13,
// 14 and lists 16 to 18. Within a row the lists are name, style and size. The font buttons, colour
// buttons and samples are numbered 0, 1, 2 in the same order of rows.
struct Panel : MainWindowFixture {
    Panel() {
        // Set before the form loads, so the font lists are filled from these names and not from
        // the fonts of the machine. "@宋体" is there to be left out, and the names are given
        // unsorted to show the sorting.
        seams.fonts = {"宋体", "Arial", "黑体", "@宋体", "DejaVu Sans"};
        app::Form_Load(mw);
        const tasks::CatalogueItem* it = tasks::ItemForText("2、格式设置");
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(it - tasks::Catalogue().data()));
    }
    bool on(const char* name, int index = -1) { return get(name, index).Enabled(); }
    controls::CheckBox& box(int index) { return get<controls::CheckBox>("chkTitle", index); }
    ui::ComboBox& combo(int index) { return get<ui::ComboBox>("cmbSet", index); }
    ui::TextBox& text(int index) { return get<ui::TextBox>("txtSet", index); }
    const ui::Font& sample(int index) { return get<ui::Label>("lblExp", index).font(); }
    // The parameter hides the member function of the same name, hence this->.
    void click(int box) { this->box(box).userClick(); }
    // Selects as the user does, so the panel's handlers run. Tests that want a value without them
    // call setListIndex instead.
    void choose(int list, int item) { combo(list).userSelect(item); }
};

TEST(FormatPanel, StartState) {
    Panel p;
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8, 20}) {
        EXPECT_EQ(p.box(i).Value(), 0) << i;
        EXPECT_TRUE(p.on("chkTitle", i)) << i;
    }
    // "居中对齐的是副标题" only with a subtitle.
    for (int i : {6, 13, 14, 15, 16, 17, 18, 19}) EXPECT_FALSE(p.on("chkTitle", i)) << i;
    for (int i = 0; i <= 2; ++i) EXPECT_FALSE(p.on("cmdFontSet", i)) << i;
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(p.on("cmdColorSet", i)) << i;
    for (int i : {0, 1, 8}) EXPECT_TRUE(p.on("cmbSet", i)) << i;
    for (int i : {2, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) EXPECT_FALSE(p.on("cmbSet", i)) << i;
    // Index 5 of the body alignment is its keep entry, so the body's font and colour boxes, 13 and
    // 14, start disabled.
    EXPECT_EQ(p.combo(0).ListIndex(), 5);
    EXPECT_EQ(p.combo(1).ListIndex(), 3);
    EXPECT_EQ(p.combo(8).ListIndex(), 6);
    EXPECT_EQ(p.combo(2).Text(), "页脚");
    EXPECT_EQ(p.combo(3).Text(), "居中");
    EXPECT_EQ(p.combo(9).Text(), "仅删除无下划线空格");
    // In each row, 4 is the keep entry of the style list and 32 that of the size list.
    for (int i : {11, 14, 17}) EXPECT_EQ(p.combo(i).ListIndex(), 4);
    for (int i : {12, 15, 18}) EXPECT_EQ(p.combo(i).ListIndex(), 32);
    // Sorted font names without the vertical ones, the keep entry last; the samples take the first.
    EXPECT_EQ(p.combo(10).items(), (std::vector<std::string>{"Arial", "DejaVu Sans", "宋体", "黑体", "<不设置，保持原样>"}));
    EXPECT_EQ(p.combo(10).ListIndex(), 0);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(p.sample(i).Name, "Arial") << i;
    // The samples have sizes from the start although the size lists stand at 32, the entry that
    // leaves a size alone.
    EXPECT_EQ(p.sample(0).Size, 18);
    EXPECT_TRUE(p.sample(0).Bold);
    EXPECT_EQ(p.sample(1).Size, 16.5);
    EXPECT_EQ(p.sample(2).Size, 12);
    for (int i : {0, 1, 2, 5, 6}) EXPECT_EQ(p.text(i).Text(), "") << i;
    // These two fields already hold a value while they are disabled, so being disabled does not
    // mean being empty.
    EXPECT_EQ(p.text(3).Text(), "20");
    EXPECT_EQ(p.text(4).Text(), "1.5");
    EXPECT_FALSE(p.on("txtSet", 3));
    EXPECT_FALSE(p.on("Label31", 1));
    EXPECT_FALSE(p.on("txtSet", 4));
    for (int i : {1, 2, 3}) EXPECT_FALSE(p.on("Label26", i)) << i;
}

TEST(FormatPanel, TitleAndSubtitleRowsWithTheSpacingBox) {
    Panel p;
    p.click(0);  // 有标题
    for (int i : {6, 15, 16}) EXPECT_TRUE(p.on("chkTitle", i)) << i;
    // The font lists and the font button apply a font only with the font box ticked.
    for (int i : {10, 11, 12}) EXPECT_FALSE(p.on("cmbSet", i)) << i;
    EXPECT_FALSE(p.on("cmdFontSet", 0));
    // Box 15 opens the font button and the three lists of the title row, box 16 its colour button.
    p.click(15);
    p.click(16);
    EXPECT_TRUE(p.on("cmdColorSet", 0));
    EXPECT_TRUE(p.on("cmdFontSet", 0));
    for (int i : {10, 11, 12}) EXPECT_TRUE(p.on("cmbSet", i)) << i;
    p.click(6);
    EXPECT_TRUE(p.on("txtSet", 4));
    EXPECT_TRUE(p.on("Label26", 1));

    // With the subtitle ticked, unticking the title leaves the spacing box as it was.
    p.click(1);
    EXPECT_TRUE(p.on("chkTitle", 19));
    // Unticking the title clears its own font and colour boxes, not just their enabled state. The
    // spacing box belongs to both headings and stays, because the subtitle is still ticked.
    p.click(0);
    EXPECT_EQ(p.box(15).Value(), 0);
    EXPECT_EQ(p.box(16).Value(), 0);
    EXPECT_FALSE(p.on("chkTitle", 15));
    EXPECT_FALSE(p.on("cmdColorSet", 0));
    EXPECT_FALSE(p.on("cmdFontSet", 0));
    for (int i : {10, 11, 12}) EXPECT_FALSE(p.on("cmbSet", i)) << i;
    EXPECT_EQ(p.box(6).Value(), 1);
    EXPECT_TRUE(p.on("chkTitle", 6));
    EXPECT_TRUE(p.on("txtSet", 4));

    // The last heading unticked: no spacing after a heading, the box off with its field.
    p.click(19);
    p.click(1);
    EXPECT_EQ(p.box(6).Value(), 0);
    EXPECT_EQ(p.box(19).Value(), 0);
    EXPECT_FALSE(p.on("chkTitle", 6));
    EXPECT_FALSE(p.on("txtSet", 4));
    EXPECT_FALSE(p.on("Label26", 1));
    EXPECT_FALSE(p.on("chkTitle", 19));
}

TEST(FormatPanel, TickingARowAfterItsFontBoxWasSetByCodeEnablesTheButton) {
    Panel p;
    // setValue runs no handler, so both boxes hold a tick while their row is still off. Ticking
    // the row must then read their values rather than take them as unticked.
    p.box(17).setValue(1);
    p.box(18).setValue(1);
    p.click(1);
    EXPECT_TRUE(p.on("cmdFontSet", 1));
    EXPECT_TRUE(p.on("cmdColorSet", 1));
}

TEST(FormatPanel, SpacingLabelsChangeNothing) {
    Panel p;
    p.get<ui::Label>("Label26", 8).userClick();  // the note
    EXPECT_FALSE(p.on("txtSet", 4));
    EXPECT_EQ(p.box(6).Value(), 0);
    p.click(0);
    p.click(6);
    // Clicked again with the spacing on: a label that worked as a switch would turn it off here,
    // just as the first click would have turned it on.
    p.get<ui::Label>("Label26", 1).userClick();
    EXPECT_TRUE(p.on("txtSet", 4));
    EXPECT_TRUE(p.on("Label26", 1));
    EXPECT_EQ(p.box(6).Value(), 1);
}

// One rule for the enabled states: the boxes set by the user's clicks, or the same values put in by a
// task-settings file (no notifications, then the panel settled), leave every governed control alike.
TEST(FormatPanel, ClicksAndASettingsLoadGiveTheSameEnabledStates) {
    // One user action; item is used only when list is true.
    struct Step {
        bool list;  // cmbSet(index) chosen item, else a click on chkTitle(index)
        int index;
        int item = 0;
    };
    // An index that comes twice in a row of steps is ticked and then unticked. In "spacing dropped
    // with the last heading" the second click on 0 also clears 6, so the loaded panel gets 0 for
    // both. In "spacing kept by the other heading" box 1 is still ticked, and 6 goes over as 1.
    const std::vector<std::pair<const char*, std::vector<Step>>> rows = {
        {"start", {}},
        {"title with its font", {{false, 0}, {false, 15}}},
        {"title font ticked and unticked", {{false, 0}, {false, 15}, {false, 15}}},
        {"subtitle centred only", {{false, 1}, {false, 19}}},
        {"subtitle ticked and unticked", {{false, 1}, {false, 19}, {false, 1}}},
        {"spacing kept by the other heading", {{false, 0}, {false, 1}, {false, 6}, {false, 0}}},
        {"spacing dropped with the last heading", {{false, 0}, {false, 6}, {false, 0}}},
        {"body font and colour, then keep", {{true, 0, 3}, {false, 13}, {false, 14}, {true, 0, 5}}},
        {"spaces and page numbers", {{false, 2}, {false, 7}, {true, 8, 4}}},
    };
    // The lists are not named here; the loop at the end compares cmbSet 0 to 18 in full.
    const std::vector<std::pair<const char*, int>> governed = {
        {"chkTitle", 6},  {"chkTitle", 13}, {"chkTitle", 14}, {"chkTitle", 15}, {"chkTitle", 16},
        {"chkTitle", 17}, {"chkTitle", 18}, {"chkTitle", 19}, {"cmdFontSet", 0}, {"cmdFontSet", 1},
        {"cmdFontSet", 2}, {"cmdColorSet", 0}, {"cmdColorSet", 1}, {"cmdColorSet", 2}, {"Label26", 1},
        {"Label26", 2},   {"Label26", 3},   {"txtSet", 3},    {"txtSet", 4},    {"Label31", 1}};
    // Holds every box that the steps above click. A step using another box must add it here, and
    // one using a list other than 0 or 8 must extend the copying below; otherwise the loaded panel
    // lacks that value.
    const std::vector<int> boxes = {0, 1, 2, 6, 7, 13, 14, 15, 16, 17, 18, 19};
    for (const auto& [name, steps] : rows) {
        SCOPED_TRACE(name);
        Panel byHand;
        for (const Step& s : steps) {
            if (s.list)
                byHand.choose(s.index, s.item);
            else
                byHand.click(s.index);
        }
        Panel loaded;
        // Only the final values are carried over, not the steps, so the enabled states must follow
        // from the values alone and not from how they were reached.
        for (int b : boxes) loaded.box(b).setValue(byHand.box(b).Value());
        for (int l : {0, 8}) loaded.combo(l).setListIndex(byHand.combo(l).ListIndex());
        // Called after the last value is in, since it works the states out from what the controls
        // hold at that moment.
        tasks::SettleFormatPanel(loaded.mw);
        for (const auto& [control, i] : governed)
            EXPECT_EQ(loaded.on(control, i), byHand.on(control, i)) << control << i;
        for (int l = 0; l <= 18; ++l) EXPECT_EQ(loaded.on("cmbSet", l), byHand.on("cmbSet", l)) << "cmbSet" << l;
    }
}

TEST(FormatPanel, BodyAlignmentGovernsTheBodyFontAndColour) {
    Panel p;
    // A real alignment makes the two boxes available, but the font button still waits for its own
    // box, 13.
    p.choose(0, 3);  // 两端对齐
    EXPECT_TRUE(p.on("chkTitle", 13));
    EXPECT_TRUE(p.on("chkTitle", 14));
    EXPECT_FALSE(p.on("cmdFontSet", 2));
    p.click(13);
    for (int i : {16, 17, 18}) EXPECT_TRUE(p.on("cmbSet", i)) << i;
    p.click(14);
    EXPECT_TRUE(p.on("cmdColorSet", 2));
    p.choose(0, 5);  // keep: boxes and buttons off, lists and values as they were
    for (const auto& [name, i] : std::vector<std::pair<const char*, int>>{
             {"chkTitle", 13}, {"chkTitle", 14}, {"cmdFontSet", 2}, {"cmdColorSet", 2}})
        EXPECT_FALSE(p.on(name, i)) << name << i;
    EXPECT_EQ(p.box(13).Value(), 1);
    for (int i : {16, 17, 18}) EXPECT_TRUE(p.on("cmbSet", i)) << i;
    // Boxes 13 and 14 kept their ticks under the keep entry, so leaving it brings both buttons
    // back without another click.
    p.choose(0, 0);
    EXPECT_TRUE(p.on("cmdFontSet", 2));
    EXPECT_TRUE(p.on("cmdColorSet", 2));
    p.click(13);  // unticking a font box disables its lists
    for (int i : {16, 17, 18}) EXPECT_FALSE(p.on("cmbSet", i)) << i;
}

TEST(FormatPanel, SamplesFollowTheLists) {
    Panel p;
    // The title row and its font box come first, because the lists used below are disabled until
    // both are ticked.
    p.click(0);
    p.click(15);
    struct Case {
        const char* entry;
        double size;
    };
    // The sample's size is not always the number in the entry: "10" gives 10.5 and "14" gives
    // 14.25. All the expected sizes are multiples of 0.75. Keep "72" as the last case, since the
    // check after the loop relies on it.
    for (const Case& c : {Case{"五号", 10.5}, Case{"10", 10.5}, Case{"七号", 5.25}, Case{"八号", 5.25},
                          Case{"小三", 15}, Case{"三号", 15.75}, Case{"一号", 26.25}, Case{"初号", 42},
                          Case{"小六", 6.75}, Case{"六号", 7.5}, Case{"四号", 14.25}, Case{"14", 14.25},
                          Case{"小四", 12}, Case{"二号", 21.75}, Case{"72", 72}}) {
        auto& sizes = p.combo(12);
        // The entry is looked up by its text, so the cases do not depend on its position in the
        // list.
        int at = -1;
        for (int i = 0; i < sizes.ListCount(); ++i)
            if (sizes.List(i) == c.entry) at = i;
        p.choose(12, at);
        EXPECT_EQ(p.sample(0).Size, c.size) << c.entry;
    }
    p.choose(12, 32);  // keep: the size stays
    EXPECT_EQ(p.sample(0).Size, 72);

    // Entry 3 sets both styles, 0 clears both, 1 is italic alone and 4 keeps what is there. Entry
    // 4 is tried right after 3, when there is something to keep.
    p.choose(11, 3);  // 粗体 倾斜
    EXPECT_TRUE(p.sample(0).Bold && p.sample(0).Italic);
    p.choose(11, 4);
    EXPECT_TRUE(p.sample(0).Bold && p.sample(0).Italic);
    p.choose(11, 0);
    EXPECT_FALSE(p.sample(0).Bold || p.sample(0).Italic);
    p.choose(11, 1);
    EXPECT_TRUE(!p.sample(0).Bold && p.sample(0).Italic);

    // Index 3 is "黑体" in the sorted names, and 4 is the keep entry after them.
    p.choose(10, 3);
    EXPECT_EQ(p.sample(0).Name, "黑体");
    p.choose(10, 4);  // keep
    EXPECT_EQ(p.sample(0).Name, "黑体");
    EXPECT_EQ(p.sample(1).Name, "Arial");  // the other rows keep theirs
}

TEST(FormatPanel, FontAndColourDialogsSetTheSample) {
    Panel p;
    p.box(17).setValue(1);  // the font button follows a font box ticked before its row
    p.click(1);
    p.click(18);
    ASSERT_TRUE(p.on("cmdFontSet", 1));
    ui::CommonDialogState seen;
    p.dialogs.answerDialog([&](ui::CommonDialogState& d) {
        // Copied before anything is changed, so seen holds what the panel handed to the dialog;
        // the lines below it play the user's choice.
        seen = d;
        d.FontName = "黑体";
        d.FontSize = 22;
        d.FontBold = true;
        d.FontItalic = false;
        return true;
    });
    p.get<controls::CommandButton>("cmdFontSet", 1).userClick();
    // The dialog opens with the sample's present font, here the starting name and size of the
    // subtitle sample.
    EXPECT_EQ(seen.FontName, "Arial");
    EXPECT_EQ(seen.FontSize, 16.5);
    EXPECT_EQ(p.sample(1).Name, "黑体");
    EXPECT_EQ(p.sample(1).Size, 22);
    EXPECT_TRUE(p.sample(1).Bold);
    // The size list still shows its keep entry although the sample now has size 22, so after the
    // dialog the sample and not the list tells the font.
    EXPECT_EQ(p.combo(15).ListIndex(), 32);  // the lists are not updated
    p.dialogs.answerColor(0x0000FF);
    p.get<controls::CommandButton>("cmdColorSet", 1).userClick();
    EXPECT_EQ(p.get<ui::Label>("lblExp", 1).ForeColor(), 0x0000FFu);
    // Cancel changes nothing.
    p.dialogs.answerCancel();
    p.get<controls::CommandButton>("cmdFontSet", 1).userClick();
    EXPECT_EQ(p.sample(1).Name, "黑体");
    // The cancel was used up too, so the last click did open the dialog and the unchanged name is
    // a real result.
    EXPECT_EQ(p.dialogs.unanswered(), 0);
}

TEST(FormatPanel, SpecialIndentSetsItsAmount) {
    Panel p;
    p.choose(1, 1);
    EXPECT_EQ(p.text(0).Text(), "2");
    // A value typed by hand does not survive a change of the indent: entry 2 puts "2" back over
    // the "5".
    p.text(0).setText("5");
    p.choose(1, 2);
    EXPECT_EQ(p.text(0).Text(), "2");
    p.choose(1, 0);
    EXPECT_EQ(p.text(0).Text(), "");
    // Fills the amount again, so that entry 3 has something to clear.
    p.choose(1, 1);
    p.choose(1, 3);
    EXPECT_EQ(p.text(0).Text(), "");
}

// Choosing a rule settles the value at once. A multiple, rule 5, is held between 0.1 and 132, and
// an empty field counts as too small and becomes 0.1. Rule 4 cuts 2000 to 1584. Rules 0 and 2
// empty the field and disable it, while 6, the starting rule, disables it but leaves "30" in
// place.
TEST(FormatPanel, LineSpacingRuleBoundsItsValue) {
    struct Case {
        int rule;
        const char* before;
        const char* after;
        bool enabled;
    };
    for (const Case& c : {Case{5, "0", "0.1", true}, Case{5, "", "0.1", true}, Case{5, "200", "132", true},
                          Case{5, "1.5", "1.5", true}, Case{4, "2000", "1584", true}, Case{3, "20", "20", true},
                          Case{0, "20", "", false}, Case{2, "5", "", false}, Case{6, "30", "30", false}}) {
        Panel p;
        p.text(3).setText(c.before);
        p.choose(8, c.rule);
        EXPECT_EQ(p.text(3).Text(), c.after) << c.rule << " " << c.before;
        EXPECT_EQ(p.on("txtSet", 3), c.enabled) << c.rule;
        EXPECT_EQ(p.on("Label31", 1), c.enabled) << c.rule;
    }
}

TEST(FormatPanel, KeyFiltersAndBoundsWhileTyping) {
    Panel p;
    p.choose(8, 5);
    auto& value = p.text(3);
    // Choosing the rule raises 0 to 0.1, but a key release must not: the first key of "0.5" would
    // turn into 0.1 before the rest could be typed.
    value.userSetText("");
    value.userKey('0');  // the key-release bound of a multiple is 0: "0" stays
    EXPECT_EQ(value.Text(), "0");
    value.userSetText("");
    // The letter, the minus sign and the Chinese character are dropped one by one, while the
    // digits and the point pass.
    value.userType("2a-中.5");
    EXPECT_EQ(value.Text(), "2.5");
    value.userSetText("15");
    value.userKey('0');  // 150 is cut at once to 132
    EXPECT_EQ(value.Text(), "132");

    // A digit typed into the value of a fixed rule makes the rule a multiple.
    p.choose(8, 0);
    EXPECT_FALSE(p.on("txtSet", 3));
    // The field has to be enabled by hand, because rule 0 has just disabled it and the user could
    // not type there.
    value.setEnabled(true);  // as a settings load can leave it
    value.userType("3");
    EXPECT_EQ(p.combo(8).ListIndex(), 5);
    EXPECT_TRUE(p.on("txtSet", 3));

    // Size lists take digits only.
    p.click(0);
    p.click(15);
    auto& size = p.combo(12);
    size.userSetText("");
    // Unlike the spacing value, a size takes no decimal point, so "1.4x" ends as "14" and not as
    // "1.4".
    size.userType("1.4x");
    EXPECT_EQ(size.Text(), "14");
    EXPECT_EQ(p.sample(0).Size, 18);  // typing does not change the sample
}

// The button has no precondition: a panel left in its start state is queued without a message.
TEST(FormatPanel, AddQueuesWithEveryOptionUnticked) {
    Panel p;
    p.get<controls::CommandButton>("cmdTxtTihuan", 11).userClick();
    EXPECT_EQ(p.list("lstPatchOpt", 1).items(), std::vector<std::string>{"2、格式设置"});
    EXPECT_TRUE(p.prompts().empty());
}

TEST(FormatPanel, SettledAfterValuesSetWithoutNotifications) {
    Panel p;
    // From here to the settling call the values go in without handlers, so the enabled states are
    // still those of the start.
    p.box(0).setValue(1);
    p.box(15).setValue(1);
    p.box(6).setValue(1);
    p.box(7).setValue(1);
    p.box(2).setValue(1);
    p.box(13).setValue(1);
    // Any entry but the keep entry would do: it makes the ticked box 13 count, which opens list 16
    // and font button 2 below.
    p.combo(0).setListIndex(1);
    tasks::SettleFormatPanel(p.mw);
    for (const auto& [name, i] : std::vector<std::pair<const char*, int>>{{"chkTitle", 15},
                                                                          {"cmbSet", 10},
                                                                          {"cmdFontSet", 0},
                                                                          {"chkTitle", 6},
                                                                          {"txtSet", 4},
                                                                          {"cmbSet", 2},
                                                                          {"cmbSet", 3},
                                                                          {"cmbSet", 9},
                                                                          {"cmbSet", 16},
                                                                          {"cmdFontSet", 2}})
        EXPECT_TRUE(p.on(name, i)) << name << i;
    // The other side of the rule: box 16 was left unticked, so the title's colour button stays
    // off, and without a ticked subtitle its boxes 17 and 19 and its list 13 stay off.
    for (const auto& [name, i] :
         std::vector<std::pair<const char*, int>>{{"cmdColorSet", 0}, {"chkTitle", 17}, {"cmbSet", 13}, {"chkTitle", 19}})
        EXPECT_FALSE(p.on(name, i)) << name << i;
}

}  // namespace
