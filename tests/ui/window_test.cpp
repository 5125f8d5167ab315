/*
 * Builds small windows, drives them through setters, simulated user input or the window's own
 * clock, and compares what comes back: handler calls, recorded events, state or exceptions. Where
 * a Recorder is attached, its "name.Event" lines are compared as a whole, so an extra or misplaced
 * event fails as surely as a lost one. Every test makes its own window, so no state passes between
 * tests. The last two go through BuildWindow, which turns rows of plain data into a window or
 * refuses them.
 */
#include <gtest/gtest.h>

#include "ui/recorder.h"
#include "ui/standard_controls.h"
#include "ui/window.h"
#include "ui/window_table.h"

namespace {

using testing_ui::Recorder;
using V = std::vector<std::string>;

TEST(Window, FamilyHasOneHandlerReceivingTheIndex) {
    ui::Window w;
    for (int i = 0; i < 3; ++i) w.add<ui::TextBox>("txtPage", i);
    std::vector<int> seen;
    w.on("txtPage", ui::Event::Change, [&](ui::EventArgs& e) { seen.push_back(e.index); });
    auto txtPage = w.array<ui::TextBox>("txtPage");
    txtPage(2).setText("x");
    txtPage(0).setText("y");
    txtPage(0).setText("y");  // same text: no Change
    // Order of the changes, not of the indexes: element 2 was set first, and the repeated "y" adds
    // nothing.
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(txtPage.Count(), 3);
    // The highest index, one less than the count here because the indexes run from 0; 3 is
    // therefore already out of range.
    EXPECT_EQ(txtPage.UBound(), 2);
    EXPECT_THROW(txtPage(3), std::out_of_range);
    EXPECT_THROW(w.array<ui::TextBox>("nothing"), std::out_of_range);
    // The element exists but is a TextBox, so the failure is one of type, not of lookup.
    EXPECT_THROW(w.get<ui::Label>("txtPage", 0), std::bad_cast);
}

TEST(Window, NamesAreUniqueAndFamiliesAreNotSingles) {
    ui::Window w;
    w.add<ui::Label>("lbl");
    w.add<ui::Label>("arr", 0);
    EXPECT_THROW(w.add<ui::Label>("lbl"), std::invalid_argument);
    EXPECT_THROW(w.add<ui::Label>("arr", 0), std::invalid_argument);
    // A name is either a single control or a family: "lbl" cannot gain an element, nor "arr" a
    // control without index.
    EXPECT_THROW(w.add<ui::Label>("lbl", 0), std::invalid_argument);
    EXPECT_THROW(w.add<ui::Label>("arr"), std::invalid_argument);
    EXPECT_EQ(w.findByDisplayName("arr(0)"), w.find("arr", 0));
    // A malformed index gives null, where array() throws for a name it does not know.
    EXPECT_EQ(w.findByDisplayName("arr(x)"), nullptr);
    EXPECT_EQ(w.findByDisplayName("lbl"), w.find("lbl"));
}

TEST(Window, DisabledOrHiddenContainerBlocksUserInput) {
    ui::Window w;
    auto& frame = w.add<ui::Frame>("fra");
    // Index -1 makes a single control; it is passed only to reach the container argument.
    auto& pic = w.add<ui::PictureBox>("pic", -1, &frame);
    auto& box = w.add<ui::TextBox>("txt", -1, &pic);
    Recorder r(w);
    box.userType("a");
    // The box itself stays enabled and visible throughout: what blocks it is the frame, two levels
    // up, and later the picture box around it.
    frame.setEnabled(false);
    box.userType("b");
    frame.setEnabled(true);
    pic.setVisible(false);
    box.userClick();
    pic.setVisible(true);
    box.userClick();
    EXPECT_EQ(box.Text(), "a");
    // "a" gives the first two lines and the last click the other three; the blocked "b" and the
    // blocked click leave no trace.
    EXPECT_EQ(r.lines, (V{"txt.KeyPress", "txt.Change", "txt.MouseDown", "txt.MouseUp", "txt.Click"}));
    EXPECT_THROW(w.add<ui::Label>("bad", -1, &box), std::invalid_argument);  // a text box holds nothing
}

TEST(Window, ZOrderWithinContainer) {
    ui::Window w;
    auto& a = w.add<ui::PictureBox>("pic", 0);
    auto& b = w.add<ui::PictureBox>("pic", 1);
    auto& c = w.add<ui::PictureBox>("pic", 2);
    // Lives inside a, so it must not turn up among the window's own children below.
    auto& inner = w.add<ui::Label>("lbl", -1, &a);
    EXPECT_EQ(w.children(nullptr), (std::vector<ui::Control*>{&a, &b, &c}));
    // children() lists from back to front: ZOrder(0) moves a control to the end of the list,
    // ZOrder(1) to its beginning.
    a.ZOrder(0);
    EXPECT_EQ(w.children(nullptr), (std::vector<ui::Control*>{&b, &c, &a}));
    c.ZOrder(1);
    EXPECT_EQ(w.children(nullptr), (std::vector<ui::Control*>{&c, &b, &a}));
    EXPECT_EQ(w.children(&a), (std::vector<ui::Control*>{&inner}));
}

TEST(Window, FocusRaisesLostThenGot) {
    ui::Window w;
    auto& a = w.add<ui::TextBox>("a");
    auto& b = w.add<ui::TextBox>("b");
    Recorder r(w);
    a.SetFocus();
    b.userFocus();
    // b holds the focus while it is disabled; its LostFocus must still come once, ahead of the
    // GotFocus of a.
    b.setEnabled(false);
    a.userFocus();
    EXPECT_THROW(b.SetFocus(), std::logic_error);
    // The first line has no LostFocus before it since nothing had the focus, and the refused
    // SetFocus adds no line.
    EXPECT_EQ(r.lines, (V{"a.GotFocus", "a.LostFocus", "b.GotFocus", "b.LostFocus", "a.GotFocus"}));
}

TEST(Window, ObserversSeeEveryPropertyChange) {
    ui::Window w;
    auto& l = w.add<ui::Label>("lbl");
    V props;
    // The id is the only handle for taking the observer off again; after that the setVisible below
    // goes unreported.
    int id = l.addObserver([&](ui::Control&, std::string_view p) { props.emplace_back(p); });
    l.setCaption("标题");
    // Four numbers change, but the observer hears of one property, "Geometry".
    l.Move(1, 2, 3, 4);
    l.setEnabled(false);
    l.removeObserver(id);
    l.setVisible(false);
    EXPECT_EQ(props, (V{"Caption", "Geometry", "Enabled"}));
}

TEST(ModelClock, TimersFireInTimeOrderAndRestartWhenSet) {
    ui::Window w;
    auto& fast = w.add<ui::Timer>("tFast");
    auto& slow = w.add<ui::Timer>("tSlow");
    Recorder r(w);
    fast.setInterval(30);
    slow.setInterval(50);
    fast.setEnabled(true);
    slow.setEnabled(true);
    // fast is due at 30, 60 and 90, slow at 50 and 100. The slow tick at 100 is expected too, so
    // advance() includes the moment it ends on.
    w.clock().advance(100);
    EXPECT_EQ(r.lines, (V{"tFast.Timer", "tSlow.Timer", "tFast.Timer", "tFast.Timer", "tSlow.Timer"}));
    r.lines.clear();
    // Setting the interval restarts the countdown from now (100).
    fast.setInterval(40);
    slow.setEnabled(false);
    // The restarted timer is due at 100 + 40 = 140. This step stops at 139 and must pass 120,
    // where the old interval would have fired; the next reaches 140.
    w.clock().advance(39);
    EXPECT_TRUE(r.lines.empty());
    w.clock().advance(1);
    EXPECT_EQ(r.lines, V{"tFast.Timer"});
}

TEST(ModelClock, HandlerThatStopsItsTimerStopsIt) {
    ui::Window w;
    auto& t = w.add<ui::Timer>("t");
    int ticks = 0;
    w.on("t", ui::Event::Timer, [&](ui::EventArgs&) {
        if (++ticks == 2) t.setEnabled(false);
    });
    // No setEnabled(true) is needed: a new timer is already enabled, and an interval is enough to
    // start it.
    t.setInterval(10);
    // Room for 100 ticks, yet the handler disables the timer at the second one, at 20, and the
    // same advance() must respect that.
    w.clock().advance(1000);
    EXPECT_EQ(ticks, 2);
    // -1 means that no timer is waiting.
    EXPECT_EQ(w.clock().nextDue(), -1);
    EXPECT_THROW(t.setInterval(-1), std::invalid_argument);
}

TEST(WindowTable, BuildsContainersGeometryAndStartValuesWithoutNotifications) {
    // The value column is read by kind: text for a text box, list index for a combo box, interval
    // for a timer, selected tab for a tab strip. Captions of the tab strip and status bar are
    // split at "|". A container must be named in display form, with its index if it has one, and
    // here stands in an earlier row than its contents.
    ui::WindowTable table{
        .Caption = "窗口",
        .geometry = {0, 0, 6000, 4000},
        .rows = {
            {.kind = ui::Kind::Frame, .name = "picOLE", .index = 3, .caption = "框", .geometry = {10, 20, 3000, 2000}},
            {.kind = ui::Kind::PictureBox, .name = "picIn", .container = "picOLE(3)", .geometry = {0, 0, 100, 100}},
            {.kind = ui::Kind::TextBox,
             .name = "txtPage",
             .index = 0,
             .container = "picOLE(3)",
             .value = "12",
             .toolTip = "页码",
             .geometry = {1, 2, 3, 4}},
            {.kind = ui::Kind::ComboBox,
             .name = "cmbSet",
             .items = {"甲", "乙"},
             .value = "1",
             .props = {{"Style", "2"}}},
            {.kind = ui::Kind::ListBox, .name = "lst", .items = {"x"}, .enabled = false, .visible = false},
            {.kind = ui::Kind::Timer, .name = "tmr", .value = "250"},
            {.kind = ui::Kind::TabStrip, .name = "tab", .caption = "一|二|三", .value = "2"},
            {.kind = ui::Kind::StatusBar, .name = "sb", .caption = "甲|乙"},
            {.kind = ui::Kind::Label,
             .name = "lbl",
             .caption = "说明",
             .foreColor = 0xFFu,
             .props = {{"Alignment", "2"}, {"FontBold", "True"}}},
        }};
    int notifications = 0;
    auto w = ui::BuildWindow(table, nullptr);
    w->setTrace([&](const ui::EventArgs&) { ++notifications; });
    auto& txt = w->get<ui::TextBox>("txtPage", 0);
    EXPECT_EQ(txt.Text(), "12");
    EXPECT_EQ(txt.ToolTipText(), "页码");
    EXPECT_EQ(txt.Container(), w->find("picOLE", 3));
    EXPECT_EQ(txt.geometry(), (ui::Geometry{1, 2, 3, 4}));
    auto& cmb = w->get<ui::ComboBox>("cmbSet");
    EXPECT_EQ(cmb.Style(), 2);
    // List indexes start at 0, so the value "1" picks the second item and the text follows from
    // it.
    EXPECT_EQ(cmb.ListIndex(), 1);
    EXPECT_EQ(cmb.Text(), "乙");
    EXPECT_FALSE(w->get("lst").Enabled());
    EXPECT_FALSE(w->get("lst").Visible());
    EXPECT_EQ(w->get<ui::Timer>("tmr").Interval(), 250);
    EXPECT_EQ(w->get<ui::TabStrip>("tab").SelectedItem(), 2);
    EXPECT_EQ(w->get<ui::StatusBar>("sb").Panels().size(), 2u);
    auto& lbl = w->get<ui::Label>("lbl");
    EXPECT_EQ(lbl.Alignment(), 2);
    EXPECT_TRUE(lbl.font().Bold);
    EXPECT_EQ(lbl.ForeColor(), 0xFFu);
    EXPECT_EQ(w->Caption, "窗口");
    EXPECT_EQ(notifications, 0);
    // Tab order follows the rows.
    EXPECT_LT(w->get("picOLE", 3).TabIndex(), txt.TabIndex());
}

// Each bad row must end in invalid_argument with a message holding the given fragment; an element
// of a family is named with its index, as in "c(2)".
TEST(WindowTable, RejectsBadRowsNamingThem) {
    struct Case {
        ui::ControlRow row;
        const char* mentions;
    } cases[] = {
        {{.kind = ui::Kind::Label, .name = "a", .container = "nope"}, "a: no container nope"},
        {{.kind = ui::Kind::Label, .name = "b", .container = "lbl0"}, "cannot hold"},
        {{.kind = ui::Kind::Label, .name = "c", .index = 2, .props = {{"Bogus", "1"}}}, "c(2)"},
        {{.kind = ui::Kind::CheckBox, .name = "d"}, "no maker"},
        {{.kind = ui::Kind::Label, .name = "lbl0"}, "duplicate"},
        {{.kind = ui::Kind::Timer, .name = "t", .value = "70000"}, "t:"},
    };
    for (const auto& c : cases) {
        // lbl0 comes first in every table, so that a case can use it as a container that holds
        // nothing or repeat its name.
        ui::WindowTable t{.rows = {{.kind = ui::Kind::Label, .name = "lbl0"}, c.row}};
        try {
            ui::BuildWindow(t, nullptr);
            ADD_FAILURE() << "accepted " << c.mentions;
        } catch (const std::invalid_argument& e) {
            // The whole message is printed on a mismatch, since the fragment alone would not show
            // what was reported instead.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

}  // namespace
