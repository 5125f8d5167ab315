// The system picture loader: decodes BMP (every depth), GIF (its first image) and JPEG into a
// picture object. It stands where the platform's own loader would stand for the readers.
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "imaging/parsers.h"
#include "imaging/picture_object.h"

namespace imaging {

namespace {

// Sizes the buffers for a decoder and zero-fills them, so pixels that a decoder never reaches stay
// black with index 0. The limit check runs before any allocation, and running out of memory comes
// back as false.
bool AllocatePixels(Bitmap& b, int width, int height, int bitsPerPixel) {
    if (!PixelCountAllowed(width, height)) return false;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = bitsPerPixel;
    try {
        // Widening each factor to size_t before multiplying keeps the product out of int
        // arithmetic.
        b.pixels.assign(size_t(width) * size_t(height) * 4, 0);
        if (bitsPerPixel <= 8) b.indices.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// --- BMP ---------------------------------------------------------------------------------------

int MaskShift(uint32_t mask) {
    // Counts the zero bits below the mask's lowest set bit: 0x7C00 gives 10. A zero mask gives 0
    // because the loop tests the mask first.
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}
int MaskBits(uint32_t mask) {
    // Shifting the mask down to bit 0 first lets the loop count the run of ones: 0x03E0 becomes
    // 0x1F, so 5.
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) {
        mask >>= 1;
        ++n;
    }
    return n;
}
// Extracts one colour channel by its mask and scales it to 0..255; DecodeBmp uses it for 16-bit
// pixels and for 32-bit pixels with masks.
uint8_t Channel(uint32_t value, uint32_t mask) {
    // A missing mask must leave here: with 0 bits the filling loop below would never advance.
    if (mask == 0) return 0;
    int shift = MaskShift(mask), bits = MaskBits(mask);
    uint32_t v = (value & mask) >> shift;
    // Wide channels keep their top 8 bits; a 10-bit value loses its lowest 2.
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    // Spread the bits over the byte as a screen does (5 bits: v << 3 | v >> 2).
    uint32_t out = 0;
    // With 5 bits, 22 is appended twice to give 726 in 10 bits, and dropping the extra 2 bits
    // gives 181. Full scale, 31, becomes 255.
    int filled = 0;
    while (filled < 8) {
        out = (out << bits) | v;
        filled += bits;
    }
    return uint8_t(out >> (filled - 8));
}

// Expands run-length BMP data, writing both indices and colours. Data that ends early still yields
// a picture: whatever was not reached keeps the zeros from AllocatePixels.
bool DecodeRle(ByteView v, int64_t pos, int bpp, int width, int height, bool topDown, Bitmap& out,
               const std::vector<uint32_t>& palette) {
    int x = 0, row = 0;  // row counted in file order
    auto put = [&](int index) {
        // Pixels past the right edge are dropped, not wrapped; only an end-of-line or a delta
        // escape moves to another row.
        if (x >= width || row >= height) return;
        int y = topDown ? row : height - 1 - row;
        size_t p = size_t(y) * width + x;
        out.indices[p] = uint8_t(index);
        // An index beyond a short palette is drawn black, but the index itself is still kept.
        uint32_t c = index < int(palette.size()) ? palette[index] : 0;
        out.pixels[p * 4] = uint8_t(c);
        out.pixels[p * 4 + 1] = uint8_t(c >> 8);
        out.pixels[p * 4 + 2] = uint8_t(c >> 16);
        ++x;
    };
    while (pos + 1 < v.size()) {
        // Each step starts with a byte pair: a count above 0 repeats the second byte, while a
        // count of 0 makes the second byte an escape code.
        int n = v.U8(pos), c = v.U8(pos + 1);
        pos += 2;
        if (n > 0) {
            // In 4-bit data the two nibbles alternate, high one first: count 5 with byte 0x4A
            // gives 4, 10, 4, 10, 4.
            for (int i = 0; i < n; ++i) put(bpp == 8 ? c : (i % 2 == 0 ? c >> 4 : c & 15));
        } else if (c == 0) {
            x = 0;
            ++row;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            // The delta escape moves right and onward in file order, leaving the skipped pixels at
            // zero.
            x += v.U8(pos);
            row += v.U8(pos + 1);
            pos += 2;
        } else {
            // A literal run of c pixels. At 4 bits two pixels share a byte, so 5 pixels take 3
            // bytes.
            int bytes = bpp == 8 ? c : (c + 1) / 2;
            v.Need(pos, bytes);
            for (int i = 0; i < c; ++i) {
                int b = v.U8(pos + (bpp == 8 ? i : i / 2));
                put(bpp == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 15));
            }
            // Literal runs are padded to an even length, so 3 bytes advance the position by 4;
            // without this the next pair would be read out of step.
            pos += (bytes + 1) & ~1;
        }
        if (row >= height) return true;
    }
    return true;
}

// Reads the headers, settles masks and palette, then fills a top-down Bitmap from either
// run-length or plain rows. Unsupported headers give null, which lets PictureFromBytes try the
// next format. The minimum of 26 bytes is the 14-byte file header plus the smallest, 12-byte info
// header.
std::shared_ptr<StdPicture> DecodeBmp(ByteView v) {
    if (v.size() < 26 || v.U8(0) != 'B' || v.U8(1) != 'M') return nullptr;
    int64_t dataOffset = v.U32(10);
    int64_t headerSize = v.U32(14);
    int64_t width, height;
    int bpp;
    uint32_t compression = 0, clrUsed = 0;
    int paletteEntrySize = 4;
    if (headerSize == 12) {
        // The 12-byte header has 16-bit sizes and palette entries of three bytes, without the
        // fourth padding byte of later headers.
        width = v.U16(18);
        height = static_cast<int16_t>(v.U16(20));
        bpp = v.U16(24);
        paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        width = v.I32(18);
        height = v.I32(22);
        bpp = v.U16(28);
        compression = v.U32(30);
        clrUsed = v.U32(46);
    } else {
        return nullptr;
    }
    // A negative height marks rows stored top first. Holding it in 64 bits means that even the
    // lowest 32-bit value can be negated.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width < 1 || height < 1 || !PixelCountAllowed(width, height)) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;

    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    int64_t paletteOffset = 14 + headerSize;
    if (compression == 3) {
        if (bpp != 16 && bpp != 32) return nullptr;
        // Headers of 52 bytes or more contain the masks; with shorter ones they follow the header.
        // An alpha mask is read only from 56 bytes up, and otherwise the fourth byte comes out as
        // 0.
        if (headerSize >= 52) {
            rMask = v.U32(54);
            gMask = v.U32(58);
            bMask = v.U32(62);
            if (headerSize >= 56) aMask = v.U32(66);
        } else {
            rMask = v.U32(14 + headerSize);
            gMask = v.U32(18 + headerSize);
            bMask = v.U32(22 + headerSize);
            paletteOffset += 12;
        }
    } else if (compression == 1 || compression == 2) {
        if ((compression == 1 && bpp != 8) || (compression == 2 && bpp != 4)) return nullptr;
    } else if (compression != 0) {
        return nullptr;
    } else if (bpp == 16) {
        // Plain 16-bit pixels have no masks in the file and use five bits per channel, with the
        // top bit ignored.
        rMask = 0x7C00;
        gMask = 0x03E0;
        bMask = 0x001F;
    }

    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // A count of 0 means the full palette for the depth, for example 16 entries at 4 bits. The
        // cap of 256 matches what a one-byte index can address.
        int64_t count = clrUsed ? clrUsed : (int64_t(1) << bpp);
        if (count > 256) count = 256;
        for (int64_t i = 0; i < count && v.Has(paletteOffset + i * paletteEntrySize, 3); ++i) {
            const uint8_t* e = v.Ptr(paletteOffset + i * paletteEntrySize, 3);
            // Entries are stored blue, green, red, so the packed value is 0x00RRGGBB and its low
            // byte is the first byte of a Bitmap pixel.
            palette.push_back(uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16));
        }
    }

