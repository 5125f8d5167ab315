// PNG through the system imaging library (libpng): the load route the reader tries first, and
// the PNG writer.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "imaging/file_replace.h"
#include "imaging/png_reader.h"

namespace imaging {

namespace {

const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// pos never passes size, which keeps the subtraction in ReadFromMemory from wrapping. data is
// borrowed from the caller.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // libpng has no notion of a short read: png_error does not return, and a truncated picture
    // ends at the setjmp in DecodeWithLibpng.
    if (count > r->size - r->pos) png_error(png, "read past end");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

void SilentWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler not return. The jump goes to the setjmp of the running
// decode or encode and runs no destructors, so objects that own memory do not belong in those two
// functions.
void ErrorJump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Decodes a PNG into straight (not premultiplied) BGRA rows, top-down. `out` receives a malloc'd
// block the caller frees. Only plain C data lives across the setjmp.
bool DecodeWithLibpng(FILE* file, MemoryReader* memory, size_t dataSize, uint8_t** out, uint32_t* width,
                      uint32_t* height, bool* hasAlpha) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorJump, SilentWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // volatile because both are assigned after setjmp; without it their values after the jump
    // would be indeterminate, and the frees below could miss a block. They are null until
    // allocated, which free accepts.
    uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(pixels);
        std::free(rows);
        return false;
    }
    if (file)
        png_init_io(png, file);
    else
        png_set_read_fn(png, memory, ReadFromMemory);
    // No chunk can be longer than the data: a length field alone never makes it allocate more.
    png_set_chunk_malloc_max(png, dataSize + 1);
    // Anything libpng only warns about sends the picture to the reader's own decoder instead.
    png_set_benign_errors(png, 0);
    png_set_check_for_invalid_index(png, 1);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // The header alone decides this, before memory for w * h pixels is requested.
    if (!PixelCountAllowed(w, h)) png_longjmp(png, 1);
    int colorType = png_get_color_type(png, info);
    // Asked before the transforms, while the info still describes the stored picture; a tRNS chunk
    // becomes an alpha channel through png_set_expand.
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // Together the transforms turn grey, palette and RGB pictures into four 8-bit channels in B,
    // G, R, A order: palettes and small greys are expanded, 16-bit samples lose their low byte,
    // and an opaque picture gets a filler of 0xFF.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow the transforms, as png_get_rowbytes reports the transformed row only
    // afterwards. The row pointers built below rely on exactly w * 4 bytes.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_longjmp(png, 1);
    pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * h * 4));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) png_longjmp(png, 1);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + size_t(y) * w * 4;
    png_read_image(png, rows);
    // Reads the chunks after the pixels too, so an error there also rejects the picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    *out = pixels;
    *width = w;
    *height = h;
    *hasAlpha = alpha;
    return true;
}

struct MemoryWriter {
    ByteArray* bytes;
    bool failed;
};

// An allocation failure is turned into a libpng error, since a C++ exception cannot be relied on
// to pass through C code.
void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* w = static_cast<MemoryWriter*>(png_get_io_ptr(png));
    try {
        w->bytes->insert(w->bytes->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        w->failed = true;
        png_error(png, "out of memory");
    }
}
// Output stays in memory, but a function is still supplied because libpng's default would treat
// the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Encodes straight RGBA or RGB rows, top-down.
bool EncodeWithLibpng(MemoryWriter* writer, const uint8_t* rowsData, uint32_t width, uint32_t height, bool alpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorJump, SilentWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, writer, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding, three or four bytes per pixel, just as SaveTo lays them
    // out.
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rowsData + y * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !writer->failed;
}

}  // namespace

bool cPngReader::IsPngSignature() const {
    if (!SourceBytes.Has(0, 8)) return false;
    return std::memcmp(SourceBytes.data(), kSignature, 4) == 0 &&
           std::memcmp(SourceBytes.data() + 4, kSignature + 4, 4) == 0;
}

