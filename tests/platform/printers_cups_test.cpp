// Printers and jobs on a running CUPS scheduler with the queue OrvantaPDF (scripts/cups-start).
#include "platform/printers.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/test_support.h"

namespace {
using platform::PrintJob;
using platform_test::TempFolder;

// The queue that scripts/cups-start adds to the running cupsd.
const char* kQueue = "OrvantaPDF";

// The block of one job in a job text: its three lines, or "" when the job is not listed.
std::string JobBlock(const std::string& text, int id) {
    // The line end belongs to the search text: without it, looking for job 1 would also match the
    // line of job 12.
    auto at = text.find("Job ID = " + std::to_string(id) + "\r\n");
    if (at == std::string::npos) return "";
    auto end = at;
    for (int line = 0; line < 3 && end != std::string::npos; ++line) end = text.find("\r\n", end) + 2;
    return text.substr(at, end - at);
}

// Sends the file as a job held indefinitely, so that it stays in the queue until the test releases
// or cancels it; otherwise it could finish before the test looks. Returns the job id, or 0 when
// CUPS refuses the job, which is why the callers first check for an id above 0.
int SubmitHeldJob(const std::string& file, const char* title) {
    cups_option_t* options = nullptr;
    int count = cupsAddOption("job-hold-until", "indefinite", 0, &options);
    int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, kQueue, file.c_str(), title, count, options);
    cupsFreeOptions(count, options);
    return id;
}

// Asks for the jobs of all users in all states, because a finished job is missing from the list of
// active ones. A job that is not found is reported as pending, so it cannot pass for a completed
// one.
ipp_jstate_t FinalState(int id) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == id) state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return state;
}

TEST(PrinterTest, CatalogueHoldsTheQueueAndTheServersDefault) {
    auto catalogue = platform::ListPrinters();
    EXPECT_NE(std::find(catalogue.names.begin(), catalogue.names.end(), kQueue), catalogue.names.end());
    std::string lpstat;
    // lpstat -e prints one destination per line, and the grep drops instances, whose names contain
    // a slash. The comparison further down is on the joined text, so the order of the names has to
    // match too.
    ASSERT_EQ(platform_test::RunCapture("lpstat -e | grep -v /", lpstat), 0);
    std::string listed;
    for (const auto& name : catalogue.names) listed += name + "\n";
    EXPECT_EQ(listed, lpstat);
    // The C locale fixes the English wording that the prefix below is compared with.
    ASSERT_EQ(platform_test::RunCapture("LC_ALL=C lpstat -d", lpstat), 0);
    const std::string prefix = "system default destination: ";
    ASSERT_EQ(lpstat.rfind(prefix, 0), 0u) << lpstat;
    // Takes the rest of the first line after the prefix. The prefix has 28 characters, so with
    // OrvantaPDF the line end is at 38 and 38 - 28 = 10 characters are the name.
    std::string expected = lpstat.substr(prefix.size(), lpstat.find('\n') - prefix.size());
    EXPECT_EQ(catalogue.defaultName, expected);
    EXPECT_EQ(platform::DefaultPrinterName(), expected);
}

