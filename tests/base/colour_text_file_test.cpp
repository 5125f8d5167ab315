/*
 * Checks how colour values resolve to plain RGB and how text files are read into lines and written
 * back. The colour test only calls functions. Each file test gets its own temporary folder, made
 * in SetUp and removed in TearDown, and uses write() and bytesOf() to move raw bytes, so encodings
 * and line ends are checked without relying on the code under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/colour.h"
#include "base/text_file.h"

namespace fs = std::filesystem;

namespace {

TEST(Colour, PlainAndSystemColours) {
    struct Case {
        base::Colour in, want;
    } cases[] = {
        {0x000000FFu, 0x000000FFu},               // red in the low byte
        {0x12345678u, 0x00345678u},               // the top byte is not a colour
        {0x8000000Fu, base::RGB(240, 240, 240)},  // button face
        {0x80000005u, base::RGB(255, 255, 255)},  // window background
        {0x80000008u, base::RGB(0, 0, 0)},        // window text
        {0x80000011u, base::RGB(109, 109, 109)},  // grey text
        {0x800000FFu, 0},                         // unknown index
    };
    for (const auto& c : cases) EXPECT_EQ(base::TranslateColour(c.in), c.want) << std::hex << c.in;
    // Red is the lowest byte and blue the third: 3 * 65536 + 2 * 256 + 1 = 0x00030201.
    EXPECT_EQ(base::RGB(1, 2, 3), 0x00030201u);
    EXPECT_EQ(base::Red(0x00030201u), 1);
    EXPECT_EQ(base::Blue(0x00030201u), 3);
}

class TextFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string.
        std::string tmpl = (fs::temp_directory_path() / "orvanta_tf_XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir_ / name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(TextFile, ReadsEncodingsAndLineEnds) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        V want;
    } cases[] = {
        {"UTF-8 CR LF", "甲\r\n乙\r\n", V{"甲", "乙"}},
        {"BOM skipped", "\xEF\xBB\xBF甲\r\n乙", V{"甲", "乙"}},
        {"lone LF ends a line", "甲\n乙\n丙", V{"甲", "乙", "丙"}},
        {"lone CR ends a line", "a\rb", V{"a", "b"}},
        {"mixed, empty lines skipped", "a\r\n\r\n\nb\r\r\nc\r\n\r\n", V{"a", "b", "c"}},
        {"CP936", "\xD6\xD0\xCE\xC4\r\n\xCE\xC4\xBC\xFE", V{"中文", "文件"}},
        {"CP936 with a broken byte", "\xD6\xD0\xFF", V{"中\xEF\xBF\xBD"}},
        {"spaces kept", "  a  \r\n", V{"  a  "}},
        {"empty file", "", V{}},
    };
    // Each case overwrites the same file. In the mixed case, "b\r\r\nc" ends b at the lone CR, and
    // the CR LF after it ends an empty line, which is dropped.
    for (const auto& c : cases) EXPECT_EQ(base::ReadLines(write("in.txt", c.bytes)), c.want) << c.what;
}

TEST_F(TextFile, WritesUtf8WithCrLfAndOptionalEmptyLine) {
    fs::path p = dir_ / "out.lst";
    base::WriteLines(p, {"文档一", "b"});
    EXPECT_EQ(bytesOf(p), "文档一\r\nb\r\n");
    base::WriteLines(p, {"x"}, {.trailingEmptyLine = true});
    EXPECT_EQ(bytesOf(p), "x\r\n\r\n");
    base::WriteLines(p, {});
    EXPECT_EQ(bytesOf(p), "");
    // A missing file would throw here, so this also shows that writing no lines leaves an empty
    // file, not none.
    EXPECT_EQ(base::ReadLines(dir_ / "out.lst"), std::vector<std::string>{});
}

TEST_F(TextFile, ReplaceKeepsModeAndLeavesNoTemporaryFile) {
    fs::path p = write("state.log", "old\r\n");
    // 0640 differs from the 0644 a new file gets under the common 022 umask, so finding it
    // afterwards shows the mode was carried over.
    chmod(p.c_str(), 0640);
    base::WriteLines(p, {"new"});
    EXPECT_EQ(bytesOf(p), "new\r\n");
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(TextFile, FailuresThrowAndKeepTheOldFile) {
    EXPECT_THROW(base::ReadLines(dir_ / "missing.txt"), base::FileError);
    EXPECT_FALSE(base::ReadLinesIfExists(dir_ / "missing.txt").has_value());
    EXPECT_THROW(base::WriteLines(dir_ / "no" / "such" / "dir.txt", {"x"}), base::FileError);
    // Root may write in spite of the folder's mode, so the failure can't be provoked there.
    if (geteuid() != 0) {
        fs::path ro = dir_ / "ro";
        fs::create_directory(ro);
        fs::path p = ro / "keep.txt";
        std::ofstream(p) << "keep";
        chmod(ro.c_str(), 0500);
        EXPECT_THROW(base::WriteLines(p, {"lost"}), base::FileError);
        // TearDown can't delete keep.txt until the folder is writable again.
        chmod(ro.c_str(), 0700);
        EXPECT_EQ(bytesOf(p), "keep");
    }
}

}  // namespace
