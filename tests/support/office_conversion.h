#pragma once
// Word packages made by an office process the tests start for themselves: its own profile, no window,
// nothing shared with the program's engine. Every file a test judges goes through it, the original and the
// result alike, so both are written by the same writer before the tests' own reader (docx_facts.h) reads them.
#include <filesystem>
#include <map>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

// Where the tests keep what the office process made once for all of them (its ready profile, the
// originals' packages): the build folder when the tests run under it.
fs::path ConversionCache();

// Converts `files` to .docx with one office process started for this call alone (its profile under `work`).
// Each file's copy, or nothing when the process could not convert it (a password it is not given, a file it
// cannot read).
std::map<fs::path, fs::path> ConvertToDocx(const std::vector<fs::path>& files, const fs::path& work);

// The same to UTF-8 text, one line per paragraph.
std::map<fs::path, fs::path> ConvertToText(const std::vector<fs::path>& files, const fs::path& work);

// Holds one of the cache's locks for as long as it lives: one test at a time makes what the others share.
class CacheLock {
public:
    explicit CacheLock(const char* name);
    ~CacheLock();
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace testing_support
