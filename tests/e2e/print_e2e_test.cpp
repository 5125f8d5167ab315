// Printing with the built executable, driven from outside: a three-page document goes in through
// the add-files dialog, the list is saved, the print panel is chosen in the catalogue, the PDF queue
// OrvantaPDF (scripts/cups-start) picked in its printer list, two copies of pages 2-3 set and the
// task queued; after the run the PDF the queue wrote is found and its pages counted.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

TEST_F(ProgramE2e, ADocumentPrintedToThePdfQueue) {
    failureShot = "print-failure.png";
    for (const char* old : {"print-panel.png", "print-finished.png", "print-failure.png"}) fs::remove(shots / old);

    // A document of three pages, named so that the queue's file for it can be told apart.
    const std::string stem = "e2eprint" + std::to_string(getpid());
    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto d = maker->Documents()->Add();
        d->Activate();
        for (int p = 1; p <= 3; ++p) {
            if (p > 1) {
                maker->Selection()->EndKey(word::unit::Story);
                maker->Selection()->InsertBreak(word::brk::Page);
            }
            d->Range()->InsertAfter("第" + std::to_string(p) + "页");
        }
        word::SaveAsArgs a;
        a.FileName = (docs / (stem + ".docx")).string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    const fs::path out = testing_support::PdfOutputFolder();
    for (const fs::path& old : testing_support::PdfsFor(out, stem)) fs::remove(old);

    Start();
    if (HasFatalFailure()) return;

    // The document through the add-files dialog, the list saved through the save dialog.
    click(layout.Centre("cmdImportlist", 3));
    WindowInfo dialog = waitForWindow("请选择要添加的word文档：");
    ASSERT_FALSE(dialog.id.empty()) << failure("the add-files dialog did not open");
    user->Focus(dialog.id);
    user->Type((docs / (stem + ".docx")).string());
    user->Key("Return");
    ASSERT_TRUE(waitGone(dialog.id)) << failure("the add-files dialog stayed open");
    click(layout.Centre("cmdImportlist", 1));
    answerFileDialog("请保存word文档列表：", (docs / "list.wordLst").string());
    if (HasFatalFailure()) return;

    // The print panel: the queue picked in the printer list by typing its name into the open list,
    // two copies of pages 2-3, the task queued.
    selectCatalogueItem(17);
    if (HasFatalFailure()) return;
    click(layout.Centre("cmbPrint", 2));
    user->Type("OrvantaPDF");
    user->Key("Return");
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

}  // namespace
