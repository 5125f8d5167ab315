/*
 * Checks the buttons and double clicks around the list of problem records: saving and loading it,
 * opening the document an entry names, and deleting documents to the trash. An entry is a path
 * followed by a reason, and the actions work on the path cut from the front of it. Opening and
 * deleting are seams that record their calls, so the checks compare those records with the
 * messages shown. While PauseFlag is -1, opening and deleting are refused.
 */
#include "app/processing_record.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MainWindowFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

struct Record : MainWindowFixture {
    Record() {
        get<ui::TabStrip>("sTab").setSelectedItem(2);  // the record tab
        // A fixed clock makes the proposed file name predictable. tm_year counts from 1900 and
        // tm_mon from 0, so 126 and 11 become the 202612 that begins the expected name.
        app::SetRecordClock(mw, [] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 14;
            t.tm_hour = 6;
            t.tm_min = 5;
            t.tm_sec = 7;
            return t;
        });
    }
    ui::ListBox& log() { return list("lstLog"); }
    void press(int i) { app::cmdLog_Click(mw, i); }
    // Creates a real file and returns its full path, for entries whose document has to exist.
    std::string doc(const char* name) { return folder.write(std::string("docs/") + name, "x").string(); }
};

TEST(ProcessingRecord, SaveProposesTheDatedNameAndWritesTheLines) {
    Record f;
    f.press(0);
    EXPECT_EQ(f.prompts(), (Strings{"没有内容可保存！"}));
    // The single call is the message box: with an empty list no save dialog opens.
    EXPECT_EQ(f.dialogs.calls().size(), 1u);

    f.log().AddItem("/d/a.doc\t   × 无法打开");
    f.log().AddItem("/d/文档.docx\t   × 超时");
    std::string proposed;
    f.dialogs.answerDialog([&](ui::CommonDialogState& s) {
        proposed = s.FileName;
        return true;  // keep the proposed name
    });
    f.press(0);
    const fs::path expected = f.mw.paths.logFolder() / "20261214060507.log";
    EXPECT_EQ(proposed, expected.string());
    // Each entry ends in CR LF and one more CR LF closes the file.
    EXPECT_EQ(TempFolder::read(expected), "/d/a.doc\t   × 无法打开\r\n/d/文档.docx\t   × 超时\r\n\r\n");
    EXPECT_EQ(f.dialogs.cmnDlg().DialogTitle, "保存");
    EXPECT_EQ(f.dialogs.cmnDlg().Filter, "日志文件 (*.log)|*.log");

    // Loading appends, twice loaded lists twice.
    f.dialogs.answerOpen(expected.string());
    f.press(2);
    f.dialogs.answerOpen(expected.string());
    f.press(2);
    // Two entries were there and each load adds two, giving 6; the blank last line of the file
    // adds none. Index 4 is therefore the first entry of the second load.
    EXPECT_EQ(f.log().ListCount(), 6);
    EXPECT_EQ(f.log().List(4), "/d/a.doc\t   × 无法打开");
}

TEST(ProcessingRecord, OpenTakesThePathOfTheSelectedEntry) {
    Record f;
    const std::string a = f.doc("a.doc");
    f.press(1);
    f.log().AddItem(a + "\t   × 无法打开");
    f.log().AddItem("/etc/passwd\t   × x");
    // The four presses walk through the checks in order: empty list, nothing selected, a path that
    // is not a word document, and a document that opens.
    f.press(1);
    f.log().setListIndex(1);
    f.press(1);
    f.log().setListIndex(0);
    f.press(1);
    EXPECT_EQ(f.prompts(),
              (Strings{"没有可以打开的文件！", "请选择要打开的文件！", "“/etc/passwd”不是word文档，不能打开！"}));
    EXPECT_EQ(f.seams.opened, (Strings{a}));

    f.state.PauseFlag = -1;
    app::lstLog_DblClick(f.mw);  // nothing while paused
    f.press(1);
    EXPECT_EQ(f.prompts().back(), "对不起，暂停状态不允许打开word文档！");
    EXPECT_EQ(f.seams.opened.size(), 1u);
    f.state.PauseFlag = 0;
    app::lstLog_DblClick(f.mw);
    EXPECT_EQ(f.seams.opened.size(), 2u);
}

