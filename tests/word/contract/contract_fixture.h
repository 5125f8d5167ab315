#pragma once
// Contract tests of the document automation interface, written once and run on every backend.
//
// A test executable that runs them compiles the tests/word/contract/*.cpp files, defines
// word_contract::MakeApplication for its backend names and instantiates the suite:
//   INSTANTIATE_TEST_SUITE_P(Sim, WordContract, ::testing::Values("sim"));
// The documents are made by the tests themselves, through the interface.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "word/object_model.h"

namespace word_contract {

// Defined by each test executable: a running engine of the named backend.
std::shared_ptr<word::Application> MakeApplication(const std::string& backend);

// A block of a main text: a paragraph, or a table when it has rows (each row its cells, each cell its blocks;
// a cell ends with a paragraph).
struct Block {
    std::string text;
    std::vector<std::vector<std::vector<Block>>> rows;
};
// The paragraphs of blocks in document order: a table's are its cells', row by row, nested tables entered.
std::vector<std::string> ParagraphsOf(const std::vector<Block>& blocks);
// Defined by each test executable: a document whose main text is `blocks` (files go under dir). The interface
// makes no tables, so a backend that keeps them reads them from a file; one that keeps none gives the same
// paragraphs without the tables, which is what the interface shows of them.
word::Ptr<word::Document> OpenBlocks(const std::shared_ptr<word::Application>& app, const std::vector<Block>& blocks,
                                     const std::filesystem::path& dir);

class WordContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new document whose main text is the given paragraphs.
    word::Ptr<word::Document> NewDocument(const std::vector<std::string>& paragraphs);
    // Saves doc in the word processor's own format under dir/name (+ ".docx") and closes it; returns the path.
    std::string SaveAndClose(const word::Ptr<word::Document>& doc, const std::string& name,
                             const std::string& password = "", const std::string& writePassword = "");
    // Opens path with the two passwords (omitted when empty); nullptr when no document results.
    word::Ptr<word::Document> Open(const std::string& path, const std::string& password = "",
                                   const std::string& writePassword = "");
    // The main text without the final paragraph mark, paragraphs separated by "\r".
    static std::string MainText(const word::Ptr<word::Document>& doc);

    std::shared_ptr<word::Application> app;
    std::filesystem::path dir;
};

}  // namespace word_contract
