// Contract: a table's cells hold paragraphs of the document, in document order (row by row, nested tables
// entered), as the collection of paragraphs, its walk and the main text show them.
#include <functional>

#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

Block P(const std::string& text) {
    return Block{text, {}};
}
Block T(std::vector<std::vector<std::vector<Block>>> rows) {
    return Block{"", std::move(rows)};
}

// A document that starts with a table whose second row holds a nested table and an empty cell, then body text.
std::vector<Block> StartsWithATable() {
    return {T({{{P("标题")}, {P("甲"), P("乙")}}, {{T({{{P("内")}}}), P("丙")}, {P("")}}}), P("正文一"), P("正文二")};
}

TEST_P(WordContract, ParagraphsOfTableCellsAreParagraphsOfTheDocument) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {"starts with a table", StartsWithATable()},
        {"table between paragraphs", {P("前言"), T({{{P("一")}, {P("二")}}, {{P("三")}, {P("四")}}}), P("后记")}},
        {"two tables in a row", {P("开头"), T({{{P("左")}, {P("右")}}}), T({{{P("下")}}}), P("结尾")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> expected = ParagraphsOf(c.blocks);
        auto doc = OpenBlocks(app, c.blocks, dir);
        ASSERT_TRUE(doc);
        auto paras = doc->Paragraphs();
        ASSERT_EQ(paras->Count(), static_cast<long>(expected.size()));
        std::string main;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(paras->Item(static_cast<long>(i) + 1)->Range()->Text(), expected[i] + "\r");
            main += (i ? "\r" : "") + expected[i];
        }
        EXPECT_EQ(MainText(doc), main);
        // The walk from the first paragraph meets the same paragraphs in the same order.
        std::vector<std::string> walked;
        for (auto p = doc->Paragraphs()->First(); p; p = p->Next()) {
            std::string t = p->Range()->Text();
            if (!t.empty() && t.back() == '\r') t.pop_back();
            walked.push_back(t);
        }
        EXPECT_EQ(walked, expected);
        doc->Close(savechanges::DoNotSave);
    }
}

}  // namespace
}  // namespace word_contract

