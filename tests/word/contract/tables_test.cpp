// Contract: a table's cells hold paragraphs of the document, in document order (row by row, nested tables
// entered), as the collection of paragraphs, its walk and the main text show them.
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

}  // namespace
}  // namespace word_contract
