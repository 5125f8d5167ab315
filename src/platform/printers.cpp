/*
 * Lists the CUPS queues and describes one queue and its jobs as text. GetPrinterJobStatus settles
 * the queue name, asks for the printer and then for its jobs through Request and Send, gathers the
 * flat attribute list into PrintJob records and leaves their wording to FormatJobText. On the way
 * JobStatusFromCupsState turns each job state into a status bit or drops the job. ValidQueueName
 * runs before PrinterUri there, because the name becomes part of the address.
 */
#include "platform/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

// Ties ippDelete to unique_ptr, so requests not yet sent and replies are freed on every path.
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDelete>;

// Builds a request without sending it, so that a caller can add attributes first, as the job query
// does with "which-jobs".
IppPtr Request(ipp_op_t op, const std::string& printer, const std::vector<const char*>& attributes) {
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(printer).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(attributes.size()), nullptr, attributes.data());
    return IppPtr(request);
}

IppPtr Send(IppPtr request) {
    // release() gives up ownership because cupsDoRequest frees the request itself; keeping it
    // would free it twice.
    IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), "/"));
    // A reply with an error status is dropped and reported as null, so callers have a single
    // failure to test. The reason is still in cupsLastErrorString.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) return nullptr;
    return response;
}

std::string Text(ipp_attribute_t* attr) {
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value ? value : "";
}

std::string Text(ipp_t* ipp, const char* name) {
    return Text(ippFindAttribute(ipp, name, IPP_TAG_ZERO));
}

const char* PrinterStateWord(int state) {
    switch (state) {
        case IPP_PSTATE_IDLE:
            return "Idle";
        case IPP_PSTATE_PROCESSING:
            return "Printing";
        case IPP_PSTATE_STOPPED:
            return "Stopped";
        default:
            return "Unknown";
    }
}

}  // namespace

// Accepts 1 to 127 bytes without blanks, control characters, quotes or the characters that have a
// meaning in a URI path.
bool ValidQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    // The bytes are taken as unsigned so that UTF-8 names pass: as signed values, bytes from 128
    // up would be negative and fail the test against the blank.
    for (unsigned char c : name)
        if (c <= ' ' || c == '/' || c == '#' || c == '?' || c == '\\' || c == '\'' || c == '"' || c == 127)
            return false;
    return true;
}

std::string PrinterUri(const std::string& name) {
    char uri[1024];
    // The coding flag percent-encodes what a URI cannot hold as it stands, so a "%" in the name
    // becomes "%25".
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.c_str());
    return uri;
}

PrinterCatalogue ListPrinters() {
    PrinterCatalogue catalogue;
    cups_dest_t* dests = nullptr;
    // With no queues, or none that can be read, the loop does not run and the catalogue stays
    // empty.
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;  // instances are option sets of a queue, not queues
        // The strings are copied into the catalogue, because cupsFreeDests releases the originals.
        catalogue.names.push_back(dests[i].name);
        if (dests[i].is_default) catalogue.defaultName = dests[i].name;
    }
    cupsFreeDests(count, dests);
    return catalogue;
}

std::string DefaultPrinterName() {
    return ListPrinters().defaultName;
}

// Canceled and completed jobs give nullopt, as does a state of 0 from a job without one; such jobs
// do not appear in the text.
std::optional<uint32_t> JobStatusFromCupsState(int jobState) {
    switch (jobState) {
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_PROCESSING:
            return kJobPrinting;
        case IPP_JSTATE_STOPPED:
        case IPP_JSTATE_ABORTED:
            return kJobError;
        default:
            return std::nullopt;
    }
}

std::string FormatJobText(const std::vector<PrintJob>& jobs) {
    if (jobs.empty()) return "No Print Jobs!";
    // The words come out in this order, whatever the values of the bits.
    static const std::pair<uint32_t, const char*> kWords[] = {
        {kJobSpooling, "Spooling  "},
        {kJobOffline, "Off line  "},
        {kJobPaused, "Paused  "},
        {kJobError, "Error  "},
        {kJobPaperOut, "Paper Out  "},
        {kJobPrinting, "Printing  "},
        {kJobUserIntervention, "User Intervention Needed  "},
    };
    std::string text;
    for (const auto& job : jobs) {
        text += "Job ID = " + std::to_string(job.id) + "\r\n";
        text += "Total Pages = " + std::to_string(job.totalPages) + "\r\n";
        std::string status;
        // A message from the printer takes the place of the words for the bits; the bits are read
        // only when it is empty.
        if (!job.statusText.empty()) {
            status = job.statusText;
        } else if (job.status == 0) {
            status = "Ready!  \r\n";
        } else {
            for (const auto& [bit, word] : kWords)
                if (job.status & bit) status += word;
            // Reached when bits are set but none is in the table; the number is shown so that the
            // status is not lost.
            if (status.empty()) status = "Unknown Status of " + std::to_string(job.status);
        }
        text += status + "\r\n";
    }
    return text;
}

