/*
 * Draws whole pixels into one buffer of opaque 32-bit values, which Resize allocates and wraps in
 * the device context. Colours come in with red in the low byte and are turned round for storage;
 * Pixel turns them back. Rectangles, level lines and gradients go through FillRect, curved shapes
 * and other lines through put, and both clip to the surface. RoundRectRow gives one row of a
 * rounded rectangle, which the outline here and the region masks share.
 */
#include "gfx/canvas.h"

#include "gfx/region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gfx {

// nearbyint follows the current floating-point rounding mode; under the default one 2.5 gives 2
// and 3.5 gives 4.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

Canvas::Canvas(int width, int height, Colour fill) {
    Resize(width, height, fill);
}

void Canvas::Resize(int width, int height, Colour fill) {
    w_ = std::max(0, width);
    h_ = std::max(0, height);
    px_.assign(static_cast<size_t>(w_) * h_, toArgb(fill));
    // The context is built on the address of px_, which assign may have moved, so it is made anew
    // after each change of size. Rows are 4 bytes per pixel with no padding.
    dc_ = imaging::DeviceContext(reinterpret_cast<std::uint8_t*>(px_.data()), w_, h_, static_cast<ptrdiff_t>(w_) * 4);
}

Colour Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    std::uint32_t p = px_[static_cast<size_t>(y) * w_ + x];
    return base::RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Canvas::SetPixel(int x, int y, Colour c) {
    put(x, y, c);
}

void Canvas::Clear(Colour c) {
    std::fill(px_.begin(), px_.end(), toArgb(c));
}

void Canvas::FillRect(const Rect& r, Colour c) {
    int l = std::max(r.left, 0), t = std::max(r.top, 0), rr = std::min(r.right, w_), b = std::min(r.bottom, h_);
    if (l >= rr || t >= b) return;  // wholly outside the surface
    std::uint32_t v = toArgb(c);
    for (int y = t; y < b; ++y)
        std::fill(px_.begin() + static_cast<ptrdiff_t>(y) * w_ + l, px_.begin() + static_cast<ptrdiff_t>(y) * w_ + rr,
                  v);
}

void Canvas::FrameRect(const Rect& r, Colour c) {
    // The edges are separate strips, so without this test a rectangle with left == right == 5
    // would still paint columns 5 and 4.
    if (r.empty()) return;
    FillRect({r.left, r.top, r.right, r.top + 1}, c);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, c);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, c);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, c);
}

void Canvas::LineTo(int x, int y, Colour c) {
    // Steps along the major axis; the minor coordinate is rounded with halves towards the start.
    int x0 = curX_, y0 = curY_;
    int dx = x - x0, dy = y - y0;
    if (dy == 0 && dx != 0) {  // the shaded faces draw a row at a time
        // Both forms take in the start pixel and leave out the end: going left from 5 to 2 fills 3
        // to 5.
        FillRect(dx > 0 ? Rect{x0, y0, x, y0 + 1} : Rect{x + 1, y0, x0 + 1, y0 + 1}, c);
        curX_ = x;
        return;
    }
    int n = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (std::abs(dx) >= std::abs(dy)) {
            px = x0 + (dx > 0 ? i : -i);
            long num = 2L * i * std::abs(dy);
            // Integer rounding of i * |dy| / |dx|, where the - 1 sends an exact half down. From
            // (0, 0) to (4, 2) the offsets are 0, 0, 1, 1: at i = 1, (4 + 3) / 8 is 0.
            int off = static_cast<int>((num + std::abs(dx) - 1) / (2L * std::abs(dx)));
            py = y0 + (dy >= 0 ? off : -off);
        } else {
            py = y0 + (dy > 0 ? i : -i);
            long num = 2L * i * std::abs(dx);
            int off = static_cast<int>((num + std::abs(dy) - 1) / (2L * std::abs(dy)));
            px = x0 + (dx >= 0 ? off : -off);
        }
        put(px, py, c);
    }
    curX_ = x;
    curY_ = y;
}

namespace {
bool InEllipse(double px, double py, double cx, double cy, double rx, double ry) {
    // Reached when the pen is as thick as the radius: no inside is left, so the whole ellipse
    // takes the pen colour.
    if (rx <= 0 || ry <= 0) return false;
    double u = (px - cx) / rx, v = (py - cy) / ry;
    return u * u + v * v <= 1.0;
}
}  // namespace

void Canvas::Ellipse(const Rect& box, Colour pen, int penWidth, Colour fill) {
    if (box.empty()) return;
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double rx = box.width() / 2.0, ry = box.height() / 2.0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            double px = x + 0.5, py = y + 0.5;
            if (!InEllipse(px, py, cx, cy, rx, ry)) continue;
            put(x, y, InEllipse(px, py, cx, cy, rx - penWidth, ry - penWidth) ? fill : pen);
        }
}

namespace {
// Whether pixel (x, y) lies in the rounded rectangle [l, r) x [t, b) with corner ellipses ew x eh.
bool InRoundRect(int x, int y, const Rect& b, int ew, int eh) {
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return false;
    ew = std::min(ew, b.width());
    eh = std::min(eh, b.height());
    if (ew < 2 || eh < 2) return true;
    double px = x + 0.5, py = y + 0.5, rx = ew / 2.0, ry = eh / 2.0;
    // (cx, cy) is the centre of the nearest corner ellipse. Between the corners it takes the
    // pixel's own coordinate, which marks the pixel as clear of the curve.
    double cx = px < b.left + rx ? b.left + rx : px > b.right - rx ? b.right - rx : px;
    double cy = py < b.top + ry ? b.top + ry : py > b.bottom - ry ? b.bottom - ry : py;
    if (cx == px || cy == py) return true;
    return InEllipse(px, py, cx, cy, rx, ry);
}
}  // namespace

