/*
 * Checks the GIF reader against giflib. WriteGif encodes frames from generated palettes and
 * indices, GiflibFirstFrame decodes the same bytes into the layout the image uses, and the
 * reader's pixels must match that byte for byte. Only the first frame counts, at its own size and
 * not the screen's. Smaller hand-made files cover signatures, missing tables, cut data and colour
 * indexes outside the table.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>

#include "imaging/gif_reader.h"
#include "imaging/image_test_util.h"

namespace imaging {
namespace {

using test::Bytes;
using Px = std::vector<uint8_t>;

// One frame to write. transparent takes effect only when gce is set, because it is stored in the
// graphic control extension. indices must hold width × height entries, since WriteGif cuts its
// rows out of it unchecked.
struct Frame {
    int left = 0, top = 0, width = 1, height = 1;
    bool interlace = false;
    std::vector<GifColorType> localMap;
    bool gce = false;
    int transparent = NO_TRANSPARENT_COLOR;
    Bytes indices;  // top-down, width × height
};

// giflib's write callback. It must return the full count, as giflib takes a smaller one for a
// write error.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

struct ReadState {
    const Bytes* bytes;
    size_t pos;
};
int ReadFromBytes(GifFileType* gif, GifByteType* out, int n) {
    auto* s = static_cast<ReadState*>(gif->UserData);
    // At the end of the data this gives fewer bytes than asked for, which giflib treats as a read
    // failure. pos cannot pass the size, so the unsigned subtraction does not wrap.
    int k = int(std::min<size_t>(size_t(n), s->bytes->size() - s->pos));
    std::memcpy(out, s->bytes->data() + s->pos, size_t(k));
    s->pos += size_t(k);
    return k;
}

// An empty palette becomes a null map, which giflib writes as no table. GifMakeMapObject accepts
// only power-of-two sizes and returns null for others, so a palette of 5 would silently vanish.
ColorMapObject* MakeMap(const std::vector<GifColorType>& colours) {
    return colours.empty() ? nullptr : GifMakeMapObject(int(colours.size()), colours.data());
}

// A GIF written by giflib: screen with an optional global table, extensions before the first
// frame (application and comment when `extras`), then the frames.
Bytes WriteGif(int screenW, int screenH, const std::vector<GifColorType>& global, const std::vector<Frame>& frames,
               bool extras = false) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &err);
    // Asks for the 89a signature, which extensions belong to. It has to come before the screen
    // descriptor, because that call writes the signature.
    EGifSetGifVersion(gif, true);
    ColorMapObject* globalMap = MakeMap(global);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, globalMap);
    if (extras) {
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const GifByteType loop[] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, sizeof app, app);
        EGifPutExtensionBlock(gif, sizeof loop, loop);
        EGifPutExtensionTrailer(gif);
        EGifPutComment(gif, "made for a test");
    }
    for (const Frame& f : frames) {
        // The graphic control extension applies to the image that follows it, so it goes out ahead
        // of the image descriptor.
        if (f.gce) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
            gcb.DelayTime = 10;
            gcb.TransparentColor = f.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        }
        ColorMapObject* local = MakeMap(f.localMap);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        std::vector<int> order;
        // giflib writes the rows in the order it is given them, so interlacing has to be done
        // here. For 19 rows the passes are 0, 8, 16, then 4, 12, then 2, 6, 10, 14, 18, then the
        // odd rows.
        if (f.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < f.height; y += step[p]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order) {
            // A copy of the row, because EGifPutLine takes a pointer it may write through.
            Bytes line(f.indices.begin() + size_t(y) * f.width, f.indices.begin() + size_t(y + 1) * f.width);
            EGifPutLine(gif, line.data(), f.width);
        }
        GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(globalMap);
    return out;
}

// giflib's decode of the first frame in the image's layout: transparent pixels all zero, others
// opaque when the frame has a transparent colour; drawn colours with alpha bytes 0 otherwise.
Bytes GiflibFirstFrame(const Bytes& bytes, int& width, int& height) {
    ReadState state{&bytes, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&state, ReadFromBytes, &err);
    EXPECT_NE(gif, nullptr);
    // DGifSlurp decodes the whole file and puts interlaced rows back in order, so RasterBits can
    // be read from top to bottom.
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    const SavedImage& img = gif->SavedImages[0];
    GraphicsControlBlock gcb{};
    // Needed for a frame without a graphic control extension: the call below then leaves gcb as it
    // is, and a zero here would make colour index 0 transparent.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &gcb);
    // A frame's own table takes precedence over the global one.
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    width = img.ImageDesc.Width;
    height = img.ImageDesc.Height;
    Bytes out(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int index = img.RasterBits[size_t(y) * width + x];
            // Rows go in bottom-up, as the image stores them: with height 4, row 0 of the GIF is
            // written as row 3.
            uint8_t* d = &out[(size_t(height - 1 - y) * width + x) * 4];
            // Skipping leaves the four zero bytes from the initial fill, so a transparent pixel
            // has no colour either.
            if (index == gcb.TransparentColor) continue;
            d[0] = map->Colors[index].Blue;
            d[1] = map->Colors[index].Green;
            d[2] = map->Colors[index].Red;
            d[3] = gcb.TransparentColor == NO_TRANSPARENT_COLOR ? 0 : 255;
        }
    DGifCloseFile(gif, &err);
    return out;
}

// The factors 37, 91 and 13 are odd, so within 256 entries no channel repeats a value, and a wrong
// index shows up as a wrong colour in all three.
std::vector<GifColorType> Palette(int n, int seed) {
    std::vector<GifColorType> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        p[size_t(i)] = {uint8_t((i * 37 + seed) % 256), uint8_t((i * 91 + 2 * seed) % 256),
                        uint8_t((i * 13 + 3 * seed) % 256)};
    return p;
}

// The result stays below colours, so these frames do not point outside their table. The term i / w
// shifts the pattern by one more on each row. With width 5, 16 colours and seed 1, pixel 0 gets 1
// and pixel 5 gets 37 % 16 = 5.
Bytes Indices(int w, int h, int colours, int seed) {
    Bytes b(size_t(w) * h);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t((i * 7 + size_t(seed) + i / size_t(w)) % size_t(colours));
    return b;
}

bool Load(const Bytes& bytes, cImage32& image) {
    cGifReader reader;
    return reader.LoadStream(bytes, &image, 0, int64_t(bytes.size()));
}

TEST(GifReader, FirstFrameMatchesGiflib) {
    struct Case {
        const char* name;
        int screenW, screenH;
        std::vector<GifColorType> global;
        std::vector<Frame> frames;
        bool extras;
        bool alpha;
    };
    std::vector<Case> cases;
    {
        Frame f;
        f.width = 5;
        f.height = 4;
        f.indices = Indices(5, 4, 16, 1);
        // The frame is copied into the case, so the changes to f below affect only the cases added
        // after them.
        cases.push_back({"global table, opaque", 5, 4, Palette(16, 1), {f}, false, false});
        f.gce = true;
        // Index 2 occurs once in this pattern, at x 3, y 3, so one pixel is transparent and the
        // others must come out opaque.
        f.transparent = 2;
        cases.push_back({"global table, transparent index", 5, 4, Palette(16, 1), {f}, false, true});
        // The extension is still written but names no transparent colour, so its mere presence
        // must not turn alpha on.
        f.transparent = NO_TRANSPARENT_COLOR;
        cases.push_back({"graphic control without transparency", 5, 4, Palette(16, 1), {f}, false, false});
    }
    {
        Frame f;
        f.width = 6;
        f.height = 3;
        f.localMap = Palette(8, 50);
        f.gce = true;
        f.transparent = 5;
        f.indices = Indices(6, 3, 8, 3);
        cases.push_back({"local table with transparency", 6, 3, Palette(4, 9), {f}, false, true});
        // Also switches off the transparent index 5, which stays in f but is no longer written.
        f.gce = false;
        cases.push_back({"local table, no global", 6, 3, {}, {f}, false, false});
    }
    {
        Frame f;
        f.width = 7;
        // With 19 rows each of the four passes has rows to write, and the height is no multiple of
        // 8.
        f.height = 19;
        f.interlace = true;
        f.indices = Indices(7, 19, 256, 5);
        cases.push_back({"interlaced", 7, 19, Palette(256, 4), {f}, false, false});
        f.gce = true;
        f.transparent = 0;
        cases.push_back({"interlaced with transparency", 7, 19, Palette(256, 4), {f}, false, true});
    }
    {
        Frame first, second;
        first.left = 10;
        first.top = 20;
        first.width = 9;
        first.height = 6;
        first.gce = true;
        first.transparent = 1;
        first.indices = Indices(9, 6, 4, 7);
        second = first;
        // The second frame differs in position, transparency and pixels, so a reader that took it,
        // or drew it over the first, would not match.
        second.left = 0;
        second.top = 0;
        second.transparent = NO_TRANSPARENT_COLOR;
        second.indices = Indices(9, 6, 4, 8);
        cases.push_back(
            {"animated, first frame inside a larger screen", 100, 100, Palette(4, 2), {first, second}, true, true});
    }
    for (const auto& c : cases) {
        Bytes gif = WriteGif(c.screenW, c.screenH, c.global, c.frames, c.extras);
        int w = 0, h = 0;
        Bytes expected = GiflibFirstFrame(gif, w, h);
        cImage32 image;
        ASSERT_TRUE(Load(gif, image)) << c.name;
        // The sizes are asserted first, since pixel buffers of different shapes would give an
        // unhelpful comparison.
        ASSERT_EQ(image.Width(), w) << c.name;
        ASSERT_EQ(image.Height(), h) << c.name;
        EXPECT_EQ(image.ImageType(), kImageGif) << c.name;
        EXPECT_EQ(image.Alpha(), c.alpha) << c.name;
        EXPECT_EQ(test::ImagePixels(image), expected) << c.name;
    }
}

TEST(GifReader, SignaturesTablesAndBrokenFiles) {
    cImage32 image;
    // The signature is matched without regard to case, for both versions.
    for (const char* sig : {"GIF89a", "GIF87a", "gif89a", "GiF87A"}) {
        ASSERT_TRUE(Load(test::MakeTinyGif(sig, 1, false), image)) << sig;
        EXPECT_EQ(test::PixelAt(image, 0, 0), (Px{60, 50, 40, 0})) << sig;
    }
    EXPECT_FALSE(Load(test::MakeTinyGif("GIF88a", 1, false), image));

    // No colour table at all.
    Bytes noTable = test::MakeTinyGif("GIF89a", 1, false);
    // Byte 10 holds the flags of the screen descriptor, and clearing it says that there is no
    // global table. The six bytes of the two colours, 13 to 18, go as well, so the next block
    // follows directly.
    noTable[10] = 0;
    noTable.erase(noTable.begin() + 13, noTable.begin() + 19);
    EXPECT_FALSE(Load(noTable, image));
    // The trailer where the first block should be.
    Bytes tiny = test::MakeTinyGif("GIF89a", 1, false);
    // 19 bytes are the signature (6), the screen descriptor (7) and the table (6).
    Bytes trailerFirst(tiny.begin(), tiny.begin() + 19);
    trailerFirst.push_back(0x3B);
    EXPECT_FALSE(Load(trailerFirst, image));

    // Cut inside the image data: taken as a GIF, no picture.
    ASSERT_TRUE(Load(test::MakeTinyGif("GIF89a", 1, false), image));
    Bytes whole = test::MakeTinyGif("GIF89a", 1, false);
    Bytes cut(whole.begin(), whole.end() - 4);
    // A true result does not promise a picture here, so a caller has to look at the handle too.
    EXPECT_TRUE(Load(cut, image));
    EXPECT_EQ(image.Handle(), 0u);
}

TEST(GifReader, ColourIndexBeyondTheTableGivesBlackInsteadOfStrayBytes) {
    for (bool transparency : {false, true}) {
        cImage32 image;
        // The table has two colours, so index 3 lies past its end. The colour bytes must be zero
        // with and without transparency; the alpha byte is left unchecked.
        ASSERT_TRUE(Load(test::MakeTinyGif("GIF89a", 3, transparency), image));
        ASSERT_EQ(image.Width(), 1);
        auto px = test::PixelAt(image, 0, 0);
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[1], 0);
        EXPECT_EQ(px[2], 0);
    }
}

}  // namespace
}  // namespace imaging
