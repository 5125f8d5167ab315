/*
 * Packs small files with platform::CreateZipArchive and reads the archives back with libzip,
 * partly also with the unzip program. Most calls go through a fixture that passes the arguments as
 * the engine does: a placeholder name, the document, and an archive named after the document. The
 * other calls set the flags for folders, recursion, update and freshen themselves. Besides the
 * status, the tests look at the path reported back, the stored names and contents, and what is
 * left on disk.
 */
#include "platform/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <map>

#include "platform/test_support.h"

namespace {
namespace fs = std::filesystem;
using platform_test::TempFolder;

// Creates the folders above the file first. The stream is a temporary object, so the bytes are
// written and the file is closed when the statement ends.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Entry name (as read with the UTF-8 flag honoured) → content, read back with libzip.
std::map<std::string, std::string> ReadArchive(const fs::path& path) {
    std::map<std::string, std::string> entries;
    int error = 0;
    // The consistency check makes zip_open refuse an archive whose directory and local headers
    // disagree, so such damage shows here and not as a wrong entry later.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << path << " error " << error;
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        // STRICT decodes a name without the UTF-8 flag as CP437, so a missing flag would garble Chinese names.
        std::string name = zip_get_name(archive, i, ZIP_FL_ENC_STRICT);
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        std::string content(st.size, '\0');
        // Folder entries and empty files have size 0: there is nothing to read, and their content
        // stays the empty string.
        if (st.size > 0) {
            zip_file_t* f = zip_fopen_index(archive, i, 0);
            zip_fread(f, content.data(), st.size);
            zip_fclose(f);
        }
        // The map sorts by name, so comparisons do not depend on the order in the archive. Two
        // entries with one name would fall together here.
        entries[name] = content;
    }
    zip_close(archive);
    return entries;
}

// The first name is a placeholder that is not the path of the document; packing has to skip it and
// take the second.
std::vector<std::string> EngineNames(const fs::path& document) {
    return {"querty", document.string()};
}

class ZipArchiveTest : public ::testing::Test {
protected:
    // Must stay above zipFolder_, whose initial value is built from it.
    TempFolder temp_;
    fs::path zipFolder_ = temp_ / "压缩";
    void SetUp() override { fs::create_directories(zipFolder_); }
    // Packs one document with the engine's arguments: two names, folders junked, no recursion, no
    // update, no freshen. If written is given, it receives the path of the archive really made,
    // which can differ from the one asked for.
    int32_t PackAsEngine(const fs::path& document, std::string* written = nullptr) {
        // The stem drops the extension, so 合同.doc and 合同.docx both ask for 合同.zip.
        std::string archive = (zipFolder_ / (document.stem().string() + ".zip")).string();
        return platform::CreateZipArchive(2, archive, EngineNames(document), 1, 0, 0, 0, zipFolder_.string(), written);
    }
};

