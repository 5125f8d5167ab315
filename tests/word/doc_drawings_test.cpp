// The .doc drawing reader: shape descriptions from hand-built record streams (hostile ones among them), the
// compound file under damage, and every real .doc of the fixtures and the corpus.
#include "word/doc_drawings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/fixtures.h"
#include "support/hand_made_doc.h"
#include "word/compound_file.h"

namespace {

namespace fs = std::filesystem;
using testing_support::hand_made_doc::Put16;
using testing_support::hand_made_doc::Put32;
using testing_support::hand_made_doc::Utf16Z;

std::string Record(int version, int instance, int type, const std::string& body, long len = -1) {
    std::string h(8, '\0');
    Put16(h, 0, static_cast<std::uint16_t>((instance << 4) | version));
    Put16(h, 2, static_cast<std::uint16_t>(type));
    Put32(h, 4, static_cast<std::uint32_t>(len < 0 ? body.size() : static_cast<std::size_t>(len)));
    return h + body;
}
std::string Container(int type, const std::string& body) {
    return Record(0xF, 0, type, body);
}

// A property table: each (id, value) fixed entry; complex ones take their data in order.
struct Prop {
    int id;
    std::string complex;  // empty: a plain value
    long op = -1;         // the stated length when it is not the data's
};
std::string Table(int type, const std::vector<Prop>& props) {
    std::string fixed, data;
    for (const auto& p : props) {
        std::string e(6, '\0');
        const bool complex = !p.complex.empty() || p.op >= 0;
        Put16(e, 0, static_cast<std::uint16_t>(p.id | (complex ? 0x8000 : 0)));
        Put32(e, 2, complex ? static_cast<std::uint32_t>(p.op >= 0 ? p.op : static_cast<long>(p.complex.size())) : 1);
        fixed += e;
        data += p.complex;
    }
    return Record(3, static_cast<int>(props.size()), type, fixed + data);
}
std::string Shape(const std::string& tables) {
    return Container(0xF004, Record(2, 75, 0xF00A, std::string(8, '\0')) + tables);
}
std::string Described(const std::string& text) {
    return Shape(Table(0xF00B, {{0x0104, ""}, {0x0381, Utf16Z(text)}}));
}

TEST(DocDrawings, DescriptionsFromRecordStreams) {
    const std::string twoDrawings = Container(0xF000, Table(0xF00B, {{0x0381, Utf16Z("默认")}})) + '\0' +
                                    Container(0xF002, Container(0xF003, Described("一只猫") + Described(""))) + '\1' +
                                    Container(0xF002, Described("页眉图"));
    std::string deep = Described("很深");
    for (int i = 0; i < 40; ++i) deep = Container(0xF003, deep);
    const struct Case {
        const char* name;
        std::string records;
        bool labelled;
        std::vector<std::string> texts;
        int shapes;
    } cases[] = {
        // A drawing group's default properties are no shape's; an empty description is none.
        {"group and two drawings", twoDrawings, true, {"一只猫", "页眉图"}, 3},
        {"secondary and tertiary tables",
         Shape(Table(0xF121, {{0x0381, Utf16Z("二")}})) +
             Shape(Table(0xF122, {{0x0380, Utf16Z("名")}, {0x0381, Utf16Z("三")}})),
         false,
         {"二", "三"},
         2},
        {"complex data before the description",
         Shape(Table(0xF00B, {{0x0145, std::string(10, 'x')}, {0x0104, ""}, {0x0381, Utf16Z("后")}})),
         false,
         {"后"},
         1},
        {"a character outside the basic plane", Described("图\U0001F600"), false, {"图\U0001F600"}, 1},
        {"a lone surrogate",
         Shape(Table(0xF00B, {{0x0381, std::string("\x00\xD8\x41\x00\x00\x00", 6)}})),
         false,
         {"\xEF\xBF\xBD"
          "A"},
         1},
        {"no terminating zero", Shape(Table(0xF00B, {{0x0381, std::string("A\0B\0", 4)}})), false, {"AB"}, 1},
        // Hostile: nothing read past a record, a table, or the nesting limit; what came before stays.
        {"a record longer than its parent", Described("前") + Record(0xF, 0, 0xF004, "", 1000), false, {"前"}, 1},
        {"a table claiming more entries than it holds",
         Shape(Record(3, 200, 0xF00B, std::string(12, '\0'))),
         false,
         {},
         1},
        {"complex data past the table", Shape(Table(0xF00B, {{0x0381, "", 4000}})), false, {}, 1},
        {"a complex property before it runs past the table",
         Shape(Table(0xF00B, {{0x0145, "", 0xFFFFFFF0L}, {0x0381, Utf16Z("丢")}})),
         false,
         {},
         1},
        {"nesting beyond the limit", deep, false, {}, 0},
        {"a header cut short", Described("甲") + std::string("\x0F\x00\x04", 3), false, {"甲"}, 1},
        {"a drawing cut short after its label", Container(0xF000, "") + '\0' + std::string("\x0F\x00", 2), true, {}, 0},
        {"empty", "", true, {}, 0},
        {"zero-length containers", Container(0xF004, "") + Container(0xF003, ""), false, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const word::DocDrawings d = word::DescriptionsInRecords(c.records, c.labelled);
        EXPECT_EQ(d.altTexts, c.texts);
        EXPECT_EQ(d.shapes, c.shapes);
    }
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DocDrawings, EveryRealDocIsReadOrRefusedWithoutHarm) {
    int read = 0, shapes = 0;
    std::vector<std::string> unread;
    for (const fs::path& dir : {testing_support::FixtureDocuments(), testing_support::CorpusDocuments()}) {
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".doc") continue;
            const word::DocDrawings d = word::ReadDocDrawings(e.path().string());
            if (!d.read) unread.push_back(e.path().filename().string());
            read += d.read;
            shapes += d.shapes;
            // None of them carries an alternative text.
            EXPECT_TRUE(d.altTexts.empty()) << e.path();
        }
    }
    // The encrypted files and the Word 95 one are not read; every Word 97 file is.
    std::sort(unread.begin(), unread.end());
    EXPECT_EQ(unread, (std::vector<std::string>{"PasswordProtected.doc", "Word95.doc", "abiword-passwordprotected.doc",
                                                "password_password_cryptoapi.doc"}));
    EXPECT_GE(read, 19);
    EXPECT_GT(shapes, 30);
    const auto escher = word::ReadDocDrawings((testing_support::FixtureDocuments() / "pictures_escher.doc").string());
    EXPECT_EQ(escher.shapes, 4);  // two pictures, their group and the page's background
}

