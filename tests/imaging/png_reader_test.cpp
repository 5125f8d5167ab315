/*
 * Checks a PNG reader by sending the same bytes through three decoding routes and comparing the
 * pixels with libpng's own decode or with values worked out by hand. Pictures come from a libpng
 * writer or are put together chunk by chunk, which allows wrong checksums, odd orders and damaged
 * data. Two results have to be told apart throughout: the load returns true once the bytes are
 * taken as PNG, while a nonzero image handle shows that a picture was made. A refused or damaged
 * PNG therefore gives true with handle 0, and input without the signature gives false.
 */
#include <gtest/gtest.h>

#include <random>

#include "imaging/image_test_util.h"
#include "imaging/png_reader.h"

namespace imaging {
namespace {

using test::Bytes;
using Px = std::vector<uint8_t>;

// The routes stand for combinations of the reader's two switches, set in Load: the system library
// on, or off with zlib inflating the data, or both off.
enum class Route { SystemLibrary, OwnWithZlib, OwnInflaterOnly };
const Route kRoutes[] = {Route::SystemLibrary, Route::OwnWithZlib, Route::OwnInflaterOnly};
const char* RouteName(Route r) {
    return r == Route::SystemLibrary ? "libpng route" : r == Route::OwnWithZlib ? "own decoder" : "own inflater";
}

// A new reader serves each call, so no setting or state passes from one load to the next. The
// result does not say that a picture exists; the tests look at Handle() for that.
bool Load(const Bytes& png, cImage32& image, Route route = Route::SystemLibrary) {
    cPngReader reader;
    reader.SetSystemLibraryRoute(route == Route::SystemLibrary);
    reader.SetZlibInflate(route != Route::OwnInflaterOnly);
    return reader.LoadStream(png, &image, 0, int64_t(png.size()));
}

// The same on an emptied image, for tests that reuse one image for several loads.
bool LoadFresh(const Bytes& png, cImage32& image, Route route = Route::SystemLibrary) {
    // Without this, a load that makes no picture could leave the previous one in place, and the
    // Handle() checks would see it.
    image.DestroyDIB();
    return Load(png, image, route);
}

// Greyscale (0) and palette (3) both fall through to one channel.
int Channels(int colorType) {
    return colorType == 6 ? 4 : colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
}

// Packs samples (one value per channel per pixel, top-down) into PNG rows without filter bytes.
Bytes Pack(const std::vector<uint32_t>& samples, uint32_t w, uint32_t h, int depth, int channels) {
    // Rows end on a whole byte: 13 one-bit pixels give (13 + 7) / 8 = 2 bytes, and 13 four-bit
    // pixels give 59 / 8 = 7.
    const size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
    Bytes out(rowBytes * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = &out[y * rowBytes];
        for (size_t i = 0; i < size_t(w) * channels; ++i) {
            uint32_t v = samples[y * w * channels + i];
            if (depth == 16) {
                // PNG stores 16-bit samples with the high byte first.
                row[2 * i] = uint8_t(v >> 8);
                row[2 * i + 1] = uint8_t(v);
            } else if (depth == 8) {
                row[i] = uint8_t(v);
            } else {
                size_t bit = i * depth;
                // Small samples fill a byte from its high bits: at depth 2, sample 1 starts at bit
                // 2 and is shifted left by 8 − 2 − 2 = 4. The bits are only or-ed in, which needs
                // the zeroed buffer and values that fit the depth.
                row[bit / 8] |= uint8_t(v << (8 - depth - bit % 8));
            }
        }
    }
    return out;
}

// Every legal colour type and depth, interlaced or not, with and without transparency, against
// libpng's own decode, through each route.
TEST(PngReader, MatrixMatchesLibpngThroughEveryRoute) {
    const std::vector<std::pair<int, std::vector<int>>> legal = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    // The fixed seed gives the same pictures in every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    int files = 0;
    for (const auto& [colorType, depths] : legal) {
        for (int depth : depths) {
            for (bool interlace : {false, true}) {
                for (bool transparency : {false, true}) {
                    if ((colorType == 4 || colorType == 6) && transparency) continue;  // alpha is in the samples
                    test::PngRecipe recipe;
                    // 13 × 11 is no multiple of eight in either direction, so rows of small
                    // samples end inside a byte and the interlace passes have uneven sizes.
                    recipe.width = 13;
                    recipe.height = 11;
                    recipe.depth = depth;
                    recipe.colorType = colorType;
                    recipe.interlace = interlace;
                    const int channels = Channels(colorType);
                    const uint32_t top = (1u << depth) - 1;
                    // Key samples, and near misses that share the key's high byte at 16 bits.
                    const uint32_t key = depth == 16 ? 0x1234 : (depth == 8 ? 0x34 : top / 2);
                    const uint32_t near = depth == 16 ? 0x12FF : (key ^ 1);
                    std::vector<uint32_t> samples;
                    for (uint32_t p = 0; p < recipe.width * recipe.height; ++p) {
                        // Drawn once per pixel, not per channel: an RGB pixel is transparent only
                        // if all three samples equal the key, which separate draws would seldom
                        // produce.
                        int kind = int(rng() % 3);
                        for (int c = 0; c < channels; ++c) {
                            uint32_t v = kind == 0 ? key : kind == 1 ? near : uint32_t(rng()) & top;
                            // Palette samples are indices and have no key; any value up to top is
                            // valid because the palette below has top + 1 entries.
                            if (colorType == 3) v = uint32_t(rng()) & top;
                            if ((colorType == 4 || colorType == 6) && c == channels - 1) {
                                // Alpha 0 and full alpha are drawn often because they are the edge
                                // cases of blending; the other two give partial alpha.
                                uint32_t a[] = {0, top, top / 3, uint32_t(rng()) & top};
                                v = a[rng() % 4];
                            }
                            samples.push_back(v);
                        }
                    }
                    recipe.samples = Pack(samples, recipe.width, recipe.height, depth, channels);
                    if (colorType == 3) {
                        // The casts let the colour values wrap, for instance 7 × 40 = 280 becomes
                        // 24, which still gives varied entries.
                        for (uint32_t i = 0; i <= top; ++i)
                            recipe.palette.insert(recipe.palette.end(),
                                                  {uint8_t(i * 40), uint8_t(255 - i * 3), uint8_t(i * 7)});
                        // Except at depth 1, the table is shorter than the palette: 3 of 4 entries
                        // at depth 2 and 129 of 256 at depth 8. The entries past its end must come
                        // out opaque.
                        if (transparency)
                            for (uint32_t i = 0; i < (top + 1) / 2 + 1 && i <= top; ++i)
                                recipe.trnsPalette.push_back(uint8_t(i * 60));
                    } else if (transparency) {
                        recipe.trnsKey = true;
                        // The same key goes into all the fields, so the one recipe serves both
                        // greyscale and RGB.
                        recipe.keyGrey = recipe.keyRed = recipe.keyGreen = recipe.keyBlue = uint16_t(key);
                    }
                    Bytes png = test::WritePngWithLibpng(recipe);
                    int w = 0, h = 0;
                    // The expected pixels and size come from the encoded file, not from the
                    // samples, so the comparison covers libpng's handling of transparency too.
                    Bytes expected = test::DecodePngWithLibpng(png, w, h);
                    for (Route route : kRoutes) {
                        cImage32 image;
                        std::string name = "type " + std::to_string(colorType) + " depth " + std::to_string(depth) +
                                           (interlace ? " interlaced" : "") + (transparency ? " tRNS " : " ") +
                                           RouteName(route);
                        ASSERT_TRUE(Load(png, image, route)) << name;
                        ASSERT_EQ(image.Width(), w) << name;
                        ASSERT_EQ(image.Height(), h) << name;
                        EXPECT_EQ(image.ImageType(), kImagePng) << name;
                        EXPECT_EQ(test::ImagePixels(image), expected) << name;
                        // libpng's route flags alpha where the picture has any; the own decoder flags every
                        // colour picture too, whatever its pixels.
                        bool shouldHaveAlpha = transparency || colorType == 4 || colorType == 6;
                        if (route != Route::SystemLibrary && colorType == 2) shouldHaveAlpha = true;
                        EXPECT_EQ(image.Alpha(), shouldHaveAlpha) << name;
                    }
                    ++files;
                }
            }
        }
    }
    // 22 depth and transparency pairs for types 0, 2 and 3 plus 4 for the alpha types, each plain
    // and interlaced, make 52. The count catches a loop that silently skips cases.
    EXPECT_EQ(files, 2 * (5 * 2 + 2 * 2 + 4 * 2) + 2 * (2 + 2));
}

// In pictures this small some interlace passes hold no pixels. At 1 × 1 only the first pass has
// any, and the second, which starts at column 4, is empty for widths below 5. An empty pass must
// not consume filter bytes.
TEST(PngReader, SmallInterlacedPicturesMatchTheirPlainForms) {
    std::mt19937 rng(99);
    for (auto [w, h] : {std::pair{1u, 1u}, {2u, 2u}, {3u, 3u}, {5u, 5u}, {9u, 3u}, {4u, 9u}}) {
        test::PngRecipe recipe;
        recipe.width = w;
        recipe.height = h;
        recipe.colorType = 6;
        for (uint32_t i = 0; i < w * h * 4; ++i) recipe.samples.push_back(uint8_t(rng()));
        Bytes plain = test::WritePngWithLibpng(recipe);
        recipe.interlace = true;
        Bytes interlaced = test::WritePngWithLibpng(recipe);
        for (Route route : {Route::OwnWithZlib, Route::OwnInflaterOnly}) {
            cImage32 a, b;
            ASSERT_TRUE(Load(plain, a, route));
            ASSERT_TRUE(Load(interlaced, b, route));
            // Asserted before the comparison so that a load without a picture fails here, with its
            // size named.
            ASSERT_NE(b.Handle(), 0u) << w << "x" << h;
            EXPECT_EQ(test::ImagePixels(b), test::ImagePixels(a)) << w << "x" << h << " " << RouteName(route);
        }
    }
}

// A PNG assembled chunk by chunk: rows given with their filter bytes.
Bytes RawPng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, const Bytes& filteredRows,
             const std::vector<Bytes>& beforeIdat = {}, uint8_t interlace = 0) {
    // The order is signature, header, the caller's chunks, one IDAT, IEND. The caller's chunks go
    // in as they are, so a test can pass broken ones.
    Bytes png = test::PngSignature();
    Bytes header = test::PngHeader(w, h, depth, colorType, interlace);
    png.insert(png.end(), header.begin(), header.end());
    for (const auto& c : beforeIdat) png.insert(png.end(), c.begin(), c.end());
    // The rows are compressed as given, so the caller supplies one filter byte at the start of
    // each row.
    Bytes idat = test::PngChunk("IDAT", test::ZlibCompress(filteredRows));
    png.insert(png.end(), idat.begin(), idat.end());
    // An empty IEND takes 12 bytes: length, type and checksum of four each. Tests below count back
    // from the end of the file by this size.
    Bytes end = test::PngChunk("IEND", {});
    png.insert(png.end(), end.begin(), end.end());
    return png;
}

// 2 × 2 RGBA, filter None.
const Bytes kRgbaRows = {0, 255, 0, 0, 255, 0, 255, 0, 128, 0, 10, 20, 30, 0, 40, 50, 60, 255};

TEST(PngReader, ChunksSplitIgnoredAndChecked) {
    cImage32 reference;
    Bytes plain = RawPng(2, 2, 8, 6, kRgbaRows);
    ASSERT_TRUE(LoadFresh(plain, reference));
    // Pixels are read as blue, green, red, alpha, so opaque red is {0, 0, 255, 255}.
    EXPECT_EQ(test::PixelAt(reference, 0, 0), (Px{0, 0, 255, 255}));
    // Colour is stored multiplied by alpha: green 255 at alpha 128 becomes 255 × 128 / 255 = 128.
    EXPECT_EQ(test::PixelAt(reference, 1, 0), (Px{0, 128, 0, 128}));
    EXPECT_EQ(test::PixelAt(reference, 0, 1), (Px{0, 0, 0, 0}));  // alpha 0 with a colour: nothing written

    // IDAT split over many chunks, some empty; ancillary and private chunks with wrong CRCs.
    Bytes z = test::ZlibCompress(kRgbaRows);
    Bytes split = test::PngSignature();
    Bytes header = test::PngHeader(2, 2, 8, 6);
    split.insert(split.end(), header.begin(), header.end());
    for (const char* t : {"gAMA", "pHYs", "tEXt", "prVt"}) {
        Bytes c = test::PngChunk(t, {1, 2, 3, 4}, 0xDEADBEEF);
        split.insert(split.end(), c.begin(), c.end());
    }
    // Three bytes per chunk cut the zlib stream at arbitrary places, its header and checksum
    // included, so the reader has to join the parts. The min keeps the last part within the data.
    for (size_t i = 0; i < z.size(); i += 3) {
        Bytes part(z.begin() + i, z.begin() + std::min(z.size(), i + 3));
        Bytes c = test::PngChunk("IDAT", part), empty = test::PngChunk("IDAT", {});
        split.insert(split.end(), c.begin(), c.end());
        split.insert(split.end(), empty.begin(), empty.end());
    }
    Bytes end = test::PngChunk("IEND", {});
    split.insert(split.end(), end.begin(), end.end());
    for (Route route : kRoutes) {
        cImage32 image;
        ASSERT_TRUE(LoadFresh(split, image, route)) << RouteName(route);
        EXPECT_EQ(test::ImagePixels(image), test::ImagePixels(reference)) << RouteName(route);
    }

    // Wrong IDAT CRC: taken as PNG, no picture. A stored CRC of 0 is not checked.
    Bytes badCrc = plain;
    // Skipping the 12 bytes of IEND, this is the last byte of the IDAT checksum; the image data
    // itself stays intact.
    badCrc[badCrc.size() - 12 - 1] ^= 1;
    cImage32 image;
    EXPECT_TRUE(LoadFresh(badCrc, image));
    EXPECT_EQ(image.Handle(), 0u);
    Bytes zeroCrc = plain;
    // The range is the four checksum bytes of IDAT, which sit just before the 12-byte IEND.
    std::fill(zeroCrc.end() - 16, zeroCrc.end() - 12, 0);
    EXPECT_TRUE(LoadFresh(zeroCrc, image));
    EXPECT_NE(image.Handle(), 0u);

    // An IEND of some length ends the walk; what follows is never read.
    Bytes longEnd(plain.begin(), plain.end() - 12);
    Bytes iend = test::PngChunk("IEND", {9, 9, 9});
    longEnd.insert(longEnd.end(), iend.begin(), iend.end());
    // Read as a chunk, these bytes would announce an IDAT of 0xFFFFFFFF bytes, so a walk that went
    // on past IEND would run into an impossible length.
    longEnd.insert(longEnd.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T'});
    EXPECT_TRUE(LoadFresh(longEnd, image, Route::OwnWithZlib));
    EXPECT_NE(image.Handle(), 0u);

    // Without IEND: no picture.
    Bytes noEnd(plain.begin(), plain.end() - 12);
    EXPECT_TRUE(LoadFresh(noEnd, image));
    EXPECT_EQ(image.Handle(), 0u);
}

// Most pictures here are one row of two pixels, so the expected values can be read straight from
// the chunk bytes.
TEST(PngReader, TransparencyAndPalettes) {
    cImage32 image;
    // tRNS with a wrong CRC: opaque.
    Bytes plte = test::PngChunk("PLTE", {255, 0, 0, 0, 255, 0});
    Bytes trns = test::PngChunk("tRNS", {0}), badTrns = test::PngChunk("tRNS", {0}, 1);
    // 0x40 is 01000000 in binary; the first two bits are the indices and the other six are
    // padding.
    Bytes rows = {0, 0x40};  // 2 × 1 at 1 bit: indices 0, 1
    ASSERT_TRUE(LoadFresh(RawPng(2, 1, 1, 3, rows, {plte, trns}), image));
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0, 0, 0, 0}));
    // The transparency table has one entry, so index 1 lies past it and stays opaque green.
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{0, 255, 0, 255}));
    EXPECT_TRUE(image.Alpha());
    ASSERT_TRUE(LoadFresh(RawPng(2, 1, 1, 3, rows, {plte, badTrns}), image));
    // Index 0 is now opaque red: the damaged chunk is dropped, but the picture is still made.
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0, 0, 255, 255}));

    // A palette picture without PLTE at 1 bit: black and white, opaque.
    ASSERT_TRUE(LoadFresh(RawPng(2, 1, 1, 3, rows), image));
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{255, 255, 255, 255}));
    // PLTE of length 10: no picture; an index beyond a short palette: no picture.
    EXPECT_TRUE(LoadFresh(RawPng(2, 1, 1, 3, rows, {test::PngChunk("PLTE", Bytes(10, 1))}), image));
    EXPECT_EQ(image.Handle(), 0u);
    // (libpng itself draws such indices black.)
    for (Route route : {Route::OwnWithZlib, Route::OwnInflaterOnly}) {
        // The row is a filter byte and the indices 0 and 5, while the palette has two entries.
        EXPECT_TRUE(LoadFresh(RawPng(2, 1, 8, 3, {0, 0, 5}, {plte}), image, route));
        EXPECT_EQ(image.Handle(), 0u) << RouteName(route);
    }
    // A greyscale picture ignores a PLTE of any length.
    ASSERT_TRUE(LoadFresh(RawPng(4, 1, 2, 0, {0, 0x1B}, {test::PngChunk("PLTE", Bytes(10, 1))}), image));
    EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{85, 85, 85, 255}));
    EXPECT_EQ(test::PixelAt(image, 2, 0), (Px{170, 170, 170, 255}));
    EXPECT_EQ(test::PixelAt(image, 3, 0), (Px{255, 255, 255, 255}));

    // 16-bit samples: the high bytes; a key compares the whole sample.
    Bytes rgb16 = {0, 0x12, 0xFF, 0x34, 0x00, 0x56, 0xAB, 0x12, 0xFE, 0x34, 0x00, 0x56, 0xAB};
    // The two pixels differ only in the low byte of red, 0x12FF against 0x12FE. A comparison after
    // cutting the samples to eight bits would make both transparent.
    Bytes key = test::PngChunk("tRNS", {0x12, 0xFE, 0x34, 0x00, 0x56, 0xAB});
    for (Route route : kRoutes) {
        ASSERT_TRUE(LoadFresh(RawPng(2, 1, 16, 2, rgb16, {key}), image, route)) << RouteName(route);
        EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0x56, 0x34, 0x12, 255})) << RouteName(route);
        EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{0, 0, 0, 0})) << RouteName(route);
    }
}

