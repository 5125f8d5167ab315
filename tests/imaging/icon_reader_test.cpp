/*
 * Builds icon and cursor files in memory, loads them through cIconReader and checks which entry
 * was chosen and which pixels came out. BitmapEntry and PngEntry each make one directory entry,
 * test::MakeIconFile joins entries into a file, and Load runs one read and gathers the results.
 * Entry numbers count from 1, and pixels are compared as blue, green, red, alpha with the colours
 * multiplied by alpha. Malformed directories are made by overwriting fields of a good file at
 * fixed offsets, so those cases depend on the layout MakeIconFile writes.
 */
#include <gtest/gtest.h>

#include "imaging/icon_reader.h"
#include "imaging/image_test_util.h"

namespace imaging {
namespace {

using test::Bytes;
using Px = std::vector<uint8_t>;

// A bitmap entry of the given size and depth whose pixels carry the entry's size in their
// colour, so the chosen entry shows in the image.
test::IconDirEntry BitmapEntry(int w, int h, int bits) {
    Bytes palette;
    int paletteCount = bits <= 8 ? 1 << bits : 0;
    // Entry i is blue w, green h, red i. The pixels below use index 1, so a palette entry shows
    // (w, h, 1), the same colour the 24- and 32-bit branch writes directly.
    for (int i = 0; i < paletteCount; ++i) palette.insert(palette.end(), {uint8_t(w), uint8_t(h), uint8_t(i), 0});
    Bytes pixels;
    if (bits <= 8) {
        pixels.assign(size_t(w) * h, 1);
    } else {
        for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {uint8_t(w), uint8_t(h), 1, 255});
    }
    // The directory has one byte for each size, so 256 is stored as 0.
    return {uint8_t(w & 0xFF), uint8_t(h & 0xFF), 1, uint16_t(bits),
            test::MakeIconBitmapEntry(w, h, bits, paletteCount, palette, pixels, {})};
}

test::IconDirEntry PngEntry(int w, int h, int colorType, int depth) {
    test::PngRecipe recipe;
    recipe.width = uint32_t(w);
    recipe.height = uint32_t(h);
    recipe.colorType = colorType;
    recipe.depth = depth;
    int channels = colorType == 6 ? 4 : colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
    // Counts bytes over the whole picture: 20 × 10 in colour type 6 at depth 8 gives 20 * 10 * 4 *
    // 8 / 8 = 800.
    recipe.samples.assign(size_t(w) * h * channels * depth / 8, 200);
    // The directory's size bytes and bit count are left for the reader to work out.
    return {uint8_t(w & 0xFF), uint8_t(h & 0xFF), 0, 0, test::WritePngWithLibpng(recipe)};
}

struct Loaded {
    bool result;
    int chosen;
    int width, height;
};

// Reads the whole array from offset 0. The reader ends with this call, so its chosen entry is
// copied out, while the picture stays in the caller's image.
Loaded Load(const Bytes& file, int wantW, int wantH, cImage32& image) {
    cIconReader reader;
    bool r = reader.LoadStream(file, wantW, wantH, &image, 0, int64_t(file.size()));
    return {r, reader.ChosenEntry(), image.Width(), image.Height()};
}

// The bit depths differ between entries as well as the sizes, so a case can show size and depth
// pulling apart: a 44 × 48 entry at 24 bits is kept although an exact 48 × 48 at 32 bits follows
// it. The two PNG entries have equal size bytes and a bit count of 0 in the directory, so only
// their own headers can tell them apart.
TEST(IconReader, EntryChoiceFollowsTheScoring) {
    Bytes three = test::MakeIconFile({BitmapEntry(16, 16, 4), BitmapEntry(32, 32, 8), BitmapEntry(48, 48, 32)});
    struct Case {
        const char* name;
        Bytes file;
        int wantW, wantH, chosen;
    } cases[] = {
        {"48 wanted", three, 48, 48, 3},
        {"0 means 48", three, 0, 0, 3},
        {"32 wanted", three, 32, 32, 2},
        {"16 wanted", three, 16, 16, 1},
        {"44 x 48 at 24 bits scores 0 at once", test::MakeIconFile({BitmapEntry(44, 48, 24), BitmapEntry(48, 48, 32)}),
         48, 48, 1},
        {"all smaller: second pass", test::MakeIconFile({BitmapEntry(16, 16, 32), BitmapEntry(32, 32, 32)}), 64, 64, 2},
        {"an exact entry wins wherever it stands",
         test::MakeIconFile({BitmapEntry(20, 20, 32), BitmapEntry(20, 20, 32), BitmapEntry(16, 16, 32)}), 16, 16, 3},
        {"tie in the first pass keeps the first",
         test::MakeIconFile({BitmapEntry(24, 24, 32), BitmapEntry(24, 24, 32)}), 16, 16, 1},
        {"tie in the second pass keeps the last",
         test::MakeIconFile({BitmapEntry(16, 16, 32), BitmapEntry(16, 16, 32)}), 64, 64, 2},
        {"one entry whatever the size", test::MakeIconFile({BitmapEntry(16, 16, 4)}), 256, 256, 1},
        {"png entries by their header", test::MakeIconFile({PngEntry(32, 32, 2, 8), PngEntry(32, 32, 6, 8)}), 32, 32,
         2},
    };
    for (const auto& c : cases) {
        cImage32 image;
        Loaded l = Load(c.file, c.wantW, c.wantH, image);
        // Stops here on a failed load, since the chosen entry would then mean nothing.
        ASSERT_TRUE(l.result) << c.name;
        EXPECT_EQ(l.chosen, c.chosen) << c.name;
        EXPECT_NE(image.Handle(), 0u) << c.name;
    }
}

TEST(IconReader, BitDepthsMasksAndAlpha) {
    // 8-bit entry 2 × 2 with a mask over its bottom-right pixel.
    Bytes palette(256 * 4, 0);
    // Palette entries take four bytes in the order blue, green, red, unused. Index 1 becomes (10,
    // 20, 30) and index 2 pure red.
    palette[4 * 1 + 0] = 10;
    palette[4 * 1 + 1] = 20;
    palette[4 * 1 + 2] = 30;
    palette[4 * 2 + 2] = 255;
    Bytes idx = {1, 2, 2, 1}, mask = {0, 0, 0, 1};
    Bytes icon = test::MakeIconFile({{2, 2, 1, 8, test::MakeIconBitmapEntry(2, 2, 8, 256, palette, idx, mask)}});
    cImage32 image;
    ASSERT_TRUE(Load(icon, 0, 0, image).result);
    EXPECT_EQ(image.ImageType(), kImageIconMasked);
    EXPECT_TRUE(image.Alpha());
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{10, 20, 30, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{0, 0, 255, 255}));
    // A masked pixel loses its colour too: with premultiplied alpha, colour left under alpha 0
    // would still be added when drawn.
    EXPECT_EQ(test::PixelAt(image, 1, 1), (Px{0, 0, 0, 0}));

