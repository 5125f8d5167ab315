/*
 * Drives real Qt widgets with synthetic mouse, key and drag input and checks that the model and
 * the widgets agree in both directions. The fixture builds the demo table into a fresh model and
 * view; a test takes a control from the one and its widget from the other, acts on one side and
 * reads the other. Where order matters, handlers or a recorder note what they see while the event
 * is being raised. The view's clock is stopped, so time passes when a test advances the model's
 * clock. The demo's own handlers are attached just in the tests that wire them.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "controls/window_builder.h"
#include "gui/demo_window.h"
#include "gui/model_widgets.h"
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
    // These must live as long as the application, which goes on using argc and argv after its
    // constructor has returned.
    static int argc = 1;
    static char name[] = "orvanta_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the other static objects at exit crashes.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A new window for each test, so values, handlers and focus do not carry over from one test to the
// next.
struct GuiWindow : ::testing::Test {
    void SetUp() override {
        app();
        model = controls::BuildWindow(gui::DemoWindowTable());
        view = std::make_unique<gui::WindowView>(*model);
        // Stopped before the window appears, so that no real time gets into the model and tick
        // counts stay exact.
        view->setClockRunning(false);
        view->show();
        // A fatal failure in SetUp makes the test body be skipped, so no test sends input to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Index -1 stands for a control without an index. EXPECT is used because ASSERT needs a
    // function returning void; after a failure the null pointer is still returned.
    QWidget* widget(const char* name, int index = -1) {
        QWidget* w = view->widgetFor(name, index);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The view refers to the model, so it comes second and is destroyed first.
    std::unique_ptr<ui::Window> model;
    std::unique_ptr<gui::WindowView> view;
};

TEST_F(GuiWindow, CheckBoxClickThroughQtReachesTheModelBeforeTheValueChanges) {
    auto& box = model->get<controls::CheckBox>("chkTitle", 1);
    Recorder r(*model);
    // The note is taken while the event is being raised, which is how the test learns the value at
    // that moment and not the one afterwards.
    model->on("chkTitle", ui::Event::Click, [&](ui::EventArgs& e) {
        r.note("index " + std::to_string(e.index) + " value " + std::to_string(box.Value()));
    });
    QWidget* w = widget("chkTitle", 1);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    // Focus, hover and the press come first; the Click sees the old value.
    auto click = std::find(r.lines.begin(), r.lines.end(), "chkTitle(1).Click");
    ASSERT_NE(click, r.lines.end()) << ::testing::PrintToString(r.lines);
    // The recorder writes the event's line before the handler runs, so the handler's note is the
    // very next line.
    EXPECT_EQ(*(click + 1), "index 1 value 0");
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "chkTitle(1).Click"), 1);
    EXPECT_LT(std::find(r.lines.begin(), r.lines.end(), "chkTitle(1).MouseDown"), click);
    EXPECT_EQ(box.Value(), 1);

    // The space bar through Qt: one Click, one toggle.
    r.lines.clear();
    // The box stands at 1 from the mouse click, so one toggle brings it back to 0; a second toggle
    // would leave it at 1.
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "chkTitle(1).Click"), 1) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(box.Value(), 0);

    // A disabled box takes no click.
    auto& grey = model->get<controls::CheckBox>("chkTitle", 2);
    QTest::mouseClick(widget("chkTitle", 2), Qt::LeftButton);
    // The table starts this box at 2, and that must survive the click.
    EXPECT_EQ(grey.Value(), 2);
}

TEST_F(GuiWindow, OptionButtonRightPressRaisesMouseDownButDoesNotSelect) {
    auto& list = model->get<controls::OptionButton>("optUseListOrDir", 0);
    auto& dir = model->get<controls::OptionButton>("optUseListOrDir", 1);
    std::vector<int> buttons;
    // Runs for both presses. The right press does not select at all and the left one selects after
    // the handler, so the expectation inside holds both times.
    model->on("optUseListOrDir", ui::Event::MouseDown, [&](ui::EventArgs& e) {
        buttons.push_back(e.button);
        EXPECT_FALSE(dir.Value());  // the selection has not changed yet
    });
    QWidget* w = widget("optUseListOrDir", 1);
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, w->height() / 2));
    EXPECT_TRUE(list.Value());
    EXPECT_FALSE(dir.Value());
    // The same spot with the left button does select, and choosing one option clears the other.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    EXPECT_FALSE(list.Value());
    EXPECT_TRUE(dir.Value());
    EXPECT_EQ(buttons, (std::vector<int>{ui::vbRightButton, ui::vbLeftButton}));
}

// Goes through one control after another: changes made in the model must appear in the widget, and
// input on the widget must arrive in the model.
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
    // Setting the text from code counts as a change too: one for the clearing and one for each of
    // the two letters.
    EXPECT_EQ(changes, 3);
    model->on("txtFind", ui::Event::KeyPress, [](ui::EventArgs& e) {
        if (e.keyAscii == 'x') e.keyAscii = 0;  // the model's handler refuses it: the widget shows that
    });
    QTest::keyClicks(edit, "xc");
    // Starting from "ab", the x is refused and the c is accepted.
    EXPECT_EQ(edit->text(), "abc");

    auto& lst = model->get<ui::ListBox>("lstFilePath");
    auto* lw = qobject_cast<QListWidget*>(widget("lstFilePath"));
    ASSERT_NE(lw, nullptr);
    int clicks = 0;
    model->on("lstFilePath", ui::Event::Click, [&](ui::EventArgs&) { ++clicks; });
    // Row 2 is the last of the three entries. Its rectangle is in the viewport's coordinates, so
    // the click goes to the viewport and not to the list widget.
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
    // Fifteen model units make one pixel: 3600, 600, 1500 and 300 become 240, 40, 100 and 20.
    EXPECT_EQ(widget("lblFind")->geometry(), QRect(240, 40, 100, 20));
}

// The steps run in order on the same list, each starting from what the last one left, and the
// widget is compared with the model row by row after each.
TEST_F(GuiWindow, ListFollowsInsertionsRemovalsAndSelection) {
    auto& lst = model->get<ui::ListBox>("lstFilePath");
    auto* lw = qobject_cast<QListWidget*>(widget("lstFilePath"));
    ASSERT_NE(lw, nullptr);
    auto check = [&](const char* step) {
        // A fatal failure leaves this lambda before item(i) could be asked for a row the widget
        // does not have.
        ASSERT_EQ(lw->count(), lst.ListCount()) << step;
        for (int i = 0; i < lst.ListCount(); ++i) {
            EXPECT_EQ(lw->item(i)->text().toStdString(), lst.List(i)) << step << " entry " << i;
            // Demands that exactly the model's chosen row is selected; with an index that matches
            // no row, no row may be.
            EXPECT_EQ(lw->item(i)->isSelected(), i == lst.ListIndex()) << step << " entry " << i;
        }
    };
    // The list goes through 4, 5, 5, 4, 4, 3, 0 and 3 entries. The equal entries matter: a view
    // that looked rows up by their text could change or select the wrong twin.
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"insert in the middle", [&] { lst.AddItem("中间.doc", 1); }},
        {"insert a duplicate next to its twin", [&] { lst.AddItem("中间.doc", 1); }},
        {"select the last", [&] { lst.setListIndex(lst.ListCount() - 1); }},
        {"remove before the selection", [&] { lst.RemoveItem(0); }},
        {"rename an entry", [&] { lst.setList(0, "改名.doc"); }},
        {"remove the selected", [&] { lst.RemoveItem(lst.ListIndex()); }},
        {"clear", [&] { lst.Clear(); }},
        {"refill",
         [&] {
             // The chosen "a" is the third entry, so selecting the first "a" instead would be
             // noticed.
             for (auto s : {"a", "b", "a"}) lst.AddItem(s);
             lst.setListIndex(2);
         }},
    };
    for (auto& st : steps) {
        st.act();
        check(st.what);
    }
}

// Input of the Qt-class widgets through Qt: what the model decides shows in the widget.
TEST_F(GuiWindow, TextListTabAndComboInputReachTheModel) {
    // A double click on a text box reaches the model, whose selection wins over the word Qt selects.
    auto& txt = model->get<ui::TextBox>("txtFind");
    auto* edit = qobject_cast<QLineEdit*>(widget("txtFind"));
    ASSERT_NE(edit, nullptr);
    int doubles = 0;
    // The handler picks two characters from position 1, which in "第一章" is "一章".
    model->on("txtFind", ui::Event::DblClick, [&](ui::EventArgs&) {
        ++doubles;
        txt.setSelStart(1);
        txt.setSelLength(2);
    });
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(edit->selectedText(), QString::fromUtf8("一章"));

    // The arrow keys move the list's and the tab strip's selection in the model.
    auto& lst = model->get<ui::ListBox>("lstFilePath");
    auto* lw = qobject_cast<QListWidget*>(widget("lstFilePath"));
    ASSERT_NE(lw, nullptr);
    lw->setFocus();
    // The table starts the list at entry 0, so two presses reach entry 2, the last one.
    QTest::keyClick(lw, Qt::Key_Down);
    QTest::keyClick(lw, Qt::Key_Down);
    QTest::keyClick(lw, Qt::Key_Down);  // past the last entry: stays
    EXPECT_EQ(lst.ListIndex(), 2);
    EXPECT_EQ(lw->currentRow(), 2);
    auto& tabs = model->get<ui::TabStrip>("TabStrip1");
    auto* bar = qobject_cast<QTabBar*>(widget("TabStrip1"));
    ASSERT_NE(bar, nullptr);
    QTest::keyClick(bar, Qt::Key_Right);
    // The model counts tabs from 1 and QTabBar from 0, so the same tab is 2 here and 1 there.
    EXPECT_EQ(tabs.SelectedItem(), 2);
    EXPECT_EQ(bar->currentIndex(), 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(tabs.SelectedItem(), 3);

    // A press on the list-only combo box focuses it and opens its list (DropDown); only a pick is a Click.
    Recorder r(*model);
    auto* combo = qobject_cast<QComboBox*>(widget("cmbSet"));
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(combo, Qt::LeftButton);
    // Addresses are compared: the focus has to be this very control.
    EXPECT_EQ(model->focus(), &model->get("cmbSet"));
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "cmbSet.DropDown"), 1) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "cmbSet.Click"), 0);
    // Closes the list opened by the press, so that no popup is left open when the window is torn
    // down.
    combo->hidePopup();
}

// Follows one run of the demo: refused, started, advanced, paused.
TEST_F(GuiWindow, ButtonClickAsksThenTheTimerDrivesTheBar) {
    ui::ScriptedDialogs dialogs;
    gui::WireDemoWindow(*model, dialogs);
    auto& bar = model->get<controls::ProgressBar>("pBar");
    // The answer has to be queued before the click, because the handler asks for it while the
    // click is being delivered.
    dialogs.answerMsgBox(ui::vbNo);
    QWidget* start = widget("cmdPatch", 0);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].buttons, ui::vbYesNo);
    EXPECT_EQ(dialogs.messages()[0].icon, ui::vbQuestion);
    // The table gives the timer no interval and the handler sets one after a Yes, so 0 shows that
    // the refusal returned early.
    EXPECT_EQ(model->get<ui::Timer>("tmrRun").Interval(), 0);  // not started
    dialogs.answerMsgBox(ui::vbYes);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(bar.Value(), 0);
    model->clock().advance(1000);  // ten ticks of 100 ms, two points each
    EXPECT_EQ(bar.Value(), 20);
    EXPECT_EQ(bar.Text(), "正在处理：20%");
    // This button starts out disabled; the Yes enabled it, otherwise the click would have no
    // effect.
    QTest::mouseClick(widget("cmdPatch", 1), Qt::LeftButton);  // pause
    // Another second passes with the timer off, so a tick still running would push the value
    // beyond 20.
    model->clock().advance(1000);
    EXPECT_EQ(bar.Value(), 20);
    EXPECT_EQ(bar.Text(), "已暂停");
    EXPECT_FALSE(widget("cmdPatch", 1)->isEnabled());
    // A press that leaves the button before the release clicks nothing.
    QTest::mousePress(start, Qt::LeftButton);
    QTest::mouseRelease(start, Qt::LeftButton, {}, QPoint(-5, -5));
    // The two messages are those of the refused and the accepted start; a third would mean that
    // the abandoned press had counted as a click.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// The owner-drawn widgets show exactly the model's picture and hand input to the model.
TEST_F(GuiWindow, OwnerDrawnWidgetsShowTheModelsPictureAndForwardInput) {
    // Index -1 marks the control that has no index and so no number in its display name.
    for (auto [name, index] : {std::pair{"cmdPatch", 0}, {"pBar", -1}, {"chkTitle", 1}}) {
        // Casts across from the control to its painting side; the result is null for a control
        // that does not draw itself.
        auto* painted = dynamic_cast<controls::Painted*>(model->findByDisplayName(
            index < 0 ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")"));
        ASSERT_NE(painted, nullptr) << name;
        QImage shown = widget(name, index)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const gfx::Canvas& c = painted->canvas();
        // A grab is measured in device pixels, so this also fails if the screen scales the widget,
        // in which case the positions below would not match.
        ASSERT_EQ(shown.width(), c.Width()) << name;
        // Samples every third row and fifth column inside a small border. The first button is 120
        // by 28 pixels, which gives 8 rows of 23 points, 184 in all. Each comparison adds 1 or 0
        // to the count, and all of them must match.
        int same = 0, total = 0;
        for (int y = 2; y < c.Height() - 2; y += 3)
            for (int x = 4; x < c.Width() - 4; x += 5) {
                QRgb q = shown.pixel(x, y);
                same += base::RGB(qRed(q), qGreen(q), qBlue(q)) == c.Pixel(x, y);
                ++total;
            }
        EXPECT_EQ(same, total) << name;
    }
    std::vector<int> clicks;
    model->on("cmdPatch", ui::Event::Click, [&](ui::EventArgs& e) { clicks.push_back(e.index); });
    // The table has this button disabled, so it is enabled before input is sent to it.
    model->get("cmdPatch", 1).setEnabled(true);
    QWidget* pause = widget("cmdPatch", 1);
    // A double click as the platform delivers it: press, release, double click, release: one Click.
    QTest::mouseClick(pause, Qt::LeftButton);
    QPointF mid = QRectF(pause->rect()).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, mid, pause->mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(pause, &dbl);
    QTest::mouseRelease(pause, Qt::LeftButton);
    // The list holds the indexes of the clicked buttons, so {1} means one click, on button 1.
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    pause->setFocus();
    QTest::keyClick(pause, Qt::Key_Space);
    EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
    QTest::keyClick(pause, Qt::Key_Left);  // the arrow moves the focus, Qt's widget follows
    EXPECT_NE(model->focus(), &model->get("cmdPatch", 1));
    QWidget* focused = QApplication::focusWidget();
    auto* mw = dynamic_cast<gui::ModelWidget*>(focused);
    ASSERT_NE(mw, nullptr);
    // Qt's focus widget and the model's focus must name the same control; the model decides where
    // the arrow key leads.
    EXPECT_EQ(&mw->control(), model->focus());
}

TEST_F(GuiWindow, ShadedButtonGlowsUnderThePointerAndLooksPressed) {
    auto& model0 = model->get<controls::CommandButton>("cmdPatch", 0);
    model0.setProperty("ButtonType", "3");
    QWidget* start = widget("cmdPatch", 0);
    QTest::mouseMove(start, QPoint(20, 10));
    // Everything below depends on the hover look, so the test stops here if the pointer was not
    // noticed.
    ASSERT_TRUE(model0.IsOver());
    // Grabs the widget anew on each call, so that it shows the look of that moment.
    auto pixel = [&](int x, int y) {
        QRgb q = start->grab().toImage().pixel(x, y);
        return base::RGB(qRed(q), qGreen(q), qBlue(q));
    };
    // Colours carry red in the lowest byte: this one is red 255, green 178 and blue 49.
    EXPECT_EQ(pixel(1, 3), 0x0031B2FFu);  // the orange glow's frame
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    std::filesystem::path dir = std::filesystem::path(bin ? bin : ".") / "screenshots";
    std::filesystem::create_directories(dir);
    start->grab().save(QString::fromStdString((dir / "button_hover.png").string()));
    QTest::mousePress(start, Qt::LeftButton, {}, QPoint(20, 10));
    // The button is still held down here, so the pressed look can be read and saved before the
    // release below.
    EXPECT_EQ(model0.DrawState(), 2);
    EXPECT_EQ(pixel(0, 5), 0x00733C00u);  // outline stays; the face is the pressed shade
    start->grab().save(QString::fromStdString((dir / "button_pressed.png").string()));
    QTest::mouseRelease(start, Qt::LeftButton, {}, QPoint(-20, -10));
}

// An exception must not travel through Qt's event delivery, so the text has to arrive at the
// reporter while the window keeps working.
TEST_F(GuiWindow, HandlerErrorIsReportedAndTheWindowGoesOn) {
    std::vector<std::string> reported;
    gui::SetErrorReporter([&](const std::string& what) { reported.push_back(what); });
    model->on("chkTitle", ui::Event::Click, [](ui::EventArgs&) { throw std::runtime_error("文档已损坏"); });
    QWidget* w = widget("chkTitle", 1);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    EXPECT_EQ(reported, std::vector<std::string>{"文档已损坏"});
    // The error left the click before the value changed; the next click without error works.
    model->on("chkTitle", ui::Event::Click, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    // Starting at 0, one completed click gives 1. Had the failed click changed the value as well,
    // this one would have brought it back to 0.
    EXPECT_EQ(model->get<controls::CheckBox>("chkTitle", 1).Value(), 1);
    // The reporter outlives this test but refers to a local vector, so it has to be removed before
    // the test returns.
    gui::SetErrorReporter(nullptr);
}

TEST_F(GuiWindow, WindowCaptionFollowsTheModel) {
    model->setCaption("正在处理 3/10");
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("正在处理 3/10"));
    // A state the model does not know is refused with an exception.
    EXPECT_THROW(model->setWindowState(5), std::invalid_argument);
}

TEST_F(GuiWindow, ScreenshotWithChineseCaptions) {
    // The CJK font that stands in for 宋体 must be installed, or the captions would be boxes.
    QFontInfo info(gui::toQFont(ui::Font{}));
    // Asks about the family Qt really resolved, so a replacement font without Chinese characters
    // fails here.
    EXPECT_TRUE(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::SimplifiedChinese))
        << info.family().toStdString();
    ui::ScriptedDialogs dialogs;
    gui::WireDemoWindow(*model, dialogs);
    // The bar is set directly, as if a run were under way; the timer is not started.
    model->get<controls::ProgressBar>("pBar").setValue(40);
    model->get<controls::ProgressBar>("pBar").setText("正在处理：报告.docx");
    widget("chkTitle", 0)->setFocus();  // the focused look must not cover the caption
    QImage shot = view->grab().toImage();
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    std::filesystem::path out = std::filesystem::path(bin ? bin : ".") / "gui_demo_window.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(out.string())));
    // The check box caption area holds dark text pixels.
    QWidget* w = widget("chkTitle", 0);
    // The picture shows the whole view, so the box's position is mapped into the view's
    // coordinates, starting 16 pixels in from its left edge.
    QPoint origin = w->mapTo(view.get(), QPoint(16, 0));
    // Counts points with a grey level below 100 out of 255. The area is 60 by 20 pixels, 1200
    // points, of which more than 20 must be dark.
    int dark = 0;
    for (int y = 0; y < w->height(); ++y)
        for (int x = 0; x < 60; ++x) dark += qGray(shot.pixel(origin + QPoint(x, y))) < 100;
    EXPECT_GT(dark, 20);
}

TEST(GuiInput, DroppedFilesAndMultiLineText) {
    app();
    // A table of its own, since the demo window has no text box of several lines. The MultiLine
    // property is what makes the view create a QPlainTextEdit, which the cast below relies on.
    ui::WindowTable table{.geometry = {0, 0, 6000, 4000},
                          .rows = {
                              {.kind = ui::Kind::ListBox, .name = "lstFilePath", .geometry = {0, 0, 3000, 2000}},
                              {.kind = ui::Kind::TextBox,
                               .name = "txtErr",
                               .value = "第一行\r\n第二行",
                               .geometry = {3000, 0, 3000, 2000},
                               .props = {{"MultiLine", "True"}}},
                          }};
    auto model = controls::BuildWindow(table);
    gui::WindowView view(*model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    std::vector<std::string> dropped;
    model->on("lstFilePath", ui::Event::OLEDragDrop, [&](ui::EventArgs& e) { dropped = e.files; });
    auto* lw = qobject_cast<QListWidget*>(view.widgetFor("lstFilePath"));
    ASSERT_NE(lw, nullptr);
    // The three events hold a pointer to this object without owning it, so it has to stay alive
    // until the drop is done.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromUtf8("/tmp/甲 文档.docx")), QUrl::fromLocalFile("/tmp/b.doc")});
    QPoint at(20, 20);
    // Enter, move and drop are sent in the order Qt uses, and to the viewport, which is where an
    // item view receives drags.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lw->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lw->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lw->viewport(), &drop);
    // The URLs arrive as plain local paths in the order they were dropped, with the space and the
    // Chinese characters not percent-encoded.
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/甲 文档.docx", "/tmp/b.doc"}));

    auto& txt = model->get<ui::TextBox>("txtErr");
    auto* edit = qobject_cast<QPlainTextEdit*>(view.widgetFor("txtErr"));
    ASSERT_NE(edit, nullptr);
    // The model keeps line breaks as two characters, the widget as one, so each comparison below
    // uses its own form.
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("第一行\n第二行"));
    edit->setFocus();
    // textCursor() returns a copy; moving it has no effect until it is set back.
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    // Return must enter the model as "\r\n", although the widget stores a single line feed.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(txt.Text(), "第一行\r\n第二行\r\nx");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("第一行\n第二行\nx"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);  // removes the line break: both characters in the model
    EXPECT_EQ(txt.Text(), "第一行\r\n第二行");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("第一行\n第二行"));
}

TEST(QtDialogs, MessageBoxButtonsAndFilters) {
    app();
    gui::QtDialogs d(nullptr, "Orvanta");
    QString title;
    // Scheduled before the call below, because MsgBox blocks until it is answered; the timer fires
    // inside the box's own event loop. Without it the test would wait for a person.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        // The button is found by the text it shows, so this also checks that the caption is the
        // Chinese one.
        for (auto* b : box->buttons())
            if (b->text() == QString::fromUtf8("否")) b->click();
    });
    EXPECT_EQ(d.MsgBox("删除吗？", ui::vbYesNo | ui::vbQuestion), ui::vbNo);
    EXPECT_EQ(title, "Orvanta");
    // The input alternates description and pattern between bars. Each pair becomes "description
    // (patterns)" with the semicolons turned into spaces, and ";;" joins the pairs. The first
    // description already holds its pattern, so it appears twice in the result.
    EXPECT_EQ(gui::QtDialogs::qtFilter("List Files (*.lst)|*.lst|Word|*.doc;*.docx"),
              "List Files (*.lst) (*.lst);;Word (*.doc *.docx)");
}

}  // namespace
