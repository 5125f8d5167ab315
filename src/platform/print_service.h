#pragma once
// Printing a finished PDF file on a named print queue, and following that one job there.
//
// The print operation exports each document as PDF and hands it over here with its copies, pages,
// odd or even pages and collation as job options; then it watches its own job on the printer it
// was sent to until the job is done. Nothing here changes the user's default printer. The real
// service is CUPS; tests use a scripted fake.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class PageSet { All, Odd, Even };

struct PrintOptions {
    int copies = 1;
    std::string pageRanges;  // "1,3,6-9"; "" prints every page
    PageSet pageSet = PageSet::All;
    bool collate = true;
    std::string title;  // the job's name, as the queue lists it
};

// One job as the print service reports it.
struct JobReport {
    enum class State {
        Queued,     // waiting for the printer
        Printing,   // being printed
        Completed,  // done
        Stalled,    // held up by the printer (stopped, out of paper, in error); may go on later
        Failed,     // ended without being printed (aborted or canceled)
        Stopped,    // the queue stopped this job itself (a filter failed on it); it does not go on alone
    };
    State state = State::Queued;
    std::string message;  // the printer's own words on a stall or a failure; may be empty
};

class PrintService {
public:
    virtual ~PrintService() = default;
    // Hands `pdf` to `printer` as one job. Returns the job's id (> 0), or 0 with the reason in
    // `error`. Once an id is returned the service holds its own copy of the file.
    virtual int Submit(const std::string& printer, const std::string& pdf, const PrintOptions& options,
                       std::string& error) = 0;
    // The job's state on the printer it was sent to; nullopt when the printer or the job cannot be read.
    virtual std::optional<JobReport> Watch(const std::string& printer, int job) = 0;
    // Takes the job out of the queue; false when the queue refused.
    virtual bool Cancel(const std::string& printer, int job) = 0;
};

// The job options for these settings as CUPS takes them (name, value), in a fixed order.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const PrintOptions& options);

// The system's print service (CUPS on the local scheduler).
std::shared_ptr<PrintService> SystemPrintService();

}  // namespace platform
