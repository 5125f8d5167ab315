/*
 * Walks the blocks of a GIF up to its first image and rebuilds header, control block and image in
 * FrameBytes as a small GIF for PictureFromBytes to decode. For an image with a transparent
 * colour, the table in that copy is overwritten with greys, and ConvertFrame looks the real
 * colours up in SourceBytes by palette index. SourceBytes therefore has to stay set until
 * ConvertFrame is done, which LoadStream sees to. A ReadError from either step ends in
 * ExtractFirstFrame, which empties the host image.
 */
#include "imaging/gif_reader.h"

#include <cctype>
#include <cstring>
#include <string>

namespace imaging {

bool cGifReader::LoadStream(const ByteArray& inStream, cImage32* cHost, int64_t streamOffset, int64_t streamLength) {
    SourceBytes = ByteView::Of(inStream, streamOffset, streamLength);
    bool result = ExtractFirstFrame(cHost);
    SourceBytes = ByteView();
    return result;
}

// Returns the position just past the zero byte that ends a chain of sub-blocks, each a length byte
// plus that many bytes. With 3, a, b, c, 0 at position 20, pos moves to 24 and 25 comes back.
int64_t cGifReader::SkipSubBlocks(int64_t pos) const {
    for (int size = SourceBytes.U8(pos); size != 0; size = SourceBytes.U8(pos)) pos += size + 1;
    return pos + 1;
}

bool cGifReader::ExtractFirstFrame(cImage32* cHost) {
    const ByteView& s = SourceBytes;
    bool result = false;
    try {
        if (!s.Has(0, 13)) return false;
        std::string sig(reinterpret_cast<const char*>(s.Ptr(0, 6)), 6);
        for (char& c : sig) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (sig != "gif89a" && sig != "gif87a") return false;

        int64_t colourCount = 0, headerLength = 13;
        if (s.U8(10) & 0x80) {
            // The low three bits give the table size: 7 means 2 << 7 = 256 colours, so the header
            // with its table takes 13 + 768 = 781 bytes.
            colourCount = int64_t(2) << (s.U8(10) & 7);
            headerLength = 13 + 3 * colourCount;
        }
        bool transparent = false;
        int transparentIndex = -1;
        int64_t extensionPos = 0, imageStart = 0, imageEnd = 0;
        bool localTable = false;
        int64_t pos = headerLength;
        while (true) {
            int b = s.U8(pos);
            if (b == 0x00) {
                ++pos;
            } else if (b == 0x21) {
                ++pos;
                int label = s.U8(pos);
                if (label == 0xFF) {
                    // pos is on the label and the next byte is the length of the fixed block, so a
                    // length of 11 puts the first sub-block at pos + 13.
                    pos = SkipSubBlocks(pos + s.U8(pos + 1) + 2);
                } else if (label == 0xF9) {
                    // The whole block is 8 bytes counted from the 0x21: flags at pos + 2, colour
                    // index at pos + 5. A later control block replaces an earlier one.
                    s.Need(pos - 1, 8);
                    transparent = (s.U8(pos + 2) & 1) != 0;
                    if (transparent) transparentIndex = s.U8(pos + 5);
                    extensionPos = pos - 1;
                    pos += 7;
                } else {
                    pos = SkipSubBlocks(pos + 1);
                }
            } else if (b == 0x2C) {
                imageStart = pos;
                int packed = s.U8(imageStart + 9);
                pos = imageStart + 9;
                if (packed & 0x80) {
                    // The local table's size replaces the global one, but headerLength still
                    // covers the global table, which is copied along.
                    colourCount = int64_t(2) << (packed & 7);
                    pos += 3 * colourCount;
                    localTable = true;
                }
                // Steps over the packed byte and the LZW code size to the first data sub-block.
                // imageEnd is then the index of the terminating zero, inclusive.
                pos += 2;
                imageEnd = SkipSubBlocks(pos) - 1;
                break;
            } else {
                return false;
            }
        }
        if (colourCount == 0) return false;
        s.Need(0, headerLength);
        s.Need(imageStart, imageEnd - imageStart + 1);

        bool hasExtension = extensionPos != 0;
        int64_t frameLength = headerLength + (imageEnd - imageStart + 1) + 1 + (hasExtension ? 8 : 0);
        FrameBytes.assign(size_t(frameLength), 0);
        std::memcpy(FrameBytes.data(), s.Ptr(0, headerLength), size_t(headerLength));
        int64_t at = headerLength;
        if (hasExtension) {
            std::memcpy(FrameBytes.data() + at, s.Ptr(extensionPos, 8), 8);
            at += 8;
        }
        int64_t imageAt = at;
        std::memcpy(FrameBytes.data() + at, s.Ptr(imageStart, imageEnd - imageStart + 1),
                    size_t(imageEnd - imageStart + 1));
        FrameBytes.back() = 0x3B;
        // Left and top become 0 and the image's width and height overwrite the screen size at
        // bytes 6 to 9, so the decoded picture is exactly the image.
        std::memset(FrameBytes.data() + imageAt + 1, 0, 4);
        std::memcpy(FrameBytes.data() + 6, FrameBytes.data() + imageAt + 5, 4);

        int64_t tablePosition = 13;
        if (transparent) {
            int64_t frameTable = 13;
            if (localTable) {
                // Two positions for one table: frameTable is where the copy has it, tablePosition
                // where the source has it. The local table follows the 10-byte image descriptor in
                // both.
                frameTable = headerLength + 10 + (hasExtension ? 8 : 0);
                tablePosition = imageStart + 10;
            }
            // Entry i becomes grey level i, so no two indices share a colour in the copy. 256
            // colours fill the 768 bytes exactly.
            uint8_t ramp[768] = {};
            for (int i = 1; i < colourCount && i < 256; ++i)
                ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = uint8_t(i);
            std::memcpy(FrameBytes.data() + frameTable, ramp, size_t(3 * colourCount));
        } else {
            transparentIndex = -1;
            if (localTable) tablePosition = imageStart + 10;
        }
        result = ConvertFrame(transparentIndex, tablePosition, int(colourCount), cHost);
    } catch (const ReadError&) {
        // A damaged GIF still returns true, with the host emptied, so the result alone does not
        // tell whether there is an image.
        ByteArray().swap(FrameBytes);
        cHost->DestroyDIB();
        return true;
    } catch (const std::bad_alloc&) {
        ByteArray().swap(FrameBytes);
        cHost->DestroyDIB();
        return true;
    }
    ByteArray().swap(FrameBytes);
    return result;
}

bool cGifReader::ConvertFrame(int transparentIndex, int64_t tablePosition, int colourCount, cImage32* cHost) {
    auto picture = PictureFromBytes(FrameBytes, 0, int64_t(FrameBytes.size()));
    if (!picture || !picture->BitmapHandle()) return false;
    const Bitmap& bm = *picture->BitmapHandle();
    if (!cHost->InitializeDIB(bm.width, bm.height)) throw ReadError();
    if (transparentIndex == -1) {
        DeviceContext* dc = cHost->LoadDIBinDC(true);
        if (dc) picture->Render(*dc, 0, 0, bm.width, bm.height);
        cHost->LoadDIBinDC(false);
        // The drawn bitmap has no alpha; the image is opaque.
        uint8_t* p = cHost->BitsPointer();
        // InitializeDIB has left the alpha flag off, so drawing ignores these zero bytes.
        for (int64_t i = 0, n = int64_t(bm.width) * bm.height; i < n; ++i) p[i * 4 + 3] = 0;
    } else {
        // The loop below needs one index byte per pixel.
        if (bm.bitsPerPixel > 8 || bm.indices.size() != size_t(bm.width) * bm.height) throw ReadError();
        const int mask = (1 << bm.bitsPerPixel) - 1;
        const ByteView table = SourceBytes.Sub(tablePosition, 3 * int64_t(colourCount));
        uint8_t* bits = cHost->BitsPointer();
        const int64_t scan = cHost->ScanWidth();
        for (int y = 0; y < bm.height; ++y) {
            // Picture row y is image memory row height-1-y (bottom-up).
            uint8_t* out = bits + int64_t(bm.height - 1 - y) * scan;
            for (int x = 0; x < bm.width; ++x, out += 4) {
                int index = bm.indices[size_t(y) * bm.width + x] & mask;
                // InitializeDIB zeroed the memory, so a skipped pixel is already transparent in
                // premultiplied form.
                if (index == transparentIndex) continue;
                // The table stores red, green, blue and the pixel blue, green, red. An index past
                // the table gives opaque black.
                if (index < colourCount) {
                    out[0] = table.U8(3 * index + 2);
                    out[1] = table.U8(3 * index + 1);
                    out[2] = table.U8(3 * index);
                }
                out[3] = 255;
            }
        }
        cHost->SetAlpha(true);
    }
    cHost->SetImageType(kImageGif);
    return true;
}

}  // namespace imaging