TEST(ProcessingRecord, DeleteSelectedAsksNamingTheFileAndMovesItToTheTrash) {
    Record f;
    const std::string a = f.doc("a.doc");
    const std::string b = f.doc("b.rtf");
    f.log().AddItem(a + "\t   × x");
    // This entry has no tab before the spaces, so the path must be found with and without one.
    f.log().AddItem(b + "   × y");
    f.log().AddItem("/d/c.doc\t   × z");
    f.log().setListIndex(1);
    f.dialogs.answerMsgBox(ui::vbNo);
    f.press(5);
    EXPECT_TRUE(fs::exists(b));
    f.dialogs.answerMsgBox(ui::vbYes);
    f.press(5);
    ASSERT_EQ(f.dialogs.messages().size(), 2u);
    // The first question was answered No and left the file alone; the second is the one that led
    // to the deletion.
    const auto& q = f.dialogs.messages()[1];
    EXPECT_NE(q.prompt.find(b), std::string::npos);
    EXPECT_NE(q.prompt.find("回收站"), std::string::npos);
    EXPECT_EQ(q.buttons, ui::vbYesNo);
    EXPECT_EQ(q.title, "提示：");
    EXPECT_EQ(f.seams.trashed, (Strings{b}));
    EXPECT_EQ(f.log().items(), (Strings{a + "\t   × x", "/d/c.doc\t   × z"}));
}

TEST(ProcessingRecord, DeleteAllGoesOnPastMissingAndForeignPaths) {
    Record f;
    const std::string a = f.doc("a.doc");
    const std::string c = f.doc("c.docx");
    const std::string missing = (f.folder / "docs/gone.doc").string();
    f.log().AddItem(a + "\t   × x");
    f.log().AddItem(missing + "\t   × y");
    f.log().AddItem("relative.doc\t   × r");
    f.log().AddItem(c + "\t   × z");
    f.dialogs.answerMsgBox(ui::vbYes);
    f.press(6);
    const auto& q = f.dialogs.messages().at(0);
    // Three are counted because the missing file still has a full document path; its absence is
    // noticed only when its turn comes.
    EXPECT_NE(q.prompt.find("3个word文档移到回收站"), std::string::npos);  // the relative entry is not counted
    EXPECT_NE(q.prompt.find(a), std::string::npos);
    EXPECT_EQ(f.seams.trashed, (Strings{c, a}));  // from the last entry to the first
    // The notices follow the same backward order, so the relative entry at index 2 is reported
    // before the missing one at index 1.
    EXPECT_EQ(f.prompts(), (Strings{q.prompt, "对不起，“relative.doc”不是word文档的完整路径，不会删除！",
                                    "对不起，要删除的文件“" + missing + "”不存在！"}));
    // Entries leave the list even when their file was refused or not found.
    EXPECT_TRUE(f.log().items().empty());
}

TEST(ProcessingRecord, DeleteRefusalsAndTrashFailure) {
    Record f;
    f.press(5);
    f.press(6);
    // An entry without a reason part is taken as a path from end to end.
    f.log().AddItem(f.doc("a.doc"));
    f.press(5);
    f.state.PauseFlag = -1;
    // Still nothing is selected here, so the pause message shows that the pause is checked before
    // the selection.
    f.press(5);
    f.press(6);
    EXPECT_EQ(f.prompts(), (Strings{"没有可以删除的文件！", "没有可以删除的文件！", "请选择要删除的文件！",
                                    "对不起，暂停状态不允许删除文档！", "对不起，暂停状态不允许删除文档！"}));
    f.state.PauseFlag = 0;
    f.seams.trashSucceeds = false;
    f.log().setListIndex(0);
    f.dialogs.answerMsgBox(ui::vbYes);
    f.press(5);
    EXPECT_EQ(f.prompts().back(), "对不起，无法删除文件“" + (f.folder / "docs/a.doc").string() + "”");
    EXPECT_TRUE(fs::exists(f.folder / "docs/a.doc"));
    // The entry goes although its file stayed where it was.
    EXPECT_TRUE(f.log().items().empty());
}

TEST(ProcessingRecord, CrashBoxAndGoingBack) {
    Record f;
    const std::string a = f.doc("坏.doc");
    auto& box = f.get<ui::TextBox>("txtErr");
    // The line end after the path must be cut off before the file is opened.
    box.setText(a + "\r\n");
    app::txtErr_DblClick(f.mw);
    box.setText("运行正常，无异常文件！\r\n");
    app::txtErr_DblClick(f.mw);
    EXPECT_EQ(f.seams.opened, (Strings{a}));
    f.state.PauseFlag = -1;
    // The box still holds the text that names no file, so the pause is checked before the content
    // is looked at.
    app::txtErr_DblClick(f.mw);
    EXPECT_EQ(f.prompts(), (Strings{"对不起，暂停状态不允许打开word文档！"}));

    f.press(3);
    EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), 1);
    f.get<ui::TabStrip>("sTab").setSelectedItem(3);
    // Buttons 3 and 4 both lead to tab 1, from the record tab and from tab 3.
    f.press(4);
    EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), 1);
}

}  // namespace
