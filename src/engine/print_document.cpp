/*
 * Prints one document by exporting it to a temporary PDF, submitting that to a print service and
 * following the job to its end. PrintDocument goes through panel settings, export, page count,
 * submission and waiting in that order, and a stage that fails writes a line for the document and
 * returns. ParsePageRange produces the normalised range text that PagesToPrint later reads back.
 * The wait shares the window's pause and stop flags and keeps pumping events so that they can
 * change meanwhile.
 */
#include "engine/print_document.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/run_state.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "platform/pdf_pages.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using platform::JobReport;

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    // The bytes are taken as unsigned char because isdigit is undefined for negative values, which
    // the bytes of non-ASCII text could otherwise give.
    for (unsigned char ch : s)
        if (!std::isdigit(ch)) return false;
    return true;
}

// A whole number of at most nine digits (no overflow), leading zeros allowed.
std::optional<long> Whole(std::string_view s) {
    s = base::Trim(s);
    if (!AllDigits(s)) return std::nullopt;
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    // The length is tested after the leading zeros are gone: "000000000012" gives 12, while the
    // ten digits of "1234567890" are refused.
    if (s.size() > 9) return std::nullopt;
    return std::stol(std::string(s));
}

void Log(TaskContext& c, const std::string& message) {
    LogDocError(c.mw.paths, ProblemLine(c.file.Path, c.task.taskWord, message));
}

// A folder of our own for the exported file; removed once the print service has its copy.
struct PrintFolder {
    fs::path path;
    PrintFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "orvanta-print-XXXXXX").string();
        // mkdtemp replaces the X characters in place and creates the folder for its owner alone.
        // On failure the path stays empty, and PrintDocument tests for that before exporting.
        if (char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~PrintFolder() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The panel's settings as the job takes them; false (with its line written) when they cannot be printed.
bool ReadPanel(TaskContext& c, std::string& printer, platform::PrintOptions& o) {
    form::MainWindow& mw = c.mw;
    printer = mw.get<ui::ComboBox>("cmbPrint", 2).Text();
    if (printer.empty() || printer == form::kNoPrinter) {
        Log(c, msg::kNoPrinterChosen);
        return false;
    }
    auto& copiesBox = mw.get<ui::TextBox>("txtPrintCopies", 0);
    // A value below 1 is corrected in the box itself, so the panel shows what is printed. A text
    // that passes here must still be a whole number within the limit for ParseCopies.
    if (base::Val(copiesBox.Text()) < 1) copiesBox.setText("1");
    const std::optional<int> copies = ParseCopies(copiesBox.Text());
    if (!copies) {
        Log(c, msg::kBadCopies);
        return false;
    }
    o.copies = *copies;
    // With option 0 chosen the range stays empty, which PagesToPrint takes as every page.
    if (!mw.get<controls::OptionButton>("optPrint", 0).Value()) {
        // A range was chosen: printing every page instead would be a wrong result.
        const std::optional<std::string> range = ParsePageRange(mw.get<ui::TextBox>("txtPrintCopies", 1).Text());
        if (!range) {
            Log(c, msg::kBadPageRange);
            return false;
        }
        o.pageRanges = *range;
    }
    const int pageType = mw.get<ui::ComboBox>("cmbPrint", 1).ListIndex();
    o.pageSet = pageType == 1   ? platform::PageSet::Odd
                : pageType == 2 ? platform::PageSet::Even
                                : platform::PageSet::All;
    o.collate = mw.get<controls::CheckBox>("chkPrintOpt").Value() == 1;
    o.title = c.file.Name;
    return true;
}

// Sleeps in short slices and pumps events, so the user can lift the pause or stop the run. A stop
// ends the hold even while the pause flag is still set.
void HoldWhilePaused(form::MainWindow& mw) {
    while (mw.state.PauseFlag == -1 && mw.state.StopFlag != -1) {
        mw.pump.Sleep(100);
        mw.pump.DoEvents();
    }
}

// Follows the job until it is printed; every other end writes the document's one line.
void WaitForJob(TaskContext& c, platform::PrintService& service, const std::string& printer, int job,
                std::chrono::milliseconds limit) {
    form::MainWindow& mw = c.mw;
    bool stallShown = false;
    std::chrono::milliseconds waited{0};
    for (;;) {
        HoldWhilePaused(mw);
        if (mw.state.StopFlag == -1) return Log(c, msg::kPrintWaitStopped);
        // A missing report ends the wait at once; there is no second attempt to read the queue.
        const std::optional<JobReport> report = service.Watch(printer, job);
        if (!report) return Log(c, msg::kPrinterUnreadable);
        switch (report->state) {
            case JobReport::State::Completed:
                return;
            case JobReport::State::Failed:
                return Log(c, report->message.empty() ? std::string(msg::kPrintFailed)
                                                      : msg::kPrintFailedBecause + report->message + "！");
            case JobReport::State::Stopped: {
                // It would stay in the queue for good, holding the printer's later jobs back.
                const bool cancelled = service.Cancel(printer, job);
                return Log(c, msg::kJobStoppedByQueue +
                                  (report->message.empty() ? std::string() : "（" + report->message + "）") +
                                  (cancelled ? msg::kJobCancelled : msg::kJobNotCancelled));
            }
            case JobReport::State::Stalled:
                // Once per stall: the box comes again only after the printer went on and stalled anew.
                if (!stallShown) {
                    stallShown = true;
                    const int answer = mw.MsgBox(StalledPrinterText(printer, report->message), ui::vbYesNo,
                                                 form::settings::kProgramTitle);
                    if (answer == ui::vbNo) {
                        // Answering no stops more than this job: the flag belongs to the window's
                        // shared state, so a later wait would end on it too. The pause flag is
                        // cleared along with it.
                        mw.state.StopFlag = -1;
                        mw.state.PauseFlag = 0;
                        if (service.Cancel(printer, job)) return Log(c, msg::kStalledJobCancelled);
                        return Log(c, msg::kPrintWaitStopped);
                    }
                }
                break;
            default:
                stallShown = false;
                break;
        }
        // The limit is tested after the job's state, so even a limit of 0 gives one reading. With
        // 2000 ms the job is read at 0, 1000 and 2000 ms before giving up. Only the sleeps below
        // count, not time spent paused or in the message box.
        if (waited >= limit) return Log(c, msg::kPrintTimedOut);
        // The second between two readings is split in halves so that events are handled every 500
        // ms.
        for (int half = 0; half < 2; ++half) {
            mw.pump.Sleep(500);
            waited += std::chrono::milliseconds(500);
            for (int i = 0; i < 3; ++i) mw.pump.DoEvents();
        }
    }
}

void PrintDocument(TaskContext& c, const PrintSetup& setup) {
    form::MainWindow& mw = c.mw;
    mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    std::string printer;
    platform::PrintOptions options;
    if (!ReadPanel(c, printer, options)) return;

    // Lives until this function returns, so the exported file stays in place during the whole wait
    // and is removed on the early returns as well.
    PrintFolder folder;
    const fs::path pdf = folder.path / (fs::path(c.file.Name).stem().string() + ".pdf");
    c.E.step([&] { c.doc->Activate(); });
    if (!folder.path.empty()) c.E.step([&] { c.doc->ExportAsFixedFormat(pdf.string(), word::exportformat::Pdf); });
    std::error_code ec;
    // The export is judged by the file it should have left, not by the step's result, so a failed
    // step and a missing file end in the same line.
    if (folder.path.empty() || !fs::is_regular_file(pdf, ec)) return Log(c, msg::kNoPrintFile);
    // A job with no page to print is stopped by the queue's filter: such a document is not sent.
    const std::optional<int> pages = setup.pageCount ? setup.pageCount(pdf.string()) : platform::PdfPageCount(pdf.string());
    // A page count that cannot be found does not hold the job back. A one-page document with only
    // even pages chosen gives 0 and stops here.
    if (pages && PagesToPrint(*pages, options) == 0) return Log(c, msg::kNoPageToPrint);

    // A service given in the setup takes precedence over the system's, as does the setup's page
    // counter above.
    std::shared_ptr<platform::PrintService> service = setup.service ? setup.service : platform::SystemPrintService();
    std::string reason;
    const int job = service->Submit(printer, pdf.string(), options, reason);
    if (job <= 0) return Log(c, msg::kPrintRefused + (reason.empty() ? std::string("未知原因") : reason) + "！");
    WaitForJob(c, *service, printer, job, setup.waitLimit);
}

}  // namespace