    // Without set mask bits: opaque, no Alpha; as a cursor, type 5.
    Bytes cursor = test::MakeIconFile({{2, 2, 1, 8, test::MakeIconBitmapEntry(2, 2, 8, 256, palette, idx, {})}}, 2);
    ASSERT_TRUE(Load(cursor, 0, 0, image).result);
    EXPECT_EQ(image.ImageType(), kImageCursorMasked);
    EXPECT_FALSE(image.Alpha());

    // 32-bit: alpha from the colour bits, premultiplied with truncation; the mask is not used.
    Bytes px = {255, 1, 100, 128, 9, 9, 9, 0, 50, 60, 70, 255, 1, 1, 1, 1};
    // All four mask bits are set, so a reader that applied the mask would return an empty picture
    // here.
    Bytes icon32 = test::MakeIconFile({{2, 2, 1, 32, test::MakeIconBitmapEntry(2, 2, 32, 0, {}, px, {1, 1, 1, 1})}});
    ASSERT_TRUE(Load(icon32, 0, 0, image).result);
    EXPECT_EQ(image.ImageType(), kImageIcon32);
    EXPECT_TRUE(image.Alpha());
    // 255 * 128 / 255 is 128, 1 * 128 / 255 is 0.50 and drops to 0, and 100 * 128 / 255 is 50.2
    // and drops to 50. Rounding to nearest would make the green byte 1.
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{128, 0, 50, 128}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{0, 0, 0, 0}));
    EXPECT_EQ(test::PixelAt(image, 0, 1), (Px{50, 60, 70, 255}));
    Bytes cursor32 = test::MakeIconFile({{2, 2, 1, 32, test::MakeIconBitmapEntry(2, 2, 32, 0, {}, px, {})}}, 2);
    ASSERT_TRUE(Load(cursor32, 0, 0, image).result);
    EXPECT_EQ(image.ImageType(), kImageCursor32);

    // 1, 4 and 24 bits.
    for (int bits : {1, 4, 24}) {
        // Three pixels leave padding in each stored row: 4 bytes for 1 and 4 bits, 12 bytes for 24
        // bits. The unequal sides reveal swapped width and height.
        auto e = BitmapEntry(3, 5, bits);
        ASSERT_TRUE(Load(test::MakeIconFile({e}), 0, 0, image).result) << bits;
        EXPECT_EQ(image.Width(), 3) << bits;
        EXPECT_EQ(image.Height(), 5) << bits;
        EXPECT_EQ(test::PixelAt(image, 2, 4), (Px{3, 5, 1, 255})) << bits;
    }

    // 16 bits, 5-5-5: each 5-bit value v spreads over the byte as v << 3 | v >> 2.
    Bytes px16;
    // Each value is padded to four bytes because MakeIconBitmapEntry steps four bytes per pixel
    // above 8 bits and copies just the first two at this depth.
    for (uint16_t v : {0x7C00, 0x03E0, 0x001F, (16 << 10) | (8 << 5) | 1})
        px16.insert(px16.end(), {uint8_t(v), uint8_t(v >> 8), 0, 0});
    Bytes icon16 = test::MakeIconFile({{2, 2, 1, 16, test::MakeIconBitmapEntry(2, 2, 16, 0, {}, px16, {0, 0, 0, 1})}});
    ASSERT_TRUE(Load(icon16, 0, 0, image).result);
    EXPECT_EQ(image.ImageType(), kImageIconMasked);
    EXPECT_TRUE(image.Alpha());
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{0, 255, 0, 255}));
    EXPECT_EQ(test::PixelAt(image, 0, 1), (Px{255, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 1), (Px{0, 0, 0, 0}));  // masked
    Bytes unmasked = test::MakeIconFile({{2, 2, 1, 16, test::MakeIconBitmapEntry(2, 2, 16, 0, {}, px16, {})}});
    ASSERT_TRUE(Load(unmasked, 0, 0, image).result);
    // Red 16 gives 128 | 4 = 132, green 8 gives 64 | 2 = 66 and blue 1 gives 8 | 0 = 8.
    EXPECT_EQ(test::PixelAt(image, 1, 1), (Px{8, 66, 132, 255}));
}

