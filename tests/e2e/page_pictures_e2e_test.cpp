// Page pictures and PDF made by the built executable, driven from outside (e2e/e2e_driver.h): two real
// documents with the same base name (a .docx and a .doc of two pages with a different first-page header)
// added through the add-files dialog, catalogue item 7 chosen, the output folder picked with its
// button, and two runs: a PDF of each, then one PNG picture per page. The outputs never replace each
// other; the PDFs' pages are counted by pdfinfo and every picture is decoded by libpng.
#include <png.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

using testing_support::FixtureDocuments;

bool PngSize(const fs::path& p, int& w, int& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    return true;
}

TEST_F(ProgramE2e, PdfAndPagePicturesOfTwoDocumentsWithOneBaseName) {
    failureShot = "page-pictures-failure.png";
    for (const char* old : {"page-pictures-panel.png", "page-pictures-pdf.png", "page-pictures-png.png",
                            "page-pictures-failure.png"})
        fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    const fs::path out = folder / "输出";
    fs::create_directories(docs);
    fs::create_directories(out);
    fs::copy_file(FixtureDocuments() / "DiffFirstPageHeadFoot.docx", docs / "两页.docx");
    fs::copy_file(FixtureDocuments() / "DiffFirstPageHeadFoot.doc", docs / "两页.doc");
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;

    addDocumentsAndSaveList(docs, {"两页.docx", "两页.doc"}, listFile);
    if (HasFatalFailure()) return;

    selectCatalogueItem(7);
    if (HasFatalFailure()) return;
    click(layout.Centre("cmdTxtTihuan", 30));
    answerFolderDialog("请选择图片要保存的文件夹", out);
    if (HasFatalFailure()) return;
    click(layout.Centre("chkPDF"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "page-pictures-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 29));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the task was refused");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("page-pictures-pdf.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";

    // The same queue entry again, now one PNG picture per page: the panel is read when the run works.
    selectCatalogueItem(7);
    if (HasFatalFailure()) return;
    click(layout.Centre("chkPDF"));
    click(layout.Centre("optPicSave", 1));
    ASSERT_NO_FATAL_FAILURE(RunToSummary("page-pictures-png.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";
    Close();

    for (const char* pdf : {"两页.pdf", "两页 (2).pdf"}) {
        SCOPED_TRACE(pdf);
        ASSERT_TRUE(fs::exists(out / pdf));
        std::string info;
        RunCommand({"pdfinfo", (out / pdf).string()}, CurrentEnv(), &info);
        const auto at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        EXPECT_EQ(std::atoi(info.c_str() + at + 6), 2) << info;
    }
    for (const char* pages : {"两页", "两页 (2)"}) {
        SCOPED_TRACE(pages);
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        ASSERT_TRUE(PngSize(out / pages / "1.png", w1, h1));
        ASSERT_TRUE(PngSize(out / pages / "2.png", w2, h2));
        EXPECT_GT(w1, 300);
        EXPECT_GT(h1, 300);
        EXPECT_EQ(w1, w2);
        EXPECT_FALSE(fs::exists(out / pages / "3.png"));
    }
}

}  // namespace
