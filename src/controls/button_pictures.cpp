/*
 * Draws a named picture on a 20 by 20 canvas, or loads one from disk, and returns either as the
 * bytes cImage32 writes. The drawing helpers paint plain opaque colours; ButtonPicture then copies
 * the canvas into a 32-bit image and turns the key colour into transparency. CommandButton feeds
 * the result for its Picture property to setImagen.
 */
#include "controls/button_pictures.h"

#include "gfx/canvas.h"
#include "imaging/image32.h"

namespace controls {

namespace {
// Compared exactly with each canvas pixel, so a helper must not use this colour for anything that
// should be seen.
constexpr base::Colour kClear = base::RGB(255, 0, 255);  // left transparent

void Save(gfx::Canvas& c) {
    c.FillRect({2, 2, 18, 18}, base::RGB(38, 84, 160));
    c.FrameRect({2, 2, 18, 18}, base::RGB(20, 46, 96));
    c.FillRect({5, 3, 15, 9}, base::RGB(245, 245, 245));
    c.FillRect({6, 12, 14, 18}, base::RGB(200, 205, 215));
    c.FillRect({11, 13, 13, 17}, base::RGB(38, 84, 160));
    // Has to follow the fill and the frame, which would otherwise paint this corner pixel again.
    c.SetPixel(17, 2, kClear);
}

void Open(gfx::Canvas& c) {
    c.FillRect({1, 4, 8, 6}, base::RGB(214, 160, 40));
    c.FillRect({1, 6, 18, 17}, base::RGB(232, 184, 64));
    c.FrameRect({1, 6, 18, 17}, base::RGB(160, 110, 20));
    c.FillRect({4, 9, 19, 17}, base::RGB(250, 214, 110));
    c.Line(4, 9, 19, 9, base::RGB(160, 110, 20));
    c.Line(4, 9, 2, 16, base::RGB(160, 110, 20));
}

void Help(gfx::Canvas& c) {
    c.Ellipse({1, 1, 19, 19}, base::RGB(30, 90, 170), 1, base::RGB(60, 130, 210));
    base::Colour w = base::RGB(255, 255, 255);
    c.FillRect({7, 5, 13, 7}, w);
    c.FillRect({11, 6, 13, 10}, w);
    c.FillRect({9, 9, 12, 11}, w);
    c.FillRect({9, 11, 11, 13}, w);
    c.FillRect({9, 14, 11, 16}, w);
    c.FillRect({6, 6, 8, 8}, w);
}
}  // namespace

Bytes ButtonPicture(std::string_view name) {
    gfx::Canvas c(20, 20, kClear);
    if (name == "save")
        Save(c);
    else if (name == "open")
        Open(c);
    else if (name == "help")
        Help(c);
    else
        return {};
    imaging::cImage32 img;
    img.InitializeDIB(c.Width(), c.Height());
    std::uint8_t* bits = img.BitsPointer();
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            base::Colour p = c.Pixel(x, y);
            // Canvas pixel (0, 0) lands at byte (19 * 20 + 0) * 4 = 1520, the start of the last
            // row in memory.
            std::uint8_t* o = bits + (static_cast<size_t>(c.Height() - 1 - y) * c.Width() + x) * 4;  // rows bottom-up
            bool clear = p == kClear;
            // Premultiplied colour may not exceed its alpha, so a clear pixel needs zero in the
            // colour bytes too; an opaque one needs no scaling.
            o[0] = clear ? 0 : base::Blue(p);
            o[1] = clear ? 0 : base::Green(p);
            o[2] = clear ? 0 : base::Red(p);
            o[3] = clear ? 0 : 255;
        }
    img.SetAlpha(true);
    img.SetImageType(imaging::kImageAlphaPremultiplied);
    Bytes out;
    img.SaveToStream(out);
    return out;
}

Bytes ButtonPictureFromFile(const std::filesystem::path& file) {
    imaging::cImage32 img;
    img.LoadPicture_File(file, 0, 0, false);
    Bytes out;
    img.SaveToStream(out);
    return out;
}

}  // namespace controls
