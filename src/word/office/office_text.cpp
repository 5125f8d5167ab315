// Ranges, the selection, find and replace, paragraphs, characters, shapes and fields on Writer.
#include <unistd.h>

#include <filesystem>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XSentenceCursor.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/text/XDependentTextField.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XWordCursor.hpp>
#include <com/sun/star/util/XRefreshable.hpp>
#include <com/sun/star/util/XSearchable.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;

namespace {

// Steps of a stretch of text as it is inserted: one per character (a paragraph or line break is one).
long StepsOf(const std::string& text) {
  // The count is of code points, neither UTF-8 bytes nor UTF-16 units: an "a", one emoji and a
  // "\r" give 3, although the text holds 6 bytes and 4 UTF-16 units. Callers add this number to
  // offsets from OffsetOf, so both have to count alike.
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  return u.countChar32();
}

// Moves a cursor right by `steps` cursor positions; false when the story ends first.
bool StepRight(const Reference<XTextCursor>& c, long steps) {
  // goRight takes a 16-bit count, so a long move goes in stretches of at most 32000: 70000 steps
  // run as 32000, 32000 and 6000. A count of zero or less moves nothing and returns true. After a
  // false return the cursor is wherever the failed call left it, so its position says nothing
  // about the steps asked for.
  while (steps > 0) {
    const sal_Int16 step = static_cast<sal_Int16>(std::min<long>(steps, 32000));
    if (!c->goRight(step, false)) return false;
    steps -= step;
  }
  return true;
}

// The inverse of OffsetOf: a collapsed cursor `offset` steps from the start of the story. The
// result of StepRight is dropped, so an offset beyond the end is no error and yields a cursor
// wherever the movement stopped; a negative one yields the start.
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
  // The compare interface decides how the offset is found. With it, the position is located by
  // moving trial cursors and comparing them with pos; without it, the text from the start up to
  // pos is read and its characters counted.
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
    // Each probe works on a fresh cursor made from the start of `from`, so base stays put and a
    // probe that overshoots costs nothing to undo. The doubling loop asks for the moved cursor
    // through `out` because it becomes the next base; the halving loop passes null.
    Reference<XTextCursor> c = story->createTextCursorByRange(from->getStart());
    const bool moved = StepRight(c, steps);
    // compareRegionStarts gives 1 when its first range starts before the second, 0 when both start
    // together and -1 when it starts after. A positive result therefore means that the probe has
    // not reached pos yet.
    const sal_Int16 r = cmp->compareRegionStarts(Rg(c), pos);
    if (out) *out = c;
    if (!moved) return -1;  // a cursor that ran out of story stops anywhere: counted as past pos
    return r > 0 ? 1 : r == 0 ? 0 : -1;
  };
  try {
    // A position at the start of the story is answered here, so the loops below can rely on base
    // lying before pos.
    if (cmp->compareRegionStarts(Rg(base), pos) <= 0) return 0;
    long offset = 0, step = 1;
    // For a position at offset 10, the steps 1, 2 and 4 bring base to 1, 3 and 7, all before pos.
    // The next step of 8 would reach 15, so the loop ends with offset 7 and step 8. The number of
    // calls thus grows with the logarithm of the offset, not with the offset itself.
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
    // The halving counts from base, not from the story's start. Continuing with offset 7 and step
    // 8: mid 4 is position 11 and past pos, mid 2 is 9 and before it, mid 3 is 10 and equal, so 7
    // + 3 is returned.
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
    // Reached when no probe landed exactly on pos. Then low is before it and high, one step
    // further, is past it or beyond the story's end, and the higher count is taken.
    return offset + high;
  } catch (const css::lang::IllegalArgumentException&) {
    // A position the story's cursor cannot compare: counted by its text.
    Reference<XTextCursor> c = story->createTextCursor();
    // The comparison throws for a range it does not accept as part of this story. The fallback
    // selects from the start to pos and counts the characters of the selected text, as is done for
    // a text without the compare interface.
    c->gotoStart(false);
    c->gotoRange(pos, true);
    return StepsOf(StoryText(Rg(c)));
  }
}

// Membership is tested by attempting a comparison: Writer throws IllegalArgumentException for a
// range of another text, and the result of the comparison itself is of no interest. A story that
// cannot compare ranges answers false for whatever range is given.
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

// Both edges may coincide, so a range lies within itself. The arguments of the second comparison
// are swapped because it asks whether r ends before or together with outer. Call this with a range
// already known to belong to the story, since a foreign one makes the comparison throw.
bool Within(const Reference<XText>& story, const Reference<XTextRange>& outer, const Reference<XTextRange>& r) {
  Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY_THROW);
  return cmp->compareRegionStarts(outer, r) >= 0 && cmp->compareRegionEnds(r, outer) >= 0;
}

