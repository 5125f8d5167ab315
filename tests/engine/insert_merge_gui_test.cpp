// The insert and merge panels through the Qt widgets of the program as main() composes it: an option
// clicked enables its paragraph box, keys typed there keep a 0 behind a digit, and a click into the
// other box selects its option. Screenshots of both panels go to the build folder.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(InsertMergeGui, BothPanelsThroughTheWindow) {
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

    program.showPanel("18、插入文档");
    model->get<ui::TextBox>("txtInsertFile").setText("/home/用户/文档/公司简介.docx");
    click("optInsert", 3);
    EXPECT_TRUE(view.widgetFor("txtENum")->isEnabled());
    EXPECT_FALSE(view.widgetFor("txtBNum")->isEnabled());
    click("txtENum");
    QTest::keyClicks(view.widgetFor("txtENum"), "0a10");
    QApplication::processEvents();
    EXPECT_EQ(model->get<ui::TextBox>("txtENum").Text(), "10");
    EXPECT_TRUE(model->get<controls::OptionButton>("optInsert", 3).Value());
    click("optInsertFile");
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("insertmerge") / "insert_panel.png").string())));

    program.showPanel("19、合并文档");
    model->get<ui::TextBox>("txtFileOne").setText("/home/用户/文档/年度汇总.docx");
    click("chkFileOne", 1);
    click("chkFileOne", 2);
    EXPECT_EQ(model->get<controls::CheckBox>("chkFileOne", 1).Value(), 1);
    EXPECT_EQ(model->get<controls::CheckBox>("chkFileOne", 2).Value(), 1);
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("insertmerge") / "merge_panel.png").string())));
}

}  // namespace