    Bitmap out;
    if (!AllocatePixels(out, int(width), int(height), bpp)) return nullptr;
    if (compression == 1 || compression == 2) {
        if (!v.Has(dataOffset, 0)) return nullptr;
        DecodeRle(v, dataOffset, bpp, int(width), int(height), topDown, out, palette);
        out.bitsPerPixel = bpp;
        return StdPicture::FromBitmap(std::move(out));
    }

    int64_t rowBytes = AlignedScanWidth(bpp, width);
    // Unlike run-length data, plain rows must be present in full, or the picture is refused.
    if (rowBytes < 0 || !v.Has(dataOffset, rowBytes * height)) return nullptr;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = v.Ptr(dataOffset + row * rowBytes, rowBytes);
        // Bottom-up files store the last row first: with height 10, file row 0 lands in picture
        // row 9.
        int64_t y = topDown ? row : height - 1 - row;
        uint8_t* dst = &out.pixels[size_t(y) * size_t(width) * 4];
        for (int64_t x = 0; x < width; ++x, dst += 4) {
            if (bpp <= 8) {
                int bitPos = int(x * bpp);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // which is byte 1 with shift 0, so the low nibble is taken.
                int index = (src[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1 << bpp) - 1);
                out.indices[size_t(y) * size_t(width) + x] = uint8_t(index);
                uint32_t c = index < int(palette.size()) ? palette[index] : 0;
                dst[0] = uint8_t(c);
                dst[1] = uint8_t(c >> 8);
                dst[2] = uint8_t(c >> 16);
            } else if (bpp == 24) {
                dst[0] = src[x * 3];
                dst[1] = src[x * 3 + 1];
                dst[2] = src[x * 3 + 2];
            } else if (bpp == 16) {
                uint32_t p = src[x * 2] | (src[x * 2 + 1] << 8);
                dst[0] = Channel(p, bMask);
                dst[1] = Channel(p, gMask);
                dst[2] = Channel(p, rMask);
            } else if (compression == 0) {
                // The file order already matches the Bitmap layout, and copying all four bytes
                // keeps the stored fourth one.
                std::memcpy(dst, src + x * 4, 4);
            } else {
                uint32_t p = uint32_t(src[x * 4]) | (uint32_t(src[x * 4 + 1]) << 8) | (uint32_t(src[x * 4 + 2]) << 16) |
                             (uint32_t(src[x * 4 + 3]) << 24);
                dst[0] = Channel(p, bMask);
                dst[1] = Channel(p, gMask);
                dst[2] = Channel(p, rMask);
                dst[3] = Channel(p, aMask);
            }
        }
    }
    return StdPicture::FromBitmap(std::move(out));
}

