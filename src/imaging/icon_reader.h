// cIconReader: the best-fitting entry of an icon or cursor file (bitmap or PNG) and icon picture
// objects, with their mask or alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/image32.h"

namespace imaging {

class cIconReader {
public:
    bool LoadStream(const ByteArray& inStream, int32_t desiredWidth, int32_t desiredHeight, cImage32* cHost,
                    int64_t streamOffset, int64_t streamLength);
    bool ConvertstdPicTo32bpp(const std::shared_ptr<StdPicture>& stdPic, cImage32* cHost);

    // One directory entry as the reader keeps it.
    struct IconEntry {
        uint8_t bWidth = 0;
        uint8_t bHeight = 0;
        uint8_t bColorCount = 0;
        uint8_t bReserved = 0;
        uint16_t wPlanes = 0;
        int32_t wBitCount = 0;
        int64_t dwBytesInRes = 0;
        int64_t dwImageOffset = 0;
    };
    // The entry that `LoadStream` chose last (1-based), for callers that want to know.
    int ChosenEntry() const { return chosen_; }
    // The choice among directory entries for a wanted size (1-based).
    int SelectEntry(int32_t wantedWidth, int32_t wantedHeight) const;
    std::vector<IconEntry>& Entries() { return IconEntries; }

private:
    bool CheckPngEntry(IconEntry& entry);
    bool ConvertBitmapEntry(const IconEntry& entry, cImage32* cHost);
    void ApplyMaskAndAlpha(const IconEntry& entry, cImage32* cHost, const uint8_t* maskBits, int64_t maskRowBytes);

    static int EntryWidth(const IconEntry& e) { return e.bWidth == 0 ? 256 : e.bWidth; }
    static int EntryHeight(const IconEntry& e) { return e.bHeight == 0 ? 256 : e.bHeight; }
    static bool IsPngEntry(const IconEntry& e) { return e.wPlanes == 255; }

    std::vector<IconEntry> IconEntries;
    uint16_t headerReserved_ = 0, headerType_ = 0, headerCount_ = 0;
    ByteView SourceBytes;
    int chosen_ = 0;
};

}  // namespace imaging
