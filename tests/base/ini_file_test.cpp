#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/ini_file.h"
#include "base/text_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

TEST(IniFile, WritesKeysInFirstStoredOrderReplacingInPlace) {
    base::IniFile f;
    f.AddPlainLine("");
    f.WriteKey("格式", "有标题", "0");
    f.WriteKey("格式", "标题字体", "3");
    f.WriteKey("格式", "标题字号", "小四");
    f.WriteKey("格式", "有标题", "1");  // replaced where it stands
    f.WriteKey("页面", "上", "2.0");    // a new section goes to the end
    f.WriteKey("格式", "行距", "6");    // a new key goes to the end of its section
    EXPECT_EQ(f.Text(), "\r\n[格式]\r\n有标题=1\r\n标题字体=3\r\n标题字号=小四\r\n行距=6\r\n[页面]\r\n上=2.0\r\n");
}

TEST(IniFile, PrivateProfileDeletes) {
    base::IniFile f = base::IniFile::FromText("\r\n[a]\r\nk1=1\r\nk2=2\r\n[b]\r\nk=3\r\n");
    f.WriteKey("a", "k1", std::nullopt);  // no value deletes the key
    EXPECT_FALSE(f.HasKey("a", "k1"));
    EXPECT_EQ(f.GetKey("a", "k2"), "2");
    f.DeleteSection("a");  // no key deletes the section
    EXPECT_FALSE(f.HasSection("a"));
    EXPECT_EQ(f.Text(), "\r\n[b]\r\nk=3\r\n");
    f.WriteKey("missing", "k", std::nullopt);  // deleting what is not there creates nothing
    f.WriteKey("b", "", "x");                  // an empty key name is not a key
    EXPECT_EQ(f.Text(), "\r\n[b]\r\nk=3\r\n");
}

TEST(IniFile, ReadsWithDefaultsTrimmedAndCaseIgnored) {
    const base::IniFile f = base::IniFile::FromText(
        "[转图片]\n转PDF选项 =  1  \nempty=\n 缩放=100\r\nvalue=a=b\n=\nno line of a key\n[Other]\nx=1");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* want;
    } cases[] = {
        {"转图片", "转pdf选项", "", "1"},  // letter case ignored, spaces at both ends dropped
        {"转图片", "缩放", "", "100"},     // lines ended by LF or CR LF, blanks before the key
        {"转图片", "empty", "d", ""},      // stored empty is not missing
        {"转图片", "value", "", "a=b"},    // the first "=" ends the key
        {"转图片", "absent", "d", "d"},   {"absent", "缩放", "", ""}, {"other", "X", "", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.GetKey(c.section, c.key, c.def), c.want) << c.key;
}

TEST(IniFile, ValueReadIsCutToTheBufferOnACharacterBoundary) {
    std::string ascii(1030, 'a');
    std::string chinese;
    for (int i = 0; i < 400; ++i) chinese += "字";  // 3 bytes each: 1,023 bytes hold 341 of them
    base::IniFile f;
    f.WriteKey("s", "a", ascii);
    f.WriteKey("s", "c", chinese);
    EXPECT_EQ(f.GetKey("s", "a"), std::string(1023, 'a'));
    const std::string c = f.GetKey("s", "c");
    EXPECT_EQ(c.size(), 1023u);
    EXPECT_EQ(c, chinese.substr(0, 1023));
    f.WriteKey("s", "d", chinese.substr(0, 3 * 341) + "a");  // 1,024 bytes: the last character goes
    EXPECT_EQ(f.GetKey("s", "d"), chinese.substr(0, 1023));
}

TEST(IniFile, LineBreaksCannotBeStored) {
    base::IniFile f;
    EXPECT_THROW(f.WriteKey("s", "k", "a\r\nb"), std::invalid_argument);
    EXPECT_THROW(f.WriteKey("s", "k\n", "a"), std::invalid_argument);
    EXPECT_FALSE(f.HasSection("s"));
}

TEST(IniFile, SavesUtf8AndReadsCp936) {
    testing_support::TempFolder dir;
    base::IniFile f;
    f.AddPlainLine("");
    f.WriteKey("文字水印", "水印文字", "内部资料");
    f.Save(dir / "a.ini");
    EXPECT_EQ(Bytes(dir / "a.ini"), "\r\n[文字水印]\r\n水印文字=内部资料\r\n");

    // The same file as a Chinese Windows system writes it.
    Put(dir / "b.ini",
        "\r\n[\xCE\xC4\xD7\xD6\xCB\xAE\xD3\xA1]\r\n\xCB\xAE\xD3\xA1\xCE\xC4\xD7\xD6="
        "\xC4\xDA\xB2\xBF\xD7\xCA\xC1\xCF\r\n");
    const base::IniFile w = base::IniFile::Load(dir / "b.ini");
    EXPECT_EQ(w.GetKey("文字水印", "水印文字"), "内部资料");

    EXPECT_FALSE(base::IniFile::Load(dir / "missing.ini").HasSection("文字水印"));
}

TEST(IniFile, AFailedSaveLeavesTheOldFileWhole) {
    testing_support::TempFolder dir;
    const fs::path p = dir / "old.ini";
    const std::string old = "\r\n[s]\r\nk=old\r\n";
    Put(p, old);
    base::IniFile f;
    f.WriteKey("s", "k", std::string(4096, 'x'));
    // A file-size limit makes the write fail part way, as a full disc does (root ignores modes).
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(f.Save(p), base::FileError);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Bytes(p), old);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1);  // no temporary file left behind
}

}  // namespace
