// Inputs the fuzz targets once failed on, replayed through the same entry points. Each file name
// starts with the name of the target that found it.
#include <gtest/gtest.h>

#include <cstdlib>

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

void Replay(const std::string& target, const Bytes& data) {
  cImage32 image;
  if (target == "loader") {
    if (image.LoadPicture_Stream(data, 0, 0, 0, 0, true)) {
      Bytes out;
      ASSERT_TRUE(image.SaveToStream(out));
      cImage32 again;
      EXPECT_TRUE(again.LoadPicture_Stream(out, 0, 0, 0, 0, false));
    }
  } else if (target == "bmp_reader") {
    cBmpReader().LoadStream(data, &image, 0, int64_t(data.size()));
  } else if (target == "gif_reader") {
    cGifReader().LoadStream(data, &image, 0, int64_t(data.size()));
  } else if (target == "icon_reader" && data.size() >= 2) {
    Bytes rest(data.begin() + 2, data.end());
    cIconReader().LoadStream(rest, data[0], data[1], &image, 0, int64_t(rest.size()));
  } else if (target == "png_reader" && !data.empty()) {
    Bytes rest(data.begin() + 1, data.end());
    cPngReader reader;
    reader.SetSystemLibraryRoute(data[0] & 1);
    reader.SetZlibInflate(data[0] & 2);
    reader.LoadStream(rest, &image, 0, int64_t(rest.size()));
  } else if (target == "inflate" && data.size() >= 2) {
    Bytes out(size_t(data[0]) * 256 + data[1], 0);
    cInflater().Inflate(out.data(), int64_t(out.size()), data.data() + 2, int64_t(data.size() - 2));
  }
  // Whatever the result, an image that claims a bitmap has all of its pixels.
  if (image.Handle() != 0) {
    EXPECT_GT(image.Width(), 0);
    EXPECT_NE(image.BitsPointer(), nullptr);
  }
}

TEST(FuzzRegressions, EveryStoredInputLoadsWithoutFault) {
  ASSERT_TRUE(std::filesystem::is_directory(FixtureDir())) << FixtureDir();
  // The limit the fuzz targets run under.
  int64_t limit = MaxPixelCount();
  SetMaxPixelCount(int64_t(1) << 18);
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
    std::string name = entry.path().filename().string();
    if (name == "README.md") continue;
    std::string target = name.substr(0, name.find('-'));
    SCOPED_TRACE(name);
    Replay(target, test::ReadFile(entry.path()));
    ++replayed;
  }
  SetMaxPixelCount(limit);
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace imaging
