/*
 * Holds one 32-bit bottom-up image and moves it between its pixel memory, drawing targets and BMP
 * data. A non-zero handle_ marks that an image exists: InitializeDIB sets it, DestroyDIB clears
 * it, and drawing, scaling, copying and saving give up without it. While the image is selected,
 * ownDC_ points into bits_, so the selection must be undone before the pixels are released. Saving
 * builds the complete BMP in memory first.
 */
#include "imaging/image32.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "imaging/file_replace.h"

namespace imaging {

namespace {

// Handles are plain numbers that point to nothing; they only need to be non-zero. The first is
// 0x1004.
uintptr_t NextHandle() {
    static uintptr_t next = 0x1000;
    return next += 4;
}

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Writing byte by byte gives the little-endian order BMP needs on any host: 40 becomes 28 00 00 00
// in hex.
void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

cImage32::cImage32() {
    // Linux draws alpha like the NT family: blend with a halftone stretch.
    platformLevel_ = 0;
}

cImage32::~cImage32() {
    DestroyDIB();
}

DeviceContext::Bitmap cImage32::BitmapDescription() {
    // Rows are bottom-up in memory: the top row is the last one.
    DeviceContext::Bitmap b;
    if (bits_.empty()) return b;
    // Starts at the last row in memory and steps backwards, so that Row(0) is the top: a 10x3
    // image starts 80 bytes in with a stride of -40.
    b.bits = bits_.data() + static_cast<ptrdiff_t>(height_ - 1) * ScanWidth();
    b.width = width_;
    b.height = height_;
    b.stride = -static_cast<ptrdiff_t>(ScanWidth());
    return b;
}

bool cImage32::InitializeDIB(int32_t Width, int32_t Height) {
    // The old image goes first, so a failed call leaves the object empty.
    DestroyDIB();
    if (Width < 0) return false;
    if (Height < 0) {
        // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow.
        if (Height == INT32_MIN) return false;
        Height = -Height;
    }
    if (Height == 0) return false;
    int64_t size = int64_t(Width) * Height * 4;
    if (size > INT32_MAX) return false;
    if (manageOwnDC_) ownDC_ = std::make_unique<DeviceContext>();
    if (Width == 0) return false;
    if (!PixelCountAllowed(Width, Height)) return false;
    try {
        // Loaders count on this zero fill: pixels they skip stay transparent black.
        bits_.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        bits_.clear();
        return false;
    }
    handle_ = NextHandle();
    width_ = Width;
    height_ = Height;
    return true;
}

void cImage32::DestroyDIB() {
    if (ownDC_) {
        // The context is put back before the pixel memory it points into is freed.
        if (previousObject_) ownDC_->Select(previousBitmap_);
        ownDC_.reset();
    }
    if (handle_ != 0) {
        // Swapping with an empty vector gives the memory back, which clear() alone would not do.
        std::vector<uint8_t>().swap(bits_);
        ByteArray().swap(originalFormatBytes_);
    }
    handle_ = 0;
    bits_.clear();
    width_ = height_ = 0;
    previousObject_ = false;
    previousBitmap_ = {};
    alpha_ = false;
    imageType_ = 0;
}

DeviceContext* cImage32::LoadDIBinDC(bool bLoad) {
    if (bLoad) {
        if (handle_ == 0) return nullptr;
        if (!ownDC_) ownDC_ = std::make_unique<DeviceContext>();
        // A repeated load must not select again, or previousBitmap_ would hold the image itself
        // and the earlier bitmap would be lost.
        if (!previousObject_) {
            previousBitmap_ = ownDC_->Select(BitmapDescription());
            previousObject_ = true;
        }
        return ownDC_.get();
    }
    if (ownDC_ && previousObject_) ownDC_->Select(previousBitmap_);
    // An unmanaged context ends here, and a pointer returned by the loading call is no longer
    // valid.
    if (!manageOwnDC_) ownDC_.reset();
    previousObject_ = false;
    previousBitmap_ = {};
    return nullptr;
}

void cImage32::ManageOwnDC(bool bManage) {
    if (!bManage) {
        if (ownDC_) {
            if (previousObject_) ownDC_->Select(previousBitmap_);
            previousObject_ = false;
            previousBitmap_ = {};
            ownDC_.reset();
        }
    } else if (!ownDC_ && handle_ != 0) {
        ownDC_ = std::make_unique<DeviceContext>();
    }
    manageOwnDC_ = bManage;
}

bool cImage32::Render(DeviceContext* destinationDC, int32_t X, int32_t Y, int32_t dx, int32_t dy, int32_t Opacity) {
    if (handle_ == 0 || destinationDC == nullptr) return false;
    if (Opacity == 0) return true;
    // Sign and hundreds are dropped: -30 counts as 30, 150 as 50, and 100 leaves 0, which is
    // turned back into 100. Widening to 64 bits lets INT32_MIN be negated.
    Opacity = static_cast<int32_t>(std::llabs(int64_t(Opacity)) % 100);
    if (Opacity == 0) Opacity = 100;
    if (dx < 1) dx = width_;
    if (dy < 1) dy = height_;

    // Two flags record what this call set up, so a context or selection made earlier through
    // LoadDIBinDC survives the drawing.
    bool createdDC = false, selected = false;
    if (!ownDC_) {
        ownDC_ = std::make_unique<DeviceContext>();
        createdDC = true;
    }
    DeviceContext::Bitmap previous;
    if (!previousObject_) {
        previous = ownDC_->Select(BitmapDescription());
        selected = true;
    }

    bool ok;
    int oldMode = 0;
    if (platformLevel_ == 0) oldMode = destinationDC->SetStretchBltMode(kHalftone);
    // Maps percent to 0..255: 50 gives 127.5, which rounds to the even 128.
    auto constantAlpha = static_cast<uint8_t>(RoundHalfEven(Opacity / 100.0 * 255.0));
    ok = AlphaBlend(*destinationDC, X, Y, dx, dy, *ownDC_, 0, 0, width_, height_,
                    MakeBlendFunction(constantAlpha, alpha_));
    if (platformLevel_ == 0) destinationDC->SetStretchBltMode(oldMode);

    if (selected) ownDC_->Select(previous);
    if (createdDC) ownDC_.reset();
    return ok;
}

// Modes 0 and 1 fit the image into the target with its proportions kept: 400x300 into 200x200 has
// ratios 0.5 and 0.67, and the smaller gives 200x150. Mode 1 never enlarges, mode 2 takes the
// target size as it is, and other values keep the image's size. Without an image the outputs are
// untouched.
void cImage32::ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& NewWidth, int32_t& NewHeight,
                          int32_t ScaleMode) const {
    if (handle_ == 0) return;
    if (ScaleMode == 0 || ScaleMode == 1) {
        float ratioX = static_cast<float>(static_cast<double>(destWidth) / width_);
        float ratioY = static_cast<float>(static_cast<double>(destHeight) / height_);
        if (ScaleMode == 1 && ratioX > 1 && ratioY > 1) ratioX = ratioY = 1;
        if (ratioX > ratioY) ratioX = ratioY;
        NewWidth = static_cast<int32_t>(std::floor(static_cast<double>(ratioX) * width_));
        NewHeight = static_cast<int32_t>(std::floor(static_cast<double>(ratioX) * height_));
    } else if (ScaleMode == 2) {
        NewWidth = destWidth;
        NewHeight = destHeight;
    } else {
        NewWidth = width_;
        NewHeight = height_;
    }
}

void cImage32::CopyImageTo(cImage32* cImageTarget, bool CopyOriginalFormat) const {
    // Copying onto itself would destroy the source before it is read.
    if (handle_ == 0 || cImageTarget == nullptr || cImageTarget == this) return;
    cImageTarget->DestroyDIB();
    if (!cImageTarget->InitializeDIB(width_, height_)) return;
    std::memcpy(cImageTarget->BitsPointer(), bits_.data(), bits_.size());
    // Flag and type are set after InitializeDIB, which resets both.
    cImageTarget->SetAlpha(alpha_);
    cImageTarget->SetImageType(imageType_);
    if (CopyOriginalFormat && !IsUnsizedArray(originalFormatBytes_))
        cImageTarget->SetOriginalFormat(originalFormatBytes_);
}

bool cImage32::GetOrginalFormat(ByteArray& outStream) const {
    if (IsUnsizedArray(originalFormatBytes_)) return false;
    outStream = originalFormatBytes_;
    return true;
}

// The buffer must hold kBmpHeaderSize plus all pixel bytes. A positive height marks BMP rows as
// bottom-up, so the memory is copied without flipping.
void cImage32::BuildBmp(uint8_t* out) const {
    uint32_t s = static_cast<uint32_t>(bits_.size());
    std::memset(out, 0, kBmpHeaderSize);
    out[0] = 0x42;
    out[1] = 0x4D;
    PutU32(out + 2, s + kBmpHeaderSize);
    PutU32(out + 10, kBmpHeaderSize);
    PutU32(out + 14, 40);
    PutU32(out + 18, static_cast<uint32_t>(width_));
    PutU32(out + 22, static_cast<uint32_t>(height_));
    PutU16(out + 26, 1);
    PutU16(out + 28, 32);
    PutU32(out + 34, s);
    std::memcpy(out + kBmpHeaderSize, bits_.data(), s);
}

bool cImage32::SaveToStream(ByteArray& outStream) const {
    if (handle_ == 0) return false;
    int64_t total = int64_t(width_) * height_ * 4 + kBmpHeaderSize;
    if (total > INT32_MAX) {
        outStream.clear();
        return false;
    }
    try {
        outStream.assign(static_cast<size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        ByteArray().swap(outStream);
        return false;
    }
    BuildBmp(outStream.data());
    return true;
}

bool cImage32::SaveToFile(const std::filesystem::path& filename, bool PromptOverwrite) {
    if (filename.empty() || handle_ == 0) return false;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing file.
    bool exists = std::filesystem::exists(std::filesystem::symlink_status(filename, ec));
    if (exists && PromptOverwrite) {
        OverwritePrompt prompt{"Overwrite current file?", "Overwrite Confirmation"};
        // With no question handler set, the answer counts as no.
        if (!overwriteQuestion_ || !overwriteQuestion_(prompt)) return false;
    }
    int64_t total = int64_t(width_) * height_ * 4 + kBmpHeaderSize;
    if (total > INT32_MAX) return false;
    ByteArray bytes;
    try {
        bytes.resize(static_cast<size_t>(total));
    } catch (const std::bad_alloc&) {
        return false;
    }
    BuildBmp(bytes.data());
    // The old file stays in place until the new one is complete.
    return ReplaceFileWith(filename, bytes.data(), bytes.size());
}

}  // namespace imaging
