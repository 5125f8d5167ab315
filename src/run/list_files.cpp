/*
 * Reads and writes lists of entries as text lines, proposes record file names from a time, and
 * cuts the path out of a list entry before it is deleted or opened.
 */
#include "run/list_files.h"

#include <cstdio>

#include "base/text.h"
#include "base/text_file.h"
#include "engine/folder_scan.h"

namespace run {

std::vector<std::string> ReadEntryFile(const std::filesystem::path& file) {
    return base::ReadLines(file);
}

void WriteEntryFile(const std::filesystem::path& file, const std::vector<std::string>& entries) {
    base::WriteLines(file, entries, base::WriteOptions{.trailingEmptyLine = true});
}

std::string ProposedRecordName(const std::tm& t) {
    char buf[32];
    // tm counts years from 1900 and months from 0; 5 March 2024, 07:08:09 gives
    // "20240305070809.log".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d.log", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

namespace {
// The space after the colon is part of the mark, so an entry without it does not match.
constexpr std::string_view kProgressMark = "当前进度： ";

std::string BeforeTab(std::string_view s) {
    const auto tab = s.find('\t');
    return std::string(tab == std::string_view::npos ? s : s.substr(0, tab));
}
}  // namespace

std::string RecordPathForDelete(std::string_view entry) {
    const std::string s = base::Trim(base::Replace(entry, kProgressMark, ""));
    // A TAB takes precedence over "×", so a path before a TAB may itself contain "×".
    if (s.find('\t') != std::string::npos) return BeforeTab(s);
    const auto cross = s.find("×");
    // Neither a TAB nor "×": the whole trimmed entry.
    return base::Trim(cross == std::string::npos ? s : s.substr(0, cross));
}

std::string RecordPathForOpen(std::string_view entry) {
    // With a TAB, the text before it is not trimmed, unlike in RecordPathForDelete; without one,
    // both give the same path.
    if (entry.find('\t') == std::string_view::npos) return RecordPathForDelete(entry);
    return base::Replace(BeforeTab(entry), kProgressMark, "");
}

bool IsOpenableDocument(std::string_view path) {
    // Relative paths are refused; whether the file exists is not checked.
    if (path.empty() || path.front() != '/') return false;
    const std::filesystem::path p{std::string(path)};
    return engine::IsWordDocumentName(p.filename().string());
}

}  // namespace run