TEST(IconReader, ShortPaletteColourBitsFollowThePaletteTheyHave) {
    // An 8-bit entry whose palette has 2 entries: its colour bits come right after them.
    Bytes palette = {1, 2, 3, 0, 40, 50, 60, 0};
    Bytes idx = {1, 0, 0, 1};
    // The colour bits start at 40 + 2 * 4 = 48. Assuming a full palette of 256 would look for them
    // at 1064, past the end of this 64-byte entry.
    Bytes entry = test::MakeIconBitmapEntry(2, 2, 8, 2, palette, idx, {});
    Bytes icon = test::MakeIconFile({{2, 2, 1, 8, entry}});
    cImage32 image;
    ASSERT_TRUE(Load(icon, 0, 0, image).result);
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{40, 50, 60, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{1, 2, 3, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 1), (Px{40, 50, 60, 255}));
}

TEST(IconReader, PngEntriesAndOddSizes) {
    cImage32 image;
    ASSERT_TRUE(Load(test::MakeIconFile({PngEntry(20, 10, 6, 8)}), 0, 0, image).result);
    EXPECT_EQ(image.ImageType(), kImageIconPng);
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(image.Height(), 10);

    // 16 × 32 bitmap entry; a 256 × 256 PNG entry (size bytes 0) chosen when 256 is wanted.
    ASSERT_TRUE(Load(test::MakeIconFile({BitmapEntry(16, 32, 8)}), 0, 0, image).result);
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.Height(), 32);
    // The second entry's size bytes are 0, so it can win only if its size is taken as 256.
    Loaded l = Load(test::MakeIconFile({BitmapEntry(32, 32, 32), PngEntry(256, 256, 6, 8)}), 256, 256, image);
    EXPECT_EQ(l.chosen, 2);
    EXPECT_EQ(l.width, 256);

    // Icon data inside a larger array: read from the offset, PNG entries handed on from there.
    Bytes inner = test::MakeIconFile({BitmapEntry(8, 8, 32), PngEntry(16, 16, 6, 8)});
    // The filler on both sides is not zero, so reading from the wrong offset meets bytes that are
    // no icon header.
    Bytes outer(33 + inner.size() + 20, 0xCC);
    std::copy(inner.begin(), inner.end(), outer.begin() + 33);
    const Bytes copy = outer;
    cIconReader reader;
    // The length passed is that of the icon data, not of the array. Directory offsets count from
    // the start of the icon data, so 33 has to be added to each.
    ASSERT_TRUE(reader.LoadStream(outer, 16, 16, &image, 33, int64_t(inner.size())));
    EXPECT_EQ(image.ImageType(), kImageIconPng);
    // The input array must come back unchanged.
    EXPECT_EQ(outer, copy);
}

