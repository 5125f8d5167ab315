// cImage32: one picture as 32-bit pixels (blue, green, red, alpha; rows bottom-up; colours
// premultiplied when Alpha is true), drawn with an opacity and written as a 32-bit BMP.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/device_context.h"
#include "imaging/parsers.h"
#include "imaging/picture_object.h"
#include "imaging/resources.h"

namespace imaging {

// Kinds of source the pixels came from.
enum ImageKind : int32_t {
    kImageNone = 0,
    kImageBitmap = 1,
    kImageMetafile = 2,
    kImageIconMasked = 3,
    kImageEnhMetafile = 4,
    kImageCursorMasked = 5,
    kImageAlphaUnmultiplied = 6,
    kImageAlphaPremultiplied = 7,
    kImageIcon32 = 8,
    kImageGif = 9,
    kImagePng = 10,
    kImageIconPng = 11,
    kImageCursor32 = 12,
};

// The question `SaveToFile` asks before it replaces a file: returns true for Yes.
struct OverwritePrompt {
    std::string text;
    std::string title;
};
using OverwriteQuestion = std::function<bool(const OverwritePrompt&)>;

class cImage32 {
public:
    cImage32();
    ~cImage32();
    cImage32(const cImage32&) = delete;
    cImage32& operator=(const cImage32&) = delete;

    // Loading (sources and the reader chain).
    bool LoadPicture_File(const std::filesystem::path& filename, int32_t iconCx, int32_t iconCy, bool SaveFormat);
    bool LoadPicture_Stream(const ByteArray& inStream, int32_t iconCx, int32_t iconCy, int32_t streamStart,
                            int32_t streamLength, bool SaveFormat);
    bool LoadPicture_Resource(const ResourceKey& ResIndex, const ResourceKey& ResSection,
                              const ResourceModule* VbGlobal, int32_t iconCx, int32_t iconCy, int32_t streamStart,
                              int32_t streamLength);
    bool LoadPicture_StdPicture(const std::shared_ptr<StdPicture>& Picture);
    bool LoadPicture_ByHandle(PictureHandle Handle);

    void ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& NewWidth, int32_t& NewHeight,
                    int32_t ScaleMode) const;
    void CopyImageTo(cImage32* cImageTarget, bool CopyOriginalFormat) const;
    bool GetOrginalFormat(ByteArray& outStream) const;

    bool Alpha() const { return alpha_; }
    int32_t ImageType() const { return imageType_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint8_t* BitsPointer() { return bits_.empty() ? nullptr : bits_.data(); }
    const uint8_t* BitsPointer() const { return bits_.empty() ? nullptr : bits_.data(); }
    int32_t ScanWidth() const { return width_ * 4; }
    // Non-zero while the image holds a bitmap.
    uintptr_t Handle() const { return handle_; }

    DeviceContext* LoadDIBinDC(bool bLoad);
    bool ManageOwnDC() const { return manageOwnDC_; }
    void ManageOwnDC(bool bManage);
    bool isWin95Alpha() const { return alpha_ && platformLevel_ == 1; }
    int32_t PlatformLevel() const { return platformLevel_; }
    // The device context the image keeps, or none.
    const DeviceContext* OwnDC() const { return ownDC_.get(); }

    bool InitializeDIB(int32_t Width, int32_t Height);
    void DestroyDIB();
    bool Render(DeviceContext* destinationDC, int32_t X, int32_t Y, int32_t dx, int32_t dy, int32_t Opacity);
    bool SaveToFile(const std::filesystem::path& filename, bool PromptOverwrite);
    bool SaveToStream(ByteArray& outStream) const;

    // The overwrite question of SaveToFile; without one the answer is No.
    void SetOverwriteQuestion(OverwriteQuestion question) { overwriteQuestion_ = std::move(question); }

    // Used by the readers of this library only.
    void SetAlpha(bool value) { alpha_ = value; }
    void SetImageType(int32_t value) { imageType_ = value; }
    void SetOriginalFormat(const ByteArray& bytes) { originalFormatBytes_ = bytes; }

private:
    bool LoadPictureEx(const std::filesystem::path& filename, const ByteArray& inStream, int32_t iconCx, int32_t iconCy,
                       int32_t streamStart, int32_t streamLength, bool SaveFormat);
    DeviceContext::Bitmap BitmapDescription();
    void BuildBmp(uint8_t* out) const;

    uintptr_t handle_ = 0;
    std::vector<uint8_t> bits_;
    int32_t height_ = 0;
    int32_t width_ = 0;
    std::unique_ptr<DeviceContext> ownDC_;
    bool previousObject_ = false;  // the bitmap is selected into ownDC_
    DeviceContext::Bitmap previousBitmap_;
    int32_t platformLevel_ = 0;
    int32_t imageType_ = 0;
    bool manageOwnDC_ = false;
    bool alpha_ = false;
    ByteArray originalFormatBytes_;
    OverwriteQuestion overwriteQuestion_;
};

// The 54-byte header and pixels of a 32-bit BMP of that size.
constexpr int kBmpHeaderSize = 54;

}  // namespace imaging
