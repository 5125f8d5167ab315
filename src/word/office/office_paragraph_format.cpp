// Indents, spacing and line spacing of paragraphs and paragraph styles on Writer (office_paragraph_format.h).
#include "word/office/office_paragraph_format.h"

#include <cmath>
#include <optional>
#include <vector>

#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>

namespace word::office {

using css::beans::XPropertySet;
using css::uno::Any;
using css::uno::UNO_QUERY;

namespace {

constexpr float kPointsPerLine = 12.0f;
// Word refuses lengths beyond these (in points).
constexpr float kMaxIndent = 1584.0f;
constexpr float kMaxSpace = 1584.0f;

float PointsOf(sal_Int32 mm100) {
    return static_cast<float>(mm100) * 72.0f / 2540.0f;
}
sal_Int32 Mm100Of(float pt) {
    return static_cast<sal_Int32>(std::lround(static_cast<double>(pt) * 2540.0 / 72.0));
}
// Two decimals, as the object model shows a measure derived from another.
float Rounded(double v) {
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

const char* PropertyOf(ParaMeasure m) {
    switch (m) {
        case ParaMeasure::LeftIndent:
        case ParaMeasure::CharacterUnitLeftIndent:
            return "ParaLeftMargin";
        case ParaMeasure::RightIndent:
        case ParaMeasure::CharacterUnitRightIndent:
            return "ParaRightMargin";
        case ParaMeasure::FirstLineIndent:
        case ParaMeasure::CharacterUnitFirstLineIndent:
            return "ParaFirstLineIndent";
        case ParaMeasure::SpaceBefore:
        case ParaMeasure::LineUnitBefore:
            return "ParaTopMargin";
        case ParaMeasure::SpaceAfter:
        case ParaMeasure::LineUnitAfter:
            return "ParaBottomMargin";
        case ParaMeasure::LineSpacing:
            return "ParaLineSpacing";
    }
    return "";
}

bool InCharacters(ParaMeasure m) {
    return m == ParaMeasure::CharacterUnitLeftIndent || m == ParaMeasure::CharacterUnitRightIndent ||
           m == ParaMeasure::CharacterUnitFirstLineIndent;
}
bool InLines(ParaMeasure m) {
    return m == ParaMeasure::LineUnitBefore || m == ParaMeasure::LineUnitAfter;
}

// A property that differs across the paragraphs of a range.
bool Mixed(const Reference<XPropertySet>& p, bool style, const char* name) {
    if (style) return false;
    Reference<css::beans::XPropertyState> st(p, UNO_QUERY);
    return st.is() && st->getPropertyState(OUString::createFromAscii(name)) ==
                          css::beans::PropertyState_AMBIGUOUS_VALUE;
}

// The paragraphs of a range, each with its own properties; a style is its own one.
std::vector<Reference<XPropertySet>> Paragraphs(const Reference<XPropertySet>& p, bool style) {
    std::vector<Reference<XPropertySet>> out;
    Reference<css::container::XEnumerationAccess> ea(p, UNO_QUERY);
    if (style || !ea.is()) {
        out.push_back(p);
        return out;
    }
    Reference<css::container::XEnumeration> e = ea->createEnumeration();
    Any element;
    while (NextElement(e, element)) {
        // Of what a text enumerates only a paragraph is a text range: asked at no cost, unlike its services.
        Reference<css::text::XTextRange> para(element, UNO_QUERY);
        if (para.is()) out.emplace_back(para, UNO_QUERY);
    }
    return out;
}

// The size of one character of a paragraph (its font size), in points: the size a Word file keeps for every
// script.
float CharacterOf(const Reference<XPropertySet>& p) {
    float h = 0;
    p->getPropertyValue("CharHeight") >>= h;
    return h > 0 ? h : 10.5f;
}

// Line spacing in points, as the object model gives it: a proportional spacing in twelve-point lines.
float SpacingPoints(const css::style::LineSpacing& ls) {
    switch (ls.Mode) {
        case css::style::LineSpacingMode::PROP:
            return static_cast<float>(ls.Height) * kPointsPerLine / 100.0f;
        case css::style::LineSpacingMode::LEADING:
            return kPointsPerLine + PointsOf(ls.Height);
        default:
            return PointsOf(ls.Height);
    }
}

void CheckRange(ParaMeasure m, float v) {
    const char* member = "ParagraphFormat";
    float limit = kMaxIndent;
    switch (m) {
        case ParaMeasure::SpaceBefore:
        case ParaMeasure::SpaceAfter:
            limit = kMaxSpace;
            if (v < 0) Fail(errnum::InvalidArgument, std::string(member) + "：段落间距不能为负数");
            break;
        case ParaMeasure::LineUnitBefore:
        case ParaMeasure::LineUnitAfter:
            if (v < 0 || v * kPointsPerLine > kMaxSpace)
                Fail(errnum::InvalidArgument, std::string(member) + "：段落间距超出范围");
            return;
        case ParaMeasure::LineSpacing:
            if (v < 0 || v > kMaxSpace) Fail(errnum::InvalidArgument, std::string(member) + "：行距超出范围");
            return;
        default:
            if (InCharacters(m)) {
                if (std::fabs(v) > 1584.0f / 4.0f)  // characters of at least four points
                    Fail(errnum::InvalidArgument, std::string(member) + "：缩进值超出范围");
                return;
            }
            break;
    }
    if (std::fabs(v) > limit || std::isnan(v)) Fail(errnum::InvalidArgument, std::string(member) + "：数值超出范围");
}

}  // namespace

Reference<css::text::XTextCursor> ParagraphSpan(const Reference<css::text::XText>& story,
                                               const Reference<css::text::XTextRange>& range) {
    Reference<css::text::XTextCursor> c = story->createTextCursorByRange(range);
    if (c->isCollapsed()) return c;
    Reference<css::text::XParagraphCursor> end(story->createTextCursorByRange(c->getEnd()), UNO_QUERY);
    if (end.is() && end->isStartOfParagraph()) c->goLeft(1, true);
    return c;
}

float GetParaMeasure(const Reference<XPropertySet>& p, bool style, ParaMeasure m) {
    const char* name = PropertyOf(m);
    if (Mixed(p, style, name)) return static_cast<float>(word::Undefined);
    if (m == ParaMeasure::LineSpacing) {
        css::style::LineSpacing ls;
        if (!(p->getPropertyValue(OUString::createFromAscii(name)) >>= ls)) return static_cast<float>(word::Undefined);
        return Rounded(SpacingPoints(ls));
    }
    sal_Int32 v = 0;
    if (!(p->getPropertyValue(OUString::createFromAscii(name)) >>= v)) return static_cast<float>(word::Undefined);
    const float pt = PointsOf(v);
    if (InLines(m)) return Rounded(pt / kPointsPerLine);
    if (InCharacters(m)) {
        if (Mixed(p, style, "CharHeight")) {
            // Each paragraph's own character: the same number of characters everywhere, or undefined.
            std::optional<float> chars;
            for (const auto& para : Paragraphs(p, style)) {
                sal_Int32 own = 0;
                para->getPropertyValue(OUString::createFromAscii(name)) >>= own;
                const float c = Rounded(PointsOf(own) / CharacterOf(para));
                if (chars && *chars != c) return static_cast<float>(word::Undefined);
                chars = c;
            }
            return chars.value_or(0.0f);
        }
        return Rounded(pt / CharacterOf(p));
    }
    return Rounded(pt);
}

void SetParaMeasure(const Reference<XPropertySet>& p, bool style, ParaMeasure m, float v) {
    if (m == ParaMeasure::LineSpacing) {
        SetLineSpacing(p, style, v, std::nullopt);
        return;
    }
    CheckRange(m, v);
    const OUString name = OUString::createFromAscii(PropertyOf(m));
    if (InLines(m)) {
        p->setPropertyValue(name, Any(Mm100Of(v * kPointsPerLine)));
        return;
    }
    if (InCharacters(m)) {
        if (v == 0.0f) {
            p->setPropertyValue(name, Any(sal_Int32(0)));
            return;
        }
        if (!Mixed(p, style, "CharHeight")) {
            p->setPropertyValue(name, Any(Mm100Of(v * CharacterOf(p))));
            return;
        }
        for (const auto& para : Paragraphs(p, style)) para->setPropertyValue(name, Any(Mm100Of(v * CharacterOf(para))));
        return;
    }
    p->setPropertyValue(name, Any(Mm100Of(v)));
}

namespace {

// Each paragraph's line spacing made anew from the one it has: all at once where they have one (or it is known),
// else one by one. What all of them hold then; none where each was set on its own.
template <class Make>
LineSpacingValue Respace(const Reference<XPropertySet>& p, bool style, const LineSpacingValue& known, const Make& make) {
    if (known || !Mixed(p, style, "ParaLineSpacing")) {
        css::style::LineSpacing ls;
        if (known)
            ls = *known;
        else
            p->getPropertyValue("ParaLineSpacing") >>= ls;
        const css::style::LineSpacing out = make(ls);
        p->setPropertyValue("ParaLineSpacing", Any(out));
        return out;
    }
    for (const auto& para : Paragraphs(p, style)) {
        css::style::LineSpacing ls;
        para->getPropertyValue("ParaLineSpacing") >>= ls;
        para->setPropertyValue("ParaLineSpacing", Any(make(ls)));
    }
    return std::nullopt;
}

}  // namespace

LineSpacingValue SetLineSpacing(const Reference<XPropertySet>& p, bool style, float v, const LineSpacingValue& known) {
    CheckRange(ParaMeasure::LineSpacing, v);
    // In the rule the paragraphs have: a proportional spacing becomes the multiple of a line it gives.
    auto spaced = [&](css::style::LineSpacing ls) {
        if (ls.Mode == css::style::LineSpacingMode::PROP) {
            ls.Height = static_cast<sal_Int16>(std::lround(v / kPointsPerLine * 100.0f));
            if (ls.Height < 1) ls.Height = 1;
        } else {
            if (ls.Mode == css::style::LineSpacingMode::LEADING) ls.Mode = css::style::LineSpacingMode::MINIMUM;
            ls.Height = static_cast<sal_Int16>(Mm100Of(v));
        }
        return ls;
    };
    return Respace(p, style, known, spaced);
}

long GetLineSpacingRule(const Reference<XPropertySet>& p, bool style) {
    if (Mixed(p, style, "ParaLineSpacing")) return word::Undefined;
    css::style::LineSpacing ls;
    if (!(p->getPropertyValue("ParaLineSpacing") >>= ls)) return word::Undefined;
    switch (ls.Mode) {
        case css::style::LineSpacingMode::PROP:
            if (ls.Height == 100) return linespacing::Single;
            if (ls.Height == 150) return linespacing::OnePtFive;
            if (ls.Height == 200) return linespacing::Double;
            return linespacing::Multiple;
        case css::style::LineSpacingMode::FIX:
            return linespacing::Exactly;
        default:
            return linespacing::AtLeast;
    }
}

LineSpacingValue SetLineSpacingRule(const Reference<XPropertySet>& p, bool style, long rule,
                                    const LineSpacingValue& known) {
    if (rule < linespacing::Single || rule > linespacing::Multiple)
        Fail(errnum::InvalidArgument, "ParagraphFormat.LineSpacingRule：数值超出范围");
    auto ruled = [&](const css::style::LineSpacing& ls) -> css::style::LineSpacing {
        // The spacing the paragraph has, in points, stays where the new rule takes a length.
        const float points = SpacingPoints(ls);
        switch (rule) {
            case linespacing::Single:
                return {css::style::LineSpacingMode::PROP, 100};
            case linespacing::OnePtFive:
                return {css::style::LineSpacingMode::PROP, 150};
            case linespacing::Double:
                return {css::style::LineSpacingMode::PROP, 200};
            case linespacing::AtLeast:
                return {css::style::LineSpacingMode::MINIMUM, static_cast<sal_Int16>(Mm100Of(points))};
            case linespacing::Exactly:
                return {css::style::LineSpacingMode::FIX, static_cast<sal_Int16>(Mm100Of(points))};
            default:
                return {css::style::LineSpacingMode::PROP,
                        static_cast<sal_Int16>(std::max(1L, std::lround(points / kPointsPerLine * 100.0f)))};
        }
    };
    // A length written is kept in the engine's own unit and may read back a little off: only a rule that
    // ignores the height, or a proportional height, is taken as known.
    const bool knownEnough = known && (rule == linespacing::Single || rule == linespacing::OnePtFive ||
                                       rule == linespacing::Double ||
                                       known->Mode == css::style::LineSpacingMode::PROP);
    return Respace(p, style, knownEnough ? known : std::nullopt, ruled);
}

LineSpacingValue KnownLineSpacing(const DocState& doc, const Reference<XPropertySet>& p) {
    const auto& kept = doc.lineSpacing;
    if (!kept || kept->range.get() != p.get() || kept->edits != doc.edits || kept->formatWrites != doc.formatWrites)
        return std::nullopt;
    return css::style::LineSpacing{kept->mode, kept->height};
}

void KeepLineSpacing(DocState& doc, const Reference<XPropertySet>& p, const LineSpacingValue& set) {
    doc.lineSpacing.reset();
    if (set) doc.lineSpacing = DocState::KnownLineSpacing{p, doc.edits, doc.formatWrites, set->Mode, set->Height};
}

namespace {

const char* AutoKey(bool before) {
    return before ? "ParaTopMarginBeforeAutoSpacing" : "ParaBottomMarginAfterAutoSpacing";
}

// A paragraph's interop grab bag; false when it has none. Asked for directly: asking first whether there is
// one would cost two more calls per paragraph.
bool GrabBag(const Reference<XPropertySet>& para, css::uno::Sequence<css::beans::PropertyValue>& bag) {
    try {
        para->getPropertyValue("ParaInteropGrabBag") >>= bag;
        return true;
    } catch (const css::beans::UnknownPropertyException&) {
        return false;
    }
}

bool HasKey(const css::uno::Sequence<css::beans::PropertyValue>& bag, const char* key) {
    for (const auto& v : bag)
        if (v.Name.equalsAscii(key)) return true;
    return false;
}

// The grab bag all the paragraphs under `p` read: none has one of its own and all have one style, so the
// first one's answers for all. A few calls, where asking each paragraph costs three; none when that cannot be
// told so.
std::optional<css::uno::Sequence<css::beans::PropertyValue>> ReadSharedGrabBag(const Reference<XPropertySet>& p) {
    try {
        Reference<css::beans::XPropertyState> st(p, UNO_QUERY);
        if (!st.is() || st->getPropertyState("ParaInteropGrabBag") != css::beans::PropertyState_DEFAULT_VALUE)
            return std::nullopt;
        OUString style;
        if (!(p->getPropertyValue("ParaStyleName") >>= style) || style.isEmpty()) return std::nullopt;
        // What they all read, the range reads as one: no paragraph of its own needs asking.
        css::uno::Sequence<css::beans::PropertyValue> bag;
        if (!GrabBag(p, bag)) return std::nullopt;
        return bag;
    } catch (const css::uno::RuntimeException&) {
        throw;
    } catch (const css::uno::Exception&) {
        return std::nullopt;
    }
}

// Whether the paragraphs under `p` have the mark, when they share one grab bag. Kept for the range while no
// member counted since could have set a format or changed the text.
std::optional<bool> SharedAutoKey(DocState& doc, const Reference<XPropertySet>& p, bool before) {
    auto& kept = doc.sharedGrabBag;
    if (!kept || kept->range.get() != p.get() || kept->edits != doc.edits || kept->formatWrites != doc.formatWrites)
        kept = DocState::SharedGrabBag{p, doc.edits, doc.formatWrites, ReadSharedGrabBag(p)};
    if (!kept->bag) return std::nullopt;
    return HasKey(*kept->bag, AutoKey(before));
}

}  // namespace

// Word's automatic spacing is what a Word file's import keeps beside the paragraph (its interop grab bag): the
// export writes it again while it is there. A style has no such mark, so it has no automatic spacing.
long GetAutoSpacing(DocState& doc, const Reference<XPropertySet>& p, bool style, bool before) {
    if (style) return word::False;
    if (const auto shared = SharedAutoKey(doc, p, before)) return *shared ? word::True : word::False;
    std::optional<bool> all;
    for (const auto& para : Paragraphs(p, style)) {
        css::uno::Sequence<css::beans::PropertyValue> bag;
        GrabBag(para, bag);
        const bool on = HasKey(bag, AutoKey(before));
        if (all && *all != on) return word::Undefined;
        all = on;
    }
    return all.value_or(false) ? word::True : word::False;
}

void SetAutoSpacing(DocState& doc, const Reference<XPropertySet>& p, bool style, bool before, long v) {
    const bool on = v != word::False;
    if (style) {
        if (on) Fail(errnum::NotAvailable, "ParagraphFormat.SpaceBeforeAuto：此引擎的样式没有自动间距");
        return;
    }
    // Nothing to take off.
    if (!on) {
        const auto shared = SharedAutoKey(doc, p, before);
        if (shared && !*shared) return;
    }
    // What is kept of the grab bags no longer holds.
    ++doc.formatWrites;
    for (const auto& para : Paragraphs(p, style)) {
        css::uno::Sequence<css::beans::PropertyValue> bag;
        if (!GrabBag(para, bag)) {
            if (on) Fail(errnum::NotAvailable, "ParagraphFormat.SpaceBeforeAuto：此段落不能有自动间距");
            continue;
        }
        if (HasKey(bag, AutoKey(before)) == on) continue;
        std::vector<css::beans::PropertyValue> kept;
        for (const auto& e : bag)
            if (!e.Name.equalsAscii(AutoKey(before))) kept.push_back(e);
        if (on) {
            // Word shows automatic spacing as 14 points.
            const sal_Int32 auto14 = Mm100Of(14.0f);
            css::beans::PropertyValue mark;
            mark.Name = OUString::createFromAscii(AutoKey(before));
            mark.Value <<= auto14;
            kept.push_back(mark);
            para->setPropertyValue(before ? OUString("ParaTopMargin") : OUString("ParaBottomMargin"), Any(auto14));
        }
        para->setPropertyValue("ParaInteropGrabBag",
                               Any(css::uno::Sequence<css::beans::PropertyValue>(kept.data(),
                                                                                 static_cast<sal_Int32>(kept.size()))));
    }
}

}  // namespace word::office
