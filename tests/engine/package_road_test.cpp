// The package road of a list run: which documents it takes and which it leaves to the engine, what it writes,
// and that every member it did not change keeps its stored bytes. The engine here is the in-memory word
// processor, whose journal tells whether a document was opened in it (it cannot read a real package: such an open
// ends with the open-failure line). Results are read with `unzip` and a zip directory reader of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "engine_fixture.h"
#include "support/hand_made_docx.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using testing_support::HandMadePackage;
using testing_support::PackagePart;
using testing_support::PackageParts;
using testing_support::Para;
using Strings = std::vector<std::string>;

// One member as stored: method, CRC, the compressed bytes.
struct Stored {
    int method = 0;
    std::uint32_t crc = 0;
    std::string data;
};

std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Every member of a zip in the central directory's order.
std::vector<std::pair<std::string, Stored>> StoredMembers(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, Stored>> out;
    const std::size_t eocd = b.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos) return out;
    const std::size_t count = U16(b, eocd + 10);
    std::size_t at = U32(b, eocd + 16);
    for (std::size_t i = 0; i < count; ++i) {
        Stored s;
        s.method = U16(b, at + 10);
        s.crc = U32(b, at + 16);
        const std::uint32_t comp = U32(b, at + 20);
        const std::size_t nameLen = U16(b, at + 28), extra = U16(b, at + 30), comment = U16(b, at + 32);
        const std::uint32_t local = U32(b, at + 42);
        const std::string name = b.substr(at + 46, nameLen);
        const std::size_t data = local + 30 + U16(b, local + 26) + U16(b, local + 28);
        s.data = b.substr(data, comp);
        out.emplace_back(name, s);
        at += 46 + nameLen + extra + comment;
    }
    return out;
}

// The texts of the main part's paragraphs, read from its XML by pattern (w:t only; text boxes' paragraphs too,
// each in its place).
Strings Paragraphs(const std::string& docx) {
    const std::string xml = PackagePart(docx, "word/document.xml");
    static const std::regex p("<w:p[ >][\\s\\S]*?</w:p>|<w:p/>"), t("<w:t(?:\\s[^>]*?)?(?:/>|>([^<]*)</w:t>)");
    Strings out;
    for (std::sregex_iterator it(xml.begin(), xml.end(), p), end; it != end; ++it) {
        const std::string para = it->str();
        std::string text;
        for (std::sregex_iterator jt(para.begin(), para.end(), t); jt != end; ++jt) text += (*jt)[1].str();
        out.push_back(text);
    }
    return out;
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Fixture : EngineFixture {
    Fixture() { Queue({"1、内容批量替换"}); }
    // Documents the engine was asked to open.
    std::size_t Opens() {
        std::size_t n = 0;
        for (auto& a : apps) n += a->engine().calls("Documents.Open").size();
        return n;
    }
    void Pairs(const Strings& entries) {
        auto& l = list("lstTxtRpc");
        l.Clear();
        for (auto& e : entries) l.AddItem(e);
    }
    std::string Package(const std::string& name, const std::string& body) {
        PackageParts p;
        p.document = body + "<w:sectPr/>";
        p.rels = testing_support::Rel("rImg", "image", "media/p.png");
        p.parts = {{"word/media/p.png", testing_support::SmallPng()},
                   {"word/settings.xml", testing_support::WordPart("w:settings", "<w:zoom w:percent=\"100\"/>")}};
        return HandMadePackage(folder / name, p);
    }
    void Run(const Strings& docs) {
        Documents(docs);
        Walk();
    }
};

TEST(PackageRoad, ReplacesInThePackageAndKeepsEveryOtherMemberAsStored) {
    Fixture f;
    const std::string a = f.Package("甲.docx", Para("苹果和香蕉，Apple") +
                                                   "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>旧</w:t></w:r><w:r><w:t>名字"
                                                   "</w:t></w:r></w:p>");
    const auto before = StoredMembers(a);
    const fs::file_time_type time = fs::last_write_time(a);
    f.Pairs({"苹果;梨", "旧名;新名", "[[符]][A-Z]pple;梨"});
    f.Run({a});
    EXPECT_EQ(f.Opens(), 0u);
    EXPECT_EQ(Paragraphs(a), (Strings{"梨和香蕉，梨", "新名字"}));
    EXPECT_EQ(f.ErrLines(), Strings{});
    const auto after = StoredMembers(a);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        if (before[i].first == "word/document.xml") continue;
        EXPECT_EQ(after[i].second.method, before[i].second.method) << before[i].first;
        EXPECT_EQ(after[i].second.crc, before[i].second.crc) << before[i].first;
        EXPECT_TRUE(after[i].second.data == before[i].second.data) << before[i].first;
    }
    // The run keeps the file's time as the engine road does.
    EXPECT_EQ(fs::last_write_time(a), time);
}

TEST(PackageRoad, ANotFoundPairWritesNothing) {
    Fixture f;
    const std::string a = f.Package("甲.docx", Para("正文"));
    const std::string bytes = Bytes(a);
    f.Pairs({"不在;X"});
    f.Run({a});
    EXPECT_EQ(f.Opens(), 0u);
    EXPECT_TRUE(Bytes(a) == bytes);
}

