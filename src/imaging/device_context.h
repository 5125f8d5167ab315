// A drawing target over 32-bit pixels (blue, green, red, alpha; premultiplied when they carry
// alpha) and the alpha blend onto it. The drawing layer hands its 32-bit surfaces in as a
// DeviceContext; an image gives one over its own pixel memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

enum StretchMode : int { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };

class DeviceContext {
public:
    DeviceContext() = default;
    // `stride` is the byte distance from one row to the row below; negative for bottom-up memory.
    DeviceContext(uint8_t* bits, int width, int height, ptrdiff_t stride)
        : bits_(bits), width_(width), height_(height), stride_(stride) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasBitmap() const { return bits_ != nullptr && width_ > 0 && height_ > 0; }
    // Row y counted from the top.
    uint8_t* Row(int y) const { return bits_ + stride_ * y; }
    uint8_t* Pixel(int x, int y) const { return Row(y) + 4 * static_cast<ptrdiff_t>(x); }

    int StretchBltMode() const { return stretchMode_; }
    int SetStretchBltMode(int mode) {
        int old = stretchMode_;
        stretchMode_ = mode;
        return old;
    }

    // Selects another bitmap; gives back the previous one's description.
    struct Bitmap {
        uint8_t* bits = nullptr;
        int width = 0, height = 0;
        ptrdiff_t stride = 0;
    };
    Bitmap Select(const Bitmap& bitmap) {
        Bitmap old{bits_, width_, height_, stride_};
        bits_ = bitmap.bits;
        width_ = bitmap.width;
        height_ = bitmap.height;
        stride_ = bitmap.stride;
        return old;
    }

private:
    uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    ptrdiff_t stride_ = 0;
    int stretchMode_ = kBlackOnWhite;
};

// Blend function as a packed 32-bit value: byte 0 operation (0 = source over), byte 1 flags,
// byte 2 constant alpha, byte 3 alpha format (1 = per-pixel premultiplied alpha).
constexpr uint32_t MakeBlendFunction(uint8_t constantAlpha, bool perPixelAlpha) {
    return (static_cast<uint32_t>(constantAlpha) << 16) | (perPixelAlpha ? 0x01000000u : 0u);
}

// Blends the source rectangle onto the destination rectangle, stretching when the sizes differ
// (area averaging in halftone mode, nearest pixel otherwise). Without per-pixel alpha the source
// counts as opaque. Returns false for empty or out-of-range source rectangles.
bool AlphaBlend(DeviceContext& dest, int x, int y, int dx, int dy, const DeviceContext& src, int sx, int sy, int sw,
                int sh, uint32_t blendFunction);

}  // namespace imaging
