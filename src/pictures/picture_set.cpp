/*
 * Changes the pictures of one open document as the panel asks: it deletes them, swaps them for a
 * file, or gives them a new size, alternative text or link. PicReplaceAndSet reads the panel once
 * into Settings, stops on an unusable file or a refused link, then runs the floating pass, the
 * inline pass or both. In each pass Matches picks the pictures and Pass acts on them. Both passes
 * run with the error mode set to Ignore, so one failing picture does not stop the rest; the
 * earlier mode is put back afterwards.
 */
#include "pictures/picture_set.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/link_address.h"
#include "engine/picture_file.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace pictures {

using word::Ptr;

namespace {

// Decimal text of a number with at most `digits` significant digits, without trailing zeros.
std::string Decimal(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    std::string s = buf;
    // %g turns to exponent form for very small or large values. 0.00001 prints as 1e-05, so it is
    // printed again in fixed form, 0.0000100 at 7 digits, and its end zeros are cut to give
    // 0.00001.
    if (s.find('e') != std::string::npos || s.find('E') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    return s;
}

// The value passes through float first, the type in which SizeMatches holds the typed size. The
// scaling moves the wanted decimals in front of the point: 3.5278 at 1 place becomes 35.278, then
// 35, then 3.5.
float Rounded(double cm, int places) {
    const double scale = std::pow(10.0, places);
    return static_cast<float>(base::RoundHalfEven(static_cast<double>(static_cast<float>(cm)) * scale) / scale);
}

// What the panel asks, read once per document.
struct Settings {
    int layout = 8;
    bool anyFeature = true;    // optBtn(4), or neither option chosen
    bool byFeatures = false;   // optBtn(5)
    bool bySize = false, byAlt = false, byLink = false;
    std::string height, width, alt, link;  // txtMatch 1, 0, 5, 6
    enum class Action { None, Delete, File, Set } action = Action::None;
    std::string file;                      // txtMatch(4)
    bool newSize = false, newAlt = false, newLink = false;
    std::string newHeight, newWidth, newAltText, newLinkText;  // txtMatch 3, 2, 7, 8
    engine::LinkTarget linkTarget;
};

Settings Read(const form::MainWindow& mw) {
    auto tick = [&](int i) { return mw.get<controls::CheckBox>("chkBtn", i).Value() == 1; };
    auto opt = [&](int i) { return mw.get<controls::OptionButton>("optBtn", i).Value(); };
    auto text = [&](int i) { return mw.get<ui::TextBox>("txtMatch", i).Text(); };
    Settings s;
    s.layout = mw.get<ui::ComboBox>("cmbOpt").ListIndex();
    // Option 4 wins when both are chosen, and with neither chosen every picture counts, so
    // byFeatures and anyFeature are always opposites after this.
    s.byFeatures = !opt(4) && opt(5);
    s.anyFeature = !s.byFeatures;
    s.bySize = tick(0);
    s.byAlt = tick(1);
    s.byLink = tick(2);
    s.height = text(1);
    s.width = text(0);
    s.alt = text(5);
    s.link = text(6);
    // The first option chosen decides; the clipboard choice is never offered.
    if (opt(3))
        s.action = Settings::Action::Delete;
    else if (opt(0))
        s.action = Settings::Action::File;
    else if (opt(2))
        s.action = Settings::Action::Set;
    s.file = text(4);
    s.newSize = tick(5);
    s.newAlt = tick(3);
    s.newLink = tick(4);
    s.newHeight = text(3);
    s.newWidth = text(2);
    s.newAltText = text(7);
    s.newLinkText = text(8);
    s.linkTarget = engine::LinkAddress(s.newLinkText);
    return s;
}

// Reads of one picture, shape or inline alike.
template <class P>
bool Matches(word::ErrorModes& E, word::Application& app, const Settings& s, P& pic, bool floating) {
    if (s.anyFeature) return true;
    // A feature search with no feature ticked picks nothing rather than everything, so a delete
    // then removes no picture.
    if (!s.bySize && !s.byAlt && !s.byLink) return false;
    try {
        if (s.bySize) {
            // Size alone compares as numbers; beside another feature, as the decimal texts.
            const bool exact = s.byAlt || s.byLink;
            const double h = app.PointsToCentimeters(pic.Height());
            if (!SizeMatches(h, s.height, floating, exact)) return false;
            const double w = app.PointsToCentimeters(pic.Width());
            if (!SizeMatches(w, s.width, floating, exact)) return false;
        }
        if (s.byAlt && pic.AlternativeText() != s.alt) return false;
        if (s.byLink && pic.Hyperlink()->Address() != s.link) return false;
        return true;
    } catch (const word::Error& e) {
        // A feature that cannot be read does not match (an unlinked picture has no address).
        if (!E.ignoring()) throw;
        return false;
    }
}

template <class P>
void NewSize(word::ErrorModes& E, word::Application& app, const Settings& s, const Ptr<P>& pic) {
    if (!s.newSize || !pic) return;
    // With the ratio locked, setting the width would also change the height and the other way
    // round, so the lock is taken off first and put back last. A lock that cannot be read counts
    // as off.
    const long locked = E.value(word::False, [&] { return pic->LockAspectRatio(); }) != word::False;
    E.step([&] { pic->LockAspectRatio(word::False); });
    E.step([&] { pic->Width(app.CentimetersToPoints(static_cast<float>(base::Val(s.newWidth)))); });
    E.step([&] { pic->Height(app.CentimetersToPoints(static_cast<float>(base::Val(s.newHeight)))); });
    E.step([&] { pic->LockAspectRatio(locked ? word::True : word::False); });
}

template <class P>
void NewAltAndLink(word::ErrorModes& E, const Settings& s, const Ptr<word::Document>& doc, const Ptr<P>& pic) {
    if (!pic) return;
    if (s.newAlt) {
        // Text made only of blanks clears the alternative text; other text is set untrimmed.
        const std::string alt = base::Trim(s.newAltText).empty() ? std::string() : s.newAltText;
        E.step([&] { pic->AlternativeText(alt); });
    }
    if (!s.newLink) return;
    if (s.linkTarget.kind == engine::LinkTarget::Kind::Blank) {
        E.step([&] { pic->Hyperlink()->Delete(); });
        return;
    }
    // Only a usable address goes on; PicReplaceAndSet has already stopped on a refused one.
    if (s.linkTarget.kind != engine::LinkTarget::Kind::Address) return;
    E.step([&] { doc->Hyperlinks()->Add(pic, s.linkTarget.address, std::string()); });
}

// The members are references, so a Pass must not outlive the context, document and settings it was
// built from.
struct Pass {
    engine::TaskContext& c;
    const Ptr<word::Document>& doc;
    const Settings& s;
    word::ErrorModes& E = c.E;
    word::Application& app = c.app;

    void Floating(const Ptr<word::Shape>& shape) {
        using A = Settings::Action;
        if (s.action == A::Delete) {
            E.step([&] { shape->Delete(); });
            return;
        }
        Ptr<word::Shape> target = shape;
        if (s.action == A::File) {
            target = ReplaceFloating(shape);
            if (!target) return;
        } else if (s.action != A::Set) {
            return;
        }
        NewSize(E, app, s, target);
        NewAltAndLink(E, s, doc, target);
    }

    // The new picture goes in at the old one's anchor first, takes its place, references and wrapping,
    // then the old one goes and the new one is moved to the old one's stacking position.
    Ptr<word::Shape> ReplaceFloating(const Ptr<word::Shape>& old) {
        long relH = word::relh::Column, relV = word::relv::Paragraph, wrap = word::wraptype::Square;
        float top = 0, left = 0;
        E.step([&] { relH = old->RelativeHorizontalPosition(); });
        E.step([&] { relV = old->RelativeVerticalPosition(); });
        E.step([&] { top = old->Top(); });
        E.step([&] { left = old->Left(); });
        E.step([&] { wrap = old->WrapFormat()->Type(); });
        // Read before the old shape goes; 0 means unknown and leaves the new picture where the
        // insert put it.
        const long stack = E.value(0L, [&] { return old->ZOrderPosition(); });
        Ptr<word::Range> anchor;
        E.step([&] { anchor = old->Anchor(); });
        Ptr<word::Shape> added;
        if (!E.step([&] { added = doc->Shapes()->AddPicture(s.file, word::False, word::True, anchor); }) || !added)
            return nullptr;  // the old picture stays as it was
        E.step([&] { added->WrapFormat()->Type(wrap); });
        // The references come before Top and Left, since those distances are measured from them.
        E.step([&] { added->RelativeHorizontalPosition(relH); });
        E.step([&] { added->RelativeVerticalPosition(relV); });
        E.step([&] { added->Top(top); });
        E.step([&] { added->Left(left); });
        E.step([&] { old->Delete(); });
        if (stack > 0) {
            // From the top, where it went in, or from the bottom when the old place is nearer to it: every
            // step is one place.
            const long count = E.value(0L, [&] { return doc->Shapes()->Count(); });
            // Example with 10 shapes: old place 3 has 2 below and 7 above, so the picture goes to
            // the back and climbs 2 steps. Place 9 has 8 below and 1 above, so it steps down once
            // from 10. If sending to the back fails, the way down from the top is used.
            if (stack - 1 < count - stack && E.step([&] { added->ZOrder(word::zorder::SendToBack); })) {
                for (long i = 0; i < count; ++i) {
                    // A failed read returns stack itself, which ends the loop; the bound of count
                    // steps ends it when a move has no effect.
                    const long at = E.value(stack, [&] { return added->ZOrderPosition(); });
                    if (at >= stack) break;
                    if (!E.step([&] { added->ZOrder(word::zorder::BringForward); })) break;
                }
            } else {
                for (long i = 0; i < count; ++i) {
                    const long at = E.value(0L, [&] { return added->ZOrderPosition(); });
                    if (at <= stack) break;
                    if (!E.step([&] { added->ZOrder(word::zorder::SendBackward); })) break;
                }
            }
        }
        return added;
    }

    void Inline(const Ptr<word::InlineShape>& pic) {
        using A = Settings::Action;
        if (s.action == A::Delete) {
            E.step([&] { pic->Delete(); });
            return;
        }
        Ptr<word::InlineShape> target = pic;
        if (s.action == A::File) {
            // Inserted just before the old picture, which goes only once the new one stands.
            Ptr<word::Range> at;
            E.step([&] { at = pic->Range(); });
            // The range is closed up to its start; left spanning the old picture, the insert would
            // replace it instead of going before it.
            if (!at || !E.step([&] { at->End(at->Start()); })) return;
            Ptr<word::InlineShape> added;
            if (!E.step([&] { added = at->InlineShapes()->AddPicture(s.file, word::False, word::True); }) || !added)
                return;
            E.step([&] { pic->Delete(); });
            target = added;
        } else if (s.action != A::Set) {
            return;
        }
        NewSize(E, app, s, target);
        NewAltAndLink(E, s, doc, target);
    }
};

}  // namespace

// Item 7 means inline pictures only, item 8 both kinds, and the others floating shapes only.
bool FloatingPassRuns(int item) {
    return item != 7;
}
bool InlinePassRuns(int item) {
    return item == 7 || item == 8;
}

// Items 1 to 6 each take one wrap type; 0 and 8 fall to the default and take every floating shape.
bool FloatingPasses(int item, long wrapType) {
    switch (item) {
        case 1:
            return wrapType == word::wraptype::Square;
        case 2:
            return wrapType == word::wraptype::Tight;
        case 3:
            return wrapType == word::wraptype::Through;
        case 4:
            return wrapType == word::wraptype::Behind;
        case 5:
            return wrapType == word::wraptype::None;
        case 6:
            return wrapType == word::wraptype::TopBottom;
        case 7:
            return false;
        default:
            return true;
    }
}

// The number goes through float and Decimal first, so end zeros in the box do not count. Without a
// decimal point the length of the whole text is the result: 5 compares at 1 decimal, 12 at 2.
int TypedPrecision(const std::string& boxText) {
    const std::string text = Decimal(static_cast<float>(base::Val(boxText)), 7);
    const auto dot = text.find('.');
    return dot == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(text.size() - dot - 1);
}

// Example: box 3.5 and a picture of 100 points, about 3.5278 cm. One decimal is compared, the
// measure becomes 3.5 and all three rules match. With box 3.52 the measure becomes 3.53: the
// floating rule accepts the difference of 0.01, the inline and text rules do not.
bool SizeMatches(double measuredCm, const std::string& boxText, bool floating, bool asText) {
    const float typed = static_cast<float>(base::Val(boxText));
    const float rounded = Rounded(measuredCm, TypedPrecision(boxText));
    if (asText) return Decimal(rounded, 7) == Decimal(base::Val(boxText), 15);
    // Written as text and read back, as the comparison is made on what is shown.
    const double back = base::Val(Decimal(rounded, 7));
    // The extra 1e-6 covers the error of holding the typed size as float: 3.52 is stored slightly
    // low, so its distance to 3.53 comes out just above 0.01.
    if (floating) return std::fabs(back - static_cast<double>(typed)) <= 0.01 + 1e-6;
    return static_cast<float>(back) == typed;
}

void PicReplaceAndSet(engine::TaskContext& c, const Ptr<word::Document>& doc) {
    // The one step whose failure reaches the road.
    doc->Activate();
    const Settings s = Read(c.mw);
    using A = Settings::Action;
    const char* refusal = nullptr;
    // Only what the chosen action uses is checked: the file for a replacement, the link unless
    // pictures are deleted.
    if (s.action == A::File && !engine::PictureUsable(s.file))
        refusal = kPictureFileUnusable;
    else if (s.action != A::Delete && s.newLink && s.linkTarget.kind == engine::LinkTarget::Kind::Refused)
        refusal = engine::kLinkRefused;
    if (refusal) {
        engine::LogDocError(c.mw.paths, engine::ProblemLine(c.file.Path, c.task.taskWord, refusal));
        c.failed = true;
        return;
    }
    word::ErrorModes& E = c.E;
    const word::ErrorMode kept = E.mode();
    E.set(word::ErrorMode::Ignore);
    Pass pass{c, doc, s};
    const int layout = s.layout < 0 ? 0 : s.layout;
    if (FloatingPassRuns(layout)) {
        std::vector<Ptr<word::Shape>> shapes;
        Ptr<word::Shapes> all;
        E.step([&] { all = doc->Shapes(); });
        const long count = all ? E.value(0L, [&] { return all->Count(); }) : 0;
        // The shapes are gathered before any is changed: deleting or adding shifts the numbers,
        // and a new picture could otherwise be met again later in the walk.
        for (long i = 1; i <= count; ++i) E.step([&] { shapes.push_back(all->Item(i)); });
        for (const auto& shape : shapes) {
            if (!shape) continue;
            if (layout >= 1 && layout <= 6) {
                long wrap = -1;
                if (!E.step([&] { wrap = shape->WrapFormat()->Type(); })) continue;
                if (!FloatingPasses(layout, wrap)) continue;
            }
            if (Matches(E, c.app, s, *shape, true)) pass.Floating(shape);
        }
    }
    if (InlinePassRuns(layout)) {
        Ptr<word::InlineShapes> all;
        E.step([&] { all = doc->InlineShapes(); });
        const long count = all ? E.value(0L, [&] { return all->Count(); }) : 0;
        // Backwards, because deleting or swapping picture i leaves the numbers below i unchanged;
        // forwards, a deletion would make the walk skip the next picture.
        for (long i = count; i >= 1; --i) {
            Ptr<word::InlineShape> pic;
            if (!E.step([&] { pic = doc->InlineShapes()->Item(i); }) || !pic) continue;
            if (Matches(E, c.app, s, *pic, false)) pass.Inline(pic);
        }
    }
    E.set(kept);
}

void PictureTask(engine::TaskContext& c) {
    c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    // The label is set before this call, so it names the document even when Activate fails.
    PicReplaceAndSet(c, c.doc);
}

}  // namespace pictures
