// Printing with the built executable, driven from outside: a three-page document goes in through
// the add-files dialog, the list is saved, the print panel is chosen in the catalogue, the PDF queue
// OrvantaPDF (scripts/cups-start) picked in its printer list, two copies of pages 2-3 set and the
// task queued; after the run the PDF the queue wrote is found and its pages counted. The even pages
// of a one-page document are not sent at all.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/cups_pdf.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "word/constants.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Screenshot;
using testing_support::TempFolder;

// A document of `pages` pages, named so that the queue's file for it can be told apart.
void MakeDocument(const fs::path& makerFolder, const fs::path& file, int pages) {
    testing_support::OfficeMaker maker(makerFolder);
    auto d = maker->Documents()->Add();
    d->Activate();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) {
            maker->Selection()->EndKey(word::unit::Story);
            maker->Selection()->InsertBreak(word::brk::Page);
        }
        d->Range()->InsertAfter("第" + std::to_string(p) + "页");
    }
    word::SaveAsArgs a;
    a.FileName = file.string();
    a.FileFormat = word::format::XmlDocument;
    d->SaveAs(a);
    d->Close(word::savechanges::DoNotSave);
}

// Our jobs the queue still holds (any state but done), by the document's stem in their titles.
int JobsFor(const std::string& stem) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "OrvantaPDF", 0, CUPS_WHICHJOBS_ACTIVE);
    int found = 0;
    for (int i = 0; i < n; ++i)
        if (jobs[i].title && std::string(jobs[i].title).find(stem) != std::string::npos) ++found;
    cupsFreeJobs(n, jobs);
    return found;
}

struct PrintE2e : ProgramE2e {
    // The document through the add-files dialog, the list saved through the save dialog, the print
    // panel chosen and the PDF queue picked in its printer list by typing its name into the open list.
    void AddDocumentAndChoosePrinter(const fs::path& document) {
        click(layout.Centre("cmdImportlist", 3));
        WindowInfo dialog = waitForWindow("请选择要添加的word文档：");
        ASSERT_FALSE(dialog.id.empty()) << failure("the add-files dialog did not open");
        user->Focus(dialog.id);
        user->Type(document.string());
        user->Key("Return");
        ASSERT_TRUE(waitGone(dialog.id)) << failure("the add-files dialog stayed open");
        click(layout.Centre("cmdImportlist", 1));
        answerFileDialog("请保存word文档列表：", (document.parent_path() / "list.wordLst").string());
        if (HasFatalFailure()) return;
        selectCatalogueItem(17);
        if (HasFatalFailure()) return;
        click(layout.Centre("cmbPrint", 2));
        user->Type("OrvantaPDF");
        user->Key("Return");
    }
};

TEST_F(PrintE2e, ADocumentPrintedToThePdfQueue) {
    failureShot = "print-failure.png";
    for (const char* old : {"print-panel.png", "print-finished.png", "print-failure.png"}) fs::remove(shots / old);

    const std::string stem = "e2eprint" + std::to_string(getpid());
    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    MakeDocument(folder / "maker-engines", docs / (stem + ".docx"), 3);
    const fs::path out = testing_support::PdfOutputFolder();
    for (const fs::path& old : testing_support::PdfsFor(out, stem)) fs::remove(old);

    Start();
    if (HasFatalFailure()) return;

    // Two copies of pages 2-3, the task queued.
    ASSERT_NO_FATAL_FAILURE(AddDocumentAndChoosePrinter(docs / (stem + ".docx")));
    click(layout.Centre("txtPrintCopies", 0));
    user->Key("ctrl+a");
    user->Type("2");
    click(layout.Centre("optPrint", 1));
    click(layout.Centre("txtPrintCopies", 1));
    user->Type("2-3");
    ASSERT_TRUE(Screenshot(x->display(), shots / "print-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 4));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the task was refused");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("print-finished.png", {}));

    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "");
    Close();

    // The run waited for its job: the queue has written the PDF, two copies of two pages.
    const auto pdfs = testing_support::PdfsFor(out, stem);
    ASSERT_EQ(pdfs.size(), 1u) << "no PDF for " << stem << " in " << out;
    EXPECT_EQ(testing_support::PdfPages(pdfs[0]), 4);
    fs::remove(pdfs[0]);
}

// The even pages of a one-page document: there is nothing to print, so nothing is sent; the document
// has its own line naming that, no box blames the printer, and no job of ours is left in the queue.
TEST_F(PrintE2e, EvenPagesOfAOnePageDocumentAreNotSent) {
    failureShot = "print-even-failure.png";
    for (const char* old : {"print-even-finished.png", "print-even-failure.png"}) fs::remove(shots / old);

    const std::string stem = "e2eeven" + std::to_string(getpid());
    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    const fs::path document = docs / (stem + ".docx");
    MakeDocument(folder / "maker-engines", document, 1);
    const fs::path out = testing_support::PdfOutputFolder();
    for (const fs::path& old : testing_support::PdfsFor(out, stem)) fs::remove(old);

    Start();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AddDocumentAndChoosePrinter(document));
    // "偶数页": the third entry of the page list.
    click(layout.Centre("cmbPrint", 1));
    user->Key("Down");
    user->Key("Down");
    user->Key("Return");
    click(layout.Centre("cmdTxtTihuan", 4));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the task was refused");

    // A box of the printer ("Orvanta") would be a failure here.
    ASSERT_NO_FATAL_FAILURE(RunToSummary("print-even-finished.png", {"请按要求处理：", "提示：", "Orvanta"}));

    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"),
              document.string() + "\t打印   × 此文档在所选的打印范围内没有可打印的页，未打印！\r\n");
    click(layout.Centre("cmdLog", 3));  // back from the record tab the run ended on
    Close();
    EXPECT_EQ(JobsFor(stem), 0);
    EXPECT_TRUE(testing_support::PdfsFor(out, stem).empty());
}

}  // namespace
