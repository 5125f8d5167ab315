#pragma once
// Word 97 .doc files as another writer leaves them: a picture's alternative text, which the office engine
// neither writes into a .doc nor reads from one, added to a real .doc's drawing records.
//
// The file is rewritten whole as a new compound file (every stream, the directory tree as it was), so a stream
// may grow. The drawing group grows by the new property and moves to the end of the table stream; the main
// stream's header gets its new place and length. Nothing else in either stream moves, so no other offset changes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "word/compound_file.h"

namespace testing_support {

namespace hand_made_doc {

inline std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
inline std::uint16_t Get16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
inline void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// Adds `data` (a description property's UTF-16 text) to the first picture's primary property table among the
// records in [begin, end). Returns how much the records grew, or -1 when no picture was found there. Each
// container on the way grows by as much.
inline long AddDescription(std::string& s, std::size_t begin, std::size_t end, const std::string& data, bool inShape) {
    for (std::size_t pos = begin; pos + 8 <= end;) {
        const std::uint16_t verInstance = Get16(s, pos), type = Get16(s, pos + 2);
        const std::uint32_t len = Get32(s, pos + 4);
        if ((verInstance & 0xF) == 0xF) {
            const long grown = AddDescription(s, pos + 8, pos + 8 + len, data, type == 0xF004);
            if (grown >= 0) {
                Put32(s, pos + 4, len + static_cast<std::uint32_t>(grown));
                return grown;
            }
        } else if (inShape && type == 0xF00B) {
            const std::size_t count = verInstance >> 4;
            bool picture = false;
            for (std::size_t i = 0; i < count; ++i) picture |= (Get16(s, pos + 8 + 6 * i) & 0x3FFF) == 0x0104;
            if (picture) {
                // The new entry after the fixed ones, its text after all complex data: the complex data's
                // order stays the entries' order.
                std::string entry(6, '\0');
                Put16(entry, 0, 0x8000 | 0x0381);
                Put32(entry, 2, static_cast<std::uint32_t>(data.size()));
                s.insert(pos + 8 + len, data);
                s.insert(pos + 8 + 6 * count, entry);
                Put16(s, pos, static_cast<std::uint16_t>(((count + 1) << 4) | (verInstance & 0xF)));
                Put32(s, pos + 4, len + static_cast<std::uint32_t>(6 + data.size()));
                return static_cast<long>(6 + data.size());
            }
        }
        pos += 8 + len;
    }
    return -1;
}

inline std::string Utf16Z(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) cp = c & (0x3F >> more);
        for (int k = 1; k <= more && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += 1 + more;
        auto unit = [&](std::uint32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    out += std::string(2, '\0');
    return out;
}

}  // namespace hand_made_doc

// A version 3 compound file holding every stream of `cf` (those in `replaced` with their new bytes) under the
// directory tree as stored. Small streams go into the mini stream, as the format asks.
inline std::string WriteCompoundFile(const word::CompoundFile& cf, const std::map<int, std::string>& replaced) {
    using namespace hand_made_doc;
    constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const auto& entries = cf.Entries();
    std::map<int, std::string> data;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].type != 2) continue;
        const int index = static_cast<int>(i);
        auto it = replaced.find(index);
        if (it != replaced.end()) {
            data[index] = it->second;
        } else {
            std::string bytes;
            cf.Read(index, 0, static_cast<std::size_t>(cf.Size(index)), bytes);
            data[index] = bytes;
        }
    }
    std::string dir;
    for (const auto& e : entries) dir += e.raw;
    // The mini stream and its table.
    std::string mini;
    std::vector<std::uint32_t> miniFat;
    std::map<int, std::uint32_t> start;
    for (auto& [index, bytes] : data) {
        if (bytes.size() >= 4096 || bytes.empty()) continue;
        const std::uint32_t first = static_cast<std::uint32_t>(miniFat.size());
        const std::size_t sectors = (bytes.size() + 63) / 64;
        for (std::size_t k = 0; k < sectors; ++k)
            miniFat.push_back(k + 1 == sectors ? kEnd : first + static_cast<std::uint32_t>(k) + 1);
        mini += bytes + std::string(sectors * 64 - bytes.size(), '\0');
        start[index] = first;
    }
    std::string miniFatBytes;
    for (std::uint32_t v : miniFat)
        miniFatBytes += std::string(4, '\0'), Put32(miniFatBytes, miniFatBytes.size() - 4, v);
    // Regular sectors in order: directory, mini table, mini stream, large streams; then the allocation table.
    std::vector<std::uint32_t> fat;
    std::string body;
    auto place = [&](std::string bytes) -> std::uint32_t {
        if (bytes.empty()) return kEnd;
        const std::uint32_t first = static_cast<std::uint32_t>(fat.size());
        const std::size_t sectors = (bytes.size() + 511) / 512;
        for (std::size_t k = 0; k < sectors; ++k)
            fat.push_back(k + 1 == sectors ? kEnd : first + static_cast<std::uint32_t>(k) + 1);
        body += bytes + std::string(sectors * 512 - bytes.size(), '\0');
        return first;
    };
    const std::uint32_t dirStart = place(dir);
    const std::uint32_t miniFatStart = place(miniFatBytes);
    const std::uint32_t miniStart = place(mini);
    for (auto& [index, bytes] : data)
        if (bytes.size() >= 4096) start[index] = place(bytes);
    // The directory again, now that every stream has its place.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = dirStart * 512 + i * 128;
        if (i == 0) {
            Put32(body, at + 0x74, miniStart);
            Put32(body, at + 0x78, static_cast<std::uint32_t>(mini.size()));
            Put32(body, at + 0x7C, 0);
        } else if (entries[i].type == 2) {
            const std::string& bytes = data[static_cast<int>(i)];
            Put32(body, at + 0x74, bytes.empty() ? kEnd : start[static_cast<int>(i)]);
            Put32(body, at + 0x78, static_cast<std::uint32_t>(bytes.size()));
            Put32(body, at + 0x7C, 0);
        }
    }
    std::size_t fatSectors = 1;
    while ((fat.size() + fatSectors + 127) / 128 > fatSectors) ++fatSectors;
    const std::uint32_t fatStart = static_cast<std::uint32_t>(fat.size());
    for (std::size_t k = 0; k < fatSectors; ++k) fat.push_back(kFatSector);
    while (fat.size() % 128) fat.push_back(kFree);
    std::string fatBytes(fat.size() * 4, '\0');
    for (std::size_t k = 0; k < fat.size(); ++k) Put32(fatBytes, 4 * k, fat[k]);
    std::string header(512, '\0');
    const unsigned char magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int k = 0; k < 8; ++k) header[k] = static_cast<char>(magic[k]);
    Put16(header, 0x18, 0x3E);
    Put16(header, 0x1A, 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x2C, static_cast<std::uint32_t>(fatSectors));
    Put32(header, 0x30, dirStart);
    Put32(header, 0x38, 4096);
    Put32(header, 0x3C, miniFatBytes.empty() ? kEnd : miniFatStart);
    Put32(header, 0x40, static_cast<std::uint32_t>((miniFatBytes.size() + 511) / 512));
    Put32(header, 0x44, kEnd);
    Put32(header, 0x48, 0);
    for (int k = 0; k < 109; ++k) Put32(header, 0x4C + 4 * k, k < static_cast<int>(fatSectors) ? fatStart + k : kFree);
    return header + body + fatBytes;
}

