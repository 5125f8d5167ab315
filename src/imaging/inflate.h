// The built-in inflater: decodes a zlib stream (RFC 1950 wrapper around RFC 1951 deflate data)
// without any library. The PNG reader falls back to it when zlib's `uncompress` refuses the data.
#pragma once

#include <cstdint>
#include <vector>

namespace imaging {

class cInflater {
public:
    // Decodes `input` into `output`, which holds exactly `size` zeroed bytes. True when the final
    // block was reached without a fault, the input held every bit that was decoded, and the
    // stream's header and Adler-32 sum check out. Bytes no block wrote stay zero.
    bool Inflate(uint8_t* output, int64_t size, const uint8_t* input, int64_t inputLength);
    // Bytes the last call wrote.
    int64_t OutPos() const { return OutPos_; }

private:
    struct HuffmanTable {
        std::vector<int32_t> Lengths;
        std::vector<int32_t> Symbols;
    };

    bool InflateBlocks();
    void InitInflateTables();
    int BuildFixedTables(int& litMin, int& litMax, int& distMin, int& distMax, bool& built);
    int ReadDynamicTables(int& litMin, int& litMax, int& distMin, int& distMax);
    static int BuildHuffmanTable(HuffmanTable& table, const int32_t* lengths, int lastSymbol, int& maxLen, int& minLen);
    static int ReverseBits(int value, int n);
    void NeedBits(int n);
    int GetBits(int n);
    void DropBits(int n);
    int DecodeSymbol(const HuffmanTable& table, int minLen, int maxLen);

    uint8_t* OutputView = nullptr;
    int64_t OutputSize = 0;
    const uint8_t* InputView = nullptr;
    int64_t InputLength = 0;
    int64_t OutPos_ = 0;
    int64_t InPos = 0;
    uint64_t BitBuffer = 0;
    int BitCount = 0;
    HuffmanTable LitLenTable, DistTable, FixedLitLenTable, FixedDistTable;
    int fixedLitMin = 0, fixedLitMax = 0, fixedDistMin = 0, fixedDistMax = 0;
};

}  // namespace imaging
