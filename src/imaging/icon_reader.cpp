/*
 * Reads an icon or cursor directory, picks one entry and turns it into premultiplied, bottom-up
 * pixels in the host image. LoadStream checks the directory before choosing, because that pass
 * also corrects the sizes and depths that SelectEntry scores. A PNG entry then goes to cPngReader
 * and a bitmap entry to ConvertBitmapEntry. ConvertstdPicTo32bpp starts from a picture object and
 * needs no directory. Both bitmap routes end in ApplyMask, which expects the colours to be in
 * place and sets the image type and alpha flag.
 */
#include "imaging/icon_reader.h"

#include <cstdlib>
#include <cstring>

#include "imaging/png_reader.h"

namespace imaging {

namespace {

// Kept in wPlanes to tag PNG entries. LoadStream first resets wPlanes to 1, so a value from the
// file cannot pass for the tag. IsPngEntry compares with a literal 255, so the two must change
// together.
constexpr uint16_t kPngMarker = 255;

// Applies the transparency of an entry to the image: the alpha bytes of a 32-bit entry, or the AND
// mask (`maskBit(x, memoryRow)`) of any other depth.
template <typename MaskBit, typename AlphaAt>
void ApplyMask(cImage32* cHost, int bitCount, bool isCursor, MaskBit maskBit, AlphaAt alphaAt) {
    uint8_t* bits = cHost->BitsPointer();
    if (!bits) return;
    const int w = cHost->Width(), h = cHost->Height();
    // For 32-bit entries the alpha bytes alone decide; the AND mask is not consulted.
    if (bitCount == 32) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = bits + (int64_t(y) * w + x) * 4;
                uint32_t a = alphaAt(x, y);
                if (a == 0) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                } else if (a == 255) {
                    p[3] = 255;
                } else {
                    // Source colours are not premultiplied yet: 200 at alpha 128 becomes 128 * 200
                    // / 255 = 100.
                    p[0] = uint8_t(a * p[0] / 255);
                    p[1] = uint8_t(a * p[1] / 255);
                    p[2] = uint8_t(a * p[2] / 255);
                    p[3] = uint8_t(a);
                }
            }
        }
        cHost->SetImageType(isCursor ? kImageCursor32 : kImageIcon32);
        cHost->SetAlpha(true);
        return;
    }
    bool anySet = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bits + (int64_t(y) * w + x) * 4;
            if (maskBit(x, y)) {
                // Whatever colour lies under a set mask bit is dropped, so pixels that would
                // invert the screen become plain transparent.
                p[0] = p[1] = p[2] = p[3] = 0;
                anySet = true;
            } else {
                p[3] = 255;
            }
        }
    }
    cHost->SetImageType(isCursor ? kImageCursorMasked : kImageIconMasked);
    // With no mask bit set every pixel is opaque, and the image can be drawn without per-pixel
    // alpha.
    cHost->SetAlpha(anySet);
}

}  // namespace