TEST(PrinterTest, JobIsSeenUntilItCompletes) {
    TempFolder temp;
    std::ofstream(temp / "page.txt") << "Orvanta print test\n";
    // Taken before the job is sent, so that the time passed to the last query of this test is not
    // later than the job.
    const time_t submitted = time(nullptr);
    int id = SubmitHeldJob((temp / "page.txt").string(), "orvanta platform test");
    ASSERT_GT(id, 0) << cupsLastErrorString();

    std::string printerText, jobText;
    ASSERT_EQ(platform::GetPrinterJobStatus(kQueue, printerText, jobText), "Printer info retrieved");
    EXPECT_NE(printerText.find("Printer Name: OrvantaPDF\r\n"), std::string::npos) << printerText;
    EXPECT_NE(printerText.find("Port: cups-pdf:/\r\n"), std::string::npos) << printerText;
    std::string block = JobBlock(jobText, id);
    ASSERT_FALSE(block.empty()) << jobText;
    EXPECT_EQ(block.rfind("Job ID = " + std::to_string(id) + "\r\nTotal Pages = ", 0), 0u) << block;
    // The job is still held here and is nevertheless reported as printing, so a caller waiting for
    // the queue does not take it for finished.
    EXPECT_NE(block.find("\r\nPrinting  \r\n"), std::string::npos) << block;

    ipp_t* release = ippNewRequest(IPP_OP_RELEASE_JOB);
    char uri[256];
    snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", id);
    ippAddString(release, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(release, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself, so just the response is left for ippDelete.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, release, "/jobs"));
    // The IPP success codes run from 0 up to this one; a greater value means that the release was
    // refused and the wait below would run to its time limit.
    ASSERT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING) << cupsLastErrorString();

    // Other programs may print to the queue meanwhile; the wait ends when the queue is empty.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool empty = false;
    // Asks every 100 ms for at most 120 seconds. The steady clock keeps that limit right even if
    // the system time is set meanwhile.
    while (!empty && std::chrono::steady_clock::now() < until) {
        std::string p, j;
        platform::GetPrinterJobStatus(kQueue, p, j);
        empty = j == "No Print Jobs!";
        if (!empty) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(empty);
    // An empty queue alone could also mean that the job was canceled or aborted, so its final
    // state is read from the scheduler.
    EXPECT_EQ(FinalState(id), IPP_JSTATE_COMPLETED);

    // The completed job stays in the service's history but no longer counts, even when aborted jobs are asked for.
    std::string p, j;
    platform::GetPrinterJobStatus(kQueue, p, j, submitted);
    EXPECT_EQ(JobBlock(j, id), "");
}

TEST(PrinterTest, CanceledJobDoesNotCount) {
    TempFolder temp;
    std::ofstream(temp / "page.txt") << "cancel me\n";
    int id = SubmitHeldJob((temp / "page.txt").string(), "orvanta cancel test");
    ASSERT_GT(id, 0) << cupsLastErrorString();
    // The hold guarantees that there is still a job to cancel. The last argument 0 cancels it
    // without purging, so the scheduler may keep it in its history while the status text must
    // leave it out.
    ASSERT_TRUE(cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue, id, 0) == IPP_STATUS_OK) << cupsLastErrorString();
    std::string p, j;
    ASSERT_EQ(platform::GetPrinterJobStatus(kQueue, p, j, 0), "Printer info retrieved");
    EXPECT_EQ(JobBlock(j, id), "") << j;
}

// One name is well formed but unknown, the others contain a slash, a space or a # that would
// change the meaning of a printer URI. Each must end with the same error text, and both output
// strings must keep what the caller put in them.
TEST(PrinterTest, UnknownOrMalformedPrinterLeavesJobTextAsPassed) {
    for (std::string name : {"NoSuchOrvantaQueue", "../admin", "a b", "x#y"}) {
        std::string printerText = "before", jobText = "keep";
        std::string result = platform::GetPrinterJobStatus(name, printerText, jobText);
        EXPECT_EQ(result.rfind("Cannot open printer " + name, 0), 0u) << result;
        EXPECT_EQ(jobText, "keep") << name;
        EXPECT_EQ(printerText, "before") << name;
    }
}

TEST(PrinterTest, EmptyNameMeansTheDefaultPrinter) {
    std::string p, j;
    ASSERT_EQ(platform::GetPrinterJobStatus("", p, j), "Printer info retrieved");
    // The text must carry the real name of the default printer, not the empty name that was
    // passed.
    EXPECT_NE(p.find("Printer Name: " + platform::DefaultPrinterName() + "\r\n"), std::string::npos) << p;
    EXPECT_FALSE(j.empty());
}

}  // namespace
