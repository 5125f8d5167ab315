/*
 * Runs the program start from the single-instance check to the shown window, then the closing
 * question, the help entries, the status bar and the two small windows. Outside effects go through
 * seams that write to one log, and message boxes and event pumping are noted in the same log, so
 * comparing that log checks the order across all of them. State files left by an earlier run must
 * be written, and check boxes set, before app::Main() is called, because the start reads them.
 */
#include "app/startup.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/help_status.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/progress_bar.h"
#include "form/settings.h"
#include "support/main_window_fixture.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

// The callbacks set up in the constructor capture this, so an object of this type has to stay
// where it was built and must not be copied.
struct Started : MainWindowFixture {
    Strings advancedClicks;  // the value chk(0) showed to its click handling
    Started() {
        pump.each([this](int) { seams.note("DoEvents"); });
        // The boxes go into the same log as the seam calls, so their order is checked.
        dialogs.onMessage = [this](const ui::ScriptedDialogs::Message& m) { seams.note("MsgBox " + m.prompt); };
        // Keeps the value at the moment of the event, which can differ from the value the box ends
        // with.
        mw.on("chk", ui::Event::Click, [this](ui::EventArgs&) {
            advancedClicks.push_back(std::to_string(get<controls::CheckBox>("chk", 0).Value()));
        });
        // The names are unsorted and mixed in case on purpose: a plain byte order would put "arial
        // Black" behind "Noto Sans", whereas the list must place it right after "Arial".
        seams.fonts = {"Noto Sans", "@宋体", "宋体", "Arial", "arial Black", "DejaVu Serif"};
        // The default printer is the second of three, so a selection of index 1 cannot be mistaken
        // for simply taking the first.
        seams.printers = {{"HP_Office", "OrvantaPDF", "Zebra"}, "OrvantaPDF"};
    }
    ui::ComboBox& combo(std::string_view n, int i) { return get<ui::ComboBox>(n, i); }
    // Writes the bytes unchanged into the data folder, which lets a case supply text in another
    // encoding.
    void writeState(const char* name, std::string_view bytes) { folder.write(std::string("data/") + name, bytes); }
};

TEST(StartUp, LoadRunsItsStepsInOrderAndSetsTheStartValues) {
    Started f;
    // Moves the bar away from its start value so that the reset to 0 can be seen.
    f.get<controls::ProgressBar>("pBar").setValue(50);
    ASSERT_EQ(app::Main(f.mw), app::StartResult::Started);

    // The splash is up before the fonts are read, events are pumped after both steps, and the
    // printers are asked for only once the main window shows.
    EXPECT_EQ(f.seams.log, (Strings{"AnotherInstanceRunning", "ShowSplash", "DoEvents", "ScreenFontNames", "DoEvents",
                                    "ShowMainWindow", "Printers", "CloseSplash"}));
    EXPECT_TRUE(f.dialogs.messages().empty());

    auto& bar = f.get<controls::ProgressBar>("pBar");
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Text(), "");
    // Font lists: "@" names left out, sorted, the leave-unchanged entry last, first font shown.
    for (int i : {10, 13, 16}) {
        EXPECT_EQ(f.combo("cmbSet", i).items(),
                  (Strings{"Arial", "arial Black", "DejaVu Serif", "Noto Sans", "宋体", "<不设置，保持原样>"}));
        EXPECT_EQ(f.combo("cmbSet", i).ListIndex(), 0);
    }
    // These are positions rather than texts, so inserting an entry ahead of the chosen one in a
    // list changes the number expected here.
    EXPECT_EQ(f.combo("cmbSet", 0).ListIndex(), 5);
    EXPECT_EQ(f.combo("cmbSet", 8).ListIndex(), 6);
    EXPECT_EQ(f.combo("cmbSet", 12).ListIndex(), 32);
    EXPECT_EQ(f.combo("cmbOpt", -1).ListIndex(), 8);
    EXPECT_EQ(f.combo("cmbAlign", 1).ListIndex(), 1);
    EXPECT_EQ(f.combo("cmbPage", 2).ListIndex(), 0);
    // Default printer selected.
    EXPECT_EQ(f.combo("cmbPrint", 2).items(), (Strings{"HP_Office", "OrvantaPDF", "Zebra"}));
    EXPECT_EQ(f.combo("cmbPrint", 2).ListIndex(), 1);
    // The properties panel's click handling saw the box being unticked; it ends unticked.
    EXPECT_EQ(f.advancedClicks, (Strings{"1"}));
    EXPECT_EQ(f.get<controls::CheckBox>("chk", 0).Value(), 0);
    EXPECT_EQ(f.get<controls::CheckBox>("chkPreSearch").Caption(), "添加到：\r\n文件列表");
    EXPECT_EQ(f.get<ui::TextBox>("txtSet", 3).Text(), "20");
    // First catalogue item chosen, the document list in front, tab 0.
    EXPECT_EQ(f.list("lstPatchOpt", 0).ListIndex(), 0);
    EXPECT_EQ(app::FrontPanel(f.mw), 29);
    EXPECT_EQ(f.state.CurrentTaskName, "1、内容批量替换");
    // Tabs count from 1 here: 2 is the record tab and 3 the settings tab.
    EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), 1);
}

