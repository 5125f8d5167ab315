#pragma once
// The real documents the tests share: ORVANTA_FIXTURES when set, else the fixtures beside the
// source tree (as CI lays them out), else the workspace's copy.
#include <cstdlib>
#include <filesystem>

namespace testing_support {

inline std::filesystem::path FixtureDocuments() {
    namespace fs = std::filesystem;
    if (const char* f = std::getenv("ORVANTA_FIXTURES"); f && *f) return fs::path(f) / "documents";
    if (const char* s = std::getenv("ORVANTA_SOURCE_DIR"); s && *s) {
        const fs::path p = fs::path(s) / ".." / "shared" / "fixtures";
        if (fs::exists(p)) return p / "documents";
    }
    return "/work/shared/fixtures/documents";
}

// The larger collection of real documents from elsewhere: ORVANTA_CORPUS when set, else beside the
// source tree, else the workspace's copy.
inline std::filesystem::path CorpusDocuments() {
    namespace fs = std::filesystem;
    if (const char* f = std::getenv("ORVANTA_CORPUS"); f && *f) return fs::path(f) / "documents";
    if (const char* s = std::getenv("ORVANTA_SOURCE_DIR"); s && *s) {
        const fs::path p = fs::path(s) / ".." / "shared" / "corpus";
        if (fs::exists(p)) return p / "documents";
    }
    return "/work/shared/corpus/documents";
}

}  // namespace testing_support