bool RoundRectContains(int x, int y, const Rect& box, int ew, int eh) {
    return InRoundRect(x, y, box, ew, eh);
}

std::pair<int, int> RoundRectRow(int y, const Rect& box, int ew, int eh) {
    if (y < box.top || y >= box.bottom || box.empty()) return {0, 0};
    // The row is one run; only the corner zones need the ellipse test.
    int zone = std::min(ew, box.width()) / 2 + 1;
    // For a 10 x 10 box with 6 x 6 corners, pixel 0 of the top row fails (0.69 + 0.69) and pixel 1
    // passes (0.25 + 0.69), so that row is {1, 9} and the next {0, 10}.
    int l = box.left;
    while (l < box.right && l < box.left + zone && !InRoundRect(l, y, box, ew, eh)) ++l;
    int r = box.right;
    while (r > l && r > box.right - zone && !InRoundRect(r - 1, y, box, ew, eh)) --r;
    return {l, r};
}

void Canvas::RoundRectOutline(const Rect& box, int ew, int eh, Colour pen) {
    std::pair<int, int> above{0, 0}, row = RoundRectRow(box.top, box, ew, eh);
    for (int y = box.top; y < box.bottom; ++y) {
        std::pair<int, int> below = RoundRectRow(y + 1, box, ew, eh);
        // The pen goes where the row's neighbours do not both reach, and on the row's two ends: the
        // stretch between is skipped, not tested pixel by pixel.
        const int lo = std::max(above.first, below.first), hi = std::min(above.second, below.second);
        // In a 10 x 10 box at (0, 0) with 6 x 6 corners, the top row has no row above, so lo >= hi
        // and pixels 1 to 8 are all drawn. Row 1 lies between {1, 9} and {0, 10}: lo is 1, hi is
        // 9, and only pixels 0 and 9 get the pen.
        const bool through = lo >= hi;
        const int leftEnd = through ? row.second : std::min(row.second, std::max(lo, row.first + 1));
        for (int x = row.first; x < leftEnd; ++x) put(x, y, pen);
        for (int x = std::max(leftEnd, through ? row.second : std::min(hi, row.second - 1)); x < row.second; ++x)
            put(x, y, pen);
        above = row;
        row = below;
    }
}

void Canvas::FocusRect(const Rect& r) {
    if (r.empty()) return;
    auto flip = [&](int x, int y) {
        // The pattern hangs on surface coordinates, not on the rectangle's corner.
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || ((x + y) & 1)) return;
        px_[static_cast<size_t>(y) * w_ + x] ^= 0x00FFFFFFu;
    };
    for (int x = r.left; x < r.right; ++x) {
        flip(x, r.top);
        // A frame one pixel high would otherwise flip its row twice and vanish. The column loop
        // leaves out the corners for the same reason.
        if (r.bottom - 1 != r.top) flip(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        flip(r.left, y);
        if (r.right - 1 != r.left) flip(r.right - 1, y);
    }
}

void Canvas::GradientFill(const Rect& r, Colour from, Colour to, bool vertical) {
    if (r.empty()) return;
    // Channels as 16-bit values (byte x 256) interpolated over the extent, truncated; the top
    // byte is the pixel's channel. The far colour itself lies one step beyond the last pixel.
    int n = vertical ? r.height() : r.width();
    auto channel = [n](int a, int b, int i) {
        // From 0 to 255 over 4 steps the channel runs 0, 63, 127, 191. n is above 0 because an
        // empty rectangle has already returned.
        long v = a * 256L + (static_cast<long>(b - a) * 256L * i) / n;
        return static_cast<int>(v >> 8);
    };
    for (int i = 0; i < n; ++i) {
        Colour c = base::RGB(channel(base::Red(from), base::Red(to), i), channel(base::Green(from), base::Green(to), i),
                             channel(base::Blue(from), base::Blue(to), i));
        if (vertical)
            FillRect({r.left, r.top + i, r.right, r.top + i + 1}, c);
        else
            FillRect({r.left + i, r.top, r.left + i + 1, r.bottom}, c);
    }
}

void Canvas::PutPixels(int x, int y, int w, int h, const std::vector<Colour>& pixels) {
    // pixels must hold w * h entries even when part of the area is off the surface, since each
    // entry is read before put clips.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) put(x + i, y + j, pixels[static_cast<size_t>(j) * w + i]);
}

void Canvas::BitBlt(int x, int y, int w, int h, const Canvas& src, int sx, int sy) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int u = sx + i, v = sy + j;
            if (u < 0 || v < 0 || u >= src.w_ || v >= src.h_) continue;
            int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            px_[static_cast<size_t>(ty) * w_ + tx] = src.px_[static_cast<size_t>(v) * src.w_ + u];
        }
}

ui::Image Canvas::ToImage() const {
    ui::Image img;
    img.width = w_;
    img.height = h_;
    img.pixels = px_;
    return img;
}

}  // namespace gfx
