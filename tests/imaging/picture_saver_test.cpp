// The picture-file saver and the page cut: every format written and read back by its own library (libpng,
// libjpeg, giflib) or by the file layout (BMP, placeable metafile), the statuses of a save that cannot be
// made, and the rectangle each combination of content options keeps.
#include "imaging/picture_saver.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "imaging/page_compose.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using imaging::Raster;
using imaging::SaveStatus;

// Four coloured quarters on white, with a black line across: few colours, hard edges.
Raster Sample(int w, int h) {
    // With the 37 × 23 picture used below, the quarters split at x = 18 and y = 11, and the black
    // line lies on row 23 / 3 = 7.
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = x < w / 2 ? (y < h / 2 ? 0xFF0000 : 0x00FF00) : (y < h / 2 ? 0x0000FF : 0xFFFFFF);
            // This comes after the quarter is chosen so that the line runs over both upper
            // quarters.
            if (y == h / 3) c = 0x000000;
            r.at(x, y) = c;
        }
    return r;
}

// A failed read comes back with width and height 0. at() does no range check, so a test must
// assert the size before it looks at a pixel.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The simplified libpng API works in two steps: the first reads the header, the second fills a
// buffer whose size depends on the format chosen in between. A failure in either step returns d
// with size 0.
Decoded ReadPng(const fs::path& p) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    Decoded d;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return d;
    // This must be set before PNG_IMAGE_SIZE, which computes the buffer from it: three bytes per
    // pixel with no row padding, as the loop below expects.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return d;
    d.width = static_cast<int>(img.width);
    d.height = static_cast<int>(img.height);
    for (size_t i = 0; i + 2 < buf.size(); i += 3) d.pixels.push_back(uint32_t(buf[i]) << 16 | buf[i + 1] << 8 | buf[i + 2]);
    return d;
}

