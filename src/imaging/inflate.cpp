/*
 * Decodes a zlib stream into a caller's buffer of fixed size. Inflate checks the two-byte header,
 * lets InflateBlocks work through the deflate blocks, then compares the Adler-32 sum with the
 * bytes written. Each compressed block first fills LitLenTable and DistTable, from the fixed code
 * or from lengths in the stream, and DecodeSymbol then reads symbols through them. All steps share
 * one bit buffer, filled from InPos lowest bit first, which may hold whole bytes read ahead; code
 * that returns to byte positions must give those back first. Faults surface as false, a non-zero
 * table result or InflateFailure, and Inflate turns them all into false.
 */
#include "imaging/inflate.h"

#include <cstring>

namespace imaging {

namespace {

// Thrown by GetBits and DecodeSymbol to leave the nested decoding loops at once. It does not
// derive from std::exception, so it must be caught by its own type, as Inflate does.
struct InflateFailure {};

// The stream stores code-length lengths in this order and may stop early. With hclen at its least,
// 4, only symbols 16, 17, 18 and 0 get a length and the others stay 0.
const int kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// Indexed by symbol minus 257. Symbol 266 gives index 9: base 13 plus one extra bit, so a length
// of 13 or 14.
const int kLengthBase[32] = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27, 31,
                             35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258, 0,  0,  0};
const int kLengthExtra[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                              3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0, 0};
// Symbols 30 and 31 are not assigned by RFC 1951; they decode past the 32 KiB window and fail.
const int kDistanceBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                               49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                               2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
// Symbol 10, for example, has base 33 and 4 extra bits, covering distances 33 to 48; symbol 11
// goes on from 49.
const int kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

// The sums are reduced only every 5552 bytes, the longest run for which b cannot overflow 32 bits.
// Empty data give 1; the single byte 97 makes both sums 98, so the result is 0x00620062.
uint32_t Adler32(const uint8_t* data, int64_t n) {
    uint32_t a = 1, b = 0;
    while (n > 0) {
        int64_t chunk = n < 5552 ? n : 5552;
        n -= chunk;
        while (chunk-- > 0) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

}  // namespace

void cInflater::InitInflateTables() {
    LitLenTable = {};
    DistTable = {};
    OutPos_ = 0;
    InPos = 0;
    BitBuffer = 0;
    BitCount = 0;
}

// New bytes go above the bits already held. It stops quietly at the end of the input, so callers
// must compare BitCount with what they use. The largest request is 15 bits, so at most 22 are ever
// held.
void cInflater::NeedBits(int n) {
    while (BitCount < n && InPos < InputLength) {
        BitBuffer |= uint64_t(InputView[InPos]) << BitCount;
        BitCount += 8;
        ++InPos;
    }
}

// With n of 0 it returns 0 and consumes nothing, which lets symbols without extra bits share the
// same path.
int cInflater::GetBits(int n) {
    NeedBits(n);
    if (BitCount < n) throw InflateFailure();
    int v = static_cast<int>(BitBuffer & ((uint64_t(1) << n) - 1));
    BitBuffer >>= n;
    BitCount -= n;
    return v;
}

void cInflater::DropBits(int n) {
    BitBuffer >>= n;
    BitCount -= n;
}

// Tries lengths from short to long, using the low bits of the buffer as the slot number. The code
// is prefix-free, so a slot whose stored length equals len is the only possible match. Near the
// end of the input the missing bits read as zero, hence the BitCount check after a match.
int cInflater::DecodeSymbol(const HuffmanTable& table, int minLen, int maxLen) {
    NeedBits(maxLen);
    for (int len = minLen; len <= maxLen; ++len) {
        size_t index = static_cast<size_t>(BitBuffer & ((uint64_t(1) << len) - 1));
        if (index >= table.Lengths.size()) break;
        if (table.Lengths[index] == len) {
            // A code needs bits the input really held.
            if (BitCount < len) throw InflateFailure();
            DropBits(len);
            return table.Symbols[index];
        }
    }
    throw InflateFailure();
}

// Huffman codes arrive with their highest bit first while the buffer is read from its lowest, so
// table slots use the reversed code: 110 (6) becomes 011 (3).
int cInflater::ReverseBits(int value, int n) {
    int r = 0;
    for (int i = 0; i < n; ++i) {
        r = 2 * r + (value & 1);
        value >>= 1;
    }
    return r;
}

// Assigns canonical codes and returns 0 only for a complete code; callers take anything else as
// failure. Lengths 2, 1, 3, 3 give the codes 10, 0, 110 and 111, stored in slots 1, 0, 3 and 7.
int cInflater::BuildHuffmanTable(HuffmanTable& table, const int32_t* lengths, int lastSymbol, int& maxLen,
                                 int& minLen) {
    int count[17] = {};
    maxLen = 0;
    minLen = 16;
    for (int s = 0; s <= lastSymbol; ++s) {
        int l = lengths[s];
        if (l < 0 || l > 15) return -1;
        ++count[l];
        if (l != 0) {
            if (l < minLen) minLen = l;
            if (l > maxLen) maxLen = l;
        }
    }
    // Counts the codes still free at each length. Lengths 2, 1, 3, 3 take it through 1, 1 and 0,
    // which is complete; three codes of length 1 would give -1.
    int left = 1;
    for (int l = 1; l <= maxLen; ++l) {
        left = 2 * left - count[l];
        if (left < 0) return left;
    }
    table.Lengths.assign(size_t(1) << maxLen, 0);
    table.Symbols.assign(size_t(1) << maxLen, 0);
    int next[17] = {};
    int code = 0;
    for (int l = 1; l <= maxLen; ++l) {
        // count[0] holds the unused symbols and must not shift the first code, so it is left out.
        code = 2 * (code + (l > 1 ? count[l - 1] : 0));
        next[l] = code;
    }
    for (int s = 0; s <= lastSymbol; ++s) {
        int l = lengths[s];
        if (l == 0) continue;
        int i = ReverseBits(next[l], l);
        table.Lengths[i] = l;
        table.Symbols[i] = s;
        ++next[l];
    }
    // An empty or incomplete code fails like an over-subscribed one.
    if (maxLen == 0) return 1;
    return left;
}

// The built flag belongs to one InflateBlocks run, so later fixed blocks skip the building. The
// tables are still copied each time, because a dynamic block in between overwrites LitLenTable and
// DistTable.
int cInflater::BuildFixedTables(int& litMin, int& litMax, int& distMin, int& distMax, bool& built) {
    if (!built) {
        // All 288 symbols are needed to make the code complete, though 286 and 287 are refused
        // when decoded.
        int32_t lengths[288];
        for (int i = 0; i < 144; ++i) lengths[i] = 8;
        for (int i = 144; i < 256; ++i) lengths[i] = 9;
        for (int i = 256; i < 280; ++i) lengths[i] = 7;
        for (int i = 280; i < 288; ++i) lengths[i] = 8;
        if (int r = BuildHuffmanTable(FixedLitLenTable, lengths, 287, fixedLitMax, fixedLitMin)) return r;
        int32_t dist[32];
        for (int& d : dist) d = 5;
        if (int r = BuildHuffmanTable(FixedDistTable, dist, 31, fixedDistMax, fixedDistMin)) return r;
        built = true;
    }
    litMin = fixedLitMin;
    litMax = fixedLitMax;
    distMin = fixedDistMin;
    distMax = fixedDistMax;
    LitLenTable = FixedLitLenTable;
    DistTable = FixedDistTable;
    return 0;
}

int cInflater::ReadDynamicTables(int& litMin, int& litMax, int& distMin, int& distMax) {
    // The three counts are read in stream order. Their largest values, 288 and 32, add up to the
    // 320 entries of lengths.
    int hlit = GetBits(5) + 257, hdist = GetBits(5) + 1, hclen = GetBits(4) + 4;
    int32_t clLengths[19] = {};
    for (int i = 0; i < hclen; ++i) clLengths[kCodeLengthOrder[i]] = GetBits(3);
    HuffmanTable clTable;
    int clMin = 0, clMax = 0;
    if (int r = BuildHuffmanTable(clTable, clLengths, 18, clMax, clMin)) return r;
    int32_t lengths[320] = {};
    int total = hlit + hdist;
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them. Symbol 16 copies the previous length 3 to 6 times; 17 and 18 write 3 to 10 and
    // 11 to 138 zeros.
    for (int j = 0; j < total;) {
        int sym = DecodeSymbol(clTable, clMin, clMax);
        if (sym < 16) {
            lengths[j++] = sym;
            continue;
        }
        int repeat, value = 0;
        if (sym == 16) {
            if (j == 0) return -1;
            value = lengths[j - 1];
            repeat = GetBits(2) + 3;
        } else if (sym == 17) {
            repeat = GetBits(3) + 3;
        } else {
            repeat = GetBits(7) + 11;
        }
        if (j + repeat > total) return -1;
        while (repeat-- > 0) lengths[j++] = value;
    }
    if (int r = BuildHuffmanTable(LitLenTable, lengths, hlit - 1, litMax, litMin)) return r;
    return BuildHuffmanTable(DistTable, lengths + hlit, hdist - 1, distMax, distMin);
}

bool cInflater::InflateBlocks() {
    bool fixedBuilt = false;
    while (true) {
        bool final = GetBits(1) != 0;
        int type = GetBits(2);
        if (type == 0) {
            // Whole bytes read ahead go back to the input; the rest of the partial byte is dropped.
            int k = BitCount / 8;
            InPos -= k;
            BitBuffer = 0;
            BitCount = 0;
            if (InPos + 4 > InputLength) return false;
            int len = InputView[InPos] | (InputView[InPos + 1] << 8);
            int nlen = InputView[InPos + 2] | (InputView[InPos + 3] << 8);
            InPos += 4;
            // The length is stored twice, the second time inverted: 0x0005 must be followed by
            // 0xFFFA.
            if (len != (nlen ^ 0xFFFF)) return false;
            if (InPos + len > InputLength || OutPos_ + len > OutputSize) return false;
            std::memcpy(OutputView + OutPos_, InputView + InPos, size_t(len));
            InPos += len;
            OutPos_ += len;
        } else if (type == 3) {
            return false;
        } else {
            int litMin, litMax, distMin, distMax;
            int r = type == 1 ? BuildFixedTables(litMin, litMax, distMin, distMax, fixedBuilt)
                              : ReadDynamicTables(litMin, litMax, distMin, distMax);
            if (r != 0) return false;
            while (true) {
                int sym = DecodeSymbol(LitLenTable, litMin, litMax);
                if (sym < 256) {
                    if (OutPos_ >= OutputSize) return false;
                    OutputView[OutPos_++] = uint8_t(sym);
                } else if (sym == 256) {
                    break;
                } else {
                    int i = sym - 257;
                    if (i > 28) return false;
                    // The order of reads is fixed by the stream: length symbol, its extra bits,
                    // distance symbol, its extra bits.
                    int length = kLengthBase[i] + GetBits(kLengthExtra[i]);
                    int d = DecodeSymbol(DistTable, distMin, distMax);
                    if (d > 29) return false;
                    int64_t distance = kDistanceBase[d] + GetBits(kDistanceExtra[d]);
                    if (distance > OutPos_ || OutPos_ + length > OutputSize) return false;
                    // Copies byte by byte because source and target may overlap. Distance 1 with
                    // length 4 repeats the last byte four times; a block copy would read bytes not
                    // yet written.
                    for (int n = 0; n < length; ++n, ++OutPos_) OutputView[OutPos_] = OutputView[OutPos_ - distance];
                }
            }
        }
        if (final) return true;
    }
}

// True does not mean the buffer is full: a valid stream may end early, and OutPos tells how much
// was written. The header 0x78 0x9C, for example, passes, as 0x789C is 30876, or 31 times 996.
bool cInflater::Inflate(uint8_t* output, int64_t size, const uint8_t* input, int64_t inputLength) {
    OutputView = output;
    OutputSize = size;
    InputView = input;
    InputLength = inputLength;
    InitInflateTables();
    bool ok = false;
    try {
        // The wrapper: deflate, a window of at most 32 KiB, no preset dictionary, a valid check.
        if (inputLength >= 2 && (input[0] & 0x0F) == 8 && (input[0] >> 4) <= 7 && (input[1] & 0x20) == 0 &&
            ((input[0] << 8) | input[1]) % 31 == 0) {
            InPos = 2;
            ok = InflateBlocks();
        }
        if (ok) {
            // The Adler-32 sum follows the final block, from the next whole byte.
            InPos -= BitCount / 8;
            BitBuffer = 0;
            BitCount = 0;
            ok = InPos + 4 <= InputLength;
            if (ok) {
                uint32_t stored = (uint32_t(input[InPos]) << 24) | (uint32_t(input[InPos + 1]) << 16) |
                                  (uint32_t(input[InPos + 2]) << 8) | uint32_t(input[InPos + 3]);
                // Summed over the bytes written, not over the whole buffer.
                ok = stored == Adler32(output, OutPos_);
            }
        }
    } catch (const InflateFailure&) {
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Drops the pointers into the caller's buffers and frees the tables on success and failure
    // alike. OutPos_ stays for the caller to read.
    OutputView = nullptr;
    InputView = nullptr;
    LitLenTable = {};
    DistTable = {};
    FixedLitLenTable = {};
    FixedDistTable = {};
    return ok;
}

}  // namespace imaging