TEST(PngReader, HeadersThatAreRefused) {
    // The last two rows are legal headers refused for size: 67108864 × 32 bits is 2^31, one more
    // than a signed 32-bit number holds, and 40000 × 4 × 20000 is 3.2 billion bytes.
    struct Case {
        const char* name;
        uint32_t w, h;
        uint8_t depth, colorType, interlace, compression, filter;
    } cases[] = {
        {"width 0", 0, 1, 8, 6, 0, 0, 0},
        {"height 2^31", 1, 0x80000000u, 8, 6, 0, 0, 0},
        {"depth 3", 1, 1, 3, 0, 0, 0, 0},
        {"colour type 1", 1, 1, 8, 1, 0, 0, 0},
        {"colour type 5", 1, 1, 8, 5, 0, 0, 0},
        {"compression 1", 1, 1, 8, 6, 0, 1, 0},
        {"filter 1", 1, 1, 8, 6, 0, 0, 1},
        {"interlace 2", 1, 1, 8, 6, 2, 0, 0},
        {"RGB at 4 bits", 1, 1, 4, 2, 0, 0, 0},
        {"grey-alpha at 2 bits", 1, 1, 2, 4, 0, 0, 0},
        {"RGBA at 1 bit", 1, 1, 1, 6, 0, 0, 0},
        {"palette at 16 bits", 1, 1, 16, 3, 0, 0, 0},
        {"32-bit size overflow", 67108864, 1, 8, 6, 0, 0, 0},
        {"width x 4 x height too big", 40000, 20000, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The image data has the size the header would call for, so only the header can refuse it.
        const int channels = c.colorType == 2 ? 3 : c.colorType == 4 ? 2 : c.colorType == 6 ? 4 : 1;
        // The last + 1 is the filter byte of the row. The sum is done in 64 bits because the large
        // cases would not fit in 32.
        const uint64_t rowBytes = (uint64_t(c.w) * channels * c.depth + 7) / 8 + 1;
        // Sizes above 4096 bytes are replaced by 64, so the test never allocates what the
        // oversized headers ask for.
        const uint64_t rawSize = rowBytes * c.h <= 4096 ? rowBytes * c.h : 64;
        Bytes png = test::PngSignature();
        Bytes hdr = test::PngHeader(c.w, c.h, c.depth, c.colorType, c.interlace, c.compression, c.filter);
        Bytes idat = test::PngChunk("IDAT", test::ZlibCompress(Bytes(size_t(rawSize), 0)));
        Bytes end = test::PngChunk("IEND", {});
        png.insert(png.end(), hdr.begin(), hdr.end());
        png.insert(png.end(), idat.begin(), idat.end());
        png.insert(png.end(), end.begin(), end.end());
        for (Route route : kRoutes) {
            cImage32 image;
            EXPECT_TRUE(Load(png, image, route)) << c.name;
            EXPECT_EQ(image.Handle(), 0u) << c.name << " " << RouteName(route);
        }
    }
    // Without the signature the bytes are not PNG and the image is not touched.
    cImage32 image;
    // The 1 × 1 picture serves as a marker: had the 2 × 2 PNG been loaded, or the image emptied,
    // the width would no longer be 1.
    ASSERT_TRUE(image.InitializeDIB(1, 1));
    Bytes png = RawPng(2, 2, 8, 6, kRgbaRows);
    // This turns the G of the signature into a lower-case g and leaves the rest of the file valid.
    png[3] ^= 0x20;
    EXPECT_FALSE(Load(png, image));
    EXPECT_EQ(image.Width(), 1);
    Bytes signature = test::PngSignature();
    // Seven bytes are one short of the signature, so the length must be checked before the
    // comparison.
    EXPECT_FALSE(Load(Bytes(signature.begin(), signature.begin() + 7), image));
}

// The transparency chunk is laid out by the colour type, so it must follow the one header: a tRNS
// before IHDR, or a second IHDR of another kind, is refused rather than read against the wrong
// picture (that once read past the transparency table).
TEST(PngReader, ChunksOutOfOrderAreRefused) {
    const Bytes plte = test::PngChunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255});
    // Two bytes are a complete key for a greyscale picture but two alpha entries for a palette
    // picture, so the meaning depends on the header in force.
    const Bytes shortTrns = test::PngChunk("tRNS", {0, 1});
    const Bytes palette8 = test::PngHeader(3, 1, 8, 3), grey8 = test::PngHeader(3, 1, 8, 0);
    const Bytes rows = {0, 0, 1, 2};  // 3 × 1 at 8 bits
    // The given chunks keep their order and the image data and IEND follow, so the cases differ
    // only in what precedes the data.
    auto assemble = [&](const std::vector<Bytes>& chunks) {
        Bytes png = test::PngSignature();
        for (const Bytes& c : chunks) png.insert(png.end(), c.begin(), c.end());
        for (const Bytes& c : {test::PngChunk("IDAT", test::ZlibCompress(rows)), test::PngChunk("IEND", {})})
            png.insert(png.end(), c.begin(), c.end());
        return png;
    };
    // The third case repeats an identical header, so the refusal does not depend on the two
    // headers disagreeing.
    struct Case {
        const char* name;
        Bytes png;
    } cases[] = {
        {"tRNS before IHDR", assemble({shortTrns, palette8, plte})},
        {"tRNS under an earlier greyscale IHDR", assemble({grey8, shortTrns, palette8, plte})},
        {"the same header twice", assemble({palette8, plte, palette8})},
    };
    for (const auto& c : cases) {
        for (Route route : kRoutes) {
            cImage32 image;
            EXPECT_TRUE(Load(c.png, image, route)) << c.name;
            EXPECT_EQ(image.Handle(), 0u) << c.name << " " << RouteName(route);
        }
    }
    // In order, the same chunks make the picture: the short table covers index 0, the rest stay
    // opaque.
    const Bytes trns = test::PngChunk("tRNS", {0});
    // This is the counterpart to the refusals above: it shows that the order, not the chunks
    // themselves, made them fail.
    for (Route route : kRoutes) {
        cImage32 image;
        ASSERT_TRUE(Load(assemble({palette8, plte, trns}), image, route));
        ASSERT_NE(image.Handle(), 0u) << RouteName(route);
        EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{0, 0, 0, 0})) << RouteName(route);
        EXPECT_EQ(test::PixelAt(image, 1, 0), (Px{0, 255, 0, 255})) << RouteName(route);
        EXPECT_EQ(test::PixelAt(image, 2, 0), (Px{255, 0, 0, 255})) << RouteName(route);
    }
}

