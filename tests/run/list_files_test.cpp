/*
 * Checks the text formats around document lists: writing and reading list files, the proposed name
 * of a record file, and taking a document path out of a problem line. The reader has to cope with
 * several encodings and line ends, while the writer produces one fixed form. The last test decides
 * which paths may be opened or deleted at all.
 */
#include "run/list_files.h"

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;
using Strings = std::vector<std::string>;

TEST(ListFiles, RoundTripWithChinesePaths) {
    TempFolder t;
    const Strings entries{"/home/用户/文档/报告 一.docx", "  /带空格开头/b.doc"};
    const auto file = t / "我的列表.wordLst";
    run::WriteEntryFile(file, entries);
    // Each entry ends with CR LF and one empty line closes the file. Reading skips that line, so
    // the two entries come back, with leading spaces kept.
    EXPECT_EQ(TempFolder::read(file), entries[0] + "\r\n" + entries[1] + "\r\n\r\n");
    EXPECT_EQ(run::ReadEntryFile(file), entries);
}

TEST(ListFiles, ReadsWindowsCodePageAndSkipsEmptyLines) {
    TempFolder t;
    // "D:\文档\甲.doc", an empty line, "E:\b.rtf" in CP936 with CR LF; then a UTF-8 file with LF.
    const auto windows = t.write("win.wordLst", "D:\\\xCE\xC4\xB5\xB5\\\xBC\xD7.doc\r\n\r\nE:\\b.rtf\r\n\r\n");
    EXPECT_EQ(run::ReadEntryFile(windows), (Strings{"D:\\文档\\甲.doc", "E:\\b.rtf"}));
    // The byte order mark must not become part of the first path. LF, an empty line and a lone CR
    // are mixed here, and each line end separates entries.
    const auto unixFile = t.write("lf.wordLst", "\xEF\xBB\xBF/a/文.doc\n\n/b.doc\r/c.doc");
    EXPECT_EQ(run::ReadEntryFile(unixFile), (Strings{"/a/文.doc", "/b.doc", "/c.doc"}));
}

TEST(ListFiles, ProposedRecordNameHasFourteenDigits) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    // Month 0 becomes 01, and single digits are padded: 2026, 01, 05, 07, 03, 09 give
    // 20260105070309. The padding keeps names in time order when sorted as text.
    EXPECT_EQ(run::ProposedRecordName(t), "20260105070309.log");
    t.tm_hour = 23;
    EXPECT_EQ(run::ProposedRecordName(t), "20260105230309.log");
}

TEST(ListFiles, DocumentPathOfAProblemEntry) {
    struct Case {
        const char* entry;
        const char* open;
        const char* del;
    };
    const Case cases[] = {
        {"/d/a.doc\t   × 无法打开", "/d/a.doc", "/d/a.doc"},
        {"/d/a.doc\t图片替换与设置   × 只读", "/d/a.doc", "/d/a.doc"},
        {"当前进度： /d/b.docx\t   × x", "/d/b.docx", "/d/b.docx"},
        {"/d/c.rtf   × 超时", "/d/c.rtf", "/d/c.rtf"},
        {"  /d/e f.txt  ", "/d/e f.txt", "/d/e f.txt"},
    };
    // The path ends at a tab or at the spaces before the × mark, a progress prefix is dropped, and
    // spaces at the ends are trimmed. The space inside e f.txt stays, so a cut at the first space
    // would be wrong.
    for (const Case& c : cases) {
        EXPECT_EQ(run::RecordPathForOpen(c.entry), c.open) << c.entry;
        EXPECT_EQ(run::RecordPathForDelete(c.entry), c.del) << c.entry;
    }
}

TEST(ListFiles, OnlyAbsoluteWordDocumentsAreOpenedOrDeleted) {
    struct Case {
        const char* path;
        bool ok;
    };
    const Case cases[] = {
        {"/home/u/a.DOCX", true},    {"/home/u/报告.rtf", true}, {"a.doc", false}, {"~/a.doc", false},
        {"/home/u/a.exe", false},    {"/home/u/", false},        {"", false},      {"https://x/a.doc", false},
        {"/home/u/a.doc.sh", false},
    };
    // The last extension decides, in upper or lower case: a.DOCX passes, a.doc.sh does not.
    // Relative paths, ~ and web addresses are refused because they do not begin at the root.
    for (const Case& c : cases) EXPECT_EQ(run::IsOpenableDocument(c.path), c.ok) << c.path;
}

}  // namespace
