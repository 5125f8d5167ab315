// The convert-type and Chinese-conversion panels through the Qt widgets of the program as main()
// composes it: a type picked in the list and the output folder chosen with the button, the add
// button queuing; the direction options clicked. Screenshots of both panels go to the build folder.
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/option_button.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(ConvertGui, BothPanelsThroughTheWindow) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    view.show();
    auto click = [&](const char* name, int index = -1) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };

    program.showPanel("20、转换类型");
    auto* types = qobject_cast<QListWidget*>(view.widgetFor("lstConv"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 7);
    EXPECT_EQ(types->item(5)->text().toStdString(), "单个文件网页(*.mht,*.mhtml)");
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(types->item(1)).center());
    QApplication::processEvents();
    EXPECT_EQ(model->get<ui::ListBox>("lstConv").ListIndex(), 1);
    program.dialogs.answerFolder(program.folder.path().string());
    click("cmdSaveDir");
    EXPECT_EQ(model->get<ui::TextBox>("txtSaveDir").Text(), program.folder.path().string() + "/");
    click("cmdTxtTihuan", 7);
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(), std::vector<std::string>{"20、转换类型"});
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("convert") / "convert_type_panel.png").string())));

    program.showPanel("21、繁简转换");
    click("optRev", 1);
    EXPECT_TRUE(model->get<controls::OptionButton>("optRev", 1).Value());
    EXPECT_FALSE(model->get<controls::OptionButton>("optRev", 0).Value());
    click("cmdTxtTihuan", 9);
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(),
              (std::vector<std::string>{"20、转换类型", "21、繁简转换"}));
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("convert") / "chinese_panel.png").string())));
}

}  // namespace
