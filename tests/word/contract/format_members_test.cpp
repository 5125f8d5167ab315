// Contract: what formatting a document's text asks of the engine: paragraph measures (line spacing, indents in
// points and characters, spacing in points and lines, automatic spacing), underline and search by format,
// the clean-up replacements across paragraph marks, the paragraph walk that deletes as it goes, and a body
// selected after its title and formatted as one, each read back after a save.
#include <functional>

#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

constexpr float kTol = 0.06f;  // engines that keep lengths in other units round them

Ptr<ParagraphFormat> Pf(const Ptr<Document>& doc, long paragraph) {
    return doc->Paragraphs()->Item(paragraph)->Range()->ParagraphFormat();
}

void ReplaceAll(const std::shared_ptr<Application>& app, const std::string& find, const std::string& repl,
                long format = False) {
    auto f = app->Selection()->Find();
    f->Text(find);
    f->Replacement()->Text(repl);
    f->Forward(True);
    f->Wrap(wrap::Continue);
    f->Format(format);
    f->MatchCase(False);
    f->MatchWholeWord(False);
    f->MatchByte(True);
    f->MatchWildcards(False);
    FindExecuteArgs a;
    a.Replace = replace::All;
    f->Execute(a);
}

// Each measure set on a paragraph of its own reads back in the unit it was set in, before and after a save.
TEST_P(WordContract, ParagraphMeasuresReadBackInTheirUnitsThroughASave) {
    auto doc = NewDocument({"第一段", "第二段", "第三段", "第四段"});
    Pf(doc, 1)->LineSpacingRule(linespacing::Exactly);
    Pf(doc, 1)->LineSpacing(20);
    Pf(doc, 1)->LeftIndent(24);
    Pf(doc, 1)->SpaceBefore(6);
    Pf(doc, 2)->LineSpacingRule(linespacing::OnePtFive);
    Pf(doc, 2)->CharacterUnitLeftIndent(2);
    Pf(doc, 2)->CharacterUnitFirstLineIndent(-2);
    Pf(doc, 2)->LineUnitBefore(0.5f);
    Pf(doc, 2)->LineUnitAfter(1);
    Pf(doc, 3)->LineSpacingRule(linespacing::Multiple);
    Pf(doc, 3)->LineSpacing(app->LinesToPoints(1.25f));
    Pf(doc, 3)->RightIndent(18);
    Pf(doc, 3)->FirstLineIndent(21);
    Pf(doc, 3)->SpaceAfter(9);
    Pf(doc, 4)->LineSpacingRule(linespacing::AtLeast);
    Pf(doc, 4)->LineSpacing(16);
    Pf(doc, 4)->CharacterUnitRightIndent(1.5f);

    auto check = [&](const Ptr<Document>& d, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Pf(d, 1)->LineSpacingRule(), linespacing::Exactly);
        EXPECT_NEAR(Pf(d, 1)->LineSpacing(), 20, kTol);
        EXPECT_NEAR(Pf(d, 1)->LeftIndent(), 24, kTol);
        EXPECT_NEAR(Pf(d, 1)->SpaceBefore(), 6, kTol);
        EXPECT_EQ(Pf(d, 2)->LineSpacingRule(), linespacing::OnePtFive);
        EXPECT_NEAR(Pf(d, 2)->CharacterUnitLeftIndent(), 2, kTol);
        EXPECT_NEAR(Pf(d, 2)->CharacterUnitFirstLineIndent(), -2, kTol);
        EXPECT_NEAR(Pf(d, 2)->LineUnitBefore(), 0.5f, kTol);
        EXPECT_NEAR(Pf(d, 2)->LineUnitAfter(), 1, kTol);
        EXPECT_EQ(Pf(d, 3)->LineSpacingRule(), linespacing::Multiple);
        EXPECT_NEAR(Pf(d, 3)->LineSpacing(), 15, kTol);
        EXPECT_NEAR(Pf(d, 3)->RightIndent(), 18, kTol);
        EXPECT_NEAR(Pf(d, 3)->FirstLineIndent(), 21, kTol);
        EXPECT_NEAR(Pf(d, 3)->SpaceAfter(), 9, kTol);
        EXPECT_EQ(Pf(d, 4)->LineSpacingRule(), linespacing::AtLeast);
        EXPECT_NEAR(Pf(d, 4)->LineSpacing(), 16, kTol);
        EXPECT_NEAR(Pf(d, 4)->CharacterUnitRightIndent(), 1.5f, kTol);
    };
    check(doc, "in the open document");
    const std::string path = SaveAndClose(doc, "measures");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    check(d, "reopened");
}

