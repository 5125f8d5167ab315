/*
 * Turns PNG bytes or a PNG file into the pixels of a host image. LoadStream and LoadFile lend the
 * source and Host for one call; ParsePng checks the signature and offers the data to
 * LoadWithSystemLibrary. If that declines, ParsePng walks the chunks: the header fixes size and
 * depth, palette and transparency fill their tables, and the IDAT parts are joined into one zlib
 * stream. DecodeImageData then inflates, unfilters and converts it into Host. The header has to be
 * accepted first, since the raw size, the pass tables and the colour key rest on it.
 */
#include "imaging/png_reader.h"

#include <zlib.h>
#include <cstring>

namespace imaging {

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The sum covers the four type bytes and the data but not the length field, hence length + 4 and a
// pointer to the type rather than to the data.
bool ChunkCrcMatches(uint32_t stored, const uint8_t* typeAndData, int64_t length) {
    // A stored CRC of 0 is taken on trust.
    if (stored == 0) return true;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, typeAndData, static_cast<uInt>(length + 4));
    return static_cast<uint32_t>(crc) == stored;
}

// Each byte is widened to 32 unsigned bits before the shift, because a promoted int would overflow
// for a top byte of 0x80 or more.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

// SourceBytes and Host are borrowed and dropped before returning, so no later call reaches this
// stream or image through them. The empty filename tells ParsePng to read SourceBytes.
bool cPngReader::LoadStream(const ByteArray& Stream, cImage32* dibClass, int64_t streamOffset, int64_t streamLength) {
    SourceBytes = ByteView::Of(Stream, streamOffset, streamLength);
    Host = dibClass;
    bool result = ParsePng({}, SourceBytes.size());
    SourceBytes = ByteView();
    Host = nullptr;
    return result;
}

bool cPngReader::LoadFile(const std::filesystem::path& filename, cImage32* dibClass) {
    Host = dibClass;
    bool result = ParsePng(filename, 0);
    Host = nullptr;
    return result;
}

