// Contract: sections with their headers and footers, LinkToPrevious, through a save.
#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

std::string HfText(const Ptr<Document>& doc, long section, bool header, long item) {
    auto s = doc->Sections()->Item(section);
    auto hf = (header ? s->Headers() : s->Footers())->Item(item);
    std::string t = hf->Range()->Text();
    while (!t.empty() && t.back() == '\r') t.pop_back();
    return t;
}

// Three sections; the first has its own header and footer, the later ones follow it.
Ptr<Document> ThreeSections(const std::shared_ptr<Application>& app, const Ptr<Document>& doc) {
    doc->Activate();
    auto sel = app->Selection();
    sel->EndKey(unit::Story);
    sel->InsertBreak(brk::SectionNextPage);
    sel->TypeText("第二节");
    sel->InsertBreak(brk::SectionNextPage);
    sel->TypeText("第三节");
    auto s1 = doc->Sections()->Item(1);
    s1->Headers()->Item(headerfooter::Primary)->Range()->Text("页眉一");
    s1->Footers()->Item(headerfooter::Primary)->Range()->Text("页脚一");
    return doc;
}

TEST_P(WordContract, HeadersFootersAndLinkToPreviousAcrossSections) {
    auto doc = ThreeSections(app, NewDocument({"第一节"}));
    ASSERT_EQ(doc->Sections()->Count(), 3);
    EXPECT_EQ(doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->LinkToPrevious(), False);

    // New sections follow the previous one until unlinked.
    auto h2 = doc->Sections()->Item(2)->Headers()->Item(headerfooter::Primary);
    EXPECT_EQ(h2->LinkToPrevious(), True);
    EXPECT_EQ(HfText(doc, 2, true, 1), "页眉一");

    auto h3 = doc->Sections()->Item(3)->Headers()->Item(headerfooter::Primary);
    h3->LinkToPrevious(False);
    EXPECT_EQ(h3->LinkToPrevious(), False);
    EXPECT_EQ(HfText(doc, 3, true, 1), "页眉一");  // unlinking keeps what it showed
    h3->Range()->Text("页眉三");
    EXPECT_EQ(HfText(doc, 1, true, 1), "页眉一");
    EXPECT_EQ(HfText(doc, 2, true, 1), "页眉一");
    EXPECT_EQ(HfText(doc, 3, true, 1), "页眉三");

    // Writing through a linked header changes the one it links to.
    doc->Sections()->Item(2)->Footers()->Item(headerfooter::Primary)->Range()->Text("页脚改");
    EXPECT_EQ(HfText(doc, 1, false, 1), "页脚改");

    // Relinking drops the section's own text.
    h3->LinkToPrevious(True);
    EXPECT_EQ(HfText(doc, 3, true, 1), "页眉一");

    // The texts come back from the saved file.
    h3->LinkToPrevious(False);
    h3->Range()->Text("页眉三");
    const std::string path = SaveAndClose(doc, "sections");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Sections()->Count(), 3);
    EXPECT_EQ(HfText(d, 1, true, 1), "页眉一");
    EXPECT_EQ(HfText(d, 2, true, 1), "页眉一");
    EXPECT_EQ(HfText(d, 3, true, 1), "页眉三");
    EXPECT_EQ(HfText(d, 2, false, 1), "页脚改");
}

// The links themselves, and a footer that stays linked while the header of its section is unlinked.
TEST_P(WordContract, HeaderLinksKeptApartFromFooterLinksThroughASave) {
    auto doc = ThreeSections(app, NewDocument({"第一节"}));
    doc->Sections()->Item(3)->Headers()->Item(headerfooter::Primary)->LinkToPrevious(False);
    doc->Sections()->Item(3)->Headers()->Item(headerfooter::Primary)->Range()->Text("页眉三");
    doc->Sections()->Item(2)->Footers()->Item(headerfooter::Primary)->Range()->Text("页脚改");
    const std::string path = SaveAndClose(doc, "links");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Sections()->Item(2)->Headers()->Item(1)->LinkToPrevious(), True);
    EXPECT_EQ(d->Sections()->Item(3)->Headers()->Item(1)->LinkToPrevious(), False);
    EXPECT_EQ(HfText(d, 3, false, 1), "页脚改");
}

