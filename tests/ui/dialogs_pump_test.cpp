/*
 * Checks the scripted dialogs and the scripted pump, which let code that asks the user or yields
 * to events run without a person or a real wait. Answers are queued first and used by later calls;
 * a call that finds none takes a default and is counted as unanswered. The pump numbers its
 * DoEvents calls, runs actions at chosen numbers and moves a window's model clock on Sleep.
 */
#include <gtest/gtest.h>

#include "ui/model_clock.h"
#include "ui/pump.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "ui/window.h"

namespace {

TEST(ScriptedDialogs, RecordsMessagesAndAnswersFromTheQueue) {
    ui::ScriptedDialogs d;
    d.answerMsgBox(ui::vbNo);
    // The flags come in as one sum and are recorded apart, as buttons and icon.
    EXPECT_EQ(d.MsgBox("继续吗？", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, "提示"), ui::vbNo);
    // Unplanned: the first button answers and it is counted.
    EXPECT_EQ(d.MsgBox("完成", ui::vbInformation), ui::vbOK);
    EXPECT_EQ(d.MsgBox("?", ui::vbYesNoCancel), ui::vbYes);
    ASSERT_EQ(d.messages().size(), 3u);
    const auto& m = d.messages()[0];
    EXPECT_EQ(m.prompt, "继续吗？");
    EXPECT_EQ(m.buttons, ui::vbYesNo);
    EXPECT_EQ(m.icon, ui::vbQuestion);
    EXPECT_EQ(m.title, "提示");
    EXPECT_EQ(d.messages()[1].icon, ui::vbInformation);
    EXPECT_EQ(d.unanswered(), 2);
    EXPECT_TRUE(d.queuesEmpty());
}

TEST(ScriptedDialogs, CommonDialogKeepsItsStateBetweenUses) {
    ui::ScriptedDialogs d;
    d.cmnDlg().Filter = "List Files (*.lst)|*.lst";
    d.cmnDlg().Flags = 4;
    d.answerOpen("/home/u/任务.lst");
    ASSERT_TRUE(d.ShowOpen());
    EXPECT_EQ(d.cmnDlg().FileName, "/home/u/任务.lst");
    EXPECT_EQ(d.cmnDlg().FileTitle, "任务.lst");
    d.answerColor(0x0000FF);
    ASSERT_TRUE(d.ShowColor());
    // The colour dialog's caller set nothing: filter and flags are still the last user's.
    EXPECT_EQ(d.calls()[1].stateBefore.Filter, "List Files (*.lst)|*.lst");
    EXPECT_EQ(d.cmnDlg().Flags, 4);
    // The callback edits the dialog's state and returns false for cancel, so its colour is thrown
    // away and the earlier 0x0000FF stays.
    d.answerDialog([](ui::CommonDialogState& s) {
        s.Color = 0x123456;  // the user played with the dialog, then cancelled
        return false;
    });
    EXPECT_FALSE(d.ShowColor());
    EXPECT_EQ(d.cmnDlg().Color, 0x0000FFu);
    EXPECT_FALSE(d.ShowFont());  // nothing queued: cancel, counted
    // Only ShowFont counts here; the cancel scripted above was an answer.
    EXPECT_EQ(d.unanswered(), 1);
    d.answerFolder("/home/u/输出");
    EXPECT_EQ(d.BrowseForFolder("选择文件夹", "/home"), "/home/u/输出");
    // The one folder answer is used up, so this call returns the empty string of a cancelled
    // dialog.
    EXPECT_EQ(d.BrowseForFolder("选择文件夹", "/home"), "");
    EXPECT_EQ(d.calls().back().kind, "BrowseForFolder");
}

TEST(ScriptedPump, RunsTheScriptAtTheGivenDoEvents) {
    ui::Window w;
    auto& t = w.add<ui::Timer>("t");
    int ticks = 0;
    w.on("t", ui::Event::Timer, [&](ui::EventArgs&) { ++ticks; });
    t.setInterval(100);
    // The pump gets this window's clock, which is what lets Sleep drive the timer: 250 ms at an
    // interval of 100 ticks at 100 and 200.
    ui::ScriptedPump pump(&w.clock());
    bool paused = false;
    pump.at(3, [&] { paused = true; });
    std::vector<int> seen;
    pump.each([&](int n) { seen.push_back(n); });
    pump.DoEvents();
    pump.DoEvents();
    EXPECT_FALSE(paused);
    pump.DoEvents();
    EXPECT_TRUE(paused);
    pump.Sleep(250);  // the model clock moves: two ticks
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(pump.sleptMs(), 250);
    EXPECT_EQ(pump.doEventsCount(), 3);
    // From here a Sleep also performs a DoEvents, so the count goes from 3 to 4 and the each
    // callback sees it too.
    pump.setSleepPumps(true);
    pump.Sleep(10);
    EXPECT_EQ(pump.doEventsCount(), 4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
