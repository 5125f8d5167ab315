/*
 * Checks how the settings tab takes folders, passwords and limits: picking a folder fills a box
 * and may scan it, and ticks enable, clear or unlock the boxes tied to them. Folder dialogs are
 * answered from a script in which an empty string stands for Cancel. Results are read back from
 * the controls and from the shared state, chiefly the counts of found files and documents. The two
 * folder pickers are checked on their own first, since they treat a trailing slash in opposite
 * ways.
 */
#include "app/settings_tab.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/progress_bar.h"
#include "form/folder_pickers.h"
#include "support/main_window_fixture.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

struct Settings : MainWindowFixture {
    Settings() { get<ui::TabStrip>("sTab").setSelectedItem(3); }  // the settings tab
    std::string statusLine() { return get<controls::ProgressBar>("pBar").Text(); }
    // Raises the click event directly, so the scripted folder answer has to be queued before the
    // call.
    void folderButton(int i) { get<controls::CommandButton>("cmdTxtTihuan", i).raise(ui::Event::Click); }
    // The default index of -1 is for controls that are addressed by name alone.
    controls::CheckBox& chk(const char* n, int i = -1) { return get<controls::CheckBox>(n, i); }
    ui::TextBox& box(const char* n, int i = -1) { return get<ui::TextBox>(n, i); }
};

TEST(FolderPickers, TrailingSlashRules) {
    ui::ScriptedDialogs d;
    d.answerFolder("/home/u/文档/");
    d.answerFolder("/");
    d.answerFolder("/srv/x");
    d.answerFolder("");
    // BrowseForFolder() drops a trailing slash, except from the root, which would otherwise become
    // empty.
    EXPECT_EQ(form::BrowseForFolder(d, "请选择一个文件夹", "/home"), "/home/u/文档");
    EXPECT_EQ(form::BrowseForFolder(d, "t", ""), "/");
    form::clsChooseDir dir(d);
    dir.GetFolder();
    // clsChooseDir does the reverse and adds a slash: "/srv/x" becomes "/srv/x/", while "/" stays
    // single.
    EXPECT_EQ(dir.Folder, "/srv/x/");
    EXPECT_EQ(d.calls().back().text, "Select a Folder...");
    dir.Caption = "保存到";
    dir.GetFolder();
    // Cancel replaces the earlier folder with an empty string instead of keeping it.
    EXPECT_EQ(dir.Folder, "");
    EXPECT_EQ(d.calls().back().text, "保存到");
    d.answerFolder("/");
    dir.GetFolder();
    EXPECT_EQ(dir.Folder, "/");
}

TEST(SettingsTab, SourceFolderIsScannedIntoTheListWhenTheSwitchIsTicked) {
    Settings f;
    const auto root = f.folder / "源";
    f.folder.write("源/a.doc");
    f.folder.write("源/b.pdf");
    f.folder.write("源/sub/c.docx");
    f.dialogs.answerFolder(root.string());
    // The same folder is picked again with a trailing slash, and the box must show it without one.
    f.dialogs.answerFolder(root.string() + "/");
    f.folderButton(0);
    f.folderButton(0);
    EXPECT_EQ(f.box("txtDirPath").Text(), root.string());
    EXPECT_EQ(f.list("lstFilePath").ListCount(), 4);  // twice two documents
    // The two counts run differently: the document count starts over with each scan and stays at
    // 2, while the file count adds up, 3 and 3 making 6.
    EXPECT_EQ(f.state.FoundWordCount, 2);
    EXPECT_EQ(f.state.FoundFileCount, 6);
    EXPECT_EQ(f.statusLine(), "新添加2，总计4个待处理word文档");
    EXPECT_EQ(f.get<ui::Label>("lblListStatus").Caption(), "未保存");
    EXPECT_TRUE(f.mw.ListChanged);
    EXPECT_EQ(f.dialogs.calls()[0].text, "请选择一个文件夹");
}

TEST(SettingsTab, SourceFolderWithoutTheSwitchOnlyFillsTheBox) {
    Settings f;
    f.chk("chkPreSearch").setValue(0);
    f.folder.write("d/a.doc");
    f.dialogs.answerFolder((f.folder / "d").string());
    f.folderButton(0);
    // The folder is still scanned and counted when the switch is off; only the list stays empty.
    EXPECT_EQ(f.state.FoundWordCount, 1);
    EXPECT_EQ(f.statusLine(), "文件夹选择完毕");
    EXPECT_EQ(f.list("lstFilePath").ListCount(), 0);
    // Cancel changes nothing.
    f.dialogs.answerFolder("");
    f.folderButton(0);
    EXPECT_EQ(f.box("txtDirPath").Text(), (f.folder / "d").string());
}

TEST(SettingsTab, UnreadableFoldersAreNamedInOneMessage) {
    Settings f;
    // This folder was never created, and a missing folder counts as one that cannot be read.
    f.dialogs.answerFolder((f.folder / "nowhere").string());
    f.folderButton(0);
    EXPECT_EQ(f.prompts(), (Strings{"有1个文件夹无法读取，已跳过其中的文件。"}));
}

