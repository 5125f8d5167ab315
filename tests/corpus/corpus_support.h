#pragma once
// What the corpus test needs beside the program: the real documents of both collections, their
// inventories read without the program's engine (a Word package from its XML; any other file from
// a .docx made of it by an office process of the test's own), and the comparison of two texts.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "word/inventory.h"

namespace corpus {

namespace fs = std::filesystem;

// Every document of the fixtures and the corpus, in name order; names are unique across both.
std::vector<fs::path> RealDocuments();

std::string Bytes(const fs::path& path);

// A file read as a user sees it, without the engine that wrote it. `package` is the Word package
// the inventory was read from (the file itself, or its conversion); empty when there is none.
struct Reading {
    word::Inventory inventory;
    fs::path package;
};

// Converts `files` to .docx with an office process started for this call alone (its own profile
// under `work`, no window, nothing shared with the program's engine). Each file's copy, or nothing
// when the process could not convert it.
std::map<fs::path, fs::path> ConvertToDocx(const std::vector<fs::path>& files, const fs::path& work);

// The same to UTF-8 text, one line per paragraph: what a reader of its own sees of each file.
std::map<fs::path, fs::path> ConvertToText(const std::vector<fs::path>& files, const fs::path& work);

// True for the files an office process must convert before their inventory can be read.
bool NeedsConversion(const fs::path& file);

// The reading of `file`; `converted` is its conversion when it needed one.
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