bool cIconReader::LoadStream(const ByteArray& inStream, int32_t desiredWidth, int32_t desiredHeight, cImage32* cHost,
                             int64_t streamOffset, int64_t streamLength) {
    SourceBytes = ByteView::Of(inStream, streamOffset, streamLength);
    const ByteView& s = SourceBytes;
    bool result = false;
    chosen_ = 0;
    try {
        if (!s.Has(0, 6)) throw ReadError();
        headerReserved_ = s.U16(0);
        headerType_ = s.U16(2);
        headerCount_ = s.U16(4);
        if (headerCount_ < 1 || headerReserved_ != 0 || (headerType_ != 1 && headerType_ != 2) ||
            !s.Has(6, 16 * int64_t(headerCount_)))
            throw ReadError();
        IconEntries.assign(headerCount_, IconEntry{});
        // Directory and data sizes together must fit the stream: two entries of 1000 bytes need 6
        // + 32 + 2000 = 2038 bytes. The sum is 64-bit because each size can take up all 32 bits.
        int64_t sum = 6 + 16 * int64_t(headerCount_);
        for (int i = 0; i < headerCount_; ++i) {
            int64_t at = 6 + 16 * int64_t(i);
            IconEntry& e = IconEntries[i];
            e.bWidth = s.U8(at);
            e.bHeight = s.U8(at + 1);
            e.bColorCount = s.U8(at + 2);
            e.bReserved = s.U8(at + 3);
            e.wPlanes = s.U16(at + 4);
            e.wBitCount = s.U16(at + 6);
            e.dwBytesInRes = s.U32(at + 8);
            e.dwImageOffset = s.U32(at + 12);
            sum += e.dwBytesInRes;
        }
        if (sum > s.size()) throw ReadError();

        // Every entry's data must lie inside the bytes, and be long enough to say what it holds.
        bool accepted = true;
        for (IconEntry& e : IconEntries) {
            if (!s.Has(e.dwImageOffset, e.dwBytesInRes) || e.dwBytesInRes < 16) throw ReadError();
            e.wPlanes = 1;
            // In a bitmap header offset 14 holds the bit count. In a PNG the same two bytes are
            // the "DR" of IHDR, 0x44 0x52, which read little-endian give 0x5244.
            uint16_t headerBits = s.U16(e.dwImageOffset + 14);
            if (headerBits == 0) {
                if (e.wBitCount == 0) accepted = false;
            } else if (headerBits == 0x5244) {
                accepted = CheckPngEntry(e);
            } else {
                if (headerBits > 32767) throw ReadError();
                // The bitmap's own header overrules the depth in the directory.
                e.wBitCount = headerBits;
            }
        }
        if (!accepted) throw ReadError();

        // The directory counts as valid from here. If ConvertBitmapEntry returns false the result
        // stays true and the host is emptied, so callers have to look at the host's handle as
        // well.
        result = true;
        if (desiredWidth < 1) desiredWidth = 48;
        if (desiredHeight < 1) desiredHeight = 48;
        chosen_ = SelectEntry(desiredWidth, desiredHeight);
        const IconEntry& entry = IconEntries[chosen_ - 1];
        if (IsPngEntry(entry)) {
            cPngReader png;
            // Entry offsets count from the start of the icon data, but the PNG reader gets the
            // whole stream, so streamOffset is added back.
            result = png.LoadStream(inStream, cHost, streamOffset + entry.dwImageOffset, entry.dwBytesInRes);
            if (cHost->Handle() != 0) cHost->SetImageType(kImageIconPng);
        } else if (!ConvertBitmapEntry(entry, cHost)) {
            cHost->DestroyDIB();
        }
    } catch (const ReadError&) {
        result = false;
    }
    SourceBytes = ByteView();
    return result;
}

// Replaces the directory's size with the one in the PNG header and fills in a missing depth, so
// that SelectEntry can score the entry like a bitmap. Returns false if the signature or IHDR is
// absent or no depth results.
bool cIconReader::CheckPngEntry(IconEntry& e) {
    e.wPlanes = kPngMarker;
    const ByteView& s = SourceBytes;
    try {
        static const uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
        const ByteView d = s.Sub(e.dwImageOffset, e.dwBytesInRes);
        if (std::memcmp(d.Ptr(0, 8), sig, 8) != 0 || std::memcmp(d.Ptr(12, 4), "IHDR", 4) != 0) return false;
        int32_t width = static_cast<int32_t>(d.U32BE(16));
        int32_t height = static_cast<int32_t>(d.U32BE(20));
        // A size byte cannot hold 256, so 0 stands for it, as EntryWidth expects. A size outside 1
        // to 256 leaves the byte alone and clears the depth, which is then read from the PNG.
        if (width == 256)
            e.bWidth = 0;
        else if (width >= 1 && width <= 255)
            e.bWidth = uint8_t(width);
        else
            e.wBitCount = 0;
        if (height == 256)
            e.bHeight = 0;
        else if (height >= 1 && height <= 255)
            e.bHeight = uint8_t(height);
        else
            e.wBitCount = 0;
        if (e.wBitCount == 0) {
            // PNG depth is per channel, so it is turned into bits per pixel: types 4 and 6 carry
            // alpha and count as 32, type 2 is RGB and counts as 24. Grey and palette images keep
            // their depth unless it is 16.
            int depth = d.U8(24);
            e.wBitCount = depth;
            if (depth == 16) {
                e.wBitCount = 32;
            } else if (depth != 0) {
                int colourType = d.U8(25);
                if (colourType == 4 || colourType == 6)
                    e.wBitCount = 32;
                else if (colourType == 2)
                    e.wBitCount = 24;
            }
        }
        return e.wBitCount > 0;
    } catch (const ReadError&) {
        e.wBitCount = 0;
        return false;
    }
}