Decoded ReadJpeg(const fs::path& p) {
    Decoded d;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return d;
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    // jpeg_read_header sets the default output colour space, so the choice of RGB has to come
    // after it and before jpeg_start_decompress, which fixes the output layout.
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    d.width = static_cast<int>(c.output_width);
    d.height = static_cast<int>(c.output_height);
    std::vector<uint8_t> row(size_t(d.width) * 3);
    // jpeg_read_scanlines advances output_scanline itself, and that ends the loop. The one row
    // buffer is reused, so its pixels are copied out before the next call.
    while (c.output_scanline < c.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&c, rows, 1);
        for (int x = 0; x < d.width; ++x)
            d.pixels.push_back(uint32_t(row[3 * x]) << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return d;
}

// The caller's colour count is written only when the file decodes to exactly one frame; otherwise
// it keeps its old value and the result has size 0.
Decoded ReadGif(const fs::path& p, int* colours = nullptr) {
    Decoded d;
    int error = 0;
    GifFileType* g = DGifOpenFileName(p.c_str(), &error);
    if (!g) return d;
    if (DGifSlurp(g) == GIF_OK && g->ImageCount == 1) {
        // A GIF may carry its palette for the whole file or for the frame alone; the frame's own
        // map is used when there is no global one.
        const ColorMapObject* map = g->SColorMap ? g->SColorMap : g->SavedImages[0].ImageDesc.ColorMap;
        d.width = g->SWidth;
        d.height = g->SHeight;
        if (colours) *colours = map->ColorCount;
        // The indices are walked by the logical screen size, which relies on the single frame
        // filling the screen.
        for (int i = 0; i < d.width * d.height; ++i) {
            const GifColorType c = map->Colors[g->SavedImages[0].RasterBits[i]];
            d.pixels.push_back(uint32_t(c.Red) << 16 | c.Green << 8 | c.Blue);
        }
    }
    DGifCloseFile(g, &error);
    return d;
}

std::string Bytes(const fs::path& p) {
    // Binary mode keeps the bytes as stored, so offsets and the length match the file. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
uint32_t U16(const std::string& b, size_t i) {
    // Little-endian. The cast to uint8_t comes first because a plain char of 0x80 or more may be
    // negative and would spread its sign bits over the upper byte.
    return uint8_t(b[i]) | uint32_t(uint8_t(b[i + 1])) << 8;
}
uint32_t U32(const std::string& b, size_t i) {
    return U16(b, i) | U16(b, i + 2) << 16;
}

// The 24-bit DIB at offset `at` (a BITMAPINFOHEADER, then bottom-up rows).
Decoded ReadDib(const std::string& b, size_t at) {
    Decoded d;
    // The length is tested first so that the header fields can be read. Anything but a 40-byte
    // header with 24 bits per pixel returns an empty result.
    if (b.size() < at + 40 || U32(b, at) != 40 || U16(b, at + 14) != 24) return d;
    d.width = static_cast<int>(U32(b, at + 4));
    d.height = static_cast<int>(U32(b, at + 8));
    // DIB rows are padded to a multiple of four bytes: 37 pixels take 111 bytes, and (111 + 3) &
    // ~3 gives 112.
    const size_t stride = (size_t(d.width) * 3 + 3) & ~size_t(3);
    // A fresh value is returned because d already holds the size from the header, which would look
    // like a successful read.
    if (b.size() < at + 40 + stride * size_t(d.height)) return {};
    for (int y = 0; y < d.height; ++y) {
        // Row 0 of the result is the last one stored: with 23 rows, y = 0 reads stored row 22 and
        // y = 22 reads stored row 0.
        const size_t row = at + 40 + stride * size_t(d.height - 1 - y);
        for (int x = 0; x < d.width; ++x) {
            const size_t i = row + size_t(x) * 3;
            // The bytes lie in the order blue, green, red, so the third one goes to the top of the
            // value.
            d.pixels.push_back(uint32_t(uint8_t(b[i + 2])) << 16 | uint32_t(uint8_t(b[i + 1])) << 8 | uint8_t(b[i]));
        }
    }
    return d;
}

// Each of the three channels is compared by itself, so a large error in one cannot be hidden by
// the others.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
    return true;
}

// The width of 37 is odd on purpose for this check: its rows need padding in the DIB formats, so a
// wrong stride shifts the colours at the probed points.
TEST(PictureSaver, EveryFormatIsReadBackByAnIndependentReaderWithItsSizeAndColours) {
    testing_support::TempFolder folder;
    const Raster picture = Sample(37, 23);
    struct Case {
        const char* extension;
        int tolerance;  // JPEG is lossy
    };
    for (const Case& c : {Case{".png", 0}, Case{".jpg", 40}, Case{".gif", 0}, Case{".bmp", 0}, Case{".wmf", 0}}) {
        SCOPED_TRACE(c.extension);
        const fs::path file = folder / (std::string("page") + c.extension);
        ASSERT_EQ(imaging::SavePictureAsFormat(picture, file, c.extension, 100), SaveStatus::Ok);
        const std::string bytes = Bytes(file);
        Decoded d;
        const std::string ext = c.extension;
        if (ext == ".png") {
            d = ReadPng(file);
        } else if (ext == ".jpg") {
            d = ReadJpeg(file);
        } else if (ext == ".gif") {
            d = ReadGif(file);
        } else if (ext == ".bmp") {
            ASSERT_EQ(bytes.substr(0, 2), "BM");
            EXPECT_EQ(U32(bytes, 2), bytes.size());
            // The DIB follows the 14-byte BMP file header.
            d = ReadDib(bytes, 14);
        } else {
            // Placeable header: key, bounding box in pixels at 96 per inch, checksum of its first ten words.
            ASSERT_GE(bytes.size(), 22u + 18u);
            EXPECT_EQ(U32(bytes, 0), 0x9AC6CDD7u);
            EXPECT_EQ(U16(bytes, 10), 37u);
            EXPECT_EQ(U16(bytes, 12), 23u);
            EXPECT_EQ(U16(bytes, 14), 96u);
            uint32_t sum = 0;
            // The ten words at bytes 0 to 18 are combined by exclusive or; the stored checksum at
            // byte 20 stays out of the sum.
            for (size_t i = 0; i < 20; i += 2) sum ^= U16(bytes, i);
            EXPECT_EQ(U16(bytes, 20), sum);
            // The metafile's size in words is the rest of the file.
            EXPECT_EQ(U32(bytes, 22 + 6) * 2, bytes.size() - 22);
            // The StretchDIB record holds the bitmap.
            const size_t record = 22 + 18 + 8 + 10 + 10;
            ASSERT_EQ(U16(bytes, record + 4), 0x0F43u);
            // The bitmap follows the record's size and function (6 bytes), raster operation (4),
            // colour usage (2) and eight coordinate words (16).
            d = ReadDib(bytes, record + 6 + 4 + 2 + 16);
        }
        ASSERT_EQ(d.width, 37);
        ASSERT_EQ(d.height, 23);
        // One point inside each quarter, away from its edges, and (9, 7) on the black line.
        for (auto [x, y] : {std::pair{3, 3}, {30, 3}, {3, 20}, {30, 20}, {9, 7}}) {
            if (c.tolerance && y == 7) continue;  // a line one pixel high is blurred by JPEG
            EXPECT_TRUE(Near(d.at(x, y), picture.at(x, y), c.tolerance)) << x << "," << y << " " << std::hex << d.at(x, y);
        }
    }
}

// The PNG's zlib level changes its bytes, never its pixels; the usual level writes what a save without one writes.
TEST(PictureSaver, PngCompressionLevelsKeepEveryPixel) {
    testing_support::TempFolder folder;
    Raster picture(120, 90);
    // In each row one pixel in five gets a colour made from its position and the rest are white,
    // so the data compresses but is not trivial.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) picture.at(x, y) = (x * 7 + y * 13) % 5 == 0 ? uint32_t(x * 2113 + y * 97) : 0xFFFFFF;
    ASSERT_EQ(imaging::SavePictureAsFormat(picture, folder / "usual.png", ".png"), SaveStatus::Ok);
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        const fs::path file = folder / (std::to_string(level) + ".png");
        ASSERT_EQ(imaging::SavePictureAsFormat(picture, file, ".png", 80, 24, level), SaveStatus::Ok);
        const Decoded d = ReadPng(file);
        ASSERT_EQ(d.width, 120);
        ASSERT_EQ(d.height, 90);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) ASSERT_EQ(d.at(x, y), picture.at(x, y) & 0xFFFFFF) << x << "," << y;
        // This asserts both directions: level 6 must equal the save without a level byte for byte,
        // and levels 0, 1 and 9 must differ from it.
        EXPECT_EQ(Bytes(file) == Bytes(folder / "usual.png"), level == 6);
    }
}

