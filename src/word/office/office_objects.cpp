// Helpers the text objects share: cursor steps and offsets in a story, replacement texts, the runs of hyperlinks.
#include <algorithm>
#include <optional>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase4.hxx>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Steps of a stretch of text as it is inserted: one per character (a paragraph or line break is one).
long StepsOf(const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    return u.countChar32();
}

namespace {

// Moves (or extends) a cursor right by `steps` cursor positions; false when the story ends first.
bool StepRight(const Reference<XTextCursor>& c, long steps, bool extend = false) {
    while (steps > 0) {
        const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(steps, 32000));
        if (!c->goRight(step, extend)) return false;
        steps -= step;
    }
    return true;
}

}  // namespace

Reference<XTextCursor> CursorAt(const Reference<XText>& story, long offset) {
    Reference<XTextCursor> c = story->createTextCursor();
    c->gotoStart(false);
    StepRight(c, offset);
    return c;
}

// Offset of a position in its story, counted in the steps the cursor moves by (a paragraph mark is one), so
// that an offset read here and one set through CursorAt or a move agree: a field, whatever it shows, is one
// step both ways. (The shown text cannot be the measure: Writer's text of a range also shows a field that
// merely starts where the range ends.) Found by doubling the step and halving back with one cursor that moves
// from where the last probe left it: each probe is a move and a comparison.
long OffsetOf(const Reference<XText>& story, const Reference<XTextRange>& pos, const Reference<XTextRange>& from) {
    Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY);
    Reference<XTextCursor> c = story->createTextCursor();
    auto toStart = [&](const Reference<XTextCursor>& t) {
        if (from.is())
            t->gotoRange(from, false);
        else
            t->gotoStart(false);
    };
    toStart(c);
    if (!cmp.is()) {
        // A drawing shape's text has no fields: its text and its steps agree.
        c->gotoRange(pos, true);
        return StepsOf(StoryText(Rg(c)));
    }
    long at = 0;  // where c stands, or -1 after a move that ran out of story
    // 1: `target` steps from the start is before pos; 0: at pos; -1: past it, or the story ended first.
    auto probe = [&](long target) {
        bool moved;
        if (at < 0) {
            toStart(c);
            moved = StepRight(c, target);
        } else if (target >= at) {
            moved = StepRight(c, target - at);
        } else {
            moved = true;
            for (long left = at - target; left > 0 && moved;) {
                const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(left, 32000));
                moved = c->goLeft(step, false);
                left -= step;
            }
        }
        at = moved ? target : -1;
        if (!moved) return -1;  // a cursor that ran out of story stops anywhere: counted as past pos
        const sal_Int16 r = cmp->compareRegionStarts(Rg(c), pos);
        return r > 0 ? 1 : r == 0 ? 0 : -1;
    };
    try {
        if (cmp->compareRegionStarts(Rg(c), pos) <= 0) return 0;
        long offset = 0, step = 1;
        for (;;) {
            const int r = probe(offset + step);
            if (r == 0) return offset + step;
            if (r < 0) break;
            offset += step;
            step *= 2;
        }
        // Before pos at `offset`, not before it at `offset + step`.
        long low = offset, high = offset + step;
        while (high - low > 1) {
            const long mid = (low + high) / 2;
            const int r = probe(mid);
            if (r == 0) return mid;
            if (r > 0) {
                low = mid;
            } else {
                high = mid;
            }
        }
        return high;
    } catch (const css::lang::IllegalArgumentException&) {
        // A position the story's cursor cannot compare: counted by its text.
        Reference<XTextCursor> t = story->createTextCursor();
        toStart(t);
        t->gotoRange(pos, true);
        return StepsOf(StoryText(Rg(t)));
    }
}

bool InStory(const Reference<XText>& story, const Reference<XTextRange>& r) {
    Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY);
    if (!cmp.is()) return false;
    try {
        cmp->compareRegionStarts(story->getStart(), r);
        return true;
    } catch (const css::lang::IllegalArgumentException&) {
        return false;
    }
}

