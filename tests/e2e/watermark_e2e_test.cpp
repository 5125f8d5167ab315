// A text watermark set by the built executable, driven from outside (e2e/e2e_driver.h): a real .docx
// of two sections (the second with a header of its own) added through the add-files dialog, catalogue
// item 14 chosen by a click on its row, the watermark text typed, the task queued and the run started.
// Afterwards the document is reopened and its header shapes read, and the package's header parts
// searched for the watermark markup.
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

TEST_F(ProgramE2e, TextWatermarkSetOnARealDocumentOfTwoSections) {
    failureShot = "watermark-failure.png";
    for (const char* old : {"watermark-panel.png", "watermark-finished.png", "watermark-failure.png"})
        fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    const std::string path = (docs / "two-sections.docx").string();
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("正文第一节");
        d->Sections()->Item(1)->Headers()->Item(1)->Range()->Text("第一节页眉");
        d->Activate();
        auto sel = maker->Selection();
        sel->EndKey(word::unit::Story);
        sel->InsertBreak(word::brk::SectionNextPage);
        sel->TypeText("正文第二节");
        auto h2 = d->Sections()->Item(2)->Headers()->Item(1);
        h2->LinkToPrevious(word::False);
        h2->Range()->Text("第二节页眉");
        word::SaveAsArgs a;
        a.FileName = path;
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }

    Start();
    if (HasFatalFailure()) return;

    const std::string listFile = (docs / "list.wordLst").string();
    addDocumentsAndSaveList(docs, {"two-sections.docx"}, listFile);
    if (HasFatalFailure()) return;

    selectCatalogueItem(14);
    if (HasFatalFailure()) return;

    click(layout.Centre("txtShuiY", 0));
    user->Type("奥凡达机密");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "watermark-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 16));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the add button refused the panel");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("watermark-finished.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "");
    Close();

    testing_support::OfficeMaker reader(folder / "reader-engines");
    word::OpenArgs o;
    o.FileName = path;
    o.Visible = word::False;
    auto d = reader->Documents()->Open(o);
    ASSERT_TRUE(d);
    auto shapes = d->Sections()->Item(1)->Headers()->Item(1)->Shapes();
    std::set<std::string> anchors;
    for (long i = 1; i <= shapes->Count(); ++i) {
        auto s = shapes->Item(i);
        ASSERT_EQ(s->Type(), word::shape::TextEffect);
        EXPECT_EQ(s->Name().rfind("PowerPlusWaterMarkObject", 0), 0u) << s->Name();
        EXPECT_EQ(s->TextEffect()->Text(), "奥凡达机密");
        anchors.insert(Trim(s->Anchor()->Text()));
    }
    // Each section's own header holds it; the headers' texts stay.
    EXPECT_EQ(anchors, (std::set<std::string>{"第一节页眉", "第二节页眉"}));
    d->Close(word::savechanges::DoNotSave);

    std::string listing, header;
    RunCommand({"unzip", "-Z1", path}, CurrentEnv(), &listing);
    int marked = 0;
    for (std::size_t at = listing.find("word/header"); at != std::string::npos;
         at = listing.find("word/header", at + 1)) {
        const std::string part = listing.substr(at, listing.find('\n', at) - at);
        RunCommand({"unzip", "-p", path, part}, CurrentEnv(), &header);
        if (header.find("<v:shape id=\"PowerPlusWaterMarkObject") != std::string::npos &&
            header.find("string=\"奥凡达机密\"") != std::string::npos)
            ++marked;
    }
    EXPECT_GE(marked, 2) << listing;
}

}  // namespace
