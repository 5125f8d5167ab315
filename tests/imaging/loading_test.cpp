/*
 * Tests that pictures survive loading from byte arrays, files, resources, picture objects and
 * handles, and that PNG writing gives back the same pixels. Sources are built byte by byte in
 * memory, loaded into a cImage32, then judged by image type, size and stored pixels. Those pixels
 * are premultiplied BGRA, whatever the source held, while the image type records what the source
 * was. Several tests reuse one image for a run of loads, so the order matters: some refusals keep
 * the previous picture and others empty it.
 */
#include <gtest/gtest.h>

#include <set>

#include "imaging/image32.h"
#include "imaging/image_test_util.h"
#include "imaging/png_reader.h"

namespace imaging {
namespace {

using test::Bytes;

// Colours are scaled by alpha here, so none exceeds it and the loader sees premultiplied data. For
// alpha 128, pixel 5 has c = 35, giving blue 17 and green 8. Alpha 0 makes every pixel byte 0,
// which loads as a plain bitmap.
Bytes Bmp32(int w, int h, uint8_t alpha) {
    Bytes px;
    for (int i = 0; i < w * h; ++i) {
        uint8_t c = uint8_t(i * 7 % 256);
        px.insert(px.end(), {uint8_t(c * alpha / 255), uint8_t(c / 2 * alpha / 255), 0, alpha});
    }
    return test::MakeBmp32(w, h, px, false);
}

// Six RGBA pixels chosen for their alphas: opaque, half, fully clear with a blue of 255, and low
// values such as 4. The clear pixel matters because its colour must vanish once premultiplied.
Bytes SmallRgbaPng() {
    test::PngRecipe recipe;
    recipe.width = 3;
    recipe.height = 2;
    recipe.colorType = 6;
    recipe.samples = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 255, 1, 2, 3, 4};
    return test::WritePngWithLibpng(recipe);
}

TEST(Loading, ShortSourcesAreRefusedBeforeTheImageIsTouched) {
    cImage32 image;
    // A real picture has to be in place first, or the checks below could not tell "kept" from
    // "never loaded".
    ASSERT_TRUE(image.LoadPicture_Stream(Bmp32(2, 2, 255), 0, 0, 0, 0, false));
    // 56 bytes is one short of the smallest source accepted, so this is refused on length alone
    // and the old picture stays. The 57-byte case further down passes that check and reaches the
    // readers.
    EXPECT_FALSE(image.LoadPicture_Stream(Bytes(56, 0x42), 0, 0, 0, 0, false));
    EXPECT_EQ(image.Width(), 2);  // kept
    EXPECT_FALSE(image.LoadPicture_Stream(Bytes{}, 0, 0, 0, 0, false));
    EXPECT_EQ(image.Width(), 2);
    // 57 bytes that no reader takes: refused, and the image is empty now.
    EXPECT_FALSE(image.LoadPicture_Stream(Bytes(57, 0x01), 0, 0, 0, 0, false));
    EXPECT_EQ(image.Handle(), 0u);

    // The refusal above emptied the image, so it is filled again before the file cases, which must
    // keep it just as the short arrays do.
    ASSERT_TRUE(image.LoadPicture_Stream(Bmp32(2, 2, 255), 0, 0, 0, 0, false));
    EXPECT_FALSE(image.LoadPicture_File(test::TempDir() / "missing.png", 0, 0, false));
    test::WriteFile(test::TempDir() / "short.bmp", Bytes(40, 0x42));
    EXPECT_FALSE(image.LoadPicture_File(test::TempDir() / "short.bmp", 0, 0, false));
    EXPECT_EQ(image.Width(), 2);
}

TEST(Loading, StartAndLengthSelectThePictureInsideTheArray) {
    Bytes bmp = Bmp32(3, 2, 255);
    // Ten filler bytes put the BMP at index 10. With 78 bytes of BMP (54 of headers, 24 of pixels)
    // the array is 88 bytes long.
    Bytes padded(10, 0xEE);
    padded.insert(padded.end(), bmp.begin(), bmp.end());
    cImage32 image;
    // Length 0 reads to the end of the array.
    ASSERT_TRUE(image.LoadPicture_Stream(padded, 0, 0, 10, 0, false));
    EXPECT_EQ(image.Width(), 3);
    // A start below the first index starts at the first index.
    ASSERT_TRUE(image.LoadPicture_Stream(bmp, 0, 0, -5, 0, false));
    EXPECT_EQ(image.Height(), 2);
    // A range past the end of the array is refused, not read.
    EXPECT_FALSE(image.LoadPicture_Stream(padded, 0, 0, 10, int32_t(bmp.size()) + 1, false));
    // The length of 60 would satisfy the 57-byte minimum; it is the start, beyond the array, that
    // gets this refused.
    EXPECT_FALSE(image.LoadPicture_Stream(padded, 0, 0, 1000, 60, false));
}

TEST(Loading, SaveFormatKeepsTheWholeSource) {
    Bytes bmp = Bmp32(2, 2, 255);
    // The 70-byte BMP lies at 10 to 79 in 500 bytes, and the load names only 100 bytes from index
    // 10. What is kept must still be all 500, not the selected range.
    Bytes big(500, 0);
    std::copy(bmp.begin(), bmp.end(), big.begin() + 10);
    cImage32 image;
    ASSERT_TRUE(image.LoadPicture_Stream(big, 0, 0, 10, 100, true));
    Bytes original;
    ASSERT_TRUE(image.GetOrginalFormat(original));
    EXPECT_EQ(original, big);

    auto path = test::TempDir() / "keep.png";
    Bytes png = SmallRgbaPng();
    // Guarantees the 57-byte minimum. Any zeros added would follow the PNG's last chunk, and the
    // kept original is compared with them included.
    png.resize(std::max<size_t>(png.size(), 57), 0);
    test::WriteFile(path, png);
    ASSERT_TRUE(image.LoadPicture_File(path, 0, 0, true));
    EXPECT_EQ(image.ImageType(), kImagePng);
    ASSERT_TRUE(image.GetOrginalFormat(original));
    EXPECT_EQ(original, png);
    // Without SaveFormat nothing is kept.
    ASSERT_TRUE(image.LoadPicture_File(path, 0, 0, false));
    EXPECT_FALSE(image.GetOrginalFormat(original));
}

// What SaveToStream writes comes back identical through the loader, for a picture of every type
// the loader makes (all but the metafiles, which it does not read). The copy is a 32-bit BMP: a
// bitmap when all its alpha bytes are 0, otherwise premultiplied alpha.
TEST(Loading, SaveToStreamRoundTripsEveryImageType) {
    // `type` is expected from the source itself and `typeOfCopy` from the BMP written by
    // SaveToStream. They differ where the source format cannot be told from a 32-bit BMP, so a GIF
    // comes back as a bitmap and a PNG as premultiplied alpha.
    struct Source {
        std::string name;
        Bytes bytes;
        int32_t type, typeOfCopy;
    };
    std::vector<Source> sources;
    sources.push_back({"bmp premultiplied", Bmp32(5, 3, 128), kImageAlphaPremultiplied, kImageAlphaPremultiplied});
    sources.push_back({"bmp alpha zero", Bmp32(5, 3, 0), kImageBitmap, kImageBitmap});
    sources.push_back({"bmp opaque", Bmp32(5, 3, 255), kImageAlphaPremultiplied, kImageAlphaPremultiplied});
    // The first pixel has blue 200 above alpha 128, which premultiplied data cannot have, so the
    // loader must classify it as unmultiplied and scale it. The saved copy holds the scaled
    // colours and therefore reads back as premultiplied.
    sources.push_back({"bmp unmultiplied",
                       test::MakeBmp32(2, 2, {200, 100, 50, 128, 9, 8, 7, 255, 1, 2, 3, 0, 255, 255, 255, 1}, false),
                       kImageAlphaUnmultiplied, kImageAlphaPremultiplied});
    {
        // Two 24-bit pixels take 6 bytes, and BMP rows are padded to a multiple of 4, hence 8
        // bytes for each of the 2 rows.
        Bytes rows(8 * 2, 0);
        rows[0] = 9;
        rows[1] = 8;
        rows[2] = 7;
        sources.push_back({"bmp 24-bit", test::MakeBmp(2, 2, 24, 0, {}, rows), kImageBitmap, kImageBitmap});
    }
    {
        Bytes rgb;
        for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {uint8_t(i * 4), 100, 50});
        sources.push_back({"jpeg", test::EncodeJpeg(8, 8, rgb), kImageBitmap, kImageBitmap});
    }
    sources.push_back({"gif", test::MakeTinyGif("GIF89a", 1, false), kImageGif, kImageBitmap});
    // The single pixel is the transparent one, so no alpha byte is above 0 and the copy counts as
    // a bitmap, not as an alpha picture.
    sources.push_back({"gif transparent", test::MakeTinyGif("GIF89a", 0, true), kImageGif, kImageBitmap});
    sources.push_back({"png", SmallRgbaPng(), kImagePng, kImageAlphaPremultiplied});
    Bytes pal(16 * 4, 0);
    // Offset 4 is the blue byte of palette entry 1; the other entries stay black. The mask then
    // hides the bottom-left pixel, although its index 1 would be blue.
    pal[4] = 255;
    const Bytes idx{0, 1, 1, 0}, mask{0, 0, 1, 0};
    const Bytes entry4 = test::MakeIconBitmapEntry(2, 2, 4, 16, pal, idx, mask);
    sources.push_back({"icon", test::MakeIconFile({{2, 2, 1, 4, entry4}}), kImageIconMasked, kImageAlphaPremultiplied});
    sources.push_back(
        {"cursor", test::MakeIconFile({{2, 2, 1, 4, entry4}}, 2), kImageCursorMasked, kImageAlphaPremultiplied});
    // The first pixel's blue of 255 exceeds its alpha of 128, so the 32-bit icon path has to
    // premultiply as well. The second has colour under alpha 0.
    const Bytes bgra = {255, 1, 100, 128, 9, 9, 9, 0, 50, 60, 70, 255, 1, 1, 1, 1};
    const Bytes entry32 = test::MakeIconBitmapEntry(2, 2, 32, 0, {}, bgra, {});
    sources.push_back(
        {"icon 32-bit", test::MakeIconFile({{2, 2, 1, 32, entry32}}), kImageIcon32, kImageAlphaPremultiplied});
    sources.push_back(
        {"cursor 32-bit", test::MakeIconFile({{2, 2, 1, 32, entry32}}, 2), kImageCursor32, kImageAlphaPremultiplied});
    sources.push_back({"icon with a PNG entry", test::MakeIconFile({{3, 2, 0, 0, SmallRgbaPng()}}), kImageIconPng,
                       kImageAlphaPremultiplied});
    std::set<int32_t> types;
    for (auto& [name, bytes, type, typeOfCopy] : sources) {
        // Tiny sources such as the 1 × 1 GIF may fall below the 57-byte minimum, so zeros are
        // added after the picture's end. The binding is a non-const reference to allow this.
        if (bytes.size() < 57) bytes.resize(57, 0);
        cImage32 first;
        ASSERT_TRUE(first.LoadPicture_Stream(bytes, 0, 0, 0, 0, false)) << name;
        EXPECT_EQ(first.ImageType(), type) << name;
        types.insert(first.ImageType());
        Bytes stream;
        ASSERT_TRUE(first.SaveToStream(stream)) << name;
        cImage32 second;
        ASSERT_TRUE(second.LoadPicture_Stream(stream, 0, 0, 0, 0, false)) << name;
        EXPECT_EQ(second.ImageType(), typeOfCopy) << name;
        EXPECT_EQ(second.Alpha(), typeOfCopy != kImageBitmap) << name;
        EXPECT_EQ(second.Width(), first.Width()) << name;
        EXPECT_EQ(second.Height(), first.Height()) << name;
        EXPECT_EQ(test::ImagePixels(second), test::ImagePixels(first)) << name;
        // Saving the copy must give the same bytes again, so repeated save and load cycles cannot
        // drift.
        Bytes again;
        ASSERT_TRUE(second.SaveToStream(again));
        EXPECT_EQ(again, stream) << name;
    }
    // Guards the source list itself: if a source is dropped, or a new one brings another type,
    // this set no longer matches.
    EXPECT_EQ(types, (std::set<int32_t>{kImageBitmap, kImageIconMasked, kImageCursorMasked, kImageAlphaUnmultiplied,
                                        kImageAlphaPremultiplied, kImageIcon32, kImageGif, kImagePng, kImageIconPng,
                                        kImageCursor32}));
}

