// Behaviour of the in-memory word processor that the operations rely on beyond the contract.
#include <gtest/gtest.h>

#include <filesystem>

#include "word/sim/engine.h"

using namespace word;

namespace {

// Fixture with a fresh application per test. Doc builds the text, Main reads it back, and
// ReplaceAll works on whatever the selection is in, so a test activates its document first.
struct Sim : ::testing::Test {
    std::shared_ptr<sim::SimApplication> app = sim::CreateApplication();
    Ptr<Document> Doc(const std::vector<std::string>& paras) {
        auto doc = app->Documents()->Add();
        std::string t;
        for (size_t i = 0; i < paras.size(); ++i) t += (i ? "\r" : "") + paras[i];
        doc->Range()->InsertAfter(t);
        return doc;
    }
    // The text of the main story without its final paragraph mark. Only that one byte is dropped,
    // so inner marks and section breaks stay visible to the comparison.
    static std::string Main(const Ptr<Document>& d) {
        std::string t = d->Range()->Text();
        t.pop_back();
        return t;
    }
    // Replaces every match in the story that holds the selection, and only there. The search
    // options are written on each call because the find object belongs to the selection and keeps
    // its state. Font criteria are neither set nor cleared here: with format on, those the caller
    // put on the find object apply.
    void ReplaceAll(const std::string& find, const std::string& repl, bool format = false) {
        auto f = app->Selection()->Find();
        f->Text(find);
        f->Replacement()->Text(repl);
        f->Forward(True);
        // Lets the search go on past the end of the story, so text before the selection is covered
        // too.
        f->Wrap(wrap::Continue);
        f->Format(format ? True : False);
        f->MatchCase(False);
        f->MatchWholeWord(False);
        f->MatchByte(True);
        f->MatchWildcards(False);
        f->MatchSoundsLike(False);
        f->MatchAllWordForms(False);
        FindExecuteArgs a;
        a.Replace = replace::All;
        f->Execute(a);
    }
};

TEST_F(Sim, ShapesOfHeadersAreDocumentWideAndTextBoxesTakeReplacements) {
    auto doc = Doc({"正文 甲方"});
    doc->Activate();
    app->Selection()->EndKey(unit::Story);
    app->Selection()->InsertBreak(brk::SectionNextPage);
    auto s1 = doc->Sections()->Item(1);
    auto s2 = doc->Sections()->Item(2);
    // Gives section 2 a primary header of its own instead of the one shared with section 1.
    s2->Headers()->Item(1)->LinkToPrevious(False);
    auto mainBox = doc->Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 100, 40);
    mainBox->TextFrame()->TextRange()->Text("框内甲方");
    s1->Headers()->Item(1)->Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 50, 20);
    s2->Footers()->Item(1)->Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 50, 20);

    // Only the box in the main text; the two anchored in a header and a footer are not counted.
    EXPECT_EQ(doc->Shapes()->Count(), 1);
    // Every header and footer sees the shapes of all of them.
    EXPECT_EQ(s1->Headers()->Item(1)->Shapes()->Count(), 2);
    // Item 3 is another header than the ones used above, yet it reports both boxes.
    EXPECT_EQ(s2->Headers()->Item(3)->Shapes()->Count(), 2);
    EXPECT_EQ(s1->Headers()->Item(1)->Shapes()->Item(1)->TextFrame()->HasText(), False);

    // The content replace: main text, then each text-bearing shape through its selection.
    doc->Activate();
    app->Selection()->HomeKey(unit::Story);
    ReplaceAll("甲方", "乙方");
    auto shapes = doc->Shapes();
    // Collections count from 1, so the last index is Count itself.
    for (long i = 1; i <= shapes->Count(); ++i) {
        auto sh = shapes->Item(i);
        if (sh->Type() == shape::TextBox && sh->TextFrame()->HasText() != False) {
            // Moves the selection into the box; without this the second replace would search the
            // main text again.
            sh->Select();
            ReplaceAll("甲方", "乙方");
        }
    }
    // The section break reads as a form feed, and the empty last paragraph adds only the mark that
    // Main removes.
    EXPECT_EQ(Main(doc), "正文 乙方\f");
    EXPECT_EQ(mainBox->TextFrame()->TextRange()->Text(), "框内乙方\r");
}