// --- GIF ---------------------------------------------------------------------------------------

// Decodes LZW data into `indices` (in decode order); stops quietly at the end of the data or at
// a code that cannot be.
void DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, std::vector<uint8_t>& indices) {
    // The first `clear` codes stand for themselves, followed by the clear code and the end code;
    // new strings start after those. With a minimum size of 2 these are 4, 5 and 6, read with 3
    // bits.
    const int clear = 1 << minCodeSize, eoi = clear + 1;
    std::vector<uint16_t> prefix(4096);
    // The stack has one slot more than the table has codes, for the root byte pushed after the
    // chain walk.
    std::vector<uint8_t> suffix(4096), stack(4097);
    int codeSize = minCodeSize + 1, next = eoi + 1, old = -1;
    uint8_t first = 0;
    size_t outPos = 0, bitPos = 0;
    const size_t total = indices.size(), totalBits = data.size() * 8;
    for (int i = 0; i < clear; ++i) suffix[i] = uint8_t(i);
    while (outPos < total && bitPos + codeSize <= totalBits) {
        int code = 0;
        // Codes are packed from the lowest bit up and may straddle bytes.
        for (int i = 0; i < codeSize; ++i, ++bitPos) code |= ((data[bitPos >> 3] >> (bitPos & 7)) & 1) << i;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = eoi + 1;
            old = -1;
            continue;
        }
        if (code == eoi) break;
        int sp = 0, c = code;
        // The first code after a clear has no predecessor, so it must be a plain value and adds no
        // table entry.
        if (old < 0) {
            if (code >= clear) break;
            indices[outPos++] = first = uint8_t(code);
            old = code;
            continue;
        }
        if (code > next || (code == next && next >= 4096)) break;
        // The code may be the very entry about to be added. Its string is the previous string plus
        // that string's own first byte, so this byte is stacked first and comes out last.
        if (code == next) {
            stack[sp++] = first;
            c = old;
        }
        // Following prefixes yields the string backwards; the stack turns it round.
        while (c >= clear) {
            if (sp >= 4096) return;
            stack[sp++] = suffix[c];
            c = prefix[c];
        }
        first = uint8_t(c);
        stack[sp++] = first;
        while (sp > 0 && outPos < total) indices[outPos++] = stack[--sp];
        // Each code adds the previous string plus the new first byte. A full table stays as it is
        // until a clear code.
        if (next < 4096) {
            prefix[next] = uint16_t(old);
            suffix[next] = first;
            ++next;
            // The width grows as soon as the next free code needs another bit: when `next` reaches
            // 8, reading goes from 3 to 4 bits. It stops at 12 bits, the limit of the 4096-entry
            // table.
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        old = code;
    }
}

