/*
 * Sends PDF files to CUPS queues and turns the scheduler's replies into JobReport values. Submit
 * returns a job id, which the caller passes with the same printer name to Watch, and to Cancel to
 * drop the job. Watch keeps nothing between calls: each one asks afresh for the attributes of the
 * job and of the printer through Ask. The job's own state decides first; the printer's condition
 * matters only while the job is neither finished nor stopped.
 */
#include "platform/print_service.h"

#include <cups/cups.h>

#include <memory>

#include "platform/printers.h"

namespace platform {

namespace {

// Lets unique_ptr free a reply with ippDelete, so every early return in Watch releases both
// replies.
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDelete>;

// Builds one request and waits for its reply. A job of 0 leaves out "job-id", which makes the
// request about the printer itself. The result is null when no reply came or the status is an
// error.
IppPtr Ask(ipp_op_t op, const std::string& printer, int job, const std::vector<const char*>& attributes) {
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(printer).c_str());
    if (job > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(attributes.size()), nullptr, attributes.data());
    // cupsDoRequest frees the request whatever the outcome, so only the reply needs an owner.
    IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // The codes up to this one are successes, including replies where the server ignored or
    // replaced some attributes.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) return nullptr;
    return response;
}

// First value of the named attribute; a missing attribute or one that is not text reads as "".
std::string Text(ipp_t* ipp, const char* name) {
    ipp_attribute_t* attr = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value ? value : "";
}

// A printer state reason that holds jobs up: "media-empty-error", "offline-report" and the like.
bool HoldsJobsUp(const std::string& reason) {
    // The ending carries the severity: "media-empty-error" holds jobs up, while
    // "media-low-warning" does not. Reasons starting with "offline" or "paused" count whatever
    // their ending.
    auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return reason.size() >= t.size() && reason.compare(reason.size() - t.size(), t.size(), t) == 0;
    };
    return endsWith("-error") || reason.rfind("offline", 0) == 0 || reason.rfind("paused", 0) == 0;
}

class CupsPrintService : public PrintService {
public:
    int Submit(const std::string& printer, const std::string& pdf, const PrintOptions& options,
               std::string& error) override {
        if (!ValidQueueName(printer)) {
            error = "no such printer";
            return 0;
        }
        cups_option_t* list = nullptr;
        // cupsAddOption returns the new length of the list and may move it, so both count and list
        // are carried from one call to the next.
        int count = 0;
        for (const auto& [name, value] : CupsJobOptions(options))
            count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
        const int id =
            cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), pdf.c_str(), options.title.c_str(), count, list);
        cupsFreeOptions(count, list);
        // The reason is read right after the failed call, since cupsLastErrorString reports on the
        // latest CUPS request of the thread.
        if (id <= 0) error = cupsLastErrorString() ? cupsLastErrorString() : "refused";
        return id;
    }

    std::optional<JobReport> Watch(const std::string& printer, int job) override {
        if (!ValidQueueName(printer) || job <= 0) return std::nullopt;
        IppPtr j = Ask(IPP_OP_GET_JOB_ATTRIBUTES, printer, job,
                       {"job-state", "job-state-message", "job-printer-state-message"});
        // The printer is asked even when the job turns out to be finished, so a printer that
        // cannot be read gives nullopt in that case too.
        IppPtr p = Ask(IPP_OP_GET_PRINTER_ATTRIBUTES, printer, 0,
                       {"printer-state", "printer-state-message", "printer-state-reasons"});
        if (!j || !p) return std::nullopt;
        ipp_attribute_t* stateAttr = ippFindAttribute(j.get(), "job-state", IPP_TAG_ENUM);
        if (!stateAttr) return std::nullopt;
        const int state = ippGetInteger(stateAttr, 0);

        JobReport report;
        // The printer's message about the job is preferred, and the general job message fills in
        // when it is empty.
        std::string jobMessage = Text(j.get(), "job-printer-state-message");
        if (jobMessage.empty()) jobMessage = Text(j.get(), "job-state-message");
        // Settled states return here without a look at the printer: a completed job stays
        // Completed even if the printer has stopped since. Pending and held jobs fall through to
        // the printer check along with the one being printed.
        switch (state) {
            case IPP_JSTATE_COMPLETED:
                report.state = JobReport::State::Completed;
                return report;
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                report.state = JobReport::State::Failed;
                report.message = jobMessage;
                return report;
            case IPP_JSTATE_STOPPED:
                report.state = JobReport::State::Stopped;
                report.message = jobMessage;
                return report;
            default:
                break;
        }
        // Anything but processing that gets this far counts as Queued, a held job included.
        report.state = state == IPP_JSTATE_PROCESSING ? JobReport::State::Printing : JobReport::State::Queued;
        bool stalled = false;
        ipp_attribute_t* printerState = ippFindAttribute(p.get(), "printer-state", IPP_TAG_ENUM);
        // Either sign is enough: the queue is stopped, or one of its reasons holds jobs up
        // although the state still says idle or processing.
        if (printerState && ippGetInteger(printerState, 0) == IPP_PSTATE_STOPPED) stalled = true;
        if (ipp_attribute_t* reasons = ippFindAttribute(p.get(), "printer-state-reasons", IPP_TAG_ZERO))
            for (int i = 0; i < ippGetCount(reasons); ++i)
                if (const char* r = ippGetString(reasons, i, nullptr); r && HoldsJobsUp(r)) stalled = true;
        // Stalled replaces Queued or Printing, as the job will not move until the printer does.
        if (stalled) {
            report.state = JobReport::State::Stalled;
            report.message = Text(p.get(), "printer-state-message");
            if (report.message.empty()) report.message = jobMessage;
        }
        return report;
    }

    bool Cancel(const std::string& printer, int job) override {
        if (!ValidQueueName(printer) || job <= 0) return false;
        // The last argument 0 cancels the job without purging its record.
        return cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0) == IPP_STATUS_OK;
    }
};

}  // namespace

// Page ranges and page set are left out when they select everything. Two collated copies of the
// odd pages among 1 to 9 give copies=2, page-ranges=1-9, page-set=odd and the collated handling
// keyword.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const PrintOptions& options) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("copies", std::to_string(options.copies));
    if (!options.pageRanges.empty()) out.emplace_back("page-ranges", options.pageRanges);
    if (options.pageSet != PageSet::All) out.emplace_back("page-set", options.pageSet == PageSet::Odd ? "odd" : "even");
    out.emplace_back("multiple-document-handling",
                     options.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    return out;
}

std::shared_ptr<PrintService> SystemPrintService() {
    return std::make_shared<CupsPrintService>();
}

}  // namespace platform