TEST(SettingsTab, ZipAndMoveToFolders) {
    Settings f;
    // Values other than 0 make it visible that choosing a zip folder resets both counts.
    f.state.FoundWordCount = 5;
    f.state.FoundFileCount = 9;
    f.chk("chkOpenPWD", 3).userClick();
    EXPECT_TRUE(f.get("cmdTxtTihuan", 28).Enabled());
    f.dialogs.answerFolder("/srv/zip/");
    f.folderButton(28);
    EXPECT_EQ(f.get("cmdTxtTihuan", 28).ToolTipText(), "/srv/zip");
    EXPECT_EQ(f.box("txtPathDir", 1).Text(), "/srv/zip");
    EXPECT_EQ(f.state.FoundWordCount, 0);
    EXPECT_EQ(f.state.FoundFileCount, 0);
    f.chk("chkOpenPWD", 3).userClick();
    EXPECT_FALSE(f.get("cmdTxtTihuan", 28).Enabled());
    f.chk("chkOpenPWD", 3).userClick();
    // The chosen folder lives in the button's tooltip and survives switching the option off and
    // on.
    EXPECT_EQ(f.get("cmdTxtTihuan", 28).ToolTipText(), "/srv/zip");
    // Typing into the box does not change the zip folder.
    f.box("txtPathDir", 1).setText("/elsewhere");
    EXPECT_EQ(f.get("cmdTxtTihuan", 28).ToolTipText(), "/srv/zip");

    f.chk("chkSet", 0).userClick();
    EXPECT_TRUE(f.get("txtPathDir", 0).Enabled());
    EXPECT_TRUE(f.get("cmdTxtTihuan", 31).Enabled());
    f.dialogs.answerFolder("/srv/moved");
    f.folderButton(31);
    EXPECT_EQ(f.box("txtPathDir", 0).Text(), "/srv/moved");
    EXPECT_EQ(f.dialogs.calls().back().text, "请选择用于存放处理后的文件的文件夹");
}

TEST(SettingsTab, PasswordBoxesFollowTheirTicksAndTheShowBox) {
    Settings f;
    f.get<ui::TabStrip>("sTab").setSelectedItem(1);  // the run passwords lie on the tasks tab
    auto& pwd = f.box("txtOpenPwd", 1);
    f.chk("chkOpenPWD", 1).userClick();
    EXPECT_TRUE(pwd.Enabled());
    EXPECT_EQ(pwd.BackColor(), 0xFFFFFFu);
    pwd.setText("秘密");
    f.chk("chkOpenPWD", 1).userClick();
    // Unticking wipes the password as well as disabling the box, so ticking again starts empty.
    EXPECT_EQ(pwd.Text(), "");
    EXPECT_FALSE(pwd.Enabled());
    EXPECT_EQ(pwd.BackColor(), 0xE0E0E0u);

    f.chk("chkPWDChar").userClick();
    // Ticking the show box removes the mask, even from a box that is disabled at the time.
    EXPECT_FALSE(pwd.PasswordChar());
    EXPECT_FALSE(f.box("txtPwd", 4).PasswordChar());
    f.chk("chkPWDChar").userClick();
    EXPECT_EQ(pwd.PasswordCharText(), "*");
    EXPECT_EQ(f.box("txtPwd", 4).PasswordCharText(), "*");
    EXPECT_EQ(f.box("txtOpenPwd", 0).PasswordCharText(), "*");
}

TEST(SettingsTab, SizeBoxTakesDigitsAndPoints) {
    Settings f;
    auto& size = f.box("txtFileSize");
    f.chk("chkOpenPWD", 5).userClick();
    size.setText("");
    size.userType("1a-,.5..");
    // Characters are filtered one by one: the letter, the minus and the comma are dropped, and
    // repeated points stay because the text is not checked as a number.
    EXPECT_EQ(size.Text(), "1.5..");
    f.chk("chkOpenPWD", 5).userClick();
    EXPECT_FALSE(size.Enabled());
    // Unlike the passwords, the size is kept when its tick is removed.
    EXPECT_EQ(size.Text(), "1.5..");
}

TEST(SettingsTab, PathBoxLockFollowsItsBoxOnTheNextPress) {
    Settings f;
    auto& picture = f.box("txtMatch", 4);
    auto& other = f.box("txtMatch", 0);
    // The start value is remembered rather than assumed; this box must not react to chkSet(2).
    const bool otherLocked = other.Locked();
    EXPECT_TRUE(picture.Locked());
    f.chk("chkSet", 2).userClick();
    EXPECT_TRUE(picture.Locked());  // not before the next press in it
    // Stands for the press in the box, which is the moment the lock is brought in line with the
    // tick.
    app::PathBoxLock(f.mw, "txtMatch", 4);
    EXPECT_FALSE(picture.Locked());
    app::PathBoxLock(f.mw, "txtMatch", 0);
    EXPECT_EQ(other.Locked(), otherLocked);
    f.chk("chkSet", 2).userClick();
    app::PathBoxLock(f.mw, "txtMatch", 4);
    EXPECT_TRUE(picture.Locked());
    // Folder boxes follow chkSet(1).
    f.chk("chkSet", 1).userClick();
    app::PathBoxLock(f.mw, "txtDirPath", -1);
    EXPECT_FALSE(f.box("txtDirPath").Locked());
}

}  // namespace