// Filter 3 adds half the sum of left and above, rounded down: row 0 is 10, 20 + 5 = 25, 30 + 12 =
// 42, and row 1 is 4 + 5 = 9, 4 + 17 = 21, 4 + 31 = 35. Filter 4 takes whichever of left, above
// and upper left is nearest to left + above − upper left, which in row 1 is the value above.
TEST(PngReader, FiltersAndBadFilterTypes) {
    // 3 × 2 grey at 8 bits, one row per filter type and a second row using the previous row.
    struct Case {
        uint8_t filter;
        Bytes row0, row1, expect0, expect1;
    } cases[] = {
        {1, {10, 5, 5}, {1, 1, 1}, {10, 15, 20}, {1, 2, 3}},
        {2, {10, 20, 30}, {1, 2, 3}, {10, 20, 30}, {11, 22, 33}},
        {3, {10, 20, 30}, {4, 4, 4}, {10, 25, 42}, {9, 21, 35}},
        {4, {10, 20, 30}, {1, 1, 1}, {10, 30, 60}, {11, 31, 61}},
    };
    // Both rows use the same filter. In row 0 the row above counts as zeros, so filter 2 leaves it
    // unchanged and filter 4 reduces to adding the left neighbour.
    for (const auto& c : cases) {
        Bytes rows;
        rows.push_back(c.filter);
        rows.insert(rows.end(), c.row0.begin(), c.row0.end());
        rows.push_back(c.filter);
        rows.insert(rows.end(), c.row1.begin(), c.row1.end());
        for (Route route : kRoutes) {
            cImage32 image;
            ASSERT_TRUE(Load(RawPng(3, 2, 8, 0, rows), image, route));
            ASSERT_NE(image.Handle(), 0u) << int(c.filter);
            for (int x = 0; x < 3; ++x) {
                // One channel is enough here, since a grey pixel has equal blue, green and red.
                EXPECT_EQ(test::PixelAt(image, x, 0)[0], c.expect0[size_t(x)])
                    << int(c.filter) << " " << RouteName(route);
                EXPECT_EQ(test::PixelAt(image, x, 1)[0], c.expect1[size_t(x)])
                    << int(c.filter) << " " << RouteName(route);
            }
        }
    }
    // Filter type 5: taken as None in a plain picture, fails an interlaced one.
    cImage32 image;
    ASSERT_TRUE(Load(RawPng(1, 1, 8, 0, {5, 77}), image));
    EXPECT_EQ(test::PixelAt(image, 0, 0)[0], 77);
    // The bytes are the same as before; only the final argument, the interlace flag, differs. The
    // load still returns true because the file is a PNG.
    EXPECT_TRUE(Load(RawPng(1, 1, 8, 0, {5, 77}, {}, 1), image));
    EXPECT_EQ(image.Handle(), 0u);
}