std::optional<int> ParseCopies(std::string_view text) {
    const std::optional<long> n = Whole(text);
    if (!n || *n < 1 || *n > kMaxCopies) return std::nullopt;
    return static_cast<int>(*n);
}

// The text is rebuilt from the parsed numbers, so blanks and leading zeros disappear: " 01 - 3,5"
// becomes "1-3,5". One bad part refuses the whole text: an empty one as in "1,", an open end as in
// "3-", or a reversed range as in "5-2".
std::optional<std::string> ParsePageRange(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        const std::string_view part =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        const std::size_t dash = part.find('-');
        const std::optional<long> from = Whole(part.substr(0, dash));
        // A part without a dash is a range of one page, so the order test below serves both forms.
        const std::optional<long> to = dash == std::string_view::npos ? from : Whole(part.substr(dash + 1));
        if (!from || !to || *from < 1 || *to < *from) return std::nullopt;
        if (!out.empty()) out += ',';
        out += std::to_string(*from);
        if (dash != std::string_view::npos) out += "-" + std::to_string(*to);
        if (comma == std::string_view::npos) return out;
        at = comma + 1;
    }
}

std::string StalledPrinterText(std::string_view printer, std::string_view message) {
    std::string text = kPrinterStalled;
    text += message.empty() ? std::string(kPrinterStalledNoReason) : std::string(message);
    text += "\r\n打印机：" + std::string(printer);
    return text + "\r\n\r\n" + kStalledQuestion;
}

// Goes page by page, not range by range, so overlaps count once: "1-3,2-4" in a ten-page document
// gives 4, or 2 with odd pages only. Pages past the end add nothing, so "8-9" in a five-page
// document gives 0.
int PagesToPrint(int pages, const platform::PrintOptions& options) {
    auto inRanges = [&](int page) {
        if (options.pageRanges.empty()) return true;
        std::string_view rest = options.pageRanges;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view part = rest.substr(0, comma);
            const std::size_t dash = part.find('-');
            // Text from ParsePageRange always parses again here, so the fallback 0 is not reached
            // for it.
            const long from = Whole(part.substr(0, dash)).value_or(0);
            const long to = dash == std::string_view::npos ? from : Whole(part.substr(dash + 1)).value_or(0);
            if (page >= from && page <= to) return true;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        return false;
    };
    int n = 0;
    for (int page = 1; page <= pages; ++page) {
        if (options.pageSet == platform::PageSet::Odd && page % 2 == 0) continue;
        if (options.pageSet == platform::PageSet::Even && page % 2 == 1) continue;
        if (inRanges(page)) ++n;
    }
    return n;
}

Operation PrintOperation(PrintSetup setup) {
    // The setup is captured by value, so the operation keeps its own copy and can outlive the
    // caller's.
    return [setup](TaskContext& c) { PrintDocument(c, setup); };
}

}  // namespace engine
