/*
 * Runs the folder search over small trees built in a temporary folder and checks what it lists,
 * counts and skips. Two table tests pin the name checks alone, for document suffixes and for
 * system folders. The other tests go through a recorder whose callbacks and counters the search
 * fills, so order, totals and message pumps can be compared after the walk. Results add up over
 * calls on the same recorder, and several tests rely on that.
 */
#include "engine/folder_scan.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace fs = std::filesystem;
using testing_support::TempFolder;

namespace {

// The callbacks capture this and the two pointers aim at the object's own counters, so a copy
// would still report into the original. Use each instance where it was built.
struct Scan {
    std::vector<std::string> list;
    std::int32_t words = 0;
    std::int32_t files = 0;
    int pumps = 0;
    engine::FolderScan scan;
    Scan() {
        scan.append = [this](const std::string& p) { list.push_back(p); };
        scan.doEvents = [this] { ++pumps; };
        scan.FoundWordCount = &words;
        scan.FoundFileCount = &files;
    }
    void operator()(const fs::path& folder) { engine::SearchFolderFiles(folder.string(), scan); }
};

TEST(WordDocumentName, SuffixesInAnyCase) {
    struct Case {
        const char* name;
        bool doc;
    };
    // The dot is part of the suffix: "doc" fails while ".doc" passes, and a trailing space spoils
    // the match. "~$a.doc" passes here, so leaving owner files out is the walk's work, not this
    // check's.
    const Case cases[] = {
        {"a.doc", true}, {"B.DOCX", true},     {"c.DocM", true},  {"报告.rtf", true}, {"x.TXT", true},
        {".doc", true},  {"a.doc.bak", false}, {"a.docs", false}, {"doc", false},     {"a.pdf", false},
        {"txt", false},  {"a.dot", false},     {"报告", false},   {"a.docx ", false}, {"~$a.doc", true},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsWordDocumentName(c.name), c.doc) << c.name;
}

TEST(SkippedSystemFolder, LetterCaseAsGiven) {
    struct Case {
        const char* path;
        bool skipped;
    };
    // The match may sit anywhere in the path: "MYRECYCLEBIN/sub" is skipped for the capitals
    // inside a longer name, and "Found.001/x" for its parent.
    const Case cases[] = {
        {"/mnt/d/$RECYCLE.BIN", true},
        {"/mnt/d/$Recycle.Bin", false},
        {"/mnt/d/recycle", false},
        {"/mnt/d/System Volume Information", true},
        {"/mnt/d/system volume information", false},
        {"/mnt/d/found.000", true},
        {"/mnt/d/Found.001/x", true},
        {"/home/u/文档", false},
        {"/home/u/MYRECYCLEBIN/sub", true},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsSkippedSystemFolder(c.path), c.skipped) << c.path;
}

TEST(SearchFolderFiles, DepthFirstFilesBeforeSubfoldersWithCounters) {
    TempFolder t;
    t.write("root/b.docx");
    t.write("root/a.DOC");
    t.write("root/notes.pdf");
    t.write("root/~$a.doc");      // owner file of a document: not listed, not counted
    t.write("root/~$other.tmp");  // any other file counts
    t.write("root/sub1/中文文档.rtf");
    t.write("root/sub1/deep/z.txt");
    t.write("root/sub2/y.docm");
    // Neither skipped folder adds to the counters, yet each costs a pump: the five subfolder calls
    // are sub1, deep, sub2 and these two.
    t.write("root/$RECYCLE.BIN/gone.doc");
    t.write("root/FOUND.000/gone.doc");
    Scan s;
    s(t / "root");
    const fs::path r = t / "root";
    EXPECT_EQ(s.list, (std::vector<std::string>{(r / "a.DOC").string(), (r / "b.docx").string(),
                                                (r / "sub1/中文文档.rtf").string(), (r / "sub1/deep/z.txt").string(),
                                                (r / "sub2/y.docm").string()}));
    EXPECT_EQ(s.words, 5);
    EXPECT_EQ(s.files, 7);  // 5 documents, notes.pdf, ~$other.tmp
    // One pump per counted file and one after each of the 5 subfolder calls (skipped ones too).
    EXPECT_EQ(s.pumps, 7 + 5);
    EXPECT_TRUE(s.scan.unreadableFolders.empty());
}

TEST(SearchFolderFiles, TrailingSlashAndRepeatedScansAddUp) {
    TempFolder t;
    t.write("f/one.doc");
    Scan s;
    engine::SearchFolderFiles((t / "f").string() + "/", s.scan);
    engine::SearchFolderFiles((t / "f").string(), s.scan);
    ASSERT_EQ(s.list.size(), 2u);
    EXPECT_EQ(s.list[0], (t / "f/one.doc").string());
    // A file found twice is listed twice, and the trailing slash leaves no trace in the path.
    EXPECT_EQ(s.list[1], s.list[0]);
    EXPECT_EQ(s.words, 2);
    EXPECT_EQ(s.files, 2);
}

TEST(SearchFolderFiles, SkippedTopFolderAndEmptyFolderChangeNothing) {
    TempFolder t;
    t.write("RECYCLER/a.doc");
    fs::create_directories(t / "empty");
    Scan s;
    // The skip rule holds for the starting folder too, and a skipped folder is not reported as
    // unreadable.
    s(t / "RECYCLER");
    s(t / "empty");
    EXPECT_TRUE(s.list.empty());
    EXPECT_EQ(s.words, 0);
    EXPECT_EQ(s.files, 0);
    EXPECT_TRUE(s.scan.unreadableFolders.empty());
}

TEST(SearchFolderFiles, DoesNotFollowFolderLinksButTakesFileLinks) {
    TempFolder t;
    t.write("tree/a.doc");
    t.write("elsewhere/outside.doc");
    fs::create_directory_symlink(t / "tree", t / "tree/loop");            // a loop
    fs::create_directory_symlink(t / "elsewhere", t / "tree/elsewhere");  // outside the tree
    fs::create_symlink(t / "elsewhere/outside.doc", t / "tree/link.doc");
    // A link whose target does not exist is not listed, though its own name ends in .doc.
    fs::create_symlink(t / "missing.doc", t / "tree/dangling.doc");
    Scan s;
    s(t / "tree");
    EXPECT_EQ(s.list, (std::vector<std::string>{(t / "tree/a.doc").string(), (t / "tree/link.doc").string()}));
    EXPECT_EQ(s.words, 2);
}

TEST(SearchFolderFiles, UnreadableFoldersAreSkippedAndNamed) {
    // A folder listed by its parent that cannot be listed itself when the walk gets there (here it
    // vanishes while the window runs its messages, which also works for a privileged user).
    TempFolder t;
    t.write("top/a.doc");
    t.write("top/gone/hidden.doc");
    t.write("top/z/b.doc");
    Scan s;
    bool removed = false;
    // The first pump comes after a.doc is counted, when the subfolders are already listed but not
    // yet entered. Removing the folder earlier would keep it from being named at all.
    s.scan.doEvents = [&] {
        if (!removed) fs::remove_all(t / "top/gone");
        removed = true;
    };
    s(t / "top");
    s(t / "missing");
    s(t / "top/a.doc");  // not a folder
    EXPECT_EQ(s.list, (std::vector<std::string>{(t / "top/a.doc").string(), (t / "top/z/b.doc").string()}));
    EXPECT_EQ(s.scan.unreadableFolders, (std::vector<std::string>{(t / "top/gone").string(), (t / "missing").string(),
                                                                  (t / "top/a.doc").string()}));
    EXPECT_EQ(engine::UnreadableFoldersMessage(3), "有3个文件夹无法读取，已跳过其中的文件。");
    EXPECT_EQ(engine::UnreadableFoldersMessage(0), "");
}

}  // namespace
