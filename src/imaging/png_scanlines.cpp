// PNG scanlines: the row filters, Adam7 passes and the conversion of samples into premultiplied
// 32-bit pixels of the host image.
#include <cstdlib>
#include <cstring>

#include "imaging/png_reader.h"

namespace imaging {

namespace {

// Picks the neighbour closest to a + b - c. Ties go to left, then above, then upper left, and must
// match the encoder: a=10, b=20, c=12 gives p=18 and distances 8, 2 and 6, so b.
int PaethPredictor(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

}  // namespace

void cPngReader::CreateDefaultPalette() {
    if ((ColorType != 0 && ColorType != 3) || !IsUnsizedArray(Palette)) return;
    // Room for 256 entries means an index of up to 8 bits cannot run past a default palette;
    // entries not set below stay black.
    Palette.assign(768, 0);
    if (ColorType == 0 && BitDepth <= 8) {
        // 255 divides evenly by 1, 3, 15 and 255, so the ramp ends exactly at white: at depth 4
        // the factor is 17 and sample 7 becomes 119.
        int top = (1 << BitDepth) - 1;
        for (int i = 1; i <= top; ++i)
            Palette[3 * i] = Palette[3 * i + 1] = Palette[3 * i + 2] = uint8_t(i * (255 / top));
    } else if (ColorType == 3 && BitDepth == 1) {
        Palette[3] = Palette[4] = Palette[5] = 255;
    }
}

// Undoes the filter in place, adding modulo 256. The row above must already be unfiltered, so rows
// have to be handled from the top down. bpp is the distance to the left neighbour, and neighbours
// outside the picture count as 0.
void cPngReader::UnfilterRow(uint8_t* buffer, int64_t r, int64_t stride, int bpp) {
    uint8_t* row = buffer + r * stride + 1;
    const uint8_t* prev = r > 0 ? buffer + (r - 1) * stride + 1 : nullptr;
    const int64_t n = stride - 1;
    switch (buffer[r * stride]) {
        case 1:
            for (int64_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            break;
        case 2:
            if (prev)
                for (int64_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prev[i]);
            break;
        case 3:
            for (int64_t i = 0; i < n; ++i) {
                int a = i >= bpp ? row[i - bpp] : 0, b = prev ? prev[i] : 0;
                // a and b are summed as ints, so 200 and 101 average to 150 without wrapping at
                // 256.
                row[i] = uint8_t(row[i] + (a + b) / 2);
            }
            break;
        case 4:
            for (int64_t i = 0; i < n; ++i) {
                int a = i >= bpp ? row[i - bpp] : 0, b = prev ? prev[i] : 0;
                int c = (prev && i >= bpp) ? prev[i - bpp] : 0;
                row[i] = uint8_t(row[i] + PaethPredictor(a, b, c));
            }
            break;
        default:
            break;
    }
}

bool cPngReader::DecodeNonInterlaced(std::vector<uint8_t>& buffer) {
    int bits = 0, bpp = 0;
    GetPixelSizes(bits, bpp);
    const int64_t stride = GetRowBytes(Width, bits) + 1;
    if (int64_t(buffer.size()) < stride * Height) return false;
    // Unfiltering runs over the complete buffer first; conversion with pass 8 then visits each
    // pixel.
    for (int64_t r = 0; r < Height; ++r) UnfilterRow(buffer.data(), r, stride, bpp);
    return ConvertRowsTo32bpp(buffer.data(), 8, Height, stride);
}

bool cPngReader::DecodeInterlaced(std::vector<uint8_t>& buffer) {
    int bits = 0, bpp = 0;
    GetPixelSizes(bits, bpp);
    // One work buffer, sized for the largest pass, serves all seven.
    int64_t biggest = 0;
    for (int p = 1; p <= 7; ++p) {
        int64_t w, h;
        PassSize(p, w, h);
        if (w > 0 && h > 0 && h * (GetRowBytes(w, bits) + 1) > biggest) biggest = h * (GetRowBytes(w, bits) + 1);
    }
    std::vector<uint8_t> work(size_t(biggest), 0);
    int64_t offset = 0;
    for (int p = 1; p <= 7; ++p) {
        int64_t w, h;
        PassSize(p, w, h);
        // Empty passes have no bytes in the stream, not even filter bytes. Skipping them as
        // GetRawDataSize does keeps offset on the start of the next pass.
        if (w == 0 || h == 0) continue;
        const int64_t stride = GetRowBytes(w, bits) + 1;
        if (offset + h * stride > int64_t(buffer.size())) return false;
        // Each pass is filtered as a picture of its own, so its first row must be row 0 here and
        // have no row above.
        std::memcpy(work.data(), buffer.data() + offset, size_t(h * stride));
        for (int64_t r = 0; r < h; ++r) {
            if (work[r * stride] > 4) return false;
            UnfilterRow(work.data(), r, stride, bpp);
        }
        offset += h * stride;
        if (!ConvertRowsTo32bpp(work.data(), p, h, stride)) return false;
    }
    return true;
}

bool cPngReader::ConvertRowsTo32bpp(const uint8_t* buffer, int p, int64_t rowCount, int64_t stride) {
    uint8_t* pixels = Host->BitsPointer();
    if (!pixels) return false;
    const int64_t d = int64_t(Width) * 4;
    int bits = 0, bpp = 0;
    GetPixelSizes(bits, bpp);
    const int depth = BitDepth;
    const int64_t paletteEntries = int64_t(Palette.size()) / 3;
    int64_t y = PassRowStart[p];
    for (int64_t r = 0; r < rowCount && y < Height; ++r, y += PassRowStep[p]) {
        const uint8_t* s = buffer + r * stride + 1;
        // Small samples are packed from the high bits down: at depth 2 the shifts are 6, 4, 2 and
        // 0.
        int bitsLeft = 8 - depth;
        // The host rows run bottom-up: with Height 4, picture row 0 goes to row 3 of the bits.
        uint8_t* out = pixels + (Height - 1 - y) * d;
        for (int64_t x = PassColStart[p]; x < Width; x += PassColStep[p]) {
            int red = 0, green = 0, blue = 0, alpha = 255;
            auto sample = [&](int channel) -> int {
                // A whole sample of 8 or 16 bits.
                return depth == 16 ? (s[2 * channel] << 8) | s[2 * channel + 1] : s[channel];
            };
            // Colours keep just the high byte of a 16-bit sample, while the key comparison uses
            // all of it through sample.
            auto high = [&](int channel) -> int { return depth == 16 ? s[2 * channel] : s[channel]; };
            int index = 0;
            if (depth < 8 || ColorType == 3) index = (s[0] >> bitsLeft) & ((1 << depth) - 1);
            switch (ColorType) {
                case 6:
                    red = high(0);
                    green = high(1);
                    blue = high(2);
                    alpha = high(3);
                    break;
                case 4:
                    red = green = blue = high(0);
                    alpha = high(1);
                    break;
                case 3: {
                    // An index without a palette entry gives up the whole picture, and
                    // DecodeImageData then destroys the image.
                    if (depth > 8 || index >= paletteEntries) return false;
                    red = Palette[3 * index];
                    green = Palette[3 * index + 1];
                    blue = Palette[3 * index + 2];
                    if (TransparentColor != -1 && index < int64_t(TransparencyTable.size()))
                        alpha = TransparencyTable[index];
                    break;
                }
                case 2: {
                    red = high(0);
                    green = high(1);
                    blue = high(2);
                    int64_t key = (int64_t(sample(0)) << 32) | (int64_t(sample(1)) << 16) | sample(2);
                    if (TransparentColor != -1 && key == TransparentColor) alpha = 0;
                    break;
                }
                default: {
                    int64_t value;
                    if (depth == 16) {
                        value = sample(0);
                        red = green = blue = high(0);
                    } else {
                        // The key is compared with this raw value, not with the grey level from
                        // the palette.
                        value = depth < 8 ? index : s[0];
                        if (value >= paletteEntries) return false;
                        red = Palette[3 * value];
                        green = Palette[3 * value + 1];
                        blue = Palette[3 * value + 2];
                    }
                    if (TransparentColor != -1 && value == TransparentColor) alpha = 0;
                    break;
                }
            }
            // A fully transparent pixel is not written and keeps what the host held after
            // InitializeDIB.
            if (alpha != 0) {
                uint8_t* px = out + x * 4;
                if (alpha == 255) {
                    px[0] = uint8_t(blue);
                    px[1] = uint8_t(green);
                    px[2] = uint8_t(red);
                } else {
                    // Premultiplies, rounding down: 200 at alpha 128 is stored as 100.
                    px[0] = uint8_t(blue * alpha / 255);
                    px[1] = uint8_t(green * alpha / 255);
                    px[2] = uint8_t(red * alpha / 255);
                }
                px[3] = uint8_t(alpha);
            }
            if (depth >= 8) {
                s += bpp;
            } else if (bitsLeft == 0) {
                ++s;
                bitsLeft = 8 - depth;
            } else {
                bitsLeft -= depth;
            }
        }
    }
    return true;
}

}  // namespace imaging
