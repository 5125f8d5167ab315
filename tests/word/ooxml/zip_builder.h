#pragma once
// Zip files written byte by byte for the package tests, with zlib and nothing of the reader under test: members
// stored or deflated, and a member of many zeros deflated as it is made (never held whole).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ooxml_test {

struct ZipMember {
    std::string name;
    std::string data;        // as stored in the zip (deflated for method 8)
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // the uncompressed size written in both headers
};

ZipMember Stored(const std::string& name, const std::string& bytes);
ZipMember Deflated(const std::string& name, const std::string& bytes);
// `bytes` zeros, deflated in pieces.
ZipMember DeflatedZeros(const std::string& name, std::uint64_t bytes);

// The zip's bytes; the offset of each member's central directory entry in `central` when given.
std::string ZipBytes(const std::vector<ZipMember>& members, std::vector<std::size_t>* central = nullptr);

// A fresh path under the test's temporary folder, and the bytes written there.
std::string TempPath(const std::string& name);
std::string WriteFile(const std::string& name, const std::string& bytes);

// A small Word package: [Content_Types].xml, the root relationships given, and the parts given (all deflated).
std::string PackageBytes(const std::string& rootRels, const std::vector<std::pair<std::string, std::string>>& parts);
std::string Rels(const std::vector<std::vector<std::string>>& rels);  // {id, type, target[, "External"]}

inline constexpr const char* kT = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr const char* kS = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
inline constexpr const char* kWNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

}  // namespace ooxml_test
