// The two watermark panels through the Qt widgets in the program as main() composes it: each shown
// from the catalogue, filled in as a user fills it, its operation queued, and saved as a screenshot
// in the build folder.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(WatermarkGui, TextAndPicturePanelsFilledInAndQueued) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    view.show();
    auto click = [&](const char* name, int index) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto shot = [&](const char* file) {
        QApplication::processEvents();
        ASSERT_TRUE(view.grab().save(
            QString::fromStdString((testing_support::ScreenshotFolder("watermark") / file).string())));
    };

    program.showPanel("14、水印--设置文字水印");
    QWidget* text = view.widgetFor("txtShuiY", 0);
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("奥凡达内部资料"));
    QApplication::sendEvent(text, &commit);
    click("chkBack", 1);  // not slanted
    EXPECT_EQ(model->get<ui::TextBox>("txtShuiY", 0).Text(), "奥凡达内部资料");
    EXPECT_EQ(model->get<controls::CheckBox>("chkBack", 1).Value(), 0);
    EXPECT_EQ(model->get<controls::CheckBox>("chkBack", 0).Value(), 1);
    shot("text_watermark.png");
    click("cmdTxtTihuan", 16);

    program.showPanel("15、水印--设置图片水印");
    model->get<ui::TextBox>("txtShuiY", 1).setText("/home/用户/图片/公司标志.png");
    click("chkBack", 2);  // not washed out
    EXPECT_EQ(model->get<controls::CheckBox>("chkBack", 2).Value(), 0);
    shot("picture_watermark.png");
    click("cmdTxtTihuan", 5);
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(),
              (std::vector<std::string>{"14、水印--设置文字水印", "15、水印--设置图片水印"}));
    shot("queued.png");
}

}  // namespace
