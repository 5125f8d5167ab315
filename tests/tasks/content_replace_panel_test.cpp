// The content-replace panel: pairs added with their markers and refused when the list format
// cannot hold them, removing pairs, replace-list files written and read back, and the add checks
// of its add button.
#include "tasks/content_replace_panel.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "form/program_paths.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MainWindowFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

// The main window, started and switched to this panel, with helpers that reach the controls by
// name. click goes the user's way, while type and tick assign the values from code.
struct Panel : MainWindowFixture {
    Panel() {
        app::Form_Load(mw);
        // Shown through the navigator, as the user brings it up.
        const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
        // The pointer difference is the item's position in the catalogue, so the list must show
        // the catalogue in its own order, and the text above must match an entry exactly.
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    ui::TextBox& box(const char* name) { return get<ui::TextBox>(name); }
    void type(const std::string& find, const std::string& replacement) {
        box("txtFind").setText(find);
        box("txtReplace").setText(replacement);
    }
    void click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void tick(int i, int v) { get<controls::CheckBox>("chkReplace", i).setValue(v); }
    Strings pairs() { return list("lstTxtRpc").items(); }
    // Gives an empty name when nothing has the focus, so a comparison fails instead of following a
    // null pointer.
    std::string focused() { return window->focus() ? window->focus()->Name() : ""; }
};

// Box 0 puts [[域]] in front of the entry and box 1 puts [[符]], in that order when both are ticked.
// The replacement may hold semicolons of its own: "旧文字" with "新;文字" is stored as "[[域]]旧文字;新;文字".
TEST(ContentReplacePanel, AddBuildsEntriesWithMarkersFixedWhenAdded) {
    struct Row {
        int field, wild;
        const char* find;
        const char* replacement;
        const char* entry;
    } rows[] = {
        {1, 1, "a", "b", "[[域]][[符]]a;b"},
        {0, 0, "a", "", "a;"},
        {1, 0, "旧文字", "新;文字", "[[域]]旧文字;新;文字"},
        {0, 1, "<[0-9]{3}>", "号", "[[符]]<[0-9]{3}>;号"},
    };
    // One panel serves all rows, so the comparison of the whole list further down also shows that
    // later ticks leave earlier entries alone.
    Panel f;
    Strings expected;
    for (const Row& r : rows) {
        f.tick(0, r.field);
        f.tick(1, r.wild);
        f.type(r.find, r.replacement);
        f.click("cmdAdd");
        expected.push_back(r.entry);
        EXPECT_EQ(f.box("txtFind").Text(), "");
        EXPECT_EQ(f.box("txtReplace").Text(), "");
        EXPECT_EQ(f.focused(), "txtFind");
    }
    // The same pair twice gives two entries; unticking later changes no stored pair.
    f.tick(0, 0);
    f.tick(1, 0);
    f.type("a", "");
    f.click("cmdAdd");
    expected.push_back("a;");
    EXPECT_EQ(f.pairs(), expected);
    // The test never touches the third box, so adding pairs must not tick it either.
    EXPECT_EQ(f.get<controls::CheckBox>("chkReplace", 2).Value(), 0);
    EXPECT_TRUE(f.dialogs.messages().empty());

    // An empty find box only takes the focus.
    f.type("", "x");
    // The focus is moved away first; otherwise the check below would pass even if the click did
    // nothing.
    f.box("txtReplace").SetFocus();
    f.click("cmdAdd");
    EXPECT_EQ(f.focused(), "txtFind");
    EXPECT_EQ(f.box("txtReplace").Text(), "x");
    EXPECT_EQ(f.pairs().size(), expected.size());
    EXPECT_TRUE(f.dialogs.messages().empty());
}

// A find text that the list cannot give back as typed is refused, and the boxes keep it.
TEST(ContentReplacePanel, AddRefusesFindTextsTheListCannotHold) {
    // Stored with "r", the find text "a;b" would become "a;b;r" and split back into "a" and "b;r".
    // A marker inside the text would be taken out and read as an option. Each text gets a fresh
    // panel, so the prompts and the empty list belong to it alone.
    for (const char* find : {"a;b", ";", "x[[域]]", "[[符]]y"}) {
        SCOPED_TRACE(find);
        Panel f;
        f.type(find, "r");
        f.click("cmdAdd");
        EXPECT_TRUE(f.pairs().empty());
        ASSERT_EQ(f.prompts(), Strings{std::string(tasks::kFindNotExpressible)});
        EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbInformation);
        EXPECT_EQ(f.dialogs.messages()[0].title, "提示：");
        EXPECT_EQ(f.box("txtFind").Text(), find);
        EXPECT_EQ(f.box("txtReplace").Text(), "r");
        EXPECT_EQ(f.focused(), "txtFind");
    }
}

