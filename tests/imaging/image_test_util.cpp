/*
 * Makes small image files byte by byte or with libpng, zlib and libjpeg, and reads pixels back in
 * a form the tests can compare. The Put helpers overwrite fields in place and the Append helpers
 * grow an array; the BMP, PNG chunk and icon builders are made from these. Builders write the
 * field values they are given without checking them, so tests can also produce files a reader must
 * refuse. Pictures go in with the top row first, except MakeBmp's rows, which are stored as given.
 * Decoded results follow cImage32: bottom row first, as blue, green, red, alpha with colours
 * multiplied by alpha.
 */
#include "imaging/image_test_util.h"

#include <unistd.h>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
#include <cstdio>

namespace imaging::test {

// Overwrites existing bytes and does not grow the array, so at + 1 must lie inside it.
void PutLE16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void PutLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void AppendLE16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void AppendLE32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// PNG stores its numbers with the high byte first, unlike BMP and ICO.
void AppendBE32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// pixelRows is copied as it stands, so the caller supplies the row order and the padding to four
// bytes. A negative height, which marks rows stored from the top, keeps its bit pattern through
// the unsigned cast. colorsUsed is not derived from the palette, so the two may disagree.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression, const Bytes& palette,
              const Bytes& pixelRows, uint32_t colorsUsed) {
    Bytes b(54, 0);
    // The palette lies between headers and pixels: two entries of four bytes put the pixels at 62.
    uint32_t offset = 54 + uint32_t(palette.size());
    b[0] = 'B';
    b[1] = 'M';
    PutLE32(b, 2, offset + uint32_t(pixelRows.size()));
    PutLE32(b, 10, offset);
    PutLE32(b, 14, 40);
    PutLE32(b, 18, uint32_t(width));
    PutLE32(b, 22, uint32_t(height));
    PutLE16(b, 26, 1);
    PutLE16(b, 28, bitCount);
    PutLE32(b, 30, compression);
    PutLE32(b, 34, uint32_t(pixelRows.size()));
    PutLE32(b, 46, colorsUsed);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), pixelRows.begin(), pixelRows.end());
    return b;
}

Bytes MakeBmp32(int32_t width, int32_t height, const Bytes& topDownBgra, bool topDown) {
    Bytes rows;
    for (int32_t r = 0; r < height; ++r) {
        // The input starts at the top. For a bottom-up file of height 2 this takes row 1 first and
        // then row 0. Rows of 32-bit pixels are whole multiples of four bytes, so they need no
        // padding.
        int32_t y = topDown ? r : height - 1 - r;
        rows.insert(rows.end(), topDownBgra.begin() + size_t(y) * width * 4,
                    topDownBgra.begin() + size_t(y + 1) * width * 4);
    }
    return MakeBmp(width, topDown ? -height : height, 32, 0, {}, rows);
}

Bytes PngSignature() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
}

// type must have exactly four characters, since the checksum length below counts on that. A
// negative crcOverride stores the true checksum; any other value replaces it, which makes a
// damaged chunk.
Bytes PngChunk(const std::string& type, const Bytes& data, int64_t crcOverride) {
    Bytes b;
    AppendBE32(b, uint32_t(data.size()));
    b.insert(b.end(), type.begin(), type.end());
    b.insert(b.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    // The checksum covers type and data but not the length, so it starts four bytes in.
    crc = crc32(crc, b.data() + 4, uInt(4 + data.size()));
    AppendBE32(b, crcOverride >= 0 ? uint32_t(crcOverride) : uint32_t(crc));
    return b;
}

// The parameter order is not the file order: interlace is passed before compression and filter but
// written last. The fields add up to 13 bytes.
Bytes PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace,
                uint8_t compression, uint8_t filter) {
    Bytes d;
    AppendBE32(d, width);
    AppendBE32(d, height);
    d.push_back(depth);
    d.push_back(colorType);
    d.push_back(compression);
    d.push_back(filter);
    d.push_back(interlace);
    return PngChunk("IHDR", d);
}

Bytes ZlibCompress(const Bytes& raw, int level) {
    // size starts as the worst-case room and compress2 replaces it with the length really used, to
    // which the array is then cut.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK) throw std::runtime_error("zlib");
    out.resize(size);
    return out;
}

namespace {

// libpng hands back the pointer given to png_set_write_fn, here the output vector, and calls this
// for each piece it writes.
void WriteToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* v = static_cast<Bytes*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}
void NoFlush(png_structp) {}