TEST(PictureSaver, AGifOfManyColoursGetsAPaletteThatKeepsGreysAndColoursClose) {
    testing_support::TempFolder folder;
    Raster r(256, 64);
    // The upper half holds 256 greys and the lower half 256 × 32 = 8192 other colours, far more
    // than a GIF palette can hold.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            r.at(x, y) = y < 32 ? uint32_t(x) * 0x010101 : uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t(y * 4);
    ASSERT_EQ(imaging::SavePictureAsFormat(r, folder / "p.gif", ".gif"), SaveStatus::Ok);
    int colours = 0;
    const Decoded d = ReadGif(folder / "p.gif", &colours);
    ASSERT_EQ(d.width, 256);
    EXPECT_EQ(colours, 256);
    // Steps of 17 probe sixteen columns from 0 to 255, both ends included. Row 10 lies in the
    // greys and row 50 in the colours, where blue is 200.
    for (int x = 0; x < 256; x += 17) {
        EXPECT_TRUE(Near(d.at(x, 10), r.at(x, 10), 4)) << x;   // greys: text stays sharp
        EXPECT_TRUE(Near(d.at(x, 50), r.at(x, 50), 30)) << x;  // colours: within one step of the cube
    }
}

TEST(PictureSaver, ASaveThatCannotBeMadeSaysWhyAndLeavesNoFile) {
    testing_support::TempFolder folder;
    const Raster picture = Sample(8, 8);
    EXPECT_EQ(imaging::SavePictureAsFormat(picture, folder / "a.tif", ".tif"), SaveStatus::UnknownFormat);
    EXPECT_EQ(imaging::SavePictureAsFormat(picture, folder / "a.png", ""), SaveStatus::UnknownFormat);
    EXPECT_EQ(imaging::SavePictureAsFormat(Raster{}, folder / "b.png", ".png"), SaveStatus::EmptyPicture);
    // The parent folder does not exist, and the saver is expected to report that rather than
    // create it.
    EXPECT_EQ(imaging::SavePictureAsFormat(picture, folder / "没有" / "c.png", ".png"), SaveStatus::WriteFailed);
    // A name taken by a folder: the finished file cannot be put in place, and its part is removed.
    fs::create_directory(folder / "d.bmp");
    // An entry inside keeps the folder from being removed as an empty one to free the name.
    fs::create_directory(folder / "d.bmp" / "x");
    // The upper-case extension also shows that case is ignored: the status is a failed write, not
    // an unknown format.
    EXPECT_EQ(imaging::SavePictureAsFormat(picture, folder / "d.bmp", ".BMP"), SaveStatus::WriteFailed);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder.path())) left.push_back(e.path().filename().string());
    // The listing does not descend into folders, so one name is left. A leftover part file or a
    // picture from any save above would add another.
    EXPECT_EQ(left, std::vector<std::string>{"d.bmp"});
    EXPECT_EQ(imaging::PictureFormatWord(".JPEG"), "jpg");
    EXPECT_EQ(imaging::PictureFormatWord("png"), "png");
}

