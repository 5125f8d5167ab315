// Printing in the program as main() composes it, on the CUPS scheduler that scripts/cups-start
// runs: three real documents (.docx, .doc, .rtf) printed to the PDF queue OrvantaPDF with copies
// and a page range, the PDFs the queue writes found and their pages counted with pdfinfo, and the
// completed jobs' own attributes read back; and a stopped queue, which gives one stall box and the
// document's problem line within the wait's time limit.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/startup.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "engine/print_document.h"
#include "platform/printers.h"
#include "run/run_control.h"
#include "support/cups_pdf.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::PdfOutputFolder;
using testing_support::PdfPages;
using testing_support::PdfsFor;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

constexpr const char* kQueue = "OrvantaPDF";

// Administration of the scheduler: as root directly, otherwise through sudo without a prompt.
int Admin(const std::string& command) {
    return std::system(((geteuid() == 0 ? "" : "sudo -n ") + command + " >/dev/null 2>&1").c_str());
}

struct JobSeen {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    int copies = 0;
    std::string pageRanges;
    std::string handling;
};

// The jobs of a queue after `afterId`, by title, with the attributes the print service kept.
std::map<std::string, JobSeen> JobsAfter(const char* queue, int afterId) {
    std::map<std::string, JobSeen> seen;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id <= afterId) continue;
        JobSeen j;
        j.id = jobs[i].id;
        j.state = jobs[i].state;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     platform::PrinterUri(queue).c_str());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", j.id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        if (ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
            if (auto* a = ippFindAttribute(r, "copies", IPP_TAG_INTEGER)) j.copies = ippGetInteger(a, 0);
            if (auto* a = ippFindAttribute(r, "multiple-document-handling", IPP_TAG_KEYWORD))
                j.handling = ippGetString(a, 0, nullptr);
            if (auto* a = ippFindAttribute(r, "page-ranges", IPP_TAG_RANGE)) {
                for (int k = 0; k < ippGetCount(a); ++k) {
                    int upper = 0;
                    const int lower = ippGetRange(a, k, &upper);
                    if (k) j.pageRanges += ",";
                    j.pageRanges += std::to_string(lower) + (upper != lower ? "-" + std::to_string(upper) : "");
                }
            }
            ippDelete(r);
        }
        seen[jobs[i].title] = j;
    }
    cupsFreeJobs(count, jobs);
    return seen;
}

int LastJobId(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < count; ++i) last = std::max(last, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return last;
}

struct PrintRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "docs";
    // Names the queue keeps in its file names, unique to this test process.
    std::string token = "orvprint" + std::to_string(getpid());

    PrintRun() {
        // The wait's limit counts the program's sleeps: they take real time here as in the window,
        // or a queue slowed by a loaded machine would be taken for a stuck one.
        pump.setRealSleep(true);
        fs::create_directories(docs);
        platform::PrinterCatalogue printers = platform::ListPrinters();
        seams.printers = {printers.names, printers.defaultName};
        app::Form_Load(mw);
    }
    // A document of `pages` pages, each page saying its number.
    std::string Make(const std::string& name, long format, int pages) {
        auto d = maker->Documents()->Add();
        d->Activate();
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) {
                maker->Selection()->EndKey(word::unit::Story);
                maker->Selection()->InsertBreak(word::brk::Page);
            }
            d->Range()->InsertAfter("第" + std::to_string(p) + "页 page " + std::to_string(p));
        }
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void ChoosePrinter(const std::string& name) {
        auto& list = get<ui::ComboBox>("cmbPrint", 2);
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == name) list.userSelect(i);
        ASSERT_EQ(list.Text(), name);
    }
    void QueuePrint() {
        const tasks::CatalogueItem* item = tasks::ItemForText("17、打印");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        Click("cmdTxtTihuan", 4);
        ASSERT_EQ(list("lstPatchOpt", 1).items(), Strings{"17、打印"});
    }
    void Run(const Strings& paths) {
        for (const std::string& p : paths) list("lstFilePath").AddItem(p);
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        Click("cmdPatch", 0);  // every question answered with its first button (OK, Yes)
    }
};