bool InStoryOrItsTables(const Reference<XText>& story, const Reference<XTextRange>& r) {
    if (!r.is()) return false;
    if (InStory(story, r)) return true;
    // A cell's range names its table, whose anchor stands in the text that holds the table.
    Reference<css::beans::XPropertySet> p(r, UNO_QUERY);
    if (!p.is() || !p->getPropertySetInfo()->hasPropertyByName("TextTable")) return false;
    Reference<css::text::XTextContent> table(p->getPropertyValue("TextTable"), UNO_QUERY);
    if (!table.is()) return false;
    Reference<XTextRange> anchor = table->getAnchor();
    return anchor.is() && InStoryOrItsTables(story, anchor);
}

// The replacement for one match: literal pieces, groups taken from the match by the same expression.
std::string ReplacementFor(const std::vector<ReplacementPiece>& pieces, const FindRegex& re,
                           const std::string& matched) {
    bool groups = false;
    for (const auto& p : pieces) groups |= p.kind == ReplacementPiece::Group;
    std::string out;
    std::unique_ptr<icu::RegexMatcher> m;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(matched);  // the matcher keeps a reference
    if (groups) {
        UErrorCode st = U_ZERO_ERROR;
        m = std::make_unique<icu::RegexMatcher>(icu::UnicodeString::fromUTF8(re.pattern), input,
                                                re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, st);
        if (U_FAILURE(st) || !(m->matches(st) || (m->reset(), m->find()))) m.reset();
    }
    for (const auto& p : pieces) {
        if (p.kind == ReplacementPiece::Literal) {
            out += p.text;
        } else if (p.group == 0) {
            out += matched;
        } else if (m && p.group <= m->groupCount()) {
            UErrorCode st = U_ZERO_ERROR;
            std::string g;
            m->group(p.group, st).toUTF8String(g);
            out += g;
        }
    }
    return out;
}

bool NextElement(const Reference<css::container::XEnumeration>& e, Any& out) {
    try {
        out = e->nextElement();
        return true;
    } catch (const css::container::NoSuchElementException&) {
        return false;
    }
}

// ---- Story walks ----

void WalkParagraphs(const Reference<css::container::XEnumerationAccess>& over, const Reference<XText>& text,
                    const std::function<void(const Reference<css::container::XEnumerationAccess>&,
                                             const Reference<XText>&)>& visit) {
    Reference<css::container::XEnumeration> elements = over->createEnumeration();
    for (Any element; NextElement(elements, element);) {
        // Of what a text enumerates only a paragraph is a text range, which the element is handed out as: that
        // question costs no round trip, where asking for a table would cost one per paragraph.
        if (!Reference<XTextRange>(element, UNO_QUERY).is()) {
            Reference<css::text::XTextTable> table(element, UNO_QUERY);
            if (table.is()) WalkTableParagraphs(table, visit);
            continue;
        }
        Reference<css::container::XEnumerationAccess> para(element, UNO_QUERY);
        if (para.is()) visit(para, text);
    }
}

void WalkTableParagraphs(const Reference<css::text::XTextTable>& table,
                         const std::function<void(const Reference<css::container::XEnumerationAccess>&,
                                                  const Reference<XText>&)>& visit) {
    // A table's cells are texts of their own, in the order the table names them (row by row); a cell may
    // hold a table again.
    for (const OUString& name : table->getCellNames()) {
        Reference<XText> cell(table->getCellByName(name), UNO_QUERY);
        Reference<css::container::XEnumerationAccess> cellParas(cell, UNO_QUERY);
        if (cellParas.is()) WalkParagraphs(cellParas, cell, visit);
    }
}

void WalkParagraphs(const Reference<XText>& story,
                    const std::function<void(const Reference<css::container::XEnumerationAccess>&,
                                             const Reference<XText>&)>& visit) {
    WalkParagraphs(Reference<css::container::XEnumerationAccess>(story, UNO_QUERY_THROW), story, visit);
}