namespace word_contract {
namespace {

using namespace word;

// Offsets count every paragraph in document order, the cells' too: ranges inside a cell, across a table's
// edge and after a table agree with the paragraphs' own.
TEST_P(WordContract, OffsetsInsideAndAfterTablesCountTheCellsParagraphs) {
    const std::vector<Block> blocks = {Block{"前言", {}},
                                       Block{"", {{{Block{"一二", {}}}, {Block{"三", {}}, Block{"四五", {}}}}}},
                                       Block{"后记文字", {}}};
    auto doc = OpenBlocks(app, blocks, dir);
    ASSERT_TRUE(doc);
    const long starts[] = {0, 3, 6, 8, 11}, lengths[] = {2, 2, 1, 2, 4};
    auto paras = doc->Paragraphs();
    ASSERT_EQ(paras->Count(), 5);
    for (long i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        auto r = paras->Item(i)->Range();
        EXPECT_EQ(r->Start(), starts[i - 1]);
        EXPECT_EQ(r->End(), starts[i - 1] + lengths[i - 1] + 1);
        EXPECT_EQ(r->Characters()->Count(), lengths[i - 1] + 1);
    }
    EXPECT_EQ(doc->Range()->Start(), 0);
    EXPECT_EQ(doc->Range()->End(), 16);
    EXPECT_EQ(doc->Range(4, 5)->Text(), "二");
    EXPECT_EQ(doc->Range(12, 14)->Text(), "记文");
    EXPECT_EQ(doc->Range(7, 12)->Text(), "\r四五\r后");
    auto across = doc->Range(1, 4);
    EXPECT_EQ(across->Start(), 1);
    EXPECT_EQ(across->End(), 4);
    doc->Range(9, 10)->Select();
    EXPECT_EQ(app->Selection()->Start(), 9);
    EXPECT_EQ(app->Selection()->End(), 10);
    EXPECT_EQ(app->Selection()->Text(), "五");
    doc->Close(savechanges::DoNotSave);
}

// A document that starts with a table: its first cell's paragraph is paragraph 1, and a selection from its
// end to the end of the main text (the body after a title) formats the table's other paragraphs and the text
// after it, not the first.
TEST_P(WordContract, SelectionFromAFirstCellToTheEndFormatsEveryParagraphAfterIt) {
    const std::vector<Block> blocks = {
        Block{"", {{{Block{"标题", {}}}, {Block{"甲", {}}}}, {{Block{"乙", {}}}, {Block{"丙", {}}}}}},
        Block{"正文", {}}};
    auto doc = OpenBlocks(app, blocks, dir);
    ASSERT_TRUE(doc);
    doc->Activate();
    auto title = doc->Paragraphs()->Item(1)->Range();
    EXPECT_EQ(title->Text(), "标题\r");
    EXPECT_EQ(title->End(), 3);
    title->Select();
    app->Selection()->ParagraphFormat()->Alignment(align::Right);
    app->Selection()->Start(doc->Paragraphs()->Item(1)->Range()->End());
    app->Selection()->End(doc->Range()->End());
    EXPECT_EQ(app->Selection()->Start(), 3);
    app->Selection()->ParagraphFormat()->Alignment(align::Center);
    app->Selection()->Font()->Bold(True);
    EXPECT_EQ(app->Selection()->Font()->Bold(), True);
    auto paras = doc->Paragraphs();
    ASSERT_EQ(paras->Count(), 5);
    EXPECT_EQ(paras->Item(1)->Range()->ParagraphFormat()->Alignment(), align::Right);
    EXPECT_EQ(paras->Item(1)->Range()->Font()->Bold(), False);
    for (long i = 2; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paras->Item(i)->Range()->ParagraphFormat()->Alignment(), align::Center);
        EXPECT_EQ(paras->Item(i)->Range()->Font()->Bold(), True);
    }
    doc->Close(savechanges::DoNotSave);
}

// A document that starts with a table starts in its first cell: text typed after the selection is sent to the
// start of the main text goes into that cell, and the line read from the start is the cell's.
TEST_P(WordContract, TheStartOfATextThatBeginsWithATableIsInItsFirstCell) {
    const std::vector<Block> blocks = {Block{"", {{{Block{"格一", {}}}, {Block{"格二", {}}}}}}, Block{"正文", {}}};
    auto doc = OpenBlocks(app, blocks, dir);
    ASSERT_TRUE(doc);
    doc->Activate();
    auto sel = app->Selection();
    doc->Paragraphs()->Item(3)->Range()->Select();
    sel->HomeKey(unit::Story);
    EXPECT_EQ(sel->Start(), 0);
    sel->TypeText("前");
    auto paras = doc->Paragraphs();
    ASSERT_EQ(paras->Count(), 3);
    EXPECT_EQ(paras->Item(1)->Range()->Text(), "前格一\r");
    EXPECT_EQ(paras->Item(3)->Range()->Text(), "正文\r");
    sel->HomeKey(unit::Story);
    sel->EndKey(unit::Line, movement::Extend);
    EXPECT_EQ(sel->Text(), "前格一");
    // From there the story is the whole main text: a search over it, and its end.
    sel->HomeKey(unit::Story);
    auto f = sel->Find();
    f->ClearFormatting();
    f->Replacement()->ClearFormatting();
    f->Text("正文");
    f->Replacement()->Text("后文");
    f->Forward(True);
    f->Wrap(wrap::Continue);
    f->Format(False);
    f->MatchWildcards(False);
    FindExecuteArgs all;
    all.Replace = replace::All;
    EXPECT_EQ(f->Execute(all), True);
    sel->HomeKey(unit::Story);
    sel->EndKey(unit::Story);
    sel->TypeText("尾");
    EXPECT_EQ(paras->Item(3)->Range()->Text(), "后文尾\r");
    EXPECT_EQ(paras->Item(1)->Range()->Text(), "前格一\r");
    sel->HomeKey(unit::Story);
    sel->WholeStory();
    EXPECT_NE(sel->Text().find("后文尾"), std::string::npos) << sel->Text();
    doc->Close(savechanges::DoNotSave);
}

}  // namespace
}  // namespace word_contract

