// The contract tests of the automation interface, on the real engine.
#include "support/hand_made_docx.h"
#include "word/contract/contract_fixture.h"
#include "word/office/office_application.h"

namespace word_contract {

// Builds a new application only for the exact name "office"; a null pointer stands for any other
// backend, so a name added to the suite's values below needs its own branch here.
std::shared_ptr<word::Application> MakeApplication(const std::string& backend) {
    if (backend != "office") return nullptr;
    return word::office::OfficeApplication::Create();
}

namespace {

// Recurses through the cells, since each cell is itself a list of blocks and can hold a nested
// table. A block with rows becomes a table and its own text is not written.
std::string BlocksXml(const std::vector<Block>& blocks) {
    std::string xml;
    for (const Block& b : blocks) {
        if (b.rows.empty()) {
            xml += testing_support::Para(b.text);
            continue;
        }
        xml += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
        // The first row alone sets the grid: three cells there give three columns of 2000. The
        // check for empty rows above makes front() valid.
        for (std::size_t i = 0; i < b.rows.front().size(); ++i) xml += "<w:gridCol w:w=\"2000\"/>";
        xml += "</w:tblGrid>";
        for (const auto& row : b.rows) {
            xml += "<w:tr>";
            for (const auto& cell : row)
                xml += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + BlocksXml(cell) + "</w:tc>";
            xml += "</w:tr>";
        }
        xml += "</w:tbl>";
    }
    return xml;
}

}  // namespace

// Tables come from a package written by hand: the interface makes none.
word::Ptr<word::Document> OpenBlocks(const std::shared_ptr<word::Application>& app, const std::vector<Block>& blocks,
                                     const std::filesystem::path& dir) {
    // Counts across calls for the whole process, so two packages made in one folder get different
    // names and the second does not overwrite the first.
    static int made = 0;
    const std::string path =
        testing_support::HandMadeDocx(dir / ("表格" + std::to_string(++made) + ".docx"), BlocksXml(blocks));
    word::OpenArgs a;
    a.FileName = path;
    a.ReadOnly = word::False;
    a.Visible = word::False;
    return app->Documents()->Open(a);
}

INSTANTIATE_TEST_SUITE_P(Office, WordContract, ::testing::Values("office"));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WordContract);

}  // namespace word_contract