std::vector<MappedParagraph> MapParagraphs(const Reference<css::container::XEnumerationAccess>& over,
                                           const Reference<XText>& story, bool sections) {
    std::vector<MappedParagraph> out;
    Reference<XText> lastText;
    Reference<css::text::XTextRangeCompare> cmp;
    WalkParagraphs(over, story, [&](const Reference<css::container::XEnumerationAccess>& para,
                                    const Reference<XText>& text) {
        MappedParagraph m;
        m.para.set(para, UNO_QUERY);
        m.text = text;
        if (sections && text.get() == story.get()) {
            Reference<css::beans::XPropertySet> pp(para, UNO_QUERY);
            OUString desc;
            if (pp.is()) pp->getPropertyValue("PageDescName") >>= desc;
            m.startsSection = !desc.isEmpty();
        }
        long steps = 0;
        auto shown = [&](const OUString& t, bool oneStep) {
            for (sal_Int32 i = 0; i < t.getLength(); ++i) {
                const sal_Unicode c = t[i];
                m.shown += c == u'\n' ? u'\v' : static_cast<char16_t>(c);
                m.steps.push_back(steps);
                // A step per character; the second half of a pair is no step of its own.
                if (!oneStep && !(c >= 0xDC00 && c <= 0xDFFF && i > 0)) ++steps;
            }
            if (oneStep) ++steps;
        };
        Reference<css::container::XEnumeration> portions = para->createEnumeration();
        Any item;
        while (NextElement(portions, item)) {
            Reference<XTextRange> portion(item, UNO_QUERY);
            Reference<css::beans::XPropertySet> pp(portion, UNO_QUERY);
            if (!portion.is() || !pp.is()) continue;
            OUString type;
            pp->getPropertyValue("TextPortionType") >>= type;
            if (type == "Text") {
                shown(portion->getString(), false);
            } else if (type == "TextField" || type == "Footnote") {
                // One step, shown as its result or its number.
                shown(portion->getString(), true);
            } else if (type == "Frame") {
                // A picture or object in the line is a character of it: the object model shows it as one; one
                // anchored at a place in the text takes no room there.
                if (lastText.get() != text.get()) {
                    cmp.set(text, UNO_QUERY);
                    lastText = text;
                }
                if (cmp.is() && cmp->compareRegionStarts(portion->getStart(), portion->getEnd()) != 0)
                    shown(OUString(u'\x0001'), true);
            } else if (type == "AnnotationEnd" || type == "TextFieldStart" || type == "TextFieldSeparator" ||
                       type == "TextFieldEnd" || type == "TextFieldStartEnd") {
                // A mark of one step that shows nothing.
                ++steps;
            }
            // Bookmarks, comment starts, tracked-change and ruby bounds, page-break hints: no step, nothing shown.
        }
        m.steps.push_back(steps);
        out.push_back(std::move(m));
    });
    return out;
}

std::u16string MappedText(const std::vector<MappedParagraph>& paras) {
    std::u16string out;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i > 0) out += paras[i].startsSection ? u'\f' : u'\r';
        out += paras[i].shown;
    }
    return out;
}

// ---- Hyperlinks of a story: runs that carry a link target ----

void ParagraphLinkSpans(const Reference<css::container::XEnumerationAccess>& para, const Reference<XText>& text,
                        std::vector<LinkSpan>& out) {
    Reference<css::container::XEnumeration> portions = para->createEnumeration();
    bool open = false;
    for (Any element; NextElement(portions, element);) {
        Reference<XTextRange> portion(element, UNO_QUERY);
        Reference<css::beans::XPropertySet> pp(portion, UNO_QUERY);
        OUString url;
        if (pp.is()) pp->getPropertyValue("HyperLinkURL") >>= url;
        if (url.isEmpty()) {
            open = false;
            continue;
        }
        if (open && out.back().url == url) {
            out.back().last = portion;
        } else {
            out.push_back({portion, portion, url, text});
            open = true;
        }
    }
}

std::vector<LinkSpan> LinkSpans(const Reference<XText>& story) {
    std::vector<LinkSpan> out;
    WalkParagraphs(story, [&](const Reference<css::container::XEnumerationAccess>& para, const Reference<XText>& text) {
        ParagraphLinkSpans(para, text, out);
    });
    return out;
}

Reference<XTextCursor> SpanCursor(const LinkSpan& l) {
    // A span of one run: the run is the range.
    if (l.first.get() == l.last.get()) return l.story->createTextCursorByRange(l.first);
    Reference<XTextCursor> c = l.story->createTextCursorByRange(l.first->getStart());
    c->gotoRange(l.last->getEnd(), true);
    return c;
}

