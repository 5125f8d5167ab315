// Helpers the text objects share: cursor steps and offsets in a story, replacement texts, the runs of hyperlinks.
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include <com/sun/star/beans/XPropertyState.hpp>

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

// Moves a cursor right by `steps` cursor positions; false when the story ends first.
bool StepRight(const Reference<XTextCursor>& c, long steps) {
    while (steps > 0) {
        const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(steps, 32000));
        if (!c->goRight(step, false)) return false;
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
// merely starts where the range ends.) Found by doubling the step and halving back, a few calls each.
long OffsetOf(const Reference<XText>& story, const Reference<XTextRange>& pos) {
    Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY);
    Reference<XTextCursor> base = story->createTextCursor();
    base->gotoStart(false);
    if (!cmp.is()) {
        // A drawing shape's text has no fields: its text and its steps agree.
        base->gotoRange(pos, true);
        return StepsOf(StoryText(Rg(base)));
    }
    // 1: the cursor `steps` past `from` is before pos; 0: at pos; -1: past it, or the story ended first.
    auto probe = [&](const Reference<XTextCursor>& from, long steps, Reference<XTextCursor>* out) {
        Reference<XTextCursor> c = story->createTextCursorByRange(from->getStart());
        const bool moved = StepRight(c, steps);
        const sal_Int16 r = cmp->compareRegionStarts(Rg(c), pos);
        if (out) *out = c;
        if (!moved) return -1;  // a cursor that ran out of story stops anywhere: counted as past pos
        return r > 0 ? 1 : r == 0 ? 0 : -1;
    };
    try {
        if (cmp->compareRegionStarts(Rg(base), pos) <= 0) return 0;
        long offset = 0, step = 1;
        for (;;) {
            Reference<XTextCursor> next;
            const int r = probe(base, step, &next);
            if (r == 0) return offset + step;
            if (r < 0) break;
            base = next;
            offset += step;
            step *= 2;
        }
        // Before pos after 0 steps from base, not before it after `step`.
        long low = 0, high = step;
        while (high - low > 1) {
            const long mid = (low + high) / 2;
            const int r = probe(base, mid, nullptr);
            if (r == 0) return offset + mid;
            if (r > 0) {
                low = mid;
            } else {
                high = mid;
            }
        }
        return offset + high;
    } catch (const css::lang::IllegalArgumentException&) {
        // A position the story's cursor cannot compare: counted by its text.
        Reference<XTextCursor> c = story->createTextCursor();
        c->gotoStart(false);
        c->gotoRange(pos, true);
        return StepsOf(StoryText(Rg(c)));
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

// ---- Hyperlinks of the main text: runs that carry a link target ----

std::vector<LinkSpan> LinkSpans(const Reference<XText>& body) {
    std::vector<LinkSpan> out;
    Reference<css::container::XEnumerationAccess> ea(body, UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> paras = ea->createEnumeration();
    while (paras->hasMoreElements()) {
        Reference<css::container::XEnumerationAccess> para(paras->nextElement(), UNO_QUERY);
        Reference<css::lang::XServiceInfo> si(para, UNO_QUERY);
        if (!para.is() || !si.is() || !si->supportsService("com.sun.star.text.Paragraph")) continue;
        Reference<css::container::XEnumeration> portions = para->createEnumeration();
        bool open = false;
        while (portions->hasMoreElements()) {
            Reference<XTextRange> portion(portions->nextElement(), UNO_QUERY);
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
                out.push_back({portion, portion, url});
                open = true;
            }
        }
    }
    return out;
}

Reference<XTextCursor> SpanCursor(const Reference<XText>& body, const LinkSpan& l) {
    Reference<XTextCursor> c = body->createTextCursorByRange(l.first->getStart());
    c->gotoRange(l.last->getEnd(), true);
    return c;
}

Ptr<word::Range> SpanRange(const DocPtr& doc, const LinkSpan& span, const char* member) {
    Ptr<word::Range> r;
    Invoke(doc, member, [&] {
        // The span's own story: the main text, or the text of a frame.
        Reference<XText> story = span.first->getText();
        r = MakeRange(doc, story, Rg(SpanCursor(story, span)));
    });
    return r;
}

void SetSpanTarget(const DocPtr& doc, const LinkSpan& span, const OUString& url, const char* member) {
    Invoke(doc, member, [&] {
        Reference<css::beans::XPropertySet> p(SpanCursor(span.first->getText(), span), css::uno::UNO_QUERY_THROW);
        if (url.isEmpty()) {
            RemoveLink(SpanCursor(span.first->getText(), span));
            return;
        }
        p->setPropertyValue("HyperLinkURL", css::uno::Any(url));
    });
}

void RemoveLink(const Reference<XTextCursor>& c) {
    Reference<css::beans::XPropertyState> st(c, css::uno::UNO_QUERY_THROW);
    for (const char* name : {"HyperLinkURL", "HyperLinkTarget", "HyperLinkName"})
        st->setPropertyToDefault(OUString::createFromAscii(name));
}

}  // namespace word::office