TEST(PngReader, DamagedImageDataGivesNoPicture) {
    Bytes z = test::ZlibCompress(kRgbaRows);
    // The chunk is built around the damaged data, so its own checksum matches and the failure has
    // to come from the zlib stream.
    auto withIdat = [](const Bytes& data) {
        Bytes png = test::PngSignature();
        for (const Bytes& c : {test::PngHeader(2, 2, 8, 6), test::PngChunk("IDAT", data), test::PngChunk("IEND", {})})
            png.insert(png.end(), c.begin(), c.end());
        return png;
    };
    Bytes badSum = z;
    // The last byte belongs to the Adler-32 sum, so all the pixels inflate correctly and only the
    // final check can fail.
    badSum.back() ^= 0x55;
    // Six bytes are the four of the Adler-32 sum and two of the compressed data before it.
    Bytes truncated(z.begin(), z.end() - 6);
    Bytes badHeader = z;
    // The two header bytes, read as one number, must be a multiple of 31; changing the lowest bit
    // breaks that.
    badHeader[1] ^= 1;
    for (const auto& [name, data] : {std::pair{"wrong Adler-32", badSum}, std::pair{"truncated", truncated},
                                     std::pair{"bad zlib header", badHeader}}) {
        for (Route route : kRoutes) {
            cImage32 image;
            EXPECT_TRUE(Load(withIdat(data), image, route)) << name;
            EXPECT_EQ(image.Handle(), 0u) << name << " " << RouteName(route);
        }
    }
}