TEST(Loading, ReaderOrderPngFirstThenGifIconBmp) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t type;
    };
    Bytes pal(8, 0);
    std::vector<Case> cases;
    cases.push_back({"png", SmallRgbaPng(), kImagePng});
    cases.push_back({"bmp", Bmp32(4, 4, 255), kImageAlphaPremultiplied});
    cases.push_back({"icon",
                     test::MakeIconFile({{4, 4, 1, 1, test::MakeIconBitmapEntry(4, 4, 1, 2, pal, Bytes(16, 0), {})}}),
                     kImageIconMasked});
    cases.push_back(
        {"cursor", test::MakeIconFile({{4, 4, 1, 1, test::MakeIconBitmapEntry(4, 4, 1, 2, pal, Bytes(16, 0), {})}}, 2),
         kImageCursorMasked});
    // All formats enter through the same call with no hint of what they are, so the resulting
    // image type shows which reader accepted the bytes.
    for (auto& c : cases) {
        if (c.bytes.size() < 57) c.bytes.resize(57, 0);
        cImage32 image;
        ASSERT_TRUE(image.LoadPicture_Stream(c.bytes, 0, 0, 0, 0, false)) << c.name;
        EXPECT_EQ(image.ImageType(), c.type) << c.name;
    }
}

TEST(Loading, WantedIconSizeReachesTheIconReader) {
    auto entry = [](int size) {
        // Every byte is 200, alpha included, so colour never exceeds alpha. The two entries differ
        // only in size, and the loaded width tells which one was picked.
        Bytes px(size_t(size) * size * 4, 200);
        return test::IconDirEntry{uint8_t(size), uint8_t(size), 1, 32,
                                  test::MakeIconBitmapEntry(size, size, 32, 0, {}, px, {})};
    };
    Bytes icon = test::MakeIconFile({entry(16), entry(48)});
    // Zero or negative sizes pick the largest entry. A wanted 20 gives 48 although 16 is nearer,
    // so a larger entry is preferred to one that is too small; an exact 16 gives 16.
    struct Case {
        int cx, cy, width;
    } cases[] = {{-5, -5, 48}, {0, 0, 48}, {16, 16, 16}, {20, 20, 48}};
    for (const auto& c : cases) {
        cImage32 image;
        ASSERT_TRUE(image.LoadPicture_Stream(icon, c.cx, c.cy, 0, 0, false)) << c.cx;
        EXPECT_EQ(image.Width(), c.width) << c.cx;
        EXPECT_EQ(image.ImageType(), kImageIcon32);
    }
}

