/*
 * Builds zip archives in memory from members whose data, checksum and sizes are settled
 * beforehand. Payloads are kept as they are or run through zlib, then one writer lays out local
 * headers with data, the central directory and the end record. That writer copies the member's
 * fields without comparing them to the data, so a test can change a field first and get an archive
 * that contradicts itself. XML helpers build small packages on top of this, and file helpers put
 * bytes in a folder named for the running process and test.
 */
#include "word/ooxml/zip_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace ooxml_test {

namespace {

// Zip numbers are little-endian: 0x0800 goes out as 00 08. Bits above the sixteenth are dropped.
void Put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}
// Low half first, so 0x04034b50 becomes 50 4b 03 04, which begins with the letters PK.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

// Raw deflate (no zlib header), as zip stores it, fed by `next` until it returns false.
template <typename Next>
std::string Deflate(Next next) {
    z_stream z{};
    // Negative window bits ask zlib for raw deflate; with 15 it would add a header and trailer
    // that zip members do not carry.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out, in;
    std::vector<unsigned char> buf(1 << 16);
    bool more = true;
    while (more) {
        in.clear();
        // The piece that comes with false still holds data: it is the last one and is deflated
        // with Z_FINISH. `in` must stay unchanged until the inner loop ends, as zlib reads
        // straight from it.
        more = next(in);
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, more ? Z_NO_FLUSH : Z_FINISH);
            // A completely filled buffer may mean more output is waiting, so the loop runs again;
            // space left over means this piece is done.
            out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

}  // namespace

ZipMember Stored(const std::string& name, const std::string& bytes) {
    // The checksum is taken over the uncompressed bytes, whatever the method.
    return {name, bytes, 0,
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())),
            bytes.size()};
}

ZipMember Deflated(const std::string& name, const std::string& bytes) {
    // Starting from Stored keeps the checksum and size of the plain bytes; only the data and the
    // method are replaced below.
    ZipMember m = Stored(name, bytes);
    bool given = false;
    m.data = Deflate([&](std::string& in) {
        if (!given) in = bytes;
        given = true;
        // False on the first call, so the whole input goes in as one final piece.
        return false;
    });
    m.method = 8;
    return m;
}

ZipMember DeflatedZeros(const std::string& name, std::uint64_t bytes) {
    const std::string piece(1 << 20, '\0');
    std::uint64_t left = bytes;
    uLong crc = crc32(0, nullptr, 0);
    ZipMember m;
    m.name = name;
    m.method = 8;
    m.size = bytes;
    m.data = Deflate([&](std::string& in) {
        // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB, returning true, true and false. For zero
        // bytes the first piece is empty and ends the stream.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        in.assign(piece, 0, n);
        // The running checksum over the pieces equals that of the whole, which is never in memory.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(n));
        left -= n;
        return left > 0;
    });
    m.crc = static_cast<std::uint32_t>(crc);
    return m;
}

// Sizes and offsets are written in 32 bits and the member count in 16, so archives must stay
// within those limits. `central` should come in empty, because every element in it is shifted at
// the end.
std::string ZipBytes(const std::vector<ZipMember>& members, std::vector<std::size_t>* central) {
    std::string out, dir;
    for (const ZipMember& m : members) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Both headers share one run of fields. The local one takes 30 bytes before the name and
        // the central one 46, which puts the uncompressed size at byte 22 and byte 24.
        auto header = [&](std::string& s, bool isCentral) {
            Put32(s, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral) Put16(s, 20);
            Put16(s, 20);
            Put16(s, 0x0800);  // UTF-8 names
            Put16(s, m.method);
            Put16(s, 0);
            Put16(s, 0x21);
            Put32(s, m.crc);
            Put32(s, static_cast<std::uint32_t>(m.data.size()));
            Put32(s, static_cast<std::uint32_t>(m.size));
            Put16(s, static_cast<std::uint32_t>(m.name.size()));
            Put16(s, 0);
            if (isCentral) {
                Put16(s, 0);
                Put16(s, 0);
                Put16(s, 0);
                Put32(s, 0);
                Put32(s, offset);
            }
            s += m.name;
        };
        header(out, false);
        out += m.data;
        // Noted before the entry is added and relative to the directory, whose place in the file
        // is known only after the last member.
        if (central) central->push_back(dir.size());
        header(dir, true);
    }
    const auto dirOffset = static_cast<std::uint32_t>(out.size());
    if (central)
        for (std::size_t& c : *central) c += dirOffset;
    out += dir;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(members.size()));
    // The count appears twice, for this disk and for the whole archive, which are the same in a
    // single file.
    Put16(out, static_cast<std::uint32_t>(members.size()));
    Put32(out, static_cast<std::uint32_t>(dir.size()));
    Put32(out, dirOffset);
    Put16(out, 0);
    return out;
}

std::string TempPath(const std::string& name) {
    // Needs a running test, since GoogleTest gives null outside one. The process id keeps parallel
    // runs apart.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("orvanta_ooxml_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string Rels(const std::vector<std::vector<std::string>>& rels) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& r : rels) {
        // Each row needs at least three values, already fit for an XML attribute, as they go in
        // unescaped.
        out += "<Relationship Id=\"" + r[0] + "\" Type=\"" + r[1] + "\" Target=\"" + r[2] + "\"";
        if (r.size() > 3) out += " TargetMode=\"" + r[3] + "\"";
        out += "/>";
    }
    return out + "</Relationships>";
}

std::string PackageBytes(const std::string& rootRels, const std::vector<std::pair<std::string, std::string>>& parts) {
    // The main document's type is declared whether or not `parts` holds it. Other .xml parts fall
    // under the XML default, as package extensions compare without regard to case.
    std::vector<ZipMember> members{
        Deflated("[Content_Types].xml",
                 "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"XML\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                 "officedocument.wordprocessingml.document.main+xml\"/></Types>"),
        Deflated("_rels/.rels", rootRels)};
    for (const auto& [name, bytes] : parts) members.push_back(Deflated(name, bytes));
    return ZipBytes(members);
}

}  // namespace ooxml_test
