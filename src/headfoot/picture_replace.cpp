// Header picture replacement: every picture of a header, or those of a given size, gives way to the
// picture of txtPage(1), keeping the old one's place (and, for a floating one, its position, wrapping
// and stacking; on request its size).
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/number.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "form/main_window.h"
#include "headfoot/header_footer.h"
#include "headfoot/watermark.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace headfoot {

namespace {

using word::Ptr;

// The value as the size box's text begins with it, written back with at most seven significant digits.
std::string Written(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

bool ByAll(const form::MainWindow& mw) {
    return mw.get<controls::OptionButton>("optPicReplace", 0).Value();
}
bool BySize(const form::MainWindow& mw) {
    return mw.get<controls::OptionButton>("optPicReplace", 1).Value();
}
bool KeepSize(const form::MainWindow& mw) {
    return mw.get<controls::CheckBox>("chkTitle", 24).Value() == 1;
}
const std::string& Box(const form::MainWindow& mw, int index) {
    return mw.get<ui::TextBox>("txtMatch", index).Text();
}

// An object a failed step did not give: its members fail like those of an unset object variable.
template <class T>
T& Must(const Ptr<T>& p) {
    if (!p) throw word::Error(91, "对象变量或 With 块变量未设置");
    return *p;
}

}  // namespace

int SizePlaces(const std::string& boxText) {
    const std::string text = Written(static_cast<float>(base::Val(boxText)));
    const auto dot = text.find('.');
    return dot == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(text.size() - dot - 1);
}

bool SizeMatches(word::Application& app, float lengthPoints, const std::string& boxText) {
    const float wanted = static_cast<float>(base::Val(boxText));
    const double cm = app.PointsToCentimeters(lengthPoints);
    const double scale = std::pow(10.0, SizePlaces(boxText));
    // Halfway rounds to the even digit, as the comparison was written for.
    const double rounded = std::nearbyint(cm * scale) / scale;
    // Both sides come from single-precision values: a difference of 0.01 must not fail on its last bit.
    return std::fabs(rounded - static_cast<double>(wanted)) <= 0.01 + 1e-6;
}

void YMPicReplace(engine::TaskContext& c, const word::Ptr<word::Document>& doc, const PictureOwner& oDocRange) {
    word::ErrorModes& E = c.E;
    form::MainWindow& mw = c.mw;
    word::Application& app = c.app;
    doc->Activate();
    auto newPicture = [&] {
        return app.Selection()->InlineShapes()->AddPicture(mw.get<ui::TextBox>("txtPage", 1).Text(), word::False,
                                                           word::True);
    };
    // A failing size read counts as a mismatch (and, being recorded, ends the floating walk).
    auto chosen = [&](auto height, auto width) {
        if (ByAll(mw)) return true;
        if (!BySize(mw)) return true;
        bool match = false;
        E.step([&] { match = SizeMatches(app, height(), Box(mw, 12)); });
        if (!match) return false;
        E.step([&] { match = SizeMatches(app, width(), Box(mw, 11)); });
        return match;
    };

    // Floating half: the header's shapes as they stand before the first replacement, so the pictures
    // the walk itself adds never come up again and the walk ends.
    E.clearError();
    if (oDocRange.header) {
        std::vector<Ptr<word::Shape>> shapes;
        Ptr<word::Shapes> all;
        E.step([&] { all = oDocRange.header->Shapes(); });
        const long count = all ? E.value(0L, [&] { return all->Count(); }) : 0;
        for (long i = 1; i <= count; ++i) E.step([&] { shapes.push_back(all->Item(i)); });
        for (const auto& s : shapes) {
            if (E.lastError() != 0) break;
            // Only pictures give way: a text box, a drawing or a watermark is no picture of the header.
            long type = word::shape::Picture;
            std::string name;
            E.step([&] {
                type = s->Type();
                name = s->Name();
            });
            if (E.lastError() != 0) break;
            if (type != word::shape::Picture || IsWatermark(type, name)) continue;
            if (!chosen([&] { return s->Height(); }, [&] { return s->Width(); })) continue;
            long relH = word::relh::Page, relV = word::relv::Page, wrap = word::wraptype::Square, stack = 1;
            float top = 0, left = 0, width = 0, height = 0;
            E.step([&] { relH = s->RelativeHorizontalPosition(); });
            E.step([&] { relV = s->RelativeVerticalPosition(); });
            // A picture that cannot be selected stays: the new one would go wherever the selection was.
            if (!E.step([&] { s->Select(); })) break;
            E.step([&] { s->RelativeHorizontalPosition(word::relh::Page); });
            E.step([&] { s->RelativeVerticalPosition(word::relv::Page); });
            E.step([&] { top = s->Top(); });
            E.step([&] { left = s->Left(); });
            E.step([&] { width = s->Width(); });
            E.step([&] { height = s->Height(); });
            E.step([&] { wrap = s->WrapFormat()->Type(); });
            stack = E.value(1L, [&] { return s->ZOrderPosition(); });
            if (stack > 5 || stack < 1) stack = 1;
            E.step([&] { s->Delete(); });
            Ptr<word::InlineShape> inserted;
            E.step([&] { inserted = newPicture(); });
            E.step([&] { app.Selection()->MoveLeft(word::unit::Character, 1, word::movement::Extend); });
            Ptr<word::Shape> shape;
            E.step([&] { shape = Must(inserted).ConvertToShape(); });
            E.step([&] { Must(shape).WrapFormat()->Type(wrap); });
            E.step([&] { Must(shape).ZOrder(stack); });
            E.step([&] { Must(shape).RelativeHorizontalPosition(word::relh::Page); });
            E.step([&] { Must(shape).RelativeVerticalPosition(word::relv::Page); });
            E.step([&] { Must(shape).Top(top); });
            E.step([&] { Must(shape).Left(left); });
            if (KeepSize(mw)) {
                E.step([&] { Must(shape).LockAspectRatio(word::False); });
                E.step([&] { Must(shape).Width(width); });
                E.step([&] { Must(shape).Height(height); });
                E.step([&] { Must(shape).LockAspectRatio(word::True); });
            }
            E.step([&] { Must(shape).RelativeHorizontalPosition(relH); });
            E.step([&] { Must(shape).RelativeVerticalPosition(relV); });
        }
    }

    // Inline half, the last picture first: deleting one leaves the lower indexes where they were. Its
    // first failing step ends the call.
    E.clearError();
    if (!oDocRange.range) return;
    long count = 0;
    if (!E.step([&] { count = oDocRange.range->InlineShapes()->Count(); })) return;
    for (long i = count; i >= 1; --i) {
        Ptr<word::InlineShape> old;
        if (!E.step([&] { old = oDocRange.range->InlineShapes()->Item(i); }) || !old) return;
        bool replace = true;
        if (!ByAll(mw) && BySize(mw)) {
            float h = 0, wd = 0;
            if (!E.step([&] { h = old->Height(); })) return;
            if (!E.step([&] { replace = SizeMatches(app, h, Box(mw, 12)); })) return;
            if (replace) {
                if (!E.step([&] { wd = old->Width(); })) return;
                if (!E.step([&] { replace = SizeMatches(app, wd, Box(mw, 11)); })) return;
            }
        }
        if (!replace) continue;
        float width = 0, height = 0;
        if (!E.step([&] { old->Select(); })) return;
        if (!E.step([&] { width = old->Width(); })) return;
        if (!E.step([&] { height = old->Height(); })) return;
        if (!E.step([&] { old->Delete(); })) return;
        Ptr<word::InlineShape> inserted;
        if (!E.step([&] { inserted = newPicture(); })) return;
        if (KeepSize(mw)) {
            if (!E.step([&] { Must(inserted).LockAspectRatio(word::False); })) return;
            if (!E.step([&] { Must(inserted).Width(width); })) return;
            if (!E.step([&] { Must(inserted).Height(height); })) return;
            if (!E.step([&] { Must(inserted).LockAspectRatio(word::True); })) return;
        }
    }
}

}  // namespace headfoot
