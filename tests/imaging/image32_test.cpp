/*
 * Exercises cImage32 as a 32-bit pixel buffer: creating it, drawing it on a device context,
 * scaling, copying and saving it, and then the small helper functions around it. Surface is the
 * drawing target, a plain pixel array with a DeviceContext over it, so results can be read back
 * byte by byte. Fill gives the image one flat colour, which makes blended values easy to work out
 * by hand. The save test also changes process-wide limits and a signal handler, and puts them back
 * before its checks go on.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include "imaging/bmp_reader.h"
#include "imaging/image32.h"
#include "imaging/image_test_util.h"

namespace imaging {
namespace {

using test::Bytes;

// dc draws straight into the storage of pixels, so that vector must not be resized while dc is in
// use. The fill is packed as 0xAARRGGBB: 0xFF102030 is stored as 30 20 10 FF.
struct Surface {
    Surface(int w, int h, uint32_t fill = 0) : pixels(size_t(w) * h * 4), dc(nullptr, w, h, w * 4) {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = uint8_t(fill);
            pixels[i + 1] = uint8_t(fill >> 8);
            pixels[i + 2] = uint8_t(fill >> 16);
            pixels[i + 3] = uint8_t(fill >> 24);
        }
        dc = DeviceContext(pixels.data(), w, h, w * 4);
    }
    // Rows run from the top here, unlike the image's own bits, which start with the bottom row.
    std::vector<uint8_t> At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * dc.Width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    std::vector<uint8_t> pixels;
    DeviceContext dc;
};

// Stores the bytes as given, without multiplying colour by alpha, so a caller that wants blending
// passes premultiplied values. Row order does not matter as all pixels are equal.
void Fill(cImage32& image, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = image.BitsPointer();
    for (int i = 0; i < image.Width() * image.Height(); ++i) {
        p[4 * i] = b;
        p[4 * i + 1] = g;
        p[4 * i + 2] = r;
        p[4 * i + 3] = a;
    }
}

TEST(Image32, NewImageIsEmptyAndRefusesEverything) {
    cImage32 image;
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_FALSE(image.Alpha());
    EXPECT_EQ(image.ImageType(), 0);
    EXPECT_EQ(image.Handle(), 0u);
    Surface s(4, 4);
    EXPECT_FALSE(image.Render(&s.dc, 0, 0, 0, 0, 100));
    // A refused save must leave the caller's array alone, neither emptied nor half written.
    Bytes keep{1, 2, 3};
    EXPECT_FALSE(image.SaveToStream(keep));
    EXPECT_EQ(keep, (Bytes{1, 2, 3}));
    EXPECT_FALSE(image.GetOrginalFormat(keep));
    EXPECT_FALSE(image.isWin95Alpha());
}

TEST(Image32, InitializeDibSizesAndRefusals) {
    cImage32 image;
    // The sign of the height is dropped: -2 gives two rows, each of 3 * 4 = 12 bytes, and so 24
    // zero bytes in all.
    ASSERT_TRUE(image.InitializeDIB(3, -2));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.ScanWidth(), 12);
    EXPECT_NE(image.Handle(), 0u);
    EXPECT_EQ(test::ImagePixels(image), Bytes(24, 0));

    // A refused size also discards the picture held before it, so a caller cannot go on using the
    // old one.
    EXPECT_FALSE(image.InitializeDIB(-1, 5));
    EXPECT_EQ(image.Handle(), 0u);
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    EXPECT_FALSE(image.InitializeDIB(5, 0));
    EXPECT_EQ(image.Width(), 0);
    EXPECT_FALSE(image.InitializeDIB(0, 5));
    // 4 × width × height beyond 32 bits, and a picture beyond the pixel limit, take no memory.
    EXPECT_FALSE(image.InitializeDIB(40000, 40000));
    // 40000 × 40000 needs 6.4 billion bytes, which does not fit 32 bits. 9000 × 8000 needs 288
    // million, which does, so its 72 million pixels have to be refused by the pixel limit.
    EXPECT_FALSE(image.InitializeDIB(9000, 8000));
    EXPECT_EQ(image.Handle(), 0u);
}

TEST(Image32, SaveToStreamWritesThe32BitBmpLayout) {
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 1));
    const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(image.BitsPointer(), px, 8);
    Bytes out;
    ASSERT_TRUE(image.SaveToStream(out));
    ASSERT_EQ(out.size(), 62u);
    // The bytes not set below stay 0 and are compared too, so a stray value in an unused header
    // field fails the test.
    Bytes expected(54, 0);
    expected[0] = 0x42;
    expected[1] = 0x4D;
    // The 62 bytes are a 14-byte file header, a 40-byte info header and two pixels of four bytes.
    // The pixels start at 54.
    test::PutLE32(expected, 2, 62);
    test::PutLE32(expected, 10, 54);
    test::PutLE32(expected, 14, 40);
    test::PutLE32(expected, 18, 2);
    test::PutLE32(expected, 22, 1);
    test::PutLE16(expected, 26, 1);
    test::PutLE16(expected, 28, 32);
    test::PutLE32(expected, 34, 8);
    expected.insert(expected.end(), px, px + 8);
    EXPECT_EQ(out, expected);
}

TEST(Image32, RenderOpacityAndStretch) {
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    Fill(image, 200, 100, 50, 0);  // no Alpha: the alpha bytes are ignored

    // Opacity 0 draws nothing; the table maps opacities to the constant alpha used.
    {
        Surface s(2, 2, 0xFF102030);
        // A width and height of 0 draw the image at its own size, which the later checks at (1, 1)
        // rely on.
        EXPECT_TRUE(image.Render(&s.dc, 0, 0, 0, 0, 0));
        EXPECT_EQ(s.At(0, 0), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF}));
    }
    // 255 * opacity / 100 with halves going to the even neighbour: 30 gives 76.5 and becomes 76,
    // 70 gives 178.5 and becomes 178, but 10 gives 25.5 and becomes 26. 200 and -100 act as fully
    // opaque, while 150 and 250 both act as 50, where 127.5 becomes 128.
    struct Case {
        int opacity;
        int constantAlpha;
    } cases[] = {{100, 255}, {200, 255}, {-100, 255}, {250, 128}, {150, 128}, {30, 76},
                 {70, 178},  {80, 204},  {1, 3},      {10, 26},   {90, 230}};
    // A blue of 255 over black comes out as the constant alpha itself, so halves rounded to the
    // odd neighbour (30 % to 77) show.
    Fill(image, 255, 100, 50, 0);
    for (const auto& c : cases) {
        Surface s(2, 2, 0xFF000000);
        ASSERT_TRUE(image.Render(&s.dc, 0, 0, 0, 0, c.opacity)) << c.opacity;
        EXPECT_EQ(s.At(1, 1)[0], c.constantAlpha) << c.opacity;
        EXPECT_EQ(s.At(1, 1)[3], 255) << c.opacity;
        // Green and red are scaled by the constant alpha as well, so they keep their full values
        // only when it is 255.
        if (c.constantAlpha == 255) {
            EXPECT_EQ(s.At(0, 0), (std::vector<uint8_t>{255, 100, 50, 255})) << c.opacity;
        }
    }
    Fill(image, 200, 100, 50, 0);

    // Stretch to 4 × 4 at (1, 1): the rectangle is covered, nothing outside it.
    Surface s(6, 6, 0);
    ASSERT_TRUE(image.Render(&s.dc, 1, 1, 4, 4, 100));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The target covers columns and rows 1 to 4; 5 is already outside.
            bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            EXPECT_EQ(s.At(x, y)[0], inside ? 200 : 0) << x << "," << y;
        }
    EXPECT_FALSE(image.Render(nullptr, 0, 0, 0, 0, 100));
    EXPECT_EQ(s.dc.StretchBltMode(), kBlackOnWhite);  // restored after the halftone stretch
}

TEST(Image32, RenderBlendsPremultipliedAlphaOverTheDestination) {
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(1, 1));
    Fill(image, 0, 0, 128, 128);  // half-transparent red, premultiplied
    // Without this flag the alpha bytes would be ignored and the pixel drawn opaque.
    image.SetAlpha(true);
    Surface s(1, 1, 0xFF0000FF);  // opaque blue
    ASSERT_TRUE(image.Render(&s.dc, 0, 0, 0, 0, 100));
    auto p = s.At(0, 0);
    // The destination keeps 255 - 128 = 127 parts of 255, so blue 255 becomes 127 and red becomes
    // 128 + 0. The tolerance of 1 leaves room for rounding in the blend.
    EXPECT_NEAR(p[0], 127, 1);  // blue kept at half
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_EQ(p[3], 255);
}

TEST(Image32, DeviceContextStatesAreRestored) {
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    Surface s(2, 2);
    image.Render(&s.dc, 0, 0, 0, 0, 100);
    // Render may use a context of its own while it draws, but must not leave one behind unless
    // ManageOwnDC asked for it.
    EXPECT_EQ(image.OwnDC(), nullptr);

    DeviceContext* dc = image.LoadDIBinDC(true);
    ASSERT_NE(dc, nullptr);
    // Drawing into the image's context changes its pixels; row 0 of the context is the top row.
    dc->Pixel(0, 0)[2] = 77;
    EXPECT_EQ(test::PixelAt(image, 0, 0)[2], 77);
    // Unloading gives up the context, so dc must not be used after this.
    image.LoadDIBinDC(false);
    EXPECT_EQ(image.OwnDC(), nullptr);

    image.ManageOwnDC(true);
    EXPECT_NE(image.OwnDC(), nullptr);
    // While the context is managed, a load and unload pair and a Render all leave it in place;
    // only ManageOwnDC(false) ends it.
    image.LoadDIBinDC(true);
    image.LoadDIBinDC(false);
    EXPECT_NE(image.OwnDC(), nullptr);
    image.Render(&s.dc, 0, 0, 0, 0, 100);
    EXPECT_NE(image.OwnDC(), nullptr);
    image.ManageOwnDC(false);
    EXPECT_EQ(image.OwnDC(), nullptr);
    EXPECT_EQ(image.LoadDIBinDC(false), nullptr);
    image.DestroyDIB();
    // With no pixels left there is nothing to select into a context, so loading returns null.
    EXPECT_EQ(image.LoadDIBinDC(true), nullptr);
}

// The source is 200 × 100. Modes 0 and 1 keep its proportions by using the smaller ratio: 400 × 50
// gives min(2, 0.5), so 100 × 50. Mode 1 does not enlarge, mode 2 returns the size asked for, and
// the other modes tried return the image's own size.
TEST(Image32, ScaleImageModes) {
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(200, 100));
    struct Case {
        int dw, dh, mode, w, h;
    } cases[] = {{50, 50, 0, 50, 25},   {50, 50, 1, 50, 25}, {400, 300, 0, 400, 200}, {400, 300, 1, 200, 100},
                 {400, 50, 1, 100, 50}, {30, 40, 2, 30, 40}, {30, 40, 7, 200, 100},   {30, 40, -1, 200, 100}};
    for (const auto& c : cases) {
        int32_t w = -1, h = -1;
        image.ScaleImage(c.dw, c.dh, w, h, c.mode);
        EXPECT_EQ(w, c.w) << c.dw << "x" << c.dh << " mode " << c.mode;
        EXPECT_EQ(h, c.h) << c.dw << "x" << c.dh << " mode " << c.mode;
    }
    cImage32 empty;
    int32_t w = -1, h = -1;
    empty.ScaleImage(10, 10, w, h, 2);
    // An empty image leaves the outputs as the caller set them, hence the -1 start value.
    EXPECT_EQ(w, -1);
}

TEST(Image32, CopyImageToCopiesPixelsAndStateButOriginalBytesOnlyWhenAsked) {
    Bytes bmp = test::MakeBmp32(2, 1, {10, 20, 30, 255, 1, 2, 3, 0}, false);
    cImage32 source;
    ASSERT_TRUE(source.LoadPicture_Stream(bmp, 0, 0, 0, 0, true));
    cImage32 target;
    source.CopyImageTo(&target, false);
    EXPECT_EQ(test::ImagePixels(target), test::ImagePixels(source));
    EXPECT_EQ(target.Alpha(), source.Alpha());
    EXPECT_EQ(target.ImageType(), source.ImageType());
    Bytes original;
    // The first copy leaves out the original bytes although the source holds them, as the second
    // copy shows.
    EXPECT_FALSE(target.GetOrginalFormat(original));
    source.CopyImageTo(&target, true);
    ASSERT_TRUE(target.GetOrginalFormat(original));
    EXPECT_EQ(original, bmp);
}

TEST(Image32, SaveToFileReplacesByRenameAndAsksFirstWhenTold) {
    auto path = test::TempDir() / "save.bmp";
    test::WriteFile(path, Bytes(10, 0xAA));
    // Replacing by rename needs write permission on the folder, not on the file; opening this file
    // for writing would fail for an ordinary user.
    chmod(path.c_str(), 0444);  // read-only: still replaced
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    Fill(image, 1, 2, 3, 255);

    int asked = 0;
    image.SetOverwriteQuestion([&](const OverwritePrompt& p) {
        ++asked;
        EXPECT_EQ(p.text, "Overwrite current file?");
        EXPECT_EQ(p.title, "Overwrite Confirmation");
        return false;
    });
    // The answer no makes the save fail and leaves the file alone. The count shows the question
    // was put once, and not at all in the later call that passes false.
    EXPECT_FALSE(image.SaveToFile(path, true));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::ReadFile(path), Bytes(10, 0xAA));

    ASSERT_TRUE(image.SaveToFile(path, false));
    EXPECT_EQ(asked, 1);
    Bytes stream;
    ASSERT_TRUE(image.SaveToStream(stream));
    EXPECT_EQ(test::ReadFile(path), stream);

    // A write that fails half-way leaves the old file as it was and no temporary file behind. The
    // file size limit stops the write for root too.
    auto dir = test::TempDir() / "limited";
    // Starts from an empty folder so that the listing below shows just what this save leaves.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    test::WriteFile(dir / "old.bmp", Bytes(5, 0x55));
    ASSERT_TRUE(image.InitializeDIB(64, 64));  // 16 KiB of pixels
    {
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // Only the soft limit goes down. The hard limit stays, so the process may raise the soft
        // one again without privileges.
        small.rlim_cur = 4096;
        // The default action of this signal ends the process, so it must be ignored before the
        // limit can be hit.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool saved64 = image.SaveToFile(dir / "old.bmp", false);
        // Limit and handler go back before the result is checked, since a test report written to a
        // file would run into the same limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved64);
    }
    EXPECT_EQ(test::ReadFile(dir / "old.bmp"), Bytes(5, 0x55));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"old.bmp"});
    // A folder that cannot exist: its parent is a file.
    EXPECT_FALSE(image.SaveToFile(dir / "old.bmp" / "new.bmp", false));
    // The failed save must not have touched the file that stands where a folder was needed.
    EXPECT_EQ(test::ReadFile(dir / "old.bmp"), Bytes(5, 0x55));
    EXPECT_FALSE(image.SaveToFile("", false));
}

// Rows round up to whole 32-bit units: 33 pixels of 1 bit take 64 bits or 8 bytes, and 3 pixels of
// 24 bits take 72 bits, rounded to 96 or 12 bytes.
TEST(ImageHelpers, ScanWidthsByteOrderAndUnsizedArrays) {
    struct Case {
        int depth, width, bytes;
    } cases[] = {{1, 1, 4}, {1, 33, 8}, {4, 3, 4}, {8, 5, 8}, {24, 3, 12}, {32, 3, 12}};
    for (const auto& c : cases) EXPECT_EQ(AlignedScanWidth(c.depth, c.width), c.bytes) << c.depth << "," << c.width;
    // This row has 2^33 bits, which would wrap to 0 in 32 bits; -1 reports it instead.
    EXPECT_EQ(AlignedScanWidth(32, int64_t(1) << 28), -1);
    EXPECT_EQ(SwapBytes32(0x12345678), 0x78563412);
    // The low byte moves into the sign position, so the result is a negative number.
    EXPECT_EQ(SwapBytes32(0x000000FF), int32_t(0xFF000000));
    EXPECT_TRUE(IsUnsizedArray(ByteArray{}));
    EXPECT_FALSE(IsUnsizedArray(ByteArray{0}));
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch, and the results match 96
    // pixels per inch. 26458 gives 999.99 and comes out as 1000, so the fraction is not cut off. A
    // length too large to convert gives -1.
    EXPECT_EQ(cBmpReader::HimetricToPixels(2540, true), 96);
    EXPECT_EQ(cBmpReader::HimetricToPixels(26458, true), 1000);
    EXPECT_EQ(cBmpReader::HimetricToPixels(100, false), 4);
    EXPECT_EQ(cBmpReader::HimetricToPixels(1491309, true), -1);
}

}  // namespace
}  // namespace imaging