TEST(StartUp, ASecondCopyIsRefusedAndShowsNothingElse) {
    Started f;
    f.seams.anotherInstance = true;
    EXPECT_EQ(app::Main(f.mw), app::StartResult::AlreadyRunning);
    // The log ends with the message, which proves that neither the splash nor the main window was
    // reached.
    EXPECT_EQ(f.seams.log, (Strings{"AnotherInstanceRunning", "MsgBox Orvanta已经运行！"}));
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    const auto& m = f.dialogs.messages()[0];
    EXPECT_EQ(m.prompt, "Orvanta已经运行！");
    EXPECT_EQ(m.buttons, ui::vbOKOnly);
    EXPECT_EQ(m.icon, 0);
    EXPECT_EQ(m.title, "Orvanta");
}

TEST(StartUp, WithoutPrintersTheListHoldsOneEntryAndNothingSelected) {
    Started f;
    f.seams.printers = {};
    app::Main(f.mw);
    EXPECT_EQ(f.combo("cmbPrint", 2).items(), (Strings{"没有可用的打印机"}));
    // The single entry is only a notice, so it must not be selected as if it were a printer.
    EXPECT_EQ(f.combo("cmbPrint", 2).ListIndex(), -1);
}

TEST(StartUp, AStepThatFailsIsSkipped) {
    Started f;
    f.get<ui::ListBox>("lstProtect").Clear();  // index 0 cannot be set
    app::Main(f.mw);
    // The other start values are still set, and the first catalogue item is still chosen, although
    // one step in the sequence failed.
    EXPECT_EQ(f.combo("cmbAlign", 0).ListIndex(), 1);
    EXPECT_EQ(f.combo("cmbPrint", 2).ListIndex(), 1);
    EXPECT_EQ(f.state.CurrentTaskName, "1、内容批量替换");
}

// One start after a given set of leftover files, with what the user should then see. A null file
// means it is not written at all, which differs from a file holding only blank lines.
struct ReportCase {
    const char* name;
    // Whether the marker file exists; without it the other two files are not reported.
    bool stadus;
    const char* curFile;  // nullptr: no file
    const char* errDoc;   // nullptr: no file
    bool reportBoxTicked;
    Strings prompts;
    // The record tab, 2, comes to the front whenever the marker is found and the report box is
    // ticked, even with no problem to list.
    int tab;
    Strings problems;
    // Stays empty when no problem was counted.
    const char* countLabel;
};

