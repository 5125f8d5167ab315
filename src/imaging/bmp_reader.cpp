/*
 * Turns a byte stream into a 32-bit image held by the caller's cImage32. LoadStream reads the
 * header and copies uncompressed 32-bit pixels directly; other input it can read goes through a
 * StdPicture, which ConvertstdPicTo32bpp draws into the host's DIB at screen size. Both routes end
 * by setting the host's alpha flag and image type, which for 32-bit sources come from
 * ScanAlphaChannel.
 */
#include "imaging/bmp_reader.h"

#include <cstring>

namespace imaging {

bool cBmpReader::LoadStream(const ByteArray& inStream, cImage32* cHost, int64_t streamOffset, int64_t streamLength) {
    ByteView v = ByteView::Of(inStream, streamOffset, streamLength);
    int bitsPerPixel = 0;
    // The compression field at offset 30 is the last one read, so 34 bytes are enough.
    if (v.Has(0, 34) && v.U8(0) == 0x42 && v.U8(1) == 0x4D) {
        bitsPerPixel = v.U16(28);
        int32_t width = v.I32(18), height = v.I32(22);
        if (width < 1 || height == 0) return false;
        // The pixel offset is unsigned and every sum is taken in 64 bits.
        int64_t absHeight = height < 0 ? -int64_t(height) : int64_t(height);
        int64_t pixelOffset = v.U32(10);
        int32_t rowSize = AlignedScanWidth(bitsPerPixel, width);
        // Checked before the host is touched, so the row copies below cannot run past the stream.
        bool fits = rowSize >= 0 && v.Has(pixelOffset, int64_t(rowSize) * absHeight);
        if (fits && bitsPerPixel == 32 && v.U32(30) == 0) {
            // A height of -2147483648 gives an absHeight one above INT32_MAX, which the cast could
            // not hold.
            if (absHeight > INT32_MAX || !cHost->InitializeDIB(width, int32_t(absHeight))) return false;
            const int64_t w = cHost->ScanWidth();
            uint8_t* bits = cHost->BitsPointer();
            // A negative height means the rows are stored top first; they are copied in reverse so
            // the DIB is bottom-up either way.
            if (height < 0) {
                for (int64_t i = 0; i < absHeight; ++i)
                    std::memcpy(bits + i * w, v.Ptr(pixelOffset + (absHeight - 1 - i) * w, w), size_t(w));
            } else {
                std::memcpy(bits, v.Ptr(pixelOffset, absHeight * w), size_t(absHeight * w));
            }
            bool alpha = false;
            int32_t type = 0;
            ScanAlphaChannel(bits, cHost->Width(), cHost->Height(), true, alpha, type);
            cHost->SetAlpha(alpha);
            cHost->SetImageType(type);
            return true;
        }
    }
    if (cHost->Handle() != 0) return false;
    auto picture = PictureFromBytes(v);
    if (!picture) return false;
    return ConvertstdPicTo32bpp(picture, cHost, bitsPerPixel);
}

void cBmpReader::ScanAlphaChannel(uint8_t* pixels, int32_t width, int32_t height, bool premultiply, bool& alpha,
                                  int32_t& imageType) {
    // State 0: nothing against premultiplied so far; 1: a coloured pixel with zero alpha was met;
    // 2: certainly unmultiplied, which ends the scan.
    int state = 0;
    int64_t zeros = 0;
    const int64_t count = int64_t(width) * height;
    for (int64_t i = 0; i < count && state != 2; ++i) {
        const uint8_t* p = pixels + i * 4;
        uint8_t a = p[3];
        if (a == 0) {
            if (state == 0 && (p[0] | p[1] | p[2]) != 0) state = 1;
            ++zeros;
        } else if (a == 255) {
            if (state == 1) state = 2;
        } else {
            // A premultiplied colour cannot exceed its alpha: blue 200 with alpha 128 settles it,
            // and is later scaled to 200 * 128 / 255 = 100.
            if (state == 1 || p[0] > a || p[1] > a || p[2] > a) state = 2;
        }
    }
    // State 2 needs a pixel with nonzero alpha, so a scan cut short never gets here with all
    // zeros.
    if (zeros == count) {
        imageType = 1;
        alpha = false;
        return;
    }
    alpha = true;
    if (state == 0) {
        imageType = 7;
        return;
    }
    imageType = 6;
    if (!premultiply) return;
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        uint32_t a = p[3];
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
        } else if (a != 255) {
            p[0] = uint8_t(p[0] * a / 255);
            p[1] = uint8_t(p[1] * a / 255);
            p[2] = uint8_t(p[2] * a / 255);
        }
    }
}

int32_t cBmpReader::HimetricToPixels(int32_t himetric, bool horizontal) {
    int64_t product = int64_t(himetric) * 1440;
    // Lengths above 1491308 would take the twips product out of the 32-bit range.
    if (product > INT32_MAX || product < INT32_MIN) return -1;
    (void)horizontal;  // the same twips per pixel both ways
    return static_cast<int32_t>(RoundHalfEven(double(product) / 2540.0 / kTwipsPerPixel));
}

bool cBmpReader::ConvertstdPicTo32bpp(const std::shared_ptr<StdPicture>& stdPic, cImage32* cHost, int bitCount) {
    if (!stdPic || stdPic->Type() == kPicTypeNone) return false;
    int32_t cx = HimetricToPixels(stdPic->Width(), true);
    int32_t cy = HimetricToPixels(stdPic->Height(), false);
    if (cx < 0 || cy < 0) return false;
    if (!cHost->InitializeDIB(cx, cy)) return false;
    DeviceContext* dc = cHost->LoadDIBinDC(true);
    if (dc) stdPic->Render(*dc, 0, 0, cx, cy);
    cHost->LoadDIBinDC(false);
    bool alpha = false;
    int32_t type = 1;
    // Zero means the stream's header gave no depth, so the picture's own bitmap is asked.
    if (bitCount == 0 && stdPic->BitmapHandle()) bitCount = stdPic->BitmapHandle()->bitsPerPixel;
    if (bitCount == 32) ScanAlphaChannel(cHost->BitsPointer(), cHost->Width(), cHost->Height(), true, alpha, type);
    cHost->SetAlpha(alpha);
    cHost->SetImageType(type);
    return true;
}

}  // namespace imaging