// A formatting criterion limits a replace. In "a b c" the spaces are at positions 1 and 3; the one
// at 3 is underlined, so the first pass removes only the one at 1.
TEST_F(Sim, SpacesWithoutUnderlineOnly) {
    auto doc = Doc({"a b c"});
    doc->Range(3, 4)->Font()->Underline(underline::Single);  // the second space
    doc->Activate();
    auto f = app->Selection()->Find();
    f->Font()->Underline(underline::None);
    ReplaceAll(" ", "", true);
    EXPECT_EQ(Main(doc), "ab c");
    // The criterion stays on the find object until it is cleared.
    EXPECT_EQ(app->Selection()->Find()->Font()->Underline(), underline::None);
    // With the underline criterion gone the same call also takes the underlined space.
    app->Selection()->Find()->ClearFormatting();
    ReplaceAll(" ", "", true);
    EXPECT_EQ(Main(doc), "abc");
}

// A collapsed selection makes the converter work on the whole document, not on an empty range. The
// second paragraph needs conversion by terms: 軟體 becomes 软件, where single characters would give
// 软体.
TEST_F(Sim, TraditionalSimplifiedConversionFromACaretConvertsTheDocument) {
    auto doc = Doc({"漢字與簡體", "軟體開發"});
    doc->Range(0, 2)->Font()->Bold(True);
    doc->Activate();
    app->Selection()->HomeKey(unit::Story);
    app->Selection()->Range()->TCSCConverter(tcsc::TraditionalToSimplified, True, False);
    EXPECT_EQ(Main(doc), "汉字与简体\r软件开发");
    EXPECT_EQ(doc->Range(0, 2)->Font()->Bold(), True);  // formats stay with their characters
    EXPECT_EQ(doc->Range(2, 5)->Font()->Bold(), False);
    // The way back restores both paragraphs, the term included.
    app->Selection()->Range()->TCSCConverter(tcsc::SimplifiedToTraditional, True, True);
    EXPECT_EQ(Main(doc), "漢字與簡體\r軟體開發");
}

// Read-only protection refuses edits to text, password and page setup alike.
TEST_F(Sim, ProtectionRefusesChangesUntilRemoved) {
    auto doc = Doc({"原文"});
    ProtectArgs p;
    p.Type = protection::AllowOnlyReading;
    p.Password = "k";
    doc->Protect(p);
    EXPECT_THROW(doc->Range()->InsertAfter("x"), Error);
    EXPECT_THROW(doc->Password("p"), Error);
    EXPECT_THROW(doc->PageSetup()->TopMargin(10), Error);
    // The refused insertion left nothing behind.
    EXPECT_EQ(Main(doc), "原文");
    doc->Unprotect(std::string("k"));
    doc->Range()->InsertAfter("x");
    EXPECT_EQ(Main(doc), "原文x");
}

TEST_F(Sim, CurrentPageFooterThroughTheViewAndPageNumbers) {
    auto doc = Doc({"正文"});
    doc->Activate();
    auto view = doc->ActiveWindow()->ActivePane()->View();
    // Moves the selection into the footer, which is what makes the HeaderFooter call on the
    // selection valid.
    view->SeekView(seek::CurrentPageFooter);
    auto hf = app->Selection()->HeaderFooter();
    EXPECT_EQ(hf->IsHeader(), False);
    // The first section has no section before it to be linked to.
    EXPECT_EQ(hf->LinkToPrevious(), False);
    doc->Sections()->Item(1)->Footers()->Item(1)->PageNumbers()->Add(pagenumber::Center, True);
    // The number was added through the section, and the object taken earlier from the selection
    // sees it: both stand for the same footer.
    EXPECT_EQ(hf->PageNumbers()->Count(), 1);
    // A first-page footer is there only with a different first page.
    EXPECT_THROW(view->SeekView(seek::FirstPageFooter), Error);
    view->SeekView(seek::MainDocument);
    // Back in the main text the selection is in no header or footer, so asking for one is an
    // error.
    EXPECT_THROW(app->Selection()->HeaderFooter(), Error);
}