// Scores each entry by its distance from the wanted size plus its distance from 32 bits; 0 is a
// perfect match and wins at once. For 48x48, a 64x64 entry at 32 bits scores 16 + 16 = 32 and a
// 48x48 entry at 8 bits scores 24, so the latter wins.
int cIconReader::SelectEntry(int32_t wantedWidth, int32_t wantedHeight) const {
    const int n = static_cast<int>(IconEntries.size());
    if (n == 1) return 1;
    int64_t best = 10000;
    int choice = 0;
    std::vector<int64_t> scores(n, 0);
    for (int i = 0; i < n; ++i) {
        const IconEntry& e = IconEntries[i];
        if (e.wBitCount == 0) continue;
        int64_t dw = int64_t(EntryWidth(e)) - wantedWidth;
        // A shortfall counts double and stays negative: 32x32 against 48x48 at 32 bits gives -32 -
        // 32 = -64, which the first pass passes over in favour of positive scores.
        if (EntryWidth(e) < wantedWidth) dw *= 2;
        int64_t dh = int64_t(EntryHeight(e)) - wantedHeight;
        if (EntryHeight(e) < wantedHeight) dh *= 2;
        int64_t score = dw + dh + std::llabs(32 - int64_t(e.wBitCount));
        // Keeps such an entry out of both passes: the first takes positive scores only, the second
        // only totals below 10000.
        if (e.wBitCount > 32) score = -10000;
        scores[i] = score;
        if (score == 0) return i + 1;
        if (score > 0 && score < best) {
            best = score;
            choice = i + 1;
        }
    }
    if (choice != 0) return choice;
    // Reached when no score was positive, as when all entries are too small. The smallest
    // magnitude wins, and walking backwards with a strict comparison gives ties to the later
    // entry.
    for (int i = n - 1; i >= 0; --i) {
        int64_t score = std::llabs(scores[i]) + std::llabs(32 - int64_t(IconEntries[i].wBitCount));
        if (score < best) {
            best = score;
            choice = i + 1;
        }
    }
    return choice == 0 ? 1 : choice;
}