// `doc` (a Word 97 .doc's bytes) with `altText` as the description of the first floating picture of its drawings;
// nullopt when the file has none.
inline std::optional<std::string> WithFloatingPictureAltText(const std::string& doc, const std::string& altText) {
    using namespace hand_made_doc;
    const auto cf = word::CompoundFile::OpenBytes(doc);
    if (!cf) return std::nullopt;
    const int main = cf->FindRootStream("WordDocument");
    if (main < 0) return std::nullopt;
    std::string fib;
    cf->Read(main, 0, static_cast<std::size_t>(cf->Size(main)), fib);
    if (fib.size() < 154 + 51 * 8) return std::nullopt;
    const int table = cf->FindRootStream(Get16(fib, 0x0A) & 0x0200 ? "1Table" : "0Table");
    std::string tableBytes;
    if (table < 0 || !cf->Read(table, 0, static_cast<std::size_t>(cf->Size(table)), tableBytes)) return std::nullopt;
    const std::size_t at = 154 + 50 * 8;
    const std::uint32_t fc = Get32(fib, at), lcb = Get32(fib, at + 4);
    if (lcb == 0 || fc + lcb > tableBytes.size()) return std::nullopt;
    std::string group = tableBytes.substr(fc, lcb);
    // The drawing group, then each drawing after its one-byte story label.
    std::size_t pos = 8 + Get32(group, 4);
    long grown = -1;
    while (grown < 0 && pos + 9 <= group.size()) {
        grown = AddDescription(group, pos + 1, pos + 1 + 8 + Get32(group, pos + 5), Utf16Z(altText), false);
        pos += 1 + 8 + Get32(group, pos + 5);
    }
    if (grown < 0) return std::nullopt;
    Put32(fib, at, static_cast<std::uint32_t>(tableBytes.size()));
    Put32(fib, at + 4, static_cast<std::uint32_t>(group.size()));
    return WriteCompoundFile(*cf, {{main, fib}, {table, tableBytes + group}});
}

