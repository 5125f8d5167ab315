#include <gtest/gtest.h>

#include "imaging/image_test_util.h"
#include "imaging/inflate.h"

namespace imaging {
namespace {

using test::Bytes;

Bytes Sample() {
  Bytes b;
  for (int i = 0; i < 3000; ++i) b.push_back(uint8_t((i * i / 7) % 251));
  for (int i = 0; i < 500; ++i) b.push_back('a' + i % 3);
  return b;
}

bool Decode(const Bytes& z, Bytes& out) {
  cInflater inflater;
  return inflater.Inflate(out.data(), int64_t(out.size()), z.data(), int64_t(z.size()));
}

void AppendAdler(Bytes& z, const Bytes& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  test::AppendBE32(z, (b << 16) | a);
}

TEST(Inflate, DecodesStoredFixedAndDynamicBlocks) {
  Bytes data = Sample();
  for (int level : {0, 1, 6, 9}) {
    Bytes z = test::ZlibCompress(data, level);
    Bytes out(data.size(), 0);
    ASSERT_TRUE(Decode(z, out)) << level;
    EXPECT_EQ(out, data) << level;
  }
}

TEST(Inflate, StreamShorterThanTheOutputLeavesZeros) {
  Bytes data = {1, 2, 3, 4, 5};
  Bytes out(10, 0);
  ASSERT_TRUE(Decode(test::ZlibCompress(data), out));
  EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));
}

TEST(Inflate, HandMadeBlocks) {
  // Two stored blocks (the first empty) and two fixed-code blocks reusing the fixed tables.
  Bytes z = {0x78, 0x01};
  z.insert(z.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});              // stored, LEN 0
  z.insert(z.end(), {0x00, 0x02, 0x00, 0xFD, 0xFF, 'h', 'i'});    // stored, LEN 2
  // Fixed block: literal 'A' (0x41 -> code 0x71, 8 bits) then end of block; then the final
  // fixed block with 'B' and end of block. Bits are written by hand below.
  std::vector<int> bits;
  auto put = [&](uint32_t v, int n, bool reversed) {
    for (int i = 0; i < n; ++i) bits.push_back(reversed ? (v >> (n - 1 - i)) & 1 : (v >> i) & 1);
  };
  put(0, 1, false);
  put(1, 2, false);
  put(0x30 + 'A', 8, true);
  put(0, 7, true);
  put(1, 1, false);
  put(1, 2, false);
  put(0x30 + 'B', 8, true);
  put(0, 7, true);
  while (bits.size() % 8) bits.push_back(0);
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t byte = 0;
    for (int k = 0; k < 8; ++k) byte |= uint8_t(bits[i + k] << k);
    z.push_back(byte);
  }
  Bytes expected = {'h', 'i', 'A', 'B'};
  AppendAdler(z, expected);
  Bytes out(4, 0);
  ASSERT_TRUE(Decode(z, out));
  EXPECT_EQ(out, expected);
}

TEST(Inflate, Failures) {
  Bytes data = Sample();
  Bytes z = test::ZlibCompress(data);
  struct Case {
    const char* name;
    Bytes z;
    size_t outSize;
  };
  std::vector<Case> cases;
  cases.push_back({"output too small", z, data.size() - 1});
  Bytes sum = z;
  sum.back() ^= 1;
  cases.push_back({"wrong Adler-32", sum, data.size()});
  cases.push_back({"no Adler-32", Bytes(z.begin(), z.end() - 4), data.size()});
  cases.push_back({"truncated inside a block", Bytes(z.begin(), z.begin() + long(z.size() / 2)), data.size()});
  Bytes header = z;
  header[0] = 0x79;  // not deflate
  cases.push_back({"not deflate", header, data.size()});
  cases.push_back({"block type 3", {0x78, 0x01, 0x07, 0, 0, 0, 0}, 10});
  cases.push_back({"stored LEN not matching NLEN", {0x78, 0x01, 0x01, 0x02, 0x00, 0xFF, 0xFF, 1, 2, 0, 0, 0, 0}, 10});
  cases.push_back({"stored block past the input", {0x78, 0x01, 0x01, 0x09, 0x00, 0xF6, 0xFF, 1, 2}, 10});
  // Fixed block whose first symbol is a match at distance 1 before any output.
  cases.push_back({"match before the start", {0x78, 0x01, 0x03, 0x02, 0, 0, 0, 0, 0}, 10});
  cases.push_back({"empty", {}, 10});
  for (auto& c : cases) {
    Bytes out(c.outSize, 0);
    EXPECT_FALSE(Decode(c.z, out)) << c.name;
  }
}

}  // namespace
}  // namespace imaging