TEST(PackageRoad, WhatThePackageWayCannotDoGoesToTheEngineWhole) {
    // A pair over a paragraph mark after one it could do, a protected document, another operation in the queue:
    // each document is opened in the engine, and the package way wrote nothing to it before.
    Fixture f;
    const std::string a = f.Package("a.docx", Para("一") + Para("二"));
    const std::string aBytes = Bytes(a);
    f.Pairs({"二;2", "一^p;X"});
    f.Run({a});
    EXPECT_EQ(f.Opens(), 1u);
    EXPECT_TRUE(Bytes(a) == aBytes);
    // The pair list is where the engine road starts from too.
    EXPECT_EQ(f.list("lstTxtRpc").ListIndex(), -1);

    Fixture g;
    PackageParts p;
    p.document = Para("一") + "<w:sectPr/>";
    p.rels = testing_support::Rel("rS", "settings", "settings.xml");
    p.parts = {{"word/settings.xml", testing_support::WordPart(
                                         "w:settings", "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>")}};
    const std::string b = HandMadePackage(g.folder / "b.docx", p);
    const std::string bBytes = Bytes(b);
    g.Pairs({"一;1"});
    g.Run({b});
    EXPECT_EQ(g.Opens(), 1u);
    EXPECT_TRUE(Bytes(b) == bBytes);

    Fixture h;
    h.Queue({"1、内容批量替换", "2、格式设置"});
    h.Pairs({"一;1"});
    const std::string c = h.Package("c.docx", Para("一"));
    const std::string cBytes = Bytes(c);
    h.Run({c});
    EXPECT_EQ(h.Opens(), 1u);
    EXPECT_TRUE(Bytes(c) == cBytes);
}

TEST(PackageRoad, OnePackagePerPairFromTheDocumentAsTheEntriesBeforeLeftIt) {
    Fixture f;
    f.Queue({"4、属性设置", "1、内容批量替换"});
    f.Tick("chkReplace", 2);
    f.Tick("chk", 1, 0);
    f.Tick("chk", 2, 0);
    f.SetText("txtProperty", 2, "作者甲");
    const std::string d = f.Package("D.docx", Para("价格：旧价"));
    const std::string dBytes = Bytes(d);
    f.Pairs({"旧价;R1", "旧价;R2", "旧价;D"});
    f.Run({d});
    EXPECT_EQ(f.Opens(), 0u);
    const fs::path dir = fs::path(d).parent_path();
    EXPECT_EQ(Paragraphs((dir / "R1.docx").string()), Strings{"价格：R1"});
    EXPECT_EQ(Paragraphs((dir / "R2.docx").string()), Strings{"价格：R2"});
    // Each copy carries the property the entry before set; the document itself gets it too, and keeps its text.
    for (const char* copy : {"R1.docx", "R2.docx"})
        EXPECT_NE(PackagePart((dir / copy).string(), "docProps/core.xml").find("<dc:creator>作者甲</dc:creator>"),
                  std::string::npos);
    EXPECT_EQ(Paragraphs(d), Strings{"价格：旧价"});
    EXPECT_NE(PackagePart(d, "docProps/core.xml").find("<dc:creator>作者甲</dc:creator>"), std::string::npos);
    EXPECT_FALSE(Bytes(d) == dBytes);
    // A pair named like the document itself is refused with its line.
    EXPECT_EQ(f.ErrLines(), Strings{d + "\t内容批量替换   × 替换词条生成的文件名无效或与原文档、其他生成的文件同名，未生成：D"});
}

TEST(PackageRoad, PropertiesCreateTheirPartWithRelationshipAndContentType) {
    Fixture f;
    f.Queue({"4、属性设置"});
    f.Tick("chk", 3);  // the file name as title, subject, category, keywords and comments
    f.Tick("chk", 1, 0);
    f.Tick("chk", 2, 0);
    f.SetText("txtProperty", 9, "某单位");
    const std::string a = f.Package("报告.docx", Para("正文"));
    const auto before = StoredMembers(a);
    f.Run({a});
    EXPECT_EQ(f.Opens(), 0u);
    const std::string core = PackagePart(a, "docProps/core.xml");
    for (const char* e : {"<dc:title>报告</dc:title>", "<dc:subject>报告</dc:subject>", "<cp:category>报告</cp:category>",
                          "<cp:keywords>报告</cp:keywords>", "<dc:description>报告</dc:description>"})
        EXPECT_NE(core.find(e), std::string::npos) << e << "\n" << core;
    EXPECT_NE(PackagePart(a, "docProps/app.xml").find("<Company>某单位</Company>"), std::string::npos);
    EXPECT_NE(PackagePart(a, "_rels/.rels").find("Target=\"/docProps/core.xml\""), std::string::npos);
    // unzip reads brackets in a name as a pattern.
    EXPECT_NE(PackagePart(a, "\\[Content_Types\\].xml").find("PartName=\"/docProps/app.xml\""), std::string::npos);
    // The main part and the picture as stored.
    const auto after = StoredMembers(a);
    for (const auto& [name, s] : before) {
        if (name == "_rels/.rels" || name == "[Content_Types].xml") continue;
        auto it = std::find_if(after.begin(), after.end(), [&](const auto& m) { return m.first == name; });
        ASSERT_NE(it, after.end()) << name;
        EXPECT_TRUE(it->second.data == s.data) << name;
    }
}

}  // namespace
