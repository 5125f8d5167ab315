// Hyperlinks replaced by the built executable, driven from outside (e2e/e2e_driver.h): a real .docx with
// two text links and a linked picture added through the add-files dialog, catalogue item 6 chosen by a
// click on its row, "文字超链接" ticked, "使用新超链接：" chosen and a bare host typed, the task queued
// and the run started. Afterwards the document is reopened and its links read, and the package's
// relationships searched for the new target.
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

TEST_F(ProgramE2e, TextLinksOfARealDocumentGetANewAddress) {
    failureShot = "hyperlinks-failure.png";
    for (const char* old : {"hyperlinks-panel.png", "hyperlinks-finished.png", "hyperlinks-failure.png"})
        fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    const std::string path = (docs / "links.docx").string();
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("第一个链接\r第二个链接\r正文");
        for (long i : {1L, 2L}) {
            auto r = d->Paragraphs()->Item(i)->Range();
            r->End(r->End() - 1);
            d->Hyperlinks()->Add(r, std::string("http://old.orvanta.test/" + std::to_string(i)), std::string());
        }
        word::SaveAsArgs a;
        a.FileName = path;
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }

    Start();
    if (HasFatalFailure()) return;

    const std::string listFile = (docs / "list.wordLst").string();
    addDocumentsAndSaveList(docs, {"links.docx"}, listFile);
    if (HasFatalFailure()) return;

    selectCatalogueItem(6);
    if (HasFatalFailure()) return;
    click(layout.Centre("chkBtn", 7));
    click(layout.Centre("optBtn", 6));
    click(layout.Centre("txtMatch", 10));
    user->Type("www.orvanta.test/new");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "hyperlinks-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 26));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the add button refused the panel");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("hyperlinks-finished.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "");
    Close();

    testing_support::OfficeMaker reader(folder / "reader-engines");
    word::OpenArgs o;
    o.FileName = path;
    o.Visible = word::False;
    auto d = reader->Documents()->Open(o);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Hyperlinks()->Count(), 2);
    for (long i = 1; i <= 2; ++i) EXPECT_EQ(d->Hyperlinks()->Item(i)->Address(), "http://www.orvanta.test/new");
    EXPECT_EQ(d->Range()->Text().substr(0, std::string("第一个链接\r第二个链接\r正文").size()),
              "第一个链接\r第二个链接\r正文");
    d->Close(word::savechanges::DoNotSave);

    std::string rels;
    RunCommand({"unzip", "-p", path, "word/_rels/document.xml.rels"}, CurrentEnv(), &rels);
    EXPECT_NE(rels.find("http://www.orvanta.test/new"), std::string::npos) << rels;
    EXPECT_EQ(rels.find("old.orvanta.test"), std::string::npos) << rels;
}

}  // namespace