// A measure that differs across the paragraphs of a range reads as undefined; one written through the range
// reaches every paragraph. Through the selection as through a range.
TEST_P(WordContract, MixedParagraphsReadUndefinedAndOneWriteSetsThemAll) {
    auto doc = NewDocument({"甲", "乙", "丙"});
    Pf(doc, 1)->LeftIndent(10);
    Pf(doc, 2)->LeftIndent(20);
    Pf(doc, 3)->LeftIndent(20);
    Pf(doc, 2)->LineSpacingRule(linespacing::Double);
    EXPECT_EQ(doc->Range()->ParagraphFormat()->LeftIndent(), static_cast<float>(Undefined));
    EXPECT_EQ(doc->Range()->ParagraphFormat()->LineSpacingRule(), Undefined);
    auto two = doc->Range(doc->Paragraphs()->Item(2)->Range()->Start(), doc->Range()->End());
    EXPECT_NEAR(two->ParagraphFormat()->LeftIndent(), 20, kTol);

    doc->Activate();
    doc->Range()->Select();
    auto sel = app->Selection();
    EXPECT_EQ(sel->ParagraphFormat()->LeftIndent(), static_cast<float>(Undefined));
    sel->ParagraphFormat()->LeftIndent(0);
    sel->ParagraphFormat()->LineSpacingRule(linespacing::Single);
    EXPECT_NEAR(sel->ParagraphFormat()->LeftIndent(), 0, kTol);
    for (long i = 1; i <= 3; ++i) {
        EXPECT_NEAR(Pf(doc, i)->LeftIndent(), 0, kTol) << i;
        EXPECT_EQ(Pf(doc, i)->LineSpacingRule(), linespacing::Single) << i;
    }
}

