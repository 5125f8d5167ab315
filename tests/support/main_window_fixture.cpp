#include "support/main_window_fixture.h"

#include <filesystem>

#include "app/install.h"
#include "controls/window_builder.h"
#include "tasks/catalogue.h"
#include "ui/window_table.h"

namespace testing_support {

namespace {

std::vector<std::string> Items(int n) {
    std::vector<std::string> r;
    for (int i = 0; i < n; ++i) r.push_back("项" + std::to_string(i));
    return r;
}

}  // namespace

// Stand-in for the form's table: the controls these handlers use, with their start values.
std::unique_ptr<ui::Window> BuildMainWindowModel() {
    using ui::Kind;
    ui::WindowTable t;
    t.Caption = "Orvanta";
    t.geometry = {0, 0, 15000, 10000};
    auto add = [&](Kind k, std::string name, int index = -1, std::string caption = "",
                   std::vector<std::string> items = {}, std::string value = "") {
        ui::ControlRow r;
        r.kind = k;
        r.name = std::move(name);
        r.index = index;
        r.caption = std::move(caption);
        r.items = std::move(items);
        r.value = std::move(value);
        t.rows.push_back(std::move(r));
        return t.rows.size() - 1;
    };
    add(Kind::TabStrip, "sTab", -1, "我的任务|处理记录|参数设置", {}, "1");
    for (int i = 0; i <= 30; ++i) add(Kind::PictureBox, "picOLE", i);
    std::vector<std::string> catalogue;
    for (const auto& item : tasks::Catalogue()) catalogue.emplace_back(item.text);
    add(Kind::ListBox, "lstPatchOpt", 0, "", catalogue);
    add(Kind::ListBox, "lstPatchOpt", 1);
    for (int i : {2, 3, 4, 6, 7, 44, 46, 55, 56, 57}) add(Kind::Label, "Label33", i);
    for (int i = 0; i <= 9; ++i) add(Kind::CommandButton, "cmdPatch", i);
    for (int i = 0; i <= 31; ++i) add(Kind::CommandButton, "cmdTxtTihuan", i);
    for (int i = 0; i <= 2; ++i) add(Kind::ComboBox, "cmbPage", i, "", Items(5), "2");
    add(Kind::TextBox, "txtProperty", 0, "", {}, "");
    add(Kind::TextBox, "txtProperty", 2, "", {}, "");
    add(Kind::ProgressBar, "pBar");
    for (int i = 0; i <= 3; ++i) add(Kind::ComboBox, "cmbDirOpt", i, "", Items(3));
    add(Kind::ComboBox, "cmbOpt", -1, "", Items(9));
    add(Kind::ComboBox, "cmbPicType", -1, "", Items(9));
    add(Kind::ComboBox, "cmbPrint", 1, "", Items(3));
    add(Kind::ComboBox, "cmbPrint", 2);
    add(Kind::ComboBox, "cmbFName", 0, "", Items(3));
    add(Kind::ComboBox, "cmbFName", 1, "", Items(3));
    for (int i = 0; i <= 18; ++i)
        add(Kind::ComboBox, "cmbSet", i, "", (i == 10 || i == 13 || i == 16) ? std::vector<std::string>{} : Items(40));
    add(Kind::ListBox, "lstProtect", -1, "", Items(3));
    add(Kind::ComboBox, "cmbAlign", 0, "", Items(3));
    add(Kind::ComboBox, "cmbAlign", 1, "", Items(3));
    add(Kind::CheckBox, "chkPreSearch", -1, "添加到：文件列表", {}, "1");
    add(Kind::TextBox, "txtSet", 3);
    add(Kind::CheckBox, "chk", 0);
    for (int i = 0; i <= 4; ++i) add(Kind::CheckBox, "chkSet", i, "", {}, i == 4 ? "1" : "0");
    add(Kind::TextBox, "txtErr");
    add(Kind::ListBox, "lstLog");
    {
        auto row = add(Kind::StatusBar, "StatusBar1", -1, "网址|联系|观看教程|软件最新动态|关于...|日期|时间");
        (void)row;
    }
    add(Kind::CommandButton, "cmdHelp", 0);
    add(Kind::CommandButton, "cmdHelp", 1);
    // Document list.
    auto lst = add(Kind::ListBox, "lstFilePath");
    t.rows[lst].container = "picOLE(29)";
    t.rows[lst].props = {{"MultiSelect", "2"}};
    auto lbl = add(Kind::Label, "lblListStatus", -1, "可以拖曳word文件加入文件列表：");
    t.rows[lbl].container = "picOLE(29)";
    for (int i = 0; i <= 10; ++i) add(Kind::CommandButton, "cmdImportlist", i);
    add(Kind::TextBox, "txtSearchFile");
    add(Kind::TextBox, "txtMoveNum", -1, "1");
    add(Kind::CheckBox, "chkLstStart");
    add(Kind::OptionButton, "optUseListOrDir", 0, "处理word列表", {}, "True");
    add(Kind::OptionButton, "optUseListOrDir", 1, "处理当前目录", {}, "False");
    for (int i = 0; i <= 6; ++i) add(Kind::CommandButton, "cmdLog", i);
    add(Kind::Label, "lblCurrentFile");
    // Settings.
    add(Kind::TextBox, "txtDirPath");
    for (int i = 0; i <= 6; ++i) add(Kind::CheckBox, "chkOpenPWD", i);
    for (int i = 0; i <= 2; ++i) add(Kind::TextBox, "txtOpenPwd", i);
    add(Kind::CheckBox, "chkPWDChar");
    add(Kind::TextBox, "txtFileSize", -1, "5");
    add(Kind::TextBox, "txtPathDir", 0);
    add(Kind::TextBox, "txtPathDir", 1);
    add(Kind::TextBox, "txtDirPathSave");
    add(Kind::TextBox, "txtFileOne");
    add(Kind::TextBox, "txtInsertFile");
    add(Kind::TextBox, "txtInsertHeaderOrFooter", 0);
    add(Kind::TextBox, "txtInsertHeaderOrFooter", 1);
    for (int i = 0; i <= 3; ++i) add(Kind::TextBox, "txtPage", i);
    for (int i = 0; i <= 4; ++i) add(Kind::TextBox, "txtMatch", i);
    for (int i = 0; i <= 1; ++i) add(Kind::TextBox, "txtShuiY", i);
    for (int i = 0; i <= 5; ++i) add(Kind::TextBox, "txtPwd", i);
    return controls::BuildWindow(t);
}

MainWindowFixture::MainWindowFixture(bool installHandlers) {
    std::filesystem::create_directories(mw.paths.programFolder);
    std::filesystem::create_directories(mw.paths.resourceFolder);
    if (installHandlers) app::InstallAll(mw);
}

}  // namespace testing_support
