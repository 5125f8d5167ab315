// Font of a range on Writer: Western and East Asian names are set together, as one name in the object model.
#include <cmath>

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Not a row of kUnderlines, because Writer keeps this kind as two properties: a single
// CharUnderline with CharWordMode set.
constexpr long kUnderlineWords = 2;

// Word's underline kinds and Writer's (css::awt::FontUnderline), both ways; a kind without a match is the
// nearest one.
struct UnderlinePair {
    long word;
    sal_Int16 writer;
};
// Both directions scan this table from the top and take the first hit. No number is repeated on
// either side today, so each listed kind survives a round trip; for example 4 is written as 3 and
// read back as 4. A second row with the same number on one side would be ignored when looking up
// from that side.
constexpr UnderlinePair kUnderlines[] = {
    {underline::None, 0}, {underline::Single, 1}, {3, 2},   {4, 3},   {7, 5},   {39, 6},  {9, 7},  {10, 8},
    {11, 10},             {43, 11},               {6, 12},  {20, 13}, {23, 14}, {55, 15}, {25, 16}, {26, 17},
    {27, 18},
};

// Turns a CharUnderline value into the object model's kind. Values without a row, such as 4 or 9,
// are reported as single, so the result still says that the text is underlined.
long WordUnderline(sal_Int16 u) {
    for (const auto& p : kUnderlines)
        if (p.writer == u) return p.word;
    return underline::Single;
}
// Reverse lookup for setting an underline. Unlisted positive kinds become a plain single line,
// while negative ones are reported through Fail as an invalid argument.
sal_Int16 WriterUnderline(long w) {
    if (w == kUnderlineWords) return 1;
    for (const auto& p : kUnderlines)
        if (p.word == w) return p.writer;
    if (w < 0) Fail(errnum::InvalidArgument, "Font.Underline：数值超出范围");
    return 1;
}