// `doc` with `altText` as the description of its first inline picture: the picture's header and shape record are
// copied, grown by the property, to the end of the data stream, and the character's picture location (four bytes in
// its formatting page) points there. Nullopt when the file has no inline picture with a shape record.
inline std::optional<std::string> WithInlinePictureAltText(const std::string& doc, const std::string& altText) {
    using namespace hand_made_doc;
    const auto cf = word::CompoundFile::OpenBytes(doc);
    if (!cf) return std::nullopt;
    const int main = cf->FindRootStream("WordDocument"), data = cf->FindRootStream("Data");
    std::string fib, dataBytes, tableBytes;
    if (main < 0 || data < 0 || !cf->Read(main, 0, static_cast<std::size_t>(cf->Size(main)), fib) ||
        !cf->Read(data, 0, static_cast<std::size_t>(cf->Size(data)), dataBytes))
        return std::nullopt;
    const int table = cf->FindRootStream(Get16(fib, 0x0A) & 0x0200 ? "1Table" : "0Table");
    if (table < 0 || !cf->Read(table, 0, static_cast<std::size_t>(cf->Size(table)), tableBytes)) return std::nullopt;
    // Every picture location in the characters' formatting pages, where its operand lies in the main stream.
    std::vector<std::pair<std::size_t, std::uint32_t>> locations;
    const std::uint32_t fc = Get32(fib, 154 + 12 * 8), lcb = Get32(fib, 154 + 12 * 8 + 4);
    const std::size_t n = (lcb - 4) / 8;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t page = (Get32(tableBytes, fc + 4 * (n + 1) + 4 * i) & 0x3FFFFF) * 512;
        const std::size_t runs = static_cast<unsigned char>(fib[page + 511]);
        for (std::size_t r = 0; r < runs; ++r) {
            const std::size_t at = page + 2 * static_cast<unsigned char>(fib[page + 4 * (runs + 1) + r]);
            if (at == page) continue;
            const std::size_t end = at + 1 + static_cast<unsigned char>(fib[at]);
            for (std::size_t p = at + 1; p + 2 <= end;) {
                const std::uint16_t sprm = Get16(fib, p);
                p += 2;
                const int spra = sprm >> 13;
                const std::size_t size = spra <= 1   ? 1
                                         : spra == 3 ? 4
                                         : spra == 7 ? 3
                                         : spra == 6 ? 1 + static_cast<unsigned char>(fib[p])
                                                     : 2;
                if (sprm == 0x6A03) locations.push_back({p, Get32(fib, p)});
                p += size;
            }
        }
    }
    if (locations.empty()) return std::nullopt;
    const std::uint32_t location = locations.front().second;
    std::string picture = dataBytes.substr(location, Get32(dataBytes, location));
    const std::size_t shape = 0x44 + (Get16(picture, 6) == 0x66 ? 1 + static_cast<unsigned char>(picture[0x44]) : 0);
    if (Get16(picture, shape + 2) != 0xF004) return std::nullopt;
    if (AddDescription(picture, shape, shape + 8 + Get32(picture, shape + 4), Utf16Z(altText), false) < 0)
        return std::nullopt;
    Put32(picture, 0, static_cast<std::uint32_t>(picture.size()));
    // Every character formatted with that picture now points at the copy.
    for (const auto& [operand, value] : locations)
        if (value == location) Put32(fib, operand, static_cast<std::uint32_t>(dataBytes.size()));
    return WriteCompoundFile(*cf, {{main, fib}, {data, dataBytes + picture}});
    return std::nullopt;
}

}  // namespace testing_support