TEST_F(Sim, RangesFollowEditsAndEmptyParagraphsCanBeDeleted) {
    auto doc = Doc({"一", "", "二"});
    // Held across the edits below on purpose: a range has to follow its text, not its old offsets.
    auto last = doc->Paragraphs()->Item(3)->Range();
    EXPECT_EQ(last->Text(), "二\r");
    doc->Paragraphs()->Item(2)->Range()->Delete();
    EXPECT_EQ(Main(doc), "一\r二");
    EXPECT_EQ(last->Text(), "二\r");  // the range moved with the deletion
    doc->Range(0, 0)->InsertBefore("前");
    // The start was 3 in "一\r\r二", fell to 2 with the empty paragraph and is 3 again after 前 went
    // in front.
    EXPECT_EQ(last->Start(), 3);
    // The final paragraph mark cannot be deleted.
    doc->Range()->Delete();
    EXPECT_EQ(doc->Range()->Text(), "\r");
}

TEST_F(Sim, FirstLineThroughHomeAndEndKeys) {
    auto doc = Doc({"第一行标题", "第二行"});
    doc->Activate();
    auto sel = app->Selection();
    sel->HomeKey(unit::Story);
    // Extends to the end of the line but not over the paragraph mark, so the text read back has no
    // "\r".
    sel->EndKey(unit::Line, movement::Extend);
    EXPECT_EQ(sel->Text(), "第一行标题");
    // A manual line break ends the line too.
    doc->Range(0, 0)->InsertBefore("上\v");
    // The selection is set anew because the insertion changed which text comes first.
    sel->HomeKey(unit::Story);
    sel->EndKey(unit::Line, movement::Extend);
    EXPECT_EQ(sel->Text(), "上");
    sel->EndKey(unit::Story);
    // From the end of the story this goes to the start of the last line only, here the start of
    // paragraph 2.
    sel->HomeKey(unit::Line);
    EXPECT_EQ(sel->Start(), doc->Paragraphs()->Item(2)->Range()->Start());
}

TEST_F(Sim, FieldsUnlinkedInTheTextAndInTextFrames) {
    auto doc = Doc({"页码 链接"});
    // A collapsed range inserts the field between 码 and the space. Its result "1" takes one
    // position, which is why 链接 is at 4 to 6 in the next call.
    doc->Fields()->Add(doc->Range(2, 2), fieldtype::Page);
    doc->Hyperlinks()->Add(doc->Range(4, 6), std::string("http://a.example/"));
    auto box = doc->Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 10, 10);
    box->TextFrame()->TextRange()->Text("框");
    doc->Hyperlinks();
    box->TextFrame()->TextRange()->Fields()->Add(box->TextFrame()->TextRange(), fieldtype::Page);
    // The page field and the hyperlink, which counts as a field too; the one in the text box
    // belongs to another story.
    EXPECT_EQ(doc->Range()->Fields()->Count(), 2);
    // Puts each field's result in its place as plain text, so "1" and 链接 stay while the field and
    // the link go.
    doc->Range()->Fields()->Unlink();
    EXPECT_EQ(doc->Range()->Fields()->Count(), 0);
    EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
    EXPECT_EQ(Main(doc), "页码1 链接");
    // Unlinking the main text does not reach into text frames; each frame has to be unlinked by
    // itself.
    EXPECT_EQ(box->TextFrame()->TextRange()->Fields()->Count(), 1);
    box->TextFrame()->TextRange()->Fields()->Unlink();
    EXPECT_EQ(box->TextFrame()->TextRange()->Fields()->Count(), 0);
}