TEST(IconReader, DirectoriesThatDoNotFitAreRefused) {
    Bytes good = test::MakeIconFile({BitmapEntry(16, 16, 8), BitmapEntry(32, 32, 32)});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Each case copies the good file and spoils one thing. The header holds reserved, type and
    // count at 0, 2 and 4; directory entry n starts at 6 + 16 * n, with its data size at +8 and
    // its data offset at +12.
    cases.push_back({"reserved", good});
    test::PutLE16(cases.back().bytes, 0, 1);
    cases.push_back({"type 3", good});
    test::PutLE16(cases.back().bytes, 2, 3);
    cases.push_back({"no entries", good});
    test::PutLE16(cases.back().bytes, 4, 0);
    cases.push_back({"directory longer than the data", good});
    test::PutLE16(cases.back().bytes, 4, 5000);
    cases.push_back({"sizes summing past the end", good});
    test::PutLE32(cases.back().bytes, 6 + 8, 0x7FFFFFFF);
    cases.push_back({"entry offset past the end", good});
    // In 32-bit arithmetic this offset plus the entry's 4264 bytes wraps to 4008, which would seem
    // to fit in the file's 5686 bytes.
    test::PutLE32(cases.back().bytes, 6 + 16 + 12, 0xFFFFFF00);
    cases.push_back({"entry reaching past the end", good});
    test::PutLE32(cases.back().bytes, 6 + 16 + 12, uint32_t(good.size() - 20));
    cases.push_back({"bitmap entry without a bit count", test::MakeIconFile({BitmapEntry(16, 16, 8)})});
    // The bit count stands in two places, and both are cleared so that neither can supply it.
    test::PutLE16(cases.back().bytes, 6 + 6, 0);    // directory
    test::PutLE16(cases.back().bytes, 22 + 14, 0);  // entry header
    cases.push_back({"too short", Bytes(good.begin(), good.begin() + 5)});
    for (auto& c : cases) {
        cImage32 image;
        EXPECT_FALSE(Load(c.bytes, 0, 0, image).result) << c.name;
        // A refused file must leave no picture behind, whatever the reader had done before it gave
        // up.
        EXPECT_EQ(image.Handle(), 0u) << c.name;
    }
    // Colour bits that end outside the entry: taken as an icon, no picture.
    Bytes shortBits = test::MakeIconFile({BitmapEntry(16, 16, 32)});
    // The entry is 1128 bytes: 40 of header, 1024 of colour and 64 of mask. Taking off 200 leaves
    // 928, so the colour bits, which end at 1064, are cut by 136 bytes.
    test::PutLE32(shortBits, 6 + 8, uint32_t(shortBits.size() - 22 - 200));
    cImage32 image;
    EXPECT_TRUE(Load(shortBits, 0, 0, image).result);
    EXPECT_EQ(image.Handle(), 0u);
}

}  // namespace
}  // namespace imaging
