// The capped member reads: a claimed size is never allocated, a bomb is refused after about a megabyte, and
// rewriting a package copies the members it does not touch as they were stored.
#include "word/ooxml/zip_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include "word/ooxml/zip_builder.h"

namespace ooxml {
namespace {

using namespace ooxml_test;

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A small member whose central directory (and local header) claim just under 4 GB.
std::string ClaimedFourGigabytes() {
    std::vector<std::size_t> central;
    std::string bytes = ZipBytes({Deflated("word/document.xml", "<w:document/>"), Stored("docProps/app.xml", "<a/>")},
                                 &central);
    PutLe32(bytes, central[0] + 24, 0xFFFFFFF0u);
    PutLe32(bytes, 22, 0xFFFFFFF0u);  // the first local header stands at 0
    return bytes;
}

TEST(ZipReader, ReadsMembersInTheZipsOrderAndTellsWhatIsMissing) {
    const std::string path = WriteFile("a.zip", ZipBytes({Deflated("b.xml", "<b/>"), Stored("a.xml", "<a/>")}));
    ReadError error = ReadError::Damaged;
    auto zip = ZipReader::Open(path, &error);
    ASSERT_TRUE(zip);
    EXPECT_EQ(error, ReadError::None);
    EXPECT_EQ(zip->Names(), (std::vector<std::string>{"b.xml", "a.xml"}));
    EXPECT_EQ(zip->Read("b.xml").value_or(""), "<b/>");
    EXPECT_EQ(zip->Read("a.xml").value_or(""), "<a/>");
    EXPECT_EQ(zip->StoredName("B.XML"), "b.xml");
    EXPECT_FALSE(zip->Read("c.xml", &error));
    EXPECT_EQ(error, ReadError::Missing);

    EXPECT_FALSE(ZipReader::Open(WriteFile("not.zip", "PK but not a zip"), &error));
    EXPECT_EQ(error, ReadError::NotAZip);
}

TEST(ZipReader, AClaimOfFourGigabytesIsRefusedWithoutAllocatingIt) {
    const std::string path = WriteFile("claim.docx", ClaimedFourGigabytes());
    auto zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->ClaimedSize("word/document.xml"), 0xFFFFFFF0u);
    ReadError error = ReadError::None;
    EXPECT_FALSE(zip->Read("word/document.xml", &error));
    EXPECT_EQ(error, ReadError::TooLarge);
    EXPECT_EQ(zip->Read("docProps/app.xml").value_or(""), "<a/>");  // the other members stay readable

    // With the size cap lifted the claim still costs nothing: the read ends with the data, short of the claim.
    Caps open;
    open.memberBytes = 1ull << 40;
    auto uncapped = ZipReader::Open(path, nullptr, open);
    ASSERT_TRUE(uncapped);
    const long before = PeakKb();
    EXPECT_FALSE(uncapped->Read("word/document.xml", &error));
    EXPECT_EQ(error, ReadError::Damaged);
    EXPECT_LT(PeakKb() - before, 64 * 1024);
}

TEST(ZipReader, ACompressionBombIsRefusedWithItsMemoryBounded) {
    const ZipMember bomb = DeflatedZeros("word/document.xml", 400ull << 20);
    ASSERT_LT(bomb.data.size(), 1u << 20);
    const std::string path = WriteFile("bomb.docx", ZipBytes({bomb}));
    auto zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    const long before = PeakKb();
    ReadError error = ReadError::None;
    EXPECT_FALSE(zip->Read("word/document.xml", &error));
    EXPECT_EQ(error, ReadError::TooLarge);
    EXPECT_LT(PeakKb() - before, 64 * 1024);

    // Without the ratio cap the size cap stops it, still short of the member's size.
    Caps sizeOnly;
    sizeOnly.ratio = 0;
    sizeOnly.memberBytes = 32u << 20;
    auto capped = ZipReader::Open(path, nullptr, sizeOnly);
    std::uint64_t seen = 0;
    EXPECT_FALSE(capped->ReadChunks("word/document.xml", [&](std::string_view c) {
        seen += c.size();
        return true;
    }, &error));
    EXPECT_EQ(error, ReadError::TooLarge);
    EXPECT_LE(seen, 32u << 20);
}

TEST(ZipReader, HighlyCompressedSmallMembersAndPlainLargeOnesAreRead) {
    // Below the ratio floor any ratio is fine (a part of repeated markup packs far beyond 200:1).
    const std::string path =
        WriteFile("ok.zip", ZipBytes({DeflatedZeros("small.xml", 900u << 10), Stored("big.bin", std::string(3u << 20, 'x'))}));
    auto zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->Read("small.xml").value_or("").size(), 900u << 10);
    EXPECT_EQ(zip->Read("big.bin").value_or("").size(), 3u << 20);
}

TEST(ZipReader, ACorruptStreamIsDamaged) {
    ZipMember m = Deflated("word/document.xml", std::string(5000, 'a'));
    m.crc ^= 1;
    auto zip = ZipReader::Open(WriteFile("crc.zip", ZipBytes({m})));
    ASSERT_TRUE(zip);
    ReadError error = ReadError::None;
    EXPECT_FALSE(zip->Read("word/document.xml", &error));
    EXPECT_EQ(error, ReadError::Damaged);
}

// The compressed bytes of a member as the zip holds them, read with libzip directly.
std::string RawMember(const std::string& path, const std::string& name) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) return "";
    zip_stat_t st;
    std::string out;
    if (zip_stat(z, name.c_str(), 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(z, name.c_str(), ZIP_FL_COMPRESSED)) {
            out.resize(st.comp_size);
            out.resize(static_cast<std::size_t>(std::max<zip_int64_t>(zip_fread(f, out.data(), st.comp_size), 0)));
            zip_fclose(f);
        }
    zip_discard(z);
    return out;
}

TEST(ZipReader, RewritingReplacesAndAddsMembersAndCopiesTheOthersAsStored) {
    const ZipMember kept = Deflated("word/media/image1.png", std::string(20000, 'p'));
    const std::string bytes =
        ZipBytes({Stored("[Content_Types].xml", "<Types/>"), kept, Deflated("word/document.xml", "<old/>")});
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "WritePackageCopy" : "ReplaceMembers");
        const std::string from = WriteFile("from.docx", bytes);
        const std::string to = copy ? TempPath("to.docx") : from;
        if (copy)
            ASSERT_TRUE(WritePackageCopy(from, to, {{"word/document.xml", "<new/>"}}));
        else
            ASSERT_TRUE(ReplaceMembers(from, {{"word/document.xml", "<new/>"}, {"word/added.xml", "<added/>"}}));
        auto zip = ZipReader::Open(to);
        ASSERT_TRUE(zip);
        std::vector<std::string> names{"[Content_Types].xml", "word/media/image1.png", "word/document.xml"};
        if (!copy) names.push_back("word/added.xml");
        EXPECT_EQ(zip->Names(), names);
        EXPECT_EQ(zip->Read("word/document.xml").value_or(""), "<new/>");
        EXPECT_EQ(zip->Read("[Content_Types].xml").value_or(""), "<Types/>");
        EXPECT_EQ(RawMember(to, "word/media/image1.png"), kept.data);
        if (!copy) {
            EXPECT_EQ(zip->Read("word/added.xml").value_or(""), "<added/>");
        }
    }
    EXPECT_FALSE(ReplaceMembers(TempPath("none.docx"), {{"a", "b"}}));
    EXPECT_FALSE(WritePackageCopy(TempPath("none.docx"), TempPath("out.docx"), {}));
}

}  // namespace
}  // namespace ooxml
