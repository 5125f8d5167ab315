/*
 * Builds and queries a window shape kept as one byte per pixel, row by row, nonzero inside. The
 * factories start from the full mask of FromRect and clear what lies outside their curve, Subtract
 * clears more, and Spans turns the result into runs.
 */
#include "gfx/region.h"

#include <algorithm>

namespace gfx {

Region Region::FromRect(int width, int height) {
    Region r;
    r.w_ = std::max(0, width);
    r.h_ = std::max(0, height);
    r.in_.assign(static_cast<size_t>(r.w_) * r.h_, 1);
    return r;
}

Region Region::FromEllipse(int width, int height) {
    Region r = FromRect(width, height);
    // The radii are zero or negative only when the mask is empty; the loops then do not run and
    // nothing is divided.
    double cx = width / 2.0, cy = height / 2.0, rx = width / 2.0, ry = height / 2.0;
    for (int y = 0; y < r.h_; ++y)
        for (int x = 0; x < r.w_; ++x) {
            double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            r.in_[static_cast<size_t>(y) * r.w_ + x] = u * u + v * v <= 1.0;
        }
    return r;
}

Region Region::FromRoundRect(int width, int height, int ew, int eh) {
    Region r = FromRect(width, height);
    for (int y = 0; y < r.h_; ++y) {
        // The same runs as Canvas::RoundRectOutline uses, so an outline with equal sizes follows
        // the edge of this mask.
        auto [l, rr] = RoundRectRow(y, {0, 0, width, height}, ew, eh);
        // The row was filled in; only the corners' ends come out.
        const auto row = r.in_.begin() + static_cast<ptrdiff_t>(y) * r.w_;
        l = std::clamp(l, 0, r.w_);
        rr = std::clamp(rr, l, r.w_);
        std::fill(row, row + l, 0);
        std::fill(row + rr, row + r.w_, 0);
    }
    return r;
}

void Region::Subtract(const Rect& rc) {
    for (int y = std::max(rc.top, 0); y < std::min(rc.bottom, h_); ++y)
        for (int x = std::max(rc.left, 0); x < std::min(rc.right, w_); ++x) in_[static_cast<size_t>(y) * w_ + x] = 0;
}

bool Region::Contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
    return in_[static_cast<size_t>(y) * w_ + x] != 0;
}

std::vector<Region::Span> Region::Spans() const {
    std::vector<Span> out;
    for (int y = 0; y < h_; ++y) {
        int x = 0;
        while (x < w_) {
            while (x < w_ && !Contains(x, y)) ++x;
            int s = x;
            while (x < w_ && Contains(x, y)) ++x;
            // A row 1110011 gives {y, 0, 3} and {y, 5, 7}. The test drops the empty run left when
            // a row ends outside the shape.
            if (x > s) out.push_back({y, s, x});
        }
    }
    return out;
}

}  // namespace gfx