namespace word_contract {
namespace {

using namespace word;

// A range across a table's edge, from the paragraph before the table into the paragraph after it: each member
// acts on the whole range, as its text shows it, or fails and leaves the document as it was; none acts on a
// part of it.
TEST_P(WordContract, ARangeAcrossATablesEdgeIsActedOnWholeOrNotAtAll) {
    // 前言 | 計算 | 三 , 四五 | 網路資訊; the range is 1..12: "言\r計算\r三\r四五\r網".
    const std::vector<Block> blocks = {Block{"前言", {}},
                                       Block{"", {{{Block{"計算", {}}}, {Block{"三", {}}, Block{"四五", {}}}}}},
                                       Block{"網路資訊", {}}};
    const std::string original = "前言\r計算\r三\r四五\r網路資訊";
    struct Case {
        const char* name;
        std::function<void(const Ptr<Document>&, const Ptr<Range>&)> act;
        // What the whole range acted on gives (checked after the member worked).
        std::function<void(const Ptr<Document>&, const Ptr<Range>&)> whole;
        bool mayFail;  // a backend may refuse it, with the document as it was
    };
    const Case cases[] = {
        {"Bold",
         [](auto&, auto& r) {
             EXPECT_EQ(r->Bold(), False);
             r->Bold(True);
         },
         [](auto& doc, auto& r) {
             EXPECT_EQ(r->Bold(), True);
             for (auto [s, e] : {std::pair{1, 2}, {3, 5}, {6, 7}, {8, 10}, {11, 12}}) {
                 SCOPED_TRACE(s);
                 EXPECT_EQ(doc->Range(s, e)->Bold(), True);
             }
             EXPECT_EQ(doc->Range(0, 1)->Bold(), False);
             EXPECT_EQ(doc->Range(12, 13)->Bold(), False);
         },
         false},
        {"InsertBefore", [](auto&, auto& r) { r->InsertBefore("甲"); },
         [&](auto& doc, auto& r) {
             EXPECT_EQ(MainText(doc), "前甲言\r計算\r三\r四五\r網路資訊");
             EXPECT_EQ(r->Start(), 1);
             EXPECT_EQ(r->End(), 13);
             EXPECT_EQ(r->Text(), "甲言\r計算\r三\r四五\r網");
         },
         false},
        {"InsertAfter", [](auto&, auto& r) { r->InsertAfter("乙"); },
         [&](auto& doc, auto& r) {
             EXPECT_EQ(MainText(doc), "前言\r計算\r三\r四五\r網乙路資訊");
             EXPECT_EQ(r->Start(), 1);
             EXPECT_EQ(r->End(), 13);
             EXPECT_EQ(r->Text(), "言\r計算\r三\r四五\r網乙");
         },
         false},
        {"TCSCConverter", [](auto&, auto& r) { r->TCSCConverter(tcsc::TraditionalToSimplified, False, False); },
         [&](auto& doc, auto&) { EXPECT_EQ(MainText(doc), "前言\r计算\r三\r四五\r网路資訊"); }, false},
        {"Characters", [](auto&, auto&) {},
         [](auto&, auto& r) {
             auto chars = r->Characters();
             EXPECT_EQ(chars->Count(), 11);
             EXPECT_EQ(chars->Item(1)->Text(), "言");
             EXPECT_EQ(chars->Item(3)->Text(), "計");
             EXPECT_EQ(chars->Item(9)->Text(), "五");
             EXPECT_EQ(chars->Item(11)->Text(), "網");
         },
         false},
        {"Paragraphs", [](auto&, auto&) {},
         [](auto&, auto& r) {
             auto paras = r->Paragraphs();
             ASSERT_EQ(paras->Count(), 5);
             const char* texts[] = {"前言\r", "計算\r", "三\r", "四五\r", "網路資訊\r"};
             for (long i = 1; i <= 5; ++i) EXPECT_EQ(paras->Item(i)->Range()->Text(), texts[i - 1]);
             EXPECT_EQ(paras->First()->Range()->Text(), "前言\r");
         },
         false},
        {"Text", [](auto&, auto& r) { r->Text("丙"); },
         [&](auto& doc, auto&) {
             const std::string t = MainText(doc);
             EXPECT_EQ(t.find("計算"), std::string::npos) << t;
             EXPECT_EQ(t.find("四五"), std::string::npos) << t;
             EXPECT_NE(t.find("丙"), std::string::npos) << t;
         },
         true},
        {"Delete", [](auto&, auto& r) { r->Delete(); },
         [&](auto& doc, auto&) {
             const std::string t = MainText(doc);
             EXPECT_EQ(t.find("計算"), std::string::npos) << t;
             EXPECT_EQ(t.find("四五"), std::string::npos) << t;
             EXPECT_EQ(t.rfind("前", 0), 0u) << t;
             EXPECT_NE(t.find("路資訊"), std::string::npos) << t;
         },
         true},
        {"Find",
         [](auto&, auto& r) {
             FindExecuteArgs a;
             a.FindText = std::string("五");
             a.ReplaceWith = std::string("伍");
             a.Replace = replace::All;
             a.Wrap = wrap::Stop;
             r->Find()->Execute(a);
         },
         [&](auto& doc, auto&) { EXPECT_EQ(MainText(doc), "前言\r計算\r三\r四伍\r網路資訊"); }, true},
        {"Sections", [](auto&, auto&) {}, [](auto&, auto& r) { EXPECT_EQ(r->Sections()->Count(), 1); }, true},
        {"Fields", [](auto&, auto&) {}, [](auto&, auto& r) { EXPECT_EQ(r->Fields()->Count(), 0); }, true},
        {"Hyperlinks", [](auto&, auto&) {}, [](auto&, auto& r) { EXPECT_EQ(r->Hyperlinks()->Count(), 0); }, false},
        {"InlineShapes", [](auto&, auto&) {}, [](auto&, auto& r) { EXPECT_EQ(r->InlineShapes()->Count(), 0); }, true},
    };
    // The same range selected: the selection's members alike, and a selection moved or made the whole story
    // is no longer the old stretches.
    const Case selected[] = {
        {"Selection.Text", [](auto&, auto&) {},
         [&](auto&, auto&) { EXPECT_EQ(app->Selection()->Text(), "言\r計算\r三\r四五\r網"); }, false},
        {"Selection.TypeText", [&](auto&, auto&) { app->Selection()->TypeText("丁"); },
         [&](auto& doc, auto&) {
             const std::string t = MainText(doc);
             EXPECT_EQ(t.find("計算"), std::string::npos) << t;
             EXPECT_NE(t.find("丁"), std::string::npos) << t;
         },
         true},
        {"Selection.Delete", [&](auto&, auto&) { app->Selection()->Delete(); },
         [&](auto& doc, auto&) {
             const std::string t = MainText(doc);
             EXPECT_EQ(t.find("四五"), std::string::npos) << t;
             EXPECT_EQ(t.rfind("前", 0), 0u) << t;
         },
         true},
        {"Selection.WholeStory",
         [&](auto&, auto&) {
             app->Selection()->WholeStory();
             app->Selection()->Font()->Bold(True);
         },
         [&](auto& doc, auto&) {
             EXPECT_EQ(doc->Range(0, 1)->Bold(), True);
             EXPECT_EQ(doc->Range(14, 15)->Bold(), True);
         },
         false},
    };
    for (const bool select : {false, true}) {
        const std::vector<Case> list = select ? std::vector<Case>(std::begin(selected), std::end(selected))
                                              : std::vector<Case>(std::begin(cases), std::end(cases));
        for (const Case& c : list) {
            SCOPED_TRACE(c.name);
            auto doc = OpenBlocks(app, blocks, dir);
            ASSERT_TRUE(doc);
            auto across = doc->Range(1, 12);
            ASSERT_EQ(across->Text(), "言\r計算\r三\r四五\r網");
            if (select) {
                doc->Activate();
                across->Select();
            }
            bool refused = false;
            try {
                c.act(doc, across);
                c.whole(doc, across);
            } catch (const Error& e) {
                refused = true;
                EXPECT_TRUE(c.mayFail) << e.Description();
                EXPECT_NE(e.Description().find("表格"), std::string::npos) << e.Description();
            }
            if (refused) EXPECT_EQ(MainText(doc), original);
            doc->Close(savechanges::DoNotSave);
        }
    }
}

}  // namespace
}  // namespace word_contract