TEST_P(WordContract, FirstPageAndEvenPageHeadersFollowPageSetup) {
    auto doc = NewDocument({"正文"});
    auto ps = doc->Sections()->Item(1)->PageSetup();
    ps->TopMargin(72);
    ps->BottomMargin(60);
    ps->HeaderDistance(30);
    ps->DifferentFirstPageHeaderFooter(True);
    ps->OddAndEvenPagesHeaderFooter(True);
    EXPECT_EQ(ps->DifferentFirstPageHeaderFooter(), True);
    EXPECT_EQ(ps->OddAndEvenPagesHeaderFooter(), True);
    // The page around the body stays as it was set, whatever the engine needs to keep the two choices.
    EXPECT_NEAR(ps->TopMargin(), 72, 0.2);
    EXPECT_NEAR(ps->BottomMargin(), 60, 0.2);
    EXPECT_NEAR(ps->HeaderDistance(), 30, 0.2);
    EXPECT_NEAR(doc->PageSetup()->TopMargin(), 72, 0.2);
    auto headers = doc->Sections()->Item(1)->Headers();
    headers->Item(headerfooter::Primary)->Range()->Text("奇数页");
    headers->Item(headerfooter::FirstPage)->Range()->Text("首页");
    headers->Item(headerfooter::EvenPages)->Range()->Text("偶数页");
    const std::string path = SaveAndClose(doc, "firsteven");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(HfText(d, 1, true, headerfooter::Primary), "奇数页");
    EXPECT_EQ(HfText(d, 1, true, headerfooter::FirstPage), "首页");
    EXPECT_EQ(HfText(d, 1, true, headerfooter::EvenPages), "偶数页");
    EXPECT_EQ(d->PageSetup()->DifferentFirstPageHeaderFooter(), True);
}