Ptr<word::Range> SpanRange(const DocPtr& doc, const LinkSpan& span, const char* member) {
    Ptr<word::Range> r;
    Invoke(doc, member, [&] {
        // The span's own story: the main text, a table cell or the text of a frame.
        r = MakeRange(doc, span.story, Rg(SpanCursor(span)));
    });
    return r;
}

void SetSpanTarget(const DocPtr& doc, const LinkSpan& span, const OUString& url, const char* member) {
    const std::uint64_t before = doc->edits;
    Invoke(doc, member, [&] {
        Reference<XTextCursor> c = SpanCursor(span);
        if (url.isEmpty()) {
            RemoveLink(c);
            return;
        }
        Reference<css::beans::XPropertySet> p(c, css::uno::UNO_QUERY_THROW);
        p->setPropertyValue("HyperLinkURL", css::uno::Any(url));
    });
    KeepParagraphsAcross(doc, before);
}

void RemoveLink(const Reference<XTextCursor>& c) {
    static const char* const kNames[] = {"HyperLinkURL", "HyperLinkTarget", "HyperLinkName"};
    // All three in one call where the cursor takes several.
    Reference<css::beans::XMultiPropertyStates> multi(c, css::uno::UNO_QUERY);
    if (multi.is()) {
        css::uno::Sequence<OUString> names(3);
        for (sal_Int32 i = 0; i < 3; ++i) names.getArray()[i] = OUString::createFromAscii(kNames[i]);
        multi->setPropertiesToDefault(names);
        return;
    }
    Reference<css::beans::XPropertyState> st(c, css::uno::UNO_QUERY_THROW);
    for (const char* name : kNames) st->setPropertyToDefault(OUString::createFromAscii(name));
}

// ---- The main text with its tables ----

bool MainHoldsTables(const DocPtr& doc) {
    return TablesIn(doc) == 1;
}

bool CountedOnLayout(const DocPtr& doc, const Reference<XText>& text) {
    // The kept answer first: asking a text which service it is costs round trips.
    if (!text.is() || !MainHoldsTables(doc)) return false;
    if (Body(doc) != text) {
        Reference<css::lang::XServiceInfo> si(text, UNO_QUERY);
        if (!si.is() || !(si->supportsService("com.sun.star.table.Cell") ||
                          si->supportsService("com.sun.star.text.CellProperties")))
            return false;
    }
    return true;
}

MainLayout MapMainText(const DocPtr& doc) {
    return *MainTextLayout(doc);
}

