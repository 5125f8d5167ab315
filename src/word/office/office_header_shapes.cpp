// The floating shapes of the headers and footers on Writer: text effects (fontwork shapes) and pictures
// added to a header, the ones already there, and the formats the watermarks are set up with.
//
// A shape in a header lies in the header's layer: Writer draws it behind the main text, as the header
// layer lies behind it in the object model's layout, whatever its wrapping says.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/ColorMode.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XEnhancedCustomShapeDefaulter.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/RelOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include "word/office/office_model.h"
#include "word/office/office_process.h"

namespace word::office {

using css::beans::PropertyValue;
using css::beans::XPropertySet;
using css::text::XText;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::XInterface;

namespace {

sal_Int32 Hmm(float points) {
    return static_cast<sal_Int32>(std::lround(points * 2540.0 / 72.0));
}
float Points(sal_Int32 hmm) {
    return static_cast<float>(hmm * 72.0 / 2540.0);
}
// A drawing's size as Writer holds it after a set: in twips, each way rounded to the nearest.
sal_Int32 Held(sal_Int32 hmm) {
    const sal_Int64 twips = (sal_Int64(hmm) * 72 + 63) / 127;
    return static_cast<sal_Int32>((twips * 127 + 36) / 72);
}
css::awt::Size Held(const css::awt::Size& s) {
    return css::awt::Size(Held(s.Width), Held(s.Height));
}
// Colours cross as 0x00BBGGRR; Writer keeps 0x00RRGGBB.
sal_Int32 Swap(long c) {
    return static_cast<sal_Int32>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

bool IsHeadFootText(const Reference<XText>& text) {
    Reference<css::lang::XServiceInfo> info(text, UNO_QUERY);
    return info.is() && info->getImplementationName() == "SwXHeadFootText";
}

// Writer keeps the left-page header (footer) of a page style whose odd and even pages share one aside, out of
// every text, and draws it nowhere; a Word file's even-page header comes in so when its odd/even setting is
// off. A shape anchored there has an anchor whose text is none (a page-bound shape has no anchor at all).
bool InHiddenHeaderOrFooter(const Reference<XTextRange>& at) {
    return at.is() && !at->getText().is();
}

OUString NameOf(const Reference<XInterface>& shape) {
    Reference<css::container::XNamed> named(shape, UNO_QUERY);
    return named.is() ? named->getName() : OUString();
}

// The draw page holds a copy of a header's drawing for every further page the header shows on, under the
// same name and anchor. Deleting the drawing deletes them all; deleting a copy, the copy alone.
// With the other's name known, a drawing of another name costs no round trip.
bool SameDrawingOfHeader(const OUString& name, const Reference<XTextRange>& at, const Reference<XInterface>& other,
                         const OUString& otherName) {
    if (otherName != name) return false;
    Reference<css::text::XTextContent> content(other, UNO_QUERY);
    if (!content.is()) return false;
    const Reference<XTextRange> there = content->getAnchor();
    if (!there.is() || !at.is() || !there->getText().is() || there->getText() != at->getText()) return false;
    Reference<css::text::XTextRangeCompare> cmp(at->getText(), UNO_QUERY);
    return cmp.is() && cmp->compareRegionStarts(there, at) == 0;
}
bool SameDrawingOfHeader(const OUString& name, const Reference<XTextRange>& at, const Reference<XInterface>& other) {
    return SameDrawingOfHeader(name, at, other, NameOf(other));
}

// The headers' floating shapes as last listed, while nothing changed since and the draw page holds `drawings`.
DocState::HeaderShapeList* CurrentShapeList(DocState& d, sal_Int32 drawings) {
    auto& k = d.headerShapeList;
    const bool current = k && k->edits == d.edits && k->pageStyleWrites == d.pageStyleWrites &&
                         k->drawingWrites == d.drawingWrites && k->drawings == drawings;
    return current ? &*k : nullptr;
}

bool IsFontwork(const Reference<XPropertySet>& p) {
    if (!p->getPropertySetInfo()->hasPropertyByName("CustomShapeGeometry")) return false;
    Sequence<PropertyValue> geometry;
    p->getPropertyValue("CustomShapeGeometry") >>= geometry;
    for (const PropertyValue& v : geometry) {
        if (v.Name != "TextPath") continue;
        Sequence<PropertyValue> path;
        v.Value >>= path;
        for (const PropertyValue& w : path) {
            bool on = false;
            if (w.Name == "TextPath" && (w.Value >>= on) && on) return true;
        }
    }
    return false;
}

// A fontwork shape's geometry with values of its text path set; none when every value is already so.
std::optional<Any> WithTextPathValues(const Sequence<PropertyValue>& geometry,
                                      const std::vector<std::pair<const char*, Any>>& values, bool create = false) {
    std::vector<PropertyValue> g(geometry.begin(), geometry.end());
    auto path = std::find_if(g.begin(), g.end(), [](const PropertyValue& v) { return v.Name == "TextPath"; });
    if (path == g.end() && create) {
        PropertyValue v;
        v.Name = "TextPath";
        v.Value <<= Sequence<PropertyValue>();
        g.push_back(v);
        path = g.end() - 1;
    }
    if (path == g.end()) Fail(errnum::NotAvailable, "TextEffectFormat：此形状不是艺术字");
    Sequence<PropertyValue> had;
    path->Value >>= had;
    std::vector<PropertyValue> pv(had.begin(), had.end());
    bool changed = false;
    for (const auto& [name, value] : values) {
        auto it = std::find_if(pv.begin(), pv.end(), [&](const PropertyValue& v) { return v.Name.equalsAscii(name); });
        // The geometry is set again only when a value changes: it is the shape's whole outline, rebuilt on a set.
        if (it != pv.end() && it->Value == value) continue;
        if (it == pv.end()) {
            PropertyValue v;
            v.Name = OUString::createFromAscii(name);
            pv.push_back(v);
            it = pv.end() - 1;
        }
        it->Value = value;
        changed = true;
    }
    if (!changed) return std::nullopt;
    path->Value <<= Sequence<PropertyValue>(pv.data(), static_cast<sal_Int32>(pv.size()));
    return Any(Sequence<PropertyValue>(g.data(), static_cast<sal_Int32>(g.size())));
}
void SetTextPathValue(const Reference<XPropertySet>& p, const char* name, const Any& value) {
    Sequence<PropertyValue> had;
    p->getPropertyValue("CustomShapeGeometry") >>= had;
    if (auto geometry = WithTextPathValues(had, {{name, value}})) p->setPropertyValue("CustomShapeGeometry", *geometry);
}
bool TextPathFlag(const Reference<XPropertySet>& p, const char* name) {
    Sequence<PropertyValue> geometry;
    p->getPropertyValue("CustomShapeGeometry") >>= geometry;
    for (const PropertyValue& v : geometry) {
        if (v.Name != "TextPath") continue;
        Sequence<PropertyValue> path;
        v.Value >>= path;
        for (const PropertyValue& w : path) {
            bool on = false;
            if (w.Name.equalsAscii(name) && (w.Value >>= on)) return on;
        }
    }
    return false;
}

// Drawing properties of a shape set in one call, names in alphabetical order. Only the drawing's own (text,
// font, graphic): the placing ones Writer adds (anchor, orientation, wrapping) are not taken in one call.
void SetDrawingProperties(const Reference<XPropertySet>& p, const std::vector<std::pair<const char*, Any>>& values) {
    Reference<css::beans::XMultiPropertySet> mp(p, UNO_QUERY);
    if (!mp.is()) {
        for (const auto& [name, value] : values) p->setPropertyValue(OUString::createFromAscii(name), value);
        return;
    }
    SetAtOnce(mp, values);
}

struct ShapeRef {
    DocPtr doc;
    Reference<XInterface> shape;
    // The kind of a shape made here: it is what was made, and never changes.
    std::optional<long> madeAs = std::nullopt;
    const Reference<XPropertySet>& props() const {
        DocState::HeaderShapeState& st = state();
        if (!st.props.is()) st.props.set(shape, UNO_QUERY_THROW);
        return st.props;
    }
    const Reference<css::container::XNamed>& named() const {
        DocState::HeaderShapeState& st = state();
        if (!st.named.is()) st.named.set(shape, UNO_QUERY_THROW);
        return st.named;
    }
    DocState::HeaderShapeState& state() const {
        DocState::HeaderShapeState& st = doc->headerShapes[shape.get()];
        if (!st.shape.is()) st.shape = shape;
        return st;
    }
    // The size set here last, while nothing that may change it ran since.
    std::optional<css::awt::Size> keptSize() const {
        const DocState::HeaderShapeState& st = state();
        if (!st.size || st.sizeAt != doc->edits || st.sizeStyleWrites != doc->pageStyleWrites) return std::nullopt;
        return st.size;
    }
    void setSize(const Reference<css::drawing::XShape>& x, const css::awt::Size& size) const {
        state().size.reset();  // unknown until the write is through
        x->setSize(size);
        DocState::HeaderShapeState& st = state();
        st.size = Held(size);
        st.sizeAt = doc->edits;
        st.sizeStyleWrites = doc->pageStyleWrites;
    }
    // Sets a property of the shape unless it is known to stand so already.
    void setLook(const char* name, const Any& value) const {
        DocState::HeaderShapeState& st = state();
        if (st.standingAt != doc->edits) st.standing.clear();
        auto it = st.standing.find(name);
        const bool tracked = it != st.standing.end();
        if (tracked && it->second == value) return;
        if (tracked) st.standing.erase(it);  // unknown until the write is through
        props()->setPropertyValue(OUString::createFromAscii(name), value);
        if (tracked) state().standing[name] = value;
    }
    bool isPicture() const {
        Reference<css::lang::XServiceInfo> si(shape, UNO_QUERY_THROW);
        return si->supportsService("com.sun.star.drawing.GraphicObjectShape") ||
               si->supportsService("com.sun.star.text.TextGraphicObject");
    }
};

class HeaderTextEffect : public word::TextEffectFormat {
public:
    explicit HeaderTextEffect(ShapeRef s) : s_(std::move(s)) {}
    word::Text Text() override {
        return InvokeR<std::string>(s_.doc, "TextEffectFormat.Text", [&] {
            Reference<XTextRange> t(s_.shape, UNO_QUERY_THROW);
            return ToUtf8(t->getString());
        });
    }
    // Every letter as high as a capital: the text path's same letter heights.
    // Known without asking once made or set here: only these members write the text path.
    long NormalizedHeight() override {
        return InvokeR<long>(s_.doc, "TextEffectFormat.NormalizedHeight", [&] {
            std::optional<bool>& known = s_.state().sameLetterHeights;
            if (!known) known = TextPathFlag(s_.props(), "SameLetterHeights");
            return *known ? word::True : word::False;
        });
    }
    void NormalizedHeight(long v) override {
        Invoke(s_.doc, "TextEffectFormat.NormalizedHeight", [&] {
            std::optional<bool>& known = s_.state().sameLetterHeights;
            const bool to = v != word::False;
            if (known == to) return;
            known.reset();  // unknown until the write is through
            s_.state().size.reset();  // the outline is built anew
            SetTextPathValue(s_.props(), "SameLetterHeights", Any(to));
            known = to;
        });
    }

private:
    ShapeRef s_;
};

class HeaderLine : public word::LineFormat {
public:
    explicit HeaderLine(ShapeRef s) : s_(std::move(s)) {}
    long Visible() override {
        return InvokeR<long>(s_.doc, "LineFormat.Visible", [&] {
            css::drawing::LineStyle style = css::drawing::LineStyle_NONE;
            s_.props()->getPropertyValue("LineStyle") >>= style;
            return style == css::drawing::LineStyle_NONE ? word::False : word::True;
        });
    }
    void Visible(long v) override {
        Invoke(s_.doc, "LineFormat.Visible", [&] {
            s_.props()->setPropertyValue(
                "LineStyle", Any(v == word::False ? css::drawing::LineStyle_NONE : css::drawing::LineStyle_SOLID));
        });
    }

private:
    ShapeRef s_;
};

class HeaderColor : public word::ColorFormat {
public:
    explicit HeaderColor(ShapeRef s) : s_(std::move(s)) {}
    long RGB() override {
        return InvokeR<long>(s_.doc, "ColorFormat.RGB", [&] {
            sal_Int32 c = 0;
            s_.props()->getPropertyValue("FillColor") >>= c;
            return static_cast<long>(Swap(c));
        });
    }
    void RGB(long v) override {
        if (v < 0 || v > 0xFFFFFF) Fail(errnum::InvalidArgument, "ColorFormat.RGB：数值超出范围");
        Invoke(s_.doc, "ColorFormat.RGB", [&] { s_.props()->setPropertyValue("FillColor", Any(Swap(v))); });
    }

private:
    ShapeRef s_;
};

class HeaderFill : public word::FillFormat {
public:
    explicit HeaderFill(ShapeRef s) : s_(std::move(s)) {}
    Ptr<word::ColorFormat> ForeColor() override { return std::make_shared<HeaderColor>(s_); }
    long Visible() override {
        return InvokeR<long>(s_.doc, "FillFormat.Visible", [&] {
            css::drawing::FillStyle style = css::drawing::FillStyle_NONE;
            s_.props()->getPropertyValue("FillStyle") >>= style;
            s_.state().solidFill = style == css::drawing::FillStyle_SOLID;
            return style == css::drawing::FillStyle_NONE ? word::False : word::True;
        });
    }
    void Visible(long v) override {
        Invoke(s_.doc, "FillFormat.Visible", [&] {
            s_.props()->setPropertyValue(
                "FillStyle", Any(v == word::False ? css::drawing::FillStyle_NONE : css::drawing::FillStyle_SOLID));
            s_.state().solidFill = v != word::False;
        });
    }
    // A fill already solid is left alone: a set of its style redraws the shape.
    void Solid() override {
        Invoke(s_.doc, "FillFormat.Solid", [&] {
            if (s_.state().solidFill == true) return;
            s_.props()->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_SOLID));
            s_.state().solidFill = true;
        });
    }
    float Transparency() override {
        return InvokeR<float>(s_.doc, "FillFormat.Transparency", [&] {
            sal_Int16 t = 0;
            s_.props()->getPropertyValue("FillTransparence") >>= t;
            return static_cast<float>(t) / 100.0f;
        });
    }
    void Transparency(float v) override {
        if (v < 0 || v > 1) Fail(errnum::InvalidArgument, "FillFormat.Transparency：数值超出范围");
        Invoke(s_.doc, "FillFormat.Transparency", [&] {
            s_.props()->setPropertyValue("FillTransparence", Any(static_cast<sal_Int16>(std::lround(v * 100))));
        });
    }

private:
    ShapeRef s_;
};

// Brightness and contrast as Writer's luminance and contrast (-100 to 100 per cent, 0 unchanged); the
// washed-out pair (0.85, 0.15) as Writer's watermark colour mode, which the file formats keep as washout.
class HeaderPictureFormat : public word::PictureFormat {
public:
    explicit HeaderPictureFormat(ShapeRef s) : s_(std::move(s)) {}
    float Brightness() override {
        return InvokeR<float>(s_.doc, "PictureFormat.Brightness", [&] { return Of(Read()).first; });
    }
    void Brightness(float v) override { Set("PictureFormat.Brightness", v, true); }
    float Contrast() override {
        return InvokeR<float>(s_.doc, "PictureFormat.Contrast", [&] { return Of(Read()).second; });
    }
    void Contrast(float v) override { Set("PictureFormat.Contrast", v, false); }

private:
    static constexpr float kWashBrightness = 0.85f, kWashContrast = 0.15f;
    using Looks = DocState::HeaderShapeState::PictureLooks;
    static std::pair<float, float> Of(const Looks& l) {
        if (l.washout) return {kWashBrightness, kWashContrast};
        return {0.5f + l.luminance / 200.0f, 0.5f + l.contrast / 200.0f};
    }
    // The three read in one call where the shape takes several; kept for the setters.
    Looks Read() {
        css::drawing::ColorMode mode = css::drawing::ColorMode_STANDARD;
        sal_Int16 lum = 0, con = 0;
        Reference<css::beans::XMultiPropertySet> mp(s_.shape, UNO_QUERY);
        if (mp.is()) {
            const OUString names[] = {"AdjustContrast", "AdjustLuminance", "GraphicColorMode"};
            const Sequence<Any> v = mp->getPropertyValues(Sequence<OUString>(names, 3));
            if (v.getLength() == 3) {
                v[0] >>= con;
                v[1] >>= lum;
                v[2] >>= mode;
            }
        } else {
            auto p = s_.props();
            p->getPropertyValue("GraphicColorMode") >>= mode;
            p->getPropertyValue("AdjustLuminance") >>= lum;
            p->getPropertyValue("AdjustContrast") >>= con;
        }
        const Looks l{con, lum, mode == css::drawing::ColorMode_WATERMARK};
        s_.state().picture = l;
        return l;
    }
    // Written only when the looks change: what stands was read or written by these members, the only ones
    // that set them.
    void Set(const char* member, float v, bool brightness) {
        if (v < 0 || v > 1) Fail(errnum::InvalidArgument, std::string(member) + "：数值超出范围");
        Invoke(s_.doc, member, [&] {
            const std::optional<Looks> known = s_.state().picture;
            const Looks had = known ? *known : Read();
            auto [b, c] = Of(had);
            (brightness ? b : c) = v;
            const bool wash = std::fabs(b - kWashBrightness) < 1e-4f && std::fabs(c - kWashContrast) < 1e-4f;
            const Looks to{static_cast<sal_Int16>(wash ? 0 : std::lround((c - 0.5f) * 200)),
                           static_cast<sal_Int16>(wash ? 0 : std::lround((b - 0.5f) * 200)), wash};
            if (to.contrast == had.contrast && to.luminance == had.luminance && to.washout == had.washout) return;
            s_.state().picture.reset();  // unknown until the write is through
            SetDrawingProperties(
                s_.props(), {{"AdjustContrast", Any(to.contrast)},
                             {"AdjustLuminance", Any(to.luminance)},
                             {"GraphicColorMode",
                              Any(wash ? css::drawing::ColorMode_WATERMARK : css::drawing::ColorMode_STANDARD)}});
            s_.state().picture = to;
        });
    }
    ShapeRef s_;
};

class HeaderWrap : public word::WrapFormat {
public:
    explicit HeaderWrap(ShapeRef s) : s_(std::move(s)) {}
    long Type() override {
        return InvokeR<long>(s_.doc, "WrapFormat.Type", [&]() -> long {
            if (s_.state().wrap) return *s_.state().wrap;
            css::text::WrapTextMode mode = css::text::WrapTextMode_THROUGH;
            s_.props()->getPropertyValue("Surround") >>= mode;
            bool opaque = false;
            s_.props()->getPropertyValue("Opaque") >>= opaque;
            switch (mode) {
                case css::text::WrapTextMode_NONE:
                    return wraptype::TopBottom;
                case css::text::WrapTextMode_THROUGH:
                    return opaque ? wraptype::None : wraptype::Behind;
                default:
                    break;
            }
            // Text along the picture's outline: tight, or through when it may also fill the inside.
            auto p = s_.props();
            bool contour = false, outside = true;
            if (p->getPropertySetInfo()->hasPropertyByName("SurroundContour")) p->getPropertyValue("SurroundContour") >>= contour;
            if (!contour) return wraptype::Square;
            if (p->getPropertySetInfo()->hasPropertyByName("ContourOutside")) p->getPropertyValue("ContourOutside") >>= outside;
            return outside ? wraptype::Tight : wraptype::Through;
        });
    }
    // In front of or behind the text, square or top and bottom. The header's layer lies behind the main
    // text: in front of the text there is in front of the header's own text.
    void Type(long v) override {
        if (v < wraptype::Square || v > wraptype::Behind)
            Fail(errnum::NotAvailable, "WrapFormat.Type：此引擎不支持这种环绕方式");
        Invoke(s_.doc, "WrapFormat.Type", [&] {
            auto p = s_.props();
            const bool contour = v == wraptype::Tight || v == wraptype::Through;
            const css::text::WrapTextMode mode = v == wraptype::Square || contour ? css::text::WrapTextMode_DYNAMIC
                                                 : v == wraptype::TopBottom     ? css::text::WrapTextMode_NONE
                                                                                : css::text::WrapTextMode_THROUGH;
            auto has = HasProperty(p);
            if (contour && !has("SurroundContour")) Fail(errnum::NotAvailable, "WrapFormat.Type：此形状不能沿轮廓环绕");
            // In one call where the shape takes several: each wrapping set alone lays the header out again.
            std::vector<std::pair<const char*, Any>> values{{"Surround", Any(mode)},
                                                            {"Opaque", Any(v != wraptype::Behind)}};
            if (has("SurroundContour")) values.emplace_back("SurroundContour", Any(contour));
            if (contour && has("ContourOutside")) values.emplace_back("ContourOutside", Any(v == wraptype::Tight));
            SetDrawingProperties(p, values);
            s_.state().wrap = v;
        });
    }
    long AllowOverlap() override {
        return InvokeR<long>(s_.doc, "WrapFormat.AllowOverlap", [&] {
            bool allow = true;
            auto p = s_.props();
            if (p->getPropertySetInfo()->hasPropertyByName("AllowOverlap")) p->getPropertyValue("AllowOverlap") >>= allow;
            return allow ? word::True : word::False;
        });
    }
    void AllowOverlap(long v) override {
        Invoke(s_.doc, "WrapFormat.AllowOverlap", [&] {
            auto p = s_.props();
            if (HasProperty(p)("AllowOverlap"))
                p->setPropertyValue("AllowOverlap", Any(v != word::False));
            else if (v == word::False)
                Fail(errnum::NotAvailable, "WrapFormat.AllowOverlap：此引擎不能禁止重叠");
        });
    }
    // The side text flows on matters only to square wrapping, which Writer decides itself.
    long Side() override { return s_.state().side; }
    void Side(long v) override {
        if (v < wrapside::Both || v > wrapside::Largest) Fail(errnum::InvalidArgument, "WrapFormat.Side：数值超出范围");
        s_.state().side = v;
    }

private:
    // Whether the shape has a wrapping property. A drawing or picture made here is one of Writer's, which has
    // them all: it is not asked.
    std::function<bool(const char*)> HasProperty(const Reference<XPropertySet>& p) const {
        if (s_.madeAs) return [](const char*) { return true; };
        return [info = p->getPropertySetInfo()](const char* name) {
            return info->hasPropertyByName(OUString::createFromAscii(name));
        };
    }
    ShapeRef s_;
};

// What a shape's position is relative to, in the object model's values and Writer's; the first entry
// (FRAME) is also what a relation the object model has no value for reads as.
struct Relation {
    long word;
    sal_Int16 writer;
};
constexpr Relation kRelativeHorizontal[] = {{relh::Column, css::text::RelOrientation::FRAME},
                                            {relh::Margin, css::text::RelOrientation::PAGE_PRINT_AREA},
                                            {relh::Page, css::text::RelOrientation::PAGE_FRAME},
                                            {relh::Character, css::text::RelOrientation::CHAR}};
constexpr Relation kRelativeVertical[] = {{relv::Paragraph, css::text::RelOrientation::FRAME},
                                          {relv::Margin, css::text::RelOrientation::PAGE_PRINT_AREA},
                                          {relv::Page, css::text::RelOrientation::PAGE_FRAME},
                                          {relv::Line, css::text::RelOrientation::TEXT_LINE}};

class HeaderShape : public word::Shape, public UnoBacked {
public:
    explicit HeaderShape(ShapeRef s) : s_(std::move(s)) {}
    Reference<XInterface> unoObject() const override { return s_.shape; }
    // Writer's stacking index over the draw page, from 1.
    long ZOrderPosition() override {
        return InvokeR<long>(s_.doc, "Shape.ZOrderPosition", [&] {
            // The place on the draw page, which is the stacking order as drawn.
            Reference<css::drawing::XDrawPageSupplier> dps(s_.doc->component, UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
            for (sal_Int32 i = 0; i < page->getCount(); ++i) {
                Reference<XInterface> x = DrawingAt(s_.doc, page, i);
                if (x == s_.shape) return static_cast<long>(i) + 1;
            }
            sal_Int32 z = 0;
            s_.props()->getPropertyValue("ZOrder") >>= z;
            return static_cast<long>(z) + 1;
        });
    }
    void ZOrder(long cmd) override {
        if (cmd < zorder::BringToFront || cmd > zorder::SendBehindText)
            Fail(errnum::InvalidArgument, "Shape.ZOrder：数值超出范围");
        Invoke(s_.doc, "Shape.ZOrder", [&] {
            auto p = s_.props();
            Reference<css::drawing::XDrawPageSupplier> dps(s_.doc->component, UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
            const sal_Int32 top = page->getCount() - 1;
            sal_Int32 z = 0;
            p->getPropertyValue("ZOrder") >>= z;
            if (cmd <= zorder::SendBackward && Reference<css::lang::XServiceInfo>(s_.shape, UNO_QUERY_THROW)
                                                   ->supportsService("com.sun.star.text.BaseFrame"))
                return MoveFrame(page, z, cmd);
            switch (cmd) {
                case zorder::BringToFront:
                    z = top;
                    break;
                case zorder::SendToBack:
                    z = 0;
                    break;
                case zorder::BringForward:
                    z = std::min(z + 1, top);
                    break;
                case zorder::SendBackward:
                    z = std::max(z - 1, sal_Int32(0));
                    break;
                case zorder::BringInFrontOfText:
                    p->setPropertyValue("Opaque", Any(true));
                    return;
                default:
                    p->setPropertyValue("Opaque", Any(false));
                    return;
            }
            p->setPropertyValue("ZOrder", Any(z));
        });
    }
    // Writer keeps a picture's alternative text as its description.
    word::Text AlternativeText() override {
        return InvokeR<std::string>(s_.doc, "Shape.AlternativeText", [&] {
            OUString d;
            s_.props()->getPropertyValue("Description") >>= d;
            return ToUtf8(d);
        });
    }
    void AlternativeText(const word::Text& v) override {
        Invoke(s_.doc, "Shape.AlternativeText",
               [&] { s_.props()->setPropertyValue("Description", Any(FromUtf8(v))); });
    }
    Ptr<word::Hyperlink> Hyperlink() override {
        Reference<XPropertySet> p;
        Invoke(s_.doc, "Shape.Hyperlink", [&] {
            p = s_.props();
            if (PictureLinkOf(p).isEmpty()) Fail(errnum::NotAvailable, "Shape.Hyperlink：此图形没有超链接");
        });
        return MakePictureLink(s_.doc, p, false);
    }
    long Type() override {
        return InvokeR<long>(s_.doc, "Shape.Type", [&]() -> long {
            if (s_.madeAs) return *s_.madeAs;
            Reference<css::lang::XServiceInfo> si(s_.shape, UNO_QUERY_THROW);
            if (s_.isPicture()) return shape::Picture;
            if (si->supportsService("com.sun.star.text.TextFrame")) return shape::TextBox;
            auto p = s_.props();
            if (IsFontwork(p)) return shape::TextEffect;
            bool box = false;
            if (p->getPropertySetInfo()->hasPropertyByName("TextBox") && (p->getPropertyValue("TextBox") >>= box) &&
                box)
                return shape::TextBox;
            return shape::AutoShape;
        });
    }
    word::Text Name() override {
        return InvokeR<std::string>(s_.doc, "Shape.Name", [&] { return ToUtf8(s_.named()->getName()); });
    }
    void Name(const word::Text& v) override {
        Invoke(s_.doc, "Shape.Name", [&] {
            // A drawing made here through the property face it is held by: asking it for another face is a
            // round trip of its own. Both name the same drawing object.
            if (s_.state().madeDrawing)
                s_.props()->setPropertyValue("Name", Any(FromUtf8(v)));
            else
                s_.named()->setName(FromUtf8(v));
        });
    }
    Ptr<word::Range> Anchor() override {
        Ptr<word::Range> r;
        Invoke(s_.doc, "Shape.Anchor", [&] {
            Reference<XText> text;
            Reference<XTextRange> at = ShownAnchor("Shape.Anchor", &text);
            Reference<css::text::XTextCursor> para = text->createTextCursorByRange(at->getStart());
            Reference<css::text::XParagraphCursor> pc(para, UNO_QUERY_THROW);
            pc->gotoStartOfParagraph(false);
            pc->gotoEndOfParagraph(true);
            r = MakeRange(s_.doc, text, Rg(para));
        });
        return r;
    }
    // The selection goes to the shape's anchor in its header.
    void Select(OptLong) override {
        Invoke(s_.doc, "Shape.Select", [&] {
            Reference<XText> text;
            Reference<XTextRange> at = ShownAnchor("Shape.Select", &text);
            s_.doc->selText = text;
            // An anchor is a place, not a stretch: the cursor is made on it without asking for its start.
            s_.doc->selCursor = text->createTextCursorByRange(at);
        });
    }
    // A shape of a header kept aside goes through the draw page: it has no text to be removed from, and
    // showing its header for the time of the deletion would copy (and rename) every shape in it.
    void Delete() override {
        Invoke(s_.doc, "Shape.Delete", [&] {
            Reference<css::text::XTextContent> c(s_.shape, UNO_QUERY_THROW);
            Reference<XTextRange> at = c->getAnchor();
            if (InHiddenHeaderOrFooter(at)) {
                Reference<css::drawing::XDrawPageSupplier> dps(s_.doc->component, UNO_QUERY_THROW);
                Reference<css::drawing::XShapes> page(dps->getDrawPage(), UNO_QUERY_THROW);
                page->remove(Reference<css::drawing::XShape>(s_.shape, UNO_QUERY_THROW));
            } else {
                // The drawing and every copy the layout made of it. A shown drawing that had no copy when the
                // shapes were listed, with nothing changed since, has none to look for; the list then stays
                // good without it (a walk that deletes asks for it again after every deletion).
                Reference<css::drawing::XDrawPageSupplier> dps(s_.doc->component, UNO_QUERY_THROW);
                Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
                DocState::HeaderShapeList* listed = CurrentShapeList(*s_.doc, page->getCount());
                const void* self = s_.shape.get();
                auto same = [&](const Reference<XInterface>& x) { return x.get() == self; };
                const bool alone = listed && !listed->copied.count(self) &&
                                   std::any_of(listed->shapes.begin(), listed->shapes.end(), same);
                const OUString name = alone ? OUString() : NameOf(s_.shape);
                const Reference<XText> text = at->getText();
                text->removeTextContent(c);
                if (alone) {
                    std::erase_if(listed->shapes, same);
                    listed->drawings = page->getCount();
                } else {
                    sal_Int32 count = page->getCount();
                    for (sal_Int32 i = count - 1; i >= 0; --i) {
                        if (i >= count) continue;
                        Reference<XInterface> other = DrawingAt(s_.doc, page, i);
                        if (!SameDrawingOfHeader(name, at, other)) continue;
                        text->removeTextContent(Reference<css::text::XTextContent>(other, UNO_QUERY_THROW));
                        s_.doc->headerShapes.erase(other.get());
                        count = page->getCount();
                    }
                }
                if (alone) {
                    // Stamped as the list stands once this member is through: its own count of `edits` follows
                    // it (Shape.Delete is a counted member, see LeavesMainTextAlone).
                    listed->drawingWrites = s_.doc->drawingWrites + 1;
                    listed->edits = s_.doc->edits + 1;
                }
            }
            s_.doc->headerShapes.erase(s_.shape.get());
            ++s_.doc->drawingWrites;
            s_.madeAs.reset();  // a deleted shape is asked, and fails as before
        });
    }
    Ptr<word::TextEffectFormat> TextEffect() override {
        if (Type() != shape::TextEffect) Fail(errnum::NotAvailable, "Shape.TextEffect：此形状不是艺术字");
        return std::make_shared<HeaderTextEffect>(s_);
    }
    Ptr<word::LineFormat> Line() override { return std::make_shared<HeaderLine>(s_); }
    Ptr<word::FillFormat> Fill() override { return std::make_shared<HeaderFill>(s_); }
    Ptr<word::PictureFormat> PictureFormat() override {
        if (Type() != shape::Picture) Fail(errnum::NotAvailable, "Shape.PictureFormat：此形状不是图片");
        return std::make_shared<HeaderPictureFormat>(s_);
    }
    Ptr<word::WrapFormat> WrapFormat() override { return std::make_shared<HeaderWrap>(s_); }
    // Clockwise degrees; Writer turns counter-clockwise in hundredths.
    float Rotation() override {
        return InvokeR<float>(s_.doc, "Shape.Rotation", [&] {
            sal_Int32 a = 0;
            s_.props()->getPropertyValue("RotateAngle") >>= a;
            return static_cast<float>((36000 - a % 36000) % 36000) / 100.0f;
        });
    }
    void Rotation(float v) override {
        Invoke(s_.doc, "Shape.Rotation", [&] {
            const long hundredths = ((36000 - std::lround(v * 100) % 36000) % 36000 + 36000) % 36000;
            s_.setLook("RotateAngle", Any(static_cast<sal_Int32>(hundredths)));
        });
    }
    long LockAspectRatio() override { return s_.state().lockAspect; }
    void LockAspectRatio(long v) override { s_.state().lockAspect = v == word::False ? word::False : word::True; }
    float Height() override { return InvokeR<float>(s_.doc, "Shape.Height", [&] { return Points(Size().Height); }); }
    float Width() override { return InvokeR<float>(s_.doc, "Shape.Width", [&] { return Points(Size().Width); }); }
    void Height(float v) override { Resize("Shape.Height", v, false); }
    void Width(float v) override { Resize("Shape.Width", v, true); }
    long RelativeHorizontalPosition() override {
        return RelativePosition("Shape.RelativeHorizontalPosition", "HoriOrientRelation", kRelativeHorizontal);
    }
    void RelativeHorizontalPosition(long v) override {
        RelativePosition("Shape.RelativeHorizontalPosition", "HoriOrientRelation", kRelativeHorizontal, v);
    }
    long RelativeVerticalPosition() override {
        return RelativePosition("Shape.RelativeVerticalPosition", "VertOrientRelation", kRelativeVertical);
    }
    void RelativeVerticalPosition(long v) override {
        RelativePosition("Shape.RelativeVerticalPosition", "VertOrientRelation", kRelativeVertical, v);
    }
    // wdShapeCenter (-999995) centres the shape on what its position is relative to.
    float Left() override { return Position("Shape.Left", "HoriOrient", "HoriOrientPosition"); }
    float Top() override { return Position("Shape.Top", "VertOrient", "VertOrientPosition"); }
    void Left(float v) override { Place("Shape.Left", "HoriOrient", "HoriOrientPosition", v); }
    void Top(float v) override { Place("Shape.Top", "VertOrient", "VertOrientPosition", v); }

private:
    // Writer moves a frame (a picture, a text frame) on its drawing page through the frame's master drawing,
    // which stands on no page once the layout has drawn the frame: setting a frame's ZOrder takes the page's
    // bottom drawing, whichever it is, to the place given. So the frame goes to its new place in moves of that
    // kind: the drawings below it (and the frame itself when it goes up) leave the bottom one by one, each for
    // the place it has after the move, and every other drawing keeps its order. Places count every drawing on
    // the page, a text box's frame above its shape too.
    void MoveFrame(const Reference<css::container::XIndexAccess>& page, sal_Int32 from, long cmd) {
        auto p = s_.props();
        sal_Int32 count = from + 1;
        if (page->getCount() > 0) {
            Reference<XPropertySet> last(DrawingAt(s_.doc, page, page->getCount() - 1), UNO_QUERY_THROW);
            sal_Int32 z = 0;
            last->getPropertyValue("ZOrder") >>= z;
            bool box = false;
            if (last->getPropertySetInfo()->hasPropertyByName("TextBox")) last->getPropertyValue("TextBox") >>= box;
            count = std::max(count, z + (box ? 2 : 1));
        }
        const sal_Int32 to = cmd == zorder::BringToFront  ? count - 1
                             : cmd == zorder::SendToBack  ? 0
                             : cmd == zorder::BringForward ? std::min(from + 1, count - 1)
                                                           : std::max(from - 1, sal_Int32(0));
        if (to == from) return;
        // Each drawing's place after the move.
        auto target = [&](sal_Int32 q) {
            if (q == from) return to;
            const sal_Int32 rest = q < from ? q : q - 1;
            return rest < to ? rest : rest + 1;
        };
        const sal_Int32 moving = to < from ? from : from + 1;
        std::vector<sal_Int32> placed;  // the places of the drawings above the bottom ones still to move
        for (sal_Int32 q = moving; q < count; ++q) placed.push_back(target(q));
        for (sal_Int32 q = 0; q < moving; ++q) {
            const sal_Int32 t = target(q);
            sal_Int32 at = moving - q - 1;
            for (sal_Int32 other : placed)
                if (other < t) ++at;
            p->setPropertyValue("ZOrder", Any(at));
            placed.push_back(t);
        }
        sal_Int32 now = -1;
        p->getPropertyValue("ZOrder") >>= now;
        if (now != to) Fail(errnum::NotAvailable, "Shape.ZOrder：未能移动此图形的层次");
    }

    // The anchor in a header or footer a page shows; a shape of one kept aside has no place to go to.
    // text: the text it stands in, asked once.
    Reference<XTextRange> ShownAnchor(const char* member, Reference<XText>* text = nullptr) {
        Reference<css::text::XTextContent> c(s_.shape, UNO_QUERY_THROW);
        Reference<XTextRange> at = c->getAnchor();
        Reference<XText> in;
        if (at.is()) {
            const DocState::HeaderShapeState& st = s_.state();
            const bool known = st.anchorText.is() && st.anchorAt == s_.doc->edits &&
                               st.anchorStyleWrites == s_.doc->pageStyleWrites;
            in = known ? st.anchorText : at->getText();
        }
        if (!in.is()) Fail(errnum::NotAvailable, std::string(member) + "：此形状所在的页眉或页脚不在任何一页上显示");
        if (text) *text = in;
        return at;
    }
    css::awt::Size Size() {
        Reference<css::drawing::XShape> x(s_.shape, UNO_QUERY_THROW);
        return x->getSize();
    }
    void Resize(const char* member, float v, bool width) {
        if (v <= 0) Fail(errnum::InvalidArgument, std::string(member) + "：数值超出范围");
        Invoke(s_.doc, member, [&] {
            Reference<css::drawing::XShape> x(s_.shape, UNO_QUERY_THROW);
            const std::optional<css::awt::Size> kept = s_.keptSize();
            css::awt::Size size = kept ? *kept : x->getSize();
            const sal_Int32 to = Hmm(v);
            if (s_.state().lockAspect == word::True && size.Width > 0 && size.Height > 0) {
                if (width)
                    size.Height = static_cast<sal_Int32>(std::lround(double(size.Height) * to / size.Width));
                else
                    size.Width = static_cast<sal_Int32>(std::lround(double(size.Width) * to / size.Height));
            }
            (width ? size.Width : size.Height) = to;
            s_.setSize(x, size);
        });
    }
    template <size_t N>
    long RelativePosition(const char* member, const char* property, const Relation (&table)[N]) {
        return InvokeR<long>(s_.doc, member, [&]() -> long {
            sal_Int16 r = 0;
            s_.props()->getPropertyValue(OUString::createFromAscii(property)) >>= r;
            for (const Relation& e : table)
                if (e.writer == r) return e.word;
            return table[0].word;
        });
    }
    template <size_t N>
    void RelativePosition(const char* member, const char* property, const Relation (&table)[N], long v) {
        const Relation* found = nullptr;
        for (const Relation& e : table)
            if (e.word == v) found = &e;
        if (!found) Fail(errnum::InvalidArgument, std::string(member) + "：数值超出范围");
        Invoke(s_.doc, member,
               [&] { s_.props()->setPropertyValue(OUString::createFromAscii(property), Any(found->writer)); });
    }
    float Position(const char* member, const char* orient, const char* position) {
        return InvokeR<float>(s_.doc, member, [&] {
            auto p = s_.props();
            sal_Int16 o = 0;
            p->getPropertyValue(OUString::createFromAscii(orient)) >>= o;
            if (o == css::text::HoriOrientation::CENTER) return shapepos::Center;
            sal_Int32 at = 0;
            p->getPropertyValue(OUString::createFromAscii(position)) >>= at;
            return Points(at);
        });
    }
    void Place(const char* member, const char* orient, const char* position, float v) {
        Invoke(s_.doc, member, [&] {
            auto p = s_.props();
            if (v == shapepos::Center) {
                // CENTER is 2 for both directions.
                p->setPropertyValue(OUString::createFromAscii(orient), Any(css::text::HoriOrientation::CENTER));
                return;
            }
            p->setPropertyValue(OUString::createFromAscii(orient), Any(css::text::HoriOrientation::NONE));
            p->setPropertyValue(OUString::createFromAscii(position), Any(Hmm(v)));
        });
    }
    ShapeRef s_;
};

// The width of a text at a font size, about as the engine sets it: an em for a wide character, six tenths of
// one for the others.
float TextWidth(const std::string& text, float size) {
    const OUString u = FromUtf8(text);
    double ems = 0;
    for (sal_Int32 i = 0; i < u.getLength(); ++i) ems += u[i] >= 0x1100 ? 1.0 : 0.6;
    return static_cast<float>(std::max(ems, 1.0) * size);
}

class HeaderShapes : public word::Shapes {
public:
    HeaderShapes(DocPtr doc, std::function<Reference<XText>()> story) : doc_(std::move(doc)), story_(std::move(story)) {}
    long Count() override {
        return InvokeR<long>(doc_, "Shapes.Count",
                             [&] { return DrawingsInHeaders(doc_) ? static_cast<long>(List().size()) : 0L; });
    }
    Ptr<word::Shape> Item(long index) override {
        Ptr<word::Shape> s;
        Invoke(doc_, "Shapes.Item", [&] {
            auto v = List();
            if (index < 1 || index > static_cast<long>(v.size()))
                Fail(errnum::NoSuchItem, "Shapes.Item：集合中没有此成员");
            s = std::make_shared<HeaderShape>(ShapeRef{doc_, v[static_cast<size_t>(index - 1)]});
        });
        return s;
    }
    // A fontwork shape of the engine's plain-text style, sized to its text at the font size, anchored at the
    // start of the header (or of the anchor's paragraph).
    Ptr<word::Shape> AddTextEffect(long Preset, const word::Text& Text, const word::Text& FontName, float FontSize,
                                   long FontBold, long FontItalic, float Left, float Top,
                                   Ptr<word::Range> Anchor) override {
        if (Preset != 0) Fail(errnum::NotAvailable, "Shapes.AddTextEffect：此引擎只有第一种艺术字样式");
        if (FontSize <= 0) Fail(errnum::InvalidArgument, "Shapes.AddTextEffect：数值超出范围");
        Ptr<word::Shape> result;
        // Anchored in a header or footer (Insert refuses any other text): the main text and the page styles stay
        // as they are, so nothing kept of them is dropped.
        Read(doc_, "Shapes.AddTextEffect", [&] {
            const Reference<css::lang::XMultiServiceFactory> f = Factory(doc_);
            Reference<css::drawing::XShape> shape(f->createInstance("com.sun.star.drawing.CustomShape"),
                                                  UNO_QUERY_THROW);
            Reference<XPropertySet> p(shape, UNO_QUERY_THROW);
            // It keeps the size it is given below, whatever its text: set with the anchor, before the text.
            SetDrawingProperties(p, {{"AnchorType", Any(css::text::TextContentAnchorType_AT_PARAGRAPH)},
                                     {"TextAutoGrowHeight", Any(false)},
                                     {"TextAutoGrowWidth", Any(false)}});
            const Reference<XText> in = Insert(shape, Anchor);
            Reference<XTextRange>(shape, UNO_QUERY_THROW)->setString(FromUtf8(Text));
            Reference<css::drawing::XEnhancedCustomShapeDefaulter> defaulter(shape, UNO_QUERY_THROW);
            defaulter->createCustomShapeDefaults("fontwork-plain-text");
            const auto posture = FontItalic != word::False ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE;
            const float weight = FontBold != word::False ? 150.0f : 100.0f;
            std::vector<std::pair<const char*, Any>> values;
            // The text runs along the shape's path: that makes it a text effect (set first, with the font). Its
            // letters keep their own heights, said outright: a later call that says so finds nothing to rebuild.
            // The outline the defaults built: the same for every new one, read once per engine.
            const std::uint64_t generation = doc_->app->engine().generation();
            auto& kept = doc_->app->textEffectOutline;
            if (!kept || kept->generation != generation) {
                Sequence<PropertyValue> outline;
                p->getPropertyValue("CustomShapeGeometry") >>= outline;
                kept = {generation, outline};
            }
            if (auto geometry = WithTextPathValues(kept->outline, {{"TextPath", Any(true)}, {"SameLetterHeights", Any(false)}}, true))
                values.emplace_back("CustomShapeGeometry", *geometry);
            values.insert(values.end(), {{"CharFontName", Any(FromUtf8(FontName))},
                                         {"CharFontNameAsian", Any(FromUtf8(FontName))},
                                         {"CharHeight", Any(FontSize)},
                                         {"CharPosture", Any(posture)},
                                         {"CharPostureAsian", Any(posture)},
                                         {"CharWeight", Any(weight)},
                                         {"CharWeightAsian", Any(weight)},
                                         {"HoriOrient", Any(css::text::HoriOrientation::NONE)},
                                         {"VertOrient", Any(css::text::VertOrientation::NONE)},
                                         {"HoriOrientPosition", Any(Hmm(Left))},
                                         {"VertOrientPosition", Any(Hmm(Top))}});
            SetDrawingProperties(p, values);
            const ShapeRef made = Made(shape, shape::TextEffect, in);
            made.setSize(shape, css::awt::Size(Hmm(TextWidth(Text, FontSize)), Hmm(FontSize)));
            // A new drawing stands unturned. Its turn is no format item, unlike a fill or a line: those set to
            // what they inherit save otherwise than left inheriting it, so they are always written.
            DocState::HeaderShapeState& st = made.state();
            st.standing["RotateAngle"] = Any(sal_Int32(0));
            st.standingAt = doc_->edits;
            made.state().sameLetterHeights = false;
            ++doc_->drawingWrites;
            result = std::make_shared<HeaderShape>(made);
        });
        return result;
    }
    // A picture embedded in the document, in its own size, anchored at the start of the header.
    Ptr<word::Shape> AddPicture(const word::Text& FileName, OptLong LinkToFile, OptLong, Ptr<word::Range> Anchor) override {
        if (LinkToFile && *LinkToFile != word::False) Fail(errnum::NotAvailable, "Shapes.AddPicture：此引擎不支持链接图片");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(FileName, ec))
            Fail(errnum::FileError, "Shapes.AddPicture：找不到文件：" + FileName);
        Ptr<word::Shape> result;
        // Anchored in a header or footer, as above.
        Read(doc_, "Shapes.AddPicture", [&] {
            const PictureFile picture = LoadPictureFile(doc_, FileName, "Shapes.AddPicture");
            const Reference<css::lang::XMultiServiceFactory> f = Factory(doc_);
            Reference<css::drawing::XShape> shape(f->createInstance("com.sun.star.drawing.GraphicObjectShape"),
                                                  UNO_QUERY_THROW);
            Reference<XPropertySet> p(shape, UNO_QUERY_THROW);
            // Taken in one call before insertion, as a drawing not yet inserted holds them until it is. Its looks
            // said outright (as they stand on a new picture), so they are known without asking.
            SetDrawingProperties(p, {{"AdjustContrast", Any(sal_Int16(0))},
                                     {"AdjustLuminance", Any(sal_Int16(0))},
                                     {"AnchorType", Any(css::text::TextContentAnchorType_AT_PARAGRAPH)},
                                     {"Graphic", Any(picture.graphic)},
                                     {"GraphicColorMode", Any(css::drawing::ColorMode_STANDARD)},
                                     {"HoriOrient", Any(css::text::HoriOrientation::NONE)},
                                     {"VertOrient", Any(css::text::VertOrientation::NONE)}});
            const Reference<XText> in = Insert(shape, Anchor);
            const ShapeRef made = Made(shape, shape::Picture, in);
            if (picture.size.Width > 0 && picture.size.Height > 0) made.setSize(shape, picture.size);
            made.state().picture = DocState::HeaderShapeState::PictureLooks{};
            ++doc_->drawingWrites;
            result = std::make_shared<HeaderShape>(made);
        });
        return result;
    }

private:
    // A shape made here, knowing the text it was put in (a member called after may hide that text, see
    // HeaderShape::ShownAnchor).
    ShapeRef Made(const Reference<css::drawing::XShape>& shape, long kind, const Reference<XText>& in) {
        ShapeRef s{doc_, Reference<XInterface>(shape, UNO_QUERY), kind};
        DocState::HeaderShapeState& st = s.state();
        st.props.set(shape, UNO_QUERY);
        st.madeDrawing = true;
        st.inLine = false;  // anchored at its paragraph
        st.anchorText = in;
        st.anchorAt = doc_->edits;
        st.anchorStyleWrites = doc_->pageStyleWrites;
        return s;
    }
    // The text the shape went into.
    Reference<XText> Insert(const Reference<css::drawing::XShape>& shape, const Ptr<word::Range>& anchor) {
        const Reference<css::text::XTextCursor>* cur = RangeCursor(anchor);
        // Without an anchor the shape goes to the start of this header or footer, a text known as one.
        const Reference<XTextRange> at = cur ? Rg((*cur)->getStart()) : Reference<XTextRange>();
        const Reference<XText> text = cur ? at->getText() : story_();
        if (cur ? !IsHeadFootText(text) : !IsHeaderFooterText(doc_, text))
            Fail(errnum::InvalidArgument, "Shapes：锚点不在页眉或页脚中");
        text->insertTextContent(cur ? at : text->getStart(), Reference<css::text::XTextContent>(shape, UNO_QUERY_THROW),
                                false);
        return text;
    }
    // The draw page holds every shape of the document; these are the ones anchored in a header or footer,
    // those of the headers and footers shown first, then those of the ones kept aside (a walk that cannot
    // select those ends there, after the shown ones). A drawing the layout copied is listed once.
    std::vector<Reference<XInterface>> List() {
        Reference<css::drawing::XDrawPageSupplier> dps(doc_->component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
        const sal_Int32 n = page->getCount();
        if (const DocState::HeaderShapeList* k = CurrentShapeList(*doc_, n)) return k->shapes;
        std::set<const void*> copied;
        std::vector<Reference<XInterface>> out = ListOff(page, n, copied);
        const DocState& d = *doc_;
        doc_->headerShapeList = DocState::HeaderShapeList{d.edits, d.pageStyleWrites, d.drawingWrites, n, out, copied};
        return out;
    }
    std::vector<Reference<XInterface>> ListOff(const Reference<css::container::XIndexAccess>& page, sal_Int32 n,
                                               std::set<const void*>& copied) {
        std::vector<Reference<XInterface>> out, hidden;
        std::vector<OUString> names;  // of those in `out`
        for (sal_Int32 i = 0; i < n; ++i) {
            Reference<XInterface> shape = DrawingAt(doc_, page, i);
            Reference<css::text::XTextContent> content(shape, UNO_QUERY);
            if (!content.is()) continue;
            const Reference<XTextRange> at = content->getAnchor();
            const Reference<XText> text = at.is() ? at->getText() : Reference<XText>();
            // The main text is one object asked for once: a drawing anchored there needs no question more.
            if (text.is() && text.get() == Body(doc_).get()) continue;
            if (text.is() && IsHeadFootText(text)) {
                if (InLine(shape)) continue;  // one of the inline pictures of its header or footer
                const OUString name = NameOf(shape);
                size_t j = 0;
                while (j < out.size() && !SameDrawingOfHeader(name, at, out[j], names[j])) ++j;
                if (j < out.size()) {
                    copied.insert(out[j].get());
                    continue;
                }
                out.push_back(shape);
                names.push_back(name);
            } else if (at.is() && !text.is() && !InLine(shape)) {  // in a header or footer kept aside
                hidden.push_back(shape);
            }
        }
        out.insert(out.end(), hidden.begin(), hidden.end());
        return out;
    }
    bool InLine(const Reference<XInterface>& shape) {
        const ShapeRef ref{doc_, shape};
        if (ref.state().inLine) return *ref.state().inLine;
        css::text::TextContentAnchorType type = css::text::TextContentAnchorType_AT_PARAGRAPH;
        try {
            ref.props()->getPropertyValue("AnchorType") >>= type;
        } catch (const css::beans::UnknownPropertyException&) {
            // a drawing without an anchor type is in no line
        }
        ref.state().inLine = type == css::text::TextContentAnchorType_AS_CHARACTER;
        return *ref.state().inLine;
    }
    DocPtr doc_;
    std::function<Reference<XText>()> story_;
};

}  // namespace

Ptr<word::Shape> MakeFloatingShape(const DocPtr& doc, const Reference<XInterface>& shape) {
    const ShapeRef ref{doc, shape};
    ref.state().inLine = false;
    return std::make_shared<HeaderShape>(ref);
}

Ptr<word::Shape> AddFloatingPicture(const DocPtr& doc, const std::string& fileName, const Reference<XTextRange>& at,
                                    const char* member) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        Fail(errnum::FileError, std::string(member) + "：找不到文件：" + fileName);
    Ptr<word::Shape> result;
    Invoke(doc, member, [&] {
        const PictureFile picture = LoadPictureFile(doc, fileName, member);
        const Reference<css::lang::XMultiServiceFactory> f = Factory(doc);
        Reference<XPropertySet> g(f->createInstance("com.sun.star.text.TextGraphicObject"), UNO_QUERY_THROW);
        SetGraphicObject(g, css::text::TextContentAnchorType_AT_PARAGRAPH, picture, true);
        at->getText()->insertTextContent(at->getStart(), Reference<css::text::XTextContent>(g, UNO_QUERY_THROW), false);
        const ShapeRef made{doc, Reference<XInterface>(g, UNO_QUERY), shape::Picture};
        made.state().inLine = false;
        ++doc->drawingWrites;
        result = std::make_shared<HeaderShape>(made);
    });
    return result;
}

PictureFile LoadPictureFile(const DocPtr& doc, const std::string& fileName, const char* member) {
    std::string bytes;
    std::ifstream in(fileName, std::ios::binary);
    const bool read = in && (bytes.assign(std::istreambuf_iterator<char>(in), {}), !in.bad());
    const std::uint64_t generation = doc->app->engine().generation();
    auto& kept = doc->app->keptPictures;
    if (read)
        for (const auto& k : kept)
            if (k.path == fileName && k.generation == generation && k.bytes == bytes) return k.file;
    PictureFile out;
    out.graphic =
        doc->app->engine().graphicProvider()->queryGraphic(Props({{"URL", Any(FromUtf8(FileUrlOf(fileName)))}}));
    if (!out.graphic.is()) Fail(errnum::FileError, std::string(member) + "：不是图片文件：" + fileName);
    Reference<XPropertySet> gprops(out.graphic, UNO_QUERY);
    if (gprops.is()) gprops->getPropertyValue("Size100thMM") >>= out.size;
    if (out.size.Width <= 0 || out.size.Height <= 0) {
        css::awt::Size px;
        if (gprops.is()) gprops->getPropertyValue("SizePixel") >>= px;
        out.size.Width = px.Width * 2540 / 96;
        out.size.Height = px.Height * 2540 / 96;
    }
    if (read) {
        // A few files at most: a run uses one or two.
        if (kept.size() >= 4) kept.erase(kept.begin());
        kept.push_back({fileName, std::move(bytes), generation, out});
    }
    return out;
}

void SetGraphicObject(const Reference<XPropertySet>& g, css::text::TextContentAnchorType anchor,
                      const PictureFile& picture, bool floating) {
    // One by one: a graphic not yet inserted takes no several properties in one call.
    g->setPropertyValue("AnchorType", Any(anchor));
    g->setPropertyValue("Graphic", Any(picture.graphic));
    if (picture.size.Width > 0 && picture.size.Height > 0) g->setPropertyValue("Size", Any(picture.size));
    if (floating) {
        g->setPropertyValue("HoriOrient", Any(css::text::HoriOrientation::NONE));
        g->setPropertyValue("VertOrient", Any(css::text::VertOrientation::NONE));
    }
}

Ptr<word::Shapes> MakeHeaderShapes(const DocPtr& doc, std::function<Reference<XText>()> story) {
    return std::make_shared<HeaderShapes>(doc, std::move(story));
}

}  // namespace word::office
