// The picture and hyperlink panels through the Qt widgets in the program as main() composes it: each
// shown from the catalogue, filled in as a user fills it, queued, and saved as a screenshot in the build
// folder.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(PicturesGui, PictureAndHyperlinkPanelsFilledInAndQueued) {
    // Qt needs its application object before any widget is made, so this comes before the program.
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    view.show();
    // A failed ASSERT leaves only this lambda, not the test: the click is skipped and the steps
    // after it still run.
    auto click = [&](const char* name, int index) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto shot = [&](const char* file) {
        QApplication::processEvents();
        ASSERT_TRUE(view.grab().save(
            QString::fromStdString((testing_support::ScreenshotFolder("pictures") / file).string())));
    };

    program.showPanel("5、图片--替换、设置");
    shot("picture_panel_start.png");
    click("optBtn", 5);
    click("chkBtn", 0);
    // Ticking the size feature is what opens its boxes for typing.
    EXPECT_TRUE(model->get("txtMatch", 0).Enabled());
    model->get<ui::TextBox>("txtMatch", 1).setText("3.5");
    model->get<ui::TextBox>("txtMatch", 0).setText("10");
    click("chkBtn", 1);
    model->get<ui::TextBox>("txtMatch", 5).setText("公司标志");
    // The operation is only queued here and never run, so no file has to exist at this path.
    model->get<ui::TextBox>("txtMatch", 4).setText("/home/用户/图片/新标志.png");
    click("chkBtn", 5);
    model->get<ui::TextBox>("txtMatch", 3).setText("2");
    model->get<ui::TextBox>("txtMatch", 2).setText("6");
    click("chkBtn", 4);
    model->get<ui::TextBox>("txtMatch", 8).setText("www.orvanta.test");
    EXPECT_TRUE(model->get("txtMatch", 8).Enabled());
    shot("picture_panel.png");
    click("cmdTxtTihuan", 25);

    program.showPanel("6、超链接--替换、清除");
    click("chkBtn", 6);
    click("chkBtn", 7);
    // The two ticks above open this list, and option 6 below opens the address box while tick 9
    // stays closed.
    EXPECT_TRUE(model->get("cmbPicType").Enabled());
    click("optBtn", 6);
    EXPECT_TRUE(model->get("txtMatch", 10).Enabled());
    EXPECT_FALSE(model->get("chkBtn", 9).Enabled());
    model->get<ui::TextBox>("txtMatch", 10).setText("www.orvanta.test");
    shot("hyperlink_panel.png");
    click("cmdTxtTihuan", 26);
    EXPECT_EQ(model->get<ui::TextBox>("txtMatch", 10).Text(), "http://www.orvanta.test");
    // The queue keeps the order in which the two panels were added.
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(),
              (std::vector<std::string>{"5、图片--替换、设置", "6、超链接--替换、清除"}));
    shot("queued.png");
}

}  // namespace