namespace {

// The layout of a main text that, as its package says, holds nothing but characters and paragraph marks in one
// section: each paragraph's text is what it shows and a step per character, read in one call. Checked against
// the cursor: when the main text's steps are not those counted, none.
std::optional<MainLayout> PlainMainLayout(const DocPtr& doc) {
    Reference<XText> body = Body(doc);
    MainLayout l;
    Reference<css::container::XEnumeration> e =
        Reference<css::container::XEnumerationAccess>(body, UNO_QUERY_THROW)->createEnumeration();
    for (Any element; NextElement(e, element);) {
        MappedParagraph m;
        m.para.set(element, UNO_QUERY);
        if (!m.para.is()) return std::nullopt;  // a table
        m.text = body;
        if (l.paras.empty()) {
            Reference<css::beans::XPropertySet> pp(m.para, UNO_QUERY);
            OUString desc;
            if (pp.is()) pp->getPropertyValue("PageDescName") >>= desc;
            m.startsSection = !desc.isEmpty();
        }
        l.paras.push_back(std::move(m));
    }
    if (l.paras.empty()) return std::nullopt;
    // The whole text in one call, cut at the line feeds Writer joins paragraphs with: only where it holds no other
    // (a line break within a paragraph reads as one too), else paragraph by paragraph.
    std::vector<OUString> texts;
    if (const std::u16string* kept = KeptMainText(doc)) {
        // As the last replace-all left it: cut at its marks.
        std::size_t from = 0;
        for (std::size_t i = 0; i <= kept->size(); ++i)
            if (i == kept->size() || (*kept)[i] == u'\r') {
                std::u16string t = kept->substr(from, i - from);
                for (char16_t& ch : t)
                    if (ch == u'\v') ch = u'\n';
                texts.emplace_back(reinterpret_cast<const sal_Unicode*>(t.data()), static_cast<sal_Int32>(t.size()));
                from = i + 1;
            }
        if (texts.size() != l.paras.size()) texts.clear();
    }
    if (texts.empty()) {
        const OUString all = body->getString();
        std::size_t feeds = 0;
        bool carriage = false;
        for (sal_Int32 i = 0; i < all.getLength(); ++i) {
            feeds += all[i] == u'\n';
            carriage |= all[i] == u'\r';
        }
        if (!carriage && feeds + 1 == l.paras.size()) {
            sal_Int32 from = 0;
            for (sal_Int32 i = 0; i <= all.getLength(); ++i)
                if (i == all.getLength() || all[i] == u'\n') {
                    texts.push_back(all.copy(from, i - from));
                    from = i + 1;
                }
        }
    }
    long at = 0;
    for (std::size_t k = 0; k < l.paras.size(); ++k) {
        MappedParagraph& m = l.paras[k];
        const OUString t = texts.size() == l.paras.size() ? texts[k] : m.para->getString();
        long steps = 0;
        for (sal_Int32 i = 0; i < t.getLength(); ++i) {
            const sal_Unicode c = t[i];
            m.shown += c == u'\n' ? u'\v' : static_cast<char16_t>(c);
            m.steps.push_back(steps);
            if (!(c >= 0xDC00 && c <= 0xDFFF && i > 0)) ++steps;
        }
        m.steps.push_back(steps);
        l.starts.push_back(at);
        at += steps + 1;
    }
    // The story's last mark is no cursor step.
    Reference<XTextCursor> c = body->createTextCursor();
    c->gotoStart(false);
    if (!StepRight(c, at - 1)) return std::nullopt;
    Reference<css::text::XTextRangeCompare> cmp(body, UNO_QUERY);
    if (!cmp.is() || cmp->compareRegionStarts(Rg(c), body->getEnd()) != 0) return std::nullopt;
    return l;
}

}  // namespace

std::shared_ptr<MainLayout> MainTextLayout(const DocPtr& doc) {
    const std::uint64_t now = doc->edits;
    auto layout = KeptOrRead(doc, doc->layout, [&] {
        if (!AnchorsInBody(doc))
            if (auto plain = PlainMainLayout(doc)) return std::move(*plain);
        MainLayout l;
        Reference<XText> body = Body(doc);
        l.paras = MapParagraphs(Reference<css::container::XEnumerationAccess>(body, UNO_QUERY_THROW), body, true);
        long at = 0;
        for (const MappedParagraph& m : l.paras) {
            l.starts.push_back(at);
            at += m.steps.back() + 1;
        }
        return l;
    });
    // The same walk gives the main text's paragraph list where no table stands in it.
    auto& list = doc->bodyParagraphs;
    if (doc->layout.value == layout && doc->edits == now && !(list.value && list.at == now) && TablesIn(doc) == 0 &&
        doc->edits == now) {
        auto paras = std::make_shared<std::vector<DocState::KeptParagraph>>();
        for (const MappedParagraph& m : layout->paras) paras->push_back({m.para, m.text});
        list.value = std::move(paras);
        list.at = now;
    }
    return layout;
}

void KeepParagraphsAcross(const DocPtr& doc, std::uint64_t before) {
    const std::uint64_t now = doc->edits;
    if (now != before + 1) return;
    auto carry = [&](auto& kept) {
        if (kept.value && kept.at == before) kept.at = now;
    };
    carry(doc->layout);
    carry(doc->bodyParagraphs);
    carry(doc->tables);
}