// A seek from a section's range selected goes to that section's header, and to the one where the selection
// then stands once it moved or the range was selected later.
TEST_P(WordContract, SeekFromASectionsRangeSelectedFindsWhereTheSelectionStands) {
    struct Case {
        const char* name;
        long section;  // whose range is selected
        std::function<void(const Ptr<Selection>&, const Ptr<Document>&)> between;
        bool selectLater;  // something else is asked between the range and its selection
        const char* header;
    };
    auto nothing = [](const Ptr<Selection>&, const Ptr<Document>&) {};
    const Case cases[] = {
        {"first", 1, nothing, false, "页眉一"},
        {"linked second", 2, nothing, false, "页眉一"},
        {"own third", 3, nothing, false, "页眉三"},
        {"first, then to the end", 1, [](const Ptr<Selection>& sel, const Ptr<Document>&) { sel->EndKey(unit::Story); },
         false, "页眉三"},
        {"third, then to the start",
         3, [](const Ptr<Selection>& sel, const Ptr<Document>&) { sel->HomeKey(unit::Story); }, false, "页眉一"},
        {"third, then a break typed before it",
         3,
         [](const Ptr<Selection>& sel, const Ptr<Document>&) {
             sel->HomeKey(unit::Story);
             sel->InsertBreak(brk::SectionNextPage);
         },
         false, "页眉一"},
        {"third, selected later", 3, nothing, true, "页眉三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = ThreeSections(app, NewDocument({"第一节"}));
        auto h3 = doc->Sections()->Item(3)->Headers()->Item(headerfooter::Primary);
        h3->LinkToPrevious(False);
        h3->Range()->Text("页眉三");
        auto sel = app->Selection();
        auto range = doc->Sections()->Item(c.section)->Range();
        if (c.selectLater) EXPECT_EQ(doc->Sections()->Count(), 3);
        range->Select();
        c.between(sel, doc);
        doc->ActiveWindow()->ActivePane()->View()->SeekView(seek::CurrentPageHeader);
        std::string t = sel->HeaderFooter()->Range()->Text();
        while (!t.empty() && t.back() == '\r') t.pop_back();
        EXPECT_EQ(t, c.header);
    }
}

// The switches of a page setup asked in a row, as a header run asks them (odd and even twice, then the first
// page), follow each change made between two rounds of asking.
TEST_P(WordContract, PageSetupSwitchesAskedInARowFollowEachChange) {
    struct Case {
        const char* name;
        long oddEven, firstPage;  // the values set before the round
    };
    const Case cases[] = {{"neither", False, False}, {"odd and even", True, False}, {"both", True, True},
                          {"first page", False, True}, {"neither again", False, False}};
    auto doc = NewDocument({"正文"});
    doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Range()->Text("页眉");
    auto ps = [&] { return doc->Sections()->Item(1)->PageSetup(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ps()->OddAndEvenPagesHeaderFooter(c.oddEven);
        ps()->DifferentFirstPageHeaderFooter(c.firstPage);
        EXPECT_EQ(ps()->OddAndEvenPagesHeaderFooter(), c.oddEven);
        EXPECT_EQ(ps()->OddAndEvenPagesHeaderFooter(), c.oddEven);
        EXPECT_EQ(ps()->DifferentFirstPageHeaderFooter(), c.firstPage);
        EXPECT_EQ(doc->PageSetup()->DifferentFirstPageHeaderFooter(), c.firstPage);
        EXPECT_EQ(doc->PageSetup()->OddAndEvenPagesHeaderFooter(), c.oddEven);
    }
}

// What the seek and the selection find of sections and headers follows every kind of change made between two
// reads: each step reads first (so that a backend may keep what it read), changes through one way, then reads
// through another.
TEST_P(WordContract, SeekAndSelectionFollowEachChangeOfSectionsAndHeaders) {
    auto doc = NewDocument({"第一节"});
    doc->Activate();
    auto sel = app->Selection();
    auto view = [&] { return doc->ActiveWindow()->ActivePane()->View(); };
    auto seekFrom = [&](long section, long where) {
        doc->Sections()->Item(section)->Range()->Select();
        view()->SeekView(where);
    };
    auto shown = [&] {
        std::string t = sel->HeaderFooter()->Range()->Text();
        while (!t.empty() && t.back() == '\r') t.pop_back();
        return t;
    };
    seekFrom(1, seek::CurrentPageHeader);
    ASSERT_EQ(sel->HeaderFooter()->Index(), headerfooter::Primary);

    // A section break typed into the main text.
    view()->SeekView(seek::MainDocument);
    sel->EndKey(unit::Story);
    sel->InsertBreak(brk::SectionNextPage);
    sel->TypeText("第二节");
    ASSERT_EQ(doc->Range()->Sections()->Count(), 2);
    EXPECT_EQ(doc->Sections()->Item(2)->Headers()->Item(headerfooter::Primary)->LinkToPrevious(), True);

    // A header's text set through a range shows through the linked section's seek.
    doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Range()->Text("页眉一");
    seekFrom(2, seek::CurrentPageHeader);
    EXPECT_EQ(shown(), "页眉一");

    // The link switched off: the second section's header is its own from then on.
    doc->Sections()->Item(2)->Headers()->Item(headerfooter::Primary)->LinkToPrevious(False);
    seekFrom(2, seek::CurrentPageHeader);
    EXPECT_EQ(sel->HeaderFooter()->LinkToPrevious(), False);
    sel->WholeStory();
    sel->Text("页眉二");
    EXPECT_EQ(HfText(doc, 1, true, headerfooter::Primary), "页眉一");
    EXPECT_EQ(HfText(doc, 2, true, headerfooter::Primary), "页眉二");
    seekFrom(1, seek::CurrentPageHeader);
    EXPECT_EQ(shown(), "页眉一");

    // A page setup change: even pages get a header of their own, apart from the one read before.
    seekFrom(2, seek::CurrentPageHeader);
    EXPECT_EQ(shown(), "页眉二");
    doc->Sections()->Item(2)->PageSetup()->OddAndEvenPagesHeaderFooter(True);
    doc->Sections()->Item(2)->Headers()->Item(headerfooter::EvenPages)->Range()->Text("偶数页");
    EXPECT_EQ(HfText(doc, 2, true, headerfooter::Primary), "页眉二");
    EXPECT_EQ(HfText(doc, 2, true, headerfooter::EvenPages), "偶数页");
    seekFrom(2, seek::EvenPagesHeader);
    EXPECT_EQ(sel->HeaderFooter()->Index(), headerfooter::EvenPages);
    EXPECT_EQ(shown(), "偶数页");

    // A distinct first page switched on after its section's headers were read.
    seekFrom(1, seek::CurrentPageHeader);
    EXPECT_EQ(shown(), "页眉一");
    doc->Sections()->Item(1)->PageSetup()->DifferentFirstPageHeaderFooter(True);
    doc->Sections()->Item(1)->Headers()->Item(headerfooter::FirstPage)->Range()->Text("首页");
    EXPECT_EQ(HfText(doc, 1, true, headerfooter::FirstPage), "首页");
    EXPECT_EQ(HfText(doc, 1, true, headerfooter::Primary), "页眉一");
    seekFrom(1, seek::FirstPageHeader);
    EXPECT_EQ(shown(), "首页");

    // Page numbers and text typed into a footer leave the sections as they were.
    seekFrom(2, seek::CurrentPageFooter);
    sel->HeaderFooter()->PageNumbers()->Add(pagenumber::Center, True);
    sel->TypeText("页脚");
    EXPECT_EQ(doc->Range()->Sections()->Count(), 2);
    EXPECT_EQ(HfText(doc, 2, true, headerfooter::Primary), "页眉二");

    // And all of it comes back from the saved file.
    const std::string path = SaveAndClose(doc, "kept");
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Sections()->Count(), 2);
    EXPECT_EQ(HfText(d, 1, true, headerfooter::Primary), "页眉一");
    EXPECT_EQ(HfText(d, 1, true, headerfooter::FirstPage), "首页");
    EXPECT_EQ(HfText(d, 2, true, headerfooter::Primary), "页眉二");
    EXPECT_EQ(HfText(d, 2, true, headerfooter::EvenPages), "偶数页");
}

// A seek puts the caret at the start of a header or footer that holds text already, each time: what is typed
// then goes before that text, also after the caret moved on in the same story.
TEST_P(WordContract, SeekPutsTheCaretAtTheStartOfAHeaderOrFooterEachTime) {
    struct Case {
        long seek;
        bool header;
    };
    for (const Case& c : {Case{seek::CurrentPageHeader, true}, Case{seek::CurrentPageFooter, false}}) {
        SCOPED_TRACE(c.header ? "header" : "footer");
        auto doc = NewDocument({"正文"});
        doc->Activate();
        auto s = doc->Sections()->Item(1);
        (c.header ? s->Headers() : s->Footers())->Item(headerfooter::Primary)->Range()->Text("原有\r第二段");
        auto view = doc->ActiveWindow()->ActivePane()->View();
        auto sel = app->Selection();
        view->SeekView(c.seek);
        sel->TypeText("甲");
        EXPECT_EQ(HfText(doc, 1, c.header, headerfooter::Primary), "甲原有\r第二段");
        sel->EndKey(unit::Story);
        view->SeekView(seek::MainDocument);
        view->SeekView(c.seek);
        sel->TypeText("乙");
        EXPECT_EQ(HfText(doc, 1, c.header, headerfooter::Primary), "乙甲原有\r第二段");
    }
}

// A header selected whole takes a new text and a paragraph format over all of it; once anything but a format
// ran in between, the selection is taken where it then stands (here: over the first character only).
TEST_P(WordContract, HeaderSelectedWholeThenChangedOrMovedFirst) {
    auto firstCharacter = [](const Ptr<Selection>& sel) {
        sel->HomeKey(unit::Story);
        sel->MoveRight(unit::Character, 1, movement::Extend);
    };
    struct Case {
        const char* name;
        std::function<void(const Ptr<Selection>&, const Ptr<Document>&)> between;
        std::string text;  // the header's text after the selection's text was set to "新"
        bool whole;        // the paragraph format set reached the second paragraph
    };
    const Case cases[] = {
        {"nothing between", [](const Ptr<Selection>&, const Ptr<Document>&) {}, "新", true},
        {"a font set", [](const Ptr<Selection>& sel, const Ptr<Document>&) { sel->Font()->Bold(True); }, "新", true},
        // The selection's moving end is the story's end: there is nothing more to take in.
        {"extended past its end",
         [](const Ptr<Selection>& sel, const Ptr<Document>&) { sel->MoveRight(unit::Character, 1, movement::Extend); },
         "新", true},
        {"moved", [&](const Ptr<Selection>& sel, const Ptr<Document>&) { firstCharacter(sel); }, "新\r乙", false},
        {"the header set through a range, then moved",
         [&](const Ptr<Selection>& sel, const Ptr<Document>& doc) {
             doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Range()->Text("丙\r丁");
             firstCharacter(sel);
         },
         "新\r丁", false},
    };
    for (const Case& c : cases) {
        for (bool text : {true, false}) {
            auto doc = NewDocument({"正文"});
            doc->Activate();
            doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Range()->Text("甲\r乙");
            auto sel = app->Selection();
            doc->Sections()->Item(1)->Range()->Select();
            doc->ActiveWindow()->ActivePane()->View()->SeekView(seek::CurrentPageHeader);
            sel->WholeStory();
            c.between(sel, doc);
            auto header = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Range();
            if (text) {
                sel->Text("新");
                EXPECT_EQ(sel->Text(), "新") << c.name;  // the new text selected, no more
                std::string t = header->Text();
                while (!t.empty() && t.back() == '\r') t.pop_back();
                EXPECT_EQ(t, c.text) << c.name;
            } else {
                ASSERT_EQ(header->Paragraphs()->Count(), 2) << c.name;
                const long before = header->Paragraphs()->Item(2)->Range()->ParagraphFormat()->Alignment();
                ASSERT_NE(before, align::Right) << c.name;
                sel->ParagraphFormat()->Alignment(align::Right);
                EXPECT_EQ(header->Paragraphs()->Item(1)->Range()->ParagraphFormat()->Alignment(), align::Right)
                    << c.name;
                EXPECT_EQ(header->Paragraphs()->Item(2)->Range()->ParagraphFormat()->Alignment(),
                          c.whole ? align::Right : before)
                    << c.name;
            }
            doc->Close(savechanges::DoNotSave);
        }
    }
}

// A header or footer selected whole and emptied through the selection leaves the caret in it, collapsed at its
// start: what is typed next is all it holds, and a second emptying and typing starts over from there.
TEST_P(WordContract, HeaderOrFooterEmptiedThroughTheSelectionTakesTheTypingAtItsStart) {
    struct Case {
        long seek;
        bool header;
        const char* before;
    };
    const Case cases[] = {{seek::CurrentPageHeader, true, "甲\r乙"},
                          {seek::CurrentPageFooter, false, "甲\r乙"},
                          {seek::CurrentPageHeader, true, "单段页眉"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header ? "header " : "footer ") + c.before);
        auto doc = NewDocument({"正文"});
        doc->Activate();
        auto s = doc->Sections()->Item(1);
        (c.header ? s->Headers() : s->Footers())->Item(headerfooter::Primary)->Range()->Text(c.before);
        auto view = doc->ActiveWindow()->ActivePane()->View();
        auto sel = app->Selection();
        for (const char* typed : {"新", "再新"}) {
            view->SeekView(c.seek);
            sel->WholeStory();
            sel->Text("");
            EXPECT_EQ(sel->Text(), "");
            EXPECT_EQ(sel->Start(), sel->End());
            EXPECT_EQ(HfText(doc, 1, c.header, headerfooter::Primary), "");
            sel->TypeText(typed);
            EXPECT_EQ(HfText(doc, 1, c.header, headerfooter::Primary), typed);
            EXPECT_EQ(sel->HeaderFooter()->Range()->Text(), std::string(typed) + "\r");
            view->SeekView(seek::MainDocument);
        }
        EXPECT_EQ(MainText(doc), "正文");
        doc->Close(savechanges::DoNotSave);
    }
}

