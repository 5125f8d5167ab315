// The page-setup and properties panels through the Qt widgets of the program as main() composes
// it: the "不设置" boxes, the colour option and the advanced title row clicked as a user clicks
// them. Screenshots of both panels go to the build folder.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "support/qt_program.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"

namespace {

namespace fs = std::filesystem;

TEST(PageSetupGui, BothPanelsThroughTheWindow) {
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
    auto type = [&](const char* name, int index, const QString& text) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
    };

    program.showPanel("3、页面设置");
    click("chkPage", 0);  // paper size on
    click("chkPage", 6);  // texture on
    click("chkPage", 7);  // colour on
    EXPECT_TRUE(model->get("txtPage", 13).Enabled());
    EXPECT_TRUE(model->get("cmbPage", 2).Enabled());
    EXPECT_TRUE(model->get("cmdColorSet", 3).Enabled());
    EXPECT_TRUE(view.widgetFor("txtPage", 13)->isEnabled());
    click("optPageSet", 1);
    EXPECT_FALSE(model->get("cmdColorSet", 3).Enabled());
    EXPECT_FALSE(view.widgetFor("cmdColorSet", 3)->isEnabled());
    QTest::keyClicks(view.widgetFor("txtPage", 15), "1x.5");
    QApplication::processEvents();
    EXPECT_EQ(model->get<ui::TextBox>("txtPage", 15).Text(), "1.5");
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("pagesetup") / "page_setup_panel.png").string())));

    program.showPanel("4、属性设置");
    click("chk", 0);  // 高级
    type("txtProperty", 0, QString::fromUtf8("报告"));
    type("txtProperty", 10, QString::fromUtf8("总结"));
    click("chk", 3);  // file name as value
    EXPECT_FALSE(model->get("cmdSetTxt").Enabled());
    EXPECT_EQ(model->get<ui::TextBox>("txtProperty", 10).Text(), "总结");
    QWidget* title = view.widgetFor("txtProperty", 0);
    QWidget* replacement = view.widgetFor("txtProperty", 10);
    EXPECT_LE(title->geometry().right(), view.widgetFor("lblTitle")->geometry().left());
    EXPECT_TRUE(replacement->isVisible());
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("pagesetup") / "properties_panel.png").string())));
}

}  // namespace