TEST(Loading, PngWithSignatureThatFailsEndsTheChain) {
    // A PNG signature followed by a valid 32-bit BMP: the PNG reader takes the bytes and fails, no
    // other reader is asked.
    Bytes bytes = test::PngSignature();
    Bytes bmp = Bmp32(4, 4, 255);
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    cImage32 image;
    EXPECT_FALSE(image.LoadPicture_Stream(bytes, 0, 0, 0, 0, false));
    EXPECT_EQ(image.Handle(), 0u);
}

TEST(Loading, ResourcesPictureObjectsAndHandles) {
    ResourceModule module;
    module.AddData(101, "PNG", SmallRgbaPng());
    module.AddData(std::string("LOGO"), "IMG", Bmp32(6, 2, 255));
    Bitmap bitmap;
    bitmap.width = 2;
    bitmap.height = 3;
    bitmap.bitsPerPixel = 24;
    // Bitmap pixels take 4 bytes each even at 24 bits per pixel, with no row padding, so the size
    // is width × height × 4.
    bitmap.pixels.assign(2 * 3 * 4, 0);
    bitmap.pixels[0] = 200;  // top-left blue
    module.AddPicture(7, kResBitmap, StdPicture::FromBitmap(bitmap));

    cImage32 image;
    ASSERT_TRUE(image.LoadPicture_Resource(101, std::string("PNG"), &module, 0, 0, 0, 0));
    EXPECT_EQ(image.ImageType(), kImagePng);
    ASSERT_TRUE(image.LoadPicture_Resource(std::string("LOGO"), std::string("IMG"), &module, 0, 0, 0, 0));
    EXPECT_EQ(image.Width(), 6);
    // An integer resource type asks for a picture object, while the string types above ask for raw
    // data that goes through the format readers.
    ASSERT_TRUE(image.LoadPicture_Resource(7, int32_t(kResBitmap), &module, 0, 0, 0, 0));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.ImageType(), kImageBitmap);
    EXPECT_EQ(test::PixelAt(image, 0, 0)[0], 200);
    // Id 8 was never added. Unlike a missing file, a missing resource leaves the image empty.
    EXPECT_FALSE(image.LoadPicture_Resource(8, int32_t(kResBitmap), &module, 0, 0, 0, 0));
    EXPECT_EQ(image.Handle(), 0u);

    EXPECT_FALSE(image.LoadPicture_ByHandle(0));
    // A successful load takes the handle over and it is invalid afterwards, so a caller must not
    // use it again; the second load with it fails.
    PictureHandle h = CreateBitmapHandle(bitmap);
    ASSERT_TRUE(IsHandleValid(h));
    ASSERT_TRUE(image.LoadPicture_ByHandle(h));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_FALSE(IsHandleValid(h));  // consumed
    EXPECT_FALSE(image.LoadPicture_ByHandle(h));

    // A 32-bit bitmap picture keeps its alpha through the alpha scan.
    Bitmap withAlpha = bitmap;
    withAlpha.bitsPerPixel = 32;
    withAlpha.pixels[3] = 128;
    // Blue 255 above alpha 128 marks the bitmap as unmultiplied, and 255 × 128 / 255 gives the 128
    // expected at the top left.
    withAlpha.pixels[0] = 255;
    ASSERT_TRUE(image.LoadPicture_StdPicture(StdPicture::FromBitmap(withAlpha)));
    EXPECT_TRUE(image.Alpha());
    EXPECT_EQ(image.ImageType(), kImageAlphaUnmultiplied);
    EXPECT_EQ(test::PixelAt(image, 0, 0)[0], 128);
    EXPECT_FALSE(image.LoadPicture_StdPicture(nullptr));
}

