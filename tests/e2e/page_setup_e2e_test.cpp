// Page setup and document properties set by the built executable, driven from outside
// (e2e/e2e_driver.h): two real documents (a .docx with a first-page header and footer, a .doc with
// custom properties) added through the add-files dialog, the page-setup panel's margins and header
// distance typed, the properties panel's title and author typed, both tasks queued and the run
// started. Afterwards both documents are reopened and read back.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

using testing_support::FixtureDocuments;

constexpr float Pt(double cm) {
    return static_cast<float>(cm * 72.0 / 2.54);
}

class PageSetupE2e : public ProgramE2e {
protected:
    // A box's whole text replaced by typing.
    void retype(const char* name, int index, const std::string& text) {
        click(layout.Centre(name, index));
        user->Key("ctrl+a");
        user->Key("BackSpace");
        user->Type(text);
    }
};

TEST_F(PageSetupE2e, PageSetupAndPropertiesOnTwoRealDocuments) {
    failureShot = "pagesetup-failure.png";
    for (const char* old :
         {"pagesetup-panel.png", "properties-panel.png", "pagesetup-finished.png", "pagesetup-failure.png"})
        fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    fs::copy_file(FixtureDocuments() / "DiffFirstPageHeadFoot.docx", docs / "a.docx");
    fs::copy_file(FixtureDocuments() / "documentProperties.doc", docs / "b.doc");
    {
        // b.doc gets a custom property of its own, so that clearing them has something to do.
        testing_support::OfficeMaker maker(folder / "maker-engines");
        word::OpenArgs o;
        o.FileName = (docs / "b.doc").string();
        o.Visible = word::False;
        auto d = maker->Documents()->Open(o);
        ASSERT_TRUE(d);
        d->CustomDocumentProperties()->Add("项目", word::False, word::property::String, "甲");
        d->Save();
        d->Close();
    }
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;

    addDocumentsAndSaveList(docs, {"a.docx", "b.doc"}, listFile);
    if (HasFatalFailure()) return;

    // Page setup: the margins and the header distance typed (a letter typed into a margin box is dropped).
    selectCatalogueItem(3);
    if (HasFatalFailure()) return;
    retype("txtPage", 8, "3x");
    retype("txtPage", 10, "2.2");
    retype("txtPage", 15, "1.5");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "pagesetup-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 27));

    // Properties: title and author; the other boxes left blank leave their properties alone.
    selectCatalogueItem(4);
    if (HasFatalFailure()) return;
    retype("txtProperty", 0, "年度报告");
    retype("txtProperty", 2, "张三");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "properties-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 3));

    ASSERT_NO_FATAL_FAILURE(RunToSummary("pagesetup-finished.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";
    Close();

    testing_support::OfficeMaker reader(folder / "reader-engines");
    for (const char* name : {"a.docx", "b.doc"}) {
        SCOPED_TRACE(name);
        word::OpenArgs o;
        o.FileName = (docs / name).string();
        o.Visible = word::False;
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        auto ps = d->PageSetup();
        EXPECT_NEAR(ps->TopMargin(), Pt(3), 1);
        EXPECT_NEAR(ps->BottomMargin(), Pt(2), 1);
        EXPECT_NEAR(ps->LeftMargin(), Pt(2.2), 1);
        EXPECT_NEAR(ps->RightMargin(), Pt(2.6), 1);
        // Only a page with a header keeps a header distance in the engine's files.
        if (std::string(name) == "a.docx") {
            EXPECT_NEAR(ps->HeaderDistance(), Pt(1.5), 1);
        }
        EXPECT_EQ(d->BuiltInDocumentProperties()->Item("Title")->Value(), "年度报告");
        EXPECT_EQ(d->BuiltInDocumentProperties()->Item("Author")->Value(), "张三");
        EXPECT_EQ(d->CustomDocumentProperties()->Count(), 0);
        d->Close(word::savechanges::DoNotSave);
    }
}

}  // namespace