// Line spacing written in a row through one object, as the body's steps write it, with another object changing
// the same paragraphs in between: each write starts from the spacing the paragraphs have by then.
TEST_P(WordContract, LineSpacingWrittenInARowAfterAnotherObjectChangedIt) {
    struct Expected {
        long rule;
        float points;
    };
    const struct {
        const char* name;
        bool throughSelection;  // the object handed out again by the selection for each step, else one range's
        std::function<void(const Ptr<ParagraphFormat>&)> first;
        std::function<void(const Ptr<Document>&)> between;
        std::function<void(const Ptr<ParagraphFormat>&)> then;
        Expected one, two;
    } cases[] = {
        {"nothing between", false, [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacing(20); },
         [](const Ptr<Document>&) {}, [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacingRule(linespacing::Exactly); },
         {linespacing::Exactly, 20}, {linespacing::Exactly, 20}},
        {"exactly 15 through the whole text", false, [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacing(20); },
         [](const Ptr<Document>& d) {
             auto whole = d->Range()->ParagraphFormat();
             whole->LineSpacingRule(linespacing::Exactly);
             whole->LineSpacing(15);
         },
         [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacingRule(linespacing::Multiple); },
         {linespacing::Multiple, 15}, {linespacing::Multiple, 15}},
        {"exactly through the whole text", true,
         [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacingRule(linespacing::Single); },
         [](const Ptr<Document>& d) { d->Range()->ParagraphFormat()->LineSpacingRule(linespacing::Exactly); },
         [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacing(18); }, {linespacing::Exactly, 18},
         {linespacing::Exactly, 18}},
        {"at least on one paragraph", true,
         [](const Ptr<ParagraphFormat>& pf) {
             pf->LineSpacingRule(linespacing::Exactly);
             pf->LineSpacing(15);
         },
         [](const Ptr<Document>& d) { Pf(d, 2)->LineSpacingRule(linespacing::AtLeast); },
         [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacing(18); }, {linespacing::Exactly, 18},
         {linespacing::AtLeast, 18}},
        {"one paragraph right after the other", false, [](const Ptr<ParagraphFormat>&) {},
         [](const Ptr<Document>& d) {
             Pf(d, 2)->LineSpacingRule(linespacing::Multiple);
             Pf(d, 2)->LineSpacing(15);
             Pf(d, 1)->LineSpacingRule(linespacing::Exactly);
             Pf(d, 2)->LineSpacing(21);
         },
         [](const Ptr<ParagraphFormat>&) {}, {linespacing::Exactly, 12}, {linespacing::Multiple, 21}},
        {"exactly, then the same rule again", false,
         [](const Ptr<ParagraphFormat>& pf) {
             pf->LineSpacingRule(linespacing::Exactly);
             pf->LineSpacing(20);
         },
         [](const Ptr<Document>& d) { Pf(d, 1)->LineSpacing(30); },
         [](const Ptr<ParagraphFormat>& pf) { pf->LineSpacingRule(linespacing::Exactly); },
         {linespacing::Exactly, 30}, {linespacing::Exactly, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDocument({"一", "二"});
        doc->Activate();
        doc->Range()->Select();
        auto held = doc->Range()->ParagraphFormat();
        auto pf = [&] { return c.throughSelection ? app->Selection()->ParagraphFormat() : held; };
        c.first(pf());
        c.between(doc);
        c.then(pf());
        const Expected want[] = {c.one, c.two};
        for (long i = 1; i <= 2; ++i) {
            EXPECT_EQ(Pf(doc, i)->LineSpacingRule(), want[i - 1].rule) << i;
            EXPECT_NEAR(Pf(doc, i)->LineSpacing(), want[i - 1].points, kTol) << i;
        }
        doc->Close(savechanges::DoNotSave);
    }
}

// The zero cases of the body steps: the point indents read and written back around clearing the character
// indent leave no indent at all; spacing cleared in points and lines leaves none.
TEST_P(WordContract, IndentAndSpacingClearedByTheirZeroCases) {
    auto doc = NewDocument({"正文一", "正文二"});
    auto pf = doc->Range()->ParagraphFormat();
    pf->CharacterUnitLeftIndent(2);
    pf->LineUnitBefore(1);
    pf->SpaceAfter(12);
    const float left = pf->LeftIndent(), right = pf->RightIndent();
    ASSERT_NE(left, static_cast<float>(Undefined));
    pf->LeftIndent(left);
    pf->RightIndent(right);
    pf->CharacterUnitLeftIndent(0);
    pf->LeftIndent(left);
    pf->RightIndent(right);
    pf->CharacterUnitLeftIndent(0);
    pf->SpaceBefore(0);
    pf->LineUnitBefore(0);
    pf->SpaceAfter(0);
    pf->LineUnitAfter(0);
    for (long i = 1; i <= 2; ++i) {
        EXPECT_NEAR(Pf(doc, i)->LeftIndent(), 0, kTol) << i;
        EXPECT_NEAR(Pf(doc, i)->CharacterUnitLeftIndent(), 0, kTol) << i;
        EXPECT_NEAR(Pf(doc, i)->SpaceBefore(), 0, kTol) << i;
        EXPECT_NEAR(Pf(doc, i)->SpaceAfter(), 0, kTol) << i;
    }
}

// Automatic spacing switched on and off, kept through a save.
TEST_P(WordContract, AutomaticSpacingSwitchedAndKept) {
    auto doc = NewDocument({"一", "二"});
    Pf(doc, 1)->SpaceBeforeAuto(True);
    Pf(doc, 1)->SpaceAfterAuto(True);
    EXPECT_EQ(Pf(doc, 1)->SpaceBeforeAuto(), True);
    EXPECT_EQ(Pf(doc, 2)->SpaceBeforeAuto(), False);
    const std::string path = SaveAndClose(doc, "auto");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Pf(d, 1)->SpaceBeforeAuto(), True);
    EXPECT_EQ(Pf(d, 1)->SpaceAfterAuto(), True);
    d->Range()->ParagraphFormat()->SpaceBeforeAuto(False);
    d->Range()->ParagraphFormat()->SpaceAfterAuto(False);
    const std::string again = (dir / "auto2.docx").string();
    SaveAsArgs a;
    a.FileName = again;
    a.FileFormat = format::XmlDocument;
    d->SaveAs(a);
    d->Close(savechanges::DoNotSave);
    auto e = Open(again);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Pf(e, 1)->SpaceBeforeAuto(), False);
    EXPECT_EQ(Pf(e, 1)->SpaceAfterAuto(), False);
}

