/*
 * Follows a .doc file's header to its drawing records and gathers a shape count and the
 * description texts. Read checks the header, picks the table stream, takes the floating shapes
 * from it, then uses the picture locations in the formatting pages to find shape records in the
 * data stream. Both paths end in Walk, whose Record and Records call each other down the nested
 * containers. Walk writes through references into the result, so the floating shapes must be
 * stored there before the inline ones are added.
 */
#include "word/doc_drawings.h"

#include <algorithm>
#include <set>

#include "word/compound_file.h"

namespace word {

namespace {

// Record and Records recurse once for each level of nesting, and the file decides how deep it
// nests, so this limit bounds the stack. A shape container at the limit is still counted but not
// entered.
constexpr int kMaxDepth = 16;
constexpr std::uint16_t kSpContainer = 0xF004;
constexpr std::uint16_t kDescription = 0x0381;
constexpr std::uint16_t kPicLocation = 0x6A03;
constexpr std::uint16_t kFData = 0x0806;
constexpr std::uint16_t kFOle2 = 0x080A;

std::uint16_t U16(std::string_view s, std::size_t at) {
    // The caller must have checked that at + 1 lies inside s. The unsigned casts keep a byte such
    // as 0xEC from being sign-extended over the upper half.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
std::uint32_t U32(std::string_view s, std::size_t at) {
    return U16(s, at) | (static_cast<std::uint32_t>(U16(s, at + 2)) << 16);
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16LE up to its terminating zero (or the end of the data); a lone surrogate becomes U+FFFD.
std::string Utf16(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        std::uint32_t c = U16(s, i);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < s.size() && U16(s, i + 2) >= 0xDC00 && U16(s, i + 2) < 0xE000) {
            // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step
            // of i then skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (U16(s, i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

struct Walk {
    std::vector<std::string>& out;
    int& shapes;

    // A property table: `count` fixed entries of six bytes, then the complex properties' data in their order.
    void Properties(std::string_view body, std::size_t count) {
        if (count * 6 > body.size()) return;
        std::size_t data = count * 6;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t id = U16(body, i * 6);
            const std::uint32_t op = U32(body, i * 6 + 2);
            // Only a complex property owns bytes after the entries, with op as their length; a
            // simple one keeps its value in op and must not move data.
            if (!(id & 0x8000)) continue;
            // Complex data that runs past the table: nothing after it can be placed.
            if (op > body.size() - data) return;
            // The mask drops the two flag bits, so an id stored as 0xC381 matches 0x0381.
            if ((id & 0x3FFF) == kDescription) {
                std::string text = Utf16(body.substr(data, op));
                if (!text.empty()) out.push_back(std::move(text));
            }
            data += op;
        }
    }

    // One record at `pos`; returns where the next one starts, or npos when the record does not fit its parent.
    std::size_t Record(std::string_view r, std::size_t pos, int depth, std::uint16_t parent) {
        if (r.size() - pos < 8) return std::string_view::npos;
        const std::uint16_t verInstance = U16(r, pos);
        const std::uint16_t type = U16(r, pos + 2);
        const std::uint32_t len = U32(r, pos + 4);
        if (len > r.size() - pos - 8) return std::string_view::npos;
        const std::string_view body = r.substr(pos + 8, len);
        // A low nibble of 0xF marks a container, whose body is more records. In a property table
        // the upper twelve bits give the entry count: 0x0033 means three entries, so 18 bytes come
        // before the complex data.
        if ((verInstance & 0xF) == 0xF) {
            if (type == kSpContainer) ++shapes;
            if (depth < kMaxDepth) Records(body, depth + 1, type);
        } else if (parent == kSpContainer && (type == 0xF00B || type == 0xF121 || type == 0xF122)) {
            Properties(body, verInstance >> 4);
        }
        return pos + 8 + len;
    }

    void Records(std::string_view r, int depth, std::uint16_t parent) {
        for (std::size_t pos = 0; pos < r.size();) {
            pos = Record(r, pos, depth, parent);
            if (pos == std::string_view::npos) return;
        }
    }
};

// The data-stream offsets of the inline pictures: the picture locations in the characters' formatting pages
// (a form field's data and an embedded object's number are no pictures).
std::set<std::uint32_t> PictureLocations(const CompoundFile& cf, int main, int table, std::string_view fib,
                                         std::size_t base) {
    std::set<std::uint32_t> locations;
    const std::uint32_t fc = U32(fib, base + 12 * 8), lcb = U32(fib, base + 12 * 8 + 4);
    std::string plc;
    // The table holds n + 1 four-byte positions, then n four-byte page numbers, 8n + 4 bytes in
    // all: a length of 20 means n = 2, with page numbers from offset 12.
    if (lcb < 12 || (lcb - 4) % 8 != 0 || !cf.Read(table, fc, lcb, plc)) return locations;
    const std::size_t n = (lcb - 4) / 8;
    std::set<std::uint32_t> pages;
    for (std::size_t i = 0; i < n; ++i) pages.insert(U32(plc, 4 * (n + 1) + 4 * i) & 0x3FFFFF);
    std::string fkp;
    for (std::uint32_t pn : pages) {
        if (!cf.Read(main, static_cast<std::uint64_t>(pn) * 512, 512, fkp)) continue;
        // The last byte of a page counts its runs. The runs + 1 positions and one offset byte per
        // run must fit before it, which allows at most 101 runs (509 bytes).
        const std::size_t runs = static_cast<unsigned char>(fkp[511]);
        if (4 * (runs + 1) + runs > 511) continue;
        for (std::size_t i = 0; i < runs; ++i) {
            // The offset byte counts two-byte units, so 0x20 points to byte 64; zero means the run
            // has no stored properties.
            const std::size_t at = 2 * static_cast<std::size_t>(static_cast<unsigned char>(fkp[4 * (runs + 1) + i]));
            if (at == 0 || at >= 511) continue;
            const std::size_t end = at + 1 + static_cast<unsigned char>(fkp[at]);
            if (end > 511) continue;
            bool data = false, ole = false, found = false;
            std::uint32_t location = 0;
            for (std::size_t p = at + 1; p + 2 <= end;) {
                const std::uint16_t sprm = U16(fkp, p);
                p += 2;
                std::size_t size = 0;
                // The top three bits of the code give the operand's length: 0x6A03 has 3 there, so
                // four bytes follow.
                switch (sprm >> 13) {
                    case 0:
                    case 1:
                        size = 1;
                        break;
                    case 2:
                    case 4:
                    case 5:
                        size = 2;
                        break;
                    case 3:
                        size = 4;
                        break;
                    case 7:
                        size = 3;
                        break;
                    default:
                        // This break leaves only the switch; size stays 0, and the check below
                        // then ends the scan of this run.
                        if (p >= end) break;
                        size = 1 + static_cast<unsigned char>(fkp[p]);
                }
                if (size == 0 || size > end - p) break;
                if (sprm == kPicLocation && size == 4) location = U32(fkp, p), found = true;
                if (sprm == kFData) data = fkp[p] != 0;
                if (sprm == kFOle2) ole = fkp[p] != 0;
                p += size;
            }
            // Decided after the whole run is scanned, because the flags can follow the location.
            // The set keeps a picture shared by several runs from being counted twice and orders
            // the pictures by offset.
            if (found && !data && !ole) locations.insert(location);
        }
    }
    return locations;
}

// The descriptions of the inline picture whose picture header is at `at` in the data stream.
void InlinePicture(const CompoundFile& cf, int dataStream, std::uint32_t at, Walk& walk) {
    std::string head;
    // Reads the 0x44 header bytes and the one after them, which is the length of a name when mm is
    // 0x66: a name of 5 bytes puts the shape record at 0x4A.
    if (!cf.Read(dataStream, at, 0x45, head)) return;
    const std::uint32_t lcb = U32(head, 0);
    const std::uint16_t cbHeader = U16(head, 4), mm = U16(head, 6);
    if (cbHeader != 0x44 || lcb < 0x44 + 8) return;
    std::uint64_t start = 0x44;
    if (mm == 0x66)
        start += 1 + static_cast<unsigned char>(head[0x44]);
    else if (mm != 0x64)
        return;  // a metafile of its own, no shape record
    std::string recordHead;
    if (start + 8 > lcb || !cf.Read(dataStream, at + start, 8, recordHead)) return;
    if (U16(recordHead, 2) != kSpContainer || (U16(recordHead, 0) & 0xF) != 0xF) return;
    const std::uint64_t len = U32(recordHead, 4);
    // The test of start + 8 against lcb above keeps this subtraction from wrapping.
    if (len > lcb - start - 8) return;
    std::string record;
    if (!cf.Read(dataStream, at + start, static_cast<std::size_t>(8 + len), record)) return;
    walk.Records(record, 0, 0);
}

DocDrawings Read(const CompoundFile& cf) {
    DocDrawings d;
    const int main = cf.FindRootStream("WordDocument");
    std::string fib;
    if (main < 0 || !cf.Read(main, 0, static_cast<std::size_t>(std::min<std::uint64_t>(cf.Size(main), 4096)), fib))
        return d;
    if (fib.size() < 154 || U16(fib, 0) != 0xA5EC || U16(fib, 2) < 0xC0) return d;
    const std::uint16_t flags = U16(fib, 0x0A);
    if (flags & 0x0100) return d;  // encrypted
    // The fixed parts of a Word 97 and later header: 14 shorts, 22 longs, then the offset and length pairs.
    if (U16(fib, 32) != 14 || U16(fib, 62) != 22) return d;
    const std::size_t pairs = U16(fib, 152), base = 154;
    // Pairs 12 and 50 are read later with no further check, so this test is what keeps them inside
    // fib. The minimum of 93 pairs needs 154 + 744 = 898 bytes.
    if (pairs < 93 || base + pairs * 8 > fib.size()) return d;
    const int table = cf.FindRootStream(flags & 0x0200 ? "1Table" : "0Table");
    if (table < 0) return d;
    // From here on the file counts as read: a damaged part only yields fewer shapes and texts.
    d.read = true;
    // The drawing group and the drawings of the main and header stories.
    const std::uint32_t fc = U32(fib, base + 50 * 8), lcb = U32(fib, base + 50 * 8 + 4);
    std::string group;
    if (lcb > 0 && cf.Read(table, fc, lcb, group)) {
        const DocDrawings floating = DescriptionsInRecords(group, true);
        d.shapes = floating.shapes;
        d.altTexts = floating.altTexts;
    }
    Walk walk{d.altTexts, d.shapes};
    const int dataStream = cf.FindRootStream("Data");
    if (dataStream >= 0)
        for (std::uint32_t at : PictureLocations(cf, main, table, fib, base)) InlinePicture(cf, dataStream, at, walk);
    return d;
}

}  // namespace

DocDrawings DescriptionsInRecords(std::string_view records, bool labelled) {
    DocDrawings out;
    out.read = true;
    Walk walk{out.altTexts, out.shapes};
    if (!labelled) {
        walk.Records(records, 0, 0);
        return out;
    }
    // The drawing group, then each drawing after its story label.
    std::size_t pos = records.empty() ? std::string_view::npos : walk.Record(records, 0, 0, 0);
    while (pos != std::string_view::npos && pos + 1 < records.size()) pos = walk.Record(records, pos + 1, 0, 0);
    return out;
}

DocDrawings ReadDocDrawings(const std::string& path) {
    const auto cf = CompoundFile::OpenFile(path);
    return cf ? Read(*cf) : DocDrawings{};
}

DocDrawings ReadDocDrawingsFromBytes(std::string bytes) {
    const auto cf = CompoundFile::OpenBytes(std::move(bytes));
    return cf ? Read(*cf) : DocDrawings{};
}

}  // namespace word
