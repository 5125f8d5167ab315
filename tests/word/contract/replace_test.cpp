// Contract: replace-all through the selection's Find, as the content replace and the format task do it.
#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

// One row of the table below: a new document is made of the paragraphs, one replace-all is run on
// it, and its whole main text is compared.
struct ReplaceCase {
    const char* name;
    std::vector<std::string> paragraphs;
    std::string find, repl;
    bool wildcards;
    std::string expected;  // main text afterwards, paragraphs joined by "\r"
};

// Sets every option it relies on, since Word's Find keeps the settings of an earlier search. An
// Error from Execute passes through to the caller, which the test of the bad pattern needs.
void ReplaceAll(const Ptr<Application>& app, const std::string& find, const std::string& repl, bool wildcards) {
    auto sel = app->Selection();
    // Collapses the selection to the start of the text, so that the search covers the whole story
    // and not just what was selected.
    sel->HomeKey(unit::Story);
    auto f = sel->Find();
    f->ClearFormatting();
    f->Replacement()->ClearFormatting();
    f->Text(find);
    f->Replacement()->Text(repl);
    f->Forward(True);
    f->Wrap(wrap::Continue);
    f->Format(False);
    f->MatchCase(False);
    f->MatchWholeWord(False);
    f->MatchByte(True);
    f->MatchWildcards(wildcards ? True : False);
    f->MatchSoundsLike(False);
    f->MatchAllWordForms(False);
    FindExecuteArgs a;
    a.Replace = replace::All;
    f->Execute(a);
}

TEST_P(WordContract, ReplaceAllTable) {
    // In the row of the shortest star, the first group must reach the comma and takes "张三", while
    // the second may stop at once and is empty. The match "张三," becomes "|张三" and "李四" stays
    // behind it, which gives "|张三李四". The last row matches case although MatchCase is False,
    // because wildcards are on.
    const ReplaceCase cases[] = {
        {"plain text everywhere", {"甲方甲方", "乙方与甲方"}, "甲方", "委托方", false, "委托方委托方\r乙方与委托方"},
        {"not found changes nothing", {"abc"}, "xyz", "q", false, "abc"},
        {"case is ignored without wildcards", {"Word word WORD"}, "word", "x", false, "x x x"},
        {"regex syntax is plain text", {"a.b a+b"}, "a.b", "c", false, "c a+b"},
        {"empty paragraph removed with ^p^p", {"一", "", "二"}, "^p^p", "^p", false, "一\r二"},
        {"spaces after a paragraph mark with ^w", {"一", "  \t二"}, "^p^w", "^p", false, "一\r二"},
        {"tab code", {"a\tb"}, "^t", "-", false, "a-b"},
        {"found text in the replacement", {"价格"}, "价格", "^&（元）", false, "价格（元）"},
        {"wildcard any characters", {"第1章 第22章"}, "第*章", "X", true, "X X"},
        {"wildcard class and repeat", {"编号123号"}, "[0-9]@", "#", true, "编号#号"},
        {"wildcard groups swap", {"张三,李四"}, "(张三),(李四)", "\\2,\\1", true, "李四,张三"},
        {"wildcard star is shortest", {"张三,李四"}, "(*),(*)", "\\2|\\1", true, "|张三李四"},
        {"wildcard matches case", {"Abc abc"}, "abc", "x", true, "Abc x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDocument(c.paragraphs);
        doc->Activate();
        ReplaceAll(app, c.find, c.repl, c.wildcards);
        EXPECT_EQ(MainText(doc), c.expected);
        doc->Close(savechanges::DoNotSave);
    }
}

// Positions read before a replace-all (the last paragraph's start, a range over its text) are read again after
// it: the same after one that replaced nothing, moved after one that took characters out before them, and
// split after one that broke a paragraph.
TEST_P(WordContract, PositionsAfterAReplaceAllThatReplacedNothingOrSomething) {
    // The start of 8 is "甲 乙" with its mark (4) plus "丙\v丁" with its mark (4). Taking out the
    // space makes it 7. Turning the line break into a paragraph mark swaps one character for
    // another, so it stays 8.
    const struct {
        const char* find;
        const char* repl;
        long start;  // the last paragraph's start afterwards
        const char* text;
    } cases[] = {
        {"无此字", "", 8, "甲 乙\r丙\v丁\r戊己"},
        {" ", "", 7, "甲乙\r丙\v丁\r戊己"},
        {"^l", "^p", 8, "甲 乙\r丙\r丁\r戊己"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        auto doc = NewDocument({"甲 乙", "丙\v丁", "戊己"});
        doc->Activate();
        auto paras = doc->Paragraphs();
        const long count = paras->Count();
        ASSERT_EQ(count, 3);
        EXPECT_EQ(paras->Item(3)->Range()->Start(), 8);
        // This range is kept across the replace-all and must follow its text to the new start.
        auto last = doc->Range(8, 10);
        EXPECT_EQ(last->Text(), "戊己");
        ReplaceAll(app, c.find, c.repl, false);
        EXPECT_EQ(MainText(doc), c.text);
        auto after = doc->Paragraphs();
        // The count is asked again because the third case leaves four paragraphs instead of three.
        EXPECT_EQ(after->Item(after->Count())->Range()->Start(), c.start);
        EXPECT_EQ(last->Text(), "戊己");
        EXPECT_EQ(last->Start(), c.start);
        doc->Close(savechanges::DoNotSave);
    }
}

TEST_P(WordContract, BadWildcardPatternFails) {
    auto doc = NewDocument({"abc"});
    doc->Activate();
    // The group is never closed, so the pattern is invalid and must throw before any text changes.
    EXPECT_THROW(ReplaceAll(app, "(ab", "x", true), Error);
    EXPECT_EQ(MainText(doc), "abc");
}

TEST_P(WordContract, ReplaceInFieldCodesWhileShown) {
    auto doc = NewDocument({"见网站"});
    // Covers "网站", the two characters after "见", which become the text of the link.
    auto anchor = doc->Range(1, 3);
    doc->Hyperlinks()->Add(anchor, std::string("http://old.example/"));
    ASSERT_EQ(doc->Hyperlinks()->Count(), 1);
    doc->Activate();
    auto sel = app->Selection();
    sel->WholeStory();
    // The address stands in the field's code and not in its result, so the replace finds it only
    // while codes are shown. The second toggle brings the results back before the main text is
    // read.
    sel->Fields()->ToggleShowCodes();
    sel->MoveLeft();
    ReplaceAll(app, "old.example", "new.example", false);
    sel->WholeStory();
    sel->Fields()->ToggleShowCodes();
    sel->MoveLeft();
    EXPECT_EQ(doc->Hyperlinks()->Item(1)->Address(), "http://new.example/");
    EXPECT_EQ(MainText(doc), "见网站");
}

}  // namespace
}  // namespace word_contract
