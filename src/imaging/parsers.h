// Helpers shared by the image readers: bounded views over the caller's bytes, row sizes,
// byte order and the size limit every reader checks before it takes memory for a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace imaging {

using ByteArray = std::vector<uint8_t>;

class StdPicture;

// Raised inside a reader when the data end early or a value from the file does not add up;
// each reader catches it at its own boundary, it never reaches a caller of the library.
struct ReadError : std::runtime_error {
    ReadError() : std::runtime_error("image data out of range") {}
};

// A read-only window of `length` bytes over a caller's array. Every offset and length is checked in
// 64-bit arithmetic before anything is read.
class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, int64_t length) : data_(data), length_(length < 0 ? 0 : length) {}

    // The view of `length` bytes from `start` of `bytes`, cut to the bytes the array really holds.
    static ByteView Of(const ByteArray& bytes, int64_t start, int64_t length);

    int64_t size() const { return length_; }
    const uint8_t* data() const { return data_; }
    bool Has(int64_t pos, int64_t count) const {
        return pos >= 0 && count >= 0 && pos <= length_ && count <= length_ - pos;
    }
    void Need(int64_t pos, int64_t count) const {
        if (!Has(pos, count)) throw ReadError();
    }
    uint8_t U8(int64_t pos) const {
        Need(pos, 1);
        return data_[pos];
    }
    uint16_t U16(int64_t pos) const {
        Need(pos, 2);
        return static_cast<uint16_t>(data_[pos] | (data_[pos + 1] << 8));
    }
    uint32_t U32(int64_t pos) const {
        Need(pos, 4);
        return static_cast<uint32_t>(data_[pos]) | (static_cast<uint32_t>(data_[pos + 1]) << 8) |
               (static_cast<uint32_t>(data_[pos + 2]) << 16) | (static_cast<uint32_t>(data_[pos + 3]) << 24);
    }
    int32_t I32(int64_t pos) const { return static_cast<int32_t>(U32(pos)); }
    uint32_t U32BE(int64_t pos) const {
        Need(pos, 4);
        return (static_cast<uint32_t>(data_[pos]) << 24) | (static_cast<uint32_t>(data_[pos + 1]) << 16) |
               (static_cast<uint32_t>(data_[pos + 2]) << 8) | static_cast<uint32_t>(data_[pos + 3]);
    }
    const uint8_t* Ptr(int64_t pos, int64_t count) const {
        Need(pos, count);
        return data_ + pos;
    }
    ByteView Sub(int64_t pos, int64_t count) const {
        Need(pos, count);
        return ByteView(data_ + pos, count);
    }

private:
    const uint8_t* data_ = nullptr;
    int64_t length_ = 0;
};

// True when the array holds no elements.
bool IsUnsizedArray(const ByteArray& bytes);

// Bytes of one DIB row of that depth and width, rounded up to 32-bit words; -1 when it overflows
// a signed 32-bit value.
int32_t AlignedScanWidth(int bitDepth, int64_t width);

// The value with its four bytes reversed.
int32_t SwapBytes32(int32_t value);

// The system picture loader: BMP of any depth, GIF and JPEG from `length` bytes at `start`.
// Returns no picture when the bytes are not one of these or do not decode.
std::shared_ptr<StdPicture> PictureFromBytes(const ByteArray& bytes, int64_t start, int64_t length);
std::shared_ptr<StdPicture> PictureFromBytes(ByteView bytes);

// The largest picture, in pixels, that any reader will create. Pictures beyond it are refused
// before their memory is taken.
int64_t MaxPixelCount();
void SetMaxPixelCount(int64_t pixels);
bool PixelCountAllowed(int64_t width, int64_t height);

// Round to nearest with halves to the even neighbour.
int64_t RoundHalfEven(double value);

}  // namespace imaging