// Blank lines are skipped in the count: the long case has four lines, one of them empty, and
// reports 3. The crash file's content goes into its message as it stands, line end included, which
// is why that prompt holds a CR LF.
TEST(StartUp, AbnormalEndReport) {
    const ReportCase cases[] = {
        {"no marker", false, "/d/a.doc\r\n", "/d/a.doc\t   × 打不开\r\n", true, {}, 1, {}, ""},
        {"marker only", true, nullptr, nullptr, true, {}, 2, {}, ""},
        {"empty lines only", true, nullptr, "\r\n\r\n", true, {}, 2, {}, ""},
        {"crash file and three problems",
         true,
         "/home/u/文档/坏.doc\r\n",
         "/home/u/a.doc\t   × 无法打开\r\n\r\n/home/u/b.docx\t   × 无法保存\r\n/home/u/c.rtf\t   × 超时\r\n",
         true,
         {"软件非正常关闭！导致软件异常的文件是：“/home/u/文档/坏.doc\r\n”",
          "上次处理总计有3条问题记录，请您查看并进行处理！"},
         2,
         {"/home/u/a.doc\t   × 无法打开", "/home/u/b.docx\t   × 无法保存", "/home/u/c.rtf\t   × 超时"},
         "重要提示：上次处理总计有3条问题记录"},
        // A log written on Windows: CP936 bytes, CR LF.
        {"problems in the Windows code page",
         true,
         nullptr,
         "D:\\\xCE\xC4\xB5\xB5\\a.doc\t   \xA1\xC1 x\r\n",
         true,
         {"上次处理总计有1条问题记录，请您查看并进行处理！"},
         2,
         {"D:\\文档\\a.doc\t   × x"},
         "重要提示：上次处理总计有1条问题记录"},
        {"report box unticked", true, "/d/a.doc\r\n", "/d/a.doc\t   × 打不开\r\n", false, {}, 1, {}, ""},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps files, log and answers of one case out of the next.
        Started f;
        if (c.stadus) f.writeState("stadus.log", "软件开始运行！\r\n");
        if (c.curFile) f.writeState("CurFile.log", c.curFile);
        if (c.errDoc) f.writeState("ErrDoc.log", c.errDoc);
        // Has to be set before the start, since the report is decided while app::Main() runs.
        f.get<controls::CheckBox>("chkSet", 4).setValue(c.reportBoxTicked ? 1 : 0);
        app::Main(f.mw);
        EXPECT_EQ(f.prompts(), c.prompts);
        for (const auto& m : f.dialogs.messages()) {
            EXPECT_EQ(m.icon, ui::vbExclamation);
            EXPECT_EQ(m.title, "提示");
        }
        EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), c.tab);
        EXPECT_EQ(f.list("lstLog").items(), c.problems);
        EXPECT_EQ(f.get<ui::Label>("Label33", 57).Caption(), c.countLabel);
        // The report leaves the three files for the next start.
        EXPECT_EQ(std::filesystem::exists(f.mw.paths.stadusLog()), c.stadus);
        // Its messages come after the window is shown and the splash closed.
        Strings log{"AnotherInstanceRunning", "ShowSplash", "DoEvents",   "ScreenFontNames", "DoEvents",
                    "ShowMainWindow",         "Printers",   "CloseSplash"};
        // Builds the expected log from the normal sequence plus one entry for each prompt, so a
        // case without prompts must match an ordinary start exactly.
        for (const std::string& p : c.prompts) log.push_back("MsgBox " + p);
        EXPECT_EQ(f.seams.log, log);
    }
}

TEST(MainWindow, ClosingAsksAndNoKeepsTheWindow) {
    for (int answer : {ui::vbNo, ui::vbYes}) {
        MainWindowFixture f;
        f.dialogs.answerMsgBox(answer);
        // Starts as false, the value that lets the window close; No has to turn it to true and Yes
        // has to leave it.
        bool cancel = false;
        app::Form_QueryUnload(f.mw, cancel);
        EXPECT_EQ(cancel, answer == ui::vbNo);
        ASSERT_EQ(f.dialogs.messages().size(), 1u);
        EXPECT_EQ(f.dialogs.messages()[0].prompt, "你真的要退出吗？");
        EXPECT_EQ(f.dialogs.messages()[0].buttons, ui::vbYesNo);
        EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbQuestion);
        EXPECT_EQ(f.dialogs.messages()[0].title, "请确认：");
    }
}