// Keeps no formatting itself: getters and setters work directly on the range's properties. Name,
// size, weight and posture are written to the Western property and its East Asian twin, whereas
// underline and colour are one property each.
class OfficeFont : public word::Font {
public:
    OfficeFont(DocPtr doc, Reference<XTextRange> range) : doc_(std::move(doc)), range_(std::move(range)) {}
    word::Text Name() override {
        return InvokeR<std::string>(doc_, "Font.Name", [&] {
            OUString n;
            // A range of mixed scripts reports its East Asian font when it holds Chinese text.
            Any v = P()->getPropertyValue("CharFontNameAsian");
            // The Western name is the fallback when the East Asian one is void or empty. If that
            // gives nothing either, n stays empty and the caller gets an empty string.
            if (!(v >>= n) || n.isEmpty()) P()->getPropertyValue("CharFontName") >>= n;
            return ToUtf8(n);
        });
    }
    void Name(const word::Text& n) override {
        Invoke(doc_, "Font.Name", [&] {
            SetBoth("CharFontName", "CharFontNameAsian", Any(FromUtf8(n)));
        });
    }
    float Size() override {
        return InvokeR<float>(doc_, "Font.Size", [&] {
            float h = 0;
            // Extraction from a void value fails, which is how a range with mixed sizes ends up as
            // Undefined. The other numeric getters rely on the same test.
            if (!(P()->getPropertyValue("CharHeight") >>= h)) return static_cast<float>(word::Undefined);
            return h;
        });
    }
    void Size(float v) override {
        Invoke(doc_, "Font.Size", [&] {
            SetBoth("CharHeight", "CharHeightAsian", Any(v));
        });
    }
    long Bold() override {
        return InvokeR<long>(doc_, "Font.Bold", [&] {
            float w = 100;
            if (!(P()->getPropertyValue("CharWeight") >>= w)) return word::Undefined;
            // Weights are a scale with 100 as normal, so a semi-bold 110 reads as True and a light
            // 75 as False.
            return w > 100 ? word::True : word::False;
        });
    }
    void Bold(long v) override {
        Invoke(doc_, "Font.Bold", [&] {
            const float w = v != word::False ? 150.0f : 100.0f;
            SetBoth("CharWeight", "CharWeightAsian", Any(w));
        });
    }
    long Italic() override {
        return InvokeR<long>(doc_, "Font.Italic", [&] {
            css::awt::FontSlant s = css::awt::FontSlant_NONE;
            if (!(P()->getPropertyValue("CharPosture") >>= s)) return word::Undefined;
            // Oblique and the other slants count as italic too; only NONE is upright.
            return s == css::awt::FontSlant_NONE ? word::False : word::True;
        });
    }
    void Italic(long v) override {
        Invoke(doc_, "Font.Italic", [&] {
            const auto s = v != word::False ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE;
            SetBoth("CharPosture", "CharPostureAsian", Any(s));
        });
    }
    long Underline() override {
        return InvokeR<long>(doc_, "Font.Underline", [&] {
            sal_Int16 u = 0;
            if (!(P()->getPropertyValue("CharUnderline") >>= u)) return word::Undefined;
            long w = WordUnderline(u);
            // Single is ambiguous until CharWordMode is read: with that flag set, the same line
            // means words only. Other kinds skip the second lookup.
            if (w == underline::Single) {
                bool words = false;
                if ((P()->getPropertyValue("CharWordMode") >>= words) && words) w = kUnderlineWords;
            }
            return w;
        });
    }
    void Underline(long v) override {
        Invoke(doc_, "Font.Underline", [&] {
            P()->setPropertyValue("CharUnderline", Any(WriterUnderline(v)));
            if (v == kUnderlineWords || v == underline::None) P()->setPropertyValue("CharWordMode", Any(v != 0));
        });
    }
    long Color() override {
        return InvokeR<long>(doc_, "Font.Color", [&] {
            sal_Int32 c = -1;
            if (!(P()->getPropertyValue("CharColor") >>= c)) return word::Undefined;
            // The result is the signed form of 0xFF000000. Being negative, it is turned back into
            // Writer's -1 by the setter, so an automatic colour can be read and written back
            // unchanged.
            if (c < 0) return -16777216L;  // automatic
            // Writer keeps 0xRRGGBB; the object model 0x00BBGGRR.
            return static_cast<long>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        });
    }
    void Color(long v) override {
        Invoke(doc_, "Font.Color", [&] {
            // The swap of the outer bytes is its own inverse, so the getter uses the same
            // expression. For example 0x0080FF becomes 0xFF8000: FF moves from the low byte to the
            // high one and 80 stays in the middle.
            const sal_Int32 c =
                v < 0 ? -1 : static_cast<sal_Int32>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
            P()->setPropertyValue("CharColor", Any(c));
        });
    }

private:
    // Throws when the range offers no property set, so callers can use the result without a null
    // check.
    Reference<css::beans::XPropertySet> P() { return Reference<css::beans::XPropertySet>(range_, UNO_QUERY_THROW); }
    // A property and its East Asian twin (`a` before `b` in name order), in one call where the range is the
    // engine's own.
    void SetBoth(const char* a, const char* b, const Any& v) {
        // A plain query leaves m empty when the interface is absent, and the two properties are
        // then set one after the other.
        Reference<css::beans::XMultiPropertySet> m(range_, UNO_QUERY);
        if (m.is()) {
            SetAtOnce(m, {{a, v}, {b, v}});
            return;
        }
        P()->setPropertyValue(OUString::createFromAscii(a), v);
        P()->setPropertyValue(OUString::createFromAscii(b), v);
    }
    DocPtr doc_;
    Reference<XTextRange> range_;
};