// Decodes the first image and places it on a canvas of the logical screen's size. Extension blocks
// are skipped whole, so transparency settings have no effect, and the canvas outside the image
// stays black with index 0.
std::shared_ptr<StdPicture> DecodeGif(ByteView v) {
    if (v.size() < 13) return nullptr;
    char sig[7] = {};
    for (int i = 0; i < 6; ++i) sig[i] = char(std::tolower(v.U8(i)));
    if (std::strcmp(sig, "gif87a") != 0 && std::strcmp(sig, "gif89a") != 0) return nullptr;
    int screenW = v.U16(6), screenH = v.U16(8);
    int packed = v.U8(10);
    int64_t pos = 13;
    int64_t globalTable = -1, globalCount = 0;
    if (packed & 0x80) {
        // The 3-bit field n stands for 2 << n colours, from 2 up to 256.
        globalCount = int64_t(2) << (packed & 7);
        globalTable = pos;
        v.Need(pos, 3 * globalCount);
        pos += 3 * globalCount;
    }
    // Takes the position of a sub-block's length byte and returns the position just after the
    // zero-length block that ends the chain.
    auto skipBlocks = [&](int64_t p) {
        for (int n = v.U8(p); n != 0; n = v.U8(p)) p += n + 1;
        return p + 1;
    };
    while (true) {
        int b = v.U8(pos);
        if (b == 0) {
            ++pos;
        } else if (b == 0x21) {
            // The 2 steps over the introducer and the label, to the first length byte.
            pos = skipBlocks(pos + 2);
        } else if (b == 0x2C) {
            break;
        } else {
            // The trailer also ends up here: a file without an image gives no picture.
            return nullptr;
        }
    }
    // `pos` still points at the image separator, hence the offsets starting at 1.
    int left = v.U16(pos + 1), top = v.U16(pos + 3), w = v.U16(pos + 5), h = v.U16(pos + 7);
    int ipacked = v.U8(pos + 9);
    pos += 10;
    int64_t table = globalTable, count = globalCount;
    if (ipacked & 0x80) {
        count = int64_t(2) << (ipacked & 7);
        table = pos;
        v.Need(pos, 3 * count);
        pos += 3 * count;
    }
    // A screen size of 0 is replaced by the extent of the image, its offset included.
    if (screenW == 0) screenW = left + w;
    if (screenH == 0) screenH = top + h;
    if (w == 0 || h == 0 || !PixelCountAllowed(screenW, screenH) || !PixelCountAllowed(w, h)) return nullptr;
    int minCodeSize = v.U8(pos++);
    // The first codes are one bit wider than this value, so 11 is the largest that fits the
    // decoder's 12-bit codes.
    if (minCodeSize < 1 || minCodeSize > 11) return nullptr;
    // The sub-blocks are joined first because a code can cross from one into the next.
    std::vector<uint8_t> data;
    for (int n = v.U8(pos); n != 0; n = v.U8(pos)) {
        const uint8_t* p = v.Ptr(pos + 1, n);
        data.insert(data.end(), p, p + n);
        pos += n + 1;
    }
    std::vector<uint8_t> decoded(size_t(w) * size_t(h), 0);
    DecodeLzw(data, minCodeSize, decoded);

    Bitmap out;
    if (!AllocatePixels(out, screenW, screenH, 8)) return nullptr;
    // Rows of the decoded image in picture order (interlaced images come in four passes).
    std::vector<int> rowOf(h);
    if (ipacked & 0x40) {
        // For a height of 10 the stored rows belong to picture rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        int r = 0;
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < h; y += step[p]) rowOf[r++] = y;
    } else {
        for (int y = 0; y < h; ++y) rowOf[y] = y;
    }
    for (int r = 0; r < h; ++r) {
        int y = top + rowOf[r];
        // Interlaced rows do not arrive in ascending order, so a row below the canvas is skipped
        // and the loop goes on. Columns only ascend, so there a break is enough.
        if (y >= screenH) continue;
        for (int x = 0; x < w; ++x) {
            int tx = left + x;
            if (tx >= screenW) break;
            uint8_t index = decoded[size_t(r) * w + x];
            size_t p = size_t(y) * screenW + tx;
            out.indices[p] = index;
            // Without a colour table, or with an index beyond it, the pixel stays black while its
            // index is kept. The table stores red first and the Bitmap blue first.
            if (table >= 0 && index < count) {
                const uint8_t* c = v.Ptr(table + 3 * int64_t(index), 3);
                out.pixels[p * 4] = c[2];
                out.pixels[p * 4 + 1] = c[1];
                out.pixels[p * 4 + 2] = c[0];
            }
        }
    }
    return StdPicture::FromBitmap(std::move(out));
}

