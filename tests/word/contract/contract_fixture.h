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