TEST_P(WordContract, HeaderStyleHasBordersThatCanBeRemoved) {
    auto doc = NewDocument({"x"});
    // By its built-in identity: its name depends on the language of the document and the engine.
    auto borders = doc->Styles()->Item(style::Header)->ParagraphFormat()->Borders();
    borders->Item(border::Bottom)->LineStyle(linestyle::Single);
    EXPECT_EQ(borders->Item(border::Bottom)->LineStyle(), linestyle::Single);
    for (long i : {border::Left, border::Right, border::Top, border::Bottom})
        doc->Styles()->Item(style::Header)->ParagraphFormat()->Borders()->Item(i)->LineStyle(linestyle::None);
    for (long i : {border::Left, border::Right, border::Top, border::Bottom})
        EXPECT_EQ(borders->Item(i)->LineStyle(), linestyle::None) << i;
    EXPECT_THROW(doc->Styles()->Item("没有这个样式"), Error);
}

// A page without headers or footers has no odd/even or first-page headers to tell apart: both switches read off
// when it is new, when they are turned off there, and after they were on.
TEST_P(WordContract, HeaderSwitchesOfAPageWithoutHeadersReadOff) {
    auto doc = NewDocument({"正文"});
    auto ps = [&] { return doc->Sections()->Item(1)->PageSetup(); };
    auto expect = [&](long oddEven, long firstPage, const char* when) {
        EXPECT_EQ(ps()->OddAndEvenPagesHeaderFooter(), oddEven) << when;
        EXPECT_EQ(ps()->DifferentFirstPageHeaderFooter(), firstPage) << when;
        EXPECT_EQ(doc->PageSetup()->OddAndEvenPagesHeaderFooter(), oddEven) << when;
        EXPECT_EQ(doc->PageSetup()->DifferentFirstPageHeaderFooter(), firstPage) << when;
    };
    expect(False, False, "new");
    ps()->OddAndEvenPagesHeaderFooter(False);
    ps()->DifferentFirstPageHeaderFooter(False);
    expect(False, False, "turned off");
    ps()->OddAndEvenPagesHeaderFooter(True);
    ps()->DifferentFirstPageHeaderFooter(True);
    expect(True, True, "turned on");
    ps()->OddAndEvenPagesHeaderFooter(False);
    ps()->DifferentFirstPageHeaderFooter(False);
    expect(False, False, "off again");
}

}  // namespace
}  // namespace word_contract