TEST(PageCut, EachCombinationOfContentOptionsKeepsItsPartOfThePage) {
    // A4 in points; at scale 100 one point is 4/3 pixel.
    imaging::PageGeometry g;
    // 600 × 840 points become 800 × 1120 pixels, and the other distances also scale to whole
    // pixels, so rounding plays no part.
    g.width = 600, g.height = 840, g.top = 72, g.bottom = 60, g.left = 90, g.right = 30;
    g.headerDistance = 36, g.footerDistance = 30;
    const int w = 800, h = 1120;
    struct Case {
        bool header, margins;
        imaging::PixelRect want;
    };
    // For the body, x = 90 × 4/3 = 120, y = 72 × 4/3 = 96, width = (600 − 90 − 30) × 4/3 = 640 and
    // height = (840 − 72 − 60) × 4/3 = 944.
    const Case cases[] = {
        {false, false, {120, 96, 640, 944}},  // body: inside all margins
        {true, false, {120, 48, 640, 1032}},  // header distance down to footer distance, text width
        {true, true, {0, 0, 800, 1120}},      // whole page
    };
    for (const Case& c : cases) {
        const imaging::PixelRect r = imaging::CutRect(g, {c.header, c.margins}, w, h);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
    }
    // Margins that leave no text area keep the whole page.
    imaging::PageGeometry wide = g;
    // 400 + 300 is more than the page width of 600, so the text width would be negative.
    wide.left = 400, wide.right = 300;
    const imaging::PixelRect r = imaging::CutRect(wide, {false, false}, w, h);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    EXPECT_DOUBLE_EQ(imaging::PixelsPerPoint(200), 96.0 / 36.0);
}

// The page has one pixel per point, so the geometry can be read directly as pixel positions.
TEST(PageCut, TheCutCopiesItsPixelsAndMarginsWithoutHeaderBlankTheBands) {
    imaging::PageGeometry g;
    g.width = 30, g.height = 40, g.top = 10, g.bottom = 10, g.left = 5, g.right = 5;
    g.headerDistance = 4, g.footerDistance = 4;
    Raster page(30, 40, 0xEEEEEE);
    page.at(5, 10) = 0x123456;  // first pixel of the text area
    page.at(15, 5) = 0x00FF00;  // in the header band
    const Raster body = imaging::ComposePagePicture(page, g, {false, false});
    ASSERT_EQ(body.width, 20);
    ASSERT_EQ(body.height, 20);
    EXPECT_EQ(body.at(0, 0), 0x123456u);
    // The band starts at (5, 4) and is 40 − 4 − 4 = 32 high, so the page's pixel (15, 5) lands at
    // (10, 1).
    const Raster band = imaging::ComposePagePicture(page, g, {true, false});
    ASSERT_EQ(band.height, 32);
    EXPECT_EQ(band.at(10, 1), 0x00FF00u);
    // Margins without the header keep the page's full size, so positions do not shift. The header
    // pixel takes the page's ground colour while the text pixel stays.
    const Raster noHeader = imaging::ComposePagePicture(page, g, {false, true});
    ASSERT_EQ(noHeader.width, 30);
    EXPECT_EQ(noHeader.at(15, 5), 0xEEEEEEu);
    EXPECT_EQ(noHeader.at(5, 10), 0x123456u);
}

}  // namespace