// A read position over bytes owned by the caller, which must outlive the decoding.
struct Reader {
    const Bytes* bytes;
    size_t pos;
};
void ReadFromVector(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the setjmp point, so the copy below cannot run past
    // the end.
    if (r->pos + n > r->bytes->size()) png_error(png, "eof");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

// Samples per pixel by PNG colour type. Type 3 has one because its pixels are palette indices.
int Channels(int colorType) {
    switch (colorType) {
        case 0:
        case 3:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        default:
            return 4;
    }
}

}  // namespace

// Encodes the samples through libpng itself, giving the tests files that do not depend on the code
// under test. Rows are packed, top row first, and each starts on a whole byte.
Bytes WritePngWithLibpng(const PngRecipe& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The structures are freed and the error goes on
    // as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng write");
    }
    png_set_write_fn(png, &out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> pal;
    // The bound skips an incomplete last triple instead of reading past the palette.
    for (size_t i = 0; i + 2 < s.palette.size(); i += 3)
        pal.push_back({s.palette[i], s.palette[i + 1], s.palette[i + 2]});
    if (!pal.empty()) png_set_PLTE(png, info, pal.data(), int(pal.size()));
    // Both forms go into the same tRNS chunk, so only one is set and the palette form comes first.
    // Either must be set before png_write_info, which writes the chunks that precede the pixels.
    if (!s.trnsPalette.empty()) {
        png_set_tRNS(png, info, s.trnsPalette.data(), int(s.trnsPalette.size()), nullptr);
    } else if (s.trnsKey) {
        png_color_16 key{};
        key.gray = s.keyGrey;
        key.red = s.keyRed;
        key.green = s.keyGreen;
        key.blue = s.keyBlue;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Rounds bits up to bytes: three grey pixels of 1 bit take (3 + 7) / 8 = 1 byte.
    size_t rowBytes = (size_t(s.width) * Channels(s.colorType) * s.depth + 7) / 8;
    std::vector<png_bytep> rows(s.height);
    for (uint32_t y = 0; y < s.height; ++y) rows[y] = const_cast<png_bytep>(s.samples.data() + y * rowBytes);
    // Takes whole rows even for interlaced output; libpng splits them into passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The independent reference for the PNG tests: libpng decodes, and the loop at the end turns the
// result into the layout of cImage32. Throws when libpng rejects the bytes.
Bytes DecodePngWithLibpng(const Bytes& bytes, int& width, int& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng read");
    }
    Reader r{&bytes, 0};
    png_set_read_fn(png, &r, ReadFromVector);
    png_read_info(png, info);
    // Everything to 16-bit RGBA, so the reference keeps whole samples; the image holds high bytes.
    png_set_expand(png);
    // Widening repeats the byte, so 200 becomes 0xC8C8 and its high byte is still 200. After this,
    // pixels of all depths take 8 bytes.
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the file gave none, so transparency expanded from tRNS is
    // kept.
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions asked for above, so it must follow them and precede the reading of
    // rows.
    png_read_update_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    Bytes rgba(size_t(width) * height * 8);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = rgba.data() + size_t(y) * width * 8;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    Bytes out(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &rgba[(size_t(y) * width + x) * 8];
            // 16-bit samples have the high byte first, so the even offsets hold the bytes wanted.
            unsigned r8 = s[0], g8 = s[2], b8 = s[4], a8 = s[6];
            // Turns the picture upside down: row 0 of the PNG goes into the last row of the
            // output.
            uint8_t* d = &out[(size_t(height - 1 - y) * width + x) * 4];
            if (a8 == 0) continue;
            // Division cuts the fraction: 100 at alpha 128 gives 12800 / 255 = 50.
            d[0] = uint8_t(b8 * a8 / 255);
            d[1] = uint8_t(g8 * a8 / 255);
            d[2] = uint8_t(r8 * a8 / 255);
            d[3] = uint8_t(a8);
        }
    }
    return out;
}

// Writes a 6-byte header, 16 bytes per entry and then the data blocks. Size bytes, planes and bit
// count come from the entry and are not compared with its data.
Bytes MakeIconFile(const std::vector<IconDirEntry>& entries, uint16_t type) {
    Bytes b;
    AppendLE16(b, 0);
    AppendLE16(b, type);
    AppendLE16(b, uint16_t(entries.size()));
    // Data starts after the whole directory: with two entries the first block is at 6 + 32 = 38.
    // The blocks must be appended in directory order, as the running offset assumes.
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const auto& e : entries) {
        b.push_back(e.width);
        b.push_back(e.height);
        b.push_back(0);
        b.push_back(0);
        AppendLE16(b, e.planes);
        AppendLE16(b, e.bitCount);
        AppendLE32(b, uint32_t(e.data.size()));
        AppendLE32(b, offset);
        offset += uint32_t(e.data.size());
    }
    for (const auto& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
}

