/*
 * Runs the commands of the document list against the main window fixture and checks the entries,
 * the two status texts, ListChanged and the prompts. Dialog answers are queued before the command
 * that uses them. Most tests fill the list box directly, which leaves ListChanged alone, then call
 * press() with a command number. A paused run is imitated with PauseFlag and a position in the
 * list's tag. Each scenario builds its own DocList, so no state passes between them.
 */
#include "app/document_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/help_status.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "run/list_files.h"
#include "support/main_window_fixture.h"

namespace {

using testing_support::MainWindowFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

// Two tags matter here: the list's tag holds the position of the paused walk, and the status
// label's tag holds the file that the list is saved to.
struct DocList : MainWindowFixture {
    ui::ListBox& files() { return list("lstFilePath"); }
    ui::Label& status() { return get<ui::Label>("lblListStatus"); }
    std::string statusLine() { return get<controls::ProgressBar>("pBar").Text(); }
    // Command numbers: 0 import, 1 save, 2 remove selected, 3 add files, 4 clear, 5 to 8 move to
    // top, up, down and to bottom, 9 find, 10 remove duplicates.
    void press(int i) { app::cmdImportlist_Click(mw, i); }
    void fill(const Strings& entries) {
        for (const auto& e : entries) files().AddItem(e);
    }
    // Adds to the selection without clearing what was selected before and without setting the list
    // index.
    void select(std::initializer_list<int> indexes) {
        for (int i : indexes) files().setSelected(i, true);
    }
    // Sets the list index as well as the selection, which the move tests need. An entry selected
    // earlier is not deselected by this helper, so some tests do that by hand.
    void focus(int i) {
        files().setSelected(i, true);
        files().setListIndex(i);
    }
    // The tag is the index as text. That entry counts as processed too: with tag "2" a move to
    // index 2 is refused and one to index 3 is allowed. An empty tag protects the whole list.
    void pauseAt(const char* tag) {
        state.PauseFlag = -1;
        files().setTag(tag);
    }
};

TEST(DocumentList, ImportIntoAnEmptyListMakesTheFileTheListFile) {
    DocList f;
    // Blank lines are dropped, both in the middle and at the end, but the leading spaces of an
    // entry are kept.
    const auto file = f.folder.write("列表/一.wordLst", "/a/甲.doc\r\n\r\n  /b.docx\r\n\r\n");
    f.dialogs.answerOpen(file.string());
    f.press(0);
    EXPECT_EQ(f.files().items(), (Strings{"/a/甲.doc", "  /b.docx"}));
    EXPECT_EQ(f.statusLine(), "新添加2，总计2个待处理word文档");
    EXPECT_EQ(f.status().Caption(), "已保存到：" + file.string());
    EXPECT_EQ(f.status().Tag(), file.string());
    EXPECT_FALSE(f.mw.ListChanged);
    EXPECT_EQ(f.dialogs.cmnDlg().DialogTitle, "请选择要导入的word文档列表：");
    EXPECT_EQ(f.dialogs.cmnDlg().Filter, "List Files (*.wordLst)|*.wordLst");
    EXPECT_EQ(f.dialogs.cmnDlg().InitDir, (f.folder / "data/logFile").string() + "/");
}

TEST(DocumentList, ImportIntoAFilledListAsksBeforeTakingTheFileAsSaveTarget) {
    for (int answer : {ui::vbYes, ui::vbNo}) {
        DocList f;
        f.fill({"/x.doc"});
        const auto one = f.folder.write("one.wordLst", "/a.doc\r\n");
        const auto two = f.folder.write("two.wordLst", "/b.doc\r\n");
        f.dialogs.answerOpen(one.string());
        f.dialogs.answerMsgBox(answer);
        f.press(0);
        // The list now mixes old entries with those of the file, so it counts as unsaved whichever
        // answer was given; the answer decides the save target alone.
        EXPECT_EQ(f.status().Caption(), "待处理文件列表状态：未保存");
        EXPECT_EQ(f.status().Tag(), answer == ui::vbYes ? one.string() : "");
        EXPECT_TRUE(f.mw.ListChanged);
        ASSERT_EQ(f.dialogs.messages().size(), 1u);
        EXPECT_NE(f.dialogs.messages()[0].prompt.find(one.string()), std::string::npos);
        // A second import never moves an existing save target.
        f.dialogs.answerOpen(two.string());
        // After a No there is still no save target, so the second import asks again. After a Yes
        // it must not ask, and the count of unanswered dialogs at the end shows that each queued
        // answer was used.
        if (answer == ui::vbNo) f.dialogs.answerMsgBox(ui::vbNo);
        f.press(0);
        EXPECT_EQ(f.status().Tag(), answer == ui::vbYes ? one.string() : "");
        EXPECT_EQ(f.files().items(), (Strings{"/x.doc", "/a.doc", "/b.doc"}));
        EXPECT_EQ(f.dialogs.unanswered(), 0);
    }
}

// Covers two ways to get no file: a cancelled dialog and a path that does not exist. Neither may
// show a message or touch the caption.
TEST(DocumentList, ImportCancelledOrUnreadableChangesNothing) {
    DocList f;
    f.dialogs.answerCancel();
    f.press(0);
    f.dialogs.answerOpen((f.folder / "missing.wordLst").string());
    f.press(0);
    EXPECT_TRUE(f.files().items().empty());
    EXPECT_EQ(f.status().Caption(), "可以拖曳word文件加入文件列表：");
    EXPECT_TRUE(f.dialogs.messages().empty());
}

TEST(DocumentList, SaveWritesTheListAndEmptyListIsRefused) {
    DocList f;
    f.press(1);
    EXPECT_EQ(f.prompts(), (Strings{"列表为空，不需要保存！"}));
    EXPECT_EQ(f.dialogs.messages()[0].title, "Orvanta");
    EXPECT_EQ(f.dialogs.messages()[0].icon, 0);
    // The one recorded call is the message box itself.
    EXPECT_EQ(f.dialogs.calls().size(), 1u);  // no save dialog

    f.fill({"/home/u/文档/a.doc", "/home/u/b.docx"});
    // Set by hand because fill() does not mark the list as changed; without it the later check for
    // false would prove nothing.
    f.mw.ListChanged = true;
    const auto file = f.folder / "保存.wordLst";
    f.dialogs.answerOpen(file.string());
    f.press(1);
    // An extra line end follows the last entry. Import skips blank lines, so a saved list reads
    // back without an empty entry.
    EXPECT_EQ(TempFolder::read(file), "/home/u/文档/a.doc\r\n/home/u/b.docx\r\n\r\n");
    EXPECT_EQ(f.status().Caption(), "已保存到：" + file.string());
    EXPECT_EQ(f.status().Tag(), file.string());
    EXPECT_FALSE(f.mw.ListChanged);
    EXPECT_EQ(f.dialogs.cmnDlg().DialogTitle, "请保存word文档列表：");
}

TEST(DocumentList, RemoveSelected) {
    DocList f;
    // An empty list and a filled one without a selection have different prompts, checked together
    // below.
    f.press(2);
    f.fill({"a", "b", "c", "d"});
    f.press(2);
    EXPECT_EQ(f.prompts(), (Strings{"列表中还没有任何条目！", "请选择要删除的条目！"}));
    // Two entries apart from each other: removing one shifts the other, and the wrong one would go
    // if the indexes were not adjusted.
    f.select({1, 3});
    f.press(2);
    EXPECT_EQ(f.files().items(), (Strings{"a", "c"}));
    EXPECT_EQ(f.statusLine(), "删除2，总计2个待处理word文档");
    EXPECT_EQ(f.status().Caption(), "待处理文件列表状态：未保存");
    EXPECT_TRUE(f.mw.ListChanged);
}

TEST(DocumentList, WhilePausedEntriesBehindTheWalkStay) {
    DocList f;
    f.fill({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    f.pauseAt("4");
    // One entry on each side of the walk. Entry 2 is refused with a prompt, yet entry 7 is still
    // removed, so the count is 1 and not 0.
    f.select({2, 7});
    f.press(2);
    EXPECT_EQ(f.files().items(), (Strings{"0", "1", "2", "3", "4", "5", "6", "8"}));
    EXPECT_EQ(f.prompts(), (Strings{"对不起，暂停状态不允许删除已处理过的文档！"}));
    EXPECT_EQ(f.statusLine(), "删除1，总计8个待处理word文档");

    // Paused before the walk stored a position: nothing may go.
    DocList g;
    g.fill({"0", "1", "2"});
    g.pauseAt("");
    g.select({2});
    g.press(2);
    EXPECT_EQ(g.files().ListCount(), 3);
    g.press(4);
    EXPECT_EQ(g.files().ListCount(), 3);
    EXPECT_EQ(g.prompts().back(), "对不起，暂停状态不允许清空列表！");
}

TEST(DocumentList, AddFilesFromTheDialog) {
    DocList f;
    f.dialogs.answerDialog([](ui::CommonDialogState& s) {
        // The form of a multiple choice: the folder, then the bare file names, separated by zero
        // characters. The length is passed explicitly because a string built from the pointer
        // alone would end at the first zero; the -1 leaves out the closing one.
        static const char raw[] = "/home/u/文档\0a.doc\0b.docx\0c.rtf";
        s.FileName = std::string(raw, sizeof raw - 1);
        return true;
    });
    f.press(3);
    EXPECT_EQ(f.files().items(), (Strings{"/home/u/文档/a.doc", "/home/u/文档/b.docx", "/home/u/文档/c.rtf"}));
    EXPECT_EQ(f.statusLine(), "新添加3，总计3个待处理word文档");
    EXPECT_EQ(f.dialogs.cmnDlg().Filter, run::kWordDocumentFilter);
    EXPECT_EQ(f.dialogs.cmnDlg().DialogTitle, "请选择要添加的word文档：");

    // A single choice arrives as one full path without separators and must be added unchanged.
    f.dialogs.answerOpen("/one/only.doc");
    f.press(3);
    EXPECT_EQ(f.files().items().back(), "/one/only.doc");

    // Cancel: 0 added and the caption says unsaved, but the list is not really changed.
    DocList g;
    g.dialogs.answerCancel();
    g.press(3);
    EXPECT_EQ(g.statusLine(), "新添加0，总计0个待处理word文档");
    EXPECT_EQ(g.status().Caption(), "待处理文件列表状态：未保存");
    EXPECT_FALSE(g.mw.ListChanged);
}

TEST(DocumentList, Clear) {
    DocList f;
    f.fill({"a", "b"});
    f.status().setTag("/l.wordLst");
    f.press(4);
    EXPECT_TRUE(f.files().items().empty());
    EXPECT_EQ(f.statusLine(), "删除2，总计0个待处理word文档");
    // Clearing drops the entries but keeps the save target, so the file stays tied to the list.
    EXPECT_EQ(f.status().Tag(), "/l.wordLst");
    EXPECT_TRUE(f.mw.ListChanged);
}

TEST(DocumentList, Moves) {
    struct Case {
        const char* name;
        int command;  // 5 top, 6 up, 7 down, 8 bottom
        int focused;
        // Text as it stands in the step box, which may hold a fraction.
        const char* step;
        Strings after;
    };
    const Strings start{"0", "1", "2", "3", "4", "5", "6"};
    // Targets outside the list stop at its ends: up 3 from 1 would be -2 and gives 0, down 3 from
    // 5 would be 8 and gives 6. Halves round to the even number: 4 - 2.5 = 1.5 and 5 - 2.5 = 2.5
    // both give 2.
    const Case cases[] = {
        {"top", 5, 3, "1", {"3", "0", "1", "2", "4", "5", "6"}},
        {"top of the first", 5, 0, "1", start},
        {"up 3 from 1", 6, 1, "3", {"1", "0", "2", "3", "4", "5", "6"}},
        {"up 2.5 from 4 (1.5 rounds to 2)", 6, 4, "2.5", {"0", "1", "4", "2", "3", "5", "6"}},
        {"up 2.5 from 5 (2.5 rounds to 2)", 6, 5, "2.5", {"0", "1", "5", "2", "3", "4", "6"}},
        {"down 3 from c-2", 7, 5, "3", {"0", "1", "2", "3", "4", "6", "5"}},
        {"down 2", 7, 1, "2", {"0", "2", "3", "1", "4", "5", "6"}},
        {"down from the last", 7, 6, "1", start},
        {"bottom", 8, 2, "1", {"0", "1", "3", "4", "5", "6", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocList f;
        f.fill(start);
        f.get<ui::TextBox>("txtMoveNum").setText(c.step);
        f.focus(c.focused);
        f.press(c.command);
        EXPECT_EQ(f.files().items(), c.after);
        // A case whose expected order equals the start is one where nothing moves, and then
        // ListChanged must stay false.
        const bool moved = c.after != start;
        EXPECT_EQ(f.mw.ListChanged, moved);
        if (moved) {
            // The list index and the selection follow the moved entry, so pressing the button
            // again would move the same one.
            const int target = f.files().ListIndex();
            EXPECT_EQ(f.files().List(target), start[c.focused]);
            EXPECT_TRUE(f.files().Selected(target));
        }
    }
}

TEST(DocumentList, MovesNeedASelectionAndRespectThePausedWalk) {
    DocList f;
    f.press(6);  // empty list: nothing at all
    EXPECT_TRUE(f.dialogs.messages().empty());
    f.fill({"0", "1", "2", "3", "4", "5"});
    // Nothing is selected yet, and each direction has a prompt of its own.
    f.press(6);
    f.press(7);
    EXPECT_EQ(f.prompts(), (Strings{"请选择要上移的任务！", "请选择要下移的任务！"}));
    f.pauseAt("2");
    f.focus(4);
    f.get<ui::TextBox>("txtMoveNum").setText("2");
    f.press(6);  // would move entry 4 to index 2, behind the walk
    EXPECT_EQ(f.files().items(), (Strings{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(f.prompts().back(), "对不起，暂停状态不允许移动已处理过的文档！");
    f.get<ui::TextBox>("txtMoveNum").setText("1");
    f.press(6);  // 4 to 3: both after the walk
    EXPECT_EQ(f.files().items(), (Strings{"0", "1", "2", "4", "3", "5"}));
}

TEST(DocumentList, FindWrapsAndKeepsFocusWhenNothingMatches) {
    DocList f;
    f.press(9);  // empty: nothing
    f.fill({"/a/报告.doc", "/b/x.doc", "/c/报告2.doc", "/d/y.doc"});
    auto& search = f.get<ui::TextBox>("txtSearchFile");
    search.setText("报告");
    f.press(9);
    EXPECT_EQ(f.files().ListIndex(), 0);
    f.press(9);
    EXPECT_EQ(f.files().ListIndex(), 2);
    // A new hit takes the selection away from the previous one.
    EXPECT_FALSE(f.files().Selected(0));
    f.press(9);
    EXPECT_EQ(f.files().ListIndex(), 0);  // wrapped
    search.setText("");
    f.focus(3);
    // The wrapped hit left entry 0 selected and focus(3) does not undo that, so it is cleared
    // before the next search.
    f.files().setSelected(0, false);
    f.press(9);
    EXPECT_EQ(f.files().ListIndex(), 0);  // empty text: the next entry, from the last to the first
    search.setText("不存在");
    f.press(9);
    // A search without a hit leaves the list index and the selection where they were, and shows no
    // message.
    EXPECT_EQ(f.files().ListIndex(), 0);
    EXPECT_TRUE(f.files().Selected(0));
    EXPECT_TRUE(f.dialogs.messages().empty());
    // The search has to let pending events run while it works.
    EXPECT_GT(f.pump.doEventsCount(), 0);
}

TEST(DocumentList, RemoveDuplicates) {
    DocList f;
    // The comparison is case-sensitive, so "A" is not a duplicate of "a". The first of equal
    // entries is the one that stays.
    f.fill({"a", "b", "a", "A", "b"});
    f.press(10);
    EXPECT_EQ(f.files().items(), (Strings{"a", "b", "A"}));
    EXPECT_EQ(f.statusLine(), "清除重复条目2，总计3个待处理word文档");
    EXPECT_EQ(f.status().Caption(), "可以拖曳word文件加入文件列表：");
    EXPECT_TRUE(f.mw.ListChanged);

    // Paused: duplicates after the walk may go, one behind it may not.
    DocList g;
    g.fill({"a", "b", "c", "b", "a"});
    // The duplicates are at 3 and 4. Index 3 is already processed, and this one conflict stops the
    // whole command: even the entry at 4 stays, unlike in the removal of selected entries.
    g.pauseAt("3");
    g.press(10);
    EXPECT_EQ(g.files().ListCount(), 5);
    EXPECT_EQ(g.prompts(), (Strings{"对不起，暂停状态不允许删除已处理过的文档！"}));
    g.pauseAt("2");  // both duplicates lie after the walk
    g.press(10);
    EXPECT_EQ(g.files().items(), (Strings{"a", "b", "c"}));
}

TEST(DocumentList, DoubleClickOpensOnlyWordDocuments) {
    DocList f;
    // The double clicks below meet the refusals one after another: paused, empty list, no
    // selection, wrong extension, and a path that is not absolute. The last one opens a file.
    f.pauseAt("0");
    app::lstFilePath_DblClick(f.mw);
    f.state.PauseFlag = 0;
    app::lstFilePath_DblClick(f.mw);
    f.fill({"/home/u/a.docx", "/home/u/run.sh", "relative.doc"});
    app::lstFilePath_DblClick(f.mw);
    f.focus(1);
    app::lstFilePath_DblClick(f.mw);
    // Deselected by hand so that one entry at a time is selected.
    f.files().setSelected(1, false);
    f.focus(2);
    app::lstFilePath_DblClick(f.mw);
    f.files().setSelected(2, false);
    f.focus(0);
    app::lstFilePath_DblClick(f.mw);
    EXPECT_EQ(f.prompts(),
              (Strings{"对不起，暂停状态不允许打开word文档！", "没有可以打开的文件！", "请选择要打开的文件！",
                       "“/home/u/run.sh”不是word文档，不能打开！", "“relative.doc”不是word文档，不能打开！"}));
    EXPECT_EQ(f.seams.opened, (Strings{"/home/u/a.docx"}));
}

TEST(DocumentList, DropAddsDocumentsOnly) {
    DocList f;
    // A folder whose name ends like a document must be refused, so the extension alone does not
    // decide. The capital letters of x.DOCX must not matter.
    const auto folderNamedDoc = f.folder / "z.doc";
    std::filesystem::create_directories(folderNamedDoc);
    std::filesystem::create_directories(f.folder / "z");
    f.files().userDropFiles(
        {"/home/u/x.DOCX", "/home/u/y.pdf", (f.folder / "z").string(), folderNamedDoc.string(), "/home/u/noext"});
    EXPECT_EQ(f.files().items(), (Strings{"/home/u/x.DOCX"}));
    EXPECT_EQ(f.statusLine(), "新添加1，总计1个待处理word文档");
    // Unlike adding through the dialog, a drop leaves the caption as it was, though the list does
    // count as changed.
    EXPECT_EQ(f.status().Caption(), "可以拖曳word文件加入文件列表：");
    EXPECT_TRUE(f.mw.ListChanged);
}

TEST(DocumentList, StepBoxAcceptsNumbersOnly) {
    DocList f;
    auto& step = f.get<ui::TextBox>("txtMoveNum");
    // Empty text turns into 1 at once, and the typed characters are then rejected, so 1 remains. A
    // step below 1, such as 0.5, also becomes 1.
    step.setText("");
    step.userType("a-b,");
    EXPECT_EQ(step.Text(), "1");
    step.setText("");
    EXPECT_EQ(step.Text(), "1");
    step.setText("0.5");
    EXPECT_EQ(step.Text(), "1");
    step.setText("12");
    EXPECT_EQ(step.Text(), "12");
}

TEST(DocumentList, SourceSwitchTogglesFolderModeAndBackToListMode) {
    DocList f;
    auto& box = f.get<controls::CheckBox>("chkPreSearch");
    auto& listMode = f.get<controls::OptionButton>("optUseListOrDir", 0);
    auto& folderMode = f.get<controls::OptionButton>("optUseListOrDir", 1);
    // Unticking does more than switch the mode: list mode can no longer be chosen, and one command
    // button is disabled with it. Ticking again must restore both and select list mode.
    box.userClick();  // untick
    EXPECT_EQ(box.Value(), 0);
    EXPECT_TRUE(folderMode.Value());
    EXPECT_FALSE(listMode.Value());
    EXPECT_FALSE(listMode.Enabled());
    EXPECT_FALSE(f.get("cmdPatch", 7).Enabled());
    box.userClick();  // tick again: the list is the source once more
    EXPECT_EQ(box.Value(), 1);
    EXPECT_TRUE(listMode.Enabled());
    EXPECT_TRUE(f.get("cmdPatch", 7).Enabled());
    EXPECT_TRUE(listMode.Value());
    EXPECT_FALSE(folderMode.Value());
}

}  // namespace

namespace {

// Widths come from the window host's measurer: the list's own font for the horizontal extent,
// the main window's font for a combo box's opened list.
TEST(DocumentList, HorizontalExtentAndDropWidthAreMeasured) {
    DocList f;
    ui::Font big;
    // The list gets size 12 and the window size 9, so a width measured with the wrong font would
    // give another number.
    big.Size = 12;
    f.files().setFont(big);
    f.window->font.Size = 9;
    f.fill({"/a.doc", "/home/用户/文档/很长的文件名.docx", "/b.doc"});
    EXPECT_EQ(f.files().HorizontalExtent(), 0);
    f.files().userSelect(0);  // the list's click measures it
    // The longest entry has 23 characters: 23 * 12 + 10 = 286. Chinese and Latin characters count
    // the same in this measurer.
    EXPECT_EQ(f.files().HorizontalExtent(), 23 * 12 + 10);
    EXPECT_EQ(f.files().property("HorizontalExtent"), "286");

    // An empty list scrolls no further than its margin.
    auto& log = f.list("lstLog");
    EXPECT_EQ(app::SetListHScroll(f.mw, log), 10);
    EXPECT_EQ(log.HorizontalExtent(), 10);

    // A format option list opens as wide as its widest entry in the window's font, plus 40.
    auto& combo = f.get<ui::ComboBox>("cmbSet", 10);
    combo.Clear();
    for (const char* e : {"宋体", "<不设置，保持原样>"}) combo.AddItem(e);
    combo.raise(ui::Event::DropDown);  // its panel is behind: raised as the opening list does
    // The longer entry has 10 characters at size 9, so the width is 90 + 40 = 130.
    EXPECT_EQ(combo.DropDownWidth(), 10 * 9 + 40);
    // A width of -1 is refused, and the width set before must survive the failed call.
    EXPECT_FALSE(app::SetComboDropWidth(combo, -1));
    EXPECT_EQ(combo.DropDownWidth(), 10 * 9 + 40);
}

}  // namespace