TEST_F(Sim, ClosedDocumentAndReopenWithRevert) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvanta_sim_doc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    auto doc = Doc({"磁盘上的内容"});
    SaveAsArgs a;
    a.FileName = (dir / "d.docx").string();
    doc->SaveAs(a);
    // Changed after saving, so the copy in memory and the file differ when the file is opened
    // again.
    doc->Range()->InsertAfter("未保存");
    EXPECT_EQ(doc->Saved(), False);
    OpenArgs o;
    o.FileName = (dir / "d.docx").string();
    // Asks for the content on disk even though the document is already open, giving up the unsaved
    // text.
    o.Revert = True;
    auto again = app->Documents()->Open(o);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Main(again), "磁盘上的内容");
    EXPECT_THROW(doc->Range(), Error);  // the earlier copy was closed by the revert
    again->Close();
    EXPECT_THROW(again->Activate(), Error);
    // Zero after closing just one document confirms that the revert replaced the first copy and
    // did not add a second.
    EXPECT_EQ(app->Documents()->Count(), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(Sim, SectionBreaksCopyPageSetupAndLinkNewHeaders) {
    auto doc = Doc({"一"});
    // Set before the break is inserted, so that the new section has a value to copy.
    doc->PageSetup()->LeftMargin(50);
    doc->Activate();
    app->Selection()->EndKey(unit::Story);
    app->Selection()->InsertBreak(brk::SectionContinuous);
    app->Selection()->TypeText("二");
    ASSERT_EQ(doc->Sections()->Count(), 2);
    EXPECT_FLOAT_EQ(doc->Sections()->Item(2)->PageSetup()->LeftMargin(), 50);
    doc->Sections()->Item(2)->PageSetup()->LeftMargin(60);
    // The document-wide value covers both sections; 50 and 60 disagree, so it reads as undefined.
    EXPECT_FLOAT_EQ(doc->PageSetup()->LeftMargin(), static_cast<float>(Undefined));
    EXPECT_EQ(doc->Sections()->Item(2)->Range()->Text(), "二\r");
    // Deleting the break joins the sections.
    doc->Range(1, 2)->Delete();
    // The range 1 to 2 held just the break that follows 一.
    EXPECT_EQ(doc->Sections()->Count(), 1);
    EXPECT_EQ(Main(doc), "一二");
}

}  // namespace

namespace {

// Two characters become five: the range before stays at 0 to 2, the one after moves from 4 to 7,
// and the one that covered exactly the match grows to cover the whole new text.
TEST_F(Sim, RangesBesideAReplacementKeepTheirText) {
    auto doc = Doc({"前文甲方后文"});
    auto before = doc->Range(0, 2);
    auto after = doc->Range(4, 6);
    auto inside = doc->Range(2, 4);
    doc->Activate();
    ReplaceAll("甲方", "委托人一方");
    EXPECT_EQ(before->Text(), "前文");
    EXPECT_EQ(after->Text(), "后文");
    EXPECT_EQ(inside->Text(), "委托人一方");
}

}  // namespace

namespace {

TEST_F(Sim, ParagraphEnumerationWhileDeletingEmptyOnes) {
    auto doc = Doc({"甲", "", " \t　", "乙", "\xC2\xA0", ""});
    int visited = 0;
    // Next is called on a paragraph that may just have been deleted, and it still has to lead to
    // the one that followed it.
    for (auto p = doc->Paragraphs()->First(); p; p = p->Next()) {
        ++visited;
        std::string t = p->Range()->Text();
        // The paragraph mark is in the list because a range's text includes it; without that no
        // paragraph would come out empty.
        for (const std::string strip : {"　", "\t", "\r", " "}) {
            for (auto at = t.find(strip); at != std::string::npos; at = t.find(strip)) t.erase(at, strip.size());
        }
        if (t.empty()) p->Range()->Delete();
        // Ends the test if Next ever stops advancing, instead of looping for ever.
        ASSERT_LT(visited, 20);
    }
    // All six original paragraphs are seen once: a deletion neither skips the following one nor
    // visits one twice.
    EXPECT_EQ(visited, 6);
    // A non-breaking space keeps its paragraph.
    EXPECT_EQ(doc->Range()->Text(), "甲\r乙\r\xC2\xA0\r");
}

}  // namespace

