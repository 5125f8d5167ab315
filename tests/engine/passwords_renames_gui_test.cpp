// The password and rename panels through the Qt widgets in the program as main() composes it: the
// protection panel's rows follow its check boxes, the rename panels take their input and the queue its
// entries, and a run sets an open password and renames a document, checked on disk. Screenshots of the
// panels go to the build folder.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "support/qt_program.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;

TEST(PasswordsRenamesGui, PanelsQueueAndARun) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& folder = program.folder;
    auto& model = program.model;
    auto& view = program.view;

    testing_support::OfficeMaker maker(folder / "maker");
    auto d = maker->Documents()->Add();
    d->Range()->InsertAfter("年度报告正文");
    word::SaveAsArgs a;
    a.FileName = (folder / "年度报告.docx").string();
    a.FileFormat = word::format::XmlDocument;
    d->SaveAs(a);
    d->Close(word::savechanges::DoNotSave);
    model->get<ui::ListBox>("lstFilePath").AddItem(*a.FileName);
    model->get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
    program.mw.ListChanged = false;

    view.show();
    auto click = [&](const char* name, int index = -1) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto keys = [&](const char* name, int index, const char* text) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::keyClicks(w, QString::fromUtf8(text));
    };
    auto commit = [&](const char* name, int index, const char* text) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(w, &e);
    };
    auto shot = [&](const char* file) {
        QApplication::processEvents();
        ASSERT_TRUE(view.grab().save(
            QString::fromStdString((testing_support::ScreenshotFolder("passwords_renames") / file).string())));
    };

    // The protection panel: "编辑限制" enables the list and the password rows.
    program.showPanel("24、权限--设置内容保护密码");
    EXPECT_FALSE(view.widgetFor("txtPwd", 4)->isEnabled());
    click("chkProtect", 1);
    EXPECT_TRUE(view.widgetFor("txtPwd", 4)->isEnabled());
    EXPECT_TRUE(view.widgetFor("lstProtect")->isEnabled());
    keys("txtPwd", 4, "abc");
    shot("protection.png");

    // The open password: typed twice, masked, queued.
    const tasks::CatalogueItem* open = program.showPanel("22、权限--设置打开密码");
    keys("txtPwd", 0, "Kai-123");
    keys("txtPwd", 1, "Kai-123");
    shot("open_password.png");
    click("cmdTxtTihuan", open->addButton);

    // Insert text: the digit filter keeps the position to digits.
    const tasks::CatalogueItem* insert = program.showPanel("30、更名--插入文字");
    commit("txtInsert", 1, "新");
    keys("txtInsert", 0, "x");
    EXPECT_EQ(model->get<ui::TextBox>("txtInsert", 0).Text(), "1");
    shot("insert_text.png");
    click("cmdTxtTihuan", insert->addButton);

    program.showPanel("28、更名--替换文字");
    click("chkOptFileName");
    EXPECT_FALSE(view.widgetFor("txtInFName", 0)->isEnabled());
    shot("replace_text_first_line.png");
    click("chkOptFileName");
    program.showPanel("29、更名--更改大小写");
    shot("change_case.png");
    program.showPanel("31、更名--删除文字");
    shot("delete_text.png");

    ASSERT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(),
              (std::vector<std::string>{"22、权限--设置打开密码", "30、更名--插入文字"}));
    click("cmdPatch", 0);
    EXPECT_EQ(model->get<controls::ProgressBar>("pBar").Text(), "任务完成！");
    EXPECT_TRUE(model->get<ui::ListBox>("lstLog").items().empty());
    shot("finished.png");

    const std::string renamed = (folder / "新年度报告.docx").string();
    ASSERT_TRUE(fs::exists(renamed));
    EXPECT_FALSE(fs::exists(*a.FileName));
    word::OpenArgs o;
    o.FileName = renamed;
    o.PasswordDocument = "358";
    o.Visible = word::False;
    EXPECT_EQ(maker->Documents()->Open(o), nullptr);
    o.PasswordDocument = "Kai-123";
    auto r = maker->Documents()->Open(o);
    ASSERT_TRUE(r);
    EXPECT_NE(std::string(r->Range()->Text()).find("年度报告正文"), std::string::npos);
    r->Close(word::savechanges::DoNotSave);
}

}  // namespace