void KeepLayoutWithout(const DocPtr& doc, std::uint64_t before, long para) {
    const std::uint64_t now = doc->edits;
    if (now != before + 1 || !doc->layout.value || doc->layout.at != before) return;
    const std::size_t i = static_cast<std::size_t>(para - 1);
    const std::size_t n = doc->layout.value->paras.size();
    if (para < 1 || i + 1 >= n) return;
    doc->paragraphsDeleted = true;
    // A copy: ranges made from the old layout keep it.
    auto l = std::make_shared<MainLayout>(*doc->layout.value);
    l->paras.erase(l->paras.begin() + static_cast<std::ptrdiff_t>(i));
    l->starts.erase(l->starts.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t j = i; j < l->starts.size(); ++j) l->starts[j] -= 1;  // its mark was its one step
    doc->layout.value = std::move(l);
    doc->layout.at = now;
    auto& list = doc->bodyParagraphs;
    if (list.value && list.at == before && list.value->size() == n) {
        auto kept = std::make_shared<std::vector<DocState::KeptParagraph>>(*list.value);
        kept->erase(kept->begin() + static_cast<std::ptrdiff_t>(i));
        list.value = std::move(kept);
        list.at = now;
    }
    if (doc->tables.value && doc->tables.at == before) doc->tables.at = now;
}

Reference<XTextCursor> MakeDeferred(DocState& doc, DeferredCursor& d) {
    if (d.made.is()) return d.made;
    if (d.lost) throw css::uno::RuntimeException("此范围已不可用");
    const Reference<XText>& body = doc.body;
    Reference<XTextCursor> c;
    if (d.byOffsets) {
        c = CursorAt(body, d.start);
        if (d.end < 0)
            c->gotoEnd(true);
        else
            StepRight(c, d.end - d.start, true);
    } else if (!d.layout) {
        c = body->createTextCursorByRange(Reference<XTextRange>(body, UNO_QUERY));
    } else if (d.para > 0) {
        // From the paragraph's start over its steps and its mark; the last one to the story's end. An empty one's
        // own range is its start.
        const MappedParagraph& m = d.layout->paras[static_cast<std::size_t>(d.para - 1)];
        c = body->createTextCursorByRange(m.steps.back() == 0 ? m.para : m.para->getStart());
        if (d.last) {
            c->gotoEnd(true);
            d.made = c;
            d.layout.reset();
            return c;
        }
        for (long left = m.steps.back() + 1; left > 0;) {
            const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(left, 32000));
            if (!c->goRight(step, true)) break;
            left -= step;
        }
    } else {
        c = CursorAt(body, d.start);
        for (long left = d.end - d.start; left > 0;) {
            const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(left, 32000));
            if (!c->goRight(step, true)) break;
            left -= step;
        }
    }
    d.made = c;
    d.layout.reset();
    return c;
}

void MakeDeferredCursors(DocState& doc) {
    std::vector<std::weak_ptr<DeferredCursor>> pending;
    pending.swap(doc.deferred);
    for (const auto& w : pending) {
        auto d = w.lock();
        if (!d) continue;
        try {
            MakeDeferred(doc, *d);
        } catch (const css::uno::Exception&) {
            // Made later it would stand elsewhere: the range fails instead.
            d->lost = true;
            d->layout.reset();
        }
    }
}

const MainLayout* KeptLayout(const DocPtr& doc, bool want) {
    const std::uint64_t now = doc->edits;
    if (doc->layout.value && doc->layout.at == now) return doc->layout.value.get();
    if (!want) return nullptr;
    if (doc->layoutWanted != now) {
        doc->layoutWanted = now;
        return nullptr;
    }
    MapMainText(doc);
    return doc->layout.value && doc->layout.at == now ? doc->layout.value.get() : nullptr;
}

long LayoutEnd(const MainLayout& l) {
    if (l.paras.empty()) return 0;
    return l.starts.back() + l.paras.back().steps.back() + 1;
}

std::string LayoutText(const MainLayout& l, long from, long to) {
    std::u16string out;
    for (std::size_t i = 0; i < l.paras.size() && l.starts[i] < to; ++i) {
        const MappedParagraph& m = l.paras[i];
        const long begin = l.starts[i], len = m.steps.back();
        if (begin + len + 1 <= from) continue;
        for (std::size_t u = 0; u < m.shown.size(); ++u) {
            const long at = begin + m.steps[u];
            if (at >= from && at < to) out += m.shown[u];
        }
        if (begin + len >= from && begin + len < to)
            out += i + 1 < l.paras.size() && l.paras[i + 1].startsSection ? u'\f' : u'\r';
    }
    std::string utf8;
    icu::UnicodeString(out.data(), static_cast<int32_t>(out.size())).toUTF8String(utf8);
    return utf8;
}

