/*
 * Runs platform::CreateNewDirectory on real temporary folders and looks at the disk afterwards.
 * The tests cover absolute paths, a path relative to the current folder, paths that already exist
 * and paths that must fail. Each test has its own TempFolder, but the current folder belongs to
 * the whole process, so the test that changes it also puts it back.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/test_support.h"

namespace {
namespace fs = std::filesystem;
using platform_test::TempFolder;

TEST(CreateNewDirectoryTest, CreatesEveryMissingLevel) {
    TempFolder temp;
    fs::create_directory(temp / "out");
    std::ofstream(temp / "out" / "keep.txt") << "x";
    // The three paths are two plain missing levels, a trailing slash and non-ASCII names. The copy
    // taken in the loop shows that the call leaves the caller's string alone.
    for (std::string path : {(temp / "out" / "a" / "b").string(), (temp / "out" / "c" / "d/").string(),
                             (temp / "out" / "新建" / "子目录").string()}) {
        const std::string copy = path;
        platform::CreateNewDirectory(path);
        EXPECT_EQ(path, copy);
        EXPECT_TRUE(fs::is_directory(path)) << path;
    }
    EXPECT_TRUE(fs::exists(temp / "out" / "keep.txt"));
    // A path that exists in full: nothing happens, no error.
    EXPECT_NO_THROW(platform::CreateNewDirectory((temp / "out" / "a" / "b/").string()));
    // The root has no level left to create. In the call after it the doubled slashes must not
    // count as empty names: out//x///y gives out/x/y.
    EXPECT_NO_THROW(platform::CreateNewDirectory("/"));
    EXPECT_NO_THROW(platform::CreateNewDirectory((temp / "out//x///y").string()));
    EXPECT_TRUE(fs::is_directory(temp / "out" / "x" / "y"));
}

TEST(CreateNewDirectoryTest, RelativePathStartsAtTheCurrentFolder) {
    TempFolder temp;
    auto previous = fs::current_path();
    fs::current_path(temp.path());
    platform::CreateNewDirectory("new/sub");
    // Put back before the check and before TempFolder ends, since relative paths in the whole
    // process depend on it.
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_directory(temp / "new" / "sub"));
}

TEST(CreateNewDirectoryTest, FailureReachesTheCallerAndEarlierLevelsStay) {
    TempFolder temp;
    std::ofstream(temp / "file") << "x";
    try {
        // The two .. steps lead from made/file-below back to the temporary folder, where file is a
        // regular file, so inner cannot be created below it. The levels made before that point
        // stay.
        platform::CreateNewDirectory((temp / "made" / "file-below").string() + "/../../file/inner");
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("file/"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(temp / "made" / "file-below"));
    EXPECT_TRUE(fs::is_regular_file(temp / "file"));

    // A level nobody may write to, whoever runs the test.
    EXPECT_THROW(platform::CreateNewDirectory("/proc/self/orvanta-new/sub"), std::system_error);
    EXPECT_FALSE(fs::exists("/proc/self/orvanta-new"));
    EXPECT_THROW(platform::CreateNewDirectory(""), std::invalid_argument);
}

}  // namespace
