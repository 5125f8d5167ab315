/*
 * Assembles the image in memory as a signature followed by header, pixel data and end chunks, then
 * writes it to the path in one go, replacing what was there.
 */
#pragma once
// A small valid PNG of one colour, for the picture operations on both backends.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

inline void WritePng(const std::filesystem::path& path, int width, int height, std::uint32_t rgb = 0x3366CC) {
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The length counts the data alone, while the CRC covers the four type letters and the data,
    // so both are joined in body first.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string ihdr;
    be32(ihdr, static_cast<std::uint32_t>(width));
    be32(ihdr, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each row opens with filter byte 0, meaning unfiltered, so a row 40 pixels wide takes 1 +
        // 40 * 3 = 121 bytes.
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            raw += static_cast<char>((rgb >> 16) & 0xFF);
            raw += static_cast<char>((rgb >> 8) & 0xFF);
            raw += static_cast<char>(rgb & 0xFF);
        }
    }
    // size goes in as the buffer's capacity and comes back as the bytes used; the resize drops the
    // rest.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    std::ofstream(path, std::ios::binary) << out;
}

}  // namespace testing_support
