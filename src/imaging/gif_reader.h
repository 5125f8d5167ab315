// cGifReader: the first image of a GIF, cut out into a single-image GIF of its own size and
// decoded by the system picture loader; a transparent colour becomes fully transparent pixels.
#pragma once

#include <cstdint>

#include "imaging/image32.h"

namespace imaging {

class cGifReader {
public:
    bool LoadStream(const ByteArray& inStream, cImage32* cHost, int64_t streamOffset, int64_t streamLength);

private:
    bool ExtractFirstFrame(cImage32* cHost);
    int64_t SkipSubBlocks(int64_t pos) const;
    bool ConvertFrame(int transparentIndex, int64_t tablePosition, int colourCount, cImage32* cHost);

    ByteView SourceBytes;
    ByteArray FrameBytes;
};

}  // namespace imaging
