// The format task run by the built executable, driven from outside (e2e/e2e_driver.h): two real documents (a
// .docx made here with a title, empty lines, a numbered heading and a hyperlink, and a .doc with a hyperlink
// from the fixtures) added through the add-files dialog, the format panel's boxes ticked (title, empty lines,
// hyperlinks, numbered paragraphs, page numbers, the header rule) and the spacing before the body typed, the
// task queued and the run started. Afterwards both documents are reopened and read back.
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

// Declared in the unnamed namespace, this hides the e2e::Trim that the using directive brings in,
// so the calls below stay unambiguous. The loop takes off every trailing \r and \n, so "a\r\r"
// gives "a"; line ends inside the text stay.
std::string Trim(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    return t;
}

// Counts only the primary footer of the first section; page numbers in other sections or in
// first-page and even-page footers are not seen.
long OwnPageNumbers(const word::Ptr<word::Document>& d) {
    return d->Sections()->Item(1)->Footers()->Item(word::headerfooter::Primary)->PageNumbers()->Count();
}

class FormatE2e : public ProgramE2e {
protected:
    // Replaces a box's content instead of adding to it: the click gives the box the focus, then
    // ctrl+a and BackSpace empty it before the new text is typed.
    void retype(const char* name, int index, const std::string& text) {
        click(layout.Centre(name, index));
        user->Key("ctrl+a");
        user->Key("BackSpace");
        user->Type(text);
    }
};

TEST_F(FormatE2e, FormatTaskOnTwoRealDocuments) {
    failureShot = "format-failure.png";
    for (const char* old : {"format-panel.png", "format-finished.png", "format-failure.png"}) fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    // The run changes documents in place, so it gets a copy and the fixture stays as it was.
    fs::copy_file(FixtureDocuments() / "hyperlink.doc", docs / "b.doc");
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto d = maker->Documents()->Add();
        // Seven paragraphs: 1 the title, 3 the numbered heading, 6 and 7 body text; 2, 4 and 5 are
        // empty.
        d->Range()->InsertAfter("年度工作通知\r\r一、总体要求\r\r\r请访问官网了解详情\r本通知自发布之日起施行");
        auto link = d->Paragraphs()->Item(6)->Range();
        // Offsets 3 to 5 of paragraph 6 cover the two characters 官网, so the link sits inside a
        // sentence whose text must survive its removal.
        d->Hyperlinks()->Add(d->Range(link->Start() + 3, link->Start() + 5), std::string("http://example.com/"));
        d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text("奥凡达");
        // Gives the header style a bottom line, so that the check for None after the run has
        // something to prove.
        d->Styles()
            ->Item(word::style::Header)
            ->ParagraphFormat()
            ->Borders()
            ->Item(word::border::Bottom)
            ->LineStyle(word::linestyle::Single);
        word::SaveAsArgs a;
        a.FileName = (docs / "a.docx").string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    // A failed ASSERT in a helper only leaves that helper; without this check the test would go on
    // without a program.
    if (HasFatalFailure()) return;

    addDocumentsAndSaveList(docs, {"a.docx", "b.doc"}, listFile);
    if (HasFatalFailure()) return;

    selectCatalogueItem(2);
    if (HasFatalFailure()) return;
    for (int box : {0, 3, 4, 20, 7, 8}) {
        click(layout.Centre("chkTitle", box));
        std::this_thread::sleep_for(150ms);
    }
    retype("txtSet", 1, "0.5");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "format-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 11));
    // An empty id means that no such box appeared within the second, so a good run waits the full
    // time here.
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the add button refused the panel");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("format-finished.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";
    Close();

    testing_support::OfficeMaker reader(folder / "reader-engines");
    word::OpenArgs o;
    o.Visible = word::False;
    {
        o.FileName = (docs / "a.docx").string();
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        std::string text = d->Range()->Text();
        // With paragraphs 2, 4 and 5 gone, the old 3, 6 and 7 are now 2, 3 and 4, which the checks
        // below count on.
        EXPECT_EQ(Trim(text), "年度工作通知\r一、总体要求\r请访问官网了解详情\r本通知自发布之日起施行");
        EXPECT_EQ(d->Hyperlinks()->Count(), 0);
        auto title = d->Paragraphs()->Item(1)->Range();
        EXPECT_EQ(title->ParagraphFormat()->Alignment(), word::align::Center);
        EXPECT_NEAR(title->ParagraphFormat()->LineUnitAfter(), 1.5f, 0.06f);
        EXPECT_EQ(d->Paragraphs()->Item(2)->Range()->Font()->Bold(), word::True);
        EXPECT_EQ(d->Paragraphs()->Item(3)->Range()->Font()->Bold(), word::False);
        // Starts after the title, which has spacing of its own; the 0.5 typed in the panel reads
        // back as 6 points.
        for (long i = 2; i <= 4; ++i)
            EXPECT_NEAR(d->Paragraphs()->Item(i)->Range()->ParagraphFormat()->SpaceBefore(), 6, 0.06f) << i;
        // The document was made without page numbers, so exactly one shows that the run added them
        // once.
        EXPECT_EQ(OwnPageNumbers(d), 1);
        EXPECT_EQ(d->Styles()
                      ->Item(word::style::Header)
                      ->ParagraphFormat()
                      ->Borders()
                      ->Item(word::border::Bottom)
                      ->LineStyle(),
                  word::linestyle::None);
        d->Close(word::savechanges::DoNotSave);
    }
    {
        o.FileName = (docs / "b.doc").string();
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Hyperlinks()->Count(), 0);
        EXPECT_EQ(d->Paragraphs()->Item(1)->Range()->ParagraphFormat()->Alignment(), word::align::Center);
        EXPECT_GE(OwnPageNumbers(d), 1);
        d->Close(word::savechanges::DoNotSave);
    }
}

}  // namespace
