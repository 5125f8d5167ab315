// Contract: text boxes and their text, fields unlinked, and the caret moves the operations make.
#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

void ReplaceAllHere(const Ptr<Application>& app, const std::string& find, const std::string& repl) {
    auto f = app->Selection()->Find();
    f->ClearFormatting();
    f->Replacement()->ClearFormatting();
    f->Text(find);
    f->Replacement()->Text(repl);
    f->Forward(True);
    f->Wrap(wrap::Continue);
    f->Format(False);
    f->MatchWildcards(False);
    FindExecuteArgs a;
    a.Replace = replace::All;
    f->Execute(a);
}

// Each paragraph's text with its mark, and where it starts and ends (a character a step).
void ExpectParagraphsAt(const Ptr<Paragraphs>& paras, const std::vector<std::string>& texts) {
    ASSERT_EQ(paras->Count(), static_cast<long>(texts.size()));
    long at = 0;
    for (long i = 1; i <= static_cast<long>(texts.size()); ++i) {
        const std::string& t = texts[static_cast<std::size_t>(i - 1)];
        auto r = paras->Item(i)->Range();
        EXPECT_EQ(r->Text(), t + "\r") << i;
        EXPECT_EQ(r->Start(), at) << i;
        for (const unsigned char c : t) at += (c & 0xC0) != 0x80;
        EXPECT_EQ(r->End(), ++at) << i;
    }
}

TEST_P(WordContract, TextBoxTextIsReplacedThroughItsSelectionAndSaved) {
    auto doc = NewDocument({"正文甲方"});
    auto box = doc->Shapes()->AddTextbox(textorientation::Horizontal, 50, 50, 200, 60);
    box->TextFrame()->TextRange()->Text("框内甲方");
    ASSERT_EQ(doc->Shapes()->Count(), 1);
    auto sh = doc->Shapes()->Item(1);
    EXPECT_EQ(sh->Type(), shape::TextBox);
    EXPECT_EQ(sh->TextFrame()->HasText(), True);
    sh->Select();
    ReplaceAllHere(app, "甲方", "乙方");
    EXPECT_EQ(MainText(doc), "正文甲方");  // only the text box was searched
    const std::string path = SaveAndClose(doc, "box");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Shapes()->Count(), 1);
    std::string t = d->Shapes()->Item(1)->TextFrame()->TextRange()->Text();
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    EXPECT_EQ(t, "框内乙方");
}

TEST_P(WordContract, FieldsOfTheMainTextUnlinkedKeepTheirText) {
    auto doc = NewDocument({"访问官网了解详情"});
    doc->Hyperlinks()->Add(doc->Range(2, 4), std::string("http://example.com/"));
    ASSERT_EQ(doc->Hyperlinks()->Count(), 1);
    EXPECT_GE(doc->Range()->Fields()->Count(), 1);
    doc->Range()->Fields()->Unlink();
    EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
    EXPECT_EQ(doc->Range()->Fields()->Count(), 0);
    EXPECT_EQ(MainText(doc), "访问官网了解详情");
}

// Links wherever they stand among the paragraphs (the first, the last, an empty one between, two in one) are
// each found once, with their text, also on a document saved and opened again (read from its file, where the
// first and the last character are the ends of the whole text); a link added after they were counted is
// counted too, and unlinking them all leaves the text as it was.
TEST_P(WordContract, LinksFoundWhereverTheyStandAmongTheParagraphs) {
    const std::vector<std::string> paragraphs = {"甲乙丙丁", "", "戊己庚辛", "壬癸"};
    const std::string text = "甲乙丙丁\r\r戊己庚辛\r壬癸";
    const struct {
        std::vector<std::pair<long, long>> links;
        std::vector<std::string> texts;
    } cases[] = {
        {{}, {}},
        {{{0, 2}}, {"甲乙"}},
        {{{12, 13}}, {"癸"}},
        {{{6, 7}, {8, 10}}, {"戊", "庚辛"}},
        {{{0, 1}, {11, 13}}, {"甲", "壬癸"}},
    };
    int made = 0;
    for (const bool reopened : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(reopened) + " " + std::to_string(c.texts.size()));
            auto doc = NewDocument(paragraphs);
            long n = 0;
            for (const auto& [from, to] : c.links)
                doc->Hyperlinks()->Add(doc->Range(from, to), "http://example.com/" + std::to_string(++n));
            if (reopened) doc = Open(SaveAndClose(doc, "found" + std::to_string(++made)));
            ASSERT_NE(doc, nullptr);
            auto links = doc->Hyperlinks();
            ASSERT_EQ(links->Count(), static_cast<long>(c.texts.size()));
            for (std::size_t i = 0; i < c.texts.size(); ++i)
                EXPECT_EQ(links->Item(static_cast<long>(i) + 1)->Range()->Text(), c.texts[i]) << i;
            doc->Hyperlinks()->Add(doc->Range(3, 4), std::string("http://example.com/later"));
            EXPECT_EQ(doc->Hyperlinks()->Count(), static_cast<long>(c.texts.size()) + 1);
            doc->Range()->Fields()->Unlink();
            EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
            EXPECT_EQ(MainText(doc), text);
            doc->Close(savechanges::DoNotSave);
        }
}

