// Hyperlinks on Writer: runs of the main text that carry a link target, and pictures whose Writer object
// carries one.
#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextSectionsSupplier.hpp>

#include <optional>

#include "word/office/office_model.h"

namespace word::office {

using css::beans::XPropertySet;
using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Where a picture keeps its link: a Writer picture in its link target, a drawing (a picture turned or flipped is
// one) in its hyperlink; empty when it can keep none.
OUString LinkProperty(const Reference<XPropertySet>& p) {
    if (!p.is()) return OUString();
    Reference<css::beans::XPropertySetInfo> info = p->getPropertySetInfo();
    if (info->hasPropertyByName("HyperLinkURL")) return "HyperLinkURL";
    if (info->hasPropertyByName("Hyperlink")) return "Hyperlink";
    return OUString();
}

// The address and the place inside the target, as one URL holds them.
std::pair<std::string, std::string> SplitUrl(const OUString& url) {
    const std::string u = ToUtf8(url);
    const auto hash = u.find('#');
    if (hash == std::string::npos) return {u, ""};
    return {u.substr(0, hash), u.substr(hash + 1)};
}
OUString JoinUrl(const std::string& address, const OptText& sub) {
    std::string url = address;
    if (sub && !sub->empty()) url += "#" + *sub;
    return FromUtf8(url);
}

class OfficeHyperlink : public word::Hyperlink {
public:
    OfficeHyperlink(DocPtr doc, LinkSpan span) : doc_(std::move(doc)), span_(std::move(span)) {}
    long Type() override { return hyperlinktype::Range; }
    Text Address() override { return SplitUrl(span_.url).first; }
    void Address(const Text& a) override {
        const OUString url = JoinUrl(a, SplitUrl(span_.url).second);
        SetSpanTarget(doc_, span_, url, "Hyperlink.Address");
        span_.url = url;
    }
    Text SubAddress() override { return SplitUrl(span_.url).second; }
    Ptr<word::Shape> Shape() override { Fail(errnum::NotAvailable, "Hyperlink.Shape：此超链接不在图形上"); }
    Ptr<word::Range> Range() override { return SpanRange(doc_, span_, "Hyperlink.Range"); }
    void Delete() override { SetSpanTarget(doc_, span_, OUString(), "Hyperlink.Delete"); }

private:
    DocPtr doc_;
    LinkSpan span_;
};

class OfficePictureLink : public word::Hyperlink {
public:
    OfficePictureLink(DocPtr doc, Reference<XPropertySet> p, bool inlinePicture)
        : doc_(std::move(doc)), p_(std::move(p)), inline_(inlinePicture) {}
    long Type() override { return inline_ ? hyperlinktype::InlineShape : hyperlinktype::Shape; }
    Text Address() override {
        return InvokeR<std::string>(doc_, "Hyperlink.Address", [&] { return SplitUrl(Url()).first; });
    }
    void Address(const Text& a) override {
        Invoke(doc_, "Hyperlink.Address",
               [&] { p_->setPropertyValue(LinkProperty(p_), Any(JoinUrl(a, SplitUrl(Url()).second))); });
    }
    Text SubAddress() override {
        return InvokeR<std::string>(doc_, "Hyperlink.SubAddress", [&] { return SplitUrl(Url()).second; });
    }
    Ptr<word::Shape> Shape() override {
        if (inline_) Fail(errnum::NotAvailable, "Hyperlink.Shape：此超链接在嵌入型图片上");
        return MakeFloatingShape(doc_, Reference<css::uno::XInterface>(p_, UNO_QUERY));
    }
    Ptr<word::Range> Range() override {
        if (!inline_) Fail(errnum::NotAvailable, "Hyperlink.Range：浮动图形的超链接没有文字范围");
        Ptr<word::Range> r;
        Invoke(doc_, "Hyperlink.Range", [&] {
            Reference<XTextRange> at = Reference<css::text::XTextContent>(p_, UNO_QUERY_THROW)->getAnchor();
            Reference<XText> t = at->getText();
            Reference<XTextCursor> c = t->createTextCursorByRange(at->getStart());
            c->goRight(1, true);
            r = MakeRange(doc_, t, c, false);
        });
        return r;
    }
    void Delete() override {
        Invoke(doc_, "Hyperlink.Delete", [&] {
            if (Url().isEmpty()) Fail(errnum::NotAvailable, "Hyperlink.Delete：此图片没有超链接");
            p_->setPropertyValue(LinkProperty(p_), Any(OUString()));
        });
    }

private:
    OUString Url() { return PictureLinkOf(p_); }
    DocPtr doc_;
    Reference<XPropertySet> p_;
    bool inline_;
};

bool AsCharacter(const Reference<XPropertySet>& p) {
    css::text::TextContentAnchorType type = css::text::TextContentAnchorType_AT_PARAGRAPH;
    return p->getPropertySetInfo()->hasPropertyByName("AnchorType") && (p->getPropertyValue("AnchorType") >>= type) &&
           type == css::text::TextContentAnchorType_AS_CHARACTER;
}
// Its anchor when it is anchored in the main text or in a cell of one of its tables; else null.
Reference<XTextRange> BodyAnchor(const Reference<XPropertySet>& p, const Reference<XText>& body) {
    Reference<css::text::XTextContent> c(p, UNO_QUERY);
    Reference<XTextRange> at = c.is() ? c->getAnchor() : Reference<XTextRange>();
    if (!at.is() || !(at->getText() == body || InStoryOrItsTables(body, at))) return {};
    return at;
}
// Where a picture stands in the main text, for ordering: a picture in a table cell stands at its table.
long BodyOffsetOf(const Reference<XText>& body, Reference<XTextRange> at) {
    for (int depth = 0; depth < 16 && !InStory(body, at); ++depth) {
        Reference<XPropertySet> p(at, UNO_QUERY);
        Reference<css::text::XTextContent> table;
        if (p.is() && p->getPropertySetInfo()->hasPropertyByName("TextTable")) p->getPropertyValue("TextTable") >>= table;
        if (!table.is()) return 0;
        at = table->getAnchor();
    }
    return OffsetOf(body, at->getStart());
}

// The main text's links where the package names the paragraphs that may hold them: those paragraphs' runs read
// as the main text's walk reads them, and each stretch of paragraphs between them asked once whether it holds
// one (the cursor over it from its first paragraph's start to its last one's end). Nullopt where a stretch holds
// one or a named paragraph none: the guess was wrong, the caller walks. `asLoaded`: the main text is the package's
// paragraphs alone, as loaded, so the elements inside a stretch need no asking whether they are tables. The
// paragraphs come from the main text's layout when one is kept at this count (that walk's, read already), else
// from a walk of their own.
template <typename Covers>
std::optional<std::vector<LinkSpan>> GuidedLinkSpans(const DocPtr& doc, const Reference<XText>& body,
                                                     const std::vector<int>& guess, bool asLoaded,
                                                     const Reference<XTextCursor>& c, const Covers& covers,
                                                     const MainLayout* layout) {
    Reference<css::container::XEnumeration> e;
    if (!layout) {
        if (!doc->bodyElements.is()) doc->bodyElements.set(body, UNO_QUERY_THROW);
        e = doc->bodyElements->createEnumeration();
    }
    std::vector<LinkSpan> out;
    long index = 0;
    Any element;
    auto next = [&](long at) {
        if (!layout) return NextElement(e, element);
        if (at >= static_cast<long>(layout->paras.size())) return false;
        element <<= layout->paras[static_cast<std::size_t>(at)].para;
        return true;
    };
    bool atStart = true;
    auto stretchHoldsLink = [&](const Reference<XTextRange>& first, const Reference<XTextRange>& last) {
        if (atStart)
            c->gotoStart(false);
        else
            c->gotoRange(first->getStart(), false);
        c->gotoRange(last->getEnd(), true);
        return covers();
    };
    Reference<XTextRange> first, previous;
    for (int wanted : guess) {
        if (wanted < index) return std::nullopt;
        for (; index < wanted; ++index) {
            if (!next(index)) return std::nullopt;
            // Only the stretch's ends are ranges the cursor needs (at the text's start, not its first).
            const bool end = index + 1 == wanted || (!first.is() && !atStart);
            if (asLoaded && !end) continue;
            Reference<XTextRange> range(element, UNO_QUERY);
            if (!range.is()) return std::nullopt;  // a table
            if (!first.is() && !atStart) first = range;
            previous = range;
        }
        if (!next(index)) return std::nullopt;
        ++index;
        if (previous.is() && stretchHoldsLink(first, previous)) return std::nullopt;
        first.clear();
        previous.clear();
        atStart = false;
        if (!asLoaded && !Reference<XTextRange>(element, UNO_QUERY).is()) return std::nullopt;  // a table
        Reference<css::container::XEnumerationAccess> para(element, UNO_QUERY);
        if (!para.is()) return std::nullopt;
        const size_t before = out.size();
        ParagraphLinkSpans(para, body, out);
        if (out.size() == before) return std::nullopt;
    }
    // The rest of the text after the last named paragraph.
    if (next(index)) {
        Reference<XTextRange> range(element, UNO_QUERY);
        if (!range.is()) return std::nullopt;
        c->gotoEnd(false);
        c->gotoRange(range->getStart(), true);
        if (covers()) return std::nullopt;
    }
    return out;
}

// The main text's links where it is paragraphs only and anchors no floating drawing (a link may stand on such
// an anchor alone, where no character carries it and a cursor sees none): one cursor asks whether a stretch
// holds a link, a paragraph at a time (a move and a question), and only the paragraphs that do have their runs
// read; none when the whole text holds none. Nullopt where the text is not so plain, or the cursor and the runs
// disagree.
std::optional<std::vector<LinkSpan>> PlainBodyLinkSpans(const DocPtr& doc, const Reference<XText>& body) {
    if (DrawingsInBody(doc)) return std::nullopt;
    // A package whose main text anchors nothing holds neither tables nor section breaks.
    if (AnchorsInBody(doc)) {
        if (TablesIn(doc) != 0) return std::nullopt;
        Reference<css::text::XTextSectionsSupplier> ss(doc->component, UNO_QUERY);
        if (!ss.is() || ss->getTextSections()->hasElements()) return std::nullopt;
    }
    // Made over the whole text at once: no table stands at its start, so it reaches from the first paragraph.
    Reference<XTextCursor> c = body->createTextCursorByRange(Rg(body));
    Reference<css::beans::XPropertyState> state(c, UNO_QUERY);
    if (!state.is()) return std::nullopt;
    auto covers = [&] { return state->getPropertyState("HyperLinkURL") != css::beans::PropertyState_DEFAULT_VALUE; };
    std::vector<LinkSpan> out;
    if (!covers()) return out;
    // Paragraphs deleted since the load number the rest anew: the package's numbers no longer name them.
    if (const std::vector<int>* guess = LinkParagraphsOnLoad(doc); guess && !guess->empty() && !doc->paragraphsDeleted) {
        // A layout kept at this count whose paragraphs are all the main text's own (no table's cell).
        const MainLayout* kept = KeptLayout(doc, false);
        if (kept && TablesIn(doc) != 0) kept = nullptr;
        if (kept) {
            for (const MappedParagraph& m : kept->paras)
                if (m.text.get() != body.get()) {
                    kept = nullptr;
                    break;
                }
        }
        // Nothing counted since the load: the main text is the package's paragraphs as it named them.
        if (auto guided = GuidedLinkSpans(doc, body, *guess, doc->edits == 0, c, covers, kept)) return guided;
        // The guess moved the cursor: back to the start the walk below takes it from.
        c->gotoStart(false);
    }
    // Where the text anchors nothing its layout is read at about the cost of the walk below, gives the holding
    // paragraphs without it, and is kept for the positions asked next.
    std::shared_ptr<MainLayout> layout;
    if (!AnchorsInBody(doc)) layout = MainTextLayout(doc);
    // The layout read at this count, its paragraphs all the main text's own.
    if (layout && !(doc->layout.value == layout && doc->layout.at == doc->edits)) layout.reset();
    if (!layout && KeptLayout(doc, false)) layout = doc->layout.value;
    if (layout)
        for (const MappedParagraph& m : layout->paras)
            if (m.text.get() != body.get()) {
                layout.reset();
                break;
            }
    std::vector<long> holding;
    long paragraphs = 0;
    if (layout && !layout->paras.empty()) {
        // Links stand in few paragraphs: a stretch known to hold one is halved and its first half asked (the
        // cursor over its paragraphs by their offsets, which are its steps), the second only when the first holds
        // one too, down to single paragraphs.
        const auto& paras = layout->paras;
        auto right = [&](long steps, bool extend) {
            for (; steps > 0; steps -= 32000)
                if (!c->goRight(static_cast<sal_Int16>(std::min<long>(steps, 32000)), extend)) return false;
            return true;
        };
        long from = 0, to = LayoutEnd(*layout) - 1;  // the cursor's span now: the whole text
        bool strayed = false;  // the cursor ran out of text: its steps and the layout's disagree
        auto holds = [&](std::size_t first, std::size_t last) {
            const long start = layout->starts[first], end = layout->starts[last] + paras[last].steps.back();
            if (start == end) return false;  // empty paragraphs: no character to carry one
            if (start == from) {
                c->collapseToStart();
            } else if (start == to) {
                c->collapseToEnd();
            } else {
                c->gotoStart(false);
                strayed = strayed || !right(start, false);
            }
            strayed = strayed || !right(end - start, true);
            from = start;
            to = end;
            return !strayed && covers();
        };
        std::function<void(std::size_t, std::size_t)> halve = [&](std::size_t first, std::size_t last) {
            if (first == last) return holding.push_back(static_cast<long>(first));
            const std::size_t mid = first + (last - first) / 2;
            if (!holds(first, mid)) return strayed ? void() : halve(mid + 1, last);
            halve(first, mid);
            if (holds(mid + 1, last)) halve(mid + 1, last);
        };
        halve(0, paras.size() - 1);
        if (strayed) return std::nullopt;
        paragraphs = static_cast<long>(paras.size());
    } else {
        // The indexes of the paragraphs that hold a link: the cursor reaches from the first paragraph not yet
        // asked about to the start of the next one, so the paragraph it took in last is the one that holds it.
        Reference<css::text::XParagraphCursor> pc(c, UNO_QUERY);
        if (!pc.is()) return std::nullopt;
        c->collapseToStart();
        for (long index = 0;; ++index) {
            paragraphs = index + 1;
            const bool more = pc->gotoNextParagraph(true);
            if (!more) c->gotoEnd(true);
            if (covers()) {
                holding.push_back(index);
                c->collapseToEnd();
            }
            if (!more) break;
        }
    }
    // The paragraphs the main text's own walk meets, in the same order: their runs read as that walk reads them.
    // The layout's paragraphs are that walk's, read at this count.
    if (layout && !(doc->layout.value == layout && doc->layout.at == doc->edits &&
                    static_cast<long>(layout->paras.size()) == paragraphs))
        layout.reset();
    Reference<css::container::XEnumeration> e;
    long index = 0;
    Any element;
    for (long wanted : holding) {
        Reference<css::container::XEnumerationAccess> para;
        if (layout && layout->paras[static_cast<std::size_t>(wanted)].text.get() == body.get()) {
            para.set(layout->paras[static_cast<std::size_t>(wanted)].para, UNO_QUERY);
        } else {
            if (!e.is()) e = Reference<css::container::XEnumerationAccess>(body, UNO_QUERY_THROW)->createEnumeration();
            for (; index <= wanted; ++index)
                if (!NextElement(e, element)) return std::nullopt;
            para.set(element, UNO_QUERY);
        }
        if (!para.is()) return std::nullopt;
        const size_t before = out.size();
        ParagraphLinkSpans(para, body, out);
        // A paragraph the cursor saw a link in and the walk did not: the two disagree, so the walk decides.
        if (out.size() == before) return std::nullopt;
    }
    return out;
}

}  // namespace

std::vector<LinkSpan> ReadBodyLinkSpans(const DocPtr& doc) {
    const Reference<XText> body = Body(doc);
    if (auto plain = PlainBodyLinkSpans(doc, body)) return *plain;
    return LinkSpans(body);
}

namespace {

struct Links {
    std::vector<LinkSpan> text;
    std::vector<Reference<XPropertySet>> inlinePictures, floating;
    size_t size() const { return text.size() + inlinePictures.size() + floating.size(); }
};

// The main text's links in text order, then its inline pictures' in text order, then its floating
// pictures' in their stacking order.
Links ReadLinks(const DocPtr& doc, bool drawings) {
    Links l;
    Reference<XText> body = Body(doc);
    l.text = BodyLinkSpans(doc);
    Reference<css::text::XTextGraphicObjectsSupplier> gs(doc->component, UNO_QUERY);
    if (gs.is()) {
        Reference<css::container::XIndexAccess> all(gs->getGraphicObjects(), UNO_QUERY_THROW);
        std::vector<std::pair<long, Reference<XPropertySet>>> found;
        const sal_Int32 count = all->getCount();
        for (sal_Int32 i = 0; i < count; ++i) {
            Reference<XPropertySet> g(DrawingAt(doc, all, i), UNO_QUERY);
            if (!g.is()) continue;
            // A Writer picture always has its link target and its anchor type: no need to ask whether.
            OUString url;
            css::text::TextContentAnchorType type = css::text::TextContentAnchorType_AT_PARAGRAPH;
            if (!(g->getPropertyValue("HyperLinkURL") >>= url) || url.isEmpty()) continue;
            if (!(g->getPropertyValue("AnchorType") >>= type) || type != css::text::TextContentAnchorType_AS_CHARACTER)
                continue;
            const Reference<XTextRange> at = BodyAnchor(g, body);
            if (!at.is()) continue;
            found.push_back({BodyOffsetOf(body, at), g});
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& f : found) l.inlinePictures.push_back(f.second);
    }
    if (drawings) {
        Reference<css::drawing::XDrawPageSupplier> dps(doc->component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < page->getCount(); ++i) {
            Reference<XPropertySet> p(DrawingAt(doc, page, i), UNO_QUERY);
            if (p.is() && !AsCharacter(p) && BodyAnchor(p, body).is() && !PictureLinkOf(p).isEmpty()) l.floating.push_back(p);
        }
    }
    return l;
}

}  // namespace

struct BodyLinks {
    Links links;
    bool drawings = false;
};

namespace {

// Read once while the document is unchanged: a run asks for the count, then for every link by its index.
Links ListLinks(const DocPtr& doc) {
    const bool drawings = DrawingsInBody(doc);
    auto kept = KeptOrRead(doc, doc->bodyLinkList, [&] { return BodyLinks{ReadLinks(doc, drawings), drawings}; });
    if (kept->drawings == drawings) return kept->links;
    return ReadLinks(doc, drawings);
}

class OfficeHyperlinks : public word::Hyperlinks {
public:
    // story: the text links of that text only (a frame's); none: the document's links.
    OfficeHyperlinks(DocPtr doc, Reference<XText> story) : doc_(std::move(doc)), story_(std::move(story)) {}
    long Count() override {
        return InvokeR<long>(doc_, "Hyperlinks.Count", [&] { return static_cast<long>(List().size()); });
    }
    Ptr<word::Hyperlink> Item(long index) override {
        Ptr<word::Hyperlink> h;
        Invoke(doc_, "Hyperlinks.Item", [&] {
            Links l = List();
            if (index < 1 || index > static_cast<long>(l.size()))
                Fail(errnum::NoSuchItem, "Hyperlinks.Item：集合中没有此成员");
            size_t i = static_cast<size_t>(index - 1);
            if (i < l.text.size()) {
                h = std::make_shared<OfficeHyperlink>(doc_, l.text[i]);
                return;
            }
            i -= l.text.size();
            if (i < l.inlinePictures.size()) {
                h = std::make_shared<OfficePictureLink>(doc_, l.inlinePictures[i], true);
                return;
            }
            h = std::make_shared<OfficePictureLink>(doc_, l.floating[i - l.inlinePictures.size()], false);
        });
        return h;
    }
    Ptr<word::Hyperlink> Add(Ptr<word::Range> Anchor, OptText Address, OptText SubAddress, OptText ScreenTip,
                             OptText TextToDisplay) override;
    Ptr<word::Hyperlink> Add(Ptr<word::Shape> Anchor, OptText Address, OptText SubAddress) override {
        return AddToPicture(UnoPropsOf(Anchor), Address, SubAddress, false);
    }
    Ptr<word::Hyperlink> Add(Ptr<word::InlineShape> Anchor, OptText Address, OptText SubAddress) override {
        return AddToPicture(UnoPropsOf(Anchor), Address, SubAddress, true);
    }

private:
    Links List() {
        if (!story_.is()) return ListLinks(doc_);
        Links l;
        l.text = LinkSpans(story_);
        return l;
    }
    Ptr<word::Hyperlink> AddToPicture(const Reference<XPropertySet>& p, const OptText& Address,
                                      const OptText& SubAddress, bool inlinePicture) {
        if (!p.is()) Fail(errnum::InvalidArgument, "Hyperlinks.Add：锚点无效");
        Invoke(doc_, "Hyperlinks.Add", [&] {
            const OUString property = LinkProperty(p);
            if (property.isEmpty()) Fail(errnum::NotAvailable, "Hyperlinks.Add：此图形不能带超链接");
            p->setPropertyValue(property, Any(JoinUrl(Address.value_or(""), SubAddress)));
        });
        return std::make_shared<OfficePictureLink>(doc_, p, inlinePicture);
    }
    DocPtr doc_;
    Reference<XText> story_;
};

Ptr<word::Hyperlink> OfficeHyperlinks::Add(Ptr<word::Range> Anchor, OptText Address, OptText SubAddress, OptText,
                                           OptText TextToDisplay) {
    const Reference<XTextCursor>* cur = RangeCursor(Anchor);
    if (!cur) Fail(errnum::InvalidArgument, "Hyperlinks.Add：锚点无效");
    std::string url = Address.value_or("");
    if (SubAddress && !SubAddress->empty()) url += "#" + *SubAddress;
    if (TextToDisplay) Anchor->Text(*TextToDisplay);
    Invoke(doc_, "Hyperlinks.Add", [&] {
        Reference<css::beans::XPropertySet> p(*cur, UNO_QUERY_THROW);
        p->setPropertyValue("HyperLinkURL", Any(FromUtf8(url)));
    });
    LinkSpan span;
    Invoke(doc_, "Hyperlinks.Add", [&] {
        span = {Rg((*cur)->getStart()), Rg((*cur)->getEnd()), FromUtf8(url), (*cur)->getText()};
    });
    return std::make_shared<OfficeHyperlink>(doc_, span);
}

}  // namespace

Reference<XPropertySet> UnoPropsOf(const void*, const UnoBacked* backed) {
    if (!backed) return {};
    return Reference<XPropertySet>(backed->unoObject(), UNO_QUERY);
}

OUString PictureLinkOf(const Reference<XPropertySet>& picture) {
    OUString url;
    const OUString property = LinkProperty(picture);
    if (!property.isEmpty()) picture->getPropertyValue(property) >>= url;
    return url;
}

Ptr<word::Hyperlink> MakePictureLink(const DocPtr& doc, const Reference<XPropertySet>& picture, bool inlinePicture) {
    return std::make_shared<OfficePictureLink>(doc, picture, inlinePicture);
}

Ptr<word::Hyperlinks> MakeHyperlinks(const DocPtr& doc) {
    return std::make_shared<OfficeHyperlinks>(doc, Reference<XText>());
}

Ptr<word::Hyperlinks> MakeStoryHyperlinks(const DocPtr& doc, const Reference<XText>& story) {
    return std::make_shared<OfficeHyperlinks>(doc, story);
}

}  // namespace word::office
