// Runs the contract tests on the in-memory engine.
#include "word/contract/contract_fixture.h"
#include "word/sim/engine.h"

namespace word_contract {

std::shared_ptr<word::Application> MakeApplication(const std::string& backend) {
    if (backend == "sim") return word::sim::CreateApplication();
    return nullptr;
}

// This engine keeps no tables: a table's paragraphs are paragraphs of the main text.
word::Ptr<word::Document> OpenBlocks(const std::shared_ptr<word::Application>& app, const std::vector<Block>& blocks,
                                     const std::filesystem::path&) {
    std::string text;
    for (const std::string& p : ParagraphsOf(blocks)) text += p + "\r";
    text.pop_back();
    auto doc = app->Documents()->Add();
    doc->Range()->InsertAfter(text);
    return doc;
}

INSTANTIATE_TEST_SUITE_P(Sim, WordContract, ::testing::Values("sim"));

}  // namespace word_contract