// A false result does not end the load: ParsePng goes on with its own chunk walk, which sets Width
// and Height again. The file is opened here separately from ParsePng's handle.
bool cPngReader::LoadWithSystemLibrary(const std::filesystem::path& filename) {
    uint8_t* pixels = nullptr;
    uint32_t w = 0, h = 0;
    bool alpha = false, ok;
    if (!filename.empty()) {
        FILE* f = std::fopen(filename.c_str(), "rb");
        if (!f) return false;
        std::error_code ec;
        auto size = std::filesystem::file_size(filename, ec);
        ok = !ec && DecodeWithLibpng(f, nullptr, size_t(size), &pixels, &w, &h, &alpha);
        std::fclose(f);
    } else {
        MemoryReader reader{SourceBytes.data(), size_t(SourceBytes.size()), 0};
        ok = DecodeWithLibpng(nullptr, &reader, reader.size, &pixels, &w, &h, &alpha);
    }
    if (!ok) return false;
    Width = static_cast<int32_t>(w);
    Height = static_cast<int32_t>(h);
    if (!Host->InitializeDIB(Width, Height)) {
        std::free(pixels);
        Host->DestroyDIB();
        return false;
    }
    // Straight colours become premultiplied, rows bottom-up.
    uint8_t* bits = Host->BitsPointer();
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = pixels + size_t(y) * w * 4;
        uint8_t* dst = bits + size_t(h - 1 - y) * w * 4;
        for (uint32_t x = 0; x < w; ++x, src += 4, dst += 4) {
            unsigned a = src[3];
            // Skipped pixels keep what InitializeDIB left, the same as in ConvertRowsTo32bpp.
            if (a == 0) continue;
            if (a == 255) {
                std::memcpy(dst, src, 4);
            } else {
                dst[0] = uint8_t(src[0] * a / 255);
                dst[1] = uint8_t(src[1] * a / 255);
                dst[2] = uint8_t(src[2] * a / 255);
                dst[3] = uint8_t(a);
            }
        }
    }
    std::free(pixels);
    Host->SetAlpha(alpha);
    Host->SetImageType(kImagePng);
    return true;
}

bool cPngReader::SaveTo(const std::filesystem::path& filename, ByteArray& outStream, cImage32* cHost) {
    if (cHost == nullptr || cHost->Handle() == 0) return false;
    const uint32_t w = uint32_t(cHost->Width()), h = uint32_t(cHost->Height());
    const bool alpha = cHost->Alpha();
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> rows;
    try {
        rows.resize(size_t(w) * h * channels);
    } catch (const std::bad_alloc&) {
        if (filename.empty()) outStream.clear();
        return false;
    }
    const uint8_t* bits = cHost->BitsPointer();
    for (uint32_t y = 0; y < h; ++y) {
        // The host is bottom-up in B, G, R, A order and the encoder wants top-down R, G, B, so
        // rows and channels are both turned round here.
        const uint8_t* src = bits + size_t(h - 1 - y) * w * 4;
        uint8_t* dst = rows.data() + size_t(y) * w * channels;
        for (uint32_t x = 0; x < w; ++x, src += 4, dst += channels) {
            unsigned b = src[0], g = src[1], r = src[2], a = src[3];
            if (alpha && a != 255) {
                // Back to straight colours, rounded up: the smallest straight colour that premultiplies
                // (rounding down, as the readers do) to the same byte, so the picture loads back as it was.
                if (a == 0) {
                    r = g = b = 0;
                } else {
                    // At alpha 128 a stored 100 becomes (25500 + 127) / 128 = 200, which
                    // premultiplies back to 100; rounding down would give 199 and then 99. A
                    // colour at or above alpha becomes 255.
                    r = r >= a ? 255 : (r * 255 + a - 1) / a;
                    g = g >= a ? 255 : (g * 255 + a - 1) / a;
                    b = b >= a ? 255 : (b * 255 + a - 1) / a;
                }
            }
            dst[0] = uint8_t(r);
            dst[1] = uint8_t(g);
            dst[2] = uint8_t(b);
            if (alpha) dst[3] = uint8_t(a);
        }
    }
    // Encoding goes to a separate buffer, so a failure leaves no half-written PNG: outStream ends
    // up empty, and the file is not touched.
    ByteArray encoded;
    MemoryWriter writer{&encoded, false};
    bool ok = EncodeWithLibpng(&writer, rows.data(), w, h, alpha);
    if (filename.empty()) {
        outStream.clear();
        if (ok) outStream.swap(encoded);
        return ok;
    }
    // The old file stays in place until the new one is complete.
    return ok && ReplaceFileWith(filename, encoded.data(), encoded.size());
}

}  // namespace imaging
