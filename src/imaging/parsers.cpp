/*
 * Holds the arithmetic the readers rely on: cutting views to the array, row sizes and the pixel
 * limit. That limit is one value shared by the whole process, so changing it affects every later
 * check.
 */
#include "imaging/parsers.h"

#include <cmath>

namespace imaging {

namespace {
// 64 Mi pixels: 256 MiB of 32-bit pixels.
int64_t g_maxPixels = int64_t(1) << 26;
}  // namespace

ByteView ByteView::Of(const ByteArray& bytes, int64_t start, int64_t length) {
    int64_t size = static_cast<int64_t>(bytes.size());
    if (start < 0) start = 0;
    // A start past the end gives an empty view, not an error.
    if (start >= size || length <= 0) return ByteView(bytes.data() + (start < size ? start : size), 0);
    if (length > size - start) length = size - start;
    return ByteView(bytes.data() + start, length);
}

bool IsUnsizedArray(const ByteArray& bytes) {
    return bytes.empty();
}

// Five pixels of 24 bits make 120 bits, rounded up to 128, or 16 bytes.
int32_t AlignedScanWidth(int bitDepth, int64_t width) {
    if (bitDepth < 0 || bitDepth > 255 || width < 0) return -1;
    int64_t bits = int64_t(bitDepth) * width;
    if (bits > INT32_MAX || bits + 31 > INT32_MAX) return -1;
    return static_cast<int32_t>(((bits + 31) & ~int64_t(31)) / 8);
}

int32_t SwapBytes32(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return static_cast<int32_t>(v);
}

int64_t MaxPixelCount() {
    return g_maxPixels;
}
void SetMaxPixelCount(int64_t pixels) {
    g_maxPixels = pixels;
}
bool PixelCountAllowed(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return false;
    // Keeping both sides within 32 bits means the product below cannot overflow.
    if (width > INT32_MAX || height > INT32_MAX) return false;
    return width * height <= g_maxPixels;
}

// Relies on the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int64_t RoundHalfEven(double value) {
    return static_cast<int64_t>(std::nearbyint(value));
}

std::shared_ptr<StdPicture> PictureFromBytes(const ByteArray& bytes, int64_t start, int64_t length) {
    return PictureFromBytes(ByteView::Of(bytes, start, length));
}

}  // namespace imaging
