// Shell-open, trash, single instance and font names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/screen_fonts.h"
#include "platform/shell_open.h"
#include "platform/single_instance.h"
#include "platform/test_support.h"
#include "platform/trash.h"

namespace {
namespace fs = std::filesystem;
using platform_test::TempFolder;

// Reads the file as raw bytes. A missing file yields an empty string instead of an error, so a
// caller sees the loss as a failed comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts a recording xdg-open first on PATH for the lifetime of the object.
class FakeXdgOpen {
public:
    FakeXdgOpen() {
        fs::create_directory(temp_ / "bin");
        // The script writes the argument count on the first line, then each argument in brackets.
        // It fills calls.part and renames it at the end, so a reader that waits for calls to exist
        // can't catch it half written. The temporary stream closes at the end of the statement,
        // before anything runs the script.
        std::ofstream(temp_ / "bin" / "xdg-open")
            << "#!/bin/sh\n"
               "out=\""
            << (temp_ / "calls").string()
            << "\"\n"
               "printf '%s\\n' \"$#\" > \"$out.part\"\n"
               "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.part\"; done\n"
               "mv \"$out.part\" \"$out\"\n";
        fs::permissions(temp_ / "bin" / "xdg-open", fs::perms::owner_all);
        saved_ = getenv("PATH");
        // Going first on PATH makes the fake win over an installed xdg-open. The old value stays
        // behind it because the script itself needs mv.
        setenv("PATH", ((temp_ / "bin").string() + ":" + saved_).c_str(), 1);
    }
    // Runs before temp_ is destroyed, so PATH no longer names the folder when that object ends.
    ~FakeXdgOpen() { setenv("PATH", saved_.c_str(), 1); }
    // What the fake was called with, once it has run.
    std::string Calls() {
        fs::path calls = temp_ / "calls";
        // The opener may still be running when ShellOpen returns, so this polls for up to 500 x 10
        // ms = 5 s. After a timeout the text is empty and the caller's comparison fails. Removing
        // the file afterwards keeps the next call from reading this result again.
        for (int i = 0; i < 500 && !fs::exists(calls); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = ReadAll(calls);
        fs::remove(calls);
        return text;
    }
    const fs::path& folder() const { return temp_.path(); }

private:
    TempFolder temp_;
    std::string saved_;
};

TEST(ShellOpenTest, PathGoesAsOneArgumentNeverThroughAShell) {
    FakeXdgOpen fake;
    struct Case {
        std::string target;
        std::string expected;
    };
    auto previous = fs::current_path();
    // The relative target "--help" is expected back as an absolute path under this folder. It is
    // also where a touch run by a shell would leave its file, which the checks after the loop look
    // for.
    fs::current_path(fake.folder());
    const std::string here = fake.folder().string();
    const Case cases[] = {
        {here + "/报告 (最终).docx", here + "/报告 (最终).docx"},
        {here + "/a; touch pwned; $(touch pwned2) `touch pwned3`.doc",
         here + "/a; touch pwned; $(touch pwned2) `touch pwned3`.doc"},
        {"--help", here + "/--help"},  // relative, and would read as an option
        {"https://example.com/a?b=1&c=2", "https://example.com/a?b=1&c=2"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::ShellOpen(c.target));
        // The leading 1 is the argument count. Had the name with a space been split, the count
        // would be 2 and the brackets would close early.
        EXPECT_EQ(fake.Calls(), "1\n[" + c.expected + "]\n") << c.target;
    }
    // Must come before fake goes out of scope, since the working directory lies in its folder.
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(fake.folder() / "pwned"));
    EXPECT_FALSE(fs::exists(fake.folder() / "pwned2"));
    EXPECT_FALSE(fs::exists(fake.folder() / "pwned3"));
    EXPECT_FALSE(platform::ShellOpen(""));
}

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = getenv("XDG_DATA_HOME")) saved_ = v;
        // Moves the home trash into the temporary folder, so these tests don't touch the user's
        // own.
        setenv("XDG_DATA_HOME", (temp_ / "data").c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    TempFolder temp_;
    // Empty means the variable was not set at all, in which case TearDown unsets it instead of
    // leaving an empty value.
    std::optional<std::string> saved_;
};

