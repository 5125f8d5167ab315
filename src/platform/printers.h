#pragma once
// Printers and print jobs over CUPS.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The print queues the user can print to, in the print service's order, and the default one ("" when none).
struct PrinterCatalogue {
    std::vector<std::string> names;
    std::string defaultName;
};

// Reads the printer list and the default printer from the print service; empty when it does not answer.
PrinterCatalogue ListPrinters();

// The default printer's name, "" when there is none.
std::string DefaultPrinterName();

// Queue names come from the caller: anything that could change a request's path is refused.
bool ValidQueueName(const std::string& name);
// The scheduler's address of a queue.
std::string PrinterUri(const std::string& name);

// Status bits of a job, as the job text reports them.
enum JobStatusBits : uint32_t {
    kJobPaused = 1,
    kJobError = 2,
    kJobDeleting = 4,
    kJobSpooling = 8,
    kJobPrinting = 16,
    kJobOffline = 32,
    kJobPaperOut = 64,
    kJobUserIntervention = 1024,
};

// One job of a queue as the job text describes it; `statusText` is the printer's own message, when it has one.
struct PrintJob {
    int id = 0;
    int totalPages = 0;
    uint32_t status = 0;
    std::string statusText;
};

// Status bits for a CUPS job state (ipp_jstate_t): pending, held and processing are printing; stopped and aborted
// are an error; completed and canceled jobs no longer count (nullopt).
std::optional<uint32_t> JobStatusFromCupsState(int jobState);

// The job text for a queue: "No Print Jobs!" when empty, else per job "Job ID = n", "Total Pages = n" and its
// status words ("Error  Printing  " …), each line ending in CR LF.
std::string FormatJobText(const std::vector<PrintJob>& jobs);

// Appends the job text of `printerName`'s queue to `JobText` (callers pass it empty) and fills `PrinterText` with
// the printer's name, driver, port and state. An empty name means the default printer, and throws
// std::runtime_error when there is none. Aborted jobs count (as errors) only when they ended at or after
// `abortedSince`, since the print service keeps them in its history. Returns "Printer info retrieved", or an error
// text and leaves `JobText` as passed when the printer or its jobs cannot be read.
std::string GetPrinterJobStatus(const std::string& printerName, std::string& PrinterText, std::string& JobText,
                                std::optional<time_t> abortedSince = std::nullopt);

}  // namespace platform