// Automatic spacing on one paragraph of three (or none) is seen, and taken off, through ranges over several:
// a range reads it only when every paragraph it touches has it, and a range that takes it off takes it off
// every paragraph, wherever the one that had it stands.
TEST_P(WordContract, AutomaticSpacingReadAndTakenOffOverSeveralParagraphs) {
    const struct {
        long marked;  // the paragraph with automatic spacing before it, 0: none
        long whole, lastTwo;
    } cases[] = {{0, False, False}, {1, Undefined, False}, {2, Undefined, Undefined}, {3, Undefined, Undefined}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        auto doc = NewDocument({"一", "二", "三"});
        if (c.marked) Pf(doc, c.marked)->SpaceBeforeAuto(True);
        EXPECT_EQ(doc->Range()->ParagraphFormat()->SpaceBeforeAuto(), c.whole);
        EXPECT_EQ(doc->Range()->ParagraphFormat()->SpaceAfterAuto(), False);
        auto lastTwo = doc->Range(doc->Paragraphs()->Item(2)->Range()->Start(), doc->Range()->End());
        EXPECT_EQ(lastTwo->ParagraphFormat()->SpaceBeforeAuto(), c.lastTwo);
        doc->Range()->ParagraphFormat()->SpaceBeforeAuto(False);
        for (long i = 1; i <= 3; ++i) EXPECT_EQ(Pf(doc, i)->SpaceBeforeAuto(), False) << i;
        doc->Close(savechanges::DoNotSave);
    }
}

// Automatic spacing read through one object, then set through another made before the read: the first one reads
// the new value, whether it is held or handed out again by the selection for the same paragraphs.
TEST_P(WordContract, AutomaticSpacingReadAgainAfterAnotherObjectSetIt) {
    struct Others {
        Ptr<ParagraphFormat> first, second, whole;
    };
    const struct {
        const char* name;
        bool markedFirst;  // the first paragraph has automatic spacing before and after from the start
        bool readBefore;   // the switch read: before, else after
        std::function<void(const Others&)> change;
        long was, is;
    } cases[] = {
        {"after, on one of two", false, false, [](const Others& o) { o.first->SpaceAfterAuto(True); }, False,
         Undefined},
        {"before, on both", false, true,
         [](const Others& o) {
             o.first->SpaceBeforeAuto(True);
             o.second->SpaceBeforeAuto(True);
         },
         False, True},
        {"after, taken off", true, false, [](const Others& o) { o.whole->SpaceAfterAuto(False); }, Undefined, False},
        {"before, after the other switch", false, true,
         [](const Others& o) {
             o.whole->SpaceAfterAuto(True);
             o.whole->SpaceBeforeAuto(True);
         },
         False, True},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDocument({"一", "二"});
        if (c.markedFirst) {
            Pf(doc, 1)->SpaceBeforeAuto(True);
            Pf(doc, 1)->SpaceAfterAuto(True);
        }
        doc->Activate();
        doc->Range()->Select();
        const Others others{Pf(doc, 1), Pf(doc, 2), doc->Range()->ParagraphFormat()};
        auto held = doc->Range()->ParagraphFormat();
        auto selected = app->Selection()->ParagraphFormat();
        auto read = [&](const Ptr<ParagraphFormat>& pf) {
            return c.readBefore ? pf->SpaceBeforeAuto() : pf->SpaceAfterAuto();
        };
        EXPECT_EQ(read(selected), c.was);
        EXPECT_EQ(read(held), c.was);
        // Both switches read before the change, as a run reads them one after the other.
        EXPECT_EQ(held->SpaceBeforeAuto(), c.markedFirst ? Undefined : False);
        EXPECT_EQ(read(held), c.was);
        c.change(others);
        EXPECT_EQ(read(held), c.is);
        EXPECT_EQ(read(selected), c.is);
        EXPECT_EQ(read(app->Selection()->ParagraphFormat()), c.is);
        doc->Close(savechanges::DoNotSave);
    }
}