namespace {

TEST_F(Sim, CurrentHeaderOfALinkedSectionIsThatSectionsHeader) {
    auto doc = Doc({"一"});
    doc->Activate();
    app->Selection()->EndKey(unit::Story);
    app->Selection()->InsertBreak(brk::SectionNextPage);
    app->Selection()->TypeText("二");
    // Section 2 is linked, so this text shows in its header as well.
    doc->Sections()->Item(1)->Headers()->Item(1)->Range()->Text("共同页眉");
    auto view = doc->ActiveWindow()->ActivePane()->View();
    // The header engine: select the section, seek the current page's header, test its link.
    doc->Sections()->Item(2)->Range()->Select();
    view->SeekView(seek::CurrentPageHeader);
    EXPECT_EQ(app->Selection()->HeaderFooter()->LinkToPrevious(), True);
    // Seeking leaves a caret in the header, so there is no selected text although the header has
    // some.
    EXPECT_EQ(app->Selection()->Text(), "");
    doc->Sections()->Item(1)->Range()->Select();
    view->SeekView(seek::CurrentPageHeader);
    EXPECT_EQ(app->Selection()->HeaderFooter()->LinkToPrevious(), False);
    // Selecting a linked header's range keeps it that section's header.
    doc->Sections()->Item(2)->Headers()->Item(1)->Range()->Select();
    EXPECT_EQ(app->Selection()->HeaderFooter()->LinkToPrevious(), True);
    // The link stays section 2's, while the text is that of section 1.
    EXPECT_EQ(app->Selection()->Text(), "共同页眉\r");
}

}  // namespace

namespace {

TEST_F(Sim, PicturesAddedFromPictureFilesOnly) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvanta_sim_pic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Writes in binary mode and by length: the PNG header has line ends that must not be
    // translated and zero bytes that would end a C string.
    auto write = [&](const char* name, const std::string& bytes) {
        std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return (dir / name).string();
    };
    // A 40 x 20 PNG header (the size is all the engine reads).
    const std::string png = write("a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x28\0\0\0\x14", 24));
    // Carries a picture's extension on purpose: the refusal below has to come from the content.
    const std::string text = write("b.png", "not a picture");
    auto doc = Doc({"页眉图片"});
    auto header = doc->Sections()->Item(1)->Headers()->Item(1);
    auto pic = header->Range()->InlineShapes()->AddPicture(png, False, True);
    // Pixels become points at 96 to the inch: 40 × 72 / 96 = 30 and 20 × 72 / 96 = 15.
    EXPECT_FLOAT_EQ(pic->Width(), 30.0f);
    EXPECT_FLOAT_EQ(pic->Height(), 15.0f);
    EXPECT_EQ(header->InlineShapes()->Count(), 1);
    EXPECT_THROW(header->Range()->InlineShapes()->AddPicture(text, False, True), Error);
    EXPECT_THROW(header->Range()->InlineShapes()->AddPicture((dir / "missing.png").string(), False, True), Error);
    // Neither refused call left an empty picture behind.
    EXPECT_EQ(header->InlineShapes()->Count(), 1);
    // Made a floating picture, it joins the shapes of the headers.
    header->InlineShapes()->Item(1)->ConvertToShape();
    // Conversion moves the picture from the inline collection to the header's shapes; the
    // document's own shapes still do not list it.
    EXPECT_EQ(header->InlineShapes()->Count(), 0);
    EXPECT_EQ(header->Shapes()->Count(), 1);
    EXPECT_EQ(header->Shapes()->Item(1)->Type(), shape::Picture);
    EXPECT_EQ(doc->Shapes()->Count(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(Sim, ModifyPasswordLeavesADocumentOpenedWithoutItReadOnly) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvanta_sim_wp_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    auto doc = Doc({"修改受限"});
    SaveAsArgs a;
    a.FileName = (dir / "w.docx").string();
    a.WritePassword = "w1";
    doc->SaveAs(a);
    doc->Close();
    OpenArgs o;
    o.FileName = (dir / "w.docx").string();
    // The file has no password for opening, and giving one does not stop it from opening.
    o.PasswordDocument = "358";
    o.WritePasswordDocument = "358";
    auto ro = app->Documents()->Open(o);
    ASSERT_NE(ro, nullptr);  // opens, but only to read
    // The copy can be edited in memory; read-only shows when it is saved.
    ro->Range()->InsertAfter("改");
    EXPECT_THROW(ro->Save(), Error);
    ro->Close(savechanges::DoNotSave);
    // With the right write password the same file opens for editing, and it still reports itself
    // as reserved.
    o.WritePasswordDocument = "w1";
    auto rw = app->Documents()->Open(o);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->WriteReserved(), True);
    rw->Range()->InsertAfter("改");
    EXPECT_NO_THROW(rw->Save());
    std::filesystem::remove_all(dir);
}

}  // namespace