bool cIconReader::ConvertBitmapEntry(const IconEntry& e, cImage32* cHost) {
    const ByteView d = SourceBytes.Sub(e.dwImageOffset, e.dwBytesInRes);
    // The size comes from the directory entry, since the height in an icon's bitmap header counts
    // colour and mask rows together.
    const int width = EntryWidth(e), height = EntryHeight(e), bitCount = e.wBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    int64_t headerSize = d.U32(0);
    if (headerSize < 40 || d.U32(16) != 0) return false;  // uncompressed bitmaps only
    const int64_t colorRow = AlignedScanWidth(bitCount, width), maskRow = AlignedScanWidth(1, width);
    const int64_t colorBitsSize = colorRow * height, maskSize = maskRow * height;
    // The palette the entry really holds: what its data leave room for, at most a full table.
    int64_t paletteCount = 0;
    if (bitCount <= 8) {
        int64_t full = int64_t(1) << bitCount;
        // What remains after header, colour rows and mask is palette, at 4 bytes an entry. A 32x32
        // entry at 4 bits with 744 bytes leaves 744 - (512 + 128 + 40) = 64 bytes, so 16 colours.
        paletteCount = (e.dwBytesInRes - (colorBitsSize + maskSize + d.U8(0))) / 4;
        if (paletteCount <= 0 || paletteCount > full) paletteCount = full;
    }
    const int64_t colorBitsOffset = headerSize + 4 * paletteCount;
    if (!d.Has(colorBitsOffset, colorBitsSize)) return false;
    // The mask is located from the end of the data. A 32-bit entry may lack one, since its alpha
    // is used instead.
    const int64_t maskOffset = e.dwBytesInRes - maskSize;
    if (bitCount != 32 && maskOffset < 0) return false;
    if (!d.Has(headerSize, 4 * paletteCount)) return false;

    if (!cHost->InitializeDIB(width, height)) return false;
    uint8_t* bits = cHost->BitsPointer();
    const uint8_t* palette = d.Ptr(headerSize, 4 * paletteCount);
    // Source and image rows are both bottom-up, so row y is copied to row y without a flip.
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = d.Ptr(colorBitsOffset + y * colorRow, colorRow);
        uint8_t* out = bits + int64_t(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            if (bitCount <= 8) {
                int bitPos = x * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bitPos 12:
                // byte 1, shift 0, the low half.
                int index = (src[bitPos / 8] >> (8 - bitCount - bitPos % 8)) & ((1 << bitCount) - 1);
                if (index < paletteCount) std::memcpy(out, palette + 4 * index, 3);
            } else if (bitCount == 16) {
                unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
                unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                // Five bits are widened by repeating the top ones below, so 31 becomes 248 | 7 =
                // 255 and 0 stays 0.
                out[0] = uint8_t((b << 3) | (b >> 2));
                out[1] = uint8_t((g << 3) | (g >> 2));
                out[2] = uint8_t((r << 3) | (r >> 2));
            } else {
                // Alpha is left at 0 here; ApplyMask fetches it from the source bytes.
                std::memcpy(out, src + x * (bitCount / 8), 3);
            }
        }
    }
    const bool isCursor = headerType_ == 2;
    ApplyMask(
        cHost, bitCount, isCursor,
        [&](int x, int y) {
            const uint8_t* row = d.Ptr(maskOffset + y * maskRow, maskRow);
            return ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
        },
        [&](int x, int y) { return d.U8(colorBitsOffset + y * colorRow + 4 * x + 3); });
    return true;
}

bool cIconReader::ConvertstdPicTo32bpp(const std::shared_ptr<StdPicture>& stdPic, cImage32* cHost) {
    if (!stdPic || stdPic->Type() != kPicTypeIcon || !stdPic->IconHandle()) return false;
    const IconInfo& info = *stdPic->IconHandle();
    int w, h;
    if (info.color) {
        w = info.color->width;
        h = info.color->height;
        if (!cHost->InitializeDIB(w, h)) return false;
        uint8_t* bits = cHost->BitsPointer();
        // Picture rows run top-down and image rows bottom-up, so row 0 lands in row h - 1.
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + int64_t(h - 1 - y) * w * 4, info.color->pixels.data() + int64_t(y) * w * 4,
                        size_t(w) * 4);
    } else {
        w = info.maskWidth;
        // Without a colour bitmap the mask holds two pictures stacked, the AND mask above the XOR
        // mask, so the icon is half as high.
        h = info.maskHeight / 2;
        if (!cHost->InitializeDIB(w, h)) return false;
        DeviceContext* dc = cHost->LoadDIBinDC(true);
        if (dc) stdPic->Render(*dc, 0, 0, w, h);
        cHost->LoadDIBinDC(false);
    }
    // The lookup below reads columns up to w - 1 and rows up to h - 1 of the mask, so a smaller
    // mask is refused.
    if (info.maskWidth < w || info.maskHeight < h) {
        cHost->DestroyDIB();
        return false;
    }
    // The AND mask is the top `h` rows of the mask bitmap; image rows are bottom-up.
    ApplyMask(
        cHost, 1, info.isCursor, [&](int x, int y) { return info.mask[size_t(h - 1 - y) * info.maskWidth + x] != 0; },
        [](int, int) { return 0u; });
    return true;
}

}  // namespace imaging