TEST_F(ZipArchiveTest, EngineCallStoresDocumentUnderItsFileNameAlone) {
    fs::path doc = temp_ / "来源" / "子目录" / "年度报告 2024.docx";
    WriteFile(doc, "document bytes \x01\x02 with 中文");
    // This file makes the placeholder resolvable in the folder passed as root, so the test shows
    // that it is left out even when such a file exists there.
    WriteFile(zipFolder_ / "querty", "a file that happens to carry the placeholder's name");
    std::string written;
    int calls = 0;
    ASSERT_EQ(platform::CreateZipArchive(2, (zipFolder_ / "年度报告 2024.zip").string(), EngineNames(doc), 1, 0, 0, 0,
                                         zipFolder_.string(), &written, [&] { ++calls; }),
              platform::kZipOk);
    fs::path archive = zipFolder_ / "年度报告 2024.zip";
    EXPECT_EQ(written, archive.string());
    // The last argument is a callback; a caller can rely on it being called at least once while
    // the archive is made.
    EXPECT_GT(calls, 0);

    auto entries = ReadArchive(archive);
    ASSERT_EQ(entries.size(), 1u) << "the placeholder was packed";
    EXPECT_EQ(entries.begin()->first, "年度报告 2024.docx");
    EXPECT_EQ(entries.begin()->second, "document bytes \x01\x02 with 中文");

    std::string listing;
    // A second reader confirms the names. The UTF-8 locale is needed for unzip to print the
    // Chinese characters unchanged.
    ASSERT_EQ(platform_test::RunCapture("LC_ALL=C.UTF-8 unzip -l '" + archive.string() + "'", listing), 0) << listing;
    EXPECT_NE(listing.find("年度报告 2024.docx"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("子目录"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("querty"), std::string::npos) << listing;
    std::string test;
    EXPECT_EQ(platform_test::RunCapture("unzip -tq '" + archive.string() + "'", test), 0) << test;
}

// Three documents from different folders ask for the same archive name. The second gets (2) and
// the third (3), and reading all three back shows that no earlier archive was overwritten or
// extended.
TEST_F(ZipArchiveTest, CollidingArchiveNamesGetTheNextFreeNameAndKeepEarlierArchives) {
    fs::path first = temp_ / "a" / "合同.doc";
    fs::path second = temp_ / "b" / "合同.doc";
    fs::path third = temp_ / "c" / "合同.docx";
    WriteFile(first, "first");
    WriteFile(second, "second");
    WriteFile(third, "third");
    std::string written;
    ASSERT_EQ(PackAsEngine(first, &written), platform::kZipOk);
    EXPECT_EQ(written, (zipFolder_ / "合同.zip").string());
    ASSERT_EQ(PackAsEngine(second, &written), platform::kZipOk);
    EXPECT_EQ(written, (zipFolder_ / "合同 (2).zip").string());
    ASSERT_EQ(PackAsEngine(third, &written), platform::kZipOk);
    EXPECT_EQ(written, (zipFolder_ / "合同 (3).zip").string());

    EXPECT_EQ(ReadArchive(zipFolder_ / "合同.zip"), (std::map<std::string, std::string>{{"合同.doc", "first"}}));
    EXPECT_EQ(ReadArchive(zipFolder_ / "合同 (2).zip"), (std::map<std::string, std::string>{{"合同.doc", "second"}}));
    EXPECT_EQ(ReadArchive(zipFolder_ / "合同 (3).zip"), (std::map<std::string, std::string>{{"合同.docx", "third"}}));
}

TEST_F(ZipArchiveTest, FailuresReturnTheirStatusAndLeaveNoArchive) {
    fs::path doc = temp_ / "doc.docx";
    WriteFile(doc, "x");
    WriteFile(temp_ / "other" / "doc.docx", "y");
    // One name more than the limit of 100. The list really holds 101 names, so the refusal cannot
    // come from a count beyond the list.
    std::vector<std::string> hundredAndOne(101, doc.string());
    struct Case {
        const char* what;
        int16_t count;
        std::string archive;
        std::vector<std::string> names;
        int32_t status;
    };
    const std::string inFolder = (zipFolder_ / "out.zip").string();
    // Each row breaks one condition. The row with two files uses documents from different folders
    // that are both called doc.docx; with folders junked they would get the same stored name.
    const Case cases[] = {
        {"no name names a file", 2, inFolder, {"querty", (temp_ / "missing.doc").string()}, platform::kZipNothingToDo},
        {"count beyond the list", 3, inFolder, EngineNames(doc), platform::kZipParameters},
        {"negative count", -1, inFolder, EngineNames(doc), platform::kZipParameters},
        {"more than 100 names", 101, inFolder, hundredAndOne, platform::kZipParameters},
        {"empty archive path", 2, "", EngineNames(doc), platform::kZipParameters},
        {"two files, one stored name",
         2,
         inFolder,
         {doc.string(), (temp_ / "other" / "doc.docx").string()},
         platform::kZipParameters},
        {"archive folder missing", 2, (temp_ / "nowhere" / "out.zip").string(), EngineNames(doc), platform::kZipCreate},
    };
    for (const auto& c : cases) {
        // A path left from an earlier call must not survive a failure, or the caller would take it
        // for the new archive; so the string starts filled and has to come back empty.
        std::string written = "stale";
        EXPECT_EQ(platform::CreateZipArchive(c.count, c.archive, c.names, 1, 0, 0, 0, zipFolder_.string(), &written),
                  c.status)
            << c.what;
        EXPECT_EQ(written, "") << c.what;
        // The folder is shared by all rows, so even a half-written or temporary file left by one
        // of them would show here.
        EXPECT_TRUE(fs::is_empty(zipFolder_)) << c.what;
    }
}

TEST_F(ZipArchiveTest, FoldersKeptRelativeToRootWhenNotJunked) {
    fs::path root = temp_ / "root";
    WriteFile(root / "docs" / "一.doc", "1");
    WriteFile(root / "docs" / "sub" / "二.doc", "2");
    // Folders are kept and recursion is on. Both the archive name and docs are relative and are
    // taken from the root folder, so the archive appears at root/tree.zip and the stored names
    // begin with docs/.
    ASSERT_EQ(platform::CreateZipArchive(1, "tree.zip", {"docs"}, 0, 1, 0, 0, root.string()), platform::kZipOk);
    auto entries = ReadArchive(root / "tree.zip");
    // Folders have entries of their own, with a slash at the end and no content.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {"docs/", ""}, {"docs/sub/", ""}, {"docs/sub/二.doc", "2"}, {"docs/一.doc", "1"}}));
    // Without recursion a folder adds nothing.
    EXPECT_EQ(platform::CreateZipArchive(1, "flat.zip", {"docs"}, 1, 0, 0, 0, root.string()),
              platform::kZipNothingToDo);
    // Having nothing to pack must not leave an empty archive behind.
    EXPECT_FALSE(fs::exists(root / "flat.zip"));
}

// The last two flags before the root are update and freshen. Both work on the existing archive and
// compare file times; the test moves the time of a forward by hand instead of waiting.
TEST_F(ZipArchiveTest, UpdateAndFreshenReplaceOnlyNewerEntries) {
    fs::path a = temp_ / "a.txt", b = temp_ / "b.txt";
    WriteFile(a, "old a");
    std::string archive = (zipFolder_ / "set.zip").string();
    ASSERT_EQ(platform::CreateZipArchive(1, archive, {a.string()}, 1, 0, 0, 0, ""), platform::kZipOk);

    // Same time as stored: nothing newer, nothing to do.
    EXPECT_EQ(platform::CreateZipArchive(1, archive, {a.string()}, 1, 0, 0, 1, ""), platform::kZipNothingToDo);
    WriteFile(a, "new a");
    WriteFile(b, "b");
    // Zip entries store times in steps of two seconds, so a rewrite within the same step could
    // look unchanged. Ten seconds are clearly newer.
    auto later = fs::last_write_time(a) + std::chrono::seconds(10);
    fs::last_write_time(a, later);
    // Freshen replaces a but never adds b.
    ASSERT_EQ(platform::CreateZipArchive(2, archive, {a.string(), b.string()}, 1, 0, 0, 1, ""), platform::kZipOk);
    EXPECT_EQ(ReadArchive(archive), (std::map<std::string, std::string>{{"a.txt", "new a"}}));
    // Update adds b.
    ASSERT_EQ(platform::CreateZipArchive(2, archive, {a.string(), b.string()}, 1, 0, 1, 0, ""), platform::kZipOk);
    EXPECT_EQ(ReadArchive(archive), (std::map<std::string, std::string>{{"a.txt", "new a"}, {"b.txt", "b"}}));
    // With update or freshen the existing archive is changed in place, so the numbering used for
    // new archives must not start.
    EXPECT_FALSE(fs::exists(zipFolder_ / "set (2).zip"));
}

}  // namespace