TEST(Loading, IconPictureObjectsApplyTheirMask) {
    // A colour icon 2 × 2 whose mask hides its top-left pixel, and a monochrome cursor.
    IconInfo icon;
    Bitmap color;
    color.width = color.height = 2;
    color.bitsPerPixel = 24;
    // The fourth byte of each pixel is 0, so the alpha can come only from the mask: hidden pixels
    // turn into four zeros, the others get alpha 255.
    color.pixels = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    icon.color = color;
    icon.maskWidth = 2;
    icon.maskHeight = 2;
    icon.mask = {1, 0, 0, 0};
    cImage32 image;
    ASSERT_TRUE(image.LoadPicture_ByHandle(CreateIconHandle(icon)));
    EXPECT_EQ(image.ImageType(), kImageIconMasked);
    EXPECT_TRUE(image.Alpha());
    EXPECT_EQ(test::PixelAt(image, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (std::vector<uint8_t>{40, 50, 60, 255}));

    IconInfo mono;
    mono.isCursor = true;
    mono.maskWidth = 2;
    // A monochrome icon has no colour bitmap; its mask stacks two planes, so a mask height of 4
    // means a picture 2 high. AND 0 with XOR 1 gives opaque white, AND 0 with XOR 0 opaque black,
    // and AND 1 with XOR 0 a clear pixel.
    mono.maskHeight = 4;
    mono.mask = {0, 1, 0, 0,   // AND
                 1, 0, 0, 0};  // XOR
    ASSERT_TRUE(image.LoadPicture_StdPicture(StdPicture::FromIcon(mono)));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.ImageType(), kImageCursorMasked);
    EXPECT_EQ(test::PixelAt(image, 0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(test::PixelAt(image, 0, 1), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(PngWriter, SaveToWritesPngThatLoadsBack) {
    cImage32 image;
    ASSERT_TRUE(image.InitializeDIB(3, 2));
    uint8_t* p = image.BitsPointer();
    for (int i = 0; i < 6; ++i) {
        p[4 * i] = uint8_t(20 * i);
        p[4 * i + 1] = uint8_t(30 * i);
        p[4 * i + 2] = 7;
        p[4 * i + 3] = 255;
    }
    // The alpha bytes were written straight into the pixel buffer, so the alpha flag and the image
    // type are set by hand to match them.
    image.SetAlpha(true);
    image.SetImageType(kImageAlphaPremultiplied);
    cPngReader writer;
    // The old contents must be replaced, not appended to: the result has to begin with the PNG
    // signature. An empty path selects the array as the target.
    Bytes png{1, 2, 3};
    ASSERT_TRUE(writer.SaveTo("", png, &image));
    ASSERT_GE(png.size(), 8u);
    EXPECT_TRUE(std::equal(png.begin(), png.begin() + 8, test::PngSignature().begin()));
    cImage32 back;
    cPngReader reader;
    ASSERT_TRUE(reader.LoadStream(png, &back, 0, int64_t(png.size())));
    EXPECT_EQ(test::ImagePixels(back), test::ImagePixels(image));

    // See-through pixels: every alpha, each with colours from 0 up to the alpha (premultiplied),
    // come back as they were through libpng and through the own decoder.
    cImage32 translucent;
    ASSERT_TRUE(translucent.InitializeDIB(256, 4));
    uint8_t* t = translucent.BitsPointer();
    for (int y = 0; y < 4; ++y)
        for (int a = 0; a < 256; ++a) {
            // The column is the alpha and the row varies the colours. At a = 200, y = 1 blue is
            // 66, green 133 and red 1401 % 201 = 195, none above 200. PNG stores colours
            // unmultiplied, so the writer divides by alpha and the reader multiplies again; the
            // rounding of both must cancel exactly for each pair.
            uint8_t* px = t + (size_t(y) * 256 + size_t(a)) * 4;
            px[0] = uint8_t(a * y / 3);
            px[1] = uint8_t(a * (3 - y) / 3);
            px[2] = uint8_t(a == 0 ? 0 : (a * 7 + y) % (a + 1));
            px[3] = uint8_t(a);
        }
    translucent.SetAlpha(true);
    Bytes translucentPng;
    ASSERT_TRUE(writer.SaveTo("", translucentPng, &translucent));
    for (bool system : {true, false}) {
        cImage32 loaded;
        cPngReader pngReader;
        pngReader.SetSystemLibraryRoute(system);
        ASSERT_TRUE(pngReader.LoadStream(translucentPng, &loaded, 0, int64_t(translucentPng.size())));
        EXPECT_TRUE(loaded.Alpha()) << system;
        EXPECT_EQ(test::ImagePixels(loaded), test::ImagePixels(translucent)) << system;
    }

    // The file form replaces a read-only file without deleting it first.
    auto path = test::TempDir() / "out.png";
    test::WriteFile(path, Bytes(3, 1));
    chmod(path.c_str(), 0444);
    // With a path given, the array argument must be left alone, and the file must hold the same
    // bytes the array form produced.
    Bytes untouched{9};
    ASSERT_TRUE(writer.SaveTo(path, untouched, &image));
    EXPECT_EQ(untouched, Bytes{9});
    EXPECT_EQ(test::ReadFile(path), png);

    // An image that was never given a pixel buffer has nothing to encode, so saving it reports
    // failure.
    cImage32 empty;
    EXPECT_FALSE(writer.SaveTo("", png, &empty));
}

}  // namespace
}  // namespace imaging
