#pragma once
// A window shape as a pixel mask over (0, 0)-(width, height): rectangles, ellipses and rounded
// rectangles with the pixel rules of the drawing layer (right and bottom excluded), and
// rectangles cut away. The GUI hands it to the window as its shape; hit tests ask Contains.
#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/canvas.h"

namespace gfx {

bool RoundRectContains(int x, int y, const Rect& box, int ew, int eh);
// The run [first, second) of row y inside the rounded rectangle ({0, 0} outside it).
std::pair<int, int> RoundRectRow(int y, const Rect& box, int ew, int eh);

class Region {
public:
    Region() = default;
    static Region FromRect(int width, int height);
    static Region FromEllipse(int width, int height);
    static Region FromRoundRect(int width, int height, int ew, int eh);
    void Subtract(const Rect& r);
    bool Contains(int x, int y) const;
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Runs of contained pixels per row: (y, left, right) with right excluded.
    struct Span {
        int y, left, right;
    };
    std::vector<Span> Spans() const;
    bool operator==(const Region&) const = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> in_;
};

}  // namespace gfx
