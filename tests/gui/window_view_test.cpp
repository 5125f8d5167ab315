#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "controls/window_builder.h"
#include "gui/demo_window.h"
#include "gui/qt_convert.h"
#include "gui/qt_dialogs.h"
#include "gui/window_view.h"
#include "ui/recorder.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"

namespace {

using testing_ui::Recorder;
using V = std::vector<std::string>;

QApplication& app() {
    static int argc = 1;
    static char name[] = "orvanta_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the other static objects at exit crashes.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct GuiWindow : ::testing::Test {
    void SetUp() override {
        app();
        model = controls::BuildWindow(gui::DemoWindowTable());
        view = std::make_unique<gui::WindowView>(*model);
        view->setClockRunning(false);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QWidget* widget(const char* name, int index = -1) {
        QWidget* w = view->widgetFor(name, index);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::unique_ptr<ui::Window> model;
    std::unique_ptr<gui::WindowView> view;
};

TEST_F(GuiWindow, CheckBoxClickThroughQtReachesTheModelBeforeTheValueChanges) {
    auto& box = model->get<controls::CheckBox>("chkTitle", 1);
    Recorder r(*model);
    model->on("chkTitle", ui::Event::Click, [&](ui::EventArgs& e) {
        r.note("index " + std::to_string(e.index) + " value " + std::to_string(box.Value()));
    });
    QWidget* w = widget("chkTitle", 1);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    // Focus, hover and the press come first; the Click sees the old value.
    auto click = std::find(r.lines.begin(), r.lines.end(), "chkTitle(1).Click");
    ASSERT_NE(click, r.lines.end()) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(*(click + 1), "index 1 value 0");
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "chkTitle(1).Click"), 1);
    EXPECT_LT(std::find(r.lines.begin(), r.lines.end(), "chkTitle(1).MouseDown"), click);
    EXPECT_EQ(box.Value(), 1);

    // The space bar through Qt: one Click, one toggle.
    r.lines.clear();
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "chkTitle(1).Click"), 1) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(box.Value(), 0);

    // A disabled box takes no click.
    auto& grey = model->get<controls::CheckBox>("chkTitle", 2);
    QTest::mouseClick(widget("chkTitle", 2), Qt::LeftButton);
    EXPECT_EQ(grey.Value(), 2);
}

TEST_F(GuiWindow, OptionButtonRightPressRaisesMouseDownButDoesNotSelect) {
    auto& list = model->get<controls::OptionButton>("optUseListOrDir", 0);
    auto& dir = model->get<controls::OptionButton>("optUseListOrDir", 1);
    std::vector<int> buttons;
    model->on("optUseListOrDir", ui::Event::MouseDown, [&](ui::EventArgs& e) {
        buttons.push_back(e.button);
        EXPECT_FALSE(dir.Value());  // the selection has not changed yet
    });
    QWidget* w = widget("optUseListOrDir", 1);
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, w->height() / 2));
    EXPECT_TRUE(list.Value());
    EXPECT_FALSE(dir.Value());
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    EXPECT_FALSE(list.Value());
    EXPECT_TRUE(dir.Value());
    EXPECT_EQ(buttons, (std::vector<int>{ui::vbRightButton, ui::vbLeftButton}));
}

TEST_F(GuiWindow, ModelChangesShowInTheWidgetsAndTypingReachesTheModel) {
    auto& txt = model->get<ui::TextBox>("txtFind");
    auto* edit = qobject_cast<QLineEdit*>(widget("txtFind"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8("第一章"));
    int changes = 0;
    model->on("txtFind", ui::Event::Change, [&](ui::EventArgs&) { ++changes; });
    txt.setText("");
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(txt.Text(), "ab");
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_EQ(changes, 3);
    model->on("txtFind", ui::Event::KeyPress, [](ui::EventArgs& e) {
        if (e.keyAscii == 'x') e.keyAscii = 0;  // the model's handler refuses it: the widget shows that
    });
    QTest::keyClicks(edit, "xc");
    EXPECT_EQ(edit->text(), "abc");

    auto& lst = model->get<ui::ListBox>("lstFilePath");
    auto* lw = qobject_cast<QListWidget*>(widget("lstFilePath"));
    ASSERT_NE(lw, nullptr);
    int clicks = 0;
    model->on("lstFilePath", ui::Event::Click, [&](ui::EventArgs&) { ++clicks; });
    QRect second = lw->visualItemRect(lw->item(2));
    QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(lst.ListIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lw->currentRow(), 2);
    lst.AddItem("/home/用户/新.docx");
    EXPECT_EQ(lw->count(), 4);

    model->get("cmdPatch", 1).setEnabled(true);
    EXPECT_TRUE(widget("cmdPatch", 1)->isEnabled());
    model->get("picPreview").setVisible(false);
    EXPECT_FALSE(widget("picPreview")->isVisible());
    model->get("lblFind").Move(3600, 600, 1500, 300);
    EXPECT_EQ(widget("lblFind")->geometry(), QRect(240, 40, 100, 20));
}

TEST_F(GuiWindow, ScreenshotWithChineseCaptions) {
    // The CJK font that stands in for 宋体 must be installed, or the captions would be boxes.
    QFontInfo info(gui::toQFont(ui::Font{}));
    EXPECT_TRUE(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::SimplifiedChinese)) << info.family().toStdString();
    ui::ScriptedDialogs dialogs;
    gui::WireDemoWindow(*model, dialogs);
    model->get<controls::ProgressBar>("pBar").setValue(40);
    model->get<controls::ProgressBar>("pBar").setText("正在处理：报告.docx");
    QImage shot = view->grab().toImage();
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    std::filesystem::path out = std::filesystem::path(bin ? bin : ".") / "gui_demo_window.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(out.string())));
    // The check box caption area holds dark text pixels.
    QWidget* w = widget("chkTitle", 0);
    QPoint origin = w->mapTo(view.get(), QPoint(16, 0));
    int dark = 0;
    for (int y = 0; y < w->height(); ++y)
        for (int x = 0; x < 60; ++x)
            dark += qGray(shot.pixel(origin + QPoint(x, y))) < 100;
    EXPECT_GT(dark, 20);
}

TEST(QtDialogs, MessageBoxButtonsAndFilters) {
    app();
    gui::QtDialogs d(nullptr, "Orvanta");
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (auto* b : box->buttons())
            if (b->text() == QString::fromUtf8("否")) b->click();
    });
    EXPECT_EQ(d.MsgBox("删除吗？", ui::vbYesNo | ui::vbQuestion), ui::vbNo);
    EXPECT_EQ(title, "Orvanta");
    EXPECT_EQ(gui::QtDialogs::qtFilter("List Files (*.lst)|*.lst|Word|*.doc;*.docx"),
              "List Files (*.lst) (*.lst);;Word (*.doc *.docx)");
}

}  // namespace
