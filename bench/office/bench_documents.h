// What the office benchmarks share: the replace pairs and the copies of one model document they run over.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bench_documents {

inline const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"甲方", "委托方"}, {"Alpha", "Beta"}, {"2024", "2025"}};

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