// Underline set and read; a search with the no-underline criterion and format on passes underlined spaces
// over, and the criterion stays on the selection's find until its formatting is cleared.
TEST_P(WordContract, SpacesWithoutUnderlineRemovedByAFormatSearch) {
    auto doc = NewDocument({"甲 乙 丙 丁"});
    doc->Range(3, 4)->Font()->Underline(underline::Single);
    EXPECT_EQ(doc->Range(3, 4)->Font()->Underline(), underline::Single);
    EXPECT_EQ(doc->Range(0, 1)->Font()->Underline(), underline::None);
    doc->Activate();
    auto find = app->Selection()->Find();
    find->ClearFormatting();
    find->Font()->Underline(underline::None);
    ReplaceAll(app, " ", "", True);
    EXPECT_EQ(MainText(doc), "甲乙 丙丁");
    EXPECT_EQ(app->Selection()->Find()->Font()->Underline(), underline::None);  // kept on the selection's find
    EXPECT_EQ(doc->Range(2, 3)->Font()->Underline(), underline::Single);
    app->Selection()->Find()->ClearFormatting();
    EXPECT_EQ(app->Selection()->Find()->Font()->Underline(), Undefined);
    ReplaceAll(app, " ", "");
    EXPECT_EQ(MainText(doc), "甲乙丙丁");
}

// The clean-up replacements: white space after and before paragraph marks, and manual line breaks made
// paragraph marks. The paragraphs keep their own format.
TEST_P(WordContract, WhiteSpaceAroundParagraphMarksAndLineBreaksReplaced) {
    auto doc = NewDocument({"标题", " \t正文一", "正文二\t ", "第三行\v第四行"});
    Pf(doc, 1)->Alignment(align::Left);
    Pf(doc, 2)->Alignment(align::Center);
    Pf(doc, 3)->Alignment(align::Right);
    doc->Activate();
    ReplaceAll(app, "^p^w", "^p");
    ReplaceAll(app, "^w^p", "^p");
    ReplaceAll(app, "^l", "^p");
    EXPECT_EQ(MainText(doc), "标题\r正文一\r正文二\r第三行\r第四行");
    EXPECT_EQ(doc->Paragraphs()->Count(), 5);  // the line break is a paragraph mark now
    EXPECT_EQ(Pf(doc, 1)->Alignment(), align::Left);
    EXPECT_EQ(Pf(doc, 2)->Alignment(), align::Center);
    EXPECT_EQ(Pf(doc, 3)->Alignment(), align::Right);
}

// Fonts set through single paragraphs' ranges after a replace split a paragraph, as the title steps set them: each
// reaches its paragraph's text alone (an empty paragraph's mark), and the ranges keep their text.
TEST_P(WordContract, ParagraphFontsSetThroughTheirOwnRangesAfterALineBreakReplace) {
    auto doc = Open(SaveAndClose(NewDocument({"标题", "", "正文一\v正文二", "结尾"}), "paragraph_fonts"));
    ASSERT_NE(doc, nullptr);
    doc->Activate();
    ReplaceAll(app, "^l", "^p");
    ASSERT_EQ(doc->Paragraphs()->Count(), 5);
    const float plain = doc->Paragraphs()->Item(5)->Range()->Font()->Size();
    // Read back over offsets of the main text, not through the paragraphs' own ranges.
    const struct {
        long para;
        const char* text;
        float size;
        long bold;
        long start, end;
    } cases[] = {{1, "标题\r", 22, True, 0, 2}, {2, "\r", 16, False, 3, 4}, {4, "正文二\r", 14, True, 8, 11}};
    std::vector<Ptr<Range>> held;
    for (const auto& c : cases) {
        auto r = doc->Paragraphs()->Item(c.para)->Range();
        ASSERT_EQ(r->Text(), c.text) << c.para;
        auto f = r->Font();
        f->Name("黑体");
        f->Size(c.size);
        f->Bold(c.bold);
        held.push_back(r);
    }
    EXPECT_EQ(MainText(doc), "标题\r\r正文一\r正文二\r结尾");
    for (std::size_t i = 0; i < held.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.para);
        EXPECT_EQ(held[i]->Text(), c.text);
        auto f = doc->Range(c.start, c.end)->Font();
        EXPECT_EQ(f->Name(), "黑体");
        EXPECT_NEAR(f->Size(), c.size, kTol);
        EXPECT_EQ(f->Bold(), c.bold);
    }
    for (const auto& [start, end] : {std::pair{4L, 7L}, std::pair{12L, 14L}}) {
        auto f = doc->Range(start, end)->Font();
        EXPECT_NEAR(f->Size(), plain, kTol) << start;
        EXPECT_EQ(f->Bold(), False) << start;
    }
}

