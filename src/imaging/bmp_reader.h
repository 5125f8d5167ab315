// cBmpReader: uncompressed 32-bit BMP decoded in place, everything else through the system
// picture loader.
#pragma once

#include <cstdint>
#include <memory>

#include "imaging/image32.h"

namespace imaging {

class cBmpReader {
public:
    bool LoadStream(const ByteArray& inStream, cImage32* cHost, int64_t streamOffset, int64_t streamLength);
    bool ConvertstdPicTo32bpp(const std::shared_ptr<StdPicture>& stdPic, cImage32* cHost, int bitCount);

    // Works out whether the alpha bytes are premultiplied, unmultiplied or unused; premultiplies
    // unmultiplied pixels when asked.
    static void ScanAlphaChannel(uint8_t* pixels, int32_t width, int32_t height, bool premultiply, bool& alpha,
                                 int32_t& imageType);
    // HIMETRIC units to screen pixels; -1 when the length is out of range.
    static int32_t HimetricToPixels(int32_t himetric, bool horizontal);
};

}  // namespace imaging
