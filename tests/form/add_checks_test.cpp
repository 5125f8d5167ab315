/*
 * Checks the rows that guard an add button: each pairs a condition on a control with a list of
 * reactions, and RunAddChecks goes through them in order. The first condition that holds runs its
 * reactions and makes the call return false; true means no row objected. The tests share one set
 * of four rows and a small window, and change the controls' values to choose which row stops the
 * click. Scripted dialogs record the messages, and a click handler records the chooser.
 */
#include "form/add_checks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "ui/window.h"

namespace {

using namespace form;

// A small panel: two text boxes, a check box and a chooser button that records its clicks.
struct Panel {
    ui::Window w;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> trace;
    Panel() {
        w.add<ui::TextBox>("txtA", 0);
        w.add<ui::TextBox>("txtA", 1);
        w.add<controls::CheckBox>("chkB");
        w.add<ui::TextBox>("txtC");
        w.add<ui::TextBox>("cmdOpenDlg", 3);  // any control: only its Click handling is run
        w.on("cmdOpenDlg", ui::Event::Click,
             [this](ui::EventArgs& e) { trace.push_back("chooser " + std::to_string(e.index)); });
    }
    ui::TextBox& txt(int i) { return w.get<ui::TextBox>("txtA", i); }
};

// The order matters to the tests, since a row is reached only when those above it pass. The
// conditions name the bad state: CheckValue("chkB", -1, 1) stops the click while chkB is 1, with
// -1 for a control that has no index.
std::vector<AddCheck> Rows() {
    return {
        {Blank("txtA", 0), {Message("请输入A！"), Focus("txtA", 0)}},
        {Empty("txtA", 1), {Focus("txtA", 1), Message("B为空", ui::vbExclamation, "提示")}},
        {CheckValue("chkB", -1, 1), {Chooser("cmdOpenDlg", 3)}},
        {Blank("txtC"), {ClearText("txtA", 0), Enable("txtC")}},
    };
}

// The second and fourth rows would fail here too, as their boxes are empty, yet only one message
// appears.
TEST(AddChecks, FirstFailureReactsInItsOrderAndEndsTheClick) {
    Panel p;
    p.txt(0).setText("   ");  // blank after trimming
    EXPECT_FALSE(RunAddChecks(Rows(), p.w, p.dialogs));
    ASSERT_EQ(p.dialogs.messages().size(), 1u);
    EXPECT_EQ(p.dialogs.messages()[0].prompt, "请输入A！");
    EXPECT_EQ(p.dialogs.messages()[0].icon, ui::vbInformation);
    EXPECT_EQ(p.dialogs.messages()[0].buttons, ui::vbOKOnly);
    EXPECT_EQ(p.dialogs.messages()[0].title, "提示：");
    EXPECT_EQ(p.w.focus(), &p.txt(0));
    EXPECT_TRUE(p.trace.empty());
}

TEST(AddChecks, LaterRowsRunOnlyWhenEarlierOnesPass) {
    Panel p;
    p.txt(0).setText("x");
    p.txt(1).setText(" ");  // not empty: Empty compares without trimming
    p.w.get<controls::CheckBox>("chkB").setValue(1);
    EXPECT_FALSE(RunAddChecks(Rows(), p.w, p.dialogs));
    EXPECT_TRUE(p.dialogs.messages().empty());  // the chooser row shows no message
    EXPECT_EQ(p.trace, (std::vector<std::string>{"chooser 3"}));

    // With chkB at 0 the last row is reached, and its reactions change the controls themselves. It
    // empties txtA 0, which is why that box is filled again before the run that passes.
    p.w.get<controls::CheckBox>("chkB").setValue(0);
    p.w.get("txtC").setEnabled(false);
    EXPECT_FALSE(RunAddChecks(Rows(), p.w, p.dialogs));
    EXPECT_EQ(p.txt(0).Text(), "");
    EXPECT_TRUE(p.w.get("txtC").Enabled());

    p.w.get<ui::TextBox>("txtC").setText("ok");
    p.txt(0).setText("x");
    EXPECT_TRUE(RunAddChecks(Rows(), p.w, p.dialogs));
}

// Focus comes before the message in this row, so a focus that failed loudly would lose the
// message. Focus is first put on txtA 0 to show that it stays there.
TEST(AddChecks, FocusIntoADisabledFieldDoesNothingButTheMessageStillShows) {
    Panel p;
    p.txt(0).setText("x");
    p.txt(1).setEnabled(false);  // left disabled by a loaded task-settings file
    p.txt(0).SetFocus();
    EXPECT_FALSE(RunAddChecks(Rows(), p.w, p.dialogs));
    EXPECT_EQ(p.w.focus(), &p.txt(0));
    ASSERT_EQ(p.dialogs.messages().size(), 1u);
    EXPECT_EQ(p.dialogs.messages()[0].prompt, "B为空");
    EXPECT_EQ(p.dialogs.messages()[0].icon, ui::vbExclamation);
    EXPECT_EQ(p.dialogs.messages()[0].title, "提示");
}

// A button without rows gives an empty list. The four rows set and the one appended make 5.
TEST(AddChecks, TableKeepsRowsPerButton) {
    AddCheckTable table;
    EXPECT_TRUE(table.checks(12).empty());
    table.set(12, Rows());
    table.append(12, {Blank("txtC"), {}});
    EXPECT_EQ(table.checks(12).size(), 5u);
    EXPECT_TRUE(table.checks(13).empty());
}

}  // namespace
