#pragma once
// The pair format of the content replace: one entry of lstTxtRpc (and one line of a replace-list
// file "*.lst") is the markers, the find text, ";", the replacement. The panel writes entries in
// this format and the operation reads them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view kFieldMarker = "[[域]]";
inline constexpr std::string_view kWildcardMarker = "[[符]]";

// One entry: markers, the find text, ";", the replacement.
std::string MakeReplacePair(std::string_view find, std::string_view replacement, bool fieldCodes, bool wildcards);

// An entry (or the typed single pair) taken apart for the operation.
struct ReplacePair {
    std::string find;         // markers removed
    std::string replacement;  // unchanged
    bool fieldCodes = false;
    bool wildcards = false;
};
// Splits at the first ";"; false when the entry holds none.
bool SplitReplacePair(std::string_view entry, ReplacePair& pair);
// A find part and replacement as typed into txtFind and txtReplace (markers act as in an entry).
ReplacePair TypedPair(std::string_view find, std::string_view replacement);

// Replace-list files: one entry a line, CR LF, one empty line after the last entry.
void WriteReplaceList(const std::filesystem::path& path, const std::vector<std::string>& entries);
// Every non-empty line; throws when the file cannot be read.
std::vector<std::string> ReadReplaceList(const std::filesystem::path& path);

}  // namespace engine
