/*
 * Gathers the real documents and turns each into a Reading, the facts the corpus test compares
 * before and after an operation. OriginalReadings hashes names and contents into a cache key,
 * converts the documents under a lock when no folder for that key exists, then has ReadDocument
 * combine each converted copy with facts taken from the source file. The remaining functions
 * forward to the test support code or work on strings and paths.
 */
#include "corpus/corpus_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include "support/fixtures.h"
#include "support/office_conversion.h"

namespace corpus {

namespace {

std::string Lower(std::string s) {
    // std::tolower is undefined for a negative char other than EOF, so the bytes of non-ASCII text
    // go through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<fs::path> RealDocuments() {
    static const std::set<std::string> kinds{".doc", ".docx", ".docm", ".rtf", ".txt"};
    std::vector<fs::path> all;
    for (const fs::path& folder : {testing_support::FixtureDocuments(), testing_support::CorpusDocuments()})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && kinds.count(Lower(e.path().extension().string()))) all.push_back(e.path());
    // Directory iteration has no specified order. OriginalReadings folds the documents into its
    // key in sequence, so a stable order is needed to find the same cache folder again.
    std::sort(all.begin(), all.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return all;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the end-of-stream iterator; a file that cannot be opened gives an empty
    // string.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::map<fs::path, fs::path> ConvertToDocx(const std::vector<fs::path>& files, const fs::path& work) {
    return testing_support::ConvertToDocx(files, work);
}

std::map<fs::path, fs::path> ConvertToText(const std::vector<fs::path>& files, const fs::path& work) {
    return testing_support::ConvertToText(files, work);
}

bool NeedsConversion(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext != ".docx" && ext != ".docm";
}

Reading ReadDocument(const fs::path& file, const std::map<fs::path, fs::path>& converted) {
    Reading r;
    auto it = converted.find(file);
    if (it != converted.end()) {
        r.package = it->second;
        r.inventory = facts::ReadPackage(r.package);
        // A package path is kept only if its facts could be read, so a non-empty path implies a
        // readable inventory.
        if (!r.inventory.read) r.package.clear();
    }
    const std::string ext = Lower(file.extension().string());
    // A modify password and a protection of a Word package are read from the file itself: the office process
    // does not write a modify password again.
    if (ext == ".docx" || ext == ".docm") {
        const facts::Facts own = facts::ReadPackage(file);
        if (own.read) {
            r.inventory.modifyPassword = own.modifyPassword;
            r.inventory.protection = own.protection;
        }
    }
    // An open password: an encrypted package, or a Word 97 file the process could not open without one.
    r.inventory.openPassword =
        facts::IsCompoundFile(file) && (ext == ".docx" || ext == ".docm" || (ext == ".doc" && !r.inventory.read));
    return r;
}

std::map<std::string, Reading> OriginalReadings(const std::vector<fs::path>& documents) {
    // Named after what the documents hold, so a changed collection is converted again.
    std::size_t key = 0;
    for (const fs::path& d : documents)
        key = key * 1000003u ^ std::hash<std::string>{}(d.filename().string() + Bytes(d));
    const fs::path done = testing_support::ConversionCache() / ("all-" + std::to_string(key));
    {
        // Held over both the check and the conversion: a second process waits here, then finds the
        // finished folder.
        testing_support::CacheLock lock("originals.lock");
        if (!fs::exists(done)) {
            std::random_device rd;
            const fs::path work = testing_support::ConversionCache() / ("making-" + std::to_string(rd()));
            const auto copies = ConvertToDocx(documents, work);
            fs::create_directories(work / "copies");
            // The full source name stays in the copy's name, so a.doc and a.rtf become a.doc.docx
            // and a.rtf.docx and do not collide.
            for (const auto& [source, copy] : copies)
                fs::copy_file(copy, work / "copies" / (source.filename().string() + ".docx"));
            std::error_code ec;
            // Renaming comes last, so the keyed folder appears only once all copies are in it; an
            // interrupted run leaves just its own working folder.
            fs::rename(work / "copies", done);
            fs::remove_all(work, ec);
        }
    }

    std::map<fs::path, fs::path> converted;
    for (const fs::path& d : documents) {
        const fs::path copy = done / (d.filename().string() + ".docx");
        // A document without a copy gets no entry, and is not tried again while the key's folder
        // exists.
        if (fs::exists(copy)) converted[d] = copy;
    }
    std::map<std::string, Reading> readings;
    for (const fs::path& d : documents) readings[d.filename().string()] = ReadDocument(d, converted);
    return readings;
}

std::string TrimSpaces(const std::string& s) {
    static const std::vector<std::string> spaces{" ", "\t", "\xE3\x80\x80", "\xC2\xA0"};
    std::size_t begin = 0, end = s.size();
    // Passes repeat until none of the spaces matches, because kinds can be mixed: for "\t x" the
    // first pass takes the tab, the second the blank, the third nothing.
    for (bool again = true; again;) {
        again = false;
        for (const std::string& sp : spaces)
            if (end - begin >= sp.size() && s.compare(begin, sp.size(), sp) == 0) {
                begin += sp.size();
                again = true;
            }
    }
    // The length check uses the begin already advanced, so a text of spaces alone ends with begin
    // equal to end and gives "".
    for (bool again = true; again;) {
        again = false;
        for (const std::string& sp : spaces)
            if (end - begin >= sp.size() && s.compare(end - sp.size(), sp.size(), sp) == 0) {
                end -= sp.size();
                again = true;
            }
    }
    return s.substr(begin, end - begin);
}

bool HasCjk(const std::string& s) {
    return facts::HasCjk(s);
}

std::string ReplaceAll(std::string s, const std::string& find, const std::string& with) {
    return facts::ReplaceAll(std::move(s), find, with);
}

std::string PackageMember(const fs::path& package, const std::string& member) {
    return facts::Member(package, member);
}

}  // namespace corpus
