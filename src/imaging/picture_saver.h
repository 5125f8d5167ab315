#pragma once
// The picture-file saver of the page pictures: an opaque raster written as PNG, JPEG, GIF, BMP or a
// placeable Windows metafile. The format is chosen by the extension text (".png", ".jpg", ...), the
// way the page-image operation names it. A save never shows anything: it returns a status, and the
// caller decides what the user is told. A failed save leaves no partial file behind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace imaging {

// An opaque picture: rows top-down, each pixel 0x00RRGGBB.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Raster() = default;
    Raster(int w, int h, uint32_t fill = 0xFFFFFF) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

enum class SaveStatus {
    Ok,
    UnknownFormat,  // the extension text names no encoder
    EmptyPicture,   // nothing to save
    WriteFailed,    // the file could not be written (folder missing, disk full, no permission)
    EncodeFailed,   // the encoder gave up
};

const char* SaveStatusText(SaveStatus s);

// The format word of an extension text: lower case, a leading "." removed ("JPEG" and "jpeg" are "jpg",
// "tif" is "tiff"); empty when no encoder serves it.
std::string PictureFormatWord(std::string_view extension);

// Writes the picture to path in the format of the extension text. quality is the JPEG quality (1..100);
// colourDepth is accepted and ignored; compression is the PNG's zlib level (0..9, 6 the usual; others are
// ignored by the formats without one).
// The file is written beside its final name and renamed into place, so a failure leaves nothing.
SaveStatus SavePictureAsFormat(const Raster& picture, const std::filesystem::path& path, std::string_view extension,
                               uint8_t quality = 80, int32_t colourDepth = 24, int32_t compression = 6);

// Resolution the metafile header records: one pixel of the page pictures is 1/96 inch.
inline constexpr int kPictureDpi = 96;

}  // namespace imaging
