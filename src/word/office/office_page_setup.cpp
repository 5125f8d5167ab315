// Page setup and page background on Writer. The document's page setup is the page style of every page the
// document uses, a section's the styles of its pages: a value is read when they all agree (otherwise
// Undefined) and written to each of them.
// Word measures the top margin from the page edge to the body and the header distance from the page edge to
// the header; Writer puts its top margin above the header, so with a header on, the Word top margin is
// Writer's top margin plus the header's height (its spacing to the body included). The same holds below.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/BitmapMode.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/io/SequenceInputStream.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "word/constants.h"
#include "word/office/office_model.h"
#include "word/office/office_package.h"
#include "word/office/office_sections.h"

namespace word::office {

using css::beans::XPropertySet;
using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Several properties of a page style in one call each way: a page style applies what one call sets at once.
namespace {
// A style's face without asking the engine for anything: its name may be known before its other face is wanted.
DocState::PageStyleFace& FaceOf(const DocPtr& d, const Reference<XPropertySet>& p) {
    for (auto& face : d->pageStyleMulti)
        if (face.style.get() == p.get()) return face;
    return d->pageStyleMulti.emplace_back(DocState::PageStyleFace{p, nullptr, std::nullopt});
}
}  // namespace

DocState::PageStyleFace& PageStyleFace(const DocPtr& d, const Reference<XPropertySet>& p) {
    DocState::PageStyleFace& face = FaceOf(d, p);
    if (!face.multi.is()) face.multi.set(p, UNO_QUERY_THROW);
    return face;
}

namespace {

constexpr double kHmmPerPoint = 2540.0 / 72.0;
sal_Int32 Hmm(float pt) {
    return static_cast<sal_Int32>(std::lround(pt * kHmmPerPoint));
}
float Points(sal_Int32 hmm) {
    return static_cast<float>(hmm / kHmmPerPoint);
}
constexpr sal_Int32 kLeastHeaderHeight = 50;  // 0.5 mm: Writer refuses a header without height

// The page styles the document's pages use; the default page style when Writer reports none in use. The
// default page style is the first of the document's pages for Writer's Word filters, which write the page
// background from it only: withDefault adds it for the background.
std::vector<Reference<XPropertySet>> ReadUsedPageStyles(const DocPtr& d, bool withDefault) {
    if (!d->pageStyles.is()) {
        Reference<css::style::XStyleFamiliesSupplier> s(d->component, UNO_QUERY_THROW);
        d->pageStyles.set(s->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
    }
    const Reference<css::container::XNameAccess>& pages = d->pageStyles;
    std::vector<Reference<XPropertySet>> used;
    // A new document that nothing has changed yet has its pages in the default page style alone.
    // Asked for by its name, a style has it (no member of ours renames a page style): its face keeps it, so
    // the first page and distance reads need not ask each style for its name.
    auto add = [&](const Reference<XPropertySet>& style, const OUString& name) {
        used.push_back(style);
        DocState::PageStyleFace& face = FaceOf(d, used.back());
        if (!face.name) face.name = name;
    };
    if (d->path.empty() && d->edits == 0 && !withDefault) {
        add(Reference<XPropertySet>(pages->getByName("Standard"), UNO_QUERY_THROW), "Standard");
        return used;
    }
    // Where the sections name them all, they are read off the section list (kept for the headers too) rather
    // than by asking every style of the family whether it is in use: two round trips a style. In the family's
    // order, as the full walk would find them.
    auto named = withDefault ? std::vector<std::pair<OUString, Reference<XPropertySet>>>{} : SectionPageStyles(d);
    if (!named.empty()) {
        const css::uno::Sequence<OUString> order = pages->getElementNames();
        auto rank = [&](const OUString& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
        std::stable_sort(named.begin(), named.end(),
                         [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
        for (const auto& [name, style] : named) add(style, name);
        return used;
    }
    for (const OUString& name : pages->getElementNames()) {
        const Any element = pages->getByName(name);
        Reference<css::style::XStyle> style(element, UNO_QUERY);
        if (style.is() && (style->isInUse() || (withDefault && name == "Standard")))
            add(Reference<XPropertySet>(element, UNO_QUERY_THROW), name);
    }
    if (used.empty()) add(Reference<XPropertySet>(pages->getByName("Standard"), UNO_QUERY_THROW), "Standard");
    return used;
}

// Every page setup member asks for them: read once and kept while the document is unchanged.
std::vector<Reference<XPropertySet>> UsedPageStyles(const DocPtr& d, bool withDefault = false) {
    if (withDefault) return ReadUsedPageStyles(d, true);
    return *KeptOrRead(d, d->usedPageStyles, [&] { return ReadUsedPageStyles(d, false); });
}

template <class T>
T Get(const Reference<XPropertySet>& p, const char* name) {
    T v{};
    p->getPropertyValue(OUString::createFromAscii(name)) >>= v;
    return v;
}

Reference<css::beans::XMultiPropertySet> MultiOf(const DocPtr& d, const Reference<XPropertySet>& p) {
    return PageStyleFace(d, p).multi;
}
// The style's name, or nothing for an object without one.
std::optional<OUString> NameOf(const DocPtr& d, const Reference<XPropertySet>& p) {
    DocState::PageStyleFace& face = FaceOf(d, p);
    if (!face.name) {
        Reference<css::container::XNamed> named(p, UNO_QUERY);
        if (!named.is()) return std::nullopt;
        face.name = named->getName();
    }
    return face.name;
}
Sequence<Any> Values(const DocPtr& d, const Reference<XPropertySet>& p, std::initializer_list<const char*> names) {
    Sequence<OUString> seq(static_cast<sal_Int32>(names.size()));
    sal_Int32 i = 0;
    for (const char* n : names) seq.getArray()[i++] = OUString::createFromAscii(n);
    Sequence<Any> values = MultiOf(d, p)->getPropertyValues(seq);
    if (values.getLength() != seq.getLength()) Fail(errnum::NotAvailable, "PageSetup：无法读取页面样式");
    return values;
}
void SetValues(const DocPtr& d, const Reference<XPropertySet>& p,
               std::initializer_list<std::pair<const char*, Any>> values) {
    SetAtOnce(MultiOf(d, p), values);
}
template <class T>
T As(const Any& a) {
    T v{};
    a >>= v;
    return v;
}

// A page style whose next page takes another style: the first page of a document with a first page of its own.
bool FirstPageStyle(const DocPtr& d, const Reference<XPropertySet>& p, const OUString& follow) {
    const std::optional<OUString> name = NameOf(d, p);
    return name && !follow.isEmpty() && follow != *name;
}
bool FirstPageStyle(const DocPtr& d, const Reference<XPropertySet>& p) {
    return FirstPageStyle(d, p, Get<OUString>(p, "FollowStyle"));
}

Reference<XPropertySet> DocumentSettings(const DocPtr& d) {
    Reference<css::lang::XMultiServiceFactory> f(d->component, UNO_QUERY_THROW);
    return Reference<XPropertySet>(f->createInstance("com.sun.star.text.DocumentSettings"), UNO_QUERY_THROW);
}

// The vertical layout of one side of the page: Writer's margin, whether a header (or footer) is on, and its
// height with the spacing to the body.
struct Side {
    const char* margin;
    const char* on;
    const char* height;
    const char* spacing;
};
constexpr Side kTop{"TopMargin", "HeaderIsOn", "HeaderHeight", "HeaderBodyDistance"};
constexpr Side kBottom{"BottomMargin", "FooterIsOn", "FooterHeight", "FooterBodyDistance"};

sal_Int32 BodyEdge(const DocPtr& d, const Reference<XPropertySet>& p, const Side& s) {
    const Sequence<Any> v = Values(d, p, {s.margin, s.on, s.height});
    sal_Int32 edge = As<sal_Int32>(v[0]);
    if (As<bool>(v[1])) edge += As<sal_Int32>(v[2]);
    return edge;
}

// Moves the body edge (Word's margin) and the header edge (Word's distance) of one side; an edge not given
// stays where it is. Read in one call and written in one: the style never passes through a layout between.
void SetEdges(const DocPtr& d, const Reference<XPropertySet>& p, const Side& s, std::optional<sal_Int32> body,
              std::optional<sal_Int32> header) {
    const Sequence<Any> v = Values(d, p, {s.on, s.margin, s.height, s.spacing});
    if (!As<bool>(v[0])) {
        if (body) p->setPropertyValue(OUString::createFromAscii(s.margin), Any(*body));
        return;
    }
    const sal_Int32 margin = As<sal_Int32>(v[1]);
    const sal_Int32 b = body ? *body : margin + As<sal_Int32>(v[2]);
    const sal_Int32 h = header ? *header : margin;
    const sal_Int32 height = std::max(b - h, kLeastHeaderHeight);
    const sal_Int32 spacing = std::min(As<sal_Int32>(v[3]), height - kLeastHeaderHeight);
    SetValues(d, p,
              {{s.spacing, Any(std::max<sal_Int32>(spacing, 0))}, {s.height, Any(height)}, {s.margin, Any(std::min(h, b))}});
}

using StyleList = std::function<std::vector<Reference<XPropertySet>>()>;

// Writer keeps a page's odd/even and first-page choices only while its header or footer is on: turning them on
// turns on both, the header taking the top of the margin (the distance set before, else Word's usual 36 pt) so
// the body stays where it was. A first page's own style is left as it is: it is the distinct first page.
void ShowSides(const DocPtr& d, const Reference<XPropertySet>& p, const std::optional<float>& header,
               const std::optional<float>& footer) {
    if (FirstPageStyle(d, p)) return;
    for (const auto& [s, kept] : {std::pair{kTop, header}, std::pair{kBottom, footer}}) {
        const Sequence<Any> v = Values(d, p, {s.on, s.margin});
        if (As<bool>(v[0])) continue;
        const sal_Int32 body = As<sal_Int32>(v[1]);
        p->setPropertyValue(OUString::createFromAscii(s.on), Any(true));
        SetEdges(d, p, s, body,
                 std::min(Hmm(kept.value_or(36.0f)), std::max<sal_Int32>(body - kLeastHeaderHeight, 0)));
    }
}

// A first page's own style given up: the paragraphs (and tables) that start a section with it start it with the
// style of the following pages, so the section has one page style and is saved without a distinct first page.
// False when no part of the main text starts with it, and the first page could not be given up.
bool LeaveFirstPageStyle(const DocPtr& d, const Reference<XPropertySet>& style) {
    Reference<css::container::XNamed> named(style, UNO_QUERY);
    if (!named.is()) return false;
    const OUString name = named->getName(), follow = Get<OUString>(style, "FollowStyle");
    Reference<css::container::XEnumerationAccess> ea(d->textDoc->getText(), UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> en = ea->createEnumeration();
    bool left = false, first = true;
    while (en->hasMoreElements()) {
        Reference<XPropertySet> p(en->nextElement(), UNO_QUERY);
        if (!p.is() || !p->getPropertySetInfo()->hasPropertyByName("PageDescName")) continue;
        OUString desc = Get<OUString>(p, "PageDescName");
        // The document's start uses its page style without naming it.
        if (first && desc.isEmpty() && p->getPropertySetInfo()->hasPropertyByName("PageStyleName"))
            desc = Get<OUString>(p, "PageStyleName");
        first = false;
        if (desc != name) continue;
        p->setPropertyValue("PageDescName", Any(follow));
        left = true;
    }
    // The sections and the page styles in use changed under a member that counts no change: what is kept of
    // them no longer holds.
    if (left) ++d->edits;
    return left;
}

// A page style's follow style, whether its sides and its first page share their headers and which of header and
// footer are on, read in one call.
// The switch getters are asked in a row: what the previous call read holds only when it was the call right
// before this one, as any other member may move them.
Sequence<Any> Switches(const DocPtr& d, const Reference<XPropertySet>& p) {
    DocState::SwitchReads& kept = d->switchReads;
    if (kept.at + 1 < d->calls) kept.byStyle.clear();
    kept.at = d->calls;
    for (const auto& [style, read] : kept.byStyle)
        if (style.get() == p.get()) return read;
    return kept.byStyle
        .emplace_back(p, Values(d, p, {"FollowStyle", "HeaderIsShared", "FirstIsShared", "HeaderIsOn", "FooterIsOn",
                                       "FooterIsShared"}))
        .second;
}
// Where each value stands in what Switches reads.
enum Switch { kFollow, kHeaderShared, kFirstShared, kHeaderOn, kFooterOn, kFooterShared };

// Writer reads a header's sharing switches as off while the header itself is off: they tell something only of a
// side that is on. A page with neither has no odd/even or first-page headers to tell apart.
bool SidesDiffer(const Sequence<Any>& read) {
    if (As<bool>(read[kHeaderOn])) return !As<bool>(read[kHeaderShared]);
    if (As<bool>(read[kFooterOn])) return !As<bool>(read[kFooterShared]);
    return false;
}
bool FirstDiffers(const Sequence<Any>& read) {
    return (As<bool>(read[kHeaderOn]) || As<bool>(read[kFooterOn])) && !As<bool>(read[kFirstShared]);
}

class OfficePageSetup : public word::PageSetup {
public:
    OfficePageSetup(DocPtr d, StyleList styles) : d_(std::move(d)), styles_(std::move(styles)) {}

    long Orientation() override {
        return Read<long>("PageSetup.Orientation", [](const Reference<XPropertySet>& p) {
            return Get<bool>(p, "IsLandscape") ? orientation::Landscape : orientation::Portrait;
        });
    }
    void Orientation(long v) override {
        if (v != orientation::Portrait && v != orientation::Landscape)
            Fail(errnum::InvalidArgument, "PageSetup.Orientation：数值超出范围");
        Write("PageSetup.Orientation", [&](const Reference<XPropertySet>& p) {
            const bool landscape = v == orientation::Landscape;
            const Sequence<Any> size = Values(d_, p, {"Width", "Height"});
            const sal_Int32 w = As<sal_Int32>(size[0]), h = As<sal_Int32>(size[1]);
            // Turning the page swaps its sides, as Word does.
            if ((landscape && w < h) || (!landscape && w > h))
                SetValues(d_, p, {{"Width", Any(h)}, {"Height", Any(w)}, {"IsLandscape", Any(landscape)}});
            else
                p->setPropertyValue("IsLandscape", Any(landscape));
        });
    }
    float TopMargin() override {
        return Length("PageSetup.TopMargin", [&](auto& p) { return BodyEdge(d_, p, kTop); });
    }
    void TopMargin(float v) override {
        Check("PageSetup.TopMargin", v);
        Write("PageSetup.TopMargin", [&](auto& p) { SetEdges(d_, p, kTop, Hmm(v), std::nullopt); });
    }
    float BottomMargin() override {
        return Length("PageSetup.BottomMargin", [&](auto& p) { return BodyEdge(d_, p, kBottom); });
    }
    void BottomMargin(float v) override {
        Check("PageSetup.BottomMargin", v);
        Write("PageSetup.BottomMargin", [&](auto& p) { SetEdges(d_, p, kBottom, Hmm(v), std::nullopt); });
    }
    float LeftMargin() override {
        return Length("PageSetup.LeftMargin", [](auto& p) { return Get<sal_Int32>(p, "LeftMargin"); });
    }
    void LeftMargin(float v) override { Set("PageSetup.LeftMargin", "LeftMargin", v); }
    float RightMargin() override {
        return Length("PageSetup.RightMargin", [](auto& p) { return Get<sal_Int32>(p, "RightMargin"); });
    }
    void RightMargin(float v) override { Set("PageSetup.RightMargin", "RightMargin", v); }
    float Gutter() override {
        return Length("PageSetup.Gutter", [](auto& p) { return Get<sal_Int32>(p, "GutterMargin"); });
    }
    void Gutter(float v) override { Set("PageSetup.Gutter", "GutterMargin", v); }
    float PageWidth() override {
        return Length("PageSetup.PageWidth", [](auto& p) { return Get<sal_Int32>(p, "Width"); });
    }
    void PageWidth(float v) override { Size("PageSetup.PageWidth", "Width", v); }
    float PageHeight() override {
        return Length("PageSetup.PageHeight", [](auto& p) { return Get<sal_Int32>(p, "Height"); });
    }
    void PageHeight(float v) override { Size("PageSetup.PageHeight", "Height", v); }
    float HeaderDistance() override { return Distance("PageSetup.HeaderDistance", kTop, d_->headerDistance); }
    void HeaderDistance(float v) override { SetDistance("PageSetup.HeaderDistance", kTop, v, d_->headerDistance); }
    float FooterDistance() override { return Distance("PageSetup.FooterDistance", kBottom, d_->footerDistance); }
    void FooterDistance(float v) override { SetDistance("PageSetup.FooterDistance", kBottom, v, d_->footerDistance); }
    long OddAndEvenPagesHeaderFooter() override {
        // Read from the styles of the following pages: a first page's own style shares its sides.
        return InvokeR<long>(d_, "PageSetup.OddAndEvenPagesHeaderFooter", [&] {
            std::optional<long> value;
            for (auto& p : styles_()) {
                const Sequence<Any> read = Switches(d_, p);
                if (FirstPageStyle(d_, p, As<OUString>(read[kFollow]))) continue;
                const long v = SidesDiffer(read) ? word::True : word::False;
                if (value && *value != v) return static_cast<long>(word::Undefined);
                value = v;
            }
            return value.value_or(word::False);
        });
    }
    void OddAndEvenPagesHeaderFooter(long v) override {
        Write("PageSetup.OddAndEvenPagesHeaderFooter", [&](auto& p) {
            if (v != word::False) ShowSides(d_, p, d_->headerDistance, d_->footerDistance);
            p->setPropertyValue("HeaderIsShared", Any(v == word::False));
            p->setPropertyValue("FooterIsShared", Any(v == word::False));
        });
    }
    long DifferentFirstPageHeaderFooter() override {
        // A first page differs when its style keeps a first page of its own, or when it has a style of its own.
        return InvokeR<long>(d_, "PageSetup.DifferentFirstPageHeaderFooter", [&] {
            for (auto& p : styles_()) {
                const Sequence<Any> read = Switches(d_, p);
                if (FirstDiffers(read) || FirstPageStyle(d_, p, As<OUString>(read[kFollow]))) return word::True;
            }
            return word::False;
        });
    }
    void DifferentFirstPageHeaderFooter(long v) override {
        Write("PageSetup.DifferentFirstPageHeaderFooter", [&](auto& p) {
            if (v != word::False) ShowSides(d_, p, d_->headerDistance, d_->footerDistance);
            p->setPropertyValue("FirstIsShared", Any(v == word::False));
            // A first page with a style of its own keeps differing until its section stops using that style.
            if (v == word::False && FirstPageStyle(d_, p) && !LeaveFirstPageStyle(d_, p))
                Fail(errnum::NotAvailable, "PageSetup.DifferentFirstPageHeaderFooter：首页的页面样式无法取消");
        });
    }
    // Left and right are the page styles' own; a gutter at the top is a setting of the whole document.
    long GutterPos() override {
        return InvokeR<long>(d_, "PageSetup.GutterPos", [&] {
            bool top = false;
            DocumentSettings(d_)->getPropertyValue("GutterAtTop") >>= top;
            if (top) return gutter::Top;
            return Common<long>([](auto& p) { return Get<bool>(p, "RtlGutter") ? gutter::Right : gutter::Left; });
        });
    }
    void GutterPos(long v) override {
        if (v < gutter::Left || v > gutter::Right) Fail(errnum::InvalidArgument, "PageSetup.GutterPos：数值超出范围");
        Invoke(d_, "PageSetup.GutterPos", [&] {
            MarkUncountedChange(d_);
            DocumentSettings(d_)->setPropertyValue("GutterAtTop", Any(v == gutter::Top));
            for (auto& p : styles_()) p->setPropertyValue("RtlGutter", Any(v == gutter::Right));
        });
    }

private:
    template <class T>
    T Common(const std::function<T(const Reference<XPropertySet>&)>& read) {
        std::optional<T> value;
        for (auto& p : styles_()) {
            const T v = read(p);
            if (value && *value != v) return static_cast<T>(word::Undefined);
            value = v;
        }
        return *value;
    }
    template <class T>
    T Read(const char* member, const std::function<T(const Reference<XPropertySet>&)>& read) {
        return InvokeR<T>(d_, member, [&] { return Common<T>(read); });
    }
    float Length(const char* member, const std::function<sal_Int32(const Reference<XPropertySet>&)>& read) {
        return InvokeR<float>(d_, member, [&] {
            const sal_Int32 v = Common<sal_Int32>(read);
            return v == word::Undefined ? static_cast<float>(word::Undefined) : Points(v);
        });
    }
    void Write(const char* member, const std::function<void(const Reference<XPropertySet>&)>& write) {
        Invoke(d_, member, [&] {
            MarkUncountedChange(d_);
            // What is kept of the styles' headers and footers (their switches and texts) no longer holds.
            ++d_->pageStyleWrites;
            for (auto& p : styles_()) write(p);
        });
    }
    static void Check(const char* member, float v) {
        if (!(v >= 0 && v <= 1584)) Fail(errnum::InvalidArgument, std::string(member) + "：数值超出范围");
    }
    void Set(const char* member, const char* property, float v) {
        Check(member, v);
        Write(member, [&](auto& p) { p->setPropertyValue(OUString::createFromAscii(property), Any(Hmm(v))); });
    }
    void Size(const char* member, const char* property, float v) {
        if (!(v > 0 && v <= 1584)) Fail(errnum::InvalidArgument, std::string(member) + "：数值超出范围");
        Set(member, property, v);
    }
    // Without a header Writer has no place for the distance: it is kept for this session only. A first page's
    // own style and the style of the pages after it are one section with one distance: of the two, a style
    // without the header does not count while the other has it.
    float Distance(const char* member, const Side& s, const std::optional<float>& kept) {
        return InvokeR<float>(d_, member, [&] {
            const auto styles = styles_();
            // The switch, the margin and the follow style of every style, read in one call each.
            std::vector<Sequence<Any>> read;
            read.reserve(styles.size());
            for (const auto& p : styles) read.push_back(Values(d_, p, {s.on, s.margin, "FollowStyle"}));
            auto partnerShows = [&](std::size_t i) {
                const OUString name = NameOf(d_, styles[i]).value_or(OUString());
                const OUString ownFollow = As<OUString>(read[i][2]);
                const OUString follow = FirstPageStyle(d_, styles[i], ownFollow) ? ownFollow : OUString();
                for (std::size_t j = 0; j < styles.size(); ++j) {
                    if (!As<bool>(read[j][0])) continue;
                    const std::optional<OUString> other = NameOf(d_, styles[j]);
                    if (!other) continue;
                    const OUString qFollow = As<OUString>(read[j][2]);
                    if (*other == follow || (FirstPageStyle(d_, styles[j], qFollow) && qFollow == name))
                        return true;
                }
                return false;
            };
            std::optional<sal_Int32> shown;
            bool differs = false, hidden = false;
            for (std::size_t i = 0; i < styles.size(); ++i) {
                if (!As<bool>(read[i][0])) {
                    hidden = hidden || !partnerShows(i);
                    continue;
                }
                const sal_Int32 m = As<sal_Int32>(read[i][1]);
                differs = differs || (shown && *shown != m);
                shown = m;
            }
            // A section without the header has the distance set this session, if any (written after the save).
            if (shown && hidden && !(kept && Hmm(*kept) == *shown)) differs = true;
            const sal_Int32 v = differs ? word::Undefined : shown.value_or(-1);
            if (v == -1) {
                if (kept) return *kept;
                std::optional<sal_Int32> margin;
                for (const auto& r : read) {
                    const sal_Int32 m = As<sal_Int32>(r[1]);
                    margin = margin && *margin != m ? static_cast<sal_Int32>(word::Undefined) : m;
                }
                return Points(*margin);
            }
            return v == word::Undefined ? static_cast<float>(word::Undefined) : Points(v);
        });
    }
    void SetDistance(const char* member, const Side& s, float v, std::optional<float>& kept) {
        Check(member, v);
        Write(member, [&](auto& p) { SetEdges(d_, p, s, std::nullopt, Hmm(v)); });
        kept = v;
    }

    DocPtr d_;
    StyleList styles_;
};

// ---- the page background ----

// The preset textures: a picture of the engine's own bitmap list where one comes near by name, else a picture
// made here from the texture's colours. One row per preset, in preset order.
enum class Pattern { Fibres, Weave, Grid, Grain, Speckle, Veins, Drops };
struct TextureRow {
    long preset;
    const char* builtIn;         // member of the engine's bitmap list, "" for none
    std::uint32_t base, detail;  // 0xRRGGBB
    Pattern pattern;
};
constexpr std::array<TextureRow, 24> kTextures{{
    {texture::Papyrus, "", 0xE3D3A8, 0xC4AD78, Pattern::Fibres},
    {texture::Canvas, "", 0xE8E0CC, 0xCFC4AA, Pattern::Weave},
    {texture::Denim, "", 0x4A6A96, 0x2F4A73, Pattern::Weave},
    {texture::WovenMat, "", 0xD8C08A, 0xA88A4E, Pattern::Weave},
    {texture::WaterDroplets, "", 0xB9CFE0, 0xEAF4FB, Pattern::Drops},
    {texture::PaperBag, "Pictures/cardboard.jpg", 0xC09A68, 0xA07A48, Pattern::Fibres},
    {texture::FishFossil, "", 0xCDBFA8, 0x9C8C74, Pattern::Veins},
    {texture::Sand, "Pictures/sand.jpg", 0xE2CFA2, 0xC8B283, Pattern::Speckle},
    {texture::GreenMarble, "", 0x2E6B4F, 0x8FC2A8, Pattern::Veins},
    {texture::WhiteMarble, "Pictures/marble.jpg", 0xF0F0EC, 0xC8C8C4, Pattern::Veins},
    {texture::BrownMarble, "", 0x7A5236, 0xC09070, Pattern::Veins},
    {texture::Granite, "Pictures/stone-gray.jpg", 0x9A9A9A, 0x505050, Pattern::Speckle},
    {texture::Newsprint, "Pictures/texture-paper.jpg", 0xE6E4DC, 0xCFCBC0, Pattern::Fibres},
    {texture::RecycledPaper, "Pictures/crumpled-paper.jpg", 0xE4DED0, 0xC2B8A4, Pattern::Speckle},
    {texture::Parchment, "Pictures/parchment-paper.jpg", 0xF0E2BC, 0xD8C08C, Pattern::Fibres},
    {texture::Stationery, "", 0xFBF8EE, 0xB8C8E0, Pattern::Grid},
    {texture::BlueTissuePaper, "", 0xC4D8EE, 0xA8C0E0, Pattern::Fibres},
    {texture::PinkTissuePaper, "", 0xF4D0DC, 0xE8B4C4, Pattern::Fibres},
    {texture::PurpleMesh, "", 0xB8A8D8, 0x7C64B0, Pattern::Grid},
    {texture::Bouquet, "Pictures/floral.png", 0xF2E4EC, 0xC87898, Pattern::Drops},
    {texture::Cork, "", 0xC4945C, 0x8A5C30, Pattern::Speckle},
    {texture::Walnut, "", 0x6A4428, 0x4A2C18, Pattern::Grain},
    {texture::Oak, "", 0xC8A06C, 0xA07844, Pattern::Grain},
    {texture::MediumWood, "", 0x8C5A34, 0x5E3A1E, Pattern::Grain},
}};

// A 64 x 64 tile as a 24-bit BMP: the base colour with the pattern in the detail colour, the same bytes every time.
std::string MakeTile(const TextureRow& row) {
    constexpr int n = 64;
    std::string bmp(54 + n * n * 3, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, n);
    put32(22, n);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, n * n * 3);
    std::uint32_t seed = static_cast<std::uint32_t>(row.preset) * 2654435761u;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 16) & 0xFF;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double mix = 0;  // 0 base .. 1 detail
            const int r = static_cast<int>(noise());
            switch (row.pattern) {
                case Pattern::Fibres:
                    mix = (r % 17 == 0) ? 0.8 : r / 1024.0;
                    break;
                case Pattern::Weave:
                    mix = (((x / 4) + (y / 4)) % 2 == 0 ? 0.15 : 0.75) + r / 2048.0;
                    break;
                case Pattern::Grid:
                    mix = (x % 8 == 0 || y % 8 == 0) ? 0.9 : r / 4096.0;
                    break;
                case Pattern::Grain:
                    mix = 0.5 + 0.45 * std::sin((x + 6 * std::sin(y / 9.0)) / 2.3) + r / 2048.0;
                    break;
                case Pattern::Speckle:
                    mix = r < 40 ? 0.9 : r / 1024.0;
                    break;
                case Pattern::Veins:
                    mix = std::abs(std::sin((x + y) / 7.0 + 3 * std::sin(x / 11.0))) < 0.12 ? 0.85 : r / 1024.0;
                    break;
                case Pattern::Drops:
                    mix = ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 30 ||
                           (x - 46) * (x - 46) + (y - 42) * (y - 42) < 20)
                              ? 0.9
                              : r / 2048.0;
                    break;
            }
            mix = std::clamp(mix, 0.0, 1.0);
            const std::size_t at = 54 + (static_cast<std::size_t>(y) * n + x) * 3;
            for (int c = 0; c < 3; ++c) {  // BMP pixels are blue, green, red
                const int shift = 8 * c;
                const double b = (row.base >> shift) & 0xFF, d = (row.detail >> shift) & 0xFF;
                bmp[at + c] = static_cast<char>(static_cast<int>(b + (d - b) * mix));
            }
        }
    return bmp;
}

// The picture of a preset: the engine's own where it has one, else the tile made here.
std::string TexturePicture(const TextureRow& row) {
    if (*row.builtIn) {
        const std::filesystem::path list =
            std::filesystem::path(ORVANTA_LO_PROGRAM_DIR) / ".." / "share" / "palette" / "standard.sob";
        if (auto bytes = ReadPackageMember(list.string(), row.builtIn)) return *bytes;
    }
    return MakeTile(row);
}

Reference<css::graphic::XGraphic> LoadGraphic(const DocPtr& d, const std::string& bytes) {
    auto ctx = d->app->engine().context();
    Reference<css::graphic::XGraphicProvider> provider = d->app->engine().graphicProvider();
    Sequence<sal_Int8> seq(reinterpret_cast<const sal_Int8*>(bytes.data()), static_cast<sal_Int32>(bytes.size()));
    Reference<css::io::XInputStream> in(css::io::SequenceInputStream::createStreamFromSequence(ctx, seq),
                                        UNO_QUERY_THROW);
    Reference<css::graphic::XGraphic> g = provider->queryGraphic(Props({{"InputStream", Any(in)}}));
    if (!g.is()) Fail(errnum::NotAvailable, "FillFormat.PresetTextured：无法载入纹理图片");
    return g;
}

// Pixels of a bitmap, to tell a texture by its picture.
Sequence<sal_Int8> Pixels(const Reference<css::awt::XBitmap>& b) {
    return b.is() ? b->getDIB() : Sequence<sal_Int8>();
}

long ToOfficeColour(long rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

class OfficeColor : public word::ColorFormat {
public:
    explicit OfficeColor(DocPtr d) : d_(std::move(d)) {}
    long RGB() override {
        return InvokeR<long>(d_, "ColorFormat.RGB", [&] {
            sal_Int32 c = 0;
            UsedPageStyles(d_).front()->getPropertyValue("FillColor") >>= c;
            return ToOfficeColour(c);  // the swap is its own inverse
        });
    }
    void RGB(long v) override {
        if (v < 0 || v > 0xFFFFFF) Fail(errnum::InvalidArgument, "ColorFormat.RGB：数值超出范围");
        Invoke(d_, "ColorFormat.RGB", [&] {
            MarkUncountedChange(d_);
            for (auto& p : UsedPageStyles(d_, true))
                p->setPropertyValue("FillColor", Any(static_cast<sal_Int32>(ToOfficeColour(v))));
        });
    }

private:
    DocPtr d_;
};

class OfficeBackgroundFill : public word::FillFormat {
public:
    explicit OfficeBackgroundFill(DocPtr d) : d_(std::move(d)) {}
    void PresetTextured(long t) override {
        auto row = std::find_if(kTextures.begin(), kTextures.end(), [&](const TextureRow& r) { return r.preset == t; });
        if (row == kTextures.end()) Fail(errnum::InvalidArgument, "FillFormat.PresetTextured：数值超出范围");
        Invoke(d_, "FillFormat.PresetTextured", [&] {
            MarkUncountedChange(d_);
            Reference<css::awt::XBitmap> bitmap(LoadGraphic(d_, TexturePicture(*row)), UNO_QUERY_THROW);
            for (auto& p : UsedPageStyles(d_, true)) {
                p->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_BITMAP));
                p->setPropertyValue("FillBitmap", Any(bitmap));
                p->setPropertyValue("FillBitmapMode", Any(css::drawing::BitmapMode_REPEAT));
            }
        });
    }
    // Told by the picture: a saved file keeps the picture, not the name of the preset.
    long PresetTexture() override {
        return InvokeR<long>(d_, "FillFormat.PresetTexture", [&]() -> long {
            auto p = UsedPageStyles(d_).front();
            if (Get<css::drawing::FillStyle>(p, "FillStyle") != css::drawing::FillStyle_BITMAP) return 0;
            Reference<css::awt::XBitmap> shown;
            p->getPropertyValue("FillBitmap") >>= shown;
            const Sequence<sal_Int8> pixels = Pixels(shown);
            for (const TextureRow& row : kTextures) {
                Reference<css::awt::XBitmap> b(LoadGraphic(d_, TexturePicture(row)), UNO_QUERY);
                if (pixels.getLength() > 0 && Pixels(b) == pixels) return row.preset;
            }
            return 0;
        });
    }
    Ptr<word::ColorFormat> ForeColor() override { return std::make_shared<OfficeColor>(d_); }
    long Visible() override {
        return InvokeR<long>(d_, "FillFormat.Visible", [&] {
            return Get<css::drawing::FillStyle>(UsedPageStyles(d_).front(), "FillStyle") == css::drawing::FillStyle_NONE
                       ? word::False
                       : word::True;
        });
    }
    void Visible(long v) override {
        Invoke(d_, "FillFormat.Visible", [&] {
            MarkUncountedChange(d_);
            for (auto& p : UsedPageStyles(d_, true)) {
                const auto style = Get<css::drawing::FillStyle>(p, "FillStyle");
                if (v == word::False)
                    p->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_NONE));
                else if (style == css::drawing::FillStyle_NONE)
                    p->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_SOLID));
            }
        });
    }
    void Solid() override {
        Invoke(d_, "FillFormat.Solid", [&] {
            MarkUncountedChange(d_);
            for (auto& p : UsedPageStyles(d_, true))
                p->setPropertyValue("FillStyle", Any(css::drawing::FillStyle_SOLID));
        });
    }