TEST(ContentReplacePanel, RemoveSelectedOrSay) {
    Panel f;
    f.click("cmdDel");  // empty list
    f.list("lstTxtRpc").AddItem("a;1");
    f.list("lstTxtRpc").AddItem("b;2");
    f.list("lstTxtRpc").AddItem("c;3");
    f.box("txtReplace").SetFocus();
    f.click("cmdDel");  // nothing selected
    EXPECT_EQ(f.pairs(), (Strings{"a;1", "b;2", "c;3"}));
    // Index 1 is the second entry, so the middle pair goes and its neighbours keep their order.
    f.list("lstTxtRpc").userSelect(1);
    f.click("cmdDel");
    EXPECT_EQ(f.pairs(), (Strings{"a;1", "c;3"}));
    // The empty list has a message of its own, different from the one for a missing selection. The
    // third click removes a pair and says nothing, so three clicks leave two prompts.
    ASSERT_EQ(f.prompts(), (Strings{std::string(tasks::kNoEntries), std::string(tasks::kSelectPair)}));
    for (const auto& m : f.dialogs.messages()) {
        EXPECT_EQ(m.icon, ui::vbInformation);
        EXPECT_EQ(m.buttons, ui::vbOKOnly);
        EXPECT_EQ(m.title, "提示：");
    }
}

TEST(ContentReplacePanel, ListFilesRoundTrip) {
    Panel f;
    const fs::path file = f.folder / "替换.lst";
    // Two entries: three lines, the last one empty; the dialog as both handlers set it.
    f.list("lstTxtRpc").AddItem("[[域]][[符]]a;b");
    f.list("lstTxtRpc").AddItem("甲;乙;丙");
    // The same kind of answer serves the save dialog and the open dialog; the recorded kind,
    // checked below, tells which one was shown.
    f.dialogs.answerOpen(file.string());
    f.click("cmdSaveLst");
    // Every entry ends in CR LF and one more CR LF closes the file, so two entries give three line
    // ends. The file is read in binary, which keeps them visible.
    EXPECT_EQ(TempFolder::read(file), "[[域]][[符]]a;b\r\n甲;乙;丙\r\n\r\n");
    ASSERT_EQ(f.dialogs.calls().size(), 1u);
    // The dialog's settings as they stood before the answer was filled in, which is why FileName
    // is still empty.
    const auto& before = f.dialogs.calls()[0].stateBefore;
    EXPECT_EQ(f.dialogs.calls()[0].kind, "ShowSave");
    EXPECT_EQ(before.Filter, "List Files (*.lst)|*.lst");
    EXPECT_EQ(before.Flags, 4);
    EXPECT_EQ(before.FileName, "");
    EXPECT_EQ(before.InitDir, form::FolderText(f.mw.paths.programFolder));
    EXPECT_EQ(before.DialogTitle, "");

    f.list("lstTxtRpc").Clear();
    // A stray entry goes in first, so that a load that appended would show it in the result.
    f.list("lstTxtRpc").AddItem("旧;条目");
    f.dialogs.answerOpen(file.string());
    f.click("cmdReadLst");
    EXPECT_EQ(f.pairs(), (Strings{"[[域]][[符]]a;b", "甲;乙;丙"}));  // replaced, not appended

    // An empty list saves one empty line and loads back empty.
    f.list("lstTxtRpc").Clear();
    f.dialogs.answerOpen(file.string());
    f.click("cmdSaveLst");
    EXPECT_EQ(TempFolder::read(file), "\r\n");
    // Without this entry the list would be empty before the load, and the check below would prove
    // nothing.
    f.list("lstTxtRpc").AddItem("x;y");
    f.dialogs.answerOpen(file.string());
    f.click("cmdReadLst");
    EXPECT_TRUE(f.pairs().empty());
    // No prepared answer is left over, so each click did open its dialog.
    EXPECT_EQ(f.dialogs.unanswered(), 0);
}