TEST(PrintOffice, ThreeDocumentsReachThePdfQueueWithCopiesAndRange) {
    PrintRun f;
    const struct Doc {
        std::string path;
        int pages;         // in the document
        int pagesInRange;  // of "1,3-4"
    } docs[] = {
        {f.Make(f.token + "a.docx", word::format::XmlDocument, 5), 5, 3},
        {f.Make(f.token + "b.doc", word::format::Document97, 3), 3, 2},
        {f.Make(f.token + "c.rtf", word::format::Rtf, 4), 4, 3},
    };
    const fs::path out = PdfOutputFolder();
    const int lastJob = LastJobId(kQueue);

    f.ChoosePrinter(kQueue);
    auto& copies = f.get<ui::TextBox>("txtPrintCopies", 0);
    copies.userFocus();
    copies.setText("");
    copies.userType("2");
    f.get<controls::OptionButton>("optPrint", 1).userClick();
    f.get<ui::TextBox>("txtPrintCopies", 1).userFocus();
    f.get<ui::TextBox>("txtPrintCopies", 1).userType("1,3-4");
    f.QueuePrint();
    f.Run({docs[0].path, docs[1].path, docs[2].path});
    std::string lines;
    for (const std::string& line : f.list("lstLog").items()) lines += line + "\n";
    EXPECT_TRUE(lines.empty()) << lines;

    const auto jobs = JobsAfter(kQueue, lastJob);
    for (const Doc& d : docs) {
        const std::string name = fs::path(d.path).filename().string();
        SCOPED_TRACE(name);
        // Each job was seen completed before the run ended, with the panel's settings as its attributes.
        ASSERT_EQ(jobs.count(name), 1u);
        const JobSeen& j = jobs.at(name);
        EXPECT_EQ(j.state, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(j.copies, 2);
        EXPECT_EQ(j.pageRanges, "1,3-4");
        EXPECT_EQ(j.handling, "separate-documents-collated-copies");
        // The queue wrote the pages of the range, twice.
        const std::string stem = fs::path(d.path).stem().string();
        std::vector<fs::path> pdfs = PdfsFor(out, stem);
        ASSERT_EQ(pdfs.size(), 1u) << out;
        EXPECT_EQ(PdfPages(pdfs[0]), 2 * d.pagesInRange);
        fs::remove(pdfs[0]);
    }
    // The user's default printer is as it was.
    EXPECT_EQ(platform::DefaultPrinterName(), f.seams.printers.defaultName);
}

TEST(PrintOffice, AStoppedQueueGivesTheProblemLineWithinTheTimeLimit) {
    PrintRun f0;  // only to name the queue after this process
    const std::string queue = "OrvantaStopped" + std::to_string(getpid());
    ASSERT_EQ(Admin("lpadmin -p " + queue + " -E -v cups-pdf:/ -m raw"), 0);
    ASSERT_EQ(Admin("cupsdisable " + queue), 0);
    struct Cleanup {
        std::string queue;
        ~Cleanup() {
            Admin("cancel -a " + queue);
            Admin("lpadmin -x " + queue);
        }
    } cleanup{queue};

    PrintRun f;
    const std::string doc = f.Make(f.token + "stopped.docx", word::format::XmlDocument, 1);
    run::Control(f.mw).services.engine.operations[engine::TaskKind::Print] =
        engine::PrintOperation({nullptr, std::chrono::seconds(3)});
    f.ChoosePrinter(queue);
    f.QueuePrint();
    const std::int64_t sleptBefore = f.pump.sleptMs();
    f.Run({doc});
    const std::int64_t slept = f.pump.sleptMs() - sleptBefore;

    EXPECT_EQ(f.list("lstLog").items(), Strings{doc + "\t打印" + engine::msg::kPrintTimedOut});
    Strings stalls;
    for (const auto& m : f.dialogs.messages())
        if (m.prompt.rfind(engine::kPrinterStalled, 0) == 0) stalls.push_back(m.prompt);
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_NE(stalls[0].find("打印机：" + queue), std::string::npos) << stalls[0];
    // The run waited for the job the 3 s it was given, not the default ten minutes. Counted as the program's own
    // waits, so that a slow engine start on a busy machine does not count.
    EXPECT_GE(slept, 3000);
    EXPECT_LT(slept, 10000);
    // The job is still held by the stopped queue, as the line says.
    const auto jobs = JobsAfter(queue.c_str(), 0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.begin()->second.state, IPP_JSTATE_PENDING);
}

}  // namespace