private:
    DocPtr d_;
};

class OfficeBackground : public word::Shape {
public:
    explicit OfficeBackground(DocPtr d) : d_(std::move(d)) {}
    Ptr<word::FillFormat> Fill() override { return std::make_shared<OfficeBackgroundFill>(d_); }

private:
    DocPtr d_;
};

}  // namespace

Ptr<word::PageSetup> MakePageSetup(const DocPtr& doc) {
    return std::make_shared<OfficePageSetup>(doc, [doc] { return UsedPageStyles(doc); });
}
Ptr<word::PageSetup> MakePageSetup(const DocPtr& doc, StyleList styles) {
    return std::make_shared<OfficePageSetup>(doc, std::move(styles));
}
Ptr<word::Shape> MakeBackground(const DocPtr& doc) {
    return std::make_shared<OfficeBackground>(doc);
}

bool EveryPageStyleHasOwnFirstPage(const DocPtr& doc) {
    const auto styles = UsedPageStyles(doc);
    std::vector<OUString> follows;  // the following pages of a first page's own style
    for (const auto& p : styles)
        if (FirstPageStyle(doc, p)) follows.push_back(Get<OUString>(p, "FollowStyle"));
    for (const auto& p : styles) {
        if (FirstPageStyle(doc, p)) continue;
        Reference<css::container::XNamed> named(p, UNO_QUERY);
        if (named.is() && std::find(follows.begin(), follows.end(), named->getName()) != follows.end()) continue;
        if (Get<bool>(p, "FirstIsShared") || !(Get<bool>(p, "HeaderIsOn") || Get<bool>(p, "FooterIsOn"))) return false;
    }
    return true;
}

std::optional<long> CommonGutterTwips(const DocPtr& doc) {
    std::optional<sal_Int32> common;
    for (const auto& p : UsedPageStyles(doc)) {
        const sal_Int32 hmm = Get<sal_Int32>(p, "GutterMargin");
        if (common && *common != hmm) return std::nullopt;
        common = hmm;
    }
    if (!common || *common <= 0) return std::nullopt;
    return std::lround(*common * 1440.0 / 2540.0);
}

}  // namespace word::office
