/*
 * Writes a raster to disk as PNG, JPEG, GIF, BMP or WMF, chosen by file extension.
 * SavePictureAsFormat checks the picture, opens a temporary file beside the target, runs one
 * encoder on it and renames the result into place. PNG, JPEG and GIF go through their libraries
 * straight into the open file, while BMP and WMF are built in memory around a shared bitmap block.
 * The encoders report plain success or failure and leave closing the file to the caller, which
 * also removes the temporary file when something fails.
 */
#include "imaging/picture_saver.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>
#include <unordered_map>

namespace imaging {

namespace fs = std::filesystem;

namespace {

uint8_t R(uint32_t p) {
    // Pixels are packed as 0x00RRGGBB; this and the next two functions take them apart.
    return static_cast<uint8_t>(p >> 16);
}
uint8_t G(uint32_t p) {
    return static_cast<uint8_t>(p >> 8);
}
uint8_t B(uint32_t p) {
    return static_cast<uint8_t>(p);
}

// ---- PNG ----

void PngError(png_structp png, png_const_charp) {
    // The library does not expect its error handler to return, so this jumps to the setjmp in
    // WritePng.
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Streams the raster as 8-bit RGB, one row at a time. A level outside 0 to 9 leaves the library's
// default compression in place.
bool WritePng(const Raster& r, FILE* f, int32_t level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so that a jump back does not skip its construction and the early return
    // still frees it.
    std::vector<uint8_t> row(size_t(r.width) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // 6 is zlib's own default: the bytes are those of a file written without a level.
    if (level >= 0 && level <= 9) png_set_compression_level(png, level);
    // A fast level asks for speed: one cheap filter for every row, not the best of five tried on each.
    if (level >= 0 && level <= 1) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, r.width, r.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Resolution is stored per metre, and the added 0.5 rounds to the nearest whole number: 96 per
    // inch would give 3780.
    const png_uint_32 ppm = static_cast<png_uint_32>(kPictureDpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    // Writes the chunks that precede the pixels, so size and resolution have to be set by now.
    png_write_info(png, info);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const uint32_t p = r.at(x, y);
            row[3 * x] = R(p);
            row[3 * x + 1] = G(p);
            row[3 * x + 2] = B(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // Must stay first, because JpegExit casts the address of this member back to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
void JpegExit(j_common_ptr c) {
    // Leaves the library without returning to it, as its error handler must; WriteJpeg picks up at
    // its setjmp.
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}
void JpegSilent(j_common_ptr) {}

bool WriteJpeg(const Raster& r, FILE* f, int quality) {
    jpeg_compress_struct c{};
    JpegError err{};
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    err.mgr.output_message = JpegSilent;
    // Constructed before setjmp for the same reason as in WritePng: the error path returns
    // normally and frees it.
    std::vector<uint8_t> row(size_t(r.width) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(r.width);
    c.image_height = static_cast<JDIMENSION>(r.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs the input colour space set beforehand, and it resets quality and density, so those two
    // must follow it.
    jpeg_set_defaults(&c);
    // The clamp turns a quality of 0 into 1. TRUE keeps the quantisation values within the 8-bit
    // range of baseline files.
    jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
    c.density_unit = 1;  // dots per inch
    c.X_density = c.Y_density = kPictureDpi;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The library advances next_scanline with each row written, which makes it the row counter
        // of this loop.
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < r.width; ++x) {
            const uint32_t p = r.at(x, y);
            row[3 * x] = R(p);
            row[3 * x + 1] = G(p);
            row[3 * x + 2] = B(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Flushes the remaining compressed data to the file, so it has to come before the destroy
    // call.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

// ---- GIF ----

// The picture's own colours when they are few enough, otherwise a fixed palette that keeps text sharp:
// a 6x6x6 colour cube and the greys between its steps.
std::vector<uint32_t> GifPalette(const Raster& r) {
    std::unordered_map<uint32_t, int> seen;
    for (uint32_t p : r.pixels) {
        // Counting stops at the 257th distinct colour, as the exact palette is ruled out by then.
        // The top byte is masked off so that it cannot make equal colours differ.
        if (seen.emplace(p & 0xFFFFFF, 0).second && seen.size() > 256) break;
    }
    std::vector<uint32_t> palette;
    if (seen.size() <= 256) {
        for (auto& [c, _] : seen) palette.push_back(c);
        // The hash map has no defined order; sorting makes the palette depend on the colours
        // alone.
        std::sort(palette.begin(), palette.end());
    } else {
        // The six levels 0, 51, 102, 153, 204 and 255 per channel give 216 colours.
        for (int rr = 0; rr < 6; ++rr)
            for (int gg = 0; gg < 6; ++gg)
                for (int bb = 0; bb < 6; ++bb)
                    palette.push_back(uint32_t(rr * 51) << 16 | uint32_t(gg * 51) << 8 | uint32_t(bb * 51));
        // Fills the 40 remaining places with greys from 6 (255 / 41) up to 248 (40 * 255 / 41).
        // Multiples of 51 are left out because the cube already has them.
        for (int i = 1; palette.size() < 256; ++i) {
            const uint32_t v = static_cast<uint32_t>(i * 255 / 41);
            if (v % 51 == 0) continue;
            palette.push_back(v << 16 | v << 8 | v);
        }
    }
    return palette;
}

// Finds the palette entry with the smallest weighted squared distance, where green counts most and
// blue least. On a tie the lower index wins, and an exact match ends the search.
int Nearest(const std::vector<uint32_t>& palette, uint32_t p) {
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = long(R(p)) - R(palette[i]), dg = long(G(p)) - G(palette[i]), db = long(B(p)) - B(palette[i]);
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    FILE* f = static_cast<FILE*>(gif->UserData);
    // The library compares this count with what it asked for, so a short write surfaces as an
    // encoding error.
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(n), f));
}

// Maps each pixel to its nearest palette index and sends the rows to the library. `ok` carries the
// first failure past the remaining steps to the clean-up, which runs either way once the encoder
// is open.
bool WriteGif(const Raster& r, FILE* f) {
    const std::vector<uint32_t> palette = GifPalette(r);
    // Table sizes must be powers of two: 5 colours need 3 bits, hence 8 entries, and the unused
    // ones stay black. A single colour still gets 1 bit.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits);
    for (size_t i = 0; i < palette.size(); ++i) colours[i] = {R(palette[i]), G(palette[i]), B(palette[i])};
    int error = 0;
    GifFileType* gif = EGifOpen(f, GifWrite, &error);
    if (!gif) return false;
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    bool ok = map && EGifPutScreenDesc(gif, r.width, r.height, bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, r.width, r.height, false, nullptr) == GIF_OK;
    // Remembers the index for each colour, so the palette search runs once per distinct colour and
    // not once per pixel.
    std::unordered_map<uint32_t, GifPixelType> cache;
    std::vector<GifPixelType> line(static_cast<size_t>(r.width));
    for (int y = 0; ok && y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const uint32_t p = r.at(x, y) & 0xFFFFFF;
            auto it = cache.find(p);
            if (it == cache.end()) it = cache.emplace(p, static_cast<GifPixelType>(Nearest(palette, p))).first;
            line[static_cast<size_t>(x)] = it->second;
        }
        ok = EGifPutLine(gif, line.data(), r.width) == GIF_OK;
    }
    // The library keeps its own copy of the map, so this one is released here.
    if (map) GifFreeMapObject(map);
    // Called after a failure too, since it frees the encoder. On success it also writes the end of
    // the file, so its result counts. `f` itself stays open.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    return ok && closed;
}

// ---- BMP and WMF ----

void Put16(std::vector<uint8_t>& v, uint32_t x) {
    // Writes the low byte first whatever the host's byte order, and drops anything above 16 bits.
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A 24-bit BITMAPINFOHEADER and its bottom-up rows, each padded to 4 bytes.
std::vector<uint8_t> Dib(const Raster& r) {
    // Rounds the row length up to a multiple of 4: 5 pixels are 15 bytes and take 16.
    const uint32_t stride = (uint32_t(r.width) * 3 + 3) & ~3u;
    const uint32_t ppm = static_cast<uint32_t>(kPictureDpi / 0.0254 + 0.5);
    std::vector<uint8_t> v;
    v.reserve(40 + size_t(stride) * size_t(r.height));
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(r.width));
    // A positive height declares the rows bottom-up, which the loop below must match.
    Put32(v, static_cast<uint32_t>(r.height));
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);  // BI_RGB
    Put32(v, stride * uint32_t(r.height));
    Put32(v, ppm);
    Put32(v, ppm);
    Put32(v, 0);
    Put32(v, 0);
    for (int y = r.height - 1; y >= 0; --y) {
        const size_t start = v.size();
        for (int x = 0; x < r.width; ++x) {
            const uint32_t p = r.at(x, y);
            v.push_back(B(p));
            v.push_back(G(p));
            v.push_back(R(p));
        }
        // Extends the row with zero bytes to the full stride, measured from where the row began.
        v.resize(start + stride, 0);
    }
    return v;
}

std::vector<uint8_t> Bmp(const Raster& r) {
    const std::vector<uint8_t> dib = Dib(r);
    std::vector<uint8_t> v;
    v.reserve(14 + dib.size());
    v.push_back('B');
    v.push_back('M');
    // The total size includes this 14-byte file header.
    Put32(v, static_cast<uint32_t>(14 + dib.size()));
    Put32(v, 0);
    // Offset of the pixels: file header plus info header, with no palette between them.
    Put32(v, 14 + 40);
    v.insert(v.end(), dib.begin(), dib.end());
    return v;
}

// A placeable metafile: its 22-byte header, the metafile header, the window, one StretchDIB record that
// holds the picture, and the end record. One logical unit is one pixel, at kPictureDpi per inch.
std::vector<uint8_t> Wmf(const Raster& r) {
    const std::vector<uint8_t> dib = Dib(r);
    std::vector<uint8_t> v;
    Put32(v, 0x9AC6CDD7u);
    Put16(v, 0);  // handle
    Put16(v, 0);  // bounding box: left, top, right, bottom
    Put16(v, 0);
    Put16(v, static_cast<uint32_t>(r.width));
    Put16(v, static_cast<uint32_t>(r.height));
    Put16(v, kPictureDpi);
    Put32(v, 0);  // reserved
    uint16_t sum = 0;
    // The checksum is the XOR of the ten 16-bit words written so far, so it has to be computed
    // when exactly those 20 bytes are in place.
    for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(v[i] | v[i + 1] << 8);
    Put16(v, sum);

    // Sizes count 16-bit words: record size and function 3, raster operation 2, colour usage 1,
    // coordinates 8, then the bitmap. A 10 by 10 picture has a 360-byte bitmap, so 14 + 180 = 194.
    const uint32_t stretchWords = 3 + 2 + 1 + 8 + static_cast<uint32_t>(dib.size() + 1) / 2;
    const uint32_t windowWords = 5;
    // Covers the metafile header and all its records, but not the 22-byte placeable header. For
    // the 10 by 10 picture it is 9 + 4 + 5 + 5 + 194 + 3 = 220.
    const uint32_t totalWords = 9 + 4 + windowWords + windowWords + stretchWords + 3;
    Put16(v, 1);       // in memory
    Put16(v, 9);       // header words
    Put16(v, 0x0300);  // version
    Put32(v, totalWords);
    Put16(v, 0);  // objects
    // This field holds the size of the largest record, which is always the one with the bitmap.
    Put32(v, stretchWords);
    Put16(v, 0);

    Put32(v, 4);  // SetMapMode(MM_ANISOTROPIC)
    Put16(v, 0x0103);
    Put16(v, 8);
    Put32(v, windowWords);  // SetWindowOrg(0, 0)
    Put16(v, 0x020B);
    Put16(v, 0);
    Put16(v, 0);
    Put32(v, windowWords);  // SetWindowExt(height, width)
    Put16(v, 0x020C);
    // Metafile records store call parameters in reverse order, so height comes before width here
    // and in the record below.
    Put16(v, static_cast<uint32_t>(r.height));
    Put16(v, static_cast<uint32_t>(r.width));

    Put32(v, stretchWords);  // StretchDIB
    Put16(v, 0x0F43);
    Put32(v, 0x00CC0020u);  // SRCCOPY
    Put16(v, 0);            // DIB_RGB_COLORS
    Put16(v, static_cast<uint32_t>(r.height));
    Put16(v, static_cast<uint32_t>(r.width));
    Put16(v, 0);
    Put16(v, 0);
    Put16(v, static_cast<uint32_t>(r.height));
    Put16(v, static_cast<uint32_t>(r.width));
    Put16(v, 0);
    Put16(v, 0);
    v.insert(v.end(), dib.begin(), dib.end());
    if (dib.size() % 2) v.push_back(0);

    Put32(v, 3);  // end of file
    Put16(v, 0);
    return v;
}

bool WriteBytes(const std::vector<uint8_t>& bytes, FILE* f) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

const char* SaveStatusText(SaveStatus s) {
    switch (s) {
        case SaveStatus::Ok: return "saved";
        case SaveStatus::UnknownFormat: return "no encoder for this format";
        case SaveStatus::EmptyPicture: return "empty picture";
        case SaveStatus::WriteFailed: return "file could not be written";
        case SaveStatus::EncodeFailed: return "encoder failed";
    }
    return "?";
}

// Reduces an extension to one of the five known words, or to an empty string if there is no
// encoder. One leading dot is dropped and case is ignored, so ".JPEG" becomes "jpg".
std::string PictureFormatWord(std::string_view extension) {
    std::string w(extension);
    if (!w.empty() && w.front() == '.') w.erase(0, 1);
    for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (w == "jpeg" || w == "jpe" || w == "jfif") w = "jpg";
    if (w == "dib") w = "bmp";
    static const char* known[] = {"png", "jpg", "gif", "bmp", "wmf"};
    for (const char* k : known)
        if (w == k) return w;
    return "";
}

// Checks everything that needs no file first, so a refused request leaves the disk untouched.
// `quality` only affects JPEG and `compression` only PNG.
SaveStatus SavePictureAsFormat(const Raster& picture, const fs::path& path, std::string_view extension,
                               uint8_t quality, int32_t colourDepth, int32_t compression) {
    (void)colourDepth;
    const std::string word = PictureFormatWord(extension);
    if (word.empty()) return SaveStatus::UnknownFormat;
    // The encoders read every pixel by row and column, so the buffer must hold exactly width times
    // height entries.
    if (picture.empty() || picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return SaveStatus::EmptyPicture;
    // A metafile's sizes are 16-bit.
    if (word == "wmf" && (picture.width > 32767 || picture.height > 32767)) return SaveStatus::EncodeFailed;

    fs::path part = path;
    // "chart.png" is first written as "chart.png.part~". Being in the same folder, it can be
    // renamed onto the target, and an existing file stays intact until the new one is complete.
    part += ".part~";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return SaveStatus::WriteFailed;
    bool encoded = false;
    if (word == "png") encoded = WritePng(picture, f, compression);
    else if (word == "jpg") encoded = WriteJpeg(picture, f, quality);
    else if (word == "gif") encoded = WriteGif(picture, f);
    else if (word == "bmp") encoded = WriteBytes(Bmp(picture), f);
    else if (word == "wmf") encoded = WriteBytes(Wmf(picture), f);
    // Must be asked before closing, as `f` may not be used afterwards.
    const bool written = std::ferror(f) == 0;
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!encoded || !written || !closed) {
        fs::remove(part, ec);
        // An encoder that notices a failed write itself returns false, so that case is reported as
        // EncodeFailed. WriteFailed means the trouble appeared only in the stream state or on
        // closing.
        return encoded ? SaveStatus::WriteFailed : SaveStatus::EncodeFailed;
    }
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return SaveStatus::WriteFailed;
    }
    return SaveStatus::Ok;
}

}  // namespace imaging