// A font that holds search criteria: a property read before it is set is undefined.
class CriteriaFont : public word::Font {
public:
    explicit CriteriaFont(std::shared_ptr<FindSettings> s) : s_(std::move(s)) {}
    word::Text Name() override { return c().name.value_or(""); }
    void Name(const word::Text& v) override { c().name = v; }
    float Size() override { return c().size.value_or(static_cast<float>(word::Undefined)); }
    void Size(float v) override { c().size = v; }
    long Bold() override { return c().bold.value_or(word::Undefined); }
    // Folds every value other than False into True, because FontMatches compares the criterion for
    // equality with exactly those two constants.
    void Bold(long v) override { c().bold = v != word::False ? word::True : word::False; }
    long Italic() override { return c().italic.value_or(word::Undefined); }
    void Italic(long v) override { c().italic = v != word::False ? word::True : word::False; }
    long Underline() override { return c().underline.value_or(word::Undefined); }
    void Underline(long v) override { c().underline = v; }
    long Color() override { return c().color.value_or(word::Undefined); }
    void Color(long v) override { c().color = v; }

private:
    // Reads and writes go straight to the shared settings, so a change is visible at once to
    // everyone holding the same FindSettings.
    FontCriteria& c() { return s_->font; }
    std::shared_ptr<FindSettings> s_;
};

}  // namespace

Ptr<word::Font> MakeCriteriaFont(const std::shared_ptr<FindSettings>& settings) {
    return std::make_shared<CriteriaFont>(settings);
}

// Every property asked for must hold over the whole match: a match of mixed formatting does not meet it.
bool FontMatches(const Reference<XTextRange>& r, const FontCriteria& c) {
    Reference<css::beans::XPropertySet> p(r, UNO_QUERY_THROW);
    if (c.underline) {
        sal_Int16 u = 0;
        if (!(p->getPropertyValue("CharUnderline") >>= u)) return false;
        long w = WordUnderline(u);
        if (w == underline::Single) {
            bool words = false;
            if ((p->getPropertyValue("CharWordMode") >>= words) && words) w = kUnderlineWords;
        }
        if (w != *c.underline) return false;
    }
    if (c.bold) {
        float w = 0;
        if (!(p->getPropertyValue("CharWeight") >>= w)) return false;
        if ((w > 100 ? word::True : word::False) != *c.bold) return false;
    }
    if (c.italic) {
        css::awt::FontSlant sl = css::awt::FontSlant_NONE;
        if (!(p->getPropertyValue("CharPosture") >>= sl)) return false;
        if ((sl == css::awt::FontSlant_NONE ? word::False : word::True) != *c.italic) return false;
    }
    if (c.size) {
        float h = 0;
        // Heights are floats, so a difference up to 0.01 counts as equal: 10.5 matches 10.504 but
        // not 10.6.
        if (!(p->getPropertyValue("CharHeight") >>= h) || std::fabs(h - *c.size) > 0.01f) return false;
    }
    if (c.color) {
        sal_Int32 col = -1;
        if (!(p->getPropertyValue("CharColor") >>= col)) return false;
        // Converted to the object model's byte order, with automatic as -16777216, since the
        // criterion is stored just as the caller gave it.
        const long w = col < 0 ? -16777216L : static_cast<long>(((col & 0xFF) << 16) | (col & 0xFF00) | ((col >> 16) & 0xFF));
        if (w != *c.color) return false;
    }
    if (c.name) {
        OUString a, w;
        p->getPropertyValue("CharFontNameAsian") >>= a;
        p->getPropertyValue("CharFontName") >>= w;
        const OUString want = FromUtf8(*c.name);
        // One matching name is enough, as a font may be set for just one of the scripts. A name
        // that can't be extracted stays empty and so fails to equal a non-empty wanted name.
        if (a != want && w != want) return false;
    }
    return true;
}

Ptr<word::Font> MakeFont(const DocPtr& doc, const Reference<XTextRange>& range) {
    return std::make_shared<OfficeFont>(doc, range);
}

}  // namespace word::office
