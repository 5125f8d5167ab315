#pragma once
// Small value types of the window model.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/colour.h"

namespace ui {

using base::Colour;

// Geometry is in twips (1/1440 inch), as the window's code reads and sets it; the GUI converts
// at 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;

struct Geometry {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const Geometry&) const = default;
};

struct Font {
    std::string Name = "宋体";
    double Size = 9;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int Charset = 134;  // GB2312
    bool operator==(const Font&) const = default;
};

// Mouse buttons and shift state as the window's handlers receive them.
enum MouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftState : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Key codes the model reacts to.
enum KeyCode : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyDelete = 46,
};

// A 32-bit picture the model shows (picture boxes, owner-drawn controls): pixels are
// 0xAARRGGBB, row by row, top row first. Drawn by gfx/, shown by gui/.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
using ImagePtr = std::shared_ptr<const Image>;

}  // namespace ui