// The replacement for one match: literal pieces, groups taken from the match by the same expression.
std::string ReplacementFor(const std::vector<ReplacementPiece>& pieces, const FindRegex& re,
                           const std::string& matched) {
  // Building a matcher is worth its cost only when a piece refers to a group, so a purely literal
  // replacement skips it and does not look at `matched` either.
  bool groups = false;
  for (const auto& p : pieces) groups |= p.kind == ReplacementPiece::Group;
  std::string out;
  std::unique_ptr<icu::RegexMatcher> m;
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(matched);  // the matcher keeps a reference
  if (groups) {
    UErrorCode st = U_ZERO_ERROR;
    m = std::make_unique<icu::RegexMatcher>(icu::UnicodeString::fromUTF8(re.pattern), input,
                                            re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, st);
    // The match is run again on the matched text alone. A match of the full text is tried first;
    // if that fails, the matcher is reset and a partial match is accepted. If neither succeeds the
    // matcher is dropped, and numbered groups then add nothing.
    if (U_FAILURE(st) || !(m->matches(st) || (m->reset(), m->find()))) m.reset();
  }
  // Group 0 is the whole match and needs no matcher. A group number above the count in the
  // expression adds nothing instead of failing. With the pieces group 2, "-" and group 1, and an
  // expression (a)(b) matched on "ab", the result is "b-a".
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

// Writer matches within a paragraph: a manual line break is "\n" there.
std::string WriterPattern(std::string pattern) {
  // The one character "\v" becomes the two characters backslash and n, which the expression reads
  // as an escape. Going byte by byte does not disturb UTF-8, because the bytes of a multi-byte
  // character are all 0x80 or higher.
  std::string out;
  for (char c : pattern) {
    if (c == '\v') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// A text that can compare ranges counts as a Writer story unless it names itself a drawing text
// and not also a Writer text. A text that offers no service information is judged by the compare
// interface alone.
bool WriterStory(const Reference<XText>& story) {
  Reference<css::lang::XServiceInfo> si(story, UNO_QUERY);
  Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY);
  return cmp.is() && !(si.is() && si->supportsService("com.sun.star.drawing.Text") &&
                       !si->supportsService("com.sun.star.text.Text"));
}

// A pattern with an anchor: Writer's replace-all treats a lone "$" or "^$" as the paragraph mark itself.
bool Anchored(const std::string& pattern) {
  // The character after a backslash is skipped, so an escaped "\$" is no anchor. A caret inside a
  // set, as in "[^a]", does count as one; that merely sends the search through the match-by-match
  // route instead of the single replace-all call.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == '^' || pattern[i] == '$') {
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns the number of replacements. A Writer story is searched by the engine, and its matches
// are replaced either in one call or one by one; drawing texts, and patterns that cross a
// paragraph mark, are matched here with ICU. An empty search text replaces nothing. TranslateFind
// supplies one expression for both routes, so they share the same pattern.
long ReplaceAllInStory(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextRange>& within,
                       const FindSpec& query, const std::string& replacement, bool wholeStory) {
  if (query.text.empty()) return 0;
  const FindRegex re = TranslateFind(query);
  const auto pieces = TranslateReplacement(replacement, query.matchWildcards);
  long count = 0;
  bool needMatch = false;
  for (const auto& p : pieces) needMatch |= p.kind == ReplacementPiece::Group;
  // Writer matches inside one paragraph at a time: a pattern that spans paragraph marks is matched here.
  const bool spansParagraphs = re.pattern.find("\\r") != std::string::npos;
  // The cache belongs to the document, and it mirrors what was last sent to the engine. Code that
  // changes the descriptors by another path must update these fields as well, or a later search
  // skips a setting that it needs.
  SearchCache& sc = doc->search;
  // Whether the story is one Writer searches is asked once per story (each question is a round trip).
  if (sc.story.get() != story.get()) {
    // The comparer and the start range belong to one story and are dropped when another story
    // comes in. The search objects and their settings belong to the document and stay.
    sc.story = story;
    sc.storyIsWriter = WriterStory(story);
    sc.cmp.clear();
    sc.storyStart.clear();
  }
  if (sc.storyIsWriter && !spansParagraphs) {
    // Each call to the engine costs a round trip: the document keeps its search objects between searches.
    if (!sc.searchable.is()) {
      // The descriptor made here is one object seen through three interfaces: rdesc takes the
      // replacement, desc the pattern and props the options. findAll and replaceAll therefore work
      // from the same settings. The regular expression switch is set once, as nothing below
      // changes it.
      sc.replaceable.set(doc->component, UNO_QUERY_THROW);
      sc.searchable.set(sc.replaceable.get());
      sc.rdesc = sc.replaceable->createReplaceDescriptor();
      sc.desc.set(sc.rdesc.get());
      sc.props.set(sc.desc, UNO_QUERY_THROW);
      sc.props->setPropertyValue("SearchRegularExpression", Any(true));
    }
    const OUString pattern = FromUtf8(WriterPattern(re.pattern));
    if (pattern != sc.pattern) {
      sc.desc->setSearchString(pattern);
      sc.pattern = pattern;
    }
    if (sc.caseSensitive != static_cast<int>(!re.caseInsensitive)) {
      sc.props->setPropertyValue("SearchCaseSensitive", Any(!re.caseInsensitive));
      sc.caseSensitive = !re.caseInsensitive;
    }
    // The search covers the whole document, whichever story was asked for. Matches from other
    // stories are among the results and have to be sorted out before a replacement is made.
    Reference<css::container::XIndexAccess> found = sc.searchable->findAll(sc.desc);
    if (!found.is()) return 0;
    const sal_Int32 n = found->getCount();
    if (n == 0) return 0;
    if (!sc.cmp.is()) {
      sc.cmp.set(story, UNO_QUERY_THROW);
      sc.storyStart = story->getStart();
    }
    const Reference<css::text::XTextRangeCompare>& cmp = sc.cmp;
    const Reference<XTextRange>& storyStart = sc.storyStart;
    auto inStory = [&](const Reference<XTextRange>& r) {
      try {
        cmp->compareRegionStarts(storyStart, r);  // throws for a range of another story
        return true;
      } catch (const css::lang::IllegalArgumentException&) {
        return false;
      }
    };
    auto hitAt = [&](sal_Int32 i) {
      // The ranges come typed: taken out of the Any without asking the engine again.
      Reference<XTextRange> r;
      found->getByIndex(i) >>= r;
      return r;
    };
    std::string literal;
    for (const auto& p : pieces) literal += p.text;
    // Paragraph marks, line breaks and page breaks ("\r", "\v", "\f") cannot be written as
    // ordinary string content here, so a replacement holding one goes through SetStoryText. Group
    // references rule out the plain way too, since their text differs from match to match.
    const bool plain = !needMatch && literal.find_first_of("\r\v\f") == std::string::npos;
    const OUString plainText = FromUtf8(literal);
    // Over the whole main text with a replacement that is plain text to Writer's own replacement too (nothing
    // it would read as a back reference, an escape or a paragraph break), Writer replaces every match in one
    // call. Its replace-all reaches the same matches as the search above, which may include headers, footers,
    // notes and frames: Writer keeps those apart from the main text and lists the matches in text order, so
    // when the first and the last match are in the main text, all are.
    if (plain && wholeStory && literal.find_first_of("\\&$\n") == std::string::npos && !Anchored(re.pattern)) {
      if (!sc.body.is()) sc.body = doc->textDoc->getText();
      // The one-call route is taken for the main text alone, as the reasoning about first and last
      // match rests on Writer's ordering of the main text against the other stories.
      if (story.get() == sc.body.get()) {
        // One comparison asks for both: it throws unless both ranges are in this story.
        const Reference<XTextRange> first = hitAt(0);
        const Reference<XTextRange> last = n > 1 ? hitAt(n - 1) : first;
        bool bothInStory = false;
        if (first.is() && last.is()) {
          try {
            // With two or more matches the first is compared with the last, which tests both in
            // one call. With a single match there is no second one, so the story's start takes
            // that place. An exception leaves bothInStory false, and the matches are then handled
            // one at a time below.
            cmp->compareRegionStarts(n > 1 ? first : storyStart, last);
            bothInStory = true;
          } catch (const css::lang::IllegalArgumentException&) {
          }
        }
        if (bothInStory) {
          // The flag tells "nothing sent yet" from "an empty replacement was sent". Without it, a
          // first replacement by nothing would equal the empty string of a fresh cache and would
          // not be sent.
          if (!sc.replacementSet || sc.replacement != plainText) {
            sc.rdesc->setReplaceString(plainText);
            sc.replacement = plainText;
            sc.replacementSet = true;
          }
          return static_cast<long>(sc.replaceable->replaceAll(sc.desc));
        }
      }
    }
    // The matches are gathered before the first is changed, so the tests against `within` see the
    // text as it was searched and not as earlier replacements left it.
    std::vector<Reference<XTextRange>> hits;
    for (sal_Int32 i = 0; i < n; ++i) {
      Reference<XTextRange> r = hitAt(i);
      if (!r.is()) continue;
      if (!inStory(r)) continue;
      // A match has to lie completely in the range. With a range of offsets 5 to 10, a match at 8
      // to 10 is kept and one at 9 to 11 is passed over.
      if (!wholeStory && within.is() &&
          !(cmp->compareRegionStarts(within, r) >= 0 && cmp->compareRegionEnds(r, within) >= 0))
        continue;
      hits.push_back(r);
    }
    for (const auto& r : hits) {
      if (plain) {
        r->setString(plainText);
      } else {
        // The matched text is read from the engine only when a group needs it, which saves one
        // call per match. For a literal replacement an empty string is passed, and ReplacementFor
        // does not use it.
        SetStoryText(r->getText(), r, ReplacementFor(pieces, re, needMatch ? ToUtf8(r->getString()) : std::string()));
      }
      ++count;
    }
    return count;
  }
  // Text of a drawing shape: matched here, replaced from the last match back so offsets stay valid.
  const icu::UnicodeString all = icu::UnicodeString::fromUTF8(StoryText(Rg(story)));
  // From here on the text is matched as one string, so an expression can reach across paragraph
  // marks. An expression that ICU cannot compile fails with BadPattern before the text is touched.
  UErrorCode st = U_ZERO_ERROR;
  icu::RegexMatcher m(icu::UnicodeString::fromUTF8(re.pattern), all, re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0,
                      st);
  if (U_FAILURE(st)) Fail(errnum::BadPattern, "Find.Execute：查找内容无效");
  std::vector<std::pair<int32_t, int32_t>> spans;
  while (m.find()) {
    const int32_t s0 = m.start(st), e0 = m.end(st);
    // An expression such as "a*" also matches nothing between two characters. Those empty matches
    // are not replaced and not counted.
    if (e0 == s0) continue;
    spans.emplace_back(s0, e0);
  }
  // Replacing "a" by "xx" in "a b a" changes 4 to 5 first and 0 to 1 afterwards. The other way
  // round, the first change would push the second match from 4 to 5 and the stored offset would
  // point at the space.
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    std::string matched;
    all.tempSubStringBetween(it->first, it->second).toUTF8String(matched);
    Reference<XTextCursor> c = CursorAt(story, it->first);
    c->goRight(static_cast<sal_Int16>(it->second - it->first), true);
    SetStoryText(story, c, ReplacementFor(pieces, re, matched));
    ++count;
  }
  return count;
}

namespace {

// ---- Hyperlinks of the main text: runs that carry a link target ----

struct LinkSpan {
  // The first and last text portions of one link, which are the same object when the link has a
  // single portion. The target is a copy taken when the text was scanned.
  Reference<XTextRange> first, last;
  OUString url;
};

// Neighbouring portions with the same target form one link, because a change of formatting splits
// a link into several portions. Tables and other elements that are no paragraphs are skipped, so
// links in table cells are not listed. The result is in text order.
std::vector<LinkSpan> LinkSpans(const Reference<XText>& body) {
  std::vector<LinkSpan> out;
  Reference<css::container::XEnumerationAccess> ea(body, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> paras = ea->createEnumeration();
  while (paras->hasMoreElements()) {
    Reference<css::container::XEnumerationAccess> para(paras->nextElement(), UNO_QUERY);
    Reference<css::lang::XServiceInfo> si(para, UNO_QUERY);
    if (!para.is() || !si.is() || !si->supportsService("com.sun.star.text.Paragraph")) continue;
    Reference<css::container::XEnumeration> portions = para->createEnumeration();
    // Starting each paragraph with `open` false ends a link at the paragraph mark, even if the
    // next paragraph begins with the same target. It also guards out.back(), which is read only
    // after a span of this paragraph has been added.
    bool open = false;
    while (portions->hasMoreElements()) {
      Reference<XTextRange> portion(portions->nextElement(), UNO_QUERY);
      Reference<css::beans::XPropertySet> pp(portion, UNO_QUERY);
      OUString url;
      if (pp.is()) pp->getPropertyValue("HyperLinkURL") >>= url;
      // A portion without a target closes the link. Four portions with the targets X, X, none and
      // X therefore give two spans, the first covering two portions.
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

// Gives a cursor that selects the link from the start of its first portion to the end of its last.
// The callers set or clear the target through this cursor, so that one property call covers the
// portions together.
Reference<XTextCursor> SpanCursor(const Reference<XText>& body, const LinkSpan& l) {
  Reference<XTextCursor> c = body->createTextCursorByRange(l.first->getStart());
  c->gotoRange(l.last->getEnd(), true);
  return c;
}

// One link, identified by the ranges found in the scan and not by its number. The address is
// answered from the stored copy without a call to the engine, while changes go to the document's
// text.
class OfficeHyperlink : public word::Hyperlink {
 public:
  OfficeHyperlink(DocPtr doc, LinkSpan span) : doc_(std::move(doc)), span_(std::move(span)) {}
  Text Address() override { return ToUtf8(span_.url); }
  void Address(const Text& a) override {
    Invoke(doc_, "Hyperlink.Address", [&] {
      Reference<css::beans::XPropertySet> p(SpanCursor(doc_->textDoc->getText(), span_), UNO_QUERY_THROW);
      p->setPropertyValue("HyperLinkURL", Any(FromUtf8(a)));
      // The stored copy is updated after the engine accepted the new target, since the getter
      // reads the copy alone.
      span_.url = FromUtf8(a);
    });
  }
  Ptr<word::Range> Range() override {
    Ptr<word::Range> r;
    Invoke(doc_, "Hyperlink.Range", [&] {
      Reference<XText> body = doc_->textDoc->getText();
      r = MakeRange(doc_, body, Rg(SpanCursor(body, span_)));
    });
    return r;
  }
  void Delete() override {
    Invoke(doc_, "Hyperlink.Delete", [&] {
      Reference<css::beans::XPropertySet> p(SpanCursor(doc_->textDoc->getText(), span_), UNO_QUERY_THROW);
      // An empty target takes the link off the text; the text itself stays.
      p->setPropertyValue("HyperLinkURL", Any(OUString()));
    });
  }

 private:
  DocPtr doc_;
  LinkSpan span_;
};

// The links are scanned anew for Count and for Item, so the numbers follow the present state of
// the text. After a link is removed the later ones move down by one, and a loop that deletes by
// number has to run from the last to the first.
class OfficeHyperlinks : public word::Hyperlinks {
 public:
  explicit OfficeHyperlinks(DocPtr doc) : doc_(std::move(doc)) {}
  long Count() override {
    return InvokeR<long>(doc_, "Hyperlinks.Count", [&] { return static_cast<long>(LinkSpans(doc_->textDoc->getText()).size()); });
  }
  Ptr<word::Hyperlink> Item(long index) override {
    Ptr<word::Hyperlink> h;
    Invoke(doc_, "Hyperlinks.Item", [&] {
      auto spans = LinkSpans(doc_->textDoc->getText());
      if (index < 1 || index > static_cast<long>(spans.size())) Fail(errnum::NoSuchItem, "Hyperlinks.Item：集合中没有此成员");
      h = std::make_shared<OfficeHyperlink>(doc_, spans[static_cast<size_t>(index - 1)]);
    });
    return h;
  }
  // Defined further down because it needs the members of OfficeRange, which is declared after this
  // class.
  Ptr<word::Hyperlink> Add(Ptr<word::Range> Anchor, OptText Address, OptText SubAddress, OptText ScreenTip,
                           OptText TextToDisplay) override;

 private:
  DocPtr doc_;
};

// One search of a field's code text: the matches replaced in `text`; the number of matches.
struct CodeSearch {
  // The expression, the replacement pieces and the compiled pattern of one search. The pattern is
  // compiled once and serves the many short texts in which field codes are kept; it has to be set
  // before Replace is called.
  FindRegex re;
  std::vector<ReplacementPiece> pieces;
  std::unique_ptr<icu::RegexPattern> pattern;

  // The new text is built from the stretches between the matches and their replacements. For
  // "a-b-a" with "a" replaced by "x": "x", then "-b-" and "x", then an empty rest, giving "x-b-x"
  // and a count of 2. Without a match `text` is not written to, so a caller can use the count to
  // decide whether to store it.
  long Replace(std::string& text) const {
    UErrorCode st = U_ZERO_ERROR;
    const icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(in, st));
    if (U_FAILURE(st)) return 0;
    std::string out;
    int32_t last = 0;
    long here = 0;
    while (m->find()) {
      const int32_t s0 = m->start(st), e0 = m->end(st);
      // `last` is not moved for an empty match, so the characters around it are copied with the
      // next stretch.
      if (e0 == s0) continue;
      std::string before, matched;
      in.tempSubStringBetween(last, s0).toUTF8String(before);
      in.tempSubStringBetween(s0, e0).toUTF8String(matched);
      out += before + ReplacementFor(pieces, re, matched);
      last = e0;
      ++here;
    }
    if (!here) return 0;
    std::string rest;
    in.tempSubStringBetween(last).toUTF8String(rest);
    text = out + rest;
    return here;
  }
  // A text property of a UNO object: rewritten when the code in it holds a match.
  long ReplaceProperty(const Reference<css::beans::XPropertySet>& p, const char* name) const {
    // A null object, a property the object does not have and a value that is not a string each
    // count as no match. The table of field kinds can therefore be applied without testing the
    // fields first.
    if (!p.is() || !p->getPropertySetInfo()->hasPropertyByName(OUString::createFromAscii(name))) return 0;
    OUString value;
    if (!(p->getPropertyValue(OUString::createFromAscii(name)) >>= value)) return 0;
    std::string text = ToUtf8(value);
    const long n = Replace(text);
    // The property is written back only after a match, so a field without one is not marked as
    // changed.
    if (n) p->setPropertyValue(OUString::createFromAscii(name), Any(FromUtf8(text)));
    return n;
  }
};

// What Writer keeps of a Word field's code, by field kind: the properties the code is rebuilt from when the
// document is written again. On the field itself, or (master) on the field master it depends on.
struct CodeProperties {
  // `kind` is the last part of a Writer field service name, after "com.sun.star.text.textfield.".
  // An empty `master` list means that the field master is not looked up at all.
  const char* kind;
  std::vector<const char*> field;
  std::vector<const char*> master;
};
// A field is handled by the first row whose service it supports, and the rows after it are not
// tried. Date and time fields have no row, because their code is a number format and is changed by
// ReplaceInDateFormat.
const CodeProperties kFieldCodes[] = {
    {"GetReference", {"SourceName"}, {}},                           // REF, PAGEREF, NOTEREF
    {"DocInfo.Custom", {"Name"}, {}},                               // DOCPROPERTY of a custom property
    {"Input", {"Hint", "Content"}, {}},                             // FILLIN, ASK
    {"Macro", {"MacroName", "Hint"}, {}},                           // MACROBUTTON
    {"JumpEdit", {"Hint", "PlaceHolder"}, {}},                      // MACROBUTTON NoMacro placeholders
    {"CombinedCharacters", {"Content"}, {}},                        // EQ \o combined characters
    {"HiddenText", {"Condition", "Content"}, {}},                   // IF
    {"ConditionalText", {"Condition", "TrueContent", "FalseContent"}, {}},  // IF
    {"HiddenParagraph", {"Condition"}, {}},
    {"SetExpression", {"Content"}, {}},                             // SET, SEQ
    {"GetExpression", {"Content"}, {}},                             // = formulas
    {"TableFormula", {"Content"}, {}},
    {"DropDown", {"Name", "Help", "Hint"}, {}},                     // FORMDROPDOWN
    {"URL", {"URL"}, {}},
    {"Database", {}, {"DataColumnName"}},                           // MERGEFIELD
    {"User", {}, {"Content"}},                                      // DOCVARIABLE
};

// A date or time field's code is its picture (the \@ switch), which Writer keeps as the field's number format.
long ReplaceInDateFormat(const DocPtr& doc, const Reference<css::beans::XPropertySet>& p, const CodeSearch& search) {
  // The format is reached by its key: the field holds a number, and the document's format table
  // holds the code and the locale for it. A field without such a key has no picture to search and
  // counts as no match.
  sal_Int32 key = 0;
  if (!(p->getPropertyValue("NumberFormat") >>= key)) return 0;
  Reference<css::util::XNumberFormatsSupplier> sup(doc->component, UNO_QUERY_THROW);
  Reference<css::util::XNumberFormats> formats = sup->getNumberFormats();
  Reference<css::beans::XPropertySet> fmt = formats->getByKey(key);
  OUString code;
  css::lang::Locale locale;
  fmt->getPropertyValue("FormatString") >>= code;
  fmt->getPropertyValue("Locale") >>= locale;
  // The engine escapes literal characters ("YYYY\/MM\/DD"); the picture is searched as Word shows it.
  std::string text;
  const std::string raw = ToUtf8(code);
  // The backslash is dropped and the character after it is taken as it is, so "YYYY\/MM\/DD" is
  // searched as "YYYY/MM/DD" and a doubled backslash becomes one. A backslash at the very end has
  // nothing to escape and is kept.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
    text += raw[i];
  }
  const long n = search.Replace(text);
  if (!n) return 0;
  const OUString changed = FromUtf8(text);
  // queryKey gives a negative number when the table has no such format for this locale, and only
  // then is one added. The field is pointed at another key and the old format stays as it was,
  // because other fields may use it too.
  sal_Int32 now = formats->queryKey(changed, locale, false);
  if (now < 0) now = formats->addNew(changed, locale);  // a picture the engine cannot read fails the call
  p->setPropertyValue("NumberFormat", Any(now));
  return n;
}

// Word fields Writer keeps only as marks around their result carry their code as a parameter.
long ReplaceInFieldmarks(const Reference<XText>& body, const CodeSearch& search) {
  // The code of such a field is stored in the parameters of its mark under this name. A mark
  // without the parameter, or with a value that is no string, is skipped.
  static const OUString kCode("vnd.oasis.opendocument.field.code");
  long count = 0;
  Reference<css::container::XEnumerationAccess> ea(body, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> paras = ea->createEnumeration();
  while (paras->hasMoreElements()) {
    Reference<css::container::XEnumerationAccess> para(paras->nextElement(), UNO_QUERY);
    Reference<css::lang::XServiceInfo> si(para, UNO_QUERY);
    if (!para.is() || !si.is() || !si->supportsService("com.sun.star.text.Paragraph")) continue;
    Reference<css::container::XEnumeration> portions = para->createEnumeration();
    while (portions->hasMoreElements()) {
      Reference<css::beans::XPropertySet> pp(portions->nextElement(), UNO_QUERY);
      if (!pp.is()) continue;
      OUString type;
      pp->getPropertyValue("TextPortionType") >>= type;
      // A field mark shows up in the list of portions at its start and again at its end. Acting on
      // the start portion alone keeps a code from being searched and counted twice.
      if (type != "TextFieldStart") continue;
      Reference<css::text::XFormField> mark(pp->getPropertyValue("Bookmark"), UNO_QUERY);
      if (!mark.is()) continue;
      Reference<css::container::XNameContainer> params = mark->getParameters();
      OUString code;
      if (!params.is() || !params->hasByName(kCode) || !(params->getByName(kCode) >>= code)) continue;
      std::string text = ToUtf8(code);
      const long n = search.Replace(text);
      if (!n) continue;
      params->replaceByName(kCode, Any(FromUtf8(text)));
      count += n;
    }
  }
  return count;
}

// Field codes shown: a replace-all over the main text also reaches the codes of its fields, as far as Writer
// keeps them (the table above, date pictures, the codes of fields kept as marks, and link targets).
long ReplaceInFieldCodes(const DocPtr& doc, const FindSpec& query, const std::string& replacement) {
  // Returns the number of matches replaced in the codes, which the caller adds to those in the
  // visible text. The search text and replacement are translated as for visible text, then applied
  // to the text fields, the field marks and the link targets in turn.
  if (query.text.empty()) return 0;
  CodeSearch search{TranslateFind(query), TranslateReplacement(replacement, query.matchWildcards), nullptr};
  UErrorCode st = U_ZERO_ERROR;
  search.pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(search.re.pattern),
                                                  search.re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, st));
  if (U_FAILURE(st)) Fail(errnum::BadPattern, "Find.Execute：查找内容无效");
  long count = 0;
  Reference<XText> body = doc->textDoc->getText();
  Reference<css::text::XTextFieldsSupplier> fs(doc->component, UNO_QUERY_THROW);
  Reference<css::container::XEnumeration> en = fs->getTextFields()->createEnumeration();
  // The fields are listed first and changed afterwards, so no enumeration is running while they
  // are altered. Fields outside the main text, such as those in headers, are left out by the test
  // on their anchor.
  std::vector<Reference<css::text::XTextField>> fields;
  while (en->hasMoreElements()) {
    Reference<css::text::XTextField> f(en->nextElement(), UNO_QUERY);
    if (f.is() && InStory(body, f->getAnchor())) fields.push_back(f);
  }
  for (const auto& f : fields) {
    Reference<css::lang::XServiceInfo> si(f, UNO_QUERY_THROW);
    Reference<css::beans::XPropertySet> p(f, UNO_QUERY_THROW);
    if (si->supportsService("com.sun.star.text.textfield.DateTime")) {
      count += ReplaceInDateFormat(doc, p, search);
      continue;
    }
    for (const auto& kind : kFieldCodes) {
      if (!si->supportsService("com.sun.star.text.textfield." + OUString::createFromAscii(kind.kind))) continue;
      for (const char* name : kind.field) count += search.ReplaceProperty(p, name);
      // Fields that depend on one master share its text. A change made through the first of them
      // is already there when the next one is searched.
      if (!kind.master.empty()) {
        Reference<css::text::XDependentTextField> dep(f, UNO_QUERY);
        Reference<css::beans::XPropertySet> master = dep.is() ? dep->getTextFieldMaster() : nullptr;
        for (const char* name : kind.master) count += search.ReplaceProperty(master, name);
      }
      break;
    }
  }
  count += ReplaceInFieldmarks(body, search);
  // Hyperlinks are kept as link targets on the text itself.
  for (const auto& span : LinkSpans(body)) {
    std::string url = ToUtf8(span.url);
    const long n = search.Replace(url);
    if (!n) continue;
    Reference<css::beans::XPropertySet> p(SpanCursor(body, span), UNO_QUERY_THROW);
    p->setPropertyValue("HyperLinkURL", Any(FromUtf8(url)));
    count += n;
  }
  return count;
}

// ---- Find and Replacement: settings kept here, applied to the owner's story at Execute ----

struct FindOwner {
  // What a search needs from the object it was started on. It lets OfficeFind serve a Range and a
  // Selection with the same code: it reads the story and the span, and reports a match back
  // through MoveTo. Execute asks for the story before the span, which SelectionOwner relies on.
  virtual ~FindOwner() = default;
  virtual DocPtr doc() = 0;
  virtual Reference<XText> story() = 0;
  virtual Reference<XTextCursor> span() = 0;  // the owner's range (a copy)
  virtual void MoveTo(const Reference<XTextRange>& r) = 0;
};

// Holds the replacement text for later calls of Execute. No formatting is kept, so there is
// nothing to clear.
class OfficeReplacement : public word::Replacement {
 public:
  void ClearFormatting() override {}
  word::Text Text() override { return text; }
  void Text(const word::Text& t) override { text = t; }
  std::string text;
};

// The settings stay between calls of Execute, and the arguments of one call become the settings of
// the next. Switches are stored as word::True or word::False whatever non-zero value was given.
// Options without support accept False, so that scripts which turn them off run on, and fail for
// other values.
class OfficeFind : public word::Find {
 public:
  explicit OfficeFind(std::shared_ptr<FindOwner> owner) : owner_(std::move(owner)) {}

  void ClearFormatting() override {}
  word::Text Text() override { return text_; }
  void Text(const word::Text& t) override { text_ = t; }
  Ptr<word::Replacement> Replacement() override { return replacement_; }
  long Forward() override { return forward_; }
  void Forward(long v) override { forward_ = v ? word::True : word::False; }
  long Wrap() override { return wrap_; }
  void Wrap(long v) override { wrap_ = v; }
  long Format() override { return word::False; }
  void Format(long v) override {
    if (v != word::False) Fail(errnum::NotAvailable, "Find.Format：此引擎不支持按格式查找");
  }
  long MatchCase() override { return matchCase_; }
  void MatchCase(long v) override { matchCase_ = v ? word::True : word::False; }
  long MatchWholeWord() override { return wholeWord_; }
  void MatchWholeWord(long v) override { wholeWord_ = v ? word::True : word::False; }
  // No effect on this engine: full-width and half-width forms are always told apart, as with MatchByte on.
  // Every search is a regular expression translated from the pattern, which matches each width exactly.
  long MatchByte() override { return word::True; }
  void MatchByte(long) override {}
  long MatchWildcards() override { return wildcards_; }
  void MatchWildcards(long v) override { wildcards_ = v ? word::True : word::False; }
  long MatchSoundsLike() override { return word::False; }
  void MatchSoundsLike(long v) override {
    if (v != word::False) Fail(errnum::NotAvailable, "Find.MatchSoundsLike：此引擎不支持");
  }
  long MatchAllWordForms() override { return word::False; }
  void MatchAllWordForms(long v) override {
    if (v != word::False) Fail(errnum::NotAvailable, "Find.MatchAllWordForms：此引擎不支持");
  }

  long Execute(const FindExecuteArgs& a) override;

 private:
  std::shared_ptr<FindOwner> owner_;
  std::string text_;
  std::shared_ptr<OfficeReplacement> replacement_ = std::make_shared<OfficeReplacement>();
  long forward_ = word::True, wrap_ = wrap::Stop, matchCase_ = word::False, wholeWord_ = word::False,
       wildcards_ = word::False;
};

// Returns word::True when something was found or replaced, not how often. The arguments go through
// the setters, so an unsupported option stops the call before the document is touched.
long OfficeFind::Execute(const FindExecuteArgs& a) {
  if (a.FindText) text_ = *a.FindText;
  if (a.MatchCase) MatchCase(*a.MatchCase);
  if (a.MatchWholeWord) MatchWholeWord(*a.MatchWholeWord);
  if (a.MatchWildcards) MatchWildcards(*a.MatchWildcards);
  if (a.MatchSoundsLike) MatchSoundsLike(*a.MatchSoundsLike);
  if (a.MatchAllWordForms) MatchAllWordForms(*a.MatchAllWordForms);
  if (a.Forward) Forward(*a.Forward);
  if (a.Wrap) Wrap(*a.Wrap);
  if (a.Format) Format(*a.Format);
  if (a.ReplaceWith) replacement_->text = *a.ReplaceWith;
  const long replace = a.Replace.value_or(replace::None);
  FindSpec query{text_, matchCase_ != word::False, wholeWord_ != word::False, wildcards_ != word::False};
  DocPtr doc = owner_->doc();
  long result = word::False;
  Invoke(doc, "Find.Execute", [&] {
    Reference<XText> story = owner_->story();
    if (replace == replace::All) {
      // Over the whole story when the search wraps or starts from a mere insertion point, else in the range.
      Reference<XTextCursor> span;
      // With wrap Continue the owner's range plays no part and span stays null. Otherwise a copy
      // is taken, and an insertion point counts as a request for the whole story because it covers
      // no text to search.
      bool whole = wrap_ == wrap::Continue;
      if (!whole) {
        span = owner_->span();
        whole = span->isCollapsed();
      }
      long n = ReplaceAllInStory(doc, story, Rg(span), query, replacement_->text, whole);
      // The codes are searched after the visible text and only for the main text, since that is
      // where ReplaceInFieldCodes looks. A match in a code alone is enough for the call to report
      // success.
      if (doc->fieldCodesShown && story == doc->textDoc->getText()) n += ReplaceInFieldCodes(doc, query, replacement_->text);
      result = n > 0 ? word::True : word::False;
      return;
    }
    if (query.text.empty()) return;
    Reference<XTextCursor> span = owner_->span();
    const bool collapsed = span->isCollapsed();
    const FindRegex re = TranslateFind(query);
    // One match: the first after the owner's range (or inside it when it is not collapsed), wrapping when asked.
    Reference<css::util::XSearchable> searchable(doc->component, UNO_QUERY_THROW);
    Reference<css::util::XSearchDescriptor> desc = searchable->createSearchDescriptor();
    desc->setSearchString(FromUtf8(WriterPattern(re.pattern)));
    Reference<css::beans::XPropertySet> dp(desc, UNO_QUERY_THROW);
    dp->setPropertyValue("SearchRegularExpression", Any(true));
    dp->setPropertyValue("SearchCaseSensitive", Any(!re.caseInsensitive));
    dp->setPropertyValue("SearchBackwards", Any(forward_ == word::False));
    // From an insertion point the search goes on from there. From a selection it begins at the
    // selection's start, so a match inside the selected text can be found as well.
    Reference<XTextRange> from = collapsed ? span->getEnd() : span->getStart();
    // findNext searches the document, not the story. A match elsewhere, in a header for instance,
    // is passed by searching on from its end until one lies in the story or none is left.
    Reference<XTextRange> hit(searchable->findNext(from, desc), UNO_QUERY);
    while (hit.is() && !InStory(story, hit)) hit.set(searchable->findNext(hit->getEnd(), desc), UNO_QUERY);
    if (!hit.is() && wrap_ == wrap::Continue) {
      hit.set(searchable->findNext(story->getStart(), desc), UNO_QUERY);
      while (hit.is() && !InStory(story, hit)) hit.set(searchable->findNext(hit->getEnd(), desc), UNO_QUERY);
    }
    if (!hit.is()) return;
    // A selection limits the search when it does not wrap: a first match that is outside or only
    // partly inside counts as not found, and the owner is not moved.
    if (!collapsed && wrap_ == wrap::Stop && !Within(story, Rg(span), hit)) return;
    if (replace == replace::One) {
      const auto pieces = TranslateReplacement(replacement_->text, query.matchWildcards);
      SetStoryText(hit->getText(), hit, ReplacementFor(pieces, re, ToUtf8(hit->getString())));
    }
    // The owner is moved only after a match has passed the tests above, so a failed search leaves
    // the range or selection where it was.
    owner_->MoveTo(hit);
    result = word::True;
  });
  return result;
}

// ---- Font of a range: Western and East Asian names are set together, as one name in the object model ----

class OfficeFont : public word::Font {
 public:
  // Holds a range and stores no values, so each getter asks the engine and sees the present
  // formatting. Writer keeps Western and East Asian attributes apart; the setters for name, size,
  // weight and slant write both, while the getters other than Name read the Western one.
  OfficeFont(DocPtr doc, Reference<XTextRange> range) : doc_(std::move(doc)), range_(std::move(range)) {}
  word::Text Name() override {
    return InvokeR<std::string>(doc_, "Font.Name", [&] {
      OUString n;
      // A range of mixed scripts reports its East Asian font when it holds Chinese text.
      Any v = P()->getPropertyValue("CharFontNameAsian");
      // The Western name is the fallback when the East Asian one is empty or cannot be given as
      // one value. If that one is not available either, the result is an empty string.
      if (!(v >>= n) || n.isEmpty()) P()->getPropertyValue("CharFontName") >>= n;
      return ToUtf8(n);
    });
  }
  void Name(const word::Text& n) override {
    Invoke(doc_, "Font.Name", [&] {
      P()->setPropertyValue("CharFontName", Any(FromUtf8(n)));
      P()->setPropertyValue("CharFontNameAsian", Any(FromUtf8(n)));
    });
  }
  float Size() override {
    return InvokeR<float>(doc_, "Font.Size", [&] {
      float h = 0;
      // For a range with mixed values the property comes back empty and cannot be read as a
      // number, which is reported as Undefined. Weight, slant and colour are handled in the same
      // way below.
      if (!(P()->getPropertyValue("CharHeight") >>= h)) return static_cast<float>(word::Undefined);
      return h;
    });
  }
  void Size(float v) override {
    Invoke(doc_, "Font.Size", [&] {
      P()->setPropertyValue("CharHeight", Any(v));
      P()->setPropertyValue("CharHeightAsian", Any(v));
    });
  }
  long Bold() override {
    return InvokeR<long>(doc_, "Font.Bold", [&] {
      float w = 100;
      if (!(P()->getPropertyValue("CharWeight") >>= w)) return word::Undefined;
      // 100 is the normal weight, so a semi-bold of 110 counts as bold too, although the setter
      // writes 150.
      return w > 100 ? word::True : word::False;
    });
  }
  void Bold(long v) override {
    Invoke(doc_, "Font.Bold", [&] {
      const float w = v != word::False ? 150.0f : 100.0f;
      P()->setPropertyValue("CharWeight", Any(w));
      P()->setPropertyValue("CharWeightAsian", Any(w));
    });
  }
  long Italic() override {
    return InvokeR<long>(doc_, "Font.Italic", [&] {
      css::awt::FontSlant s = css::awt::FontSlant_NONE;
      if (!(P()->getPropertyValue("CharPosture") >>= s)) return word::Undefined;
      // An oblique font counts as italic, because anything other than no slant does.
      return s == css::awt::FontSlant_NONE ? word::False : word::True;
    });
  }
  void Italic(long v) override {
    Invoke(doc_, "Font.Italic", [&] {
      const auto s = v != word::False ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE;
      P()->setPropertyValue("CharPosture", Any(s));
      P()->setPropertyValue("CharPostureAsian", Any(s));
    });
  }
  long Color() override {
    return InvokeR<long>(doc_, "Font.Color", [&] {
      sal_Int32 c = -1;
      if (!(P()->getPropertyValue("CharColor") >>= c)) return word::Undefined;
      // Writer marks the automatic colour with -1, which must be caught before the bytes are
      // exchanged, since the exchange would turn it into an ordinary white.
      if (c < 0) return -16777216L;  // automatic
      // Writer keeps 0xRRGGBB; the object model 0x00BBGGRR.
      return static_cast<long>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    });
  }
  void Color(long v) override {
    Invoke(doc_, "Font.Color", [&] {
      // The first and third bytes change places and the middle one stays: red is 255 in the object
      // model and becomes 0xFF0000, or 16711680, here. A negative value stands for automatic and
      // is stored as -1.
      const sal_Int32 c = v < 0 ? -1 : static_cast<sal_Int32>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
      P()->setPropertyValue("CharColor", Any(c));
    });
  }

 private:
  // Throws when the range has no properties, so the methods above do not test for null.
  Reference<css::beans::XPropertySet> P() { return Reference<css::beans::XPropertySet>(range_, UNO_QUERY_THROW); }
  DocPtr doc_;
  Reference<XTextRange> range_;
};

// ---- Range ----

class OfficeRange : public word::Range, public std::enable_shared_from_this<OfficeRange> {
 public:
  // `whole_` says that the range also takes in the story's final paragraph mark, which no cursor
  // can select. For a story "ab" the cursor covers two characters, but with the flag set Text
  // gives "ab\r" and End gives 3. Methods that set a new edge clear it.
  OfficeRange(DocPtr doc, Reference<XText> story, Reference<XTextCursor> cur, bool wholeStory)
      : doc_(std::move(doc)), story_(std::move(story)), cur_(std::move(cur)), whole_(wholeStory) {}

  Ptr<word::Document> Document() override { return MakeDocument(doc_); }
  word::Text Text() override {
    return InvokeR<std::string>(doc_, "Range.Text", [&] {
      std::string t = StoryText(cur_);
      if (whole_) t += "\r";
      return t;
    });
  }
  void Text(const word::Text& t) override {
    Invoke(doc_, "Range.Text", [&] {
      std::string v = t;
      // The story keeps its final mark whatever is written, so a trailing "\r" in the new text
      // stands for that mark. Left in, it would add an empty paragraph at the end.
      if (whole_ && !v.empty() && v.back() == '\r') v.pop_back();
      // The start is remembered before the text is written, and the range is then stretched from
      // there to the end of the new text. Empty text leaves the range collapsed at its start.
      Reference<XTextRange> start = cur_->getStart();
      Reference<XTextCursor> at = story_->createTextCursorByRange(Rg(cur_));
      SetStoryText(story_, at, v);
      Reselect(start, at->getEnd(), v.empty());
    });
  }
  long Start() override {
    return InvokeR<long>(doc_, "Range.Start", [&] { return OffsetOf(story_, cur_->getStart()); });
  }
  // The end is saved first and the new cursor is drawn from the new start to it, so the end keeps
  // its place in the text. The new edge is a cursor position, so the final mark is no longer
  // included.
  void Start(long v) override {
    Invoke(doc_, "Range.Start", [&] {
      Reference<XTextRange> end = cur_->getEnd();
      Reference<XTextCursor> c = CursorAt(story_, v);
      cur_ = story_->createTextCursorByRange(Rg(c));
      cur_->gotoRange(end, true);
      whole_ = false;
    });
  }
  long End() override {
    // The extra 1 is the final mark that the text of such a range ends with, so that End minus
    // Start agrees with the length of its text.
    return InvokeR<long>(doc_, "Range.End", [&] { return OffsetOf(story_, cur_->getEnd()) + (whole_ ? 1 : 0); });
  }
  void End(long v) override {
    Invoke(doc_, "Range.End", [&] {
      Reference<XTextRange> start = cur_->getStart();
      Reference<XTextCursor> c = CursorAt(story_, v);
      cur_ = story_->createTextCursorByRange(start);
      cur_->gotoRange(Rg(c), true);
      whole_ = false;
    });
  }
  Ptr<word::Find> Find() override;
  Ptr<word::Font> Font() override {
    // The font gets a cursor of its own, so moving this range later does not change what the font
    // object refers to.
    return std::make_shared<OfficeFont>(doc_, Rg(story_->createTextCursorByRange(Rg(cur_))));
  }
  Ptr<word::Fields> Fields() override { return MakeFields(doc_); }
  Ptr<word::Paragraphs> Paragraphs() override { return MakeParagraphs(doc_, story_, Rg(cur_)); }
  Ptr<word::Characters> Characters() override;
  long Bold() override {
    return InvokeR<long>(doc_, "Range.Bold", [&] {
      Reference<css::beans::XPropertySet> p(cur_, UNO_QUERY_THROW);
      float w = 100;
      Any v = p->getPropertyValue("CharWeight");
      if (!(v >>= w)) return word::Undefined;
      return w > 100 ? word::True : word::False;
    });
  }
  void Bold(long v) override {
    Invoke(doc_, "Range.Bold", [&] {
      Reference<css::beans::XPropertySet> p(cur_, UNO_QUERY_THROW);
      p->setPropertyValue("CharWeight", Any(v != word::False ? 150.0f : 100.0f));
    });
  }
  // The story and the cursor are stored together because the selection's offsets are counted in
  // selText. A cursor from one story with another as selText would make the comparisons in
  // OffsetOf fail. The document also becomes the active one.
  void Select() override {
    Invoke(doc_, "Range.Select", [&] {
      doc_->selText = story_;
      doc_->selCursor = story_->createTextCursorByRange(Rg(cur_));
      doc_->app->SetActive(doc_);
    });
  }
  void InsertAfter(const word::Text& t) override {
    Invoke(doc_, "Range.InsertAfter", [&] {
      // For an empty range the start and the end are one position, and the inserted text may push
      // that position along. The start is then not trusted, and Reselect is given the inserted
      // text to count back from the end.
      Reference<XTextRange> start = cur_->getStart();
      const bool wasEmpty = cur_->isCollapsed();
      Reference<XTextCursor> at = story_->createTextCursorByRange(cur_->getEnd());
      SetStoryText(story_, at, t);
      Reselect(wasEmpty ? Reference<XTextRange>() : start, at->getEnd(), false, wasEmpty ? t : std::string());
    });
  }
  void InsertBefore(const word::Text& t) override {
    Invoke(doc_, "Range.InsertBefore", [&] {
      Reference<XTextRange> end = cur_->getEnd();
      Reference<XTextCursor> at = story_->createTextCursorByRange(cur_->getStart());
      // The start is kept as a number, because text inserted at that position may move the
      // position but does not change how many steps lie before it. The range is rebuilt from the
      // number to its old end and so takes in the new text.
      const long startOffset = OffsetOf(story_, Rg(at));
      SetStoryText(story_, at, t);
      cur_ = CursorAt(story_, startOffset);
      cur_->gotoRange(end, true);
    });
  }
  long Delete(OptLong, OptLong) override {
    return InvokeR<long>(doc_, "Range.Delete", [&] {
      if (cur_->isCollapsed()) return 0L;
      cur_->setString(OUString());
      return 1L;
    });
  }

  DocPtr doc_;
  Reference<XText> story_;
  Reference<XTextCursor> cur_;
  bool whole_;

 private:
  // After an insertion the range covers the new text (from `start`, or from where `inserted` begins).
  void Reselect(const Reference<XTextRange>& start, const Reference<XTextRange>& end, bool collapse,
                const std::string& inserted = "") {
    // Without a start position the start is counted back from the end. Inserting "abc" at offset 5
    // puts the end at 8, and 8 - 3 gives 5 again.
    if (start.is()) {
      cur_ = story_->createTextCursorByRange(start);
    } else {
      const long endOffset = OffsetOf(story_, end);
      cur_ = CursorAt(story_, endOffset - StepsOf(inserted));
    }
    if (!collapse) cur_->gotoRange(end, true);
  }
};

// Holds the range itself and not a copy, so a match moves the very object the script searched
// from, and the Find object keeps that range alive.
class RangeOwner : public FindOwner {
 public:
  explicit RangeOwner(std::shared_ptr<OfficeRange> r) : r_(std::move(r)) {}
  DocPtr doc() override { return r_->doc_; }
  Reference<XText> story() override { return r_->story_; }
  Reference<XTextCursor> span() override { return r_->story_->createTextCursorByRange(Rg(r_->cur_)); }
  void MoveTo(const Reference<XTextRange>& hit) override {
    r_->cur_ = r_->story_->createTextCursorByRange(hit);
    // A match is a stretch of text and does not take in the story's final mark, so the flag must
    // be off or Text would add a "\r" to it.
    r_->whole_ = false;
  }

 private:
  std::shared_ptr<OfficeRange> r_;
};

Ptr<word::Find> OfficeRange::Find() { return std::make_shared<OfficeFind>(std::make_shared<RangeOwner>(shared_from_this())); }

// Works on a cursor copied from the range, so later moves of that range do not reach it. Positions
// are worked out again for each call, which means that edits inside the stretch show in the count.
class OfficeCharacters : public word::Characters {
 public:
  OfficeCharacters(DocPtr doc, Reference<XText> story, Reference<XTextCursor> cur, bool withFinalMark)
      : doc_(std::move(doc)), story_(std::move(story)), cur_(std::move(cur)), final_(withFinalMark) {}
  long Count() override {
    return InvokeR<long>(doc_, "Characters.Count",
                         [&] { return Steps() + (final_ ? 1L : 0L); });
  }
  Ptr<word::Range> Item(long index) override {
    Ptr<word::Range> r;
    Invoke(doc_, "Characters.Item", [&] {
      const long first = OffsetOf(story_, cur_->getStart());
      const long n = OffsetOf(story_, cur_->getEnd()) - first;
      if (index < 1 || index > n) Fail(errnum::NoSuchItem, "Characters.Item：集合中没有此成员");
      // The index starts at 1 and counts from the range's own start: in a range that begins at
      // offset 10, the third character is at 10 + 3 - 1 = 12. The cursor is put there and
      // stretched by one step.
      const long start = first + index - 1;
      Reference<XTextCursor> c = CursorAt(story_, start);
      c->goRight(1, true);
      r = std::make_shared<OfficeRange>(doc_, story_, c, false);
    });
    return r;
  }

 private:
  // One character per cursor step, as the offsets count.
  long Steps() { return OffsetOf(story_, cur_->getEnd()) - OffsetOf(story_, cur_->getStart()); }
  DocPtr doc_;
  Reference<XText> story_;
  Reference<XTextCursor> cur_;
  bool final_;
};

Ptr<word::Characters> OfficeRange::Characters() {
  return std::make_shared<OfficeCharacters>(doc_, story_, story_->createTextCursorByRange(Rg(cur_)), whole_);
}

// ---- Paragraphs: the paragraphs that the range touches ----

class OfficeParagraph : public word::Paragraph {
 public:
  OfficeParagraph(DocPtr doc, Reference<XText> story, Reference<XTextRange> para)
      : doc_(std::move(doc)), story_(std::move(story)), para_(std::move(para)) {}
  Ptr<word::Range> Range() override {
    Ptr<word::Range> r;
    Invoke(doc_, "Paragraph.Range", [&] {
      // A paragraph's range ends with its paragraph mark; the last one's mark is the story's end.
      Reference<XTextCursor> c = story_->createTextCursorByRange(para_->getStart());
      c->gotoRange(para_->getEnd(), true);
      // Stepping over the paragraph mark fails for the last paragraph, as nothing follows it. The
      // flag passed on then makes the range add that mark to its text and its end, so a
      // paragraph's text ends in "\r" wherever it stands. Here the flag means "includes the final
      // mark", not "covers the story".
      const bool markTaken = c->goRight(1, true);
      r = std::make_shared<OfficeRange>(doc_, story_, c, !markTaken);
    });
    return r;
  }

 private:
  DocPtr doc_;
  Reference<XText> story_;
  Reference<XTextRange> para_;
};

// The paragraphs are listed on first use and kept. Paragraphs added later do not appear in this
// object; a new one from the range lists them.
class OfficeParagraphs : public word::Paragraphs {
 public:
  OfficeParagraphs(DocPtr doc, Reference<XText> story, Reference<XTextRange> range)
      : doc_(std::move(doc)), story_(std::move(story)), range_(std::move(range)) {}
  long Count() override {
    Load();
    return static_cast<long>(paras_.size());
  }
  Ptr<word::Paragraph> Item(long index) override {
    Load();
    if (index < 1 || index > static_cast<long>(paras_.size()))
      Fail(errnum::NoSuchItem, "Paragraphs.Item：集合中没有此成员");
    return std::make_shared<OfficeParagraph>(doc_, story_, paras_[static_cast<size_t>(index - 1)]);
  }

 private:
  void Load() {
    if (loaded_) return;
    Invoke(doc_, "Paragraphs", [&] {
      // A range that can be enumerated yields the paragraphs it touches. For one that cannot, the
      // whole story is listed instead.
      Reference<css::container::XEnumerationAccess> ea(range_, UNO_QUERY);
      if (!ea.is()) ea.set(story_, UNO_QUERY_THROW);
      Reference<css::container::XEnumeration> en = ea->createEnumeration();
      while (en->hasMoreElements()) {
        Reference<css::lang::XServiceInfo> si(en->nextElement(), UNO_QUERY);
        if (!si.is() || !si->supportsService("com.sun.star.text.Paragraph")) continue;  // tables are passed over
        paras_.emplace_back(si, UNO_QUERY);
      }
    });
    loaded_ = true;
  }
  DocPtr doc_;
  Reference<XText> story_;
  Reference<XTextRange> range_;
  std::vector<Reference<XTextRange>> paras_;
  bool loaded_ = false;
};

// ---- Selection: a model cursor in one story of the document ----

class OfficeSelection : public word::Selection, public std::enable_shared_from_this<OfficeSelection> {
 public:
  // The selection has no state of its own: story and cursor live in the document, so two selection
  // objects of one document act on the same place. The methods call Cur() first and then either
  // move that cursor or put a new one in its place.
  explicit OfficeSelection(DocPtr doc) : doc_(std::move(doc)) {}

  word::Text Text() override {
    return InvokeR<std::string>(doc_, "Selection.Text", [&] { return StoryText(Cur()); });
  }
  void Text(const word::Text& t) override {
    Invoke(doc_, "Selection.Text", [&] {
      Reference<XTextCursor> c = Cur();
      // The start is kept as an offset and the new selection is measured from it. Writing "hello"
      // at offset 4 selects 4 to 9, so the selection covers exactly the steps of the new text.
      const long start = OffsetOf(doc_->selText, c->getStart());
      SetStoryText(doc_->selText, c, t);
      Reference<XTextCursor> s = CursorAt(doc_->selText, start);
      s->gotoRange(CursorAt(doc_->selText, start + StepsOf(t))->getStart(), true);
      doc_->selCursor = s;
    });
  }
  long Start() override {
    return InvokeR<long>(doc_, "Selection.Start", [&] { return OffsetOf(doc_->selText, Cur()->getStart()); });
  }
  // The -1 tells SetSpan to leave the other edge where it is.
  void Start(long v) override { SetSpan("Selection.Start", v, -1); }
  long End() override {
    return InvokeR<long>(doc_, "Selection.End", [&] { return OffsetOf(doc_->selText, Cur()->getEnd()); });
  }
  void End(long v) override { SetSpan("Selection.End", -1, v); }
  Ptr<word::Range> Range() override {
    Ptr<word::Range> r;
    Invoke(doc_, "Selection.Range", [&] { r = MakeRange(doc_, doc_->selText, Rg(Cur())); });
    return r;
  }
  Ptr<word::Find> Find() override;
  Ptr<word::Font> Font() override { return std::make_shared<OfficeFont>(doc_, Rg(Cur())); }
  Ptr<word::Fields> Fields() override { return MakeFields(doc_); }
  void InsertFile(const InsertFileArgs& a) override {
    if (a.Range && !a.Range->empty()) Fail(errnum::NotAvailable, "Selection.InsertFile：此引擎不支持按书签插入");
    std::error_code ec;
    // The file is checked before the engine is asked, so a missing or unreadable file gives a
    // plain file error with its name. The error code argument keeps the check itself from
    // throwing.
    if (!std::filesystem::is_regular_file(a.FileName, ec) || ::access(a.FileName.c_str(), R_OK) != 0)
      Fail(errnum::FileError, "Selection.InsertFile：找不到文件或无法读取：" + a.FileName);
    Invoke(doc_, "Selection.InsertFile", [&] {
      // The file goes in through the selection's cursor, which offers the insert interface itself;
      // a cursor without it makes the query throw.
      Reference<css::document::XDocumentInsertable> ins(Cur(), UNO_QUERY_THROW);
      ins->insertDocumentFromURL(FromUtf8(FileUrlOf(a.FileName)), Props({{"Hidden", Any(true)}}));
    });
  }
  void InsertBreak(OptLong Type) override {
    const long type = Type.value_or(brk::Page);
    Invoke(doc_, "Selection.InsertBreak", [&] {
      Reference<XTextCursor> c = Cur();
      // A break replaces the selected text, as typing would.
      c->setString(OUString());
      if (type == brk::Line) {
        doc_->selText->insertControlCharacter(Rg(c), css::text::ControlCharacter::LINE_BREAK, false);
      } else if (type == brk::Page) {
        // Writer has no character for a page break. A new paragraph is started, and the paragraph
        // at the cursor is told to begin on a new page.
        doc_->selText->insertControlCharacter(Rg(c), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        Reference<css::beans::XPropertySet> p(c, UNO_QUERY_THROW);
        p->setPropertyValue("BreakType", Any(css::style::BreakType_PAGE_BEFORE));
      } else {
        Fail(errnum::NotAvailable, "Selection.InsertBreak：此引擎不支持分节符");
      }
      c->collapseToEnd();
    });
  }
  void InsertAfter(const word::Text& t) override {
    Invoke(doc_, "Selection.InsertAfter", [&] {
      Reference<XTextCursor> c = Cur();
      // As the inserted text may move the positions around it, the selection is rebuilt from the
      // old start offset to the end of the insertion and covers the old and the new text.
      const long start = OffsetOf(doc_->selText, c->getStart());
      Reference<XTextCursor> at = doc_->selText->createTextCursorByRange(c->getEnd());
      SetStoryText(doc_->selText, at, t);
      Reference<XTextCursor> s = CursorAt(doc_->selText, start);
      s->gotoRange(at->getEnd(), true);
      doc_->selCursor = s;
    });
  }
  void TypeText(const word::Text& t) override {
    Invoke(doc_, "Selection.TypeText", [&] {
      Reference<XTextCursor> c = Cur();
      SetStoryText(doc_->selText, c, t);
      // The insertion point is left behind the text, so that one call after another appends in
      // reading order.
      c->collapseToEnd();
    });
  }
  void TypeParagraph() override { TypeText("\r"); }
  void TypeBackspace() override {
    Invoke(doc_, "Selection.TypeBackspace", [&] {
      Reference<XTextCursor> c = Cur();
      // With text selected, the selection alone is deleted. An insertion point first takes in the
      // character to its left; at the start of the story there is none, and writing an empty
      // string then changes nothing.
      if (c->isCollapsed()) c->goLeft(1, true);
      c->setString(OUString());
    });
  }
  long MoveLeft(OptLong Unit, OptLong Count, OptLong Extend) override {
    return Move("Selection.MoveLeft", false, Unit.value_or(unit::Character), Count.value_or(1),
                Extend.value_or(movement::Move) != movement::Move);
  }
  long MoveRight(OptLong Unit, OptLong Count, OptLong Extend) override {
    return Move("Selection.MoveRight", true, Unit.value_or(unit::Character), Count.value_or(1),
                Extend.value_or(movement::Move) != movement::Move);
  }
  long HomeKey(OptLong Unit, OptLong Extend) override {
    // The unit defaults to the line, which Key treats as the paragraph.
    return Key("Selection.HomeKey", false, Unit.value_or(unit::Line), Extend.value_or(movement::Move) != 0);
  }
  long EndKey(OptLong Unit, OptLong Extend) override {
    return Key("Selection.EndKey", true, Unit.value_or(unit::Line), Extend.value_or(movement::Move) != 0);
  }
  void WholeStory() override {
    Invoke(doc_, "Selection.WholeStory", [&] {
      Reference<XTextCursor> c = Cur();
      c->gotoStart(false);
      c->gotoEnd(true);
    });
  }
  long Delete(OptLong Unit, OptLong Count) override {
    return InvokeR<long>(doc_, "Selection.Delete", [&] {
      Reference<XTextCursor> c = Cur();
      if (c->isCollapsed()) {
        const long n = Count.value_or(1);
        // An insertion point selects `n` characters to its right and deletes them. A count of zero
        // or less, or a cursor that cannot move, deletes nothing and returns 0.
        if (n <= 0 || !c->goRight(static_cast<sal_Int16>(std::min<long>(n, 32000)), true)) return 0L;
      }
      c->setString(OUString());
      return 1L;
    });
  }

  DocPtr doc_;
  // Gives the document's selection, creating it at the start of the main text on first use. It is
  // also what fills selText, so it has to run before selText is read in a document that has had no
  // selection.
  Reference<XTextCursor> Cur() {
    if (!doc_->selCursor.is()) {
      doc_->selText = doc_->textDoc->getText();
      doc_->selCursor = doc_->selText->createTextCursor();
      doc_->selCursor->gotoStart(false);
    }
    return doc_->selCursor;
  }

 private:
  void SetSpan(const char* member, long start, long end) {
    Invoke(doc_, member, [&] {
      Reference<XTextCursor> c = Cur();
      // An edge given as a negative number is read from the present selection. Taking the smaller
      // offset as the start allows the edges to cross: setting the start to 10 on a selection that
      // ends at 4 selects 4 to 10.
      const long s = start >= 0 ? start : OffsetOf(doc_->selText, c->getStart());
      const long e = end >= 0 ? end : OffsetOf(doc_->selText, c->getEnd());
      Reference<XTextCursor> n = CursorAt(doc_->selText, std::min(s, e));
      n->goRight(static_cast<sal_Int16>(std::min<long>(std::abs(e - s), 32000)), true);
      doc_->selCursor = n;
    });
  }
  // Returns how many units the cursor really moved, which is less than asked for when the story
  // ends first. Moving one unit at a time is what makes that number exact.
  long Move(const char* member, bool right, long unitValue, long count, bool extend) {
    return InvokeR<long>(doc_, member, [&]() -> long {
      Reference<XTextCursor> c = Cur();
      long moved = 0;
      if (!extend && !c->isCollapsed()) {
        // A selection collapses to its edge: that counts as the first move.
        if (right) c->collapseToEnd(); else c->collapseToStart();
        ++moved;
        // With text selected and a count of 3 to the right, the collapse to the end is one move
        // and two steps follow, so 3 is returned.
        --count;
      }
      for (long i = 0; i < count; ++i) {
        bool ok = false;
        switch (unitValue) {
          case unit::Character:
            ok = right ? c->goRight(1, extend) : c->goLeft(1, extend);
            break;
          case unit::Word: {
            // The word, sentence and paragraph moves are separate interfaces of the same cursor
            // object, so moving through one moves the selection. A cursor that lacks the interface
            // makes the query throw.
            Reference<css::text::XWordCursor> w(c, UNO_QUERY_THROW);
            ok = right ? w->gotoNextWord(extend) : w->gotoPreviousWord(extend);
            break;
          }
          case unit::Sentence: {
            Reference<css::text::XSentenceCursor> s(c, UNO_QUERY_THROW);
            ok = right ? s->gotoNextSentence(extend) : s->gotoPreviousSentence(extend);
            break;
          }
          case unit::Paragraph: {
            Reference<css::text::XParagraphCursor> p(c, UNO_QUERY_THROW);
            ok = right ? p->gotoNextParagraph(extend) : p->gotoPreviousParagraph(extend);
            break;
          }
          default:
            Fail(errnum::InvalidArgument, std::string(member) + "：不支持的单位");
        }
        // The first step that fails ends the loop, since the steps after it would fail at the same
        // edge.
        if (!ok) break;
        ++moved;
      }
      return moved;
    });
  }
  long Key(const char* member, bool end, long unitValue, bool extend) {
    return InvokeR<long>(doc_, member, [&]() -> long {
      Reference<XTextCursor> c = Cur();
      if (unitValue == unit::Story && !extend) {
        // The selection collapses at the story's edge; it moved as far as its own edge was from there.
        if (end) {
          // The end is measured before the selection collapses. With 2 to 5 selected in a story of
          // 9 steps, going to the end returns 9 - 5 = 4.
          const long from = OffsetOf(doc_->selText, c->getEnd());
          c->collapseToEnd();
          c->gotoEnd(false);
          return OffsetOf(doc_->selText, c->getStart()) - from;
        }
        // Going to the start, the distance is simply the offset of the selection's start: 2 for a
        // selection from 2 to 5.
        const long moved = OffsetOf(doc_->selText, c->getStart());
        c->collapseToStart();
        c->gotoStart(false);
        return moved;
      }
      // The edge that moves is measured before and after, and the difference is returned without
      // its sign, so going to the start gives a positive number as well.
      const long before = OffsetOf(doc_->selText, end ? c->getEnd() : c->getStart());
      if (unitValue == unit::Story) {
        end ? c->gotoEnd(extend) : c->gotoStart(extend);
      } else if (unitValue == unit::Line || unitValue == unit::Paragraph) {
        // The engine lays out no lines here: a line key goes to the edge of the paragraph.
        Reference<css::text::XParagraphCursor> p(c, UNO_QUERY_THROW);
        end ? p->gotoEndOfParagraph(extend) : p->gotoStartOfParagraph(extend);
      } else {
        Fail(errnum::InvalidArgument, std::string(member) + "：不支持的单位");
      }
      return std::abs(OffsetOf(doc_->selText, end ? c->getEnd() : c->getStart()) - before);
    });
  }
};

class SelectionOwner : public FindOwner {
 public:
  explicit SelectionOwner(std::shared_ptr<OfficeSelection> s) : s_(std::move(s)) {}
  DocPtr doc() override { return s_->doc_; }
  Reference<XText> story() override {
    // Called for its effect: it makes sure that the document has a selection, and with it a story,
    // before selText is read.
    s_->Cur();
    return s_->doc_->selText;
  }
  Reference<XTextCursor> span() override { return s_->doc_->selText->createTextCursorByRange(Rg(s_->Cur())); }
  void MoveTo(const Reference<XTextRange>& hit) override {
    s_->doc_->selCursor = s_->doc_->selText->createTextCursorByRange(hit);
  }

 private:
  std::shared_ptr<OfficeSelection> s_;
};

Ptr<word::Find> OfficeSelection::Find() {
  return std::make_shared<OfficeFind>(std::make_shared<SelectionOwner>(shared_from_this()));
}

// ---- Shapes of the document and the text in them ----

Reference<XText> ShapeText(const Reference<css::uno::XInterface>& shape) {
  // Writer can attach a text frame to a drawn shape, and that frame's text is then what the reader
  // sees. It is preferred to the shape's own text. The result is null for a shape that holds no
  // text, such as one without a text interface.
  Reference<css::beans::XPropertySet> p(shape, UNO_QUERY);
  if (p.is()) {
    Reference<css::beans::XPropertySetInfo> info = p->getPropertySetInfo();
    bool hasBox = false;
    // Asking for a property that an object does not have throws, so each name is looked up before
    // its value is read. Shapes without the property go on to the plain query below.
    if (info->hasPropertyByName("TextBox") && (p->getPropertyValue("TextBox") >>= hasBox) && hasBox &&
        info->hasPropertyByName("TextBoxContent")) {
      Reference<XText> frame(p->getPropertyValue("TextBoxContent"), UNO_QUERY);
      if (frame.is()) return frame;
    }
  }
  return Reference<XText>(shape, UNO_QUERY);
}

class OfficeTextFrame : public word::TextFrame {
 public:
  // The text may be null for a shape that cannot hold any. Such a frame reports no text, and
  // asking it for a range fails.
  OfficeTextFrame(DocPtr doc, Reference<XText> text) : doc_(std::move(doc)), text_(std::move(text)) {}
  long HasText() override {
    if (!text_.is()) return word::False;
    return InvokeR<long>(doc_, "TextFrame.HasText",
                         [&] { return text_->getString().isEmpty() ? word::False : word::True; });
  }
  Ptr<word::Range> TextRange() override {
    if (!text_.is()) Fail(errnum::NotAvailable, "TextFrame.TextRange：此图形没有文字");
    Ptr<word::Range> r;
    // The text is passed as its own range, which MakeRange recognises as the whole story, so the
    // range also includes the final mark.
    Invoke(doc_, "TextFrame.TextRange", [&] { r = MakeRange(doc_, text_, Reference<XTextRange>(text_, UNO_QUERY)); });
    return r;
  }

 private:
  DocPtr doc_;
  Reference<XText> text_;
};

class OfficeShape : public word::Shape {
 public:
  OfficeShape(DocPtr doc, Reference<css::uno::XInterface> shape) : doc_(std::move(doc)), shape_(std::move(shape)) {}
  long Type() override {
    return InvokeR<long>(doc_, "Shape.Type", [&]() -> long {
      Reference<css::lang::XServiceInfo> si(shape_, UNO_QUERY_THROW);
      // The order of the tests decides when more than one fits. A polygon with an attached text
      // box is reported as a freeform, because the box is asked for last, and a shape that fits no
      // test is an AutoShape.
      if (si->supportsService("com.sun.star.text.TextFrame")) return shape::TextBox;
      if (si->supportsService("com.sun.star.drawing.GraphicObjectShape") ||
          si->supportsService("com.sun.star.text.TextGraphicObject"))
        return shape::Picture;
      if (si->supportsService("com.sun.star.drawing.PolyPolygonShape") ||
          si->supportsService("com.sun.star.drawing.PolyPolygonBezierShape"))
        return shape::Freeform;
      Reference<css::beans::XPropertySet> p(shape_, UNO_QUERY);
      bool box = false;
      if (p.is() && p->getPropertySetInfo()->hasPropertyByName("TextBox") && (p->getPropertyValue("TextBox") >>= box) && box)
        return shape::TextBox;
      return shape::AutoShape;
    });
  }
  Text Name() override {
    return InvokeR<std::string>(doc_, "Shape.Name", [&] {
      Reference<css::beans::XPropertySet> p(shape_, UNO_QUERY_THROW);
      OUString n;
      p->getPropertyValue("Name") >>= n;
      return ToUtf8(n);
    });
  }
  Ptr<word::TextFrame> TextFrame() override {
    Reference<XText> t;
    Invoke(doc_, "Shape.TextFrame", [&] { t = ShapeText(shape_); });
    return std::make_shared<OfficeTextFrame>(doc_, t);
  }
  void Select(OptLong) override {
    Invoke(doc_, "Shape.Select", [&] {
      Reference<XText> t = ShapeText(shape_);
      if (!t.is()) Fail(errnum::NotAvailable, "Shape.Select：此图形不能放入文字");
      // The selection moves from its former story into the shape: the shape's text becomes
      // selText, and offsets are counted in it from then on. The text is selected as a whole, so
      // typing next would replace it.
      doc_->selText = t;
      doc_->selCursor = t->createTextCursor();
      doc_->selCursor->gotoStart(false);
      doc_->selCursor->gotoEnd(true);
    });
  }

 private:
  DocPtr doc_;
  Reference<css::uno::XInterface> shape_;
};

class OfficeShapes : public word::Shapes {
 public:
  explicit OfficeShapes(DocPtr doc) : doc_(std::move(doc)) {}
  // A text frame anchored at the start of the anchor's paragraph (the main text's start when none is given).
  Ptr<word::Shape> AddTextbox(long Orientation, float Left, float Top, float Width, float Height,
                              Ptr<word::Range> Anchor) override {
    if (Orientation != textorientation::Horizontal)
      Fail(errnum::NotAvailable, "Shapes.AddTextbox：此引擎只支持横排文本框");
    Ptr<word::Shape> result;
    // The cast gives null for a missing anchor as well as for a range of another class, and both
    // place the box at the start of the main text.
    auto* anchorRange = dynamic_cast<OfficeRange*>(Anchor.get());
    Invoke(doc_, "Shapes.AddTextbox", [&] {
      Reference<css::lang::XMultiServiceFactory> f(doc_->component, UNO_QUERY_THROW);
      Reference<css::text::XTextContent> frame(f->createInstance("com.sun.star.text.TextFrame"), UNO_QUERY_THROW);
      Reference<css::drawing::XShape> shape(frame, UNO_QUERY_THROW);
      // Points become hundredths of a millimetre, with 72 points to 2540 units, and the fraction
      // is cut off: 10 points give 352.
      auto hmm = [](float pt) { return static_cast<sal_Int32>(pt * 2540.0f / 72.0f); };
      shape->setSize(css::awt::Size(hmm(Width), hmm(Height)));
      Reference<css::beans::XPropertySet> p(frame, UNO_QUERY_THROW);
      p->setPropertyValue("AnchorType", Any(css::text::TextContentAnchorType_AT_PARAGRAPH));
      // The value 0 means no automatic alignment, in both directions, so that the positions set
      // next are used as they stand.
      p->setPropertyValue("HoriOrient", Any(sal_Int16(0)));
      p->setPropertyValue("VertOrient", Any(sal_Int16(0)));
      p->setPropertyValue("HoriOrientPosition", Any(hmm(Left)));
      p->setPropertyValue("VertOrientPosition", Any(hmm(Top)));
      Reference<XText> body = doc_->textDoc->getText();
      Reference<XTextRange> at = anchorRange ? Rg(anchorRange->cur_->getStart()) : body->getStart();
      // The frame becomes part of the document here, after its size and place are set. It is
      // inserted through the text that the anchor itself belongs to, which need not be the main
      // text.
      at->getText()->insertTextContent(at, frame, false);
      result = std::make_shared<OfficeShape>(doc_, Reference<css::uno::XInterface>(frame, UNO_QUERY));
    });
    return result;
  }
  long Count() override {
    return InvokeR<long>(doc_, "Shapes.Count", [&] { return static_cast<long>(BodyShapes().size()); });
  }
  Ptr<word::Shape> Item(long index) override {
    Ptr<word::Shape> s;
    Invoke(doc_, "Shapes.Item", [&] {
      const auto shapes = BodyShapes();
      if (index < 1 || index > static_cast<long>(shapes.size())) Fail(errnum::NoSuchItem, "Shapes.Item：集合中没有此成员");
      s = std::make_shared<OfficeShape>(doc_, shapes[static_cast<size_t>(index - 1)]);
    });
    return s;
  }

 private:
  // Writer's draw page holds the shapes of the whole document; the document's own collection holds those of
  // the main text (and of the page), as the headers' and footers' shapes belong to their own collection.
  std::vector<Reference<css::uno::XInterface>> BodyShapes() {
    Reference<css::drawing::XDrawPageSupplier> dps(doc_->component, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> page(dps->getDrawPage(), UNO_QUERY_THROW);
    std::vector<Reference<css::uno::XInterface>> out;
    const sal_Int32 n = page->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
      Reference<css::uno::XInterface> shape(page->getByIndex(i), UNO_QUERY);
      Reference<css::text::XTextContent> content(shape, UNO_QUERY);
      Reference<XTextRange> anchor = content.is() ? content->getAnchor() : Reference<XTextRange>();
      if (!InHeaderOrFooter(anchor)) out.push_back(shape);
    }
    return out;
  }
  // Whether a text position lies in a header or footer: directly, or in a table or frame that one holds.
  static bool InHeaderOrFooter(const Reference<XTextRange>& at, int depth = 0) {
    // A shape without an anchor is taken as not belonging to a header or footer and stays in the
    // list. The depth limit ends the climb after a few levels of tables and frames inside one
    // another.
    if (!at.is() || depth > 8) return false;
    Reference<css::lang::XServiceInfo> text(at->getText(), UNO_QUERY);
    if (!text.is()) return false;
    // Writer gives no service that tells a header's text from the main text, so the implementation
    // names decide. Other texts, such as a table cell or a frame, settle nothing by themselves and
    // are followed outwards.
    const OUString impl = text->getImplementationName();
    if (impl == "SwXHeadFootText") return true;
    if (impl == "SwXBodyText") return false;
    Reference<css::beans::XPropertySet> p(at, UNO_QUERY);
    if (!p.is()) return false;
    Reference<css::beans::XPropertySetInfo> info = p->getPropertySetInfo();
    for (const char* holder : {"TextTable", "TextFrame"}) {
      if (!info->hasPropertyByName(OUString::createFromAscii(holder))) continue;
      Reference<css::text::XTextContent> outer(p->getPropertyValue(OUString::createFromAscii(holder)), UNO_QUERY);
      // The search goes on from the place where the table or frame is anchored. For a shape in a
      // table cell of a header, the first round finds the cell, the second the header text, and
      // the answer is true.
      if (outer.is()) return InHeaderOrFooter(outer->getAnchor(), depth + 1);
    }
    return false;
  }
  DocPtr doc_;
};

// ---- Fields ----

class OfficeField : public word::Field {
 public:
  OfficeField(DocPtr doc, Reference<css::text::XTextField> f) : doc_(std::move(doc)), f_(std::move(f)) {}
  long Type() override {
    return InvokeR<long>(doc_, "Field.Type", [&]() -> long {
      Reference<css::lang::XServiceInfo> si(f_, UNO_QUERY_THROW);
      if (si->supportsService("com.sun.star.text.textfield.PageNumber")) return fieldtype::Page;
      if (si->supportsService("com.sun.star.text.textfield.DateTime")) return fieldtype::Date;
      if (si->supportsService("com.sun.star.text.textfield.URL")) return fieldtype::Hyperlink;
      // Kinds that are not told apart here share one value, so it does not mean that the field has
      // no content.
      return fieldtype::Empty;
    });
  }
  Ptr<word::Range> Result() override {
    Ptr<word::Range> r;
    Invoke(doc_, "Field.Result", [&] {
      Reference<XTextRange> anchor = f_->getAnchor();
      r = MakeRange(doc_, anchor->getText(), anchor);
    });
    return r;
  }

 private:
  DocPtr doc_;
  Reference<css::text::XTextField> f_;
};

// Presents a link in the text as a field, so that scripts which walk the fields meet links too. It
// works through the same span and cursor as OfficeHyperlink, and unlinking keeps the text.
class OfficeLinkField : public word::Field {
 public:
  OfficeLinkField(DocPtr doc, LinkSpan span) : doc_(std::move(doc)), span_(std::move(span)) {}
  long Type() override { return fieldtype::Hyperlink; }
  Ptr<word::Range> Result() override {
    Ptr<word::Range> r;
    Invoke(doc_, "Field.Result", [&] {
      Reference<XText> body = doc_->textDoc->getText();
      r = MakeRange(doc_, body, Rg(SpanCursor(body, span_)));
    });
    return r;
  }
  void Unlink() override {
    Invoke(doc_, "Field.Unlink", [&] {
      Reference<css::beans::XPropertySet> p(SpanCursor(doc_->textDoc->getText(), span_), UNO_QUERY_THROW);
      p->setPropertyValue("HyperLinkURL", Any(OUString()));
    });
  }

 private:
  DocPtr doc_;
  LinkSpan span_;
};

// The fields of the main text: Writer's own text fields, and its hyperlinks (hyperlink fields in the Word
// formats).
class OfficeFields : public word::Fields {
 public:
  // Both lists are filled on first use and kept for the life of this object, so fields added later
  // are not seen by it. The members that read the lists call Load first.
  explicit OfficeFields(DocPtr doc) : doc_(std::move(doc)) {}
  long Count() override {
    Load();
    return static_cast<long>(fields_.size() + links_.size());
  }
  Ptr<word::Field> Item(long index) override {
    Load();
    const long n = static_cast<long>(fields_.size());
    if (index < 1 || index > n + static_cast<long>(links_.size()))
      Fail(errnum::NoSuchItem, "Fields.Item：集合中没有此成员");
    if (index <= n) return std::make_shared<OfficeField>(doc_, fields_[static_cast<size_t>(index - 1)]);
    // The links are numbered after the text fields, whatever their order in the text. With 3
    // fields and 2 links, item 4 is links_[4 - 3 - 1], the first link.
    return std::make_shared<OfficeLinkField>(doc_, links_[static_cast<size_t>(index - n - 1)]);
  }
  // Field codes shown: a replace-all over the main text then also reaches the commands that Writer keeps.
  long ToggleShowCodes() override {
    // The method only flips a flag in the document and makes no engine call, so the closed state
    // is tested by hand. The flag is read by Find.Execute and outlives this object.
    if (doc_->closed) Fail(errnum::NotAvailable, "Fields.ToggleShowCodes：文档已关闭");
    doc_->fieldCodesShown = !doc_->fieldCodesShown;
    return doc_->fieldCodesShown ? word::True : word::False;
  }
  // Every field becomes its result as plain text.
  void Unlink() override {
    Load();
    Invoke(doc_, "Fields.Unlink", [&] {
      for (const auto& f : fields_) {
        Reference<XTextRange> anchor = f->getAnchor();
        // The argument false asks for the text shown and not for the field's command. It has to be
        // read first, because the insertion below replaces the anchor and the field goes with it.
        const OUString shown = f->getPresentation(false);
        anchor->getText()->insertString(anchor, shown, true);
      }
      Reference<XText> body = doc_->textDoc->getText();
      for (const auto& l : links_) {
        Reference<css::beans::XPropertySet> p(SpanCursor(body, l), UNO_QUERY_THROW);
        p->setPropertyValue("HyperLinkURL", Any(OUString()));
      }
    });
    // The lists are emptied while loaded_ stays true, so Count is 0 afterwards without a new scan.
    fields_.clear();
    links_.clear();
  }
  long Update() override {
    Invoke(doc_, "Fields.Update", [&] {
      Reference<css::text::XTextFieldsSupplier> fs(doc_->component, UNO_QUERY_THROW);
      Reference<css::util::XRefreshable> r(fs->getTextFields(), UNO_QUERY_THROW);
      r->refresh();
    });
    return 0;
  }

 private:
  void Load() {
    if (loaded_) return;
    Invoke(doc_, "Fields", [&] {
      Reference<XText> body = doc_->textDoc->getText();
      Reference<css::text::XTextFieldsSupplier> fs(doc_->component, UNO_QUERY_THROW);
      Reference<css::container::XEnumeration> en = fs->getTextFields()->createEnumeration();
      while (en->hasMoreElements()) {
        Reference<css::text::XTextField> f(en->nextElement(), UNO_QUERY);
        // The supplier lists the fields of the whole document. Those in headers, footers or notes
        // are dropped here, as this collection stands for the main text.
        if (f.is() && InStory(body, f->getAnchor())) fields_.push_back(f);
      }
      links_ = LinkSpans(body);
    });
    loaded_ = true;
  }
  DocPtr doc_;
  std::vector<Reference<css::text::XTextField>> fields_;
  std::vector<LinkSpan> links_;
  bool loaded_ = false;
};

Ptr<word::Hyperlink> OfficeHyperlinks::Add(Ptr<word::Range> Anchor, OptText Address, OptText SubAddress, OptText,
                                           OptText TextToDisplay) {
  // A null anchor fails the cast like a foreign range does, so from here on `range` can be used
  // without a test.
  auto* range = dynamic_cast<OfficeRange*>(Anchor.get());
  if (!range) Fail(errnum::InvalidArgument, "Hyperlinks.Add：锚点无效");
  std::string url = Address.value_or("");
  // The place within the target is joined on with "#": "page" and "top" give "page#top". Without
  // an address the result is "#top", a place in this document.
  if (SubAddress && !SubAddress->empty()) url += "#" + *SubAddress;
  // The text is written before the link is set, because Text moves the range over the new text and
  // the target has to go onto that. It stands outside the Invoke below, as Text makes its own.
  if (TextToDisplay) range->Text(*TextToDisplay);
  Invoke(doc_, "Hyperlinks.Add", [&] {
    Reference<css::beans::XPropertySet> p(range->cur_, UNO_QUERY_THROW);
    p->setPropertyValue("HyperLinkURL", Any(FromUtf8(url)));
  });
  LinkSpan span;
  // The span is made of the two edges of the range instead of text portions. SpanCursor only asks
  // for the start of the first and the end of the last, so both forms give the same cursor.
  Invoke(doc_, "Hyperlinks.Add", [&] { span = {Rg(range->cur_->getStart()), Rg(range->cur_->getEnd()), FromUtf8(url)}; });
  return std::make_shared<OfficeHyperlink>(doc_, span);
}

}  // namespace

Ptr<word::Hyperlinks> MakeHyperlinks(const DocPtr& doc) { return std::make_shared<OfficeHyperlinks>(doc); }

Ptr<word::Range> MakeRange(const DocPtr& doc, const Reference<XText>& text, const Reference<XTextRange>& range) {
  // The range counts as whole only if it is the text object itself. A cursor that happens to
  // select everything is another object, and its range does not include the final mark.
  const bool whole = Reference<XTextRange>(text, UNO_QUERY) == range;
  return std::make_shared<OfficeRange>(doc, text, text->createTextCursorByRange(range), whole);
}
Ptr<word::Selection> MakeSelection(const DocPtr& doc) { return std::make_shared<OfficeSelection>(doc); }
Ptr<word::Paragraphs> MakeParagraphs(const DocPtr& doc, const Reference<XText>& text,
                                     const Reference<XTextRange>& range) {
  return std::make_shared<OfficeParagraphs>(doc, text, range);
}
Ptr<word::Shapes> MakeShapes(const DocPtr& doc) { return std::make_shared<OfficeShapes>(doc); }
// A new object is made on each call and its list starts out unloaded, so asking for the fields
// again is the way to see those added since.
Ptr<word::Fields> MakeFields(const DocPtr& doc) { return std::make_shared<OfficeFields>(doc); }

}  // namespace word::office
