// Sections, their headers and footers, page numbers, paragraph formats, styles, inline pictures and the
// window's view on Writer.
//
// A section is a stretch of the main text under one page style: it begins at the document's start or at a
// paragraph that sets a page style (PageDescName). Its headers and footers are those of its page style: the
// primary one is the style's header, the even-pages one its left header, the first-page one its first-page
// header. A section linked to the previous one uses the same page style, so both show (and write) the same
// header; unlinking gives the section a page style of its own, copied from the previous one.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/PageNumberType.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextContentAppend.hpp>
#include <com/sun/star/text/XTextCopy.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include "word/office/office_model.h"
#include "word/office/office_paragraph_format.h"
#include "word/office/office_process.h"
#include "word/office/office_sections.h"

namespace word::office {

using css::beans::XPropertySet;
using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::XInterface;

struct SectionInfo {
    // The section's first paragraph; the first section's may be unset (the main text's start is never asked).
    Reference<XTextRange> start;
    OUString style;  // its page style
    // Its first paragraph, where a later section's page style is set; the first section's may be unset, and a
    // later one's where `start` was read through another face of the same cursor (asked of `start` when needed).
    Reference<XPropertySet> first;
    // `start` is a collapsed cursor at the section's start already, not the whole paragraph.
    bool startCollapsed = false;
    // A page style of its own for the first page, followed by `style` (so a Word file's distinct first page
    // comes in); empty when the first page uses `style` too.
    OUString firstStyle;
    // The two page styles' objects, asked for with the list.
    Reference<XPropertySet> styleProps, firstProps;
};

namespace {

bool Same(const Reference<XInterface>& a, const Reference<XInterface>& b) {
    return a.is() && b.is() && Reference<XInterface>(a, UNO_QUERY) == Reference<XInterface>(b, UNO_QUERY);
}
template <class A, class B>
bool Same(const Reference<A>& a, const Reference<B>& b) {
    return Same(Reference<XInterface>(a, UNO_QUERY), Reference<XInterface>(b, UNO_QUERY));
}

Reference<XPropertySet> PageStyle(const DocPtr& d, const OUString& name);
OUString ReadStyleFacts(const DocPtr& d, const OUString& name, const Reference<XPropertySet>& style);

// A page style and the style its next page takes.
using StyleAndFollow = std::pair<Reference<XPropertySet>, OUString>;

// Each page style is asked for once while the list is read: sections often share one.
void ResolveFollow(const DocPtr& d, SectionInfo& s, std::map<OUString, StyleAndFollow>& styles) {
    auto style = [&](const OUString& name) -> const StyleAndFollow& {
        auto& p = styles[name];
        if (!p.first.is()) {
            p.first = PageStyle(d, name);
            p.second = ReadStyleFacts(d, name, p.first);
        }
        return p;
    };
    const auto& [props, follow] = style(s.style);
    s.styleProps = props;
    if (!follow.isEmpty() && follow != s.style) {
        s.firstStyle = s.style;
        s.firstProps = s.styleProps;
        s.style = follow;
        s.styleProps = style(follow).first;
    }
}

// The sections of the main text in order. The walk ends at the enumeration's end without asking before each
// element, and only a paragraph that starts a section is asked for its range: each question is a round trip.
// Where the package as loaded declares how many sections there are, the walk ends once it has found them all:
// the engine starts a section nowhere else. Where it names the elements that start them (`starts`), no other
// element past the first paragraph is asked anything; false when one it names starts none, the package and
// the engine disagreeing.
bool WalkSections(const DocPtr& d, std::size_t declared, const std::vector<int>* starts,
                  std::vector<SectionInfo>& out) {
    out.clear();
    if (!d->bodyElements.is()) d->bodyElements.set(Body(d), UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> en = d->bodyElements->createEnumeration();
    int index = -1;
    std::size_t nextStart = 0;
    for (Any element; (declared == 0 || out.size() < declared) && NextElement(en, element);) {
        ++index;
        const bool named = starts && nextStart < starts->size() && (*starts)[nextStart] == index;
        if (named) {
            ++nextStart;
        } else if (starts && !out.empty()) {
            continue;
        }
        Reference<XPropertySet> p(element, UNO_QUERY);
        if (!p.is()) {
            if (named) return false;
            continue;
        }
        OUString desc;
        try {
            p->getPropertyValue("PageDescName") >>= desc;
        } catch (const css::beans::UnknownPropertyException&) {
            if (named) return false;
            continue;
        }
        if (named && (desc.isEmpty() || out.empty())) return false;
        if (!out.empty() && desc.isEmpty()) continue;
        Reference<XTextRange> r(p, UNO_QUERY);
        if (!r.is()) {
            if (named) return false;
            continue;  // a table: its page style stays with the paragraphs around it
        }
        if (out.empty() && desc.isEmpty()) p->getPropertyValue("PageStyleName") >>= desc;
        out.push_back({r, desc, p, false, {}, {}, {}});
    }
    return !starts || out.size() == declared;
}

// The first section, from a new cursor of the main text (it stands in the first paragraph, after a table the
// text begins with): its page style is the one that paragraph sets, else the one it is in, both read in one call.
// The first section's start is never asked to set a page style.
struct FirstSection {
    Reference<XTextCursor> cursor;
    Reference<css::beans::XMultiPropertySet> props;
    OUString style;
};
FirstSection ReadFirstSection(const DocPtr& d) {
    FirstSection f;
    f.cursor = Body(d)->createTextCursor();
    f.props.set(f.cursor, UNO_QUERY_THROW);
    css::uno::Sequence<OUString> names(2);
    names.getArray()[0] = "PageDescName";
    names.getArray()[1] = "PageStyleName";
    const css::uno::Sequence<Any> v = f.props->getPropertyValues(names);
    if (v.getLength() != 2) Fail(errnum::NotAvailable, "Sections：无法读取页面样式");
    v[0] >>= f.style;
    if (f.style.isEmpty()) v[1] >>= f.style;
    return f;
}

// A later section's start: a cursor moved `at` characters from the main text's start must stand at a paragraph's
// start that sets a page style. False where it does not. Asked of a cursor past the first paragraph, the page
// style a paragraph sets is read alone: read with others, one that is unset fails the whole read. `multi` is the
// cursor's face for several properties where it was asked for already: read through it, no other face is asked.
bool LaterSection(const Reference<XTextCursor>& c, int at, SectionInfo& out,
                  const Reference<css::beans::XMultiPropertySet>& multi = nullptr) {
    if (at <= 0 || !c->goRight(static_cast<sal_Int16>(at), false)) return false;
    Reference<css::text::XParagraphCursor> pc(c, UNO_QUERY);
    if (!pc.is() || !pc->isStartOfParagraph()) return false;
    OUString desc;
    Reference<XPropertySet> p;
    if (multi.is()) {
        css::uno::Sequence<OUString> names(1);
        names.getArray()[0] = "PageDescName";
        const css::uno::Sequence<Any> v = multi->getPropertyValues(names);
        if (v.getLength() == 1) v[0] >>= desc;
    } else {
        p.set(c, UNO_QUERY_THROW);
        p->getPropertyValue("PageDescName") >>= desc;
    }
    if (desc.isEmpty()) return false;
    out = {Rg(c), desc, p, true, {}, {}, {}};
    return true;
}

// Where the package places the later sections' starts by character, a cursor is moved to each in one call and
// nothing before it is asked: the main text before the last start must read as the package says, and each start
// must be a paragraph's start that sets a page style. False where the engine disagrees.
bool SectionsAtOffsets(const DocPtr& d, const SectionOffsets& offsets, std::vector<SectionInfo>& out) {
    out.clear();
    const Reference<XText> body = Body(d);
    const OUString text = body->getString();
    const std::u16string_view read(reinterpret_cast<const char16_t*>(text.getStr()),
                                   static_cast<std::size_t>(text.getLength()));
    if (read.substr(0, offsets.before.size()) != offsets.before) return false;
    const FirstSection first = ReadFirstSection(d);
    out.push_back({nullptr, first.style, nullptr, true, {}, {}, {}});
    // The first section's cursor has told what it was made for: it goes on to the last start, the others each
    // take a cursor of their own.
    for (std::size_t i = 0; i < offsets.at.size(); ++i) {
        SectionInfo later;
        const bool last = i + 1 == offsets.at.size();
        if (!(last ? LaterSection(first.cursor, offsets.at[i], later, first.props)
                   : LaterSection(body->createTextCursor(), offsets.at[i], later)))
            return false;
        out.push_back(later);
    }
    return true;
}

std::vector<SectionInfo> ReadSectionList(const DocPtr& d) {
    std::vector<SectionInfo> out;
    const std::size_t declared = static_cast<std::size_t>(std::max(SectionsOnLoad(d), 0));
    const std::vector<int>* starts = declared > 1 ? SectionStartsOnLoad(d) : nullptr;
    const SectionOffsets* offsets = starts ? SectionOffsetsOnLoad(d) : nullptr;
    if (declared == 1) {
        // One section: the first paragraph's page style is all there is to read.
        const FirstSection first = ReadFirstSection(d);
        out.push_back({Rg(first.cursor), first.style, nullptr, true, {}, {}, {}});
    } else if (!(offsets && SectionsAtOffsets(d, *offsets, out)) && !WalkSections(d, declared, starts, out)) {
        WalkSections(d, declared, nullptr, out);
    }
    std::map<OUString, StyleAndFollow> styles;
    for (auto& s : out) ResolveFollow(d, s, styles);
    if (out.empty()) Fail(errnum::NotAvailable, "Sections：文档没有正文段落");
    return out;
}

// Every header, footer and section member asks for them: read once and kept while the document is unchanged.
std::vector<SectionInfo> SectionList(const DocPtr& d) {
    return *KeptOrRead(d, d->sections, [&] { return ReadSectionList(d); });
}

Reference<css::container::XNameAccess> Family(const DocPtr& d, const char* name) {
    Reference<css::style::XStyleFamiliesSupplier> fs(d->component, UNO_QUERY_THROW);
    return Reference<css::container::XNameAccess>(fs->getStyleFamilies()->getByName(OUString::createFromAscii(name)),
                                                  UNO_QUERY_THROW);
}

Reference<XPropertySet> PageStyle(const DocPtr& d, const OUString& name) {
    if (!d->pageStyles.is()) d->pageStyles = Family(d, "PageStyles");
    return Reference<XPropertySet>(d->pageStyles->getByName(name), UNO_QUERY_THROW);
}

bool Flag(const Reference<XPropertySet>& p, const char* name) {
    bool v = false;
    p->getPropertyValue(OUString::createFromAscii(name)) >>= v;
    return v;
}

std::string TextProperty(bool header, long item) {
    std::string n = header ? "Header" : "Footer";
    n += "Text";
    if (item == headerfooter::FirstPage) n += "First";
    if (item == headerfooter::EvenPages) n += "Left";
    return n;
}

// The switches of a page style's header and footer and their texts: on(h), and the text of item n of its
// header (h) or footer.
struct Sides {
    css::uno::Sequence<Any> v;
    bool On(bool h) const {
        bool b = false;
        v[h ? 0 : 1] >>= b;
        return b;
    }
    Reference<XText> Text(bool h, long n) const {
        const int at = (h ? 2 : 5) + (n == headerfooter::FirstPage ? 1 : n == headerfooter::EvenPages ? 2 : 0);
        return Reference<XText>(v[at], UNO_QUERY);
    }
};

constexpr const char* kSideNames[] = {"HeaderIsOn",     "FooterIsOn", "HeaderText",      "HeaderTextFirst",
                                      "HeaderTextLeft", "FooterText", "FooterTextFirst", "FooterTextLeft"};
constexpr int kSides = 8;

// What is kept of the page styles' sides, emptied once something was counted or a page setup was written.
std::map<OUString, css::uno::Sequence<Any>>& KeptSides(const DocPtr& d) {
    DocState::StyleSides& kept = d->styleSides;
    if (kept.edits != d->edits || kept.pageStyleWrites != d->pageStyleWrites) {
        kept.byStyle.clear();
        kept.edits = d->edits;
        kept.pageStyleWrites = d->pageStyleWrites;
    }
    return kept.byStyle;
}

// Read in one call, and kept while nothing was counted and no page setup was written since: every seek, header
// and section member asks for them. A header text is one object for as long as its header is on.
Sides SidesOf(const DocPtr& d, const OUString& name, const Reference<XPropertySet>& style) {
    auto& byStyle = KeptSides(d);
    auto found = byStyle.find(name);
    if (found != byStyle.end()) return Sides{found->second};
    css::uno::Sequence<OUString> names(kSides);
    for (int i = 0; i < kSides; ++i) names.getArray()[i] = OUString::createFromAscii(kSideNames[i]);
    Sides sides{PageStyleFace(d, style).multi->getPropertyValues(names)};
    byStyle[name] = sides.v;
    return sides;
}

// A page style as the section list first meets it: its follow style, with its sides (kept as SidesOf keeps
// them) and its name given to its face, all in one call.
OUString ReadStyleFacts(const DocPtr& d, const OUString& name, const Reference<XPropertySet>& style) {
    css::uno::Sequence<OUString> names(kSides + 1);
    for (int i = 0; i < kSides; ++i) names.getArray()[i] = OUString::createFromAscii(kSideNames[i]);
    names.getArray()[kSides] = "FollowStyle";
    DocState::PageStyleFace& face = PageStyleFace(d, style);
    const css::uno::Sequence<Any> v = face.multi->getPropertyValues(names);
    if (v.getLength() != kSides + 1) Fail(errnum::NotAvailable, "Sections：无法读取页面样式");
    // Asked for by this name, the style has it: no member of ours renames a page style.
    if (!face.name) face.name = name;
    KeptSides(d)[name] = css::uno::Sequence<Any>(v.getConstArray(), kSides);
    OUString follow;
    v[kSides] >>= follow;
    return follow;
}

// The same text: the engine hands out one object for one text, so two texts asked for as texts are one only
// when they are one reference.
bool SameText(const Reference<XText>& a, const Reference<XText>& b) {
    return a.is() && a.get() == b.get();
}

// The text of a header or footer of a section, switched on when it is off: Word's sections always have them.
Reference<XText> HfText(const DocPtr& d, const SectionInfo& sec, bool header, long item) {
    const bool ownFirst = item == headerfooter::FirstPage && !sec.firstStyle.isEmpty();
    if (ownFirst) item = headerfooter::Primary;
    const OUString& name = ownFirst ? sec.firstStyle : sec.style;
    const Reference<XPropertySet>& ps = ownFirst ? sec.firstProps : sec.styleProps;
    Sides sides = SidesOf(d, name, ps);
    if (!sides.On(header)) {
        MarkUncountedChange(d);
        d->styleSides.byStyle.erase(name);
        ps->setPropertyValue(OUString::createFromAscii(header ? "HeaderIsOn" : "FooterIsOn"), Any(true));
        sides = SidesOf(d, name, ps);
    }
    Reference<XText> t = sides.Text(header, item);
    if (!t.is()) Fail(errnum::NotAvailable, "HeaderFooter.Range：此页眉或页脚不可用");
    if (!IsHeaderFooterText(d, t)) d->headerFooterTexts.push_back(t);
    return t;
}

// The section a range of the main text starts in: its start is what the comparison weighs, so a range needs no
// collapsing first.
long SectionOfBodyPosition(const DocPtr& d, const std::vector<SectionInfo>& secs, const Reference<XTextRange>& pos) {
    if (secs.size() < 2) return 0;
    if (!d->bodyCompare.is()) d->bodyCompare.set(Body(d), UNO_QUERY_THROW);
    const Reference<css::text::XTextRangeCompare>& cmp = d->bodyCompare;
    long k = 0;
    for (long i = 1; i < static_cast<long>(secs.size()); ++i)
        if (cmp->compareRegionStarts(secs[i].start, pos) >= 0) k = i;
    return k;
}

}  // namespace

bool IsHeaderFooterText(const DocPtr& doc, const Reference<XText>& text) {
    return text.is() && std::any_of(doc->headerFooterTexts.begin(), doc->headerFooterTexts.end(),
                                    [&](const Reference<XText>& t) { return t.get() == text.get(); });
}

bool SpansWholeStory(const Reference<XText>& story, const Reference<XTextCursor>& cur) {
    try {
        Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY);
        if (!cmp.is()) return false;
        Reference<XTextCursor> all = story->createTextCursor();
        all->gotoStart(false);
        all->gotoEnd(true);
        return cmp->compareRegionStarts(Rg(all), Rg(cur)) == 0 && cmp->compareRegionEnds(Rg(all), Rg(cur)) == 0;
    } catch (const css::uno::Exception&) {
        // A cursor inside a table of the story, or in another story.
        return false;
    }
}

Reference<XTextCursor> WithoutTables(const DocPtr& doc, const Reference<XText>& story) {
    if (TablesIn(doc) != 0) return WithoutTables(story);
    Reference<XTextCursor> all = story->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    return all;
}

bool IsMainText(const DocPtr& doc, const Reference<XText>& story) {
    Reference<css::text::XTextDocument> td(doc->component, UNO_QUERY);
    return td.is() && story.is() && td->getText() == story;
}

Reference<XTextCursor> WithoutTables(const Reference<XText>& story) {
    Reference<css::container::XEnumerationAccess> ea(story, UNO_QUERY);
    if (ea.is()) {
        std::vector<Reference<css::text::XTextContent>> tables;
        Reference<css::container::XEnumeration> en = ea->createEnumeration();
        while (en->hasMoreElements()) {
            Reference<css::lang::XServiceInfo> si(en->nextElement(), UNO_QUERY);
            Reference<css::text::XTextContent> c(si, UNO_QUERY);
            if (si.is() && c.is() && si->supportsService("com.sun.star.text.TextTable")) tables.push_back(c);
        }
        for (const auto& t : tables) story->removeTextContent(t);
    }
    Reference<XTextCursor> all = story->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    return all;
}

namespace {

// ---- paragraph formats, borders ----

long WordAlignment(const Reference<XPropertySet>& p) {
    sal_Int16 adjust = 0;
    Any a = p->getPropertyValue("ParaAdjust");
    if (!(a >>= adjust)) return word::Undefined;
    switch (static_cast<css::style::ParagraphAdjust>(adjust)) {
        case css::style::ParagraphAdjust_RIGHT:
            return align::Right;
        case css::style::ParagraphAdjust_CENTER:
            return align::Center;
        case css::style::ParagraphAdjust_BLOCK:
        case css::style::ParagraphAdjust_STRETCH: {
            sal_Int16 last = 0;
            p->getPropertyValue("ParaLastLineAdjust") >>= last;
            return last == css::style::ParagraphAdjust_BLOCK ? align::Distribute : align::Justify;
        }
        default:
            return align::Left;
    }
}

// A Word alignment as the engine's paragraph adjustment and that of a paragraph's last line.
std::pair<css::style::ParagraphAdjust, css::style::ParagraphAdjust> AdjustOf(long v) {
    css::style::ParagraphAdjust adjust = css::style::ParagraphAdjust_LEFT;
    css::style::ParagraphAdjust last = css::style::ParagraphAdjust_LEFT;
    switch (v) {
        case align::Left:
            break;
        case align::Center:
            adjust = css::style::ParagraphAdjust_CENTER;
            break;
        case align::Right:
            adjust = css::style::ParagraphAdjust_RIGHT;
            break;
        case align::Justify:
            adjust = css::style::ParagraphAdjust_BLOCK;
            break;
        case align::Distribute:
            adjust = css::style::ParagraphAdjust_BLOCK;
            last = css::style::ParagraphAdjust_BLOCK;
            break;
        default:
            Fail(errnum::InvalidArgument, "ParagraphFormat.Alignment：数值超出范围");
    }
    return {adjust, last};
}

void SetWordAlignment(const Reference<XPropertySet>& p, long v) {
    const auto [adjust, last] = AdjustOf(v);
    p->setPropertyValue("ParaAdjust", Any(static_cast<sal_Int16>(adjust)));
    p->setPropertyValue("ParaLastLineAdjust", Any(static_cast<sal_Int16>(last)));
}

const char* BorderName(long index) {
    switch (index) {
        case border::Top:
            return "TopBorder";
        case border::Left:
            return "LeftBorder";
        case border::Bottom:
            return "BottomBorder";
        case border::Right:
            return "RightBorder";
        default:
            Fail(errnum::InvalidArgument, "Borders.Item：集合中不存在所需的成员");
    }
}

class OfficeBorder : public word::Border {
public:
    OfficeBorder(DocPtr d, Reference<XPropertySet> p, const char* name)
        : d_(std::move(d)), p_(std::move(p)), name_(name) {}
    long LineStyle() override {
        return InvokeR<long>(d_, "Border.LineStyle", [&] {
            css::table::BorderLine2 b;
            p_->getPropertyValue(OUString::createFromAscii(name_)) >>= b;
            const bool drawn = b.LineWidth > 0 || b.OuterLineWidth > 0 || b.InnerLineWidth > 0;
            return drawn && b.LineStyle != css::table::BorderLineStyle::NONE ? linestyle::Single : linestyle::None;
        });
    }
    void LineStyle(long v) override {
        Invoke(d_, "Border.LineStyle", [&] {
            css::table::BorderLine2 b;
            if (v != linestyle::None) {
                b.LineStyle = css::table::BorderLineStyle::SOLID;
                b.LineWidth = 18;
                b.OuterLineWidth = 18;
            } else {
                b.LineStyle = css::table::BorderLineStyle::NONE;
            }
            p_->setPropertyValue(OUString::createFromAscii(name_), Any(b));
        });
    }

private:
    DocPtr d_;
    Reference<XPropertySet> p_;
    const char* name_;
};

class OfficeBorders : public word::Borders {
public:
    OfficeBorders(DocPtr d, Reference<XPropertySet> p) : d_(std::move(d)), p_(std::move(p)) {}
    Ptr<word::Border> Item(long index) override { return std::make_shared<OfficeBorder>(d_, p_, BorderName(index)); }

private:
    DocPtr d_;
    Reference<XPropertySet> p_;
};

class OfficeParagraphFormat : public word::ParagraphFormat {
public:
    // `style`: p is a paragraph style's, else the paragraphs of a range.
    OfficeParagraphFormat(DocPtr d, Reference<XPropertySet> p, bool style = false)
        : d_(std::move(d)), p_(std::move(p)), style_(style) {}
    long Alignment() override {
        return InvokeR<long>(d_, "ParagraphFormat.Alignment", [&] { return WordAlignment(p_); });
    }
    void Alignment(long v) override {
        Invoke(d_, "ParagraphFormat.Alignment", [&] { SetWordAlignment(p_, v); });
    }
    long LineSpacingRule() override {
        return InvokeR<long>(d_, "ParagraphFormat.LineSpacingRule", [&] { return GetLineSpacingRule(p_, style_); });
    }
    void LineSpacingRule(long v) override {
        const LineSpacingValue known = style_ ? std::nullopt : KnownLineSpacing(*d_, p_);
        LineSpacingValue set;
        Invoke(d_, "ParagraphFormat.LineSpacingRule", [&] { set = SetLineSpacingRule(p_, style_, v, known); });
        KeepLineSpacing(*d_, p_, style_ ? std::nullopt : set);
    }
    float LineSpacing() override {
        return InvokeR<float>(d_, "ParagraphFormat.LineSpacing",
                              [&] { return GetParaMeasure(p_, style_, ParaMeasure::LineSpacing); });
    }
    void LineSpacing(float v) override {
        const LineSpacingValue known = style_ ? std::nullopt : KnownLineSpacing(*d_, p_);
        LineSpacingValue set;
        Invoke(d_, "ParagraphFormat.LineSpacing", [&] { set = SetLineSpacing(p_, style_, v, known); });
        KeepLineSpacing(*d_, p_, style_ ? std::nullopt : set);
    }
#define OFFICE_PF_MEASURE(Member)                                                                            \
    float Member() override {                                                                                \
        return InvokeR<float>(d_, "ParagraphFormat." #Member,                                                \
                              [&] { return GetParaMeasure(p_, style_, ParaMeasure::Member); });              \
    }                                                                                                        \
    void Member(float v) override {                                                                          \
        Invoke(d_, "ParagraphFormat." #Member, [&] { SetParaMeasure(p_, style_, ParaMeasure::Member, v); }); \
    }
    OFFICE_PF_MEASURE(LeftIndent)
    OFFICE_PF_MEASURE(RightIndent)
    OFFICE_PF_MEASURE(FirstLineIndent)
    OFFICE_PF_MEASURE(CharacterUnitLeftIndent)
    OFFICE_PF_MEASURE(CharacterUnitRightIndent)
    OFFICE_PF_MEASURE(CharacterUnitFirstLineIndent)
    OFFICE_PF_MEASURE(SpaceBefore)
    OFFICE_PF_MEASURE(SpaceAfter)
    OFFICE_PF_MEASURE(LineUnitBefore)
    OFFICE_PF_MEASURE(LineUnitAfter)
#undef OFFICE_PF_MEASURE
    long SpaceBeforeAuto() override {
        return InvokeR<long>(d_, "ParagraphFormat.SpaceBeforeAuto", [&] { return GetAutoSpacing(*d_, p_, style_, true); });
    }
    void SpaceBeforeAuto(long v) override {
        Invoke(d_, "ParagraphFormat.SpaceBeforeAuto", [&] { SetAutoSpacing(*d_, p_, style_, true, v); });
    }
    long SpaceAfterAuto() override {
        return InvokeR<long>(d_, "ParagraphFormat.SpaceAfterAuto", [&] { return GetAutoSpacing(*d_, p_, style_, false); });
    }
    void SpaceAfterAuto(long v) override {
        Invoke(d_, "ParagraphFormat.SpaceAfterAuto", [&] { SetAutoSpacing(*d_, p_, style_, false, v); });
    }
    Ptr<word::Borders> Borders() override { return std::make_shared<OfficeBorders>(d_, p_); }

private:
    DocPtr d_;
    Reference<XPropertySet> p_;
    bool style_;
};

// ---- styles ----

class OfficeStyle : public word::Style {
public:
    OfficeStyle(DocPtr d, Reference<XPropertySet> p) : d_(std::move(d)), p_(std::move(p)) {}
    Text NameLocal() override {
        return InvokeR<std::string>(d_, "Style.NameLocal", [&] {
            OUString n;
            p_->getPropertyValue("DisplayName") >>= n;
            return ToUtf8(n);
        });
    }
    Ptr<word::ParagraphFormat> ParagraphFormat() override {
        return std::make_shared<OfficeParagraphFormat>(d_, p_, true);
    }

private:
    DocPtr d_;
    Reference<XPropertySet> p_;
};

class OfficeStyles : public word::Styles {
public:
    explicit OfficeStyles(DocPtr d) : d_(std::move(d)) {}
    // By the name the engine knows the style by, or by the name it shows.
    Ptr<word::Style> Item(const Text& name) override {
        Reference<XPropertySet> found;
        Invoke(d_, "Styles.Item", [&] {
            if (!d_->paragraphStyles.is()) d_->paragraphStyles = Family(d_, "ParagraphStyles");
            const Reference<css::container::XNameAccess>& paras = d_->paragraphStyles;
            const OUString wanted = FromUtf8(name);
            auto known = d_->paragraphStyleByName.find(wanted);
            if (known != d_->paragraphStyleByName.end()) {
                found = known->second;
                return;
            }
            if (paras->hasByName(wanted)) {
                found.set(paras->getByName(wanted), UNO_QUERY);
                if (found.is()) d_->paragraphStyleByName[wanted] = found;
                return;
            }
            for (const OUString& n : paras->getElementNames()) {
                Reference<XPropertySet> p(paras->getByName(n), UNO_QUERY);
                OUString shown;
                if (p.is() && (p->getPropertyValue("DisplayName") >>= shown) && shown == wanted) {
                    found = p;
                    return;
                }
            }
        });
        if (!found.is()) Fail(errnum::NoSuchItem, "Styles.Item：集合中不存在所需的成员：" + name);
        return std::make_shared<OfficeStyle>(d_, found);
    }
    Ptr<word::Style> Item(long builtin) override {
        switch (builtin) {
            case style::Normal:
                return Item(Text("Standard"));
            case style::Header:
                return Item(Text("Header"));
            case style::Footer:
                return Item(Text("Footer"));
            default:
                Fail(errnum::NoSuchItem, "Styles.Item：集合中不存在所需的成员");
        }
    }

private:
    DocPtr d_;
};

// ---- page numbers ----

class OfficePageNumber : public word::PageNumber {
public:
    explicit OfficePageNumber(long a) : a_(a) {}
    long Alignment() override { return a_; }

private:
    long a_;
};

class OfficePageNumbers : public word::PageNumbers {
public:
    OfficePageNumbers(DocPtr d, Reference<XText> t) : d_(std::move(d)), t_(std::move(t)) {}
    long Count() override {
        return InvokeR<long>(d_, "PageNumbers.Count", [&] {
            if (!d_->textFields.is()) {
                Reference<css::text::XTextFieldsSupplier> fs(d_->component, UNO_QUERY_THROW);
                d_->textFields = fs->getTextFields();
            }
            // Read to its end without asking before each field: each question is a round trip.
            Reference<css::container::XEnumeration> en = d_->textFields->createEnumeration();
            long n = 0;
            for (Any element; NextElement(en, element);) {
                Reference<css::text::XTextField> field;
                element >>= field;
                if (!field.is()) continue;
                const DocState::FieldFacts* facts = FactsOf(field);
                if (facts && facts->pageNumber && Same(facts->text, t_)) ++n;
            }
            return n;
        });
    }
    // A PAGE field in a paragraph of its own at the end of the header or footer, aligned as asked (inside and
    // outside become left and right: a paragraph has no alignment that follows the page side).
    Ptr<word::PageNumber> Add(OptLong Align, OptLong) override {
        const long a = Align.value_or(pagenumber::Right);
        if (a < 0 || a > 4) Fail(errnum::InvalidArgument, "PageNumbers.Add：数值超出范围");
        // A number in a header or footer leaves the main text and the page styles as they are.
        Read(d_, "PageNumbers.Add", [&] {
            ChangeScope changes{*d_, !IsHeaderFooterText(d_, t_)};
            if (!t_->getString().isEmpty())
                t_->insertControlCharacter(t_->getEnd(), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
            const Reference<css::lang::XMultiServiceFactory> f = Factory(d_);
            Reference<XPropertySet> field(f->createInstance("com.sun.star.text.TextField.PageNumber"), UNO_QUERY_THROW);
            field->setPropertyValue("NumberingType", Any(static_cast<sal_Int16>(4)));  // arabic
            field->setPropertyValue("SubType", Any(css::text::PageNumberType_CURRENT));
            Reference<css::text::XTextField> content(field, UNO_QUERY_THROW);
            // Appended with its paragraph's adjustments in one call: they go to the paragraph the number
            // stands in, the last one, and to no other.
            static const long kAlign[] = {align::Left, align::Center, align::Right, align::Left, align::Right};
            const auto [adjust, last] = AdjustOf(kAlign[a]);
            css::uno::Sequence<css::beans::PropertyValue> props(2);
            props.getArray()[0].Name = "ParaAdjust";
            props.getArray()[0].Value <<= static_cast<sal_Int16>(adjust);
            props.getArray()[1].Name = "ParaLastLineAdjust";
            props.getArray()[1].Value <<= static_cast<sal_Int16>(last);
            Reference<css::text::XTextContentAppend> append(t_, UNO_QUERY_THROW);
            append->appendTextContent(Reference<css::text::XTextContent>(content.get()), props);
            d_->fieldFacts[content.get()] = DocState::FieldFacts{Reference<XInterface>(content.get()), true, t_};
        });
        return std::make_shared<OfficePageNumber>(a);
    }

private:
    // A field's facts, read the first time it is met: a field stays where it was inserted and what it is.
    const DocState::FieldFacts* FactsOf(const Reference<css::text::XTextField>& field) {
        auto found = d_->fieldFacts.find(field.get());
        if (found != d_->fieldFacts.end()) return &found->second;
        DocState::FieldFacts facts{Reference<XInterface>(field.get()), false, nullptr};
        Reference<css::lang::XServiceInfo> info(field, UNO_QUERY);
        if (!info.is()) return nullptr;
        facts.pageNumber = info->supportsService("com.sun.star.text.TextField.PageNumber");
        if (facts.pageNumber) {
            Reference<XTextRange> at = field->getAnchor();
            if (!at.is()) return nullptr;
            facts.text = at->getText();
        }
        return &(d_->fieldFacts[field.get()] = facts);
    }
    DocPtr d_;
    Reference<XText> t_;
};

// ---- inline pictures ----

float Points(sal_Int32 mm100) {
    return static_cast<float>(mm100) * 72.0f / 2540.0f;
}
sal_Int32 Mm100(float pt) {
    return static_cast<sal_Int32>(pt * 2540.0f / 72.0f + 0.5f);
}

class OfficeInlineShape : public word::InlineShape, public UnoBacked {
public:
    OfficeInlineShape(DocPtr d, Reference<XPropertySet> g) : d_(std::move(d)), g_(std::move(g)) {}
    Reference<css::uno::XInterface> unoObject() const override { return Reference<css::uno::XInterface>(g_, UNO_QUERY); }
    // Writer keeps a picture's alternative text as its description.
    Text AlternativeText() override {
        return InvokeR<std::string>(d_, "InlineShape.AlternativeText", [&] {
            OUString v;
            g_->getPropertyValue("Description") >>= v;
            return ToUtf8(v);
        });
    }
    void AlternativeText(const Text& v) override {
        Invoke(d_, "InlineShape.AlternativeText", [&] { g_->setPropertyValue("Description", Any(FromUtf8(v))); });
    }
    Ptr<word::Hyperlink> Hyperlink() override {
        Invoke(d_, "InlineShape.Hyperlink", [&] {
            if (PictureLinkOf(g_).isEmpty()) Fail(errnum::NotAvailable, "InlineShape.Hyperlink：此图片没有超链接");
        });
        return MakePictureLink(d_, g_, true);
    }
    Ptr<word::Range> Range() override {
        Ptr<word::Range> r;
        Invoke(d_, "InlineShape.Range", [&] {
            Reference<XTextRange> at = Reference<css::text::XTextContent>(g_, UNO_QUERY_THROW)->getAnchor();
            Reference<XText> t = at->getText();
            Reference<XTextCursor> c = t->createTextCursorByRange(at->getStart());
            c->goRight(1, true);
            r = MakeRange(d_, t, c, false);
        });
        return r;
    }
    float Height() override {
        return InvokeR<float>(d_, "InlineShape.Height", [&] { return Points(Size().Height); });
    }
    void Height(float v) override {
        Invoke(d_, "InlineShape.Height", [&] {
            css::awt::Size s = Size();
            s.Height = Mm100(v);
            g_->setPropertyValue("Size", Any(s));
        });
    }
    float Width() override {
        return InvokeR<float>(d_, "InlineShape.Width", [&] { return Points(Size().Width); });
    }
    void Width(float v) override {
        Invoke(d_, "InlineShape.Width", [&] {
            css::awt::Size s = Size();
            s.Width = Mm100(v);
            g_->setPropertyValue("Size", Any(s));
        });
    }
    // Writer keeps no aspect lock on a picture set through its size: width and height are always set apart.
    long LockAspectRatio() override { return word::False; }
    void LockAspectRatio(long) override {}
    void Select() override {
        Invoke(d_, "InlineShape.Select", [&] {
            Reference<XTextRange> at = Reference<css::text::XTextContent>(g_, UNO_QUERY_THROW)->getAnchor();
            d_->selText = at->getText();
            d_->selCursor = d_->selText->createTextCursorByRange(at->getStart());
            d_->selCursor->goRight(1, true);
        });
    }
    void Delete() override {
        Invoke(d_, "InlineShape.Delete", [&] {
            Reference<css::text::XTextContent> c(g_, UNO_QUERY_THROW);
            c->getAnchor()->getText()->removeTextContent(c);
        });
    }
    // The picture leaves the line and floats, anchored at its paragraph, where it stood.
    Ptr<word::Shape> ConvertToShape() override {
        Ptr<word::Shape> shape;
        Invoke(d_, "InlineShape.ConvertToShape", [&] {
            g_->setPropertyValue("AnchorType", Any(css::text::TextContentAnchorType_AT_PARAGRAPH));
            g_->setPropertyValue("HoriOrient", Any(css::text::HoriOrientation::NONE));
            g_->setPropertyValue("VertOrient", Any(css::text::VertOrientation::NONE));
            shape = MakeFloatingShape(d_, Reference<css::uno::XInterface>(g_, UNO_QUERY));
        });
        return shape;
    }

private:
    css::awt::Size Size() {
        css::awt::Size s;
        g_->getPropertyValue("Size") >>= s;
        return s;
    }
    DocPtr d_;
    Reference<XPropertySet> g_;
};

class OfficeInlineShapes : public word::InlineShapes {
public:
    // wholeBody: `t` is the main text and `span` all of it.
    OfficeInlineShapes(DocPtr d, Reference<XText> t, Reference<XTextCursor> span, bool wholeBody = false)
        : d_(std::move(d)), t_(std::move(t)), span_(std::move(span)), wholeBody_(wholeBody) {}
    long Count() override {
        return InvokeR<long>(d_, "InlineShapes.Count", [&] { return static_cast<long>(KeptList().size()); });
    }
    Ptr<word::InlineShape> Item(long index) override {
        Reference<XPropertySet> g;
        Invoke(d_, "InlineShapes.Item", [&] {
            auto v = KeptList();
            if (index >= 1 && index <= static_cast<long>(v.size())) g = v[index - 1];
        });
        if (!g.is()) Fail(errnum::NoSuchItem, "InlineShapes.Item：集合中不存在所需的成员");
        return std::make_shared<OfficeInlineShape>(d_, g);
    }
    // Embedded in the document, at the start of the range (or of the selection), in its natural size.
    Ptr<word::InlineShape> AddPicture(const Text& FileName, OptLong, OptLong, Ptr<word::Range>) override {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(FileName, ec))
            Fail(errnum::FileError, "InlineShapes.AddPicture：找不到文件：" + FileName);
        Reference<XPropertySet> g;
        // A picture in a header or footer leaves the main text and the page styles as they are.
        Read(d_, "InlineShapes.AddPicture", [&] {
            ChangeScope changes{*d_, !IsHeaderFooterText(d_, t_)};
            const PictureFile picture = LoadPictureFile(d_, FileName, "InlineShapes.AddPicture");
            const Reference<css::lang::XMultiServiceFactory> f = Factory(d_);
            g.set(f->createInstance("com.sun.star.text.TextGraphicObject"), UNO_QUERY_THROW);
            SetGraphicObject(g, css::text::TextContentAnchorType_AS_CHARACTER, picture, false);
            t_->insertTextContent(span_->getStart(), Reference<css::text::XTextContent>(g, UNO_QUERY_THROW), false);
        });
        if (!g.is()) Fail(errnum::FileError, "InlineShapes.AddPicture：无法插入图片：" + FileName);
        return std::make_shared<OfficeInlineShape>(d_, g);
    }

private:
    // A run asks for the count, then for every picture by its index: the main text's list is kept while the
    // document's change count stands (the span is this object's own cursor; a header's text changes uncounted).
    const std::vector<Reference<XPropertySet>>& KeptList() {
        if (wholeBody_) {
            body_ = KeptOrRead(d_, d_->bodyInlinePictures, [&] { return List(); });
            return *body_;
        }
        const std::uint64_t now = d_->edits;
        if (listAt_ == now) return list_;
        listAt_.reset();
        list_ = List();
        if (d_->edits == now && t_.get() == Body(d_).get()) listAt_ = now;
        return list_;
    }
    // The pictures anchored as characters inside the span, in text order.
    std::vector<Reference<XPropertySet>> List() {
        std::vector<std::pair<Reference<XTextRange>, Reference<XPropertySet>>> found;
        Reference<css::text::XTextGraphicObjectsSupplier> gs(d_->component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> all(gs->getGraphicObjects(), UNO_QUERY_THROW);
        Reference<css::text::XTextRangeCompare> cmp(t_, UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < all->getCount(); ++i) {
            Reference<XPropertySet> g(DrawingAt(d_, all, i), UNO_QUERY);
            Reference<css::text::XTextContent> c(g, UNO_QUERY);
            if (!g.is() || !c.is()) continue;
            css::text::TextContentAnchorType type{};
            g->getPropertyValue("AnchorType") >>= type;
            if (type != css::text::TextContentAnchorType_AS_CHARACTER) continue;
            Reference<XTextRange> at = c->getAnchor();
            if (!at.is() || !Same(at->getText(), t_)) continue;
            // The whole main text holds every picture anchored in it.
            if (wholeBody_) {
                found.push_back({at, g});
                continue;
            }
            if (cmp->compareRegionStarts(span_->getStart(), at) < 0) continue;
            if (cmp->compareRegionStarts(at, span_->getEnd()) < 0) continue;
            if (!span_->isCollapsed() && cmp->compareRegionStarts(at, span_->getEnd()) == 0) continue;
            found.push_back({at, g});
        }
        std::sort(found.begin(), found.end(),
                  [&](const auto& a, const auto& b) { return cmp->compareRegionStarts(a.first, b.first) > 0; });
        std::vector<Reference<XPropertySet>> out;
        for (auto& f : found) out.push_back(f.second);
        return out;
    }
    DocPtr d_;
    Reference<XText> t_;
    Reference<XTextCursor> span_;
    bool wholeBody_;
    std::optional<std::uint64_t> listAt_;
    std::vector<Reference<XPropertySet>> list_;
    std::shared_ptr<std::vector<Reference<XPropertySet>>> body_;
};

// ---- sections, headers and footers ----

class OfficeHeaderFooter : public word::HeaderFooter {
public:
    OfficeHeaderFooter(DocPtr d, long k, bool header, long item)
        : d_(std::move(d)), k_(k), header_(header), item_(item) {}
    long Index() override { return item_; }
    long IsHeader() override { return header_ ? word::True : word::False; }
    long Exists() override { return word::True; }
    Ptr<word::Range> Range() override {
        Ptr<word::Range> r;
        Invoke(d_, "HeaderFooter.Range", [&] {
            Reference<XText> t = Text();
            r = MakeRange(d_, t, Reference<XTextRange>(t, UNO_QUERY));
        });
        return r;
    }
    long LinkToPrevious() override {
        return ReadR<long>(d_, "HeaderFooter.LinkToPrevious", [&] {
            auto secs = SectionList(d_);
            if (k_ == 0 || k_ >= static_cast<long>(secs.size())) return word::False;
            return secs[k_].style == secs[k_ - 1].style ? word::True : word::False;
        });
    }
    void LinkToPrevious(long v) override {
        Invoke(d_, "HeaderFooter.LinkToPrevious", [&] {
            auto secs = SectionList(d_);
            if (k_ == 0 || k_ >= static_cast<long>(secs.size())) return;
            const bool linked = secs[k_].style == secs[k_ - 1].style;
            if ((v != word::False) != linked) MarkUncountedChange(d_);
            const auto first = [&] {
                return secs[k_].first.is() ? secs[k_].first : Reference<XPropertySet>(secs[k_].start, UNO_QUERY_THROW);
            };
            if (v != word::False && !linked) {
                first()->setPropertyValue("PageDescName", Any(secs[k_ - 1].style));
            } else if (v == word::False && linked) {
                first()->setPropertyValue("PageDescName", Any(CopyStyle(secs[k_ - 1].style)));
            }
        });
    }
    Ptr<word::PageNumbers> PageNumbers() override {
        Reference<XText> t;
        Invoke(d_, "HeaderFooter.PageNumbers", [&] { t = Text(); });
        return std::make_shared<OfficePageNumbers>(d_, t);
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        Reference<XText> t;
        Invoke(d_, "HeaderFooter.InlineShapes", [&] { t = Text(); });
        Reference<XTextCursor> all = t->createTextCursor();
        all->gotoStart(false);
        all->gotoEnd(true);
        return std::make_shared<OfficeInlineShapes>(d_, t, all);
    }
    // The header's text is asked for only when a shape is added: asking switches a page's header on.
    Ptr<word::Shapes> Shapes() override {
        return MakeHeaderShapes(d_, [d = d_, k = k_, header = header_, item = item_] {
            auto secs = SectionList(d);
            if (k >= static_cast<long>(secs.size())) Fail(5825, "HeaderFooter：该节已被删除");
            return HfText(d, secs[k], header, item);
        });
    }

private:
    Reference<XText> Text() {
        auto secs = SectionList(d_);
        if (k_ >= static_cast<long>(secs.size())) Fail(5825, "HeaderFooter：该节已被删除");
        return HfText(d_, secs[k_], header_, item_);
    }
    // A page style of the section's own, like the previous one, with copies of its headers and footers.
    OUString CopyStyle(const OUString& from) {
        Reference<css::container::XNameContainer> pages(Family(d_, "PageStyles"), UNO_QUERY_THROW);
        OUString name;
        for (int i = 1;; ++i) {
            name = "OrvantaSection" + OUString::number(i);
            if (!pages->hasByName(name)) break;
        }
        Reference<css::lang::XMultiServiceFactory> f(d_->component, UNO_QUERY_THROW);
        Reference<css::style::XStyle> style(f->createInstance("com.sun.star.style.PageStyle"), UNO_QUERY_THROW);
        pages->insertByName(name, Any(style));
        Reference<XPropertySet> src = PageStyle(d_, from), dst(style, UNO_QUERY_THROW);
        for (const css::beans::Property& prop : src->getPropertySetInfo()->getProperties()) {
            if (prop.Attributes & css::beans::PropertyAttribute::READONLY) continue;
            if (prop.Name.indexOf("Text") >= 0 && (prop.Name.startsWith("Header") || prop.Name.startsWith("Footer")))
                continue;
            if (prop.Name == "FollowStyle") continue;
            try {
                dst->setPropertyValue(prop.Name, src->getPropertyValue(prop.Name));
            } catch (const css::uno::Exception&) {
                // A property the new style does not take stays as the new style has it.
            }
        }
        // A shared header is one text under several names: each text is copied once.
        std::vector<Reference<XInterface>> copied;
        for (bool header : {true, false}) {
            if (!Flag(src, header ? "HeaderIsOn" : "FooterIsOn")) continue;
            for (long item : {headerfooter::Primary, headerfooter::FirstPage, headerfooter::EvenPages}) {
                const OUString prop = OUString::createFromAscii(TextProperty(header, item).c_str());
                Reference<css::text::XTextCopy> from(src->getPropertyValue(prop), UNO_QUERY);
                Reference<css::text::XTextCopy> to(dst->getPropertyValue(prop), UNO_QUERY);
                if (!from.is() || !to.is() || Same(from, to)) continue;
                Reference<XInterface> key(to, UNO_QUERY);
                if (std::find(copied.begin(), copied.end(), key) != copied.end()) continue;
                copied.push_back(key);
                to->copyText(from);
            }
        }
        return name;
    }
    DocPtr d_;
    long k_;
    bool header_;
    long item_;
};

class OfficeHeadersFooters : public word::HeadersFooters {
public:
    OfficeHeadersFooters(DocPtr d, long k, bool header) : d_(std::move(d)), k_(k), header_(header) {}
    long Count() override { return 3; }
    Ptr<word::HeaderFooter> Item(long index) override {
        if (index < 1 || index > 3) Fail(errnum::NoSuchItem, "HeadersFooters.Item：集合中不存在所需的成员");
        return std::make_shared<OfficeHeaderFooter>(d_, k_, header_, index);
    }

private:
    DocPtr d_;
    long k_;
    bool header_;
};

class OfficeSection : public word::Section {
public:
    OfficeSection(DocPtr d, long k) : d_(std::move(d)), k_(k) {}
    long Index() override { return k_ + 1; }
    Ptr<word::Range> Range() override {
        Ptr<word::Range> r;
        Invoke(d_, "Section.Range", [&] {
            auto secs = SectionList(d_);
            if (k_ >= static_cast<long>(secs.size())) Fail(5825, "Section：该节已被删除");
            Reference<XText> body = Body(d_);
            // The first section starts at the first paragraph, where a new cursor of the main text stands.
            Reference<XTextCursor> c =
                k_ == 0 ? body->createTextCursor() : body->createTextCursorByRange(StartOf(secs, k_));
            if (k_ + 1 < static_cast<long>(secs.size())) {
                c->gotoRange(StartOf(secs, k_ + 1), true);
            } else {
                c->gotoEnd(true);
            }
            r = MakeSectionRange(d_, body, c, k_);
        });
        return r;
    }
    // The section's page style, and the style of its first page where that has one of its own.
    Ptr<word::PageSetup> PageSetup() override {
        return MakePageSetup(d_, [d = d_, k = k_] {
            auto secs = SectionList(d);
            if (k >= static_cast<long>(secs.size())) Fail(5825, "PageSetup：该节已被删除");
            std::vector<Reference<XPropertySet>> styles;
            if (!secs[k].firstStyle.isEmpty()) styles.push_back(secs[k].firstProps);
            styles.push_back(secs[k].styleProps);
            return styles;
        });
    }
    Ptr<word::HeadersFooters> Headers() override { return std::make_shared<OfficeHeadersFooters>(d_, k_, true); }
    Ptr<word::HeadersFooters> Footers() override { return std::make_shared<OfficeHeadersFooters>(d_, k_, false); }

private:
    // A section's start, asked for once while nothing was counted: the walks ask for a section's range again.
    Reference<XTextRange> StartOf(const std::vector<SectionInfo>& secs, long k) {
        if (d_->sectionStartsAt != d_->edits) {
            d_->sectionStarts.clear();
            d_->sectionStartsAt = d_->edits;
        }
        Reference<XTextRange>& kept = d_->sectionStarts[k];
        if (!kept.is()) kept = secs[k].startCollapsed ? secs[k].start : secs[k].start->getStart();
        return kept;
    }
    DocPtr d_;
    long k_;
};

class OfficeSections : public word::Sections {
public:
    OfficeSections(DocPtr d, long first, long last) : d_(std::move(d)), first_(first), last_(last) {}
    long Count() override { return last_ - first_ + 1; }
    Ptr<word::Section> Item(long index) override {
        if (index < 1 || index > Count()) Fail(errnum::NoSuchItem, "Sections.Item：集合中不存在所需的成员");
        return std::make_shared<OfficeSection>(d_, first_ + index - 1);
    }

private:
    DocPtr d_;
    long first_, last_;
};

// ---- the window ----

// Where a text is a header or footer of a section: the first section whose page style shows it. Each page
// style's switches and texts are read in one call.
bool HeaderFooterOf(const DocPtr& d, const Reference<XText>& text, long& k, bool& header, long& item) {
    auto secs = SectionList(d);
    for (long i = 0; i < static_cast<long>(secs.size()); ++i) {
        if (!secs[i].firstStyle.isEmpty()) {
            const Sides fs = SidesOf(d, secs[i].firstStyle, secs[i].firstProps);
            for (bool h : {true, false}) {
                if (fs.On(h) && SameText(fs.Text(h, headerfooter::Primary), text)) {
                    k = i;
                    header = h;
                    item = headerfooter::FirstPage;
                    return true;
                }
            }
        }
        const Sides ps = SidesOf(d, secs[i].style, secs[i].styleProps);
        for (bool h : {true, false}) {
            if (!ps.On(h)) continue;
            for (long n : {headerfooter::Primary, headerfooter::FirstPage, headerfooter::EvenPages}) {
                if (SameText(ps.Text(h, n), text)) {
                    k = i;
                    header = h;
                    item = n;
                    return true;
                }
            }
        }
    }
    return false;
}

class OfficeView : public word::View {
public:
    explicit OfficeView(DocPtr d) : d_(std::move(d)) {}
    long Type() override { return d_->viewType; }
    void Type(long v) override {
        if (v < 1 || v > 7) Fail(errnum::InvalidArgument, "View.Type：数值超出范围");
        d_->viewType = v;
    }
    long SeekView() override { return d_->seekView; }
    // The selection goes to the start of the header or footer of the section it is in (the primary one for
    // the current page's), or back to the start of the main text.
    void SeekView(long v) override {
        Invoke(d_, "View.SeekView", [&] {
            Reference<XText> body = Body(d_);
            if (v == seek::MainDocument) {
                d_->selText = body;
                // A new cursor of the main text stands at its start (after a table it begins with).
                d_->selCursor = body->createTextCursor();
                d_->seekView = v;
                return;
            }
            bool header = true;
            long item = headerfooter::Primary;
            switch (v) {
                case seek::PrimaryHeader:
                case seek::CurrentPageHeader:
                    break;
                case seek::FirstPageHeader:
                    item = headerfooter::FirstPage;
                    break;
                case seek::EvenPagesHeader:
                    item = headerfooter::EvenPages;
                    break;
                case seek::PrimaryFooter:
                case seek::CurrentPageFooter:
                    header = false;
                    break;
                case seek::FirstPageFooter:
                    header = false;
                    item = headerfooter::FirstPage;
                    break;
                case seek::EvenPagesFooter:
                    header = false;
                    item = headerfooter::EvenPages;
                    break;
                default:
                    Fail(errnum::InvalidArgument, "View.SeekView：数值超出范围");
            }
            auto secs = SectionList(d_);
            long k = 0;
            bool h = true;
            long n = 1;
            if (!d_->selText.is() || Same(d_->selText, body)) {
                const auto& known = d_->selSection;
                if (known && known->cursor.get() == d_->selCursor.get() && known->at == d_->edits &&
                    known->moves == d_->selMoves && known->k < static_cast<long>(secs.size()))
                    k = known->k;
                else if (d_->selCursor.is())
                    k = SectionOfBodyPosition(d_, secs, Rg(d_->selCursor));
            } else if (!HeaderFooterOf(d_, d_->selText, k, h, n)) {
                k = 0;
            }
            Reference<XText> t = HfText(d_, secs[k], header, item);
            d_->selText = t;
            d_->selCursor = t->createTextCursor();
            // A new cursor stands at the start already, unless the text begins with a table: the new cursor
            // stands after it, the start is in its first cell.
            if (TablesIn(d_) != 0) d_->selCursor->gotoStart(false);
            d_->seekView = v;
        });
    }
    long DisplayBackgrounds() override { return d_->displayBackgrounds; }
    void DisplayBackgrounds(long v) override { d_->displayBackgrounds = v == word::False ? word::False : word::True; }

private:
    DocPtr d_;
};

class OfficePane : public word::Pane {
public:
    explicit OfficePane(DocPtr d) : d_(std::move(d)) {}
    Ptr<word::View> View() override { return std::make_shared<OfficeView>(d_); }

private:
    DocPtr d_;
};

class OfficeWindow : public word::Window {
public:
    explicit OfficeWindow(DocPtr d) : d_(std::move(d)) {}
    Ptr<word::View> View() override { return std::make_shared<OfficeView>(d_); }
    Ptr<word::Pane> ActivePane() override { return std::make_shared<OfficePane>(d_); }

private:
    DocPtr d_;
};

}  // namespace

std::vector<std::pair<OUString, Reference<XPropertySet>>> SectionPageStyles(const DocPtr& d) {
    const int declared = SectionsOnLoad(d);
    const bool kept = d->sections.value && d->sections.at == d->edits;
    if (declared <= 0 || NotesInBody(d) || !(declared == 1 || kept || SectionOffsetsOnLoad(d))) return {};
    const auto secs = SectionList(d);
    if (static_cast<int>(secs.size()) != declared) return {};
    std::vector<std::pair<OUString, Reference<XPropertySet>>> out;
    auto add = [&](const OUString& name, const Reference<XPropertySet>& props) {
        if (!props.is()) return false;
        for (const auto& o : out)
            if (o.first == name) return true;
        out.emplace_back(name, props);
        return true;
    };
    for (const auto& s : secs)
        if (!add(s.style, s.styleProps) || (!s.firstStyle.isEmpty() && !add(s.firstStyle, s.firstProps))) return {};
    return out;
}

Ptr<word::Sections> MakeSections(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextRange>& range) {
    long first = 0, last = 0;
    Invoke(doc, "Range.Sections", [&] {
        auto secs = SectionList(doc);
        Reference<XText> body = Body(doc);
        last = static_cast<long>(secs.size()) - 1;
        if (!range.is() || !Same(story, body)) return;  // a header's range: every section
        first = SectionOfBodyPosition(doc, secs, range);
        last = SectionOfBodyPosition(doc, secs, range->getEnd());
    });
    return std::make_shared<OfficeSections>(doc, first, last);
}

Ptr<word::HeaderFooter> MakeSelectionHeaderFooter(const DocPtr& doc) {
    long k = 0, item = 1;
    bool header = true;
    bool found = false;
    Invoke(doc, "Selection.HeaderFooter",
           [&] { found = doc->selText.is() && HeaderFooterOf(doc, doc->selText, k, header, item); });
    if (!found) Fail(4605, "Selection.HeaderFooter：此命令无效，所选内容不在页眉或页脚中");
    return std::make_shared<OfficeHeaderFooter>(doc, k, header, item);
}

Ptr<word::ParagraphFormat> MakeParagraphFormat(const DocPtr& doc, const Reference<XTextRange>& range) {
    return std::make_shared<OfficeParagraphFormat>(doc, Reference<XPropertySet>(range, UNO_QUERY_THROW));
}

Ptr<word::InlineShapes> MakeInlineShapes(const DocPtr& doc, const Reference<XText>& story,
                                         const Reference<XTextCursor>& span) {
    return std::make_shared<OfficeInlineShapes>(doc, story, story->createTextCursorByRange(Rg(span)));
}

Ptr<word::InlineShapes> MakeBodyInlineShapes(const DocPtr& doc) {
    Reference<XText> body = Body(doc);
    Reference<XTextCursor> all = body->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    return std::make_shared<OfficeInlineShapes>(doc, body, all, true);
}

Ptr<word::Styles> MakeStyles(const DocPtr& doc) {
    return std::make_shared<OfficeStyles>(doc);
}

Ptr<word::Window> MakeWindow(const DocPtr& doc) {
    return std::make_shared<OfficeWindow>(doc);
}

void InsertSectionBreak(const DocPtr& doc, const Reference<XText>& text, const Reference<XTextCursor>& at) {
    OUString style;
    Reference<XPropertySet> before(at, UNO_QUERY_THROW);
    before->getPropertyValue("PageStyleName") >>= style;
    text->insertControlCharacter(Rg(at), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    Reference<XPropertySet> p(at, UNO_QUERY_THROW);
    p->setPropertyValue("PageDescName", Any(style));
}

}  // namespace word::office
