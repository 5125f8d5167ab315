/*
 * Turns a batch of files into .docx or text copies by running soffice once through the shell.
 * Convert links the inputs under numbered names in the work folder, has ReadyProfile put a profile
 * there, runs the command and maps each input to its non-empty output. The cache folder is shared
 * between test processes, so CacheLock makes them take turns while the common profile is made; the
 * conversions themselves run outside that lock.
 */
#include "support/office_conversion.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace testing_support {

namespace {

std::string Quoted(const fs::path& p) {
    std::string q = "'";
    // Single quotes keep the shell from interpreting the rest, so only a quote needs care: it ends
    // the string, adds an escaped quote and reopens, and a'b becomes 'a'\''b'.
    for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

constexpr const char* kDocxFilter = "docx:\"MS Word 2007 XML\"";

std::string ProcessCommand(const fs::path& profile, const fs::path& out, const std::string& filter = kDocxFilter) {
    return "timeout 900 soffice -env:UserInstallation=file://" + profile.string() +
           " --headless --norestore --nolockcheck --convert-to " + filter + " --outdir " + Quoted(out);
}

// A profile the office process has already set up, copied for each conversion: a fresh one costs the
// process its first start every time.
void ReadyProfile(const fs::path& profile) {
    const fs::path made = ConversionCache() / "profile";
    {
        CacheLock lock("profile.lock");
        // Tested under the lock, so a process that had to wait finds the profile already made and
        // skips the start.
        if (!fs::exists(made)) {
            const fs::path work = ConversionCache() / ("profile-making-" + std::to_string(::getpid()));
            fs::create_directories(work / "out");
            std::ofstream(work / "empty.rtf") << "{\\rtf1 }";
            (void)std::system((ProcessCommand(work / "profile", work / "out") + " " + Quoted(work / "empty.rtf") +
                               " >/dev/null 2>&1 </dev/null")
                                  .c_str());
            std::error_code ec;
            // Built aside and renamed, so `made` never shows a half-written profile while soffice
            // runs. If no profile came out, the rename fails into `ec` and a later call tries
            // again.
            fs::rename(work / "profile", made, ec);
            fs::remove_all(work, ec);
        }
    }
    std::error_code ec;
    fs::copy(made, profile, fs::copy_options::recursive, ec);
}

}  // namespace

fs::path ConversionCache() {
    const char* binary = std::getenv("ORVANTA_BINARY_DIR");
    return fs::path(binary && *binary ? binary : fs::temp_directory_path().string()) / "corpus-originals";
}

CacheLock::CacheLock(const char* name) {
    fs::create_directories(ConversionCache());
    fd_ = ::open((ConversionCache() / name).c_str(), O_CREAT | O_RDWR, 0644);
    // Waits until the current holder lets go. The lock belongs to this open of the file, so a
    // second CacheLock of the same name in one thread would wait forever.
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

CacheLock::~CacheLock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

namespace {

// Needs a fresh `work` for each call: numbering restarts at 1, and create_symlink throws if the
// link is already there.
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
        // A third file report.doc becomes in/3.doc and is expected back as out/3.docx.
        const std::string stem = std::to_string(++n);
        const fs::path link = in / (stem + f.extension().string());
        // A relative link target would be resolved from the link's own folder, hence the absolute
        // path.
        fs::create_symlink(fs::absolute(f), link);
        staged[f] = out / (stem + extension);
        command += " " + Quoted(link);
    }
    ReadyProfile(work / "profile");
    (void)std::system((command + " >/dev/null 2>&1 </dev/null").c_str());
    // The exit status is ignored and each output judged by itself; a missing or empty one leaves
    // its input out of the map.
    for (const auto& [f, copy] : staged)
        if (fs::exists(copy) && fs::file_size(copy) > 0) copies[f] = copy;
    return copies;
}

}  // namespace

std::map<fs::path, fs::path> ConvertToDocx(const std::vector<fs::path>& files, const fs::path& work) {
    return Convert(files, work, kDocxFilter, ".docx");
}

std::map<fs::path, fs::path> ConvertToText(const std::vector<fs::path>& files, const fs::path& work) {
    return Convert(files, work, "txt:\"Text (encoded)\":UTF8", ".txt");
}

}  // namespace testing_support
