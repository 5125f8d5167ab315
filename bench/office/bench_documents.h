// What the office benchmarks share: the replace pairs, the model document and the copies of it they run over.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "word/constants.h"
#include "word/object_model.h"

namespace bench_documents {

inline const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"甲方", "委托方"}, {"Alpha", "Beta"}, {"2024", "2025"}};

// `doc` saved as a .docx at `at` and closed.
inline std::string SaveDocx(word::Document& doc, const std::filesystem::path& at) {
    word::SaveAsArgs a;
    a.FileName = at.string();
    a.FileFormat = word::format::XmlDocument;
    doc.SaveAs(a);
    doc.Close(word::savechanges::DoNotSave);
    return at.string();
}

// One small document of Chinese and Latin text in which every pair finds something, made through `app` and
// saved as a .docx at `at`.
inline std::string WriteModel(word::Application& app, const std::filesystem::path& at) {
    auto doc = app.Documents()->Add();
    doc->Range()->InsertAfter(
        "甲方与乙方于2024年签订本合同。Alpha project, phase 2024.\r"
        "甲方负责提供资料；乙方负责实施。Alpha team reports to 甲方.\r"
        "本合同一式两份，甲方、乙方各执一份。Signed in 2024 by Alpha.");
    return SaveDocx(*doc, at);
}

inline std::vector<std::string> Copies(const std::filesystem::path& from, const std::filesystem::path& dir, int n) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        auto p = dir / ("doc" + std::to_string(i) + ".docx");
        std::filesystem::copy_file(from, p, std::filesystem::copy_options::overwrite_existing);
        out.push_back(p.string());
    }
    return out;
}

inline double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace bench_documents