long MainOffsetOf(const MainLayout& l, const Reference<XText>& text, const Reference<XTextRange>& pos) {
    Reference<css::text::XTextRangeCompare> cmp(text, UNO_QUERY);
    if (!cmp.is()) return -1;
    long found = -1;
    for (std::size_t i = 0; i < l.paras.size(); ++i) {
        if (l.paras[i].text.get() != text.get()) continue;
        if (found < 0) found = static_cast<long>(i);  // a position before its text's first paragraph: that one
        try {
            if (cmp->compareRegionStarts(l.paras[i].para->getStart(), pos) < 0) break;  // begins after pos
            found = static_cast<long>(i);
        } catch (const css::uno::Exception&) {
            // A cell that begins with a table cannot place its own paragraphs: the first one of the cell counts.
            break;
        }
    }
    if (found < 0) return -1;
    const MappedParagraph& m = l.paras[static_cast<std::size_t>(found)];
    const long within = OffsetOf(text, pos, m.para->getStart());
    return l.starts[static_cast<std::size_t>(found)] + std::min(within, m.steps.back());
}

Reference<XTextCursor> MainCursorAt(const MainLayout& l, long offset, Reference<XText>& text) {
    std::size_t i = 0;
    while (i + 1 < l.starts.size() && l.starts[i + 1] <= offset) ++i;
    const MappedParagraph& m = l.paras[i];
    text = m.text;
    Reference<XTextCursor> c = text->createTextCursorByRange(m.para->getStart());
    StepRight(c, std::clamp(offset - l.starts[i], 0L, m.steps.back()));
    return c;
}

std::vector<TextSpan> MainSpans(const MainLayout& l, long from, long to) {
    std::vector<TextSpan> out;
    std::size_t lastIndex = 0;
    for (std::size_t i = 0; i < l.paras.size(); ++i) {
        const long begin = l.starts[i], len = l.paras[i].steps.back();
        // The paragraph with its mark is [begin, begin + len + 1); a collapsed span touches where it stands.
        if (begin + len + 1 <= from && !(from == to && begin + len == from)) continue;
        if (begin >= to && !(from == to && begin == from && out.empty())) break;
        const MappedParagraph& m = l.paras[i];
        const bool joins = !out.empty() && lastIndex + 1 == i && out.back().text.get() == m.text.get();
        if (!joins) {
            Reference<XTextCursor> c = m.text->createTextCursorByRange(m.para->getStart());
            if (from > begin) StepRight(c, std::min(from - begin, len));
            out.push_back({m.text, c});
        }
        // The span reaches the end of this paragraph's text, or `to` inside it.
        Reference<XTextCursor> end = m.text->createTextCursorByRange(m.para->getStart());
        StepRight(end, std::clamp(to - begin, 0L, len));
        out.back().cursor->gotoRange(end->getStart(), true);
        lastIndex = i;
    }
    return out;
}

