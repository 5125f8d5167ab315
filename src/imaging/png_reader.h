// cPngReader: PNG from bytes or a file, first through the system imaging library (libpng), then
// through its own chunk walk, zlib inflate (or the built-in inflater) and scanline decoder. Also
// writes an image as PNG.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "imaging/image32.h"
#include "imaging/inflate.h"

namespace imaging {

class cPngReader {
public:
    bool LoadStream(const ByteArray& Stream, cImage32* dibClass, int64_t streamOffset = 0, int64_t streamLength = 0);
    bool LoadFile(const std::filesystem::path& filename, cImage32* dibClass);
    // Writes the image as PNG to the file, or into `outStream` when `filename` is empty.
    bool SaveTo(const std::filesystem::path& filename, ByteArray& outStream, cImage32* cHost);

    // The system imaging library's route is tried first unless this is switched off.
    void SetSystemLibraryRoute(bool enabled) { systemRoute_ = enabled; }
    // zlib's `uncompress` is used first unless this is switched off; the built-in inflater then
    // decodes alone.
    void SetZlibInflate(bool enabled) { zlibInflate_ = enabled; }

    int32_t PictureWidth() const { return Width; }
    int32_t PictureHeight() const { return Height; }

private:
    bool ParsePng(const std::filesystem::path& filename, int64_t dataLength);
    int ReadHeaderChunk(int64_t length, const uint8_t* data, int64_t& rawSize);
    int ReadPaletteChunk(int64_t length, const uint8_t* data);
    int ReadTransparencyChunk(int64_t length, const uint8_t* data);
    int64_t GetRawDataSize();
    void InitPassTables();
    void GetPixelSizes(int& bitsPerPixel, int& bytesPerPixel) const;
    static int64_t GetRowBytes(int64_t pixelCount, int bitsPerPixel);
    void PassSize(int pass, int64_t& w, int64_t& h) const;
    bool DecodeImageData(const std::vector<uint8_t>& idat, int64_t count, int64_t rawSize);

    // Scanlines (png_scanlines.cpp).
    void CreateDefaultPalette();
    bool DecodeNonInterlaced(std::vector<uint8_t>& buffer);
    bool DecodeInterlaced(std::vector<uint8_t>& buffer);
    static void UnfilterRow(uint8_t* buffer, int64_t r, int64_t stride, int bpp);
    bool ConvertRowsTo32bpp(const uint8_t* buffer, int pass, int64_t rowCount, int64_t stride);

    // The system imaging library's route (png_system.cpp).
    bool IsPngSignature() const;
    bool LoadWithSystemLibrary(const std::filesystem::path& filename);

    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BitDepth = 0;
    uint8_t ColorType = 0;
    uint8_t Interlace = 0;
    std::vector<uint8_t> Palette;
    std::vector<uint8_t> TransparencyTable;
    // The colour key: -1 none; greyscale the key sample; RGB the key as three samples of the
    // picture's depth packed 16 bits apart; palette pictures 0 (the table gives each alpha).
    int64_t TransparentColor = -1;
    bool headerAccepted_ = false;
    int32_t PowersOfTwo[9] = {};
    uint8_t PassRowStart[9] = {}, PassColStart[9] = {}, PassRowStep[9] = {}, PassColStep[9] = {};
    ByteView SourceBytes;
    std::vector<uint8_t> fileChunk_;
    cImage32* Host = nullptr;
    cInflater inflater_;
    bool systemRoute_ = true;
    bool zlibInflate_ = true;
};

}  // namespace imaging