// The collection's own enumeration, deleting empty paragraphs as it goes: after a deletion the next paragraph
// is the one that now stands where the deleted one began, so runs of empty paragraphs go as well.
TEST_P(WordContract, ParagraphWalkDeletesEmptyParagraphsAsItGoes) {
    auto doc = NewDocument({"标题", "", "正文", "", "", "\t　", "结尾"});
    Pf(doc, 3)->Alignment(align::Center);
    Pf(doc, 7)->Alignment(align::Right);
    std::vector<std::string> seen;
    for (auto p = doc->Paragraphs()->First(); p; p = p->Next()) {
        std::string t = p->Range()->Text();
        seen.push_back(t);
        std::string core;
        for (char c : t)
            if (c != '\r' && c != '\t' && c != ' ') core += c;
        if (core.empty() || core == "　") p->Range()->Delete();
    }
    EXPECT_EQ(MainText(doc), "标题\r正文\r结尾");
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(doc->Paragraphs()->Count(), 3);
    // The paragraphs after a deleted one keep their own format.
    EXPECT_EQ(Pf(doc, 2)->Alignment(), align::Center);
    EXPECT_EQ(Pf(doc, 3)->Alignment(), align::Right);
}

// Deleting empty paragraphs from the last to the first (as the format task does) leaves the paragraphs after
// them as they were.
TEST_P(WordContract, EmptyParagraphsDeletedBackwardsLeaveTheNextParagraphsFormat) {
    auto doc = NewDocument({"", "居中标题", "", "", "右对齐结尾"});
    Pf(doc, 2)->Alignment(align::Center);
    Pf(doc, 5)->Alignment(align::Right);
    auto paras = doc->Paragraphs();
    for (long i = paras->Count(); i >= 1; --i) {
        auto r = paras->Item(i)->Range();
        if (r->Text() == "\r") r->Delete();
    }
    EXPECT_EQ(MainText(doc), "居中标题\r右对齐结尾");
    EXPECT_EQ(Pf(doc, 1)->Alignment(), align::Center);
    EXPECT_EQ(Pf(doc, 2)->Alignment(), align::Right);
}