TEST_F(TrashTest, FileGoesToTrashWithItsInfo) {
    // The name mixes multi-byte characters, a space, # and %, which have to be escaped in the info
    // file but kept as they are in the trashed file's name.
    fs::path doc = temp_ / "文档" / "报告 #1%.docx";
    fs::create_directories(doc.parent_path());
    std::ofstream(doc) << "report";
    EXPECT_EQ(platform::HomeTrashFolder(), temp_ / "data" / "Trash");

    std::error_code error;
    auto trashed = platform::MoveToTrash(doc, error);
    ASSERT_TRUE(trashed) << error.message();
    fs::path trash = temp_ / "data" / "Trash";
    EXPECT_EQ(*trashed, trash / "files" / "报告 #1%.docx");
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_EQ(ReadAll(*trashed), "report");

    std::string info = ReadAll(trash / "info" / "报告 #1%.docx.trashinfo");
    std::string encodedFolder;
    // Builds the expected percent-encoding of the temporary folder, with its closing slash. The
    // bytes are taken as unsigned because a negative char would break both isalnum and the table
    // index: 0xE6 gives hex[14] and hex[6], so "%E6".
    for (unsigned char c : (temp_ / "").string()) {
        static const char* hex = "0123456789ABCDEF";
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.')
            encodedFolder += static_cast<char>(c);
        else
            encodedFolder += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    const std::string expectedStart =
        "[Trash Info]\nPath=" + encodedFolder + "%E6%96%87%E6%A1%A3/%E6%8A%A5%E5%91%8A%20%231%25.docx\nDeletionDate=";
    // rfind with position 0 tries the start of the text alone, so this is a starts-with check.
    ASSERT_EQ(info.rfind(expectedStart, 0), 0u) << info;
    std::string date = info.substr(expectedStart.size());
    ASSERT_EQ(date.size(), 20u) << date;  // YYYY-MM-DDThh:mm:ss + LF
    struct tm parsed = {};
    ASSERT_NE(strptime(date.c_str(), "%Y-%m-%dT%H:%M:%S\n", &parsed), nullptr) << date;
    // The stamp is local time without a zone. With -1 mktime works out by itself whether summer
    // time applies; a fixed 0 could shift the result by an hour.
    parsed.tm_isdst = -1;
    EXPECT_LE(std::abs(difftime(time(nullptr), mktime(&parsed))), 60.0);
}

TEST_F(TrashTest, SameNamesNeverReplaceEachOtherAndFoldersGoToo) {
    std::error_code error;
    std::vector<fs::path> trashed;
    for (const char* folder : {"a", "b", "c"}) {
        fs::create_directories(temp_ / folder / "整个文件夹");
        std::ofstream(temp_ / folder / "x.doc") << folder;
        auto t = platform::MoveToTrash(temp_ / folder / "x.doc", error);
        ASSERT_TRUE(t) << error.message();
        trashed.push_back(*t);
    }
    fs::path files = temp_ / "data" / "Trash" / "files";
    // The number goes before the extension and starts at 2 for the second file of the same name.
    // The info file follows the new name, as x.2.doc.trashinfo below shows.
    EXPECT_EQ(trashed, (std::vector<fs::path>{files / "x.doc", files / "x.2.doc", files / "x.3.doc"}));
    EXPECT_EQ(ReadAll(files / "x.doc"), "a");
    EXPECT_EQ(ReadAll(files / "x.3.doc"), "c");
    EXPECT_TRUE(fs::exists(temp_ / "data" / "Trash" / "info" / "x.2.doc.trashinfo"));

    // The empty last part adds a trailing slash, for which filename() would be empty. The folder
    // must still arrive under its own name.
    auto folder = platform::MoveToTrash(temp_ / "a" / "整个文件夹" / "", error);
    ASSERT_TRUE(folder) << error.message();
    EXPECT_TRUE(fs::is_directory(files / "整个文件夹"));
    EXPECT_FALSE(fs::exists(temp_ / "a" / "整个文件夹"));
}

TEST_F(TrashTest, MissingFileFailsAndLeavesNoInfo) {
    std::error_code error;
    EXPECT_FALSE(platform::MoveToTrash(temp_ / "missing.doc", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    fs::path info = temp_ / "data" / "Trash" / "info";
    // Either outcome is fine: no info folder made yet, or one with nothing left in it.
    EXPECT_TRUE(!fs::exists(info) || fs::is_empty(info));
}

TEST_F(TrashTest, FileOnAnotherFileSystemGoesToThatVolumesTrash) {
    // /dev/shm is a tmpfs of its own, apart from the temporary folder that holds the home trash.
    struct stat shm, tmp;
    ASSERT_EQ(stat("/dev/shm", &shm), 0);
    ASSERT_EQ(stat(temp_.path().c_str(), &tmp), 0);
    // A plain rename can't cross file systems, so the case depends on two different device
    // numbers.
    ASSERT_NE(shm.st_dev, tmp.st_dev) << "the test needs /dev/shm on its own file system";
    const std::string name = "orvanta-trash-test-" + std::to_string(getpid()) + ".doc";
    fs::path doc = fs::path("/dev/shm") / name;
    std::ofstream(doc) << "elsewhere";
    fs::path volumeTrash = fs::path("/dev/shm") / (".Trash-" + std::to_string(getuid()));
    // The user may already have a trash on this volume, so the whole folder is removed at the end
    // only if it was absent here.
    bool trashExisted = fs::exists(volumeTrash);

    std::error_code error;
    auto trashed = platform::MoveToTrash(doc, error);
    ASSERT_TRUE(trashed) << error.message();
    EXPECT_EQ(*trashed, volumeTrash / "files" / name);
    EXPECT_EQ(ReadAll(*trashed), "elsewhere");
    std::string info = ReadAll(volumeTrash / "info" / (name + ".trashinfo"));
    // On a volume's trash the path is relative to the top of that volume, hence the bare name. Its
    // letters, digits, dots and hyphens need no escaping.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + name + "\nDeletionDate=", 0), 0u) << info;
    EXPECT_FALSE(fs::exists(temp_ / "data" / "Trash" / "info" / (name + ".trashinfo")));

    fs::remove(*trashed);
    fs::remove(volumeTrash / "info" / (name + ".trashinfo"));
    if (!trashExisted) fs::remove_all(volumeTrash);
}

TEST(SingleInstanceTest, SecondInstanceIsRefusedUntilTheFirstEnds) {
    TempFolder temp;
    auto first = platform::SingleInstanceLock::TryAcquire(temp / "run");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(platform::SingleInstanceLock::TryAcquire(temp / "run"), nullptr);

    // Another process is refused too.
    pid_t child = fork();
    // _exit skips destructors and exit handlers, so the child can't clean up the temporary folder
    // or report test results in the parent's place. Exit code 0 stands for "refused".
    if (child == 0) _exit(platform::SingleInstanceLock::TryAcquire(temp / "run") ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.reset();
    EXPECT_NE(platform::SingleInstanceLock::TryAcquire(temp / "run"), nullptr);
    // No folder can be created under /proc, so a failure to set up the lock also gives null.
    EXPECT_EQ(platform::SingleInstanceLock::TryAcquire("/proc/self/no-such-folder"), nullptr);
}

TEST(ScreenFontTest, ListsInstalledFamiliesOnce) {
    auto names = platform::ScreenFontNames();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // adjacent_find compares neighbours alone, so it proves there are no duplicates only because
    // the list is sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // The CJK fonts the setup installs, as fc-list names them.
    std::string listed;
    ASSERT_EQ(platform_test::RunCapture("fc-list : family | grep -m1 'Noto Sans CJK SC'", listed), 0);
    EXPECT_NE(std::find(names.begin(), names.end(), "Noto Sans CJK SC"), names.end());
    // Fontconfig can list several names of one family separated by commas; a comma here would mean
    // such an entry was not split.
    for (const auto& name : names) EXPECT_EQ(name.find(','), std::string::npos) << name;
}

}  // namespace