// Builds a header, palette, colour rows and mask rows, without a file header. palette must hold at
// least 4 * paletteCount bytes. Pixels are one byte each up to 8 bits and four bytes each above
// that.
Bytes MakeIconBitmapEntry(int width, int height, int bitCount, int paletteCount, const Bytes& palette,
                          const Bytes& topDownPixels, const Bytes& topDownMask) {
    Bytes b(40, 0);
    PutLE32(b, 0, 40);
    PutLE32(b, 4, uint32_t(width));
    // Icon bitmaps count colour and mask rows together, so the stored height is twice the
    // picture's.
    PutLE32(b, 8, uint32_t(height * 2));
    PutLE16(b, 12, 1);
    PutLE16(b, 14, uint16_t(bitCount));
    PutLE32(b, 32, uint32_t(paletteCount));
    b.insert(b.end(), palette.begin(), palette.begin() + 4 * paletteCount);
    // Rows round up to 32 bits: three 24-bit pixels take 12 bytes in place of 9.
    const size_t colorRow = ((size_t(bitCount) * width + 31) & ~size_t(31)) / 8;
    const size_t maskRow = ((size_t(width) + 31) & ~size_t(31)) / 8;
    for (int r = 0; r < height; ++r) {
        int y = height - 1 - r;  // bottom-up
        Bytes row(colorRow, 0);
        for (int x = 0; x < width; ++x) {
            if (bitCount <= 8) {
                int index = topDownPixels[size_t(y) * width + x];
                int bit = x * bitCount;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, so two indices share a byte. An index too large for the depth would
                // spill into its neighbour.
                row[bit / 8] |= uint8_t(index << (8 - bitCount - bit % 8));
            } else {
                int bytes = bitCount / 8;
                std::memcpy(&row[size_t(x) * bytes], &topDownPixels[(size_t(y) * width + x) * 4], size_t(bytes));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    for (int r = 0; r < height; ++r) {
        int y = height - 1 - r;
        Bytes row(maskRow, 0);
        // An empty mask still writes its rows, all zero, so the entry keeps its full size. Pixel 9
        // sets 0x40 in byte 1.
        for (int x = 0; x < width; ++x)
            if (!topDownMask.empty() && topDownMask[size_t(y) * width + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// Makes a 1 × 1 picture with a global table of two colours, so pixel should be 0 or 1. signature
// must have six characters. With transparency, index 0 is the transparent one.
Bytes MakeTinyGif(const char* signature, int pixel, bool transparency) {
    Bytes b(signature, signature + 6);
    b.insert(b.end(), {1, 0, 1, 0, 0x80, 0, 0});
    b.insert(b.end(), {10, 20, 30, 40, 50, 60});
    b.insert(b.end(), {0x00, 0x00});  // zero bytes between blocks are stepped over
    if (transparency) b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
    // Codes (3 bits each): clear 4, the pixel, end 5.
    uint32_t bits = 4u | (uint32_t(pixel) << 3) | (5u << 6);
    // The codes fill from the low bit. Pixel 1 gives 4 + 8 + 320 = 332, stored as 4C 01. The block
    // length stands before them, then the empty block that ends the data and the trailer.
    b.insert(b.end(), {2, uint8_t(bits), uint8_t(bits >> 8), 0, 0x3B});
    return b;
}

// JPEG loses detail even at quality 95, so decoded colours are close to rgb but need not equal it.
Bytes EncodeJpeg(int width, int height, const Bytes& rgb) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it while it grows, so buffer and size are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(c.next_scanline) * width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buffer, buffer + size);
    // jpeg_destroy_compress does not release the memory destination's buffer; that is left to the
    // caller.
    free(buffer);
    return out;
}

// Created on the first call and then shared by the whole process, so tests need distinct file
// names. The process id keeps parallel runs apart.
std::filesystem::path TempDir() {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("orvanta_imaging_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void WriteFile(const std::filesystem::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as empty, so a missing file fails a comparison with non-empty
// bytes.
Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// y counts from the top while the image stores the bottom row first: at height 2, y = 0 reads
// stored row 1. The image must hold a picture and the point must lie inside it.
std::vector<uint8_t> PixelAt(const cImage32& image, int x, int y) {
    const uint8_t* p = image.BitsPointer() + (size_t(image.Height() - 1 - y) * image.Width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Returns the bytes in stored order, bottom row first, and an empty array when there is no
// picture.
Bytes ImagePixels(const cImage32& image) {
    if (!image.BitsPointer()) return {};
    return Bytes(image.BitsPointer(), image.BitsPointer() + size_t(image.Width()) * image.Height() * 4);
}

}  // namespace imaging::test