// Taking links off, or giving one another target, leaves every paragraph where it was: what is read of the
// paragraphs after it (their text and positions, a whole empty paragraph deleted) is right, also on a document
// saved and opened again and with a line break in one paragraph.
TEST_P(WordContract, ParagraphsReadAfterLinksAreTakenOffOrRetargeted) {
    const std::vector<std::string> paragraphs = {"甲乙丙丁", "", "戊己\v庚辛", "壬癸子丑", "寅卯"};
    const std::vector<std::pair<long, long>> links = {{1, 3}, {12, 14}};
    enum class Change { UnlinkAll, DeleteOne, Retarget };
    for (const bool reopened : {false, true})
        for (const Change change : {Change::UnlinkAll, Change::DeleteOne, Change::Retarget}) {
            SCOPED_TRACE(std::to_string(reopened) + " " + std::to_string(static_cast<int>(change)));
            auto doc = NewDocument(paragraphs);
            long n = 0;
            for (const auto& [from, to] : links)
                doc->Hyperlinks()->Add(doc->Range(from, to), "http://example.com/" + std::to_string(++n));
            if (reopened) doc = Open(SaveAndClose(doc, "links" + std::to_string(static_cast<int>(change))));
            ASSERT_NE(doc, nullptr);
            ASSERT_EQ(doc->Range()->Fields()->Count(), 2);
            ASSERT_EQ(doc->Paragraphs()->Count(), 5);
            switch (change) {
                case Change::UnlinkAll:
                    doc->Range()->Fields()->Unlink();
                    EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
                    break;
                case Change::DeleteOne:
                    doc->Hyperlinks()->Item(1)->Delete();
                    EXPECT_EQ(doc->Hyperlinks()->Count(), 1);
                    break;
                case Change::Retarget:
                    doc->Hyperlinks()->Item(2)->Address("http://example.com/other");
                    EXPECT_EQ(doc->Hyperlinks()->Item(2)->Address(), "http://example.com/other");
                    break;
            }
            ExpectParagraphsAt(doc->Paragraphs(), paragraphs);
            doc->Paragraphs()->Item(2)->Range()->Delete();
            auto left = doc->Paragraphs();
            ASSERT_EQ(left->Count(), 4);
            for (long i = 1; i <= 4; ++i)
                EXPECT_EQ(left->Item(i)->Range()->Text(), paragraphs[static_cast<std::size_t>(i == 1 ? 0 : i)] + "\r")
                    << i;
            EXPECT_EQ(left->Item(3)->Range()->Start(), 11);
            doc->Close(savechanges::DoNotSave);
        }
}

// A document read from its file names the paragraphs its links stand in; once an empty paragraph before or
// between them is gone, that guess is off by one. The links are found where they now stand (with the
// paragraphs read just before or not), and after they are taken off the paragraphs read right.
TEST_P(WordContract, LinksFoundAfterAParagraphBeforeThemWentAway) {
    const std::vector<std::string> paragraphs = {"甲乙丙丁", "", "戊己庚辛", "", "壬癸"};
    int made = 0;
    for (const long gone : {2L, 4L})
        for (const bool readFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(gone) + " " + std::to_string(readFirst));
            auto doc = NewDocument(paragraphs);
            doc->Hyperlinks()->Add(doc->Range(8, 10), std::string("http://example.com/1"));
            doc->Hyperlinks()->Add(doc->Range(12, 14), std::string("http://example.com/2"));
            doc = Open(SaveAndClose(doc, "gone" + std::to_string(++made)));
            ASSERT_NE(doc, nullptr);
            doc->Paragraphs()->Item(gone)->Range()->Delete();
            std::vector<std::string> left = paragraphs;
            left.erase(left.begin() + (gone - 1));
            if (readFirst) ASSERT_EQ(doc->Paragraphs()->Count(), 4);
            auto fields = doc->Range()->Fields();
            ASSERT_EQ(fields->Count(), 2);
            EXPECT_EQ(fields->Item(1)->Result()->Text(), "庚辛");
            EXPECT_EQ(fields->Item(2)->Result()->Text(), "壬癸");
            fields->Unlink();
            EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
            ExpectParagraphsAt(doc->Paragraphs(), left);
            doc->Close(savechanges::DoNotSave);
        }
}