// Loading does not check the form of a line: "无分号" has no semicolon and is still taken, and the
// space in "第二行 ;" is kept. Only lines of no length are dropped.
TEST(ContentReplacePanel, LoadTakesEveryNonEmptyLineAndKeepsTheListWhenItCannot) {
    Panel f;
    const fs::path file = f.folder.write("行.lst", "无分号\r\n\r\n第二行 ;\r\n\r\n");
    f.dialogs.answerOpen(file.string());
    f.click("cmdReadLst");
    EXPECT_EQ(f.pairs(), (Strings{"无分号", "第二行 ;"}));

    // Cancelled, or a file that cannot be read: the list stays.
    f.dialogs.answerCancel();
    f.click("cmdReadLst");
    f.dialogs.answerOpen((f.folder / "没有这个文件.lst").string());
    f.click("cmdReadLst");
    f.dialogs.answerOpen(f.folder.path().string());  // a folder
    f.click("cmdReadLst");
    // One check covers all three failed loads: the entries of the first load are still there, and
    // no message was shown.
    EXPECT_EQ(f.pairs(), (Strings{"无分号", "第二行 ;"}));
    EXPECT_TRUE(f.dialogs.messages().empty());

    // A save that cannot be written leaves the file it would have replaced whole.
    f.dialogs.answerOpen((f.folder / "无此目录" / "a.lst").string());
    f.click("cmdSaveLst");
    // The save must not create the missing folder either.
    EXPECT_FALSE(fs::exists(f.folder / "无此目录"));
    EXPECT_TRUE(f.dialogs.messages().empty());
}

// The add button of the operation: the typed pair is enough only with both boxes filled.
TEST(ContentReplacePanel, AddButtonChecks) {
    // focus is compared only for the refused rows. The queued rows leave it null and must skip
    // that comparison, since a string may not be compared with a null pointer.
    struct Row {
        const char* name;
        Strings pairs;
        const char* find;
        const char* replacement;
        bool queued;
        const char* focus;
    } rows[] = {
        {"empty list, nothing typed", {}, "", "", false, "txtFind"},
        {"empty list, no find", {}, "", "b", false, "txtFind"},
        {"empty list, no replacement", {}, "a", "", false, "txtReplace"},
        {"empty list, both typed", {}, "a", "b", true, nullptr},
        {"a pair in the list", {"a;"}, "", "", true, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Panel f;
        for (const auto& p : r.pairs) f.list("lstTxtRpc").AddItem(p);
        f.type(r.find, r.replacement);
        f.click("cmdTxtTihuan", 1);
        EXPECT_EQ(f.list("lstPatchOpt", 1).items(), r.queued ? Strings{"1、内容批量替换"} : Strings{});
        if (r.queued) {
            EXPECT_TRUE(f.dialogs.messages().empty());
            continue;
        }
        ASSERT_EQ(f.prompts(), Strings{std::string(tasks::kNoPairs)});
        EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbInformation);
        EXPECT_EQ(f.dialogs.messages()[0].title, "提示：");
        // The find box is looked at before the replacement box: with both empty the focus goes to
        // txtFind, and with only "a" typed it goes to txtReplace.
        EXPECT_EQ(f.focused(), r.focus);
    }
}

// Markers count only before the first semicolon, but there in any place and order: "前[[符]]后;"
// gives the find text "前后" with wildcards on. After it they are plain text, so "[[符]][[域]]a;[[域]]"
// keeps "[[域]]" as its replacement.
TEST(ContentReplacePanel, EntriesSplitAtTheFirstSemicolon) {
    struct Row {
        const char* entry;
        bool ok;
        const char* find;
        const char* replacement;
        bool field, wild;
    } rows[] = {
        {"a;b", true, "a", "b", false, false},          {"[[域]][[符]]a*b;x;y", true, "a*b", "x;y", true, true},
        {"前[[符]]后;", true, "前后", "", false, true}, {"[[符]][[域]]a;[[域]]", true, "a", "[[域]]", true, true},
        {"无分号", false, "", "", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        engine::ReplacePair p;
        ASSERT_EQ(engine::SplitReplacePair(r.entry, p), r.ok);
        // What a refused entry leaves in p is not part of the contract checked here.
        if (!r.ok) continue;
        EXPECT_EQ(p.find, r.find);
        EXPECT_EQ(p.replacement, r.replacement);
        EXPECT_EQ(p.fieldCodes, r.field);
        EXPECT_EQ(p.wildcards, r.wild);
    }
}

}  // namespace
