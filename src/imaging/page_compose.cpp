/*
 * Cuts the wanted part out of a rendered page. CutRect turns page lengths in points into a pixel
 * rectangle, and ComposePagePicture copies that rectangle row by row. Margins without header and
 * footer take another path, which keeps the full size and paints over the top and bottom bands.
 */
#include "imaging/page_compose.h"

#include <algorithm>
#include <cmath>

namespace imaging {

// A point is 1/72 inch, so at 96 dots per inch 100 percent gives about 1.333 pixels.
double PixelsPerPoint(int scalePercent) {
    return scalePercent / 100.0 * kPictureDpi / 72.0;
}

// With a page 600 points wide rendered at 800 pixels, side margins of 90 put the edges at 120 and
// 680, a width of 560.
PixelRect CutRect(const PageGeometry& g, const PageCut& cut, int renderWidth, int renderHeight) {
    PixelRect whole{0, 0, renderWidth, renderHeight};
    if (cut.margins || g.width <= 0 || g.height <= 0) return whole;
    // The render may differ from the page setup by rounding: lengths are taken in its own measure.
    const double sx = renderWidth / static_cast<double>(g.width);
    const double sy = renderHeight / static_cast<double>(g.height);
    const double left = g.left, right = g.width - g.right;
    const double top = cut.headerFooter ? g.headerDistance : g.top;
    const double bottom = g.height - (cut.headerFooter ? g.footerDistance : g.bottom);
    if (right - left < 1 || bottom - top < 1) return whole;
    PixelRect r;
    r.x = std::clamp(static_cast<int>(std::lround(left * sx)), 0, renderWidth);
    r.y = std::clamp(static_cast<int>(std::lround(top * sy)), 0, renderHeight);
    // The right edge is rounded and held at or beyond r.x before subtracting, so the width cannot
    // be negative.
    r.width = std::clamp(static_cast<int>(std::lround(right * sx)), r.x, renderWidth) - r.x;
    r.height = std::clamp(static_cast<int>(std::lround(bottom * sy)), r.y, renderHeight) - r.y;
    if (r.width <= 0 || r.height <= 0) return whole;
    return r;
}

Raster ComposePagePicture(const Raster& render, const PageGeometry& g, const PageCut& cut) {
    if (render.empty()) return {};
    if (cut.margins && !cut.headerFooter) {
        // The whole page without what stands in the header and footer bands.
        Raster out = render;
        const double sy = render.height / static_cast<double>(g.height > 0 ? g.height : render.height);
        const int top = std::clamp(static_cast<int>(std::lround(g.top * sy)), 0, render.height);
        const int bottom = std::clamp(static_cast<int>(std::lround((g.height - g.bottom) * sy)), top, render.height);
        // The top left pixel stands for the page background.
        const uint32_t background = render.at(0, 0);
        for (int y = 0; y < render.height; ++y) {
            if (y >= top && y < bottom) continue;
            std::fill_n(out.pixels.begin() + ptrdiff_t(y) * out.width, out.width, background);
        }
        return out;
    }
    const PixelRect r = CutRect(g, cut, render.width, render.height);
    Raster out(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        std::copy_n(render.pixels.begin() + ptrdiff_t(r.y + y) * render.width + r.x, r.width,
                    out.pixels.begin() + ptrdiff_t(y) * r.width);
    return out;
}

}  // namespace imaging
