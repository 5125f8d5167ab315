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
