#pragma once
// The drawing layer: a device context over one 32-bit image (pixels 0xAARRGGBB, top row first,
// the layout of ui::Image) with the pixel rules the owner-drawn controls are written against:
//  - rectangles are (left, top, right, bottom) with right and bottom excluded;
//  - FrameRect outlines 1 pixel inside its rectangle; an empty rectangle draws nothing;
//  - LineTo draws from the current position up to, not including, its end point;
//  - Ellipse and RoundRect draw inside their box with right and bottom excluded;
//  - FocusRect inverts every other pixel of a 1-pixel frame (a second call removes it);
//  - nothing is antialiased: every primitive sets whole pixels, so tests can name them.
// Colours given to the drawing calls are 0x00BBGGRR (the controls' colour values, already
// translated); pixels come back the same way through Pixel().
#include <cstdint>
#include <vector>

#include "base/colour.h"
#include "imaging/device_context.h"
#include "ui/types.h"

namespace gfx {

using base::Colour;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};
inline Rect XYWH(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = 0);
    // A new size; the pixels are cleared to `fill`.
    void Resize(int width, int height, Colour fill = 0);
    int Width() const { return w_; }
    int Height() const { return h_; }

    // 0x00BBGGRR of a pixel (0 outside the surface).
    Colour Pixel(int x, int y) const;
    void SetPixel(int x, int y, Colour c);
    void Clear(Colour c);

    void FillRect(const Rect& r, Colour c);
    void FrameRect(const Rect& r, Colour c);
    void MoveTo(int x, int y) {
        curX_ = x;
        curY_ = y;
    }
    void LineTo(int x, int y, Colour c);
    void Line(int x1, int y1, int x2, int y2, Colour c) {
        MoveTo(x1, y1);
        LineTo(x2, y2, c);
    }
    // Pen of penWidth pixels along the inside of the box, the rest filled.
    void Ellipse(const Rect& box, Colour pen, int penWidth, Colour fill);
    // Outline only (an empty brush): 1-pixel pen, corners rounded by an ellipse ew x eh.
    void RoundRectOutline(const Rect& box, int ew, int eh, Colour pen);
    void FocusRect(const Rect& r);
    // Two-vertex rectangle gradient: horizontal (colour changes along x) or vertical.
    void GradientFill(const Rect& r, Colour from, Colour to, bool vertical);
    // Copies w x h pixels given as 0x00BBGGRR, row by row from the top, to (x, y).
    void PutPixels(int x, int y, int w, int h, const std::vector<Colour>& pixels);
    // Copies a w x h area of another surface from (sx, sy) to (x, y).
    void BitBlt(int x, int y, int w, int h, const Canvas& src, int sx, int sy);

    // The imaging layer's view of these pixels (alpha blending of cImage32 pictures lands here).
    imaging::DeviceContext& dc() { return dc_; }
    // The raw pixels (0xAARRGGBB, alpha 0xFF), for cairo and for the GUI.
    std::uint32_t* bits() { return px_.data(); }
    const std::vector<std::uint32_t>& pixels() const { return px_; }
    ui::Image ToImage() const;

private:
    void put(int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = toArgb(c);
    }
    static std::uint32_t toArgb(Colour c) {
        return 0xFF000000u | (static_cast<std::uint32_t>(base::Red(c)) << 16) |
               (static_cast<std::uint32_t>(base::Green(c)) << 8) | static_cast<std::uint32_t>(base::Blue(c));
    }
    int w_ = 0, h_ = 0;
    int curX_ = 0, curY_ = 0;
    std::vector<std::uint32_t> px_;
    imaging::DeviceContext dc_;
};

// Rounding of the controls' arithmetic: nearest, halves to the even neighbour.
int RoundEven(double v);

}  // namespace gfx