TEST(Help, ManualsOpenWhenPresentAndNothingShowsWhenAbsent) {
    MainWindowFixture f;
    // Nothing there yet: no shell call, no message.
    app::Form_KeyDown(f.mw, 112, 0);
    f.get<ui::StatusBar>("StatusBar1").userClickPanel(3);
    f.get<controls::CommandButton>("cmdHelp", 0).userClick();
    EXPECT_TRUE(f.seams.opened.empty());
    EXPECT_TRUE(f.dialogs.messages().empty());

    const auto chm = f.folder.write("res/Orvanta 用户手册.chm", "x");
    const auto mht = f.folder.write("res/Orvanta--用户手册.mht", "x");
    app::Form_KeyDown(f.mw, 112, 0);
    app::Form_KeyDown(f.mw, 113, 0);  // F2: not handled
    f.get<controls::CommandButton>("cmdHelp", 0).userClick();
    f.get<ui::TabStrip>("sTab").setSelectedItem(2);  // cmdHelp(1) lies on the record tab
    f.get<controls::CommandButton>("cmdHelp", 1).userClick();
    // F1 opens the chm file and both help buttons open the mht file; F2 adds nothing to the list.
    EXPECT_EQ(f.seams.opened, (Strings{chm.string(), mht.string(), mht.string()}));
}

TEST(StatusBar, EachPanelDoesItsOwnThing) {
    MainWindowFixture f;
    // Panel 3 opens this file, so it has to exist for the click to leave a log entry.
    const auto chm = f.folder.write("res/Orvanta 用户手册.chm", "x");
    const struct {
        int panel;
        Strings log;
    } cases[] = {
        {1, {"ShellOpen " + std::string(form::settings::kWebSiteAddress)}},
        {2, {}},
        {3, {"ShellOpen " + chm.string()}},
        {4, {"ShellOpen " + std::string(form::settings::kNewsPageAddress)}},
        {5, {"ShowAboutModal"}},
        {6, {}},
        {7, {}},
    };
    for (const auto& c : cases) {
        // Emptied before each click so that the log holds the effect of one panel alone.
        f.seams.log.clear();
        f.get<ui::StatusBar>("StatusBar1").userClickPanel(c.panel);
        EXPECT_EQ(f.seams.log, c.log) << "panel " << c.panel;
    }
    auto& bar = f.get<ui::StatusBar>("StatusBar1");
    // Panel numbers count from 1 but Panels() is indexed from 0, so panel 1 is Panels()[0].
    EXPECT_EQ(bar.Panels()[0].Text, form::settings::kWebSiteAddress);
    EXPECT_EQ(bar.Panels()[1].Text, form::settings::kContactText);
    for (int panel : {1, 3, 4, 5}) EXPECT_EQ(bar.PanelToolTipText(panel), "点击打开") << panel;
}

TEST(SplashAndAbout, TextsAndPlace) {
    // Bare windows with just the labels that the load routines fill are enough here; no main
    // window is needed.
    ui::Window about;
    about.add<ui::Label>("lblVersion");
    about.add<ui::Label>("lblTitle");
    app::frmAbout_Load(about);
    EXPECT_EQ(about.Caption, "关于 Orvanta");
    // The leading spaces belong to the expected caption; the splash shows the same version without
    // them.
    EXPECT_EQ(about.get<ui::Label>("lblVersion").Caption(), "     1.0.5");
    EXPECT_EQ(about.get<ui::Label>("lblTitle").Caption(), "Orvanta");

    ui::Window splash;
    splash.add<ui::Label>("lblProductName");
    splash.add<ui::Label>("lblVersion");
    app::frmSplash_Load(splash);
    EXPECT_EQ(splash.get<ui::Label>("lblProductName").Caption(), "Orvanta");
    EXPECT_EQ(splash.get<ui::Label>("lblVersion").Caption(), "1.0.5");
    // Centred across; the free space above is half the free space below.
    const app::Point p = app::SplashPosition(20490, 11520, 5580, 3960);
    EXPECT_EQ(p.left, 7455);
    EXPECT_EQ(p.top, 2520);
    EXPECT_EQ(2 * p.top, 11520 - 3960 - p.top);
}

}  // namespace
