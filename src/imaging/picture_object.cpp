/*
 * Wraps bitmaps and icons in picture objects, measures them in HIMETRIC and draws them scaled into
 * a device context. The two factory methods check the image data before a picture takes it over,
 * and Render relies on those checks. A program-wide table, guarded by one mutex, holds images
 * under numeric handles. Turning a handle into a picture removes it from the table, so each handle
 * can be used that way once.
 */
#include "imaging/picture_object.h"

#include <map>
#include <mutex>
#include <variant>

namespace imaging {

int32_t PixelsToHimetric(int pixels) {
    // Rounded like a multiply-divide of the platform: halves away from zero.
    int64_t num = int64_t(pixels) * 2540;
    // An inch is 2540 units. Division truncates towards zero, so half the divisor is added with
    // the sign of the number: 100 pixels give (254000 + 48) / 96 = 2646.
    int64_t q = (num + (num >= 0 ? kScreenDpi / 2 : -kScreenDpi / 2)) / kScreenDpi;
    return static_cast<int32_t>(q);
}

std::shared_ptr<StdPicture> StdPicture::FromBitmap(Bitmap bitmap) {
    if (!bitmap.Valid()) return nullptr;
    auto p = std::make_shared<StdPicture>();
    p->type_ = kPicTypeBitmap;
    p->widthHimetric_ = PixelsToHimetric(bitmap.width);
    p->heightHimetric_ = PixelsToHimetric(bitmap.height);
    p->bitmap_ = std::move(bitmap);
    return p;
}

std::shared_ptr<StdPicture> StdPicture::FromIcon(IconInfo icon) {
    // Render indexes the mask without further checks, so its size must match its dimensions
    // exactly.
    if (icon.maskWidth <= 0 || icon.maskHeight <= 0 ||
        icon.mask.size() != size_t(icon.maskWidth) * size_t(icon.maskHeight))
        return nullptr;
    if (icon.color && !icon.color->Valid()) return nullptr;
    auto p = std::make_shared<StdPicture>();
    p->type_ = kPicTypeIcon;
    int w = icon.color ? icon.color->width : icon.maskWidth;
    // A monochrome mask stacks the AND and XOR halves, so a 32 by 64 mask is a 32 by 32 icon.
    int h = icon.color ? icon.color->height : icon.maskHeight / 2;
    p->widthHimetric_ = PixelsToHimetric(w);
    p->heightHimetric_ = PixelsToHimetric(h);
    p->icon_ = std::move(icon);
    return p;
}

// Walks the destination pixels and looks up a source pixel for each, which covers enlarging and
// shrinking alike. An empty target or a context without a bitmap draws nothing.
void StdPicture::Render(DeviceContext& dc, int x, int y, int cx, int cy) const {
    if (!dc.HasBitmap() || cx <= 0 || cy <= 0) return;
    int w = 0, h = 0;
    if (type_ == kPicTypeBitmap) {
        w = bitmap_.width;
        h = bitmap_.height;
    } else if (type_ == kPicTypeIcon) {
        w = icon_.color ? icon_.color->width : icon_.maskWidth;
        h = icon_.color ? icon_.color->height : icon_.maskHeight / 2;
    } else {
        return;
    }
    if (w <= 0 || h <= 0) return;
    for (int j = 0; j < cy; ++j) {
        int ty = y + j;
        if (ty < 0 || ty >= dc.Height()) continue;
        // Scales from the unclipped offset, so clipping at an edge does not shift the image. With
        // h = 4 and cy = 10, row 7 reads source row 2; the 64-bit product avoids overflow.
        int sy = static_cast<int>(int64_t(j) * h / cy);
        for (int i = 0; i < cx; ++i) {
            int tx = x + i;
            if (tx < 0 || tx >= dc.Width()) continue;
            int sx = static_cast<int>(int64_t(i) * w / cx);
            uint8_t* d = dc.Pixel(tx, ty);
            if (type_ == kPicTypeBitmap) {
                const uint8_t* s = &bitmap_.pixels[(size_t(sy) * w + sx) * 4];
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = s[3];
                continue;
            }
            // Icons: the AND mask keeps or clears the destination, then the colour is XORed on.
            bool andBit = icon_.mask[size_t(sy) * icon_.maskWidth + sx] != 0;
            if (!andBit) d[0] = d[1] = d[2] = d[3] = 0;
            if (icon_.color) {
                const uint8_t* s = &icon_.color->pixels[(size_t(sy) * w + sx) * 4];
                d[0] ^= s[0];
                d[1] ^= s[1];
                // The XOR half starts h rows further down. A set XOR bit inverts the destination
                // where the AND bit kept it, and gives white where it was cleared.
                d[2] ^= s[2];
            } else if (icon_.mask[size_t(sy + h) * icon_.maskWidth + sx] != 0) {
                d[0] ^= 0xFF;
                d[1] ^= 0xFF;
                d[2] ^= 0xFF;
            }
        }
    }
}

namespace {

using HandleObject = std::variant<Bitmap, IconInfo>;

// `lock` guards both the map and the counter; every access below takes it first.
struct HandleTable {
    std::mutex lock;
    std::map<PictureHandle, HandleObject> objects;
    PictureHandle next = 0x10000;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

PictureHandle AddHandle(HandleObject object) {
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    PictureHandle h = t.next;
    // The counter only moves forward, so a number that was taken out is not handed out again
    // unless the counter wraps.
    t.next += 4;
    t.objects.emplace(h, std::move(object));
    return h;
}

}  // namespace

// The bitmap is not checked here; an invalid one still gets a handle, and PictureFromHandle then
// returns null.
PictureHandle CreateBitmapHandle(Bitmap bitmap) {
    return AddHandle(std::move(bitmap));
}
PictureHandle CreateIconHandle(IconInfo icon) {
    return AddHandle(std::move(icon));
}

bool IsHandleValid(PictureHandle handle) {
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.lock);
    // The answer holds only while the lock is held; another thread may take the handle right
    // afterwards.
    return t.objects.count(handle) != 0;
}

std::shared_ptr<StdPicture> PictureFromHandle(PictureHandle handle) {
    HandleObject object;
    {
        auto& t = Handles();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.objects.find(handle);
        if (it == t.objects.end()) return nullptr;
        // The entry is removed before the image is checked, so the handle is used up even if no
        // picture results. The lock ends with this block, before the picture is built.
        object = std::move(it->second);
        t.objects.erase(it);
    }
    if (auto* b = std::get_if<Bitmap>(&object)) return StdPicture::FromBitmap(std::move(*b));
    return StdPicture::FromIcon(std::move(std::get<IconInfo>(object)));
}

}  // namespace imaging
