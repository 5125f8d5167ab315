/*
 * Builds and takes apart the text entries of the content replace, and stores lists of them in
 * files. MakeReplacePair and SplitReplacePair are the two directions of one format, and TypedPair
 * does the marker work for split entries and typed pairs alike.
 */
#include "engine/replace_pairs.h"

#include "base/text.h"
#include "base/text_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool Holds(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

}  // namespace

std::string MakeReplacePair(std::string_view find, std::string_view replacement, bool fieldCodes, bool wildcards) {
    std::string entry;
    if (fieldCodes) entry += kFieldMarker;
    if (wildcards) entry += kWildcardMarker;
    entry += find;
    entry += ';';
    entry += replacement;
    return entry;
}

ReplacePair TypedPair(std::string_view find, std::string_view replacement) {
    ReplacePair p;
    // A marker counts wherever it stands in the find text, and every occurrence is removed from
    // it; markers in the replacement stay as ordinary text.
    p.fieldCodes = Holds(find, kFieldMarker);
    p.wildcards = Holds(find, kWildcardMarker);
    p.find = base::Replace(base::Replace(find, kWildcardMarker, ""), kFieldMarker, "");
    p.replacement = std::string(replacement);
    return p;
}

bool SplitReplacePair(std::string_view entry, ReplacePair& pair) {
    // Later semicolons belong to the replacement: "a;b;c" gives find "a" and replacement "b;c".
    const std::size_t semi = entry.find(';');
    if (semi == std::string_view::npos) return false;
    pair = TypedPair(entry.substr(0, semi), entry.substr(semi + 1));
    return true;
}

void WriteReplaceList(const fs::path& path, const std::vector<std::string>& entries) {
    base::WriteOptions o;
    o.trailingEmptyLine = true;
    base::WriteLines(path, entries, o);
}

std::vector<std::string> ReadReplaceList(const fs::path& path) {
    // A folder opens as an empty stream: it is no list.
    if (!fs::is_regular_file(path)) throw base::FileError("not a file: " + path.string());
    return base::ReadLines(path);
}

}  // namespace engine
