// Builders for the test pictures: BMP, icon and raw PNG chunk streams, written byte by byte so a
// test can put any field where it wants.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/image32.h"

namespace imaging::test {

using Bytes = std::vector<uint8_t>;

void PutLE16(Bytes& b, size_t at, uint16_t v);
void PutLE32(Bytes& b, size_t at, uint32_t v);
void AppendLE16(Bytes& b, uint16_t v);
void AppendLE32(Bytes& b, uint32_t v);
void AppendBE32(Bytes& b, uint32_t v);

// A BMP file: 40-byte header, optional palette (BGRA entries), rows as given (already padded).
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression, const Bytes& palette,
              const Bytes& pixelRows, uint32_t colorsUsed = 0);
// A 32-bit BMP from top-down BGRA pixels; `topDown` stores them with a negative height.
Bytes MakeBmp32(int32_t width, int32_t height, const Bytes& topDownBgra, bool topDown);

// One PNG chunk with its length and CRC (`crcOverride` replaces the CRC when not -1).
Bytes PngChunk(const std::string& type, const Bytes& data, int64_t crcOverride = -1);
Bytes PngSignature();
Bytes PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0,
                uint8_t compression = 0, uint8_t filter = 0);
Bytes ZlibCompress(const Bytes& raw, int level = 6);

// A whole PNG written by libpng from top-down samples (rows of width * channels samples of the
// given depth, 16-bit samples big-endian).
struct PngRecipe {
    uint32_t width = 1, height = 1;
    int depth = 8, colorType = 6;
    bool interlace = false;
    Bytes samples;         // packed rows as the format stores them, no filter bytes
    Bytes palette;         // RGB triples
    Bytes trnsPalette;     // alpha of palette entries
    bool trnsKey = false;  // a colour key for grey or RGB pictures
    uint16_t keyGrey = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;
};
Bytes WritePngWithLibpng(const PngRecipe& recipe);
// libpng's own decode, as premultiplied bottom-up BGRA (the image's layout).
Bytes DecodePngWithLibpng(const Bytes& png, int& width, int& height);

// An icon or cursor file from entries of raw data.
struct IconDirEntry {
    uint8_t width, height;
    uint16_t planes, bitCount;
    Bytes data;
};
Bytes MakeIconFile(const std::vector<IconDirEntry>& entries, uint16_t type = 1);
// A bitmap entry: header, palette of `paletteCount` entries, colour bits from top-down indices or
// BGRA pixels, and the AND mask (top-down, 1 = transparent).
Bytes MakeIconBitmapEntry(int width, int height, int bitCount, int paletteCount, const Bytes& palette,
                          const Bytes& topDownPixels, const Bytes& topDownMask);

// A 1 × 1 GIF by hand: two colours (10 20 30 and 40 50 60), optional transparent index 0, the
// pixel's index `pixel`.
Bytes MakeTinyGif(const char* signature, int pixel, bool transparency);

// A baseline JPEG of RGB samples, written by libjpeg.
Bytes EncodeJpeg(int width, int height, const Bytes& rgb);

std::filesystem::path TempDir();
void WriteFile(const std::filesystem::path& p, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& p);

// The pixel (blue, green, red, alpha) at (x, y) counted from the top of an image.
std::vector<uint8_t> PixelAt(const cImage32& image, int x, int y);
Bytes ImagePixels(const cImage32& image);

}  // namespace imaging::test