// Real files given a description as another writer leaves it: on a floating picture (the drawings of the table
// stream) and on an inline one (its own shape record in the data stream).
TEST(DocDrawings, APictureGivenADescriptionByAnotherWriter) {
    const struct Case {
        const char* file;
        bool floating;
        int shapes;
    } cases[] = {{"pictures_escher.doc", true, 4}, {"antiword-testdoc.doc", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path dir = c.floating ? testing_support::FixtureDocuments() : testing_support::CorpusDocuments();
        const std::string original = Bytes(dir / c.file);
        const auto cf = word::CompoundFile::OpenBytes(original);
        ASSERT_TRUE(cf);
        EXPECT_EQ(word::ReadDocDrawingsFromBytes(original).shapes, c.shapes);
        // Written again unchanged, the file reads as before.
        const auto same = word::ReadDocDrawingsFromBytes(testing_support::WriteCompoundFile(*cf, {}));
        EXPECT_TRUE(same.read);
        EXPECT_EQ(same.shapes, c.shapes);
        const auto patched = c.floating ? testing_support::WithFloatingPictureAltText(original, "公司标志")
                                        : testing_support::WithInlinePictureAltText(original, "公司标志");
        ASSERT_TRUE(patched);
        const auto d = word::ReadDocDrawingsFromBytes(*patched);
        EXPECT_TRUE(d.read);
        EXPECT_EQ(d.shapes, c.shapes);
        EXPECT_EQ(d.altTexts, std::vector<std::string>{"公司标志"});
        // The streams the change does not touch came through whole.
        const auto again = word::CompoundFile::OpenBytes(*patched);
        ASSERT_TRUE(again);
        for (const char* name : {c.floating ? "Data" : "1Table", "\x05SummaryInformation"}) {
            const int a = cf->FindRootStream(name), b = again->FindRootStream(name);
            if (a < 0) continue;
            ASSERT_GE(b, 0) << name;
            EXPECT_EQ(cf->ReadAll(a, 1 << 24), again->ReadAll(b, 1 << 24)) << name;
        }
    }
}

TEST(DocDrawings, ADamagedCompoundFileNeverReadsOutsideItOrLoops) {
    const std::string original = *testing_support::WithFloatingPictureAltText(
        Bytes(testing_support::FixtureDocuments() / "pictures_escher.doc"), "标志");
    // Cut short anywhere: read or refused, never more than it holds.
    for (std::size_t cut : {0ul, 8ul, 511ul, 512ul, 1024ul, original.size() / 2, original.size() - 1}) {
        const auto d = word::ReadDocDrawingsFromBytes(original.substr(0, cut));
        EXPECT_LE(d.altTexts.size(), 1u) << cut;
    }
    // A directory chain that comes back on itself, a stream chain that loops, sector numbers past the end.
    const auto cf = word::CompoundFile::OpenBytes(original);
    ASSERT_TRUE(cf);
    {
        std::string looped = original;
        const std::uint32_t dir = testing_support::hand_made_doc::Get32(looped, 0x30);
        const std::uint32_t fat = testing_support::hand_made_doc::Get32(looped, 0x4C);
        Put32(looped, 512 + fat * 512 + 4 * dir, dir);
        EXPECT_FALSE(word::ReadDocDrawingsFromBytes(looped).read);
    }
    {
        std::string looped = original;
        const int main = cf->FindRootStream("WordDocument");
        const std::uint32_t first = cf->Entries()[main].start;
        const std::uint32_t fat = testing_support::hand_made_doc::Get32(looped, 0x4C);
        Put32(looped, 512 + fat * 512 + 4 * first, first);
        EXPECT_FALSE(word::ReadDocDrawingsFromBytes(looped).read);
    }
    {
        std::string wild = original;
        Put32(wild, 0x2C, 0x7FFFFFFF);  // more allocation sectors than the file has
        EXPECT_FALSE(word::ReadDocDrawingsFromBytes(wild).read);
        wild = original;
        Put32(wild, 0x4C, 0xFFFFFF00);
        EXPECT_FALSE(word::ReadDocDrawingsFromBytes(wild).read);
    }
    {
        // A directory tree whose links loop: the stream names are still found once.
        std::string looped = original;
        const std::uint32_t dir = testing_support::hand_made_doc::Get32(looped, 0x30);
        for (int i = 1; i < 4; ++i) {
            Put32(looped, 512 + dir * 512 + 128 * i + 0x44, 0);
            Put32(looped, 512 + dir * 512 + 128 * i + 0x48, static_cast<std::uint32_t>(i));
        }
        word::ReadDocDrawingsFromBytes(looped);
    }
    // Bytes changed at random, in the header, the tables and the streams alike: it always ends.
    std::mt19937 random(33);
    for (int round = 0; round < 400; ++round) {
        std::string damaged = original;
        const int changes = 1 + round % 8;
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = round % 2 ? random() % 2048 : random() % damaged.size();
            damaged[at] = static_cast<char>(random());
        }
        const auto d = word::ReadDocDrawingsFromBytes(damaged);
        EXPECT_LE(d.altTexts.size(), 8u);
    }
}

}  // namespace