// Returns false while the input cannot be opened, measured or recognised as PNG. Once the
// signature matches, the result stays true, and whether Host received pixels depends on the routes
// after it.
bool cPngReader::ParsePng(const std::filesystem::path& filename, int64_t dataLength) {
    // Nothing of an earlier load may describe this picture.
    TransparentColor = -1;
    headerAccepted_ = false;
    Width = Height = 0;
    BitDepth = ColorType = Interlace = 0;
    Palette.clear();
    TransparencyTable.clear();
    bool result = false;
    FilePtr file;
    int64_t length = dataLength;
    std::vector<uint8_t> head;

    if (filename.empty()) {
        if (SourceBytes.size() < 8 || !IsPngSignature()) return false;
        result = true;
        if (systemRoute_ && LoadWithSystemLibrary({})) return true;
    } else {
        file.reset(std::fopen(filename.c_str(), "rb"));
        if (!file) return false;
        if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
        long end = std::ftell(file.get());
        if (end < 0) return false;
        length = end;
        std::rewind(file.get());
        if (length < 8) return false;
        head.assign(8, 0);
        if (std::fread(head.data(), 1, 8, file.get()) != 8) return false;
        // IsPngSignature looks only at SourceBytes, so the view is pointed at the eight bytes just
        // read and cleared again afterwards.
        SourceBytes = ByteView(head.data(), 8);
        bool signature = IsPngSignature();
        SourceBytes = ByteView();
        if (!signature) return false;
        result = true;
        if (systemRoute_ && LoadWithSystemLibrary(filename)) return true;
    }

    // The chunk walk.
    const int64_t roomBase = filename.empty() ? length : length + 1;
    std::vector<uint8_t> idat;
    int64_t gathered = 0;
    int64_t rawSize = 0;
    bool failed = false;
    int64_t pos = 8;
    try {
        idat.reserve(size_t(roomBase / 2 + 1));
    } catch (const std::bad_alloc&) {
        return result;
    }
    // For a file the returned pointer leads into fileChunk_, which the next call overwrites, so
    // one result must be used up before asking for another. Null means the range could not be
    // read.
    auto readAt = [&](int64_t at, int64_t count) -> const uint8_t* {
        if (!file) return SourceBytes.Ptr(at, count);
        if (std::fseek(file.get(), at, SEEK_SET) != 0) return nullptr;
        fileChunk_.resize(size_t(count));
        if (count > 0 && std::fread(fileChunk_.data(), 1, size_t(count), file.get()) != size_t(count)) return nullptr;
        return fileChunk_.data();
    };
    try {
        while (true) {
            // The smallest chunk takes 12 bytes: length, type and CRC of four each. Running out
            // before IEND counts as failure, and the parts gathered are not decoded.
            if (pos > length - 12) {
                failed = true;
                break;
            }
            const uint8_t* lenBytes = readAt(pos, 4);
            if (!lenBytes) {
                failed = true;
                break;
            }
            int32_t chunkLength = static_cast<int32_t>(BigEndian32(lenBytes));
            // A length of 2^31 or more turns negative in the cast and is refused. With 40 bytes
            // left from pos, the data may take at most 28.
            if (chunkLength < 0 || int64_t(chunkLength) > length - pos - 12) {
                failed = true;
                break;
            }
            // Type, data and CRC in one read.
            const uint8_t* chunk = readAt(pos + 4, int64_t(chunkLength) + 8);
            if (!chunk) {
                failed = true;
                break;
            }
            const uint8_t* data = chunk + 4;
            uint32_t storedCrc = BigEndian32(chunk + 4 + chunkLength);
            bool isEnd = std::memcmp(chunk, "IEND", 4) == 0;
            if (isEnd) break;
            if (chunkLength != 0) {
                if (std::memcmp(chunk, "IHDR", 4) == 0) {
                    // A second header would leave the palette and transparency read under the first one
                    // describing a picture of another kind.
                    if (headerAccepted_ || !ChunkCrcMatches(storedCrc, chunk, chunkLength) ||
                        ReadHeaderChunk(chunkLength, data, rawSize) != 0) {
                        // The header fields may already hold refused values, so the flag is
                        // withdrawn even if an earlier header had been accepted.
                        headerAccepted_ = false;
                        failed = true;
                        break;
                    }
                    headerAccepted_ = true;
                } else if (std::memcmp(chunk, "PLTE", 4) == 0) {
                    if (ColorType != 0 && ColorType != 4 &&
                        (!ChunkCrcMatches(storedCrc, chunk, chunkLength) || ReadPaletteChunk(chunkLength, data) != 0)) {
                        failed = true;
                        break;
                    }
                } else if (std::memcmp(chunk, "tRNS", 4) == 0) {
                    // Its layout depends on the colour type, so it cannot come before the header.
                    if (!headerAccepted_) {
                        failed = true;
                        break;
                    }
                    // A transparency chunk with a wrong CRC is dropped and the walk goes on,
                    // whereas a bad header or data chunk ends it.
                    if (ColorType != 4 && ColorType != 6 && ChunkCrcMatches(storedCrc, chunk, chunkLength))
                        ReadTransparencyChunk(chunkLength, data);
                } else if (std::memcmp(chunk, "IDAT", 4) == 0) {
                    if (!ChunkCrcMatches(storedCrc, chunk, chunkLength)) {
                        failed = true;
                        break;
                    }
                    int64_t total = gathered + chunkLength;
                    if (total >= int64_t(idat.capacity())) idat.reserve(size_t(total + roomBase / 4 + 1));
                    idat.insert(idat.end(), data, data + chunkLength);
                    gathered = total;
                }
            }
            pos += 12 + int64_t(chunkLength);
        }
    } catch (const ReadError&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    file.reset();
    std::vector<uint8_t>().swap(fileChunk_);
    if (failed || gathered == 0 || !headerAccepted_) return result;
    DecodeImageData(idat, gathered, rawSize);
    return result;
}

// Returns 0 for an acceptable header, otherwise a nonzero code. Fields are stored while they are
// being checked, so they can be relied on only after a 0.
int cPngReader::ReadHeaderChunk(int64_t length, const uint8_t* d, int64_t& rawSize) {
    if (length < 13) return 1;
    Width = static_cast<int32_t>(BigEndian32(d));
    Height = static_cast<int32_t>(BigEndian32(d + 4));
    if (Width < 1 || Height < 1) return 2;
    if (d[10] != 0 || d[11] != 0) return 3;
    BitDepth = d[8];
    if (BitDepth != 1 && BitDepth != 2 && BitDepth != 4 && BitDepth != 8 && BitDepth != 16) return 4;
    ColorType = d[9];
    if (ColorType != 0 && ColorType != 2 && ColorType != 3 && ColorType != 4 && ColorType != 6) return 5;
    // Only the combinations the format allows: colour with or without alpha and grey with alpha
    // need 8 or 16 bits, palette indices at most 8.
    if ((ColorType == 2 || ColorType == 4 || ColorType == 6) && BitDepth < 8) return 5;
    if (ColorType == 3 && BitDepth > 8) return 5;
    Interlace = d[12];
    if (Interlace > 1) return 6;
    // A row in bits and the whole 32-bit picture in bytes must both fit 31 bits. The order
    // matters: the first test caps Width at 67108863, which keeps the second product within 64
    // bits.
    if (int64_t(Width) * 32 + 31 > INT32_MAX || int64_t(Width) * 4 * Height > INT32_MAX) return 7;
    if (!PixelCountAllowed(Width, Height)) return 7;
    rawSize = GetRawDataSize();
    if (rawSize == 0) return 8;
    return 0;
}

int cPngReader::ReadPaletteChunk(int64_t length, const uint8_t* d) {
    if (ColorType == 0 || ColorType == 4) return 0;
    if (length % 3 != 0) return 1;
    Palette.assign(d, d + length);
    return 0;
}

int cPngReader::ReadTransparencyChunk(int64_t length, const uint8_t* d) {
    if (ColorType == 4 || ColorType == 6) return 0;
    TransparencyTable.assign(d, d + length);
    if (ColorType == 0) {
        if (length >= 2) {
            int64_t key = (int64_t(d[0]) << 8) | d[1];
            // Below 8 bits only the low bits can occur in a sample: at depth 4 a stored 0x1F gives
            // key 15.
            TransparentColor = BitDepth >= 8 ? key : (d[1] & ((1 << BitDepth) - 1));
        }
    } else if (ColorType == 2) {
        // Whole samples, so 16-bit keys compare all their bits.
        if (length >= 6) {
            int64_t r = (int64_t(d[0]) << 8) | d[1], g = (int64_t(d[2]) << 8) | d[3], b = (int64_t(d[4]) << 8) | d[5];
            TransparentColor = (r << 32) | (g << 16) | b;
        }
    } else if (ColorType == 3) {
        // Palette entries past the end of the table are opaque: a table of 3 alphas is padded with
        // 255 for indices 3 to 255.
        if (TransparencyTable.size() < 256) TransparencyTable.resize(256, 255);
        TransparentColor = 0;
    }
    return 0;
}

// bytesPerPixel is the distance the row filters reach back to the left neighbour, so it is 1 when
// several pixels share a byte. 16-bit RGBA gives 64 bits and 8 bytes.
void cPngReader::GetPixelSizes(int& bitsPerPixel, int& bytesPerPixel) const {
    switch (ColorType) {
        case 0:
            bitsPerPixel = BitDepth;
            bytesPerPixel = BitDepth < 8 ? 1 : BitDepth / 8;
            break;
        case 2:
            bitsPerPixel = 3 * BitDepth;
            bytesPerPixel = 3 * (BitDepth / 8);
            break;
        case 3:
            bitsPerPixel = BitDepth;
            bytesPerPixel = 1;
            break;
        case 4:
            bitsPerPixel = 2 * BitDepth;
            bytesPerPixel = 2 * (BitDepth / 8);
            break;
        default:
            bitsPerPixel = 4 * BitDepth;
            bytesPerPixel = 4 * (BitDepth / 8);
            break;
    }
}

int64_t cPngReader::GetRowBytes(int64_t pixelCount, int bitsPerPixel) {
    return (pixelCount * bitsPerPixel + 7) / 8;
}

// Indices 1 to 7 are the Adam7 passes. Index 8 has start 0 and step 1, which lets a non-interlaced
// picture use the same conversion loop. Index 0 must not reach PassSize, which divides by the
// steps.
void cPngReader::InitPassTables() {
    static const uint8_t rowStart[9] = {0, 0, 0, 4, 0, 2, 0, 1, 0};
    static const uint8_t colStart[9] = {0, 0, 4, 0, 2, 0, 1, 0, 0};
    static const uint8_t rowStep[9] = {0, 8, 8, 8, 4, 4, 2, 2, 1};
    static const uint8_t colStep[9] = {0, 8, 8, 4, 4, 2, 2, 1, 1};
    if (ColorType == 0 || ColorType == 3)
        for (int i = 0; i <= 8; ++i) PowersOfTwo[i] = 1 << i;
    std::memcpy(PassRowStart, rowStart, 9);
    std::memcpy(PassColStart, colStart, 9);
    std::memcpy(PassRowStep, rowStep, 9);
    std::memcpy(PassColStep, colStep, 9);
}

// Counts full steps and adds one if the remainder reaches past the start. For pass 2 (start 4,
// step 8) a width of 13 gives 1 + 1, columns 4 and 12; a width of 10 gives 1.
void cPngReader::PassSize(int p, int64_t& w, int64_t& h) const {
    w = Width / PassColStep[p] + ((Width % PassColStep[p]) > PassColStart[p] ? 1 : 0);
    h = Height / PassRowStep[p] + ((Height % PassRowStep[p]) > PassRowStart[p] ? 1 : 0);
}

// Counts one filter byte in front of each row: 10 by 4 pixels of 8-bit RGB need 30 * 4 + 4 = 124
// bytes. A total beyond 31 bits comes back as 0, which ReadHeaderChunk refuses.
int64_t cPngReader::GetRawDataSize() {
    InitPassTables();
    int bits = 0, bytes = 0;
    GetPixelSizes(bits, bytes);
    int64_t total = 0;
    if (Interlace == 0) {
        total = GetRowBytes(Width, bits) * Height + Height;
    } else {
        for (int p = 1; p <= 7; ++p) {
            int64_t w, h;
            PassSize(p, w, h);
            // A pass without columns has no rows either.
            if (w == 0 || h == 0) continue;
            total += GetRowBytes(w, bits) * h + h;
        }
    }
    return total > INT32_MAX ? 0 : total;
}

bool cPngReader::DecodeImageData(const std::vector<uint8_t>& idat, int64_t count, int64_t rawSize) {
    std::vector<uint8_t> out;
    try {
        out.assign(size_t(rawSize), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool ok = false;
    if (zlibInflate_) {
        uLongf destLen = static_cast<uLongf>(rawSize);
        ok = uncompress(out.data(), &destLen, idat.data(), static_cast<uLong>(count)) == Z_OK;
    }
    if (!ok) {
        // The first attempt may have written part of the output, so the buffer is zeroed before
        // the built-in inflater starts over.
        std::fill(out.begin(), out.end(), 0);
        ok = inflater_.Inflate(out.data(), rawSize, idat.data(), count);
    }
    if (!ok) return false;
    // Must precede the conversion, which looks up grey samples of up to 8 bits in the palette too.
    CreateDefaultPalette();
    if (!Host->InitializeDIB(Width, Height)) return false;
    bool decoded = Interlace == 0 ? DecodeNonInterlaced(out) : DecodeInterlaced(out);
    if (!decoded) {
        Host->DestroyDIB();
        return false;
    }
    if (ColorType == 2 || ColorType == 4 || ColorType == 6) {
        Host->SetAlpha(true);
    } else if (TransparentColor != -1 || !IsUnsizedArray(TransparencyTable)) {
        Host->SetAlpha(true);
    }
    Host->SetImageType(kImagePng);
    return true;
}

}  // namespace imaging
