// The four header and footer panels through the Qt widgets in the program as main() composes it: each
// panel shown from the catalogue, filled in as a user fills it (typed text, the insert-document mode,
// page numbers, the replace options) and saved as a screenshot in the build folder.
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

TEST(HeaderFooterGui, FourPanelsFilledIn) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    view.show();
    auto type = [&](const char* name, int index, const QString& text) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
    };
    auto click = [&](const char* name, int index) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto shot = [&](const char* file) {
        QApplication::processEvents();
        ASSERT_TRUE(
            view.grab().save(QString::fromStdString((testing_support::ScreenshotFolder("headfoot") / file).string())));
    };

    program.showPanel("8、页眉--设置文字页眉");
    type("txtPage", 0, QString::fromUtf8("奥凡达公司内部文件"));
    type("txtPage", 4, QString::fromUtf8("www.orvanta.test"));
    click("chkTitle", 22);
    EXPECT_EQ(model->get<ui::TextBox>("txtPage", 0).Text(), "奥凡达公司内部文件");
    shot("text_header.png");
    click("chkInsertHeaderOrFooter", 0);
    EXPECT_TRUE(view.widgetFor("txtInsertHeaderOrFooter", 0)->isVisible());
    EXPECT_FALSE(view.widgetFor("txtPage", 0)->isVisible());
    shot("text_header_insert.png");

    program.showPanel("9、页眉--设置图片页眉");
    click("chkTitle", 23);
    click("optPicReplace", 1);
    EXPECT_TRUE(view.widgetFor("txtMatch", 12)->isEnabled());
    shot("picture_header.png");

    program.showPanel("11、页脚--设置文字页脚");
    type("txtPage", 2, QString::fromUtf8("第一版"));
    click("chkTitle", 9);
    EXPECT_TRUE(view.widgetFor("cmbSet", 5)->isEnabled());
    shot("text_footer.png");

    program.showPanel("12、页脚--设置图片页脚");
    click("chkTitle", 11);
    EXPECT_TRUE(view.widgetFor("cmbSet", 7)->isEnabled());
    shot("picture_footer.png");
}

}  // namespace
