// Picture objects: what the system picture loader yields (a bitmap with its size in HIMETRIC
// units and a drawing operation) and what a program hands the image as a bitmap or icon.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/device_context.h"

namespace imaging {

enum PictureType : int {
    kPicTypeNone = 0,
    kPicTypeBitmap = 1,
    kPicTypeMetafile = 2,
    kPicTypeIcon = 3,
    kPicTypeEnhMetafile = 4,
};

// A bitmap as the platform holds it: its colour depth and its pixels as a 32-bit blit would give
// them (blue, green, red and, for 32-bit bitmaps only, the stored fourth byte; 0 otherwise), rows
// top-down. Bitmaps of 8 bits or fewer also keep each pixel's palette index.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint8_t> pixels;   // width * height * 4
    std::vector<uint8_t> indices;  // width * height, only for palette bitmaps

    bool Valid() const { return width > 0 && height > 0 && pixels.size() == size_t(width) * height * 4; }
};

// An icon or cursor as the platform holds it: a colour bitmap (none for a monochrome icon) and a
// 1-bit mask (one byte per pixel, 1 = set; for a monochrome icon the AND half on top of the XOR
// half, twice the icon's height).
struct IconInfo {
    bool isCursor = false;
    std::optional<Bitmap> color;
    int maskWidth = 0;
    int maskHeight = 0;
    std::vector<uint8_t> mask;
};

class StdPicture {
public:
    static std::shared_ptr<StdPicture> FromBitmap(Bitmap bitmap);
    static std::shared_ptr<StdPicture> FromIcon(IconInfo icon);

    int Type() const { return type_; }
    int32_t Width() const { return widthHimetric_; }    // HIMETRIC units
    int32_t Height() const { return heightHimetric_; }  // HIMETRIC units
    const Bitmap* BitmapHandle() const { return type_ == kPicTypeBitmap ? &bitmap_ : nullptr; }
    const IconInfo* IconHandle() const { return type_ == kPicTypeIcon ? &icon_ : nullptr; }

    // Draws the whole picture upright into (x, y, cx, cy) of the device context: bitmaps are copied
    // (stretched to the nearest pixel), icons through their AND and XOR masks.
    void Render(DeviceContext& dc, int x, int y, int cx, int cy) const;

private:
    int type_ = kPicTypeNone;
    int32_t widthHimetric_ = 0;
    int32_t heightHimetric_ = 0;
    Bitmap bitmap_;
    IconInfo icon_;
};

// Pixels per inch of the screen the pictures are measured against (15 twips per pixel).
constexpr int kScreenDpi = 96;
constexpr int kTwipsPerPixel = 15;
int32_t PixelsToHimetric(int pixels);

// Handles: a program-wide table of bitmaps and icons that a picture takes over when it wraps one.
using PictureHandle = uintptr_t;
PictureHandle CreateBitmapHandle(Bitmap bitmap);
PictureHandle CreateIconHandle(IconInfo icon);
bool IsHandleValid(PictureHandle handle);
// Takes the handle out of the table and wraps it in a picture that owns it; none for an unknown
// handle.
std::shared_ptr<StdPicture> PictureFromHandle(PictureHandle handle);

}  // namespace imaging
