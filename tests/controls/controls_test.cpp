/*
 * Drives the check box, option button, progress bar and push button through simulated user input
 * and checks the events they raise, their values and the look they show. Each control that needs
 * events is added to a ui::Window. A Recorder writes raised events and the handlers' own notes
 * into one list, so comparing that list proves what happened first, including whether a handler
 * ran before a value changed. Time moves only when a test advances the window's clock, which is
 * how the leave timers tick. The last test builds a whole window from table rows and checks that
 * the text in them reaches the controls.
 */
#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "controls/window_builder.h"
#include "ui/recorder.h"
#include "ui/standard_controls.h"

namespace {

using controls::CheckBox;
using controls::Look;
using controls::OptionButton;
using testing_ui::Recorder;
using V = std::vector<std::string>;

// ---------------- check box ----------------

TEST(CheckBox, ClickArrivesBeforeTheValueChanges) {
    // A click turns 0 into 1 and both 1 and 2 into 0. The stored 5 fits none of these, is accepted
    // by setValue and survives the click unchanged.
    struct Case {
        int before, after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {5, 5}};
    for (const auto& c : cases) {
        ui::Window w;
        auto& box = w.add<CheckBox>("chkTitle", 4);
        box.setValue(c.before);
        Recorder r(w);
        // The handler reads the value while Click is still being raised. It must note the old one,
        // so the toggle may only come after the handler has returned.
        w.on("chkTitle", ui::Event::Click, [&](ui::EventArgs& e) {
            r.note("index " + std::to_string(e.index) + " value " + std::to_string(box.Value()));
        });
        box.userClick();
        EXPECT_EQ(r.lines, (V{"chkTitle(4).MouseDown", "chkTitle(4).MouseUp", "chkTitle(4).Click",
                              "index 4 value " + std::to_string(c.before)}));
        EXPECT_EQ(box.Value(), c.after) << c.before;
        EXPECT_FALSE(box.Pressed());
    }
}

// The toggle works on the value the handler leaves behind. One computed from the value before the
// click would turn 0 into 1 and end at 1 instead of 0.
TEST(CheckBox, ValueSetByTheClickHandlerIsToggledAfterwards) {
    ui::Window w;
    auto& box = w.add<CheckBox>("chkPDF");
    w.on("chkPDF", ui::Event::Click, [&](ui::EventArgs&) { box.setValue(1); });
    box.userClick();  // 0 -> handler sets 1 -> toggled to 0
    EXPECT_EQ(box.Value(), 0);
}

TEST(CheckBox, ValueEnabledAndCaptionFromCodeRaiseNothing) {
    ui::Window w;
    auto& box = w.add<CheckBox>("chk", 0);
    Recorder r(w);
    // Going to 1 and back to 0 guarantees a real change in at least one of the two calls, so the
    // silence is not just that of an unchanged value.
    box.setValue(1);
    box.setValue(0);
    box.setEnabled(false);
    box.setEnabled(true);
    box.setCaption("第一行\n第二行");
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(box.Caption(), "第一行\n第二行");
}

TEST(CheckBox, SpaceStrokeRaisesOneClickAndTogglesOnce) {
    ui::Window w;
    auto& box = w.add<CheckBox>("chkLstStart");
    Recorder r(w);
    w.on("chkLstStart", ui::Event::Click, [&](ui::EventArgs&) { r.note("value " + std::to_string(box.Value())); });
    box.userKey(ui::vbKeySpace);
    // The space stroke raises a MouseDown between KeyPress and KeyUp but no matching MouseUp.
    // Click follows KeyUp, and its handler still sees 0, just as with the mouse.
    EXPECT_EQ(r.lines, (V{"chkLstStart.KeyDown", "chkLstStart.KeyPress", "chkLstStart.MouseDown", "chkLstStart.KeyUp",
                          "chkLstStart.Click", "value 0"}));
    EXPECT_EQ(box.Value(), 1);
    EXPECT_FALSE(box.Pressed());
    r.lines.clear();
    box.userKey('A');  // any other key: KeyDown only
    EXPECT_EQ(r.lines, V{"chkLstStart.KeyDown"});
    EXPECT_EQ(box.Value(), 1);
}

TEST(CheckBox, DisabledLookAndNoInput) {
    ui::Window w;
    auto& box = w.add<CheckBox>("chk");
    // A caption colour unlike the disabled one lets the loop prove that disabling only covers the
    // chosen colour and that enabling brings it back.
    box.setForeColor(0x00FF0000u);
    Recorder r(w);
    // Each value owns four cells: 4 x value for the normal look, plus 3 when disabled. Value 2
    // gives 8 and 8 + 3 = 11. The hover test below shows the two between, 1 and 2, for value 0.
    struct Case {
        int value, disabledCell, normalCell;
    } cases[] = {{0, 3, 0}, {1, 7, 4}, {2, 11, 8}};
    for (const auto& c : cases) {
        box.setValue(c.value);
        box.setEnabled(false);
        EXPECT_EQ(box.shownCell(), c.disabledCell);
        EXPECT_EQ(box.captionColour(), 0x80000011u);
        box.userClick();
        box.userMouseMove(0, 0, 5, 5);
        box.userKey(ui::vbKeySpace);
        EXPECT_EQ(box.Value(), c.value);
        box.setEnabled(true);
        EXPECT_EQ(box.shownCell(), c.normalCell);
        EXPECT_EQ(box.captionColour(), 0x00FF0000u);
    }
    // Checked after the loop, so it covers the setters of all three rounds as well as the ignored
    // click, move and key.
    EXPECT_TRUE(r.lines.empty());
}

TEST(CheckBox, HoverLeaveAndPressHeldOutside) {
    ui::Window w;
    auto& box = w.add<CheckBox>("chk");
    Recorder r(w);
    box.userMouseMove(0, 0, 10, 10);
    EXPECT_EQ(box.look(), Look::Hover);
    EXPECT_EQ(box.shownCell(), 1);
    EXPECT_TRUE(box.leaveTimerRunning());
    box.userMouseMove(0, 0, 11, 10);  // hover already shown: no second MouseMove
    box.userMouseDown();
    EXPECT_EQ(box.shownCell(), 2);
    box.userMouseLeave();
    w.clock().advance(50);  // pressed: no MouseOut, the pressed glyph stays
    EXPECT_EQ(box.look(), Look::Pressed);
    box.userMouseUp();  // released outside: no click
    // Only now, with the button up, does a tick of the leave timer act on the missing pointer: it
    // raises MouseOut, restores the normal look and stops the timer.
    w.clock().advance(10);
    EXPECT_EQ(box.look(), Look::Normal);
    EXPECT_FALSE(box.leaveTimerRunning());
    EXPECT_EQ(box.Value(), 0);
    EXPECT_EQ(r.lines, (V{"chk.MouseMove", "chk.MouseDown", "chk.MouseUp", "chk.MouseOut"}));
}

TEST(CheckBox, FocusShowsHoverLookWithoutTimer) {
    ui::Window w;
    auto& box = w.add<CheckBox>("chk");
    auto& other = w.add<ui::TextBox>("txt");
    Recorder r(w);
    box.userFocus();
    EXPECT_EQ(box.look(), Look::Hover);
    EXPECT_FALSE(box.leaveTimerRunning());
    other.userFocus();  // losing the focus re-applies the hover look and starts the leave timer
    EXPECT_TRUE(box.leaveTimerRunning());
    w.clock().advance(10);
    EXPECT_EQ(box.look(), Look::Normal);
    // Gaining and losing the focus each raise a MouseMove although no pointer moved, and it comes
    // before the focus event itself. The box's LostFocus precedes the text box's GotFocus.
    EXPECT_EQ(r.lines,
              (V{"chk.MouseMove", "chk.GotFocus", "chk.MouseMove", "chk.LostFocus", "txt.GotFocus", "chk.MouseOut"}));
}

TEST(CheckBox, LookDesignsAndRightButton) {
    CheckBox box;
    box.setCheckBoxLook(2);
    EXPECT_EQ(box.CheckBoxLook(), 2);
    // A refused look must leave the stored one alone, so the range check has to come before the
    // assignment.
    EXPECT_THROW(box.setCheckBoxLook(3), std::out_of_range);
    EXPECT_EQ(box.CheckBoxLook(), 2);
    box.userClick(ui::vbRightButton);  // only the left button clicks
    EXPECT_EQ(box.Value(), 0);
}

// ---------------- option button ----------------

struct OptionGroup : ::testing::Test {
    // Three buttons share the frame fra. One more sits in another frame, and another sits in fra
    // but has Group set. Each of these three sets starts with a selected button, so a click that
    // clears too much shows up at once.
    void SetUp() override {
        auto& fra = w.add<ui::Frame>("fra");
        auto& other = w.add<ui::Frame>("fraOther");
        for (int i = 0; i < 3; ++i) opt.push_back(&w.add<OptionButton>("optBtn", i, &fra));
        outside = &w.add<OptionButton>("optOut", -1, &other);
        otherGroup = &w.add<OptionButton>("optGrp", -1, &fra);
        otherGroup->setGroup(true);
        opt[0]->setValue(true);
        outside->setValue(true);
        otherGroup->setValue(true);
    }
    // Lists the three buttons of the group, then the two outsiders. The tests here expect the last
    // two to stay true, whatever happens inside the group.
    std::vector<bool> values() const {
        return {opt[0]->Value(), opt[1]->Value(), opt[2]->Value(), outside->Value(), otherGroup->Value()};
    }
    ui::Window w;
    // The position in this vector equals the control's index, which is what lets the handlers look
    // up opt[e.index].
    std::vector<OptionButton*> opt;
    OptionButton* outside = nullptr;
    OptionButton* otherGroup = nullptr;
};

TEST_F(OptionGroup, MouseDownBeforeSelectionOnlyLeftClickSelects) {
    Recorder r(w);
    w.on("optBtn", ui::Event::MouseDown, [&](ui::EventArgs& e) {
        r.note("button " + std::to_string(e.button) + " index " + std::to_string(e.index) + " selected " +
               std::to_string(opt[e.index]->Value()));
    });
    // The left button comes last because its selection stays for the rest of the loop. The two
    // rounds before it need button 0 still selected, which the expected !c.selects spells out.
    struct Case {
        int button;
        bool selects;
    } cases[] = {{ui::vbRightButton, false}, {ui::vbMiddleButton, false}, {ui::vbLeftButton, true}};
    for (const auto& c : cases) {
        r.lines.clear();
        opt[2]->userClick(c.button);
        // A mouse click on an option button raises no Click, not even with the left button. The
        // handler notes "selected 0" each time because the selection follows MouseDown.
        EXPECT_EQ(r.lines, (V{"optBtn(2).MouseDown", "button " + std::to_string(c.button) + " index 2 selected 0",
                              "optBtn(2).MouseUp"}));
        EXPECT_EQ(values(), (std::vector<bool>{!c.selects, false, c.selects, true, true})) << c.button;
    }
}

TEST_F(OptionGroup, ClickingTheSelectedButtonChangesNothing) {
    // A click clears the group before it selects, so the button already on must be switched on
    // again and not end up off.
    opt[0]->userClick();
    EXPECT_EQ(values(), (std::vector<bool>{true, false, false, true, true}));
}

TEST_F(OptionGroup, ValueFromCodeTouchesOnlyThatButton) {
    Recorder r(w);
    // Setting the value from code does not keep the group exclusive: buttons 0 and 1 are now both
    // on. Code that wants a single selection has to clear the others itself.
    opt[1]->setValue(true);
    EXPECT_EQ(values(), (std::vector<bool>{true, true, false, true, true}));
    EXPECT_TRUE(r.lines.empty());
    opt[2]->userClick();  // a click clears the whole group first
    EXPECT_EQ(values(), (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(OptionGroup, SpaceRaisesOneClickAndSelectsAtRelease) {
    Recorder r(w);
    w.on("optBtn", ui::Event::Click,
         [&](ui::EventArgs& e) { r.note("selected " + std::to_string(opt[e.index]->Value())); });
    // The stroke is split into its parts so that the value can be read between press and release.
    opt[1]->userKeyDown(ui::vbKeySpace);
    opt[1]->userKeyPress(ui::vbKeySpace);
    EXPECT_FALSE(opt[1]->Value());
    opt[1]->userKeyUp(ui::vbKeySpace);
    // Unlike the mouse, the key does raise Click. It comes before KeyUp here, where the check box
    // raises it after, and a MouseDown without a MouseUp follows it.
    EXPECT_EQ(r.lines, (V{"optBtn(1).KeyDown", "optBtn(1).KeyPress", "optBtn(1).Click", "selected 0",
                          "optBtn(1).MouseDown", "optBtn(1).KeyUp"}));
    EXPECT_EQ(values(), (std::vector<bool>{false, true, false, true, true}));
}

TEST_F(OptionGroup, DisabledButtonIgnoresMouse) {
    Recorder r(w);
    opt[1]->setEnabled(false);
    // Pictures are numbered like the check box's cells, four to a value: off and disabled is 0 +
    // 3, on and normal is 4, on and disabled is 4 + 3 = 7.
    EXPECT_EQ(opt[1]->shownPicture(), 3);
    EXPECT_EQ(opt[0]->shownPicture(), 4);
    opt[1]->userClick();
    opt[1]->userMouseMove();
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(opt[1]->Value());
    opt[0]->setEnabled(false);
    EXPECT_EQ(opt[0]->shownPicture(), 7);
    EXPECT_EQ(opt[0]->captionColour(), 0x80000011u);
}

// ---------------- progress bar ----------------

TEST(ProgressBar, ClampsValueMinAndMax) {
    // Value is held within Min and Max. A Max not above Min becomes Min + 1, so 5 against a Min of
    // 10 gives 11. A Min that reaches Max becomes Max - 1, so 250 against 100 gives 99. Value then
    // follows the moved bound: 50 rises to 99. The extreme rows check that this arithmetic does
    // not overflow.
    struct Case {
        const char* what;
        int min, max, value;  // start
        const char* prop;
        int set;
        int wantMin, wantMax, wantValue;
    } cases[] = {
        {"value above max", 0, 100, 50, "Value", 150, 0, 100, 100},
        {"value below min", 0, 100, 50, "Value", -5, 0, 100, 0},
        {"max zero", 0, 100, 50, "Max", 0, 0, 1, 1},
        {"max negative", 0, 100, 50, "Max", -7, 0, 1, 1},
        {"max not above min", 10, 100, 50, "Max", 5, 10, 11, 11},
        {"min negative", 0, 100, 50, "Min", -3, 0, 100, 50},
        {"min at max", 0, 100, 50, "Min", 100, 99, 100, 99},
        {"min above max", 0, 100, 50, "Min", 250, 99, 100, 99},
        {"min above max 1", 0, 1, 1, "Min", 7, 0, 1, 1},
        {"max pulls value down", 0, 100, 80, "Max", 50, 0, 50, 50},
        {"min pushes value up", 0, 100, 10, "Min", 20, 20, 100, 20},
        {"extreme max", 0, 100, 50, "Max", INT32_MAX, 0, INT32_MAX, 50},
        {"extreme min", 0, 100, 50, "Min", INT32_MIN, 0, 100, 50},
    };
    for (const auto& c : cases) {
        controls::ProgressBar p;
        // Value is set last because moving either bound can shift it. With Max 1, for instance,
        // the default 50 is pulled down to 1.
        p.setMax(c.max);
        p.setMin(c.min);
        p.setValue(c.value);
        // Setting by name and text takes the route a table's props use, and the same limits must
        // hold there.
        p.setProperty(c.prop, std::to_string(c.set));
        EXPECT_EQ(p.Min(), c.wantMin) << c.what;
        EXPECT_EQ(p.Max(), c.wantMax) << c.what;
        EXPECT_EQ(p.Value(), c.wantValue) << c.what;
    }
}

TEST(ProgressBar, NewAndStoredDefaultsAndEveryRepaint) {
    // Construction alone and InitNew give different defaults: TextStyle 1 against 3, TextEffect 1
    // against 5, and another effect colour. Whether InitNew is called therefore changes how the
    // bar looks.
    controls::ProgressBar stored;
    EXPECT_EQ(stored.Value(), 50);
    EXPECT_EQ(stored.Max(), 100);
    EXPECT_EQ(stored.TextStyle(), 1);
    EXPECT_EQ(stored.TextEffect(), 1);
    EXPECT_EQ(stored.TextEffectColor(), 0x00C8C8C8u);
    controls::ProgressBar fresh;
    fresh.InitNew();
    EXPECT_EQ(fresh.Text(), "Progress bar");
    EXPECT_EQ(fresh.TextStyle(), 3);
    EXPECT_EQ(fresh.TextEffect(), 5);
    EXPECT_EQ(fresh.TextEffectColor(), 0x00FFFFFFu);
    ui::Window w;
    auto& bar = w.add<controls::ProgressBar>("pBar");
    Recorder r(w);
    // Only the difference counts, since adding the bar may already have painted it. Three setter
    // calls, two of them with an unchanged value, must give exactly three repaints.
    int before = bar.repaintCount();
    bar.setText("正在处理");
    bar.setText("正在处理");  // the same value still repaints
    bar.setValue(bar.Value());
    EXPECT_EQ(bar.repaintCount(), before + 3);
    EXPECT_TRUE(r.lines.empty());  // no events
}

// ---------------- push button ----------------

TEST(CommandButton, ClickOncePerPressNoneWhileDisabled) {
    ui::Window w;
    // Both buttons share one name and so one handler. The index tells them apart and need not be
    // consecutive.
    auto& start = w.add<controls::CommandButton>("cmdPatch", 0);
    auto& other = w.add<controls::CommandButton>("cmdPatch", 7);
    std::vector<int> clicks;
    w.on("cmdPatch", ui::Event::Click, [&](ui::EventArgs& e) { clicks.push_back(e.index); });
    start.userClick();
    other.userClick();
    start.userClickNotification();  // no press of its own
    start.userKey(ui::vbKeySpace);
    start.userClick(ui::vbRightButton);
    start.setEnabled(false);
    start.userClick();
    start.userKey(ui::vbKeySpace);
    // The entries come from the first click, the other button's click and the space stroke. The
    // bare notification, the right button and both inputs while disabled add none.
    EXPECT_EQ(clicks, (std::vector<int>{0, 7, 0}));
    // Disabled in the middle of a press: the release clicks nothing.
    other.userMouseDown();
    other.setEnabled(false);
    other.userMouseUp();
    other.setEnabled(true);
    // Enabling the button again must not revive the broken press, so a late notification still
    // finds nothing to complete and the count stays at 3.
    other.userClickNotification();
    EXPECT_EQ(clicks.size(), 3u);
}

// ---------------- tables with every kind ----------------

TEST(ControlsWindowTable, BuildsOwnerDrawnKindsFromRows) {
    // Values and properties are given as text, and each kind reads its own form: "2" for a check
    // box, "True" for an option button, a number for the bar.
    ui::WindowTable t{
        .rows = {
            {.kind = ui::Kind::Frame, .name = "fra"},
            {.kind = ui::Kind::CheckBox,
             .name = "chk",
             .index = 0,
             .container = "fra",
             .caption = "标题",
             .value = "2"},
            {.kind = ui::Kind::OptionButton,
             .name = "opt",
             .index = 0,
             .container = "fra",
             .caption = "列表",
             .value = "True"},
            {.kind = ui::Kind::OptionButton, .name = "opt", .index = 1, .container = "fra", .caption = "文件夹"},
            {.kind = ui::Kind::ProgressBar,
             .name = "pBar",
             .caption = "pBar",
             .value = "0",
             .props = {{"Theme", "3"}, {"TextStyle", "3"}}},
            {.kind = ui::Kind::CommandButton, .name = "cmdOK", .caption = "确定", .enabled = false},
        }};
    auto w = controls::BuildWindow(t);
    EXPECT_EQ(w->get<CheckBox>("chk", 0).Value(), 2);
    EXPECT_EQ(w->get<CheckBox>("chk", 0).Caption(), "标题");
    EXPECT_TRUE(w->get<OptionButton>("opt", 0).Value());
    // Clicking the second button clears the first, which shows that the built buttons act as one
    // group inside fra.
    w->get<OptionButton>("opt", 1).userClick();
    EXPECT_FALSE(w->get<OptionButton>("opt", 0).Value());
    EXPECT_EQ(w->get<controls::ProgressBar>("pBar").Value(), 0);
    EXPECT_EQ(w->get<controls::ProgressBar>("pBar").Theme(), 3);
    EXPECT_FALSE(w->get("cmdOK").Enabled());
    // Max has to be applied before the value. In the other order 150 would be cut to the default
    // Max of 100 and stay there.
    ui::WindowTable wide{
        .rows = {{.kind = ui::Kind::ProgressBar, .name = "p", .value = "150", .props = {{"Max", "200"}}}}};
    EXPECT_EQ(controls::BuildWindow(wide)->get<controls::ProgressBar>("p").Value(), 150);
    // The check box's own setter reports look 3 as std::out_of_range. From a table the caller gets
    // std::invalid_argument instead, and neither type catches the other.
    ui::WindowTable bad{.rows = {{.kind = ui::Kind::CheckBox, .name = "chkX", .props = {{"CheckBoxLook", "3"}}}}};
    EXPECT_THROW(controls::BuildWindow(bad), std::invalid_argument);
}

}  // namespace
