/*
 * Blends a rectangle of one 32-bit surface onto another, scaling it on the way. For each
 * destination pixel left after clipping, AlphaBlend picks a box of source pixels, averages it,
 * scales the result by the constant alpha and adds what remains of the destination. Source colours
 * are not multiplied by their own alpha here, so they have to arrive premultiplied.
 */
#include "imaging/device_context.h"

#include <algorithm>
#include <cstdint>

namespace imaging {

namespace {

// Rounds to the nearest whole: 127 gives 0, 128 gives 1.
inline uint32_t Div255(uint32_t v) {
    return (v + 127) / 255;
}

struct Sample {
    uint32_t b, g, r, a;
};

}  // namespace

bool AlphaBlend(DeviceContext& dest, int x, int y, int dx, int dy, const DeviceContext& src, int sx, int sy, int sw,
                int sh, uint32_t blendFunction) {
    if (dx <= 0 || dy <= 0 || sw <= 0 || sh <= 0) return false;
    if (!src.HasBitmap() || !dest.HasBitmap()) return false;
    if (sx < 0 || sy < 0 || int64_t(sx) + sw > src.Width() || int64_t(sy) + sh > src.Height()) return false;
    const uint32_t constantAlpha = (blendFunction >> 16) & 0xFF;
    const bool perPixel = ((blendFunction >> 24) & 0xFF) == 1;
    const bool halftone = dest.StretchBltMode() == kHalftone;

    // Clipping is done in 64 bits, and offsets are still counted from the unclipped x and y, so a
    // partly hidden picture keeps its scale.
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t(x) + dx, dest.Width());
    int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t(y) + dy, dest.Height());
    for (int64_t ty = y0; ty < y1; ++ty) {
        int64_t j = ty - y;
        int64_t rowFrom = sy + j * sh / dy, rowTo = sy + (j + 1) * sh / dy;
        // Shrinking 10 rows to 4, row 1 averages source rows 2 to 4 in halftone mode and otherwise
        // takes row 3, under its centre. An empty box, as when enlarging, also falls back to the
        // centre, so n is never zero below.
        if (!halftone || rowTo <= rowFrom) {
            rowFrom = sy + ((2 * j + 1) * sh) / (2 * int64_t(dy));
            rowTo = rowFrom + 1;
        }
        uint8_t* out = dest.Row(static_cast<int>(ty));
        for (int64_t tx = x0; tx < x1; ++tx) {
            int64_t i = tx - x;
            int64_t colFrom = sx + i * sw / dx, colTo = sx + (i + 1) * sw / dx;
            if (!halftone || colTo <= colFrom) {
                colFrom = sx + ((2 * i + 1) * sw) / (2 * int64_t(dx));
                colTo = colFrom + 1;
            }
            Sample s{0, 0, 0, 0};
            uint64_t sb = 0, sg = 0, sr = 0, sa = 0, n = 0;
            for (int64_t ry = rowFrom; ry < rowTo; ++ry) {
                const uint8_t* p = src.Pixel(static_cast<int>(colFrom), static_cast<int>(ry));
                for (int64_t rx = colFrom; rx < colTo; ++rx, p += 4) {
                    sb += p[0];
                    sg += p[1];
                    sr += p[2];
                    sa += p[3];
                    ++n;
                }
            }
            s.b = uint32_t((sb + n / 2) / n);
            s.g = uint32_t((sg + n / 2) / n);
            s.r = uint32_t((sr + n / 2) / n);
            s.a = uint32_t((sa + n / 2) / n);
            if (!perPixel) s.a = 255;
            uint8_t* d = out + 4 * tx;
            uint32_t cb = Div255(s.b * constantAlpha), cg = Div255(s.g * constantAlpha),
                     cr = Div255(s.r * constantAlpha);
            uint32_t ca = Div255(s.a * constantAlpha);
            uint32_t keep = 255 - ca;
            // With constant alpha 128 and no pixel alpha, 200 over 50 gives 100 + 25 = 125. The
            // cap matters when a colour exceeds its alpha, where the sum could pass 255 and wrap.
            d[0] = uint8_t(std::min<uint32_t>(255, cb + Div255(d[0] * keep)));
            d[1] = uint8_t(std::min<uint32_t>(255, cg + Div255(d[1] * keep)));
            d[2] = uint8_t(std::min<uint32_t>(255, cr + Div255(d[2] * keep)));
            d[3] = uint8_t(std::min<uint32_t>(255, ca + Div255(d[3] * keep)));
        }
    }
    return true;
}

}  // namespace imaging
