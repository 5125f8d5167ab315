// Inputs the fuzz targets once failed on, replayed through the same entry points. Each file name
// starts with the name of the target that found it. Each input has its expected outcome below:
// refused, or a picture of a known size and content, so a replay that read stray memory into a
// picture fails here even without a sanitizer. Under the fuzz build (-DORVANTA_FUZZ=ON) the image
// library runs with ASan and UBSan, and so does this test.
#include <gtest/gtest.h>

#include <zlib.h>
#include <cstdlib>
#include <map>

#include "imaging/bmp_reader.h"
#include "imaging/gif_reader.h"
#include "imaging/icon_reader.h"
#include "imaging/image_test_util.h"
#include "imaging/inflate.h"
#include "imaging/png_reader.h"

namespace imaging {
namespace {

using test::Bytes;

std::filesystem::path FixtureDir() {
    const char* src = std::getenv("ORVANTA_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests" / "data" / "imaging" / "fuzz";
}

// What the entry point said, and the picture it left (for the inflater: the output buffer).
struct Outcome {
    bool taken;
    int width, height;
    uint32_t crc;  // CRC-32 of the pixels (or the inflated bytes); 0 without a picture
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{" << (o.taken ? "true" : "false") << ", " << o.width << ", " << o.height << ", 0x" << std::hex
              << o.crc << std::dec << "}";
}

uint32_t Crc(const Bytes& b) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), b.data(), uInt(b.size())));
}

Outcome PictureOutcome(bool taken, const cImage32& image) {
    if (image.Handle() == 0) return {taken, 0, 0, 0};
    // A picture with alpha holds premultiplied pixels: no colour byte above its alpha.
    Bytes px = test::ImagePixels(image);
    EXPECT_EQ(px.size(), size_t(image.Width()) * image.Height() * 4);
    if (image.Alpha()) {
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i] > px[i + 3] || px[i + 1] > px[i + 3] || px[i + 2] > px[i + 3]) {
                ADD_FAILURE() << "pixel " << i / 4 << " is not premultiplied";
                break;
            }
    }
    return {taken, image.Width(), image.Height(), Crc(px)};
}

Outcome Replay(const std::string& target, const Bytes& data) {
    cImage32 image;
    if (target == "loader") {
        bool taken = image.LoadPicture_Stream(data, 0, 0, 0, 0, true);
        if (taken) {
            Bytes out;
            EXPECT_TRUE(image.SaveToStream(out));
            cImage32 again;
            EXPECT_TRUE(again.LoadPicture_Stream(out, 0, 0, 0, 0, false));
            EXPECT_EQ(test::ImagePixels(again), test::ImagePixels(image));
        }
        return PictureOutcome(taken, image);
    }
    if (target == "bmp_reader")
        return PictureOutcome(cBmpReader().LoadStream(data, &image, 0, int64_t(data.size())), image);
    if (target == "gif_reader")
        return PictureOutcome(cGifReader().LoadStream(data, &image, 0, int64_t(data.size())), image);
    if (target == "icon_reader" && data.size() >= 2) {
        Bytes rest(data.begin() + 2, data.end());
        bool taken = cIconReader().LoadStream(rest, data[0], data[1], &image, 0, int64_t(rest.size()));
        return PictureOutcome(taken, image);
    }
    if (target == "png_reader" && !data.empty()) {
        Bytes rest(data.begin() + 1, data.end());
        cPngReader reader;
        reader.SetSystemLibraryRoute(data[0] & 1);
        reader.SetZlibInflate(data[0] & 2);
        return PictureOutcome(reader.LoadStream(rest, &image, 0, int64_t(rest.size())), image);
    }
    if (target == "inflate" && data.size() >= 2) {
        Bytes out(size_t(data[0]) * 256 + data[1], 0);
        bool ok = cInflater().Inflate(out.data(), int64_t(out.size()), data.data() + 2, int64_t(data.size() - 2));
        return {ok, int(out.size()), 1, Crc(out)};
    }
    ADD_FAILURE() << "no fuzz target named " << target;
    return {};
}

// Every stored input and what replaying it must give. A new input gets its row here.
const std::map<std::string, Outcome>& Expected() {
    static const std::map<std::string, Outcome> expected = {
        // A tEXt chunk claiming ~1.9 GB: libpng refuses it without the allocation; the own decoder
        // then finds no image data.
        {"png_reader-oom-9e6a81e7090131d4f65fd5e5af5e20232698c0be", {true, 0, 0, 0}},
        {"loader-oom-10b5d352299a508873e602007835011b84b86deb", {false, 0, 0, 0}},
        // tRNS before IHDR, and tRNS under an earlier greyscale IHDR, then a palette IHDR: refused.
        {"png_reader-crash-f6b8c017f1b5e9d4b8f6e82487daacbe0e1532bb", {true, 0, 0, 0}},
        {"png_reader-crash-973b0017c5f45c1c2e0499318ad4c2a5ca248665", {true, 0, 0, 0}},
    };
    return expected;
}

TEST(FuzzRegressions, EveryStoredInputGivesItsKnownOutcome) {
    ASSERT_TRUE(std::filesystem::is_directory(FixtureDir())) << FixtureDir();
    // The limit the fuzz targets run under.
    int64_t limit = MaxPixelCount();
    SetMaxPixelCount(int64_t(1) << 18);
    size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
        std::string name = entry.path().filename().string();
        if (name == "README.md") continue;
        SCOPED_TRACE(name);
        Outcome got = Replay(name.substr(0, name.find('-')), test::ReadFile(entry.path()));
        auto want = Expected().find(name);
        if (want == Expected().end()) {
            ADD_FAILURE() << "no expected outcome for this input; it gave " << got;
            continue;
        }
        EXPECT_EQ(got, want->second);
        ++replayed;
    }
    SetMaxPixelCount(limit);
    EXPECT_EQ(replayed, Expected().size());
}

}  // namespace
}  // namespace imaging
