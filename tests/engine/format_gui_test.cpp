// The format panel through the Qt widgets of the program as main() composes it: the title row,
// the spacing box, the body alignment, the samples following their lists, the line-spacing value
// bounded while typed, the clean-up and page-number boxes, as a user sets them. A screenshot of the
// panel goes to the build folder.
#include <QApplication>
#include <QTest>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(FormatGui, PanelSetAsAUserSetsIt) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    // The program as it starts: the screen fonts of a machine in the font lists, the start state.
    program.seams.fonts = {"宋体", "黑体", "楷体", "DejaVu Sans"};
    app::Form_Load(program.mw);
    view.show();
    auto click = [&](const char* name, int index = -1) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto choose = [&](int list, const std::string& entry) {
        auto& combo = model->get<ui::ComboBox>("cmbSet", list);
        for (int i = 0; i < combo.ListCount(); ++i)
            if (combo.List(i) == entry) combo.userSelect(i);
        QApplication::processEvents();
        EXPECT_EQ(combo.Text(), entry) << list;
    };

    program.showPanel("2、格式设置");
    EXPECT_FALSE(view.widgetFor("cmbSet", 10)->isEnabled());
    click("chkTitle", 0);   // 有标题
    click("chkTitle", 15);  // its font
    click("chkTitle", 16);  // its colour
    click("chkTitle", 6);   // spacing to the body
    EXPECT_TRUE(view.widgetFor("cmbSet", 10)->isEnabled());
    EXPECT_TRUE(view.widgetFor("cmdColorSet", 0)->isEnabled());
    EXPECT_TRUE(view.widgetFor("txtSet", 4)->isEnabled());
    choose(10, "黑体");
    EXPECT_EQ(model->get<ui::Label>("lblExp", 0).font().Name, "黑体");
    choose(11, "粗体");
    choose(12, "二号");
    EXPECT_EQ(model->get<ui::Label>("lblExp", 0).font().Size, 21.75);

    choose(0, "两端对齐");
    click("chkTitle", 13);
    EXPECT_TRUE(view.widgetFor("cmbSet", 18)->isEnabled());
    choose(16, "楷体");
    choose(18, "小四");
    choose(1, "首行缩进");
    EXPECT_EQ(model->get<ui::TextBox>("txtSet", 0).Text(), "2");
    choose(8, "多倍行距");
    EXPECT_TRUE(view.widgetFor("txtSet", 3)->isEnabled());
    EXPECT_EQ(model->get<ui::TextBox>("txtSet", 3).Text(), "20");
    QWidget* spacing = view.widgetFor("txtSet", 3);
    QTest::mouseClick(spacing, Qt::LeftButton);
    QTest::keyClick(spacing, Qt::Key_End);
    QTest::keyClicks(spacing, "0x");  // 200 lines: cut to 132 as the key comes up
    QApplication::processEvents();
    EXPECT_EQ(model->get<ui::TextBox>("txtSet", 3).Text(), "132");

    click("chkTitle", 3);  // 删除空行
    click("chkTitle", 2);  // 删除空格
    EXPECT_TRUE(view.widgetFor("cmbSet", 9)->isEnabled());
    click("chkTitle", 5);
    click("chkTitle", 7);  // 设置页码
    EXPECT_TRUE(view.widgetFor("cmbSet", 2)->isEnabled());
    click("chkTitle", 8);
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("format") / "format_panel.png").string())));

    click("cmdTxtTihuan", 11);
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(), std::vector<std::string>{"2、格式设置"});
}

}  // namespace