TEST_P(WordContract, CaretMovesOfTheOperations) {
    auto doc = NewDocument({"短标题", "第二段正文"});
    doc->Activate();
    auto sel = app->Selection();
    // The first line, as the rename after the first line reads it.
    sel->HomeKey(unit::Story);
    sel->EndKey(unit::Line, movement::Extend);
    EXPECT_EQ(sel->Text(), "短标题");
    // The caret nudge of the closing save leaves the text as it was.
    sel->MoveRight();
    sel->MoveLeft();
    sel->InsertAfter(" ");
    sel->TypeBackspace();
    EXPECT_EQ(MainText(doc), "短标题\r第二段正文");
    // Typing at the end of the document.
    sel->EndKey(unit::Story);
    sel->TypeParagraph();
    sel->TypeText("新段");
    EXPECT_EQ(MainText(doc), "短标题\r第二段正文\r新段");
    // Selecting a paragraph's range and moving right puts the caret behind it.
    doc->Paragraphs()->Item(1)->Range()->Select();
    sel->MoveRight(unit::Character, 1);
    EXPECT_EQ(sel->Start(), doc->Paragraphs()->Item(2)->Range()->Start());
    EXPECT_EQ(sel->Start(), sel->End());
}

// A document just opened has its selection collapsed at the main text's start: moving right from there counts
// no collapse, and typing lands after the characters passed.
TEST_P(WordContract, SelectionOfAnOpenedDocumentMovesAndTypesFromTheStart) {
    const std::string path = SaveAndClose(NewDocument({"甲乙丙", "丁"}), "caret");
    const struct {
        long moves;
        const char* firstParagraph;  // after the typing
    } cases[] = {{1, "甲X乙丙"}, {2, "甲乙X丙"}, {4, "甲乙丙\rX丁"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        auto doc = Open(path);
        ASSERT_NE(doc, nullptr);
        doc->Activate();
        auto sel = app->Selection();
        EXPECT_EQ(sel->MoveRight(unit::Character, c.moves), c.moves);
        EXPECT_EQ(sel->Start(), c.moves);
        EXPECT_EQ(sel->End(), c.moves);
        sel->TypeText("X");
        EXPECT_EQ(MainText(doc), std::string(c.firstParagraph) + (c.moves < 4 ? "\r丁" : ""));
        doc->Close(savechanges::DoNotSave);
    }
}

TEST_P(WordContract, PageSetupThroughCentimetres) {
    auto doc = NewDocument({"页面"});
    auto ps = doc->PageSetup();
    ps->TopMargin(app->CentimetersToPoints(2.0f));
    ps->BottomMargin(app->CentimetersToPoints(2.0f));
    ps->LeftMargin(app->CentimetersToPoints(2.6f));
    ps->RightMargin(app->CentimetersToPoints(2.6f));
    ps->Gutter(0);
    ps->PageWidth(app->CentimetersToPoints(21.0f));
    ps->PageHeight(app->CentimetersToPoints(29.7f));
    ps->HeaderDistance(app->CentimetersToPoints(1.5f));
    EXPECT_NEAR(ps->TopMargin(), 56.69, 0.2);
    EXPECT_NEAR(ps->LeftMargin(), 73.7, 0.2);
    EXPECT_NEAR(ps->PageWidth(), 595.3, 0.5);
    EXPECT_NEAR(ps->HeaderDistance(), 42.5, 0.2);
    EXPECT_NEAR(app->PointsToCentimeters(ps->PageHeight()), 29.7, 0.05);
}

}  // namespace
}  // namespace word_contract