// The clean-up on a document with links, as the format task runs it: its empty paragraphs deleted from the last to
// the first through one collection, each paragraph read on the way (the last one to the end of the text), then the
// links found where they stand (in the first, a middle and the last paragraph left) and taken off, their text kept;
// also on a document saved and opened again.
TEST_P(WordContract, LinksFoundAndTakenOffAfterEmptyParagraphsWereDeletedBackwards) {
    const std::vector<std::string> paragraphs = {"", "甲乙丙丁", "", "戊己", "", "", "庚辛", "壬癸"};
    const std::vector<std::pair<long, long>> links = {{1, 3}, {8, 9}, {16, 17}};
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened);
        auto doc = NewDocument(paragraphs);
        long n = 0;
        for (const auto& [from, to] : links)
            doc->Hyperlinks()->Add(doc->Range(from, to), "http://example.com/" + std::to_string(++n));
        if (reopened) doc = Open(SaveAndClose(doc, "cleanup_links"));
        ASSERT_NE(doc, nullptr);
        auto paras = doc->Paragraphs();
        const long count = paras->Count();
        ASSERT_EQ(count, 8);
        auto last = paras->Item(count)->Range();
        EXPECT_EQ(last->Text(), "壬癸\r");
        EXPECT_EQ(last->Start(), 15);
        EXPECT_EQ(last->End(), 18);
        EXPECT_EQ(last->Characters()->Count(), 3);
        std::vector<std::string> seen;
        for (long i = count; i >= 1; --i) {
            auto r = paras->Item(i)->Range();
            seen.push_back(r->Text());
            if (seen.back() == "\r") r->Delete();
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"壬癸\r", "庚辛\r", "\r", "\r", "戊己\r", "\r", "甲乙丙丁\r", "\r"}));
        EXPECT_EQ(MainText(doc), "甲乙丙丁\r戊己\r庚辛\r壬癸");
        auto end = doc->Paragraphs()->Item(4)->Range();
        EXPECT_EQ(end->Text(), "壬癸\r");
        EXPECT_EQ(end->Start(), 11);
        EXPECT_EQ(end->End(), 14);
        ASSERT_EQ(doc->Hyperlinks()->Count(), 3);
        const char* texts[] = {"甲乙", "己", "癸"};
        for (long i = 1; i <= 3; ++i) EXPECT_EQ(doc->Hyperlinks()->Item(i)->Range()->Text(), texts[i - 1]) << i;
        ASSERT_EQ(doc->Range()->Fields()->Count(), 3);
        doc->Range()->Fields()->Unlink();
        EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
        EXPECT_EQ(MainText(doc), "甲乙丙丁\r戊己\r庚辛\r壬癸");
        doc->Close(savechanges::DoNotSave);
    }
}

// The body selected from the end of the title to the end of the document and formatted through the
// selection: the title keeps its own format, every body paragraph takes the new one, also after a save.
TEST_P(WordContract, BodySelectedAfterTheTitleFormattedThroughTheSelection) {
    auto doc = NewDocument({"标题", "正文一", "正文二"});
    doc->Activate();
    auto title = doc->Paragraphs()->Item(1)->Range();
    title->Select();
    title->ParagraphFormat()->Alignment(align::Center);
    title->Font()->Size(22);
    title->Font()->Bold(True);
    title->Font()->Color(0x0000FF);
    auto sel = app->Selection();
    sel->Start(doc->Paragraphs()->Item(1)->Range()->End());
    sel->End(doc->Range()->End());
    sel->Font()->Name("宋体");
    sel->Font()->Size(14);
    sel->Font()->Bold(False);
    sel->Font()->Italic(False);
    sel->Font()->Color(0x804000);
    sel->ParagraphFormat()->Alignment(align::Justify);
    sel->ParagraphFormat()->CharacterUnitFirstLineIndent(2);
    sel->ParagraphFormat()->LineUnitAfter(0.5f);

    const std::string path = SaveAndClose(doc, "body");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    auto t = d->Paragraphs()->Item(1)->Range();
    EXPECT_EQ(t->ParagraphFormat()->Alignment(), align::Center);
    EXPECT_NEAR(t->Font()->Size(), 22, kTol);
    EXPECT_EQ(t->Font()->Bold(), True);
    EXPECT_EQ(t->Font()->Color(), 0x0000FF);
    for (long i = 2; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto r = d->Paragraphs()->Item(i)->Range();
        EXPECT_EQ(r->Font()->Name(), "宋体");
        EXPECT_NEAR(r->Font()->Size(), 14, kTol);
        EXPECT_EQ(r->Font()->Bold(), False);
        EXPECT_EQ(r->Font()->Color(), 0x804000);
        EXPECT_EQ(r->ParagraphFormat()->Alignment(), align::Justify);
        EXPECT_NEAR(r->ParagraphFormat()->CharacterUnitFirstLineIndent(), 2, kTol);
        EXPECT_NEAR(r->ParagraphFormat()->LineUnitAfter(), 0.5f, kTol);
    }
}

// A length the engine cannot hold is refused with an error, not written.
TEST_P(WordContract, OutOfRangeIndentRefused) {
    auto doc = NewDocument({"正文"});
    Pf(doc, 1)->LeftIndent(12);
    EXPECT_THROW(Pf(doc, 1)->LeftIndent(static_cast<float>(Undefined)), Error);
    EXPECT_NEAR(Pf(doc, 1)->LeftIndent(), 12, kTol);
}

}  // namespace
}  // namespace word_contract