// The return value is a sentence for the reader, not a code. A failed query returns before
// PrinterText or JobText is touched; only a missing default printer throws.
std::string GetPrinterJobStatus(const std::string& printerName, std::string& PrinterText, std::string& JobText,
                                std::optional<time_t> abortedSince) {
    std::string name = printerName;
    if (name.empty()) {
        name = DefaultPrinterName();
        if (name.empty()) throw std::runtime_error("No default printer");
    }
    if (!ValidQueueName(name)) return "Cannot open printer " + name;

    IppPtr printer = Send(
        Request(IPP_OP_GET_PRINTER_ATTRIBUTES, name,
                {"printer-name", "printer-make-and-model", "device-uri", "printer-state", "printer-state-message"}));
    if (!printer) return "Cannot open printer " + name + " (" + cupsLastErrorString() + ")";

    IppPtr request = Request(IPP_OP_GET_JOBS, name,
                             {"job-id", "job-state", "job-impressions", "job-media-sheets", "job-printer-state-message",
                              "time-at-completed"});
    // Aborted jobs count as completed for CUPS, so "not-completed" would never return them. Asking
    // for "all" also brings canceled and completed jobs, which finish() drops again.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 abortedSince ? "all" : "not-completed");
    IppPtr response = Send(std::move(request));
    if (!response) return "Cannot read the print jobs of " + name + " (" + cupsLastErrorString() + ")";

    std::vector<PrintJob> jobs;
    // Each job is one attribute group; a separator ends it.
    PrintJob job;
    int state = 0;
    time_t completed = 0;
    // Closes the job collected so far and clears the three variables for the next one. The id test
    // skips groups that describe no job, such as the operation attributes at the start of the
    // reply.
    auto finish = [&] {
        if (job.id > 0) {
            auto bits = JobStatusFromCupsState(state);
            // An aborted job counts only from the given moment on: with abortedSince 1000, one
            // completed at 1000 is listed and one at 999 is not. Other states that have a status
            // bit are listed regardless of time.
            bool counts = bits && (state != IPP_JSTATE_ABORTED || (abortedSince && completed >= *abortedSince));
            if (counts) {
                job.status = *bits;
                if (state != IPP_JSTATE_PROCESSING)
                    job.statusText.clear();  // the printer's message is about the job it prints
                jobs.push_back(job);
            }
        }
        // Without this reset a job lacking an attribute would inherit the previous job's value.
        job = PrintJob{};
        state = 0;
        completed = 0;
    };
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr; attr = ippNextAttribute(response.get())) {
        const char* attrName = ippGetName(attr);
        if (!attrName) {
            finish();
            continue;
        }
        // Attributes may come in any order. Impressions are always taken, sheets only while the
        // total is 0, so 12 impressions and 6 sheets give 12 either way round.
        std::string n = attrName;
        if (n == "job-id")
            job.id = ippGetInteger(attr, 0);
        else if (n == "job-state")
            state = ippGetInteger(attr, 0);
        else if (n == "job-impressions" || (n == "job-media-sheets" && job.totalPages == 0))
            job.totalPages = ippGetInteger(attr, 0);
        else if (n == "job-printer-state-message")
            job.statusText = Text(attr);
        else if (n == "time-at-completed")
            completed = ippGetInteger(attr, 0);
    }
    // The last group may end without a separator, so its job is closed here; after a separator the
    // id is 0 and nothing is added twice.
    finish();

    // PrinterText is replaced while JobText below is appended to, so a caller that wants only this
    // printer's jobs passes an empty JobText. A missing printer state reads as 0 and shows as
    // "Unknown".
    PrinterText = "Printer Name: " + Text(printer.get(), "printer-name") + "\r\n" +
                  "Driver: " + Text(printer.get(), "printer-make-and-model") + "\r\n" +
                  "Port: " + Text(printer.get(), "device-uri") + "\r\n" + "Status: " +
                  PrinterStateWord(ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0)) +
                  "\r\n";
    JobText += FormatJobText(jobs);
    return "Printer info retrieved";
}

}  // namespace platform