// --- JPEG --------------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: the library only knows the address of `mgr`, and JpegErrorExit
    // casts it back to the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) {
    // The library requires that this handler does not return, so it jumps back to the setjmp in
    // DecodeJpegInto.
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(err->jump, 1);
}
void JpegSilence(j_common_ptr, int) {}
void JpegNoOutput(j_common_ptr) {}

// Decodes into `out`; false on any error. Kept free of objects with destructors between setjmp
// and the calls that may jump.
bool DecodeJpegInto(const uint8_t* data, size_t size, Bitmap* out) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegSilence;
    err.mgr.output_message = JpegNoOutput;
    // Volatile because it is assigned after setjmp and read after a jump; otherwise its value
    // there would be indeterminate. It is null until allocated, which free accepts.
    uint8_t* volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // The library turns YCCK into CMYK but not into RGB, so both four-channel kinds are requested
    // as CMYK and converted below.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // The size is known once the header is read, and it is checked before any pixel memory is
    // taken. A depth of 24 means no indices are allocated.
    if (!PixelCountAllowed(cinfo.image_width, cinfo.image_height) ||
        !AllocatePixels(*out, int(cinfo.image_width), int(cinfo.image_height), 24)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    int comps = cinfo.output_components;
    row = static_cast<uint8_t*>(std::malloc(size_t(cinfo.output_width) * comps));
    if (!row) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        // Taken before the read, since reading advances output_scanline.
        int y = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        uint8_t* dst = &out->pixels[size_t(y) * out->width * 4];
        for (unsigned x = 0; x < cinfo.output_width; ++x, dst += 4) {
            const uint8_t* s = row + size_t(x) * comps;
            if (cmyk) {
                // Adobe files store CMYK inverted.
                unsigned k = s[3];
                // With inverted values 255 means no ink, so a plain product darkens the channel:
                // 200 with black 128 gives 25600 / 255 = 100.
                dst[2] = uint8_t(s[0] * k / 255);
                dst[1] = uint8_t(s[1] * k / 255);
                dst[0] = uint8_t(s[2] * k / 255);
            } else if (comps == 3) {
                dst[2] = s[0];
                dst[1] = s[1];
                dst[0] = s[2];
            } else {
                dst[0] = dst[1] = dst[2] = s[0];
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    return true;
}

std::shared_ptr<StdPicture> DecodeJpeg(ByteView v) {
    // The start marker is checked here, so other data never reaches the library.
    if (v.size() < 4 || v.U8(0) != 0xFF || v.U8(1) != 0xD8 || v.U8(2) != 0xFF) return nullptr;
    Bitmap out;
    if (!DecodeJpegInto(v.data(), size_t(v.size()), &out)) return nullptr;
    return StdPicture::FromBitmap(std::move(out));
}

}  // namespace

// Tries each decoder in turn; null from one means the next gets its chance. A ReadError ends the
// whole attempt, which loses nothing because the three signatures exclude one another. Callers see
// every failure handled here as null.
std::shared_ptr<StdPicture> PictureFromBytes(ByteView bytes) {
    try {
        if (auto p = DecodeBmp(bytes)) return p;
        if (auto p = DecodeGif(bytes)) return p;
        return DecodeJpeg(bytes);
    } catch (const ReadError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace imaging
