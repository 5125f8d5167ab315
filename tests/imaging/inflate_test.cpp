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

Bytes Adler(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Bytes z;
    test::AppendBE32(z, (b << 16) | a);
    return z;
}

void AppendAdler(Bytes& z, const Bytes& data) {
    Bytes sum = Adler(data);
    z.insert(z.end(), sum.begin(), sum.end());
}

// Bits in deflate's order: Huffman codes from their highest bit, every other field from its lowest.
struct BitWriter {
    Bytes bytes;
    int used = 0;
    void Bit(uint32_t b) {
        if (used % 8 == 0) bytes.push_back(0);
        bytes.back() |= uint8_t((b & 1) << (used % 8));
        ++used;
    }
    void Put(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) Bit(v >> i);
    }
    void Code(uint32_t code, int n) {
        for (int i = n - 1; i >= 0; --i) Bit(code >> i);
    }
};

// A zlib stream of one final fixed-code block: a literal, then a match of length 3 at
// `distance`, then the end of the block; the trailer is the sum of `sumOver`.
Bytes FixedLiteralAndMatch(uint8_t literal, int distance, const Bytes& sumOver) {
    BitWriter w;
    w.Put(1, 1);                        // final
    w.Put(1, 2);                        // fixed codes
    w.Code(0x30 + literal, 8);          // literal below 144
    w.Code(257 - 256, 7);               // length 3
    w.Code(uint32_t(distance - 1), 5);  // distances 1 to 4 have no extra bits
    w.Code(0, 7);                       // end of block
    Bytes z = {0x78, 0x01};
    z.insert(z.end(), w.bytes.begin(), w.bytes.end());
    AppendAdler(z, sumOver);
    return z;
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
    z.insert(z.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});            // stored, LEN 0
    z.insert(z.end(), {0x00, 0x02, 0x00, 0xFD, 0xFF, 'h', 'i'});  // stored, LEN 2
    // Fixed block: literal 'A' (0x41 -> code 0x71, 8 bits) then end of block; then the final
    // fixed block with 'B' and end of block. Bits are written by hand below.
    BitWriter w;
    w.Put(0, 1);
    w.Put(1, 2);
    w.Code(0x30 + 'A', 8);
    w.Code(0, 7);
    w.Put(1, 1);
    w.Put(1, 2);
    w.Code(0x30 + 'B', 8);
    w.Code(0, 7);
    z.insert(z.end(), w.bytes.begin(), w.bytes.end());
    Bytes expected = {'h', 'i', 'A', 'B'};
    AppendAdler(z, expected);
    Bytes out(4, 0);
    ASSERT_TRUE(Decode(z, out));
    EXPECT_EQ(out, expected);
}

// Each broken stream comes with its sound twin, which differs only in the named fault and decodes:
// so each case fails for what it names (its trailer, for one, is right).
TEST(Inflate, Failures) {
    const Bytes data = Sample();
    const Bytes z = test::ZlibCompress(data);
    ASSERT_EQ(z[2] & 7, 5) << "one final block with dynamic codes";
    const Bytes abcde = {'a', 'b', 'c', 'd', 'e'};
    Bytes stored = {0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF};
    stored.insert(stored.end(), abcde.begin(), abcde.end());
    AppendAdler(stored, abcde);
    const Bytes xxxx = {'x', 'x', 'x', 'x'}, xQxQ = {'x', 'Q', 'x', 'Q'};

    struct Case {
        const char* name;
        Bytes good, expected;  // the sound twin and what it decodes to (none for "empty")
        Bytes bad;
        size_t outSize;
        size_t badLength = SIZE_MAX;  // the input length given with the broken stream
    };
    auto spoil = [](Bytes b, size_t at, uint8_t bits) {
        b[at] ^= bits;
        return b;
    };
    auto withHeader = [&](uint8_t cmf, uint8_t flg) {
        Bytes b = z;
        b[0] = cmf;
        b[1] = flg;
        return b;
    };
    std::vector<Case> cases = {
        {"output too small", z, data, z, data.size() - 1},
        {"wrong Adler-32", z, data, spoil(z, z.size() - 1, 1), data.size()},
        {"no Adler-32", z, data, Bytes(z.begin(), z.end() - 4), data.size()},
        {"truncated inside a block", z, data, Bytes(z.begin(), z.begin() + long(z.size() / 2)), data.size()},
        // Header fields, each with a valid header check.
        {"compression method 9", z, data, withHeader(0x79, 0x18), data.size()},
        {"window above 32 KiB", z, data, withHeader(0x88, 0x1C), data.size()},
        {"preset dictionary", z, data, withHeader(0x78, 0x20), data.size()},
        {"header check", z, data, withHeader(0x78, 0x9D), data.size()},
        // The dynamic block's type bits turned into 3; read as dynamic it would decode.
        {"block type 3", z, data, spoil(z, 2, 0x02), data.size()},
        {"stored LEN not matching NLEN", stored, abcde, spoil(stored, 5, 0x01), abcde.size()},
        // The input ends two bytes into the block's five (the bytes after it are in memory but not
        // part of the input): nothing may be copied from there.
        {"stored block past the input", stored, abcde, stored, abcde.size(), 7 + 3},
        // A match reaching one byte before the output (which holds 'Q' there); the sum is of what
        // a decoder that copied it would make.
        {"match before the start", FixedLiteralAndMatch('x', 1, xxxx), xxxx, FixedLiteralAndMatch('x', 2, xQxQ), 4},
        {"empty", {}, {}, {}, 10},
    };
    for (const auto& c : cases) {
        // The output starts one byte into a buffer whose first byte is 'Q'.
        Bytes buffer(std::max(c.outSize, c.expected.size()) + 1, 0);
        buffer[0] = 'Q';
        cInflater inflater;
        if (!c.good.empty()) {
            const int64_t size = int64_t(c.expected.size());
            ASSERT_TRUE(inflater.Inflate(buffer.data() + 1, size, c.good.data(), int64_t(c.good.size()))) << c.name;
            EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.begin() + 1 + size), c.expected) << c.name;
            std::fill(buffer.begin() + 1, buffer.end(), 0);
        }
        int64_t length = int64_t(std::min(c.badLength, c.bad.size()));
        EXPECT_FALSE(inflater.Inflate(buffer.data() + 1, int64_t(c.outSize), c.bad.data(), length)) << c.name;
        if (c.badLength != SIZE_MAX) {
            EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end()), Bytes(buffer.size() - 1, 0)) << c.name;
        }
    }
}

}  // namespace
}  // namespace imaging
