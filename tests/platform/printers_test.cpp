/*
 * Compares the pure text and status functions of the printer code with tables of expected results,
 * so no print service is needed. One test turns job lists into the text that a waiting caller
 * searches, the other maps CUPS job states to status bits. The exact spaces and line ends matter,
 * because that caller looks for fixed pieces of the text.
 */
#include "platform/printers.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {
using platform::PrintJob;

// Each word is followed by two spaces and each job by a line end; a job without status bits gets
// one more empty line. A printer's own text replaces the words made from the bits, as in the row
// with Warming up.
TEST(JobTextTest, FormsTheTextsThePrintWaitReads) {
    struct Case {
        const char* what;
        std::vector<PrintJob> jobs;
        std::string text;
    };
    const Case cases[] = {
        {"empty queue", {}, "No Print Jobs!"},
        {"no status bit", {{7, 3, 0, ""}}, "Job ID = 7\r\nTotal Pages = 3\r\nReady!  \r\n\r\n"},
        {"error while printing",
         {{1, 1, platform::kJobError | platform::kJobPrinting, ""}},
         "Job ID = 1\r\nTotal Pages = 1\r\nError  Printing  \r\n"},
        {"paper out between error and printing",
         {{2, 0, platform::kJobError | platform::kJobPaperOut | platform::kJobPrinting, ""}},
         "Job ID = 2\r\nTotal Pages = 0\r\nError  Paper Out  Printing  \r\n"},
        {"every word in its order",
         {{3, 0, 1 | 2 | 8 | 16 | 32 | 64 | 1024, ""}},
         "Job ID = 3\r\nTotal Pages = 0\r\nSpooling  Off line  Paused  Error  Paper Out  Printing  "
         "User Intervention Needed  \r\n"},
        {"only the deleting bit",
         {{4, 2, platform::kJobDeleting, ""}},
         "Job ID = 4\r\nTotal Pages = 2\r\nUnknown Status of 4\r\n"},
        {"printer's own text wins",
         {{5, 9, platform::kJobError, "Warming up"}},
         "Job ID = 5\r\nTotal Pages = 9\r\nWarming up\r\n"},
        {"two jobs in order",
         {{8, 1, platform::kJobPrinting, ""}, {9, 2, platform::kJobPrinting, ""}},
         "Job ID = 8\r\nTotal Pages = 1\r\nPrinting  \r\nJob ID = 9\r\nTotal Pages = 2\r\nPrinting  \r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::FormatJobText(c.jobs), c.text) << c.what;

    // What the wait tests for: "Error  Printing" only when paper is not out, "Printing " in both.
    EXPECT_NE(cases[2].text.find("Error  Printing"), std::string::npos);
    // Paper Out stands between the two words here, so the text reads Error, Paper Out, Printing
    // and the search for Error directly followed by Printing fails.
    EXPECT_EQ(cases[3].text.find("Error  Printing"), std::string::npos);
    EXPECT_NE(cases[3].text.find("Printing "), std::string::npos);
}

TEST(JobTextTest, CupsJobStatesMapToPrintingOrError) {
    struct Case {
        ipp_jstate_t state;
        // No value means that the job no longer counts, which differs from a value of 0, a job
        // that is listed as ready.
        std::optional<uint32_t> bits;
    };
    const Case cases[] = {
        {IPP_JSTATE_PENDING, platform::kJobPrinting},
        {IPP_JSTATE_HELD, platform::kJobPrinting},
        {IPP_JSTATE_PROCESSING, platform::kJobPrinting},
        {IPP_JSTATE_STOPPED, platform::kJobError},
        {IPP_JSTATE_ABORTED, platform::kJobError},
        {IPP_JSTATE_CANCELED, std::nullopt},
        {IPP_JSTATE_COMPLETED, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::JobStatusFromCupsState(c.state), c.bits) << c.state;
}

}  // namespace
