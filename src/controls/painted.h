#pragma once
// The picture an owner-drawn control paints of itself: the finished pixels and the window's shape.
// The GUI shows exactly this; it draws nothing of its own for these controls.
#include <cstdint>

#include "gfx/canvas.h"
#include "gfx/region.h"

namespace controls {

// Twips to whole pixels, the nearest (as the GUI places the control's window).
inline int ToPixels(int twips) {
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

class Painted {
public:
    virtual ~Painted() = default;
    // Paints the whole picture again now.
    virtual void Repaint() = 0;
    const gfx::Canvas& canvas() const { return canvas_; }
    // The window's shape; an empty (0 x 0) region means the whole rectangle.
    const gfx::Region& shape() const { return shape_; }
    // Repaints done so far (every one ends with a "Picture" change notification).
    std::uint64_t paintCount() const { return paints_; }

protected:
    gfx::Canvas canvas_;
    gfx::Region shape_;
    std::uint64_t paints_ = 0;
};

}  // namespace controls