namespace {

class ElementList : public cppu::WeakImplHelper1<css::container::XEnumeration> {
public:
    explicit ElementList(std::vector<Any> items) : items_(std::move(items)) {}
    sal_Bool SAL_CALL hasMoreElements() override { return at_ < items_.size(); }
    Any SAL_CALL nextElement() override {
        if (at_ >= items_.size()) throw css::container::NoSuchElementException();
        return items_[at_++];
    }

private:
    std::vector<Any> items_;
    std::size_t at_ = 0;
};

class SpanGroup : public cppu::WeakImplHelper4<XTextRange, css::beans::XPropertySet, css::beans::XPropertyState,
                                              css::container::XEnumerationAccess> {
public:
    explicit SpanGroup(const std::vector<TextSpan>& spans) {
        for (const TextSpan& s : spans) {
            ranges_.push_back(Rg(s.cursor));
            props_.emplace_back(s.cursor, UNO_QUERY_THROW);
            states_.emplace_back(s.cursor, UNO_QUERY);
        }
    }
    // XTextRange
    Reference<XText> SAL_CALL getText() override { return ranges_.front()->getText(); }
    Reference<XTextRange> SAL_CALL getStart() override { return ranges_.front()->getStart(); }
    Reference<XTextRange> SAL_CALL getEnd() override { return ranges_.back()->getEnd(); }
    OUString SAL_CALL getString() override {
        OUString out;
        for (const auto& r : ranges_) out += (out.isEmpty() ? OUString() : OUString("\n")) + r->getString();
        return out;
    }
    void SAL_CALL setString(const OUString&) override { throw css::uno::RuntimeException("not settable"); }
    // XPropertySet
    Reference<css::beans::XPropertySetInfo> SAL_CALL getPropertySetInfo() override {
        return props_.front()->getPropertySetInfo();
    }
    void SAL_CALL setPropertyValue(const OUString& name, const Any& v) override {
        for (const auto& p : props_) p->setPropertyValue(name, v);
    }
    Any SAL_CALL getPropertyValue(const OUString& name) override {
        Any first = props_.front()->getPropertyValue(name);
        for (std::size_t i = 1; i < props_.size(); ++i)
            if (props_[i]->getPropertyValue(name) != first) return Any();
        return first;
    }
    void SAL_CALL addPropertyChangeListener(const OUString&,
                                           const Reference<css::beans::XPropertyChangeListener>&) override {}
    void SAL_CALL removePropertyChangeListener(const OUString&,
                                              const Reference<css::beans::XPropertyChangeListener>&) override {}
    void SAL_CALL addVetoableChangeListener(const OUString&,
                                           const Reference<css::beans::XVetoableChangeListener>&) override {}
    void SAL_CALL removeVetoableChangeListener(const OUString&,
                                              const Reference<css::beans::XVetoableChangeListener>&) override {}
    // XPropertyState
    css::beans::PropertyState SAL_CALL getPropertyState(const OUString& name) override {
        for (const auto& st : states_)
            if (st.is() && st->getPropertyState(name) == css::beans::PropertyState_AMBIGUOUS_VALUE)
                return css::beans::PropertyState_AMBIGUOUS_VALUE;
        if (!getPropertyValue(name).hasValue() && props_.size() > 1) return css::beans::PropertyState_AMBIGUOUS_VALUE;
        return states_.front().is() ? states_.front()->getPropertyState(name)
                                    : css::beans::PropertyState_DIRECT_VALUE;
    }
    css::uno::Sequence<css::beans::PropertyState> SAL_CALL getPropertyStates(
        const css::uno::Sequence<OUString>& names) override {
        css::uno::Sequence<css::beans::PropertyState> out(names.getLength());
        for (sal_Int32 i = 0; i < names.getLength(); ++i) out.getArray()[i] = getPropertyState(names[i]);
        return out;
    }
    void SAL_CALL setPropertyToDefault(const OUString& name) override {
        for (const auto& st : states_)
            if (st.is()) st->setPropertyToDefault(name);
    }
    Any SAL_CALL getPropertyDefault(const OUString& name) override {
        return states_.front().is() ? states_.front()->getPropertyDefault(name) : Any();
    }
    // XEnumerationAccess
    Reference<css::container::XEnumeration> SAL_CALL createEnumeration() override {
        std::vector<Any> items;
        for (const auto& r : ranges_) {
            Reference<css::container::XEnumerationAccess> ea(r, UNO_QUERY);
            if (!ea.is()) continue;
            Reference<css::container::XEnumeration> e = ea->createEnumeration();
            while (e->hasMoreElements()) items.push_back(e->nextElement());
        }
        return new ElementList(std::move(items));
    }
    css::uno::Type SAL_CALL getElementType() override { return cppu::UnoType<css::text::XTextContent>::get(); }
    sal_Bool SAL_CALL hasElements() override { return !ranges_.empty(); }

private:
    std::vector<Reference<XTextRange>> ranges_;
    std::vector<Reference<css::beans::XPropertySet>> props_;
    std::vector<Reference<css::beans::XPropertyState>> states_;
};

}  // namespace

Reference<XTextRange> SpansAsOne(const std::vector<TextSpan>& spans) {
    if (spans.size() == 1) return Rg(spans.front().cursor);
    return new SpanGroup(spans);
}

}  // namespace word::office
