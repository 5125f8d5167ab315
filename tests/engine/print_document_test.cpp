// Printing on the in-memory word processor over a scripted print service: the panel's settings as
// job options, the exported file handed over, and the wait for each job with a printed, stalled,
// failed and unreadable printer, the time limit, stop and pause. The user's printer setting is
// never touched. The two runs print alike: every case runs in the list run and in the folder run.
#include "engine/print_document.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "support/fake_print_service.h"

namespace {

using platform::JobReport;
using platform::PageSet;
using testing_support::EngineFixture;
using testing_support::FakePrintService;
using State = platform::JobReport::State;
using Strings = std::vector<std::string>;

constexpr const char* kPrinter = "Office-Laser";

struct Fixture : EngineFixture {
    std::shared_ptr<FakePrintService> printer = std::make_shared<FakePrintService>();

    bool folderMode;
    std::filesystem::path src = folder / "源";

    explicit Fixture(bool folderMode, std::chrono::milliseconds limit = std::chrono::seconds(5))
        : folderMode(folderMode) {
        std::filesystem::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
        Queue({"17、打印"});
        auto& printers = get<ui::ComboBox>("cmbPrint", 2);
        printers.AddItem("Other-Printer");
        printers.AddItem(kPrinter);
        printers.setListIndex(1);
        services.operations[engine::TaskKind::Print] = engine::PrintOperation({printer, limit});
    }
    void Range(const std::string& text) {
        get<controls::OptionButton>("optPrint", 0).setValue(false);
        get<controls::OptionButton>("optPrint", 1).setValue(true);
        SetText("txtPrintCopies", 1, text);
    }
    std::string Line(const std::string& path, const std::string& message) { return path + "\t打印" + message; }
    // A document in the source folder (the folder run walks it in name order).
    std::string Doc(const std::string& name, const std::string& text = "正文") { return MakeDoc("源/" + name, text); }
    void Run(const Strings& docs) {
        if (folderMode) {
            std::string strPath = src.string() + "/";
            engine::CheckFolder(mw, services, strPath);
        } else {
            Documents(docs);
            Walk();
        }
    }
};

#define BOTH_MODES for (bool folderMode : {false, true})
#define MODE_TRACE SCOPED_TRACE(folderMode ? "folder run" : "list run")

TEST(Print, PanelSettingsBecomeTheJobOptions) {
    struct Row {
        const char* copies;
        const char* range;  // nullptr: "全部" stays selected
        int pageType;
        int collate;  // chkPrintOpt's value
        int wantCopies;
        const char* wantRanges;
        PageSet wantSet;
        bool wantCollate;
        const char* copiesAfter;
    } rows[] = {
        {"1", nullptr, 0, 1, 1, "", PageSet::All, true, "1"},
        {"3", "1,3,6-9", 1, 1, 3, "1,3,6-9", PageSet::Odd, true, "3"},
        {"", " 2 - 4 ", 2, 0, 1, "2-4", PageSet::Even, false, "1"},
        {"0", "5", 0, 2, 1, "5", PageSet::All, false, "1"},
        {"abc", nullptr, -1, 1, 1, "", PageSet::All, true, "1"},
        {"99", nullptr, 0, 1, 99, "", PageSet::All, true, "99"},
    };
    BOTH_MODES for (const Row& r : rows) {
        MODE_TRACE;
        Fixture f(folderMode);
        // Read as a document of ten pages, so that every range here has a page to print.
        engine::PrintSetup setup{f.printer, std::chrono::seconds(5)};
        setup.pageCount = [](const std::string&) -> std::optional<int> { return 10; };
        f.services.operations[engine::TaskKind::Print] = engine::PrintOperation(setup);
        const std::string doc = f.Doc("报告.docx", "第一页的文字");
        f.SetText("txtPrintCopies", 0, r.copies);
        if (r.range)
            f.Range(r.range);
        else
            f.SetText("txtPrintCopies", 1, "7-8");  // typed, but "全部" prints every page
        f.get<ui::ComboBox>("cmbPrint", 1).setListIndex(r.pageType);
        f.Tick("chkPrintOpt", -1, r.collate);
        f.Run({doc});
        SCOPED_TRACE(std::string(r.copies) + " / " + (r.range ? r.range : "全部"));
        EXPECT_EQ(f.ErrLines(), Strings{});
        ASSERT_EQ(f.printer->submitted.size(), 1u);
        const auto& s = f.printer->submitted[0];
        EXPECT_EQ(s.printer, kPrinter);
        EXPECT_EQ(s.options.copies, r.wantCopies);
        EXPECT_EQ(s.options.pageRanges, r.wantRanges);
        EXPECT_EQ(s.options.pageSet, r.wantSet);
        EXPECT_EQ(s.options.collate, r.wantCollate);
        EXPECT_EQ(s.options.title, "报告.docx");
        // The file handed over is the document's export.
        EXPECT_EQ(s.file.rfind("%PDF-", 0), 0u);
        EXPECT_NE(s.file.find("第一页的文字"), std::string::npos);
        EXPECT_EQ(f.get<ui::TextBox>("txtPrintCopies", 0).Text(), r.copiesAfter);
        // The document is exported, never printed through the word processor's own printer setting.
        EXPECT_EQ(f.journal().calls("Document.ExportAsFixedFormat").size(), 1u);
        EXPECT_TRUE(f.journal().calls("Application.ActivePrinter").empty());
        EXPECT_TRUE(f.journal().calls("Application.PrintOut").empty());
    }
}

TEST(Print, SettingsThatCannotBePrintedCostOneLineAndNothingIsSent) {
    struct Row {
        const char* printer;
        const char* copies;
        const char* range;
        const char* message;
    } rows[] = {
        {"没有可用的打印机", "1", nullptr, engine::msg::kNoPrinterChosen},
        {"", "1", nullptr, engine::msg::kNoPrinterChosen},
        {kPrinter, "2.5", nullptr, engine::msg::kBadCopies},
        {kPrinter, "100", nullptr, engine::msg::kBadCopies},
        {kPrinter, "3份", nullptr, engine::msg::kBadCopies},
        {kPrinter, "1", "", engine::msg::kBadPageRange},
        {kPrinter, "1", "3-1", engine::msg::kBadPageRange},
        {kPrinter, "1", "1,,3", engine::msg::kBadPageRange},
        {kPrinter, "1", "0-2", engine::msg::kBadPageRange},
        {kPrinter, "1", "2-", engine::msg::kBadPageRange},
    };
    BOTH_MODES for (const Row& r : rows) {
        MODE_TRACE;
        Fixture f(folderMode);
        const std::string a = f.Doc("a.docx"), b = f.Doc("b.docx");
        auto& printers = f.get<ui::ComboBox>("cmbPrint", 2);
        if (std::string(r.printer).empty())
            printers.setListIndex(-1);
        else if (r.printer != std::string(kPrinter)) {
            printers.Clear();
            printers.AddItem(r.printer);
            printers.setListIndex(0);
        }
        f.SetText("txtPrintCopies", 0, r.copies);
        if (r.range) f.Range(r.range);
        f.Run({a, b});
        SCOPED_TRACE(std::string(r.printer) + " / " + r.copies + " / " + (r.range ? r.range : "全部"));
        EXPECT_EQ(f.ErrLines(), (Strings{f.Line(a, r.message), f.Line(b, r.message)}));
        EXPECT_TRUE(f.printer->log.empty());
    }
}

TEST(Print, TheWaitFollowsEachJobToItsEnd) {
    using R = FakePrintService;
    struct Row {
        const char* name;
        std::vector<FakePrintService::Report> script;
        std::vector<int> answers;  // to the stall boxes
        const char* message;       // the document's line, nullptr for none
        int watches;
        int boxes;
        int limitSeconds = 3;
    } rows[] = {
        {"printed at once", {R::Say(State::Completed)}, {}, nullptr, 1, 0},
        {"queued, printing, printed",
         {R::Say(State::Queued), R::Say(State::Printing), R::Say(State::Completed)},
         {},
         nullptr,
         3,
         0},
        {"failed with the printer's words",
         {R::Say(State::Printing), R::Say(State::Failed, "卡纸")},
         {},
         "   × 此文档的打印任务失败：卡纸！",
         2,
         0},
        {"failed without words", {R::Say(State::Failed)}, {}, engine::msg::kPrintFailed, 1, 0},
        {"unreadable at once", {std::nullopt}, {}, engine::msg::kPrinterUnreadable, 1, 0},
        {"unreadable later", {R::Say(State::Printing), std::nullopt}, {}, engine::msg::kPrinterUnreadable, 2, 0},
        // One box per stall, however long it lasts; a new stall after the printer went on asks again.
        {"two stalls",
         {R::Say(State::Stalled, "缺纸"), R::Say(State::Stalled, "缺纸"), R::Say(State::Stalled),
          R::Say(State::Printing), R::Say(State::Stalled, "脱机"), R::Say(State::Completed)},
         {ui::vbYes, ui::vbYes},
         nullptr,
         6,
         2,
         10},
        {"never ends", {R::Say(State::Printing)}, {}, engine::msg::kPrintTimedOut, 4, 0},
        {"stalled until the limit", {R::Say(State::Stalled, "缺纸")}, {ui::vbYes}, engine::msg::kPrintTimedOut, 4, 1},
    };
    BOTH_MODES for (const Row& r : rows) {
        MODE_TRACE;
        Fixture f(folderMode, std::chrono::seconds(r.limitSeconds));
        const std::string a = f.Doc("a.docx"), b = f.Doc("b.docx");
        f.printer->scripts[1] = r.script;
        for (int answer : r.answers) f.dialogs.answerMsgBox(answer);
        f.Run({a, b});
        SCOPED_TRACE(r.name);
        Strings expected;
        if (r.message) expected.push_back(f.Line(a, r.message));
        EXPECT_EQ(f.ErrLines(), expected);
        Strings log{"Submit a.docx"};
        for (int i = 0; i < r.watches; ++i) log.push_back("Watch 1");
        // The next document is handed over only after the first one's wait.
        log.insert(log.end(), {"Submit b.docx", "Watch 2"});
        EXPECT_EQ(f.printer->log, log);
        ASSERT_EQ(f.dialogs.messages().size(), static_cast<std::size_t>(r.boxes));
        for (const auto& m : f.dialogs.messages()) {
            EXPECT_EQ(m.prompt.rfind(engine::kPrinterStalled, 0), 0u);
            EXPECT_NE(m.prompt.find("打印机：Office-Laser"), std::string::npos);
            EXPECT_EQ(m.buttons, ui::vbYesNo);
            EXPECT_EQ(m.title, "Orvanta");
        }
        // The box names what the printer says, not a cable.
        if (r.boxes > 0) EXPECT_EQ(f.dialogs.messages()[0].prompt.rfind("打印机暂时无法打印此文档：缺纸\r\n", 0), 0u);
        if (r.boxes > 1) EXPECT_EQ(f.dialogs.messages()[1].prompt.rfind("打印机暂时无法打印此文档：脱机\r\n", 0), 0u);
    }
}

TEST(Print, StoppingDuringTheWaitEndsItAndTheRun) {
    // By the stop button while the job prints, or by "否" in a stall's box.
    BOTH_MODES for (bool byBox : {false, true}) {
        MODE_TRACE;
        Fixture f(folderMode);
        const std::string a = f.Doc("a.docx"), b = f.Doc("b.docx");
        f.printer->scripts[1] = {FakePrintService::Say(byBox ? State::Stalled : State::Printing)};
        if (byBox) {
            f.dialogs.answerMsgBox(ui::vbNo);
        } else {
            f.pump.each([&](int) {
                if (f.printer->log.size() == 3) f.state.StopFlag = -1;  // during the second pass
            });
        }
        f.Run({a, b});
        SCOPED_TRACE(byBox ? "box" : "button");
        // "否" takes our job out of the queue; the stop button leaves it to print.
        EXPECT_EQ(f.ErrLines(),
                  Strings{f.Line(a, byBox ? engine::msg::kStalledJobCancelled : engine::msg::kPrintWaitStopped)});
        EXPECT_EQ(f.printer->log, (byBox ? Strings{"Submit a.docx", "Watch 1", "Cancel 1"}
                                         : Strings{"Submit a.docx", "Watch 1", "Watch 1"}));
        EXPECT_EQ(f.state.PauseFlag, 0);
    }
}

// A job the queue stopped itself (its filter failed) would stay there for good: it is cancelled, and
// the line gives the queue's words; no box blames the printer, and the run goes on. A cancel the queue
// refuses says where the job is left.
TEST(Print, AJobTheQueueStoppedIsCancelled) {
    struct Row {
        const char* name;
        const char* words;
        bool refused;
        const char* line;
    } rows[] = {
        {"with the queue's words", "Filter failed", false,
         "   × 打印队列停止了此文档的打印任务（Filter failed），该任务已取消！"},
        {"without words", "", false, "   × 打印队列停止了此文档的打印任务，该任务已取消！"},
        {"a cancel refused", "Filter failed", true,
         "   × 打印队列停止了此文档的打印任务（Filter failed），该任务未能取消，请在打印机队列中删除它！"},
    };
    BOTH_MODES for (const Row& r : rows) {
        MODE_TRACE;
        SCOPED_TRACE(r.name);
        Fixture f(folderMode);
        const std::string a = f.Doc("a.docx"), b = f.Doc("b.docx");
        f.printer->cancelRefused = r.refused;
        f.printer->scripts[1] = {FakePrintService::Say(State::Printing), FakePrintService::Say(State::Stopped, r.words)};
        f.Run({a, b});
        EXPECT_EQ(f.ErrLines(), Strings{f.Line(a, r.line)});
        EXPECT_EQ(f.printer->log,
                  (Strings{"Submit a.docx", "Watch 1", "Watch 1", "Cancel 1", "Submit b.docx", "Watch 2"}));
        EXPECT_TRUE(f.dialogs.messages().empty());
    }
}

// "否" in a stall's box when the queue refuses to cancel: the run stops and the line does not claim the job
// was taken out.
TEST(Print, AStallWhoseJobCannotBeCancelledStopsWithoutClaimingIt) {
    BOTH_MODES {
        MODE_TRACE;
        Fixture f(folderMode);
        const std::string a = f.Doc("a.docx"), b = f.Doc("b.docx");
        f.printer->cancelRefused = true;
        f.printer->scripts[1] = {FakePrintService::Say(State::Stalled, "缺纸")};
        f.dialogs.answerMsgBox(ui::vbNo);
        f.Run({a, b});
        EXPECT_EQ(f.ErrLines(), Strings{f.Line(a, engine::msg::kPrintWaitStopped)});
        EXPECT_EQ(f.printer->log, (Strings{"Submit a.docx", "Watch 1", "Cancel 1"}));
    }
}

// A document with no page in the chosen pages is not sent (the queue would stop such a job): it has
// its own line, and the next document prints.
TEST(Print, ADocumentWithNoPageInTheChosenPagesIsNotSent) {
    struct Row {
        const char* name;
        std::optional<int> pages;  // nullopt: the exported file's own count
        int pageType;              // cmbPrint(1): 0 all, 1 odd, 2 even
        const char* range;         // nullptr: every page
        bool sent;
    } rows[] = {
        {"even pages of a one-page document", 1, 2, nullptr, false},
        {"even pages of the exported one-page document", std::nullopt, 2, nullptr, false},
        {"odd pages of the exported one-page document", std::nullopt, 1, nullptr, true},
        {"a range past the end", 3, 0, "4-6", false},
        {"a range that reaches in", 3, 0, "3-6", true},
        {"odd pages of a range of even pages", 5, 1, "2,4", false},
        {"even pages of a two-page document", 2, 2, nullptr, true},
        {"a count that cannot be read sends the job", 0, 0, nullptr, true},
    };
    BOTH_MODES for (const Row& r : rows) {
        MODE_TRACE;
        SCOPED_TRACE(r.name);
        Fixture f(folderMode);
        engine::PrintSetup setup{f.printer, std::chrono::seconds(5)};
        if (r.pages)
            setup.pageCount = [&r](const std::string&) -> std::optional<int> {
                if (*r.pages == 0) return std::nullopt;
                return *r.pages;
            };
        f.services.operations[engine::TaskKind::Print] = engine::PrintOperation(setup);
        f.get<ui::ComboBox>("cmbPrint", 1).setListIndex(r.pageType);
        if (r.range) f.Range(r.range);
        const std::string a = f.Doc("a.docx"), b = f.Doc("b.docx");
        f.Run({a, b});
        Strings log;
        if (r.sent) log.insert(log.end(), {"Submit a.docx", "Watch 1", "Submit b.docx", "Watch 2"});
        EXPECT_EQ(f.printer->log, log);
        Strings lines;
        if (!r.sent)
            lines = {f.Line(a, engine::msg::kNoPageToPrint), f.Line(b, engine::msg::kNoPageToPrint)};
        EXPECT_EQ(f.ErrLines(), lines);
    }
}

TEST(Print, PauseHoldsTheWaitWithoutUsingUpItsTime) {
    BOTH_MODES {
        MODE_TRACE;
        Fixture f(folderMode, std::chrono::seconds(2));
        const std::string a = f.Doc("a.docx");
        f.printer->scripts[1] = {FakePrintService::Say(State::Printing), FakePrintService::Say(State::Printing),
                                 FakePrintService::Say(State::Completed)};
        int pausedPumps = 0;
        std::size_t logAtPause = 0, logAtContinue = 0;
        f.pump.each([&](int) {
            if (f.printer->log.size() == 2 && f.state.PauseFlag == 0 && pausedPumps == 0) {
                f.state.PauseFlag = -1;
                logAtPause = f.printer->log.size();
            }
            if (f.state.PauseFlag == -1 && ++pausedPumps == 200) {  // 20 s paused
                f.state.PauseFlag = 0;
                logAtContinue = f.printer->log.size();
            }
        });
        f.Run({a});
        EXPECT_EQ(f.ErrLines(), Strings{});
        EXPECT_EQ(f.printer->log, (Strings{"Submit a.docx", "Watch 1", "Watch 1", "Watch 1"}));
        EXPECT_EQ(pausedPumps, 200);
        EXPECT_EQ(logAtContinue, logAtPause);  // no watching while paused
    }
}

TEST(Print, ARefusedJobOrAFailedExportCostsOneLine) {
    BOTH_MODES {
        MODE_TRACE;
        Fixture f(folderMode);
        const std::string a = f.Doc("a.docx");
        f.printer->refusal = "The printer is not accepting jobs.";
        f.Run({a});
        EXPECT_EQ(f.ErrLines(),
                  Strings{f.Line(a, "   × 打印机未接受此文档的打印任务：The printer is not accepting jobs.！")});
    }
    BOTH_MODES {
        MODE_TRACE;
        Fixture f(folderMode);
        const std::string a = f.Doc("a.docx");
        f.onCreate = [](word::sim::SimApplication& app) { app.engine().failCall("Document.ExportAsFixedFormat"); };
        f.Run({a});
        EXPECT_EQ(f.ErrLines(), Strings{f.Line(a, "   × 操作此文档时出现保护性或未知错误，未处理，跳过！")});
        EXPECT_TRUE(f.printer->log.empty());
    }
}

TEST(Print, PageRangesAndCopiesAreReadWhole) {
    struct Row {
        const char* text;
        std::optional<std::string> range;
    } ranges[] = {
        {"1,3,6-9", "1,3,6-9"}, {"10-12", "10-12"},
        {"7,10", "7,10"},       {"4-4", "4-4"},
        {" 1 , 2-3 ", "1,2-3"}, {"007", "7"},
        {"", std::nullopt},     {",3", std::nullopt},
        {"1,,3", std::nullopt}, {"6-", std::nullopt},
        {"1-3,", std::nullopt}, {"5-2", std::nullopt},
        {"0", std::nullopt},    {"1-2-3", std::nullopt},
        {"1，3", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Row& r : ranges) EXPECT_EQ(engine::ParsePageRange(r.text), r.range) << r.text;
    EXPECT_EQ(engine::ParseCopies("1"), 1);
    EXPECT_EQ(engine::ParseCopies(" 99 "), 99);
    for (const char* bad : {"", "0", "100", "2.5", "-1", "1e2", "3份"})
        EXPECT_EQ(engine::ParseCopies(bad), std::nullopt) << bad;
}

}  // namespace
