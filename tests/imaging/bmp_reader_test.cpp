/*
 * Checks how the BMP reader turns bytes in memory into a 32-bit image. Uncompressed 32-bit files
 * are tested for how their alpha bytes are classified, for row order and for damaged headers. The
 * other depths, run-length coding, bit fields and JPEG data reach the same entry point but are
 * decoded by the system picture loader. The files are built by the test helpers, patched at fixed
 * header offsets where a case needs it, and passed to Load. Expected pixels are four bytes in the
 * order blue, green, red, alpha.
 */
#include <gtest/gtest.h>

#include "imaging/bmp_reader.h"
#include "imaging/image_test_util.h"

namespace imaging {
namespace {

using test::Bytes;
using Px = std::vector<uint8_t>;

// Uses a new reader for each call but the caller's image, so a test can load into an image more
// than once.
bool Load(const Bytes& bytes, cImage32& image) {
    cBmpReader reader;
    return reader.LoadStream(bytes, &image, 0, int64_t(bytes.size()));
}

TEST(BmpReader, ThirtyTwoBitAlphaClassification) {
    // The type follows from the bytes. No colour above its alpha means premultiplied, as with 10,
    // 20, 30 under 40. Alpha zero throughout means a plain bitmap with its colours kept. A colour
    // above its alpha, such as 200 over 128, means unmultiplied, and the pixels are multiplied on
    // loading: 200 × 128 / 255 gives 100. One opaque pixel is enough to make the zero alphas
    // count, which blanks the colour beneath them.
    struct Case {
        const char* name;
        Bytes pixels;  // top-down BGRA, 2 × 1
        bool alpha;
        int32_t type;
        Bytes expected;
    } cases[] = {
        {"premultiplied", {10, 20, 30, 40, 0, 0, 0, 0}, true, kImageAlphaPremultiplied, {10, 20, 30, 40, 0, 0, 0, 0}},
        {"all alpha zero", {10, 20, 30, 0, 1, 2, 3, 0}, false, kImageBitmap, {10, 20, 30, 0, 1, 2, 3, 0}},
        {"unmultiplied",
         {200, 255, 0, 128, 9, 9, 9, 255},
         true,
         kImageAlphaUnmultiplied,
         {100, 128, 0, 128, 9, 9, 9, 255}},
        // (c × a) / 255 rounded down: 254 → 127, 1 → 0 and 3 → 1 at alpha 128; 2 → 1 at 200.
        {"unmultiplied rounds down",
         {254, 1, 3, 128, 2, 200, 128, 200},
         true,
         kImageAlphaUnmultiplied,
         {127, 0, 1, 128, 1, 156, 100, 200}},
        {"colour under alpha 0 then opaque",
         {5, 6, 7, 0, 1, 2, 3, 255},
         true,
         kImageAlphaUnmultiplied,
         {0, 0, 0, 0, 1, 2, 3, 255}},
    };
    for (const auto& c : cases) {
        cImage32 image;
        ASSERT_TRUE(Load(test::MakeBmp32(2, 1, c.pixels, false), image)) << c.name;
        EXPECT_EQ(image.Alpha(), c.alpha) << c.name;
        EXPECT_EQ(image.ImageType(), c.type) << c.name;
        EXPECT_EQ(test::ImagePixels(image), c.expected) << c.name;
    }
}

TEST(BmpReader, TopDownAndBottomUpGiveTheSameImage) {
    Bytes px;
    // Pixel i holds i, 2i and 3i, so no two pixels are alike and a swapped row or column shows.
    // The largest value is 3 × 11 = 33, well within a byte.
    for (int i = 0; i < 3 * 4; ++i) px.insert(px.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255});
    cImage32 a, b;
    ASSERT_TRUE(Load(test::MakeBmp32(3, 4, px, false), a));
    ASSERT_TRUE(Load(test::MakeBmp32(3, 4, px, true), b));
    EXPECT_EQ(test::ImagePixels(a), test::ImagePixels(b));
    // The comparison above would also pass if both images were upside down, so two corners are
    // pinned. Pixel (2, 3) is number 3 × 3 + 2 = 11, hence 11, 22, 33.
    EXPECT_EQ(test::PixelAt(a, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(a, 2, 3), (Px{11, 22, 33, 255}));
}

TEST(BmpReader, BadHeadersAndOffsetsAreRefusedWithoutReadingOutside) {
    // A valid file that each case copies and damages in one place. The patched fields are the
    // pixel offset at byte 10, the width at 18 and the height at 22.
    Bytes good = test::MakeBmp32(2, 2, Bytes(16, 255), false);
    cImage32 image;
    Bytes zeroWidth = good;
    test::PutLE32(zeroWidth, 18, 0);
    EXPECT_FALSE(Load(zeroWidth, image));
    Bytes zeroHeight = good;
    test::PutLE32(zeroHeight, 22, 0);
    EXPECT_FALSE(Load(zeroHeight, image));

    // Pixel offsets that would point before the data (a negative offset read as signed) or past
    // its end, and pixel data cut short: the system loader decides, and it refuses them.
    for (uint32_t offset : {0xFFFFFFF0u, 0x80000000u, 0x7FFFFFF0u, 60u}) {
        Bytes b = good;
        test::PutLE32(b, 10, offset);
        EXPECT_FALSE(Load(b, image)) << offset;
        EXPECT_EQ(image.Handle(), 0u);
    }
    Bytes cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(Load(cut, image));
    // Huge dimensions are refused before memory is taken.
    Bytes huge = good;
    // 100000 × 100000 pixels of 4 bytes are 40,000,000,000 bytes, more than a 32-bit size can
    // hold.
    test::PutLE32(huge, 18, 100000);
    test::PutLE32(huge, 22, 100000);
    EXPECT_FALSE(Load(huge, image));
}

// Every other depth goes through the system picture loader: 1, 4 and 8 bits with a palette,
// 16 bits (5-5-5 and bit fields), 24 bits, 32 bits with bit fields, RLE 4 and RLE 8.
TEST(BmpReader, OtherDepthsThroughThePictureLoader) {
    const Bytes pal = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};  // black white red green
    struct Case {
        const char* name;
        Bytes bmp;
        Px topLeft, topRight, bottomLeft;
    };
    std::vector<Case> cases;
    // 2 × 2 pictures; rows bottom-up, padded to 4 bytes.
    cases.push_back({"1-bit",
                     test::MakeBmp(2, 2, 1, 0, Bytes(pal.begin(), pal.begin() + 8), {0x40, 0, 0, 0, 0x80, 0, 0, 0}),
                     {255, 255, 255, 0},
                     {0, 0, 0, 0},
                     {0, 0, 0, 0}});
    // Two pixels share a byte, high half first: 0x12 is index 1, white, then index 2, red. 0x30
    // puts green at the bottom left.
    cases.push_back({"4-bit",
                     test::MakeBmp(2, 2, 4, 0, pal, {0x30, 0, 0, 0, 0x12, 0, 0, 0}, 4),
                     {255, 255, 255, 0},
                     {0, 0, 255, 0},
                     {0, 255, 0, 0}});
    cases.push_back({"8-bit",
                     test::MakeBmp(2, 2, 8, 0, pal, {3, 0, 0, 0, 1, 2, 0, 0}, 4),
                     {255, 255, 255, 0},
                     {0, 0, 255, 0},
                     {0, 255, 0, 0}});
    // Little-endian words: 0x7C00 is full red, 0x03E0 full green and 0x001F full blue. A full
    // five-bit channel has to widen to 255.
    cases.push_back({"16-bit 555",
                     test::MakeBmp(2, 2, 16, 0, {}, {0x1F, 0, 0, 0, 0x00, 0x7C, 0xE0, 0x03}),
                     {0, 0, 255, 0},
                     {0, 255, 0, 0},
                     {255, 0, 0, 0}});
    {
        Bytes masks;
        // The three masks stand where a palette would, in the order red, green, blue. Green has
        // six bits here, so its full value is 0x07E0.
        test::AppendLE32(masks, 0xF800);
        test::AppendLE32(masks, 0x07E0);
        test::AppendLE32(masks, 0x001F);
        cases.push_back({"16-bit 565 bit fields",
                         test::MakeBmp(2, 2, 16, 3, masks, {0x1F, 0, 0, 0, 0x00, 0xF8, 0xE0, 0x07}),
                         {0, 0, 255, 0},
                         {0, 255, 0, 0},
                         {255, 0, 0, 0}});
    }
    // Two pixels take 6 bytes, and two zero bytes pad each row to 8. A reader that ignored the
    // padding would shift the top row.
    cases.push_back({"24-bit",
                     test::MakeBmp(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
                     {7, 8, 9, 0},
                     {10, 11, 12, 0},
                     {1, 2, 3, 0}});
    // The pair 2, 0x30 is a run of two pixels that alternate between the halves, 3 then 0. The
    // pair 0, 0 ends the row and 0, 1 ends the picture.
    cases.push_back({"4-bit RLE",
                     test::MakeBmp(2, 2, 4, 2, pal, {2, 0x30, 0, 0, 2, 0x12, 0, 1}, 4),
                     {255, 255, 255, 0},
                     {0, 0, 255, 0},
                     {0, 255, 0, 0}});
    // A run repeats a single index here, so 2, 3 fills the bottom row with green, and the top row
    // needs two runs of length one.
    cases.push_back({"8-bit RLE",
                     test::MakeBmp(2, 2, 8, 1, pal, {2, 3, 0, 0, 1, 1, 1, 2, 0, 1}, 4),
                     {255, 255, 255, 0},
                     {0, 0, 255, 0},
                     {0, 255, 0, 0}});
    for (auto& c : cases) {
        cImage32 image;
        ASSERT_TRUE(Load(c.bmp, image)) << c.name;
        EXPECT_EQ(image.Width(), 2) << c.name;
        EXPECT_EQ(image.ImageType(), kImageBitmap) << c.name;
        EXPECT_FALSE(image.Alpha()) << c.name;
        EXPECT_EQ(test::PixelAt(image, 0, 0), c.topLeft) << c.name;
        EXPECT_EQ(test::PixelAt(image, 1, 0), c.topRight) << c.name;
        EXPECT_EQ(test::PixelAt(image, 0, 1), c.bottomLeft) << c.name;
    }

    // 32 bits with bit fields and an alpha mask: through the loader, the alpha scan still runs.
    Bytes v4(54, 0);
    // Rows are stored bottom-up, so this first pixel ends up at (0, 1), where the last check looks
    // for it.
    Bytes px = {0, 0, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // red at alpha 128 (BGRA order)
    Bytes bmp = test::MakeBmp(2, 2, 32, 3, {}, px);
    Bytes header = Bytes(bmp.begin(), bmp.begin() + 54);
    // The info header grows from 40 to 56 bytes to make room for a fourth mask, the one for alpha.
    // The masks then take bytes 54 to 69.
    test::PutLE32(header, 14, 56);
    header.resize(14 + 56, 0);
    test::PutLE32(header, 54, 0x00FF0000);
    test::PutLE32(header, 58, 0x0000FF00);
    test::PutLE32(header, 62, 0x000000FF);
    test::PutLE32(header, 66, 0xFF000000);
    // The pixels now start at 70, so the offset field has to follow, or the masks would be read as
    // pixels.
    test::PutLE32(header, 10, 14 + 56);
    header.insert(header.end(), px.begin(), px.end());
    cImage32 image;
    ASSERT_TRUE(Load(header, image));
    EXPECT_EQ(image.ImageType(), kImageAlphaUnmultiplied);
    // Red 255 lies above alpha 128, which makes the picture unmultiplied, and 255 × 128 / 255
    // leaves red at 128.
    EXPECT_EQ(test::PixelAt(image, 0, 1), (Px{0, 0, 128, 128}));
}

TEST(BmpReader, JpegThroughThePictureLoader) {
    Bytes rgb;
    for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    const Bytes jpeg = test::EncodeJpeg(8, 8, rgb);
    cImage32 image;
    ASSERT_TRUE(Load(jpeg, image));
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 8);
    EXPECT_EQ(image.ImageType(), kImageBitmap);
    // The input was red, green, blue and the image holds blue first, so 50 comes out at index 0.
    // The tolerance of 4 allows for the lossy coding.
    auto px = test::PixelAt(image, 3, 3);
    EXPECT_NEAR(px[0], 50, 4);
    EXPECT_NEAR(px[1], 100, 4);
    EXPECT_NEAR(px[2], 200, 4);
    EXPECT_FALSE(image.Alpha());
    Bytes broken(jpeg.begin(), jpeg.begin() + 40);
    EXPECT_FALSE(Load(broken, image));
}

}  // namespace
}  // namespace imaging
