#pragma once
// What the corpus test needs beside the program: the real documents of both collections, read as a user
// sees them without anything of the program: every file, whatever its format, made into a Word package by an
// office process of the test's own, then read by the tests' own reader (support/docx_facts.h).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/docx_facts.h"

namespace corpus {

namespace fs = std::filesystem;

// Every document of the fixtures and the corpus, in name order; names are unique across both.
std::vector<fs::path> RealDocuments();

std::string Bytes(const fs::path& path);

// A file read as a user sees it. `package` is the office process's package the facts were read from; empty
// when the process could not make one (a password it is not given, a file it cannot read).
struct Reading {
    facts::Facts inventory;
    fs::path package;
};

// Converts `files` for reading (see support/office_conversion.h).
std::map<fs::path, fs::path> ConvertToDocx(const std::vector<fs::path>& files, const fs::path& work);
// The same to UTF-8 text, one line per paragraph: what a reader of its own sees of each file.
std::map<fs::path, fs::path> ConvertToText(const std::vector<fs::path>& files, const fs::path& work);

// True for the files that are no Word package (.docx, .docm).
bool NeedsConversion(const fs::path& file);

// The reading of `file`; `converted` holds its conversion.
Reading ReadDocument(const fs::path& file, const std::map<fs::path, fs::path>& converted);

// The readings of every real document as they are in the collections, made once per build folder
// and shared by the operations (a lock keeps the tests beside each other from converting at once).
std::map<std::string, Reading> OriginalReadings(const std::vector<fs::path>& documents);

// Leading and trailing spaces (ASCII, tab, the ideographic space, no-break space) removed.
std::string TrimSpaces(const std::string& s);
bool HasCjk(const std::string& s);
std::string ReplaceAll(std::string s, const std::string& find, const std::string& with);
// One member of a zip package, "" when it has none.
std::string PackageMember(const fs::path& package, const std::string& member);

}  // namespace corpus
