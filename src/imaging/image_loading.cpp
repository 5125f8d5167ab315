// The loading members of cImage32: the sources (file, bytes, resources, picture objects, handles)
// and the chain of readers PNG, GIF, icon and cursor, BMP.
#include <cstdio>
#include <fstream>

#include "imaging/bmp_reader.h"
#include "imaging/gif_reader.h"
#include "imaging/icon_reader.h"
#include "imaging/image32.h"
#include "imaging/png_reader.h"

namespace imaging {

namespace {

// Signed 64-bit, so it compares with streamLength without conversion; LoadPicture_File casts it to
// match the unsigned file size. A source of 56 bytes is refused, one of 57 goes on to the readers.
constexpr int64_t kLeastSourceLength = 57;

// Gets the size by seeking to the end, then reads everything in one call. An empty file succeeds
// with empty bytes, so callers must still test for that. A failed allocation or a short read
// clears bytes, so no partly filled array is left behind.
bool ReadWholeFile(const std::filesystem::path& filename, ByteArray& bytes) {
    std::ifstream in(filename, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    try {
        bytes.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return false;
    }
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace

// A streamLength of 0 means everything from streamStart on: with 100 bytes and a start of 20 it
// becomes 80, while a start of 50 leaves 50 and is refused as too short. Every refusal here comes
// before LoadPictureEx calls DestroyDIB, so a picture already loaded survives it.
bool cImage32::LoadPicture_Stream(const ByteArray& inStream, int32_t iconCx, int32_t iconCy, int32_t streamStart,
                                  int32_t streamLength, bool SaveFormat) {
    if (IsUnsizedArray(inStream)) return false;
    if (streamStart < 0) streamStart = 0;
    const int64_t available = int64_t(inStream.size()) - streamStart;
    if (streamLength == 0) streamLength = static_cast<int32_t>(available < 0 ? 0 : available);
    if (streamLength < kLeastSourceLength) return false;
    // The picture must lie inside the array.
    if (int64_t(streamStart) + streamLength > int64_t(inStream.size())) return false;
    return LoadPictureEx({}, inStream, iconCx, iconCy, streamStart, streamLength, SaveFormat);
}

// Missing, non-regular and too short files are turned away before LoadPictureEx, which leaves the
// current picture alone. The empty array and the zero start and length are placeholders;
// LoadPictureEx sets them itself if it has to read the file into memory.
bool cImage32::LoadPicture_File(const std::filesystem::path& filename, int32_t iconCx, int32_t iconCy,
                                bool SaveFormat) {
    std::error_code ec;
    if (filename.empty() || !std::filesystem::is_regular_file(filename, ec)) return false;
    auto size = std::filesystem::file_size(filename, ec);
    if (ec || size < uint64_t(kLeastSourceLength)) return false;
    return LoadPictureEx(filename, ByteArray(), iconCx, iconCy, 0, 0, SaveFormat);
}

// A non-empty filename selects the file as the source, otherwise inStreamIn is used. The readers
// run in a fixed order, PNG, GIF, icon, BMP, and each one runs only if those before it did not
// take the bytes. The current picture is dropped first, so a load that fails from here on does not
// bring it back.
bool cImage32::LoadPictureEx(const std::filesystem::path& filename, const ByteArray& inStreamIn, int32_t iconCx,
                             int32_t iconCy, int32_t streamStart, int32_t streamLength, bool SaveFormat) {
    DestroyDIB();
    const bool fromFile = !filename.empty();
    if (fromFile) {
        std::FILE* probe = std::fopen(filename.c_str(), "rb");
        if (!probe) return false;
        std::fclose(probe);
    }
    if (iconCx < 0) iconCx = 0;
    if (iconCy < 0) iconCy = 0;

    // A reader that fails inside counts as not having taken the bytes.
    auto attempt = [this](auto&& call) {
        try {
            return call();
        } catch (const std::exception&) {
            // Drops whatever the failed reader had already built, so the next one starts clean and
            // a half-made bitmap cannot pass the handle_ test at the end.
            DestroyDIB();
            return false;
        }
    };

    ByteArray fileBytes;
    const ByteArray* inStream = &inStreamIn;
    bool taken;
    {
        cPngReader png;
        taken = attempt([&] {
            return fromFile ? png.LoadFile(filename, this) : png.LoadStream(*inStream, this, streamStart, streamLength);
        });
    }
    if (!taken) {
        // The PNG reader opens the file by name, so its bytes are loaded only once it has refused
        // them. They are read once and shared by the remaining readers. A failed read, or a size
        // beyond a signed 32-bit length, leaves the array empty and skips those readers.
        if (fromFile) {
            streamStart = 0;
            if (ReadWholeFile(filename, fileBytes) && fileBytes.size() <= size_t(INT32_MAX)) {
                streamLength = static_cast<int32_t>(fileBytes.size());
            } else {
                fileBytes.clear();
                streamLength = 0;
            }
            inStream = &fileBytes;
        }
        if (!IsUnsizedArray(*inStream)) {
            cGifReader gif;
            taken = attempt([&] { return gif.LoadStream(*inStream, this, streamStart, streamLength); });
            if (!taken) {
                cIconReader icon;
                taken = attempt(
                    [&] { return icon.LoadStream(*inStream, iconCx, iconCy, this, streamStart, streamLength); });
            }
            if (!taken) {
                cBmpReader bmp;
                // The result is not kept: this is the last reader, and handle_ decides below
                // whether a picture exists.
                attempt([&] { return bmp.LoadStream(*inStream, this, streamStart, streamLength); });
            }
        }
    }
    if (handle_ == 0) return false;
    if (SaveFormat) {
        // An array source is kept whole, not just the part from streamStart. When the PNG reader
        // took a file, inStream still points at the empty argument, so the file is read here; if
        // that read fails, the load still succeeds.
        if (!IsUnsizedArray(*inStream) || !fromFile) {
            originalFormatBytes_ = *inStream;
        } else {
            ByteArray whole;
            if (ReadWholeFile(filename, whole)) originalFormatBytes_ = std::move(whole);
        }
    }
    return true;
}

bool cImage32::LoadPicture_Resource(const ResourceKey& ResIndex, const ResourceKey& ResSection,
                                    const ResourceModule* VbGlobal, int32_t iconCx, int32_t iconCy, int32_t streamStart,
                                    int32_t streamLength) {
    DestroyDIB();
    const ResourceModule& module = VbGlobal ? *VbGlobal : ResourceModule::Program();
    // A string section names a data type, whose raw bytes go through the reader chain; a number
    // selects a ready picture object, which is converted instead.
    if (const auto* type = std::get_if<std::string>(&ResSection)) {
        const ByteArray* bytes = module.Data(ResIndex, *type);
        if (!bytes) return false;
        // The result can be ignored because the picture was dropped at the start, so handle_ alone
        // tells whether this load worked.
        LoadPicture_Stream(*bytes, iconCx, iconCy, streamStart, streamLength, false);
    } else {
        auto picture = module.Picture(ResIndex, static_cast<int16_t>(std::get<int32_t>(ResSection)));
        if (!picture) return false;
        LoadPicture_StdPicture(picture);
    }
    return handle_ != 0;
}

bool cImage32::LoadPicture_StdPicture(const std::shared_ptr<StdPicture>& Picture) {
    if (!Picture) return false;
    if (Picture->Type() == kPicTypeBitmap) {
        cBmpReader bmp;
        bmp.ConvertstdPicTo32bpp(Picture, this, 0);
    } else {
        cIconReader icon;
        icon.ConvertstdPicTo32bpp(Picture, this);
    }
    return handle_ != 0;
}

bool cImage32::LoadPicture_ByHandle(PictureHandle Handle) {
    if (Handle == 0) return false;
    // The picture takes the handle over: it is consumed whatever the conversion gives.
    auto picture = PictureFromHandle(Handle);
    if (!picture) return false;
    return LoadPicture_StdPicture(picture);
}

}  // namespace imaging