TEST(PngReader, FilesThroughBothRoutes) {
    test::PngRecipe recipe;
    recipe.width = 9;
    recipe.height = 3;
    recipe.colorType = 2;
    recipe.interlace = true;
    // 9 × 3 pixels with three channels need 81 bytes, and the largest value, 80 × 3 = 240, does
    // not wrap.
    for (int i = 0; i < 27 * 3; ++i) recipe.samples.push_back(uint8_t(i * 3));
    Bytes png = test::WritePngWithLibpng(recipe);
    auto path = test::TempDir() / "picture.png";
    test::WriteFile(path, png);
    int w, h;
    Bytes expected = test::DecodePngWithLibpng(png, w, h);
    // Only the library switch is set here, so the own decoder runs with the reader's default
    // choice of inflater.
    for (bool system : {true, false}) {
        cImage32 image;
        cPngReader reader;
        reader.SetSystemLibraryRoute(system);
        ASSERT_TRUE(reader.LoadFile(path, &image));
        EXPECT_EQ(test::ImagePixels(image), expected) << system;
        EXPECT_EQ(reader.PictureWidth(), 9);
    }
    cImage32 image;
    cPngReader reader;
    EXPECT_FALSE(reader.LoadFile(test::TempDir() / "absent.png", &image));
    // The file exists and can be read but lacks the signature, so it fails for a different reason
    // than the absent one, with the same result.
    test::WriteFile(test::TempDir() / "not.png", Bytes(100, 7));
    EXPECT_FALSE(reader.LoadFile(test::TempDir() / "not.png", &image));
}

}  // namespace
}  // namespace imaging
