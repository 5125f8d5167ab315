#pragma once
// Cutting a page picture out of the render of a whole page. The page is rendered with everything on it
// (every header and footer the page shows, floating shapes, the page background); the content options
// choose the part kept:
//   body only                 the text area: inside all four margins;
//   with header and footer    the band from the header distance down to the footer distance, as wide as
//                             the text area;
//   with margins as well      the whole page;
//   margins without header    the whole page with the header and footer bands blanked to the background.
#include "imaging/picture_saver.h"

namespace imaging {

// The page setup that governs one page, in points.
struct PageGeometry {
    float width = 595.3f, height = 841.9f;
    float top = 72, bottom = 72, left = 90, right = 90;
    float headerDistance = 42.55f, footerDistance = 49.6f;
};

struct PageCut {
    bool headerFooter = true;  // 包含页眉页脚
    bool margins = false;      // 包含页边距
};

// Pixels of a picture for a length in points at a scale in percent (100: one pixel per 1/96 inch).
double PixelsPerPoint(int scalePercent);

// The rectangle kept, in pixels of a render whose size is given. Margins that leave no room (larger
// than the page) keep the whole page.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelRect CutRect(const PageGeometry& g, const PageCut& cut, int renderWidth, int renderHeight);

// The page picture: the cut of the render, which shows the page at its full size.
Raster ComposePagePicture(const Raster& render, const PageGeometry& g, const PageCut& cut);

}  // namespace imaging
