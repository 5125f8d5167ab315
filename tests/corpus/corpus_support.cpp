#include "corpus/corpus_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include "support/fixtures.h"
#include "word/office/office_package.h"

namespace corpus {

namespace {

std::string Quoted(const fs::path& p) {
    std::string q = "'";
    for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Lower(std::string s) {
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
    std::sort(all.begin(), all.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return all;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool NeedsConversion(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    return ext != ".docx" && ext != ".docm";
}

namespace {

fs::path CacheRoot() {
    const char* binary = std::getenv("ORVANTA_BINARY_DIR");
    return fs::path(binary && *binary ? binary : fs::temp_directory_path().string()) / "corpus-originals";
}

// Holds one of the cache's locks for as long as it lives: one test at a time makes what the others share.
class CacheLock {
public:
    explicit CacheLock(const char* name) {
        fs::create_directories(CacheRoot());
        fd_ = ::open((CacheRoot() / name).c_str(), O_CREAT | O_RDWR, 0644);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~CacheLock() {
        if (fd_ < 0) return;
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    int fd_ = -1;
};

std::string ProcessCommand(const fs::path& profile, const fs::path& out,
                           const std::string& filter = "docx:\"MS Word 2007 XML\"") {
    return "timeout 900 soffice -env:UserInstallation=file://" + profile.string() +
           " --headless --norestore --nolockcheck --convert-to " + filter + " --outdir " + Quoted(out);
}

// A profile the office process has already set up, copied for each conversion: a fresh one costs the
// process its first start every time.
void ReadyProfile(const fs::path& profile) {
    const fs::path made = CacheRoot() / "profile";
    {
        CacheLock lock("profile.lock");
        if (!fs::exists(made)) {
            const fs::path work = CacheRoot() / ("profile-making-" + std::to_string(::getpid()));
            fs::create_directories(work / "out");
            std::ofstream(work / "empty.rtf") << "{\\rtf1 }";
            (void)std::system((ProcessCommand(work / "profile", work / "out") + " " + Quoted(work / "empty.rtf") +
                               " >/dev/null 2>&1 </dev/null")
                                  .c_str());
            std::error_code ec;
            fs::rename(work / "profile", made, ec);
            fs::remove_all(work, ec);
        }
    }
    std::error_code ec;
    fs::copy(made, profile, fs::copy_options::recursive, ec);
}

}  // namespace

namespace {

std::map<fs::path, fs::path> Convert(const std::vector<fs::path>& files, const fs::path& work, const std::string& filter,
                                     const std::string& extension) {
    std::map<fs::path, fs::path> copies;
    if (files.empty()) return copies;
    // One process for all of them, each under a name of its own: two files that differ only in their
    // extension would otherwise give the same copy.
    const fs::path in = work / "in", out = work / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    std::map<fs::path, fs::path> staged;
    std::string command = ProcessCommand(work / "profile", out, filter);
    int n = 0;
    for (const fs::path& f : files) {
        const std::string stem = std::to_string(++n);
        const fs::path link = in / (stem + f.extension().string());
        fs::create_symlink(fs::absolute(f), link);
        staged[f] = out / (stem + extension);
        command += " " + Quoted(link);
    }
    ReadyProfile(work / "profile");
    (void)std::system((command + " >/dev/null 2>&1 </dev/null").c_str());
    for (const auto& [f, copy] : staged)
        if (fs::exists(copy) && fs::file_size(copy) > 0) copies[f] = copy;
    return copies;
}

}  // namespace

std::map<fs::path, fs::path> ConvertToDocx(const std::vector<fs::path>& files, const fs::path& work) {
    return Convert(files, work, "docx:\"MS Word 2007 XML\"", ".docx");
}

std::map<fs::path, fs::path> ConvertToText(const std::vector<fs::path>& files, const fs::path& work) {
    return Convert(files, work, "txt:\"Text (encoded)\":UTF8", ".txt");
}

Reading ReadDocument(const fs::path& file, const std::map<fs::path, fs::path>& converted) {
    Reading r;
    if (!NeedsConversion(file)) {
        r.package = file;
    } else {
        auto it = converted.find(file);
        if (it == converted.end()) return r;
        r.package = it->second;
    }
    r.inventory = word::ReadPackageInventory(r.package.string());
    if (!r.inventory.read) r.package.clear();
    return r;
}

std::map<std::string, Reading> OriginalReadings(const std::vector<fs::path>& documents) {
    // Named after what the documents hold, so a changed collection is converted again.
    std::size_t key = 0;
    for (const fs::path& d : documents)
        key = key * 1000003u ^ std::hash<std::string>{}(d.filename().string() + Bytes(d));
    const fs::path done = CacheRoot() / std::to_string(key);
    {
        CacheLock lock("originals.lock");
        if (!fs::exists(done)) {
            std::random_device rd;
            const fs::path work = CacheRoot() / ("making-" + std::to_string(rd()));
            std::vector<fs::path> toConvert;
            for (const fs::path& d : documents)
                if (NeedsConversion(d)) toConvert.push_back(d);
            const auto copies = ConvertToDocx(toConvert, work);
            fs::create_directories(work / "copies");
            for (const auto& [source, copy] : copies)
                fs::copy_file(copy, work / "copies" / (source.filename().string() + ".docx"));
            std::error_code ec;
            fs::rename(work / "copies", done);
            fs::remove_all(work, ec);
        }
    }

    std::map<fs::path, fs::path> converted;
    for (const fs::path& d : documents) {
        const fs::path copy = done / (d.filename().string() + ".docx");
        if (fs::exists(copy)) converted[d] = copy;
    }
    std::map<std::string, Reading> readings;
    for (const fs::path& d : documents) readings[d.filename().string()] = ReadDocument(d, converted);
    return readings;
}

std::string TrimSpaces(const std::string& s) {
    static const std::vector<std::string> spaces{" ", "\t", "\xE3\x80\x80", "\xC2\xA0"};
    std::size_t begin = 0, end = s.size();
    for (bool again = true; again;) {
        again = false;
        for (const std::string& sp : spaces)
            if (end - begin >= sp.size() && s.compare(begin, sp.size(), sp) == 0) {
                begin += sp.size();
                again = true;
            }
    }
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
    // Three-byte sequences from U+2E80 to U+9FFF.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c >= 0xE3 && c <= 0xE9) || (c == 0xE2 && static_cast<unsigned char>(s[i + 1]) >= 0xBA)) return true;
    }
    return false;
}

std::string ReplaceAll(std::string s, const std::string& find, const std::string& with) {
    if (find.empty()) return s;
    for (std::size_t at = 0; (at = s.find(find, at)) != std::string::npos; at += with.size()) s.replace(at, find.size(), with);
    return s;
}

std::string PackageMember(const fs::path& package, const std::string& member) {
    return word::office::ReadPackageMember(package.string(), member).value_or("");
}

}  // namespace corpus
