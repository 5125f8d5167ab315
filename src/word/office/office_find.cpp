// Find and Replacement on Writer: settings kept here, applied to the owner's story at Execute.
#include <algorithm>
#include <optional>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XRedlinesSupplier.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/util/XSearchable.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

bool Within(const Reference<XText>& story, const Reference<XTextRange>& outer, const Reference<XTextRange>& r) {
    Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY_THROW);
    return cmp->compareRegionStarts(outer, r) >= 0 && cmp->compareRegionEnds(r, outer) >= 0;
}

// The text of the tracked deletions: no part of the document's current text, so never replaced. Ranges
// of every story; a caller keeps those of its own.
std::vector<std::pair<Reference<XTextRange>, Reference<XTextRange>>> TrackedDeletions(const DocPtr& doc) {
    std::vector<std::pair<Reference<XTextRange>, Reference<XTextRange>>> spans;
    Reference<css::document::XRedlinesSupplier> rs(doc->component, UNO_QUERY);
    if (!rs.is()) return spans;
    Reference<css::container::XEnumerationAccess> all(rs->getRedlines(), UNO_QUERY);
    if (!all.is() || !all->hasElements()) return spans;
    Reference<css::container::XEnumeration> e = all->createEnumeration();
    while (e->hasMoreElements()) {
        Reference<css::beans::XPropertySet> p(e->nextElement(), UNO_QUERY);
        if (!p.is()) continue;
        OUString type;
        p->getPropertyValue("RedlineType") >>= type;
        if (type != "Delete") continue;
        Reference<XTextRange> start, end;
        p->getPropertyValue("RedlineStart") >>= start;
        p->getPropertyValue("RedlineEnd") >>= end;
        if (start.is() && end.is()) spans.emplace_back(start, end);
    }
    return spans;
}

// Writer matches within a paragraph: a manual line break is "\n" there (the translator writes it as a code).
std::string WriterPattern(std::string pattern) {
    static const std::string kLineBreak = "\\x{000B}";
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\v') {
            out += "\\n";
        } else if (c == '\\' && pattern.compare(i, kLineBreak.size(), kLineBreak) == 0) {
            out += "\\n";
            i += kLineBreak.size() - 1;
        } else {
            out += c;
            if (c == '\\' && i + 1 < pattern.size()) out += pattern[++i];  // an escape stays whole
        }
    }
    return out;
}

bool WriterStory(const Reference<XText>& story) {
    Reference<css::lang::XServiceInfo> si(story, UNO_QUERY);
    Reference<css::text::XTextRangeCompare> cmp(story, UNO_QUERY);
    return cmp.is() && !(si.is() && si->supportsService("com.sun.star.drawing.Text") &&
                         !si->supportsService("com.sun.star.text.Text"));
}

// A pattern with an anchor: Writer's replace-all treats a lone "$" or "^$" as the paragraph mark itself.
bool Anchored(const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == '^' || pattern[i] == '$') {
            return true;
        }
    }
    return false;
}

// Where a UTF-16 index of a mapped story's text stands: its paragraph and the index in that paragraph's text (the
// paragraph's length for its mark).
struct MappedAt {
    std::size_t para;
    std::size_t unit;
};
MappedAt Locate(const std::vector<MappedParagraph>& paras, const std::vector<int32_t>& starts, int32_t at) {
    std::size_t p = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
    return {p, static_cast<std::size_t>(at - starts[p])};
}

// A cursor over [from, to) of a mapped story, or none when the two ends stand in different texts (a table cell
// and the text around its table).
Reference<XTextCursor> MappedCursor(const std::vector<MappedParagraph>& paras, const std::vector<int32_t>& starts,
                                    int32_t from, int32_t to) {
    const MappedAt a = Locate(paras, starts, from), b = Locate(paras, starts, to);
    const MappedParagraph& pa = paras[a.para];
    const MappedParagraph& pb = paras[b.para];
    if (pa.text.get() != pb.text.get()) return nullptr;
    Reference<XTextCursor> c = pa.text->createTextCursorByRange(pa.para);
    c->collapseToStart();
    const long first = pa.steps[a.unit];
    if (first > 0 && !c->goRight(static_cast<sal_Int16>(first), false)) return nullptr;
    if (a.para == b.para) {
        const long n = pa.steps[b.unit] - first;
        if (n > 0 && !c->goRight(static_cast<sal_Int16>(n), true)) return nullptr;
        return c;
    }
    Reference<XTextCursor> end = pb.text->createTextCursorByRange(pb.para);
    end->collapseToStart();
    const long last = pb.steps[b.unit];
    if (last > 0 && !end->goRight(static_cast<sal_Int16>(last), false)) return nullptr;
    c->gotoRange(end->getStart(), true);
    return c;
}

// A story matched here and replaced from the last match back, so that what is still to be replaced stays where it
// was found: paragraph-spanning patterns, the text of a drawing shape (which Writer's search does not read), and
// cells searched one by one. A Writer story is read paragraph by paragraph, so that a match lands where its text
// stands whatever stands in the text beside characters (pictures, fields, bookmarks, comment marks) and in
// table cells; a paragraph mark that carries a section break is no paragraph mark to a pattern.
long ReplaceByOffsets(const Reference<XText>& story, const FindRegex& re, const std::vector<ReplacementPiece>& pieces,
                      const std::function<bool(const Reference<XTextRange>&)>& accept = {}, bool mapped = false,
                      const std::u16string* read = nullptr, std::optional<std::u16string>* after = nullptr) {
    std::vector<MappedParagraph> paras;
    std::vector<int32_t> starts;
    icu::UnicodeString all;
    if (mapped) {
        paras = MapParagraphs(Reference<css::container::XEnumerationAccess>(story, UNO_QUERY_THROW), story, true);
        const std::u16string text = MappedText(paras);
        all = icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
        int32_t at = 0;
        for (const auto& p : paras) {
            starts.push_back(at);
            at += static_cast<int32_t>(p.shown.size()) + 1;
        }
        if (paras.empty()) return 0;
    } else if (read) {
        all = icu::UnicodeString(read->data(), static_cast<int32_t>(read->size()));
    } else {
        all = icu::UnicodeString::fromUTF8(StoryText(Rg(story)));
    }
    UErrorCode st = U_ZERO_ERROR;
    icu::RegexMatcher m(icu::UnicodeString::fromUTF8(re.pattern), all, re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0,
                        st);
    if (U_FAILURE(st)) Fail(errnum::BadPattern, "Find.Execute：查找内容无效");
    std::vector<std::pair<int32_t, int32_t>> spans;
    while (m.find()) {
        const int32_t s0 = m.start(st), e0 = m.end(st);
        if (e0 == s0) continue;
        spans.emplace_back(s0, e0);
    }
    auto cursor = [&](int32_t from, int32_t to) -> Reference<XTextCursor> {
        if (mapped) return MappedCursor(paras, starts, from, to);
        Reference<XTextCursor> c = CursorAt(story, from);
        c->goRight(static_cast<sal_Int16>(to - from), true);
        return c;
    };
    // The text after the replacements, worked out alongside them: only where offsets are cursor steps (no
    // surrogate pair) and no replacement takes or brings a mark or a break, so no paragraph comes or goes.
    std::optional<std::u16string> result;
    auto plainUnit = [](char16_t ch) { return (ch >= 0x20 || ch == u'\t') && !(ch >= 0xD800 && ch <= 0xDFFF); };
    if (after && read && std::all_of(read->begin(), read->end(), [&](char16_t ch) {
            return plainUnit(ch) || ch == u'\r' || ch == u'\v';
        }))
        result = *read;
    long count = 0;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        std::string matched;
        const icu::UnicodeString m = all.tempSubStringBetween(it->first, it->second);
        m.toUTF8String(matched);
        if (accept) {
            Reference<XTextCursor> c = cursor(it->first, it->second);
            if (!c.is() || !accept(Rg(c))) continue;
        }
        // What the match and its replacement share at either end stays: a paragraph mark kept by "^p^w" -> "^p"
        // keeps its paragraph and that paragraph's format.
        const icu::UnicodeString r = icu::UnicodeString::fromUTF8(ReplacementFor(pieces, re, matched));
        int32_t head = 0, tail = 0;
        while (head < m.length() && head < r.length() && m[head] == r[head]) ++head;
        while (tail < m.length() - head && tail < r.length() - head &&
               m[m.length() - 1 - tail] == r[r.length() - 1 - tail])
            ++tail;
        std::string middle;
        r.tempSubStringBetween(head, r.length() - tail).toUTF8String(middle);
        Reference<XTextCursor> c = cursor(it->first + head, it->second - tail);
        if (!c.is()) continue;
        SetStoryText(mapped ? c->getText() : story, c, middle);
        ++count;
        if (result) {
            const icu::UnicodeString put = r.tempSubStringBetween(head, r.length() - tail);
            const std::u16string in(reinterpret_cast<const char16_t*>(put.getBuffer()),
                                    static_cast<std::size_t>(put.length()));
            const auto from = static_cast<std::size_t>(it->first + head), to = static_cast<std::size_t>(it->second - tail);
            if (std::all_of(in.begin(), in.end(), plainUnit) &&
                std::all_of(result->begin() + static_cast<std::ptrdiff_t>(from),
                            result->begin() + static_cast<std::ptrdiff_t>(to), plainUnit))
                result->replace(from, to - from, in);
            else
                result.reset();
        }
    }
    if (after) *after = std::move(result);
    return count;
}

}  // namespace

namespace {

// What the package as loaded says, while it still holds; null when it does not or cannot tell.
const PackageText* FileFacts(const DocPtr& doc) {
    static const PackageText kPlainText{false, false, true, 1, false, true, {}, {}, {}, false, false, false};
    if (doc->changedSinceLoad) return nullptr;
    if (doc->textForm) return &kPlainText;  // plain text has nothing but its main text
    const std::string& f = doc->filterName;
    const bool package = f.rfind("MS Word 2007 XML", 0) == 0 || f == "Office Open XML Text";
    if (!package || doc->path.empty()) return nullptr;
    if (!doc->fileText) doc->fileText = ScanPackageText(doc->path);
    return &*doc->fileText;
}

}  // namespace

bool TextOutsideBody(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->textBesideBody;
}

bool DrawingsInBody(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    if (!f || f->drawings) return true;
    // A framed paragraph is a frame on the engine's draw page, which the package's facts count as no drawing.
    if (!doc->framedParagraphs)
        doc->framedParagraphs = doc->textForm ? false
                                              : ReadPackageMember(doc->path, "word/document.xml")
                                                    .value_or(std::string())
                                                    .find("<w:framePr") != std::string::npos;
    return *doc->framedParagraphs;
}

bool AnchorsInBody(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->anchors;
}

// Text read in one call then tells a line break from a paragraph mark by nothing.
bool LineBreaksInBody(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->lineBreaks || doc->search.lineBreaksAdded;
}

bool DrawingsInHeaders(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->headerDrawings;
}

bool DeletionsInBody(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->deletions;
}

bool TablesInFile(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->tables;
}

bool NotesInBody(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return !f || f->notes;
}

int SectionsOnLoad(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return f ? f->sections : 0;
}

const std::vector<int>* SectionStartsOnLoad(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return f && f->sectionStarts && static_cast<int>(f->sectionStarts->size()) + 1 == f->sections
               ? &*f->sectionStarts
               : nullptr;
}

const std::vector<int>* LinkParagraphsOnLoad(const DocPtr& doc) {
    const PackageText* f = FileFacts(doc);
    return f && f->linkParagraphs ? &*f->linkParagraphs : nullptr;
}

const SectionOffsets* SectionOffsetsOnLoad(const DocPtr& doc) {
    const PackageText* f = SectionStartsOnLoad(doc) ? FileFacts(doc) : nullptr;
    return f && f->sectionOffsets ? &*f->sectionOffsets : nullptr;
}

const std::u16string* KeptMainText(const DocPtr& doc) {
    const SearchCache& sc = doc->search;
    return sc.textAt && *sc.textAt == doc->edits ? &sc.text : nullptr;
}

namespace {

// The document's one search descriptor, made on first use and kept: each call to the engine costs a round trip.
// Line breaks are searched with it too, so a replacement of line breaks finds it set already.
void KeepSearch(const DocPtr& doc) {
    SearchCache& sc = doc->search;
    if (sc.searchable.is()) return;
    sc.replaceable.set(doc->component, UNO_QUERY_THROW);
    sc.searchable.set(sc.replaceable.get());
    sc.rdesc = sc.replaceable->createReplaceDescriptor();
    sc.desc.set(sc.rdesc.get());
    // A search descriptor is a property set: no need to ask the engine for one.
    sc.props.set(sc.desc.get());
    sc.props->setPropertyValue("SearchRegularExpression", Any(true));
    sc.caseSensitive = 0;  // a new descriptor ignores case
}

void SearchFor(SearchCache& sc, const OUString& pattern) {
    if (pattern == sc.pattern) return;
    sc.desc->setSearchString(pattern);
    sc.pattern = pattern;
}

// The main text read in one call where it holds nothing but characters, line breaks and paragraph marks, in the
// object model's form ("\v" a line break, "\r" a mark): Writer shows both as a line feed. Line breaks are few:
// Writer's own search finds them and the length of the text before each places it. None when one does not land
// on a line feed of the text read: the caller walks the paragraphs.
std::optional<std::u16string> BodyTextWithBreaks(const DocPtr& doc, const Reference<XText>& body) {
    if (const std::u16string* kept = KeptMainText(doc)) return *kept;
    const OUString raw = body->getString();
    std::u16string text(reinterpret_cast<const char16_t*>(raw.getStr()), static_cast<std::size_t>(raw.getLength()));
    if (text.find(u'\r') != std::u16string::npos) return std::nullopt;
    SearchCache& sc = doc->search;
    KeepSearch(doc);
    SearchFor(sc, "\\n");  // a line break's pattern, with case or without
    Reference<css::container::XIndexAccess> found = sc.searchable->findAll(sc.desc);
    const sal_Int32 n = found.is() ? found->getCount() : 0;
    // The search reaches every story: where the package holds text beside the main text, each match is asked.
    const bool others = TextOutsideBody(doc);
    // Asked once and kept with the search objects while the story they search is the main text.
    const bool keep = sc.story.get() == body.get();
    Reference<css::text::XTextRangeCompare> cmp = keep ? sc.cmp : nullptr;
    Reference<XTextRange> start = keep ? sc.storyStart : nullptr;
    std::size_t last = 0;
    bool first = true;
    for (sal_Int32 i = 0; i < n; ++i) {
        Reference<XTextRange> hit;
        found->getByIndex(i) >>= hit;
        if (!hit.is()) return std::nullopt;
        if (others) {
            if (!cmp.is()) {
                cmp.set(body, UNO_QUERY_THROW);
                start = body->getStart();
                if (keep) {
                    sc.cmp = cmp;
                    sc.storyStart = start;
                }
            }
            try {
                cmp->compareRegionStarts(start, hit);  // throws for a range of another story
            } catch (const css::lang::IllegalArgumentException&) {
                continue;
            }
        }
        Reference<XTextCursor> c = body->createTextCursorByRange(hit);
        c->collapseToStart();
        c->gotoStart(true);
        const std::size_t at = static_cast<std::size_t>(c->getString().getLength());
        // Found in text order, each on a line feed of the text read.
        if (at >= text.size() || text[at] != u'\n' || (!first && at <= last)) return std::nullopt;
        text[at] = u'\v';
        last = at;
        first = false;
    }
    for (char16_t& ch : text)
        if (ch == u'\n') ch = u'\r';
    return text;
}

// Whether the main text is one that BodyTextWithBreaks reads: nothing in it but characters, paragraph marks and
// line breaks, some of which the package (or a replacement since) may show.
bool BreaksOnlyBody(const DocPtr& doc, const Reference<XText>& story) {
    return story.get() == Body(doc).get() && !AnchorsInBody(doc) && LineBreaksInBody(doc);
}

}  // namespace

std::string ModelText(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextCursor>& span,
                      bool wholeStory) {
    if (wholeStory && BreaksOnlyBody(doc, story))
        if (const auto text = BodyTextWithBreaks(doc, story)) {
            std::string out;
            icu::UnicodeString(text->data(), static_cast<int32_t>(text->size())).toUTF8String(out);
            return out;
        }
    Reference<css::container::XEnumerationAccess> over(span, UNO_QUERY);
    if (wholeStory && over.is() && WriterStory(story)) over.set(story, UNO_QUERY);
    // A drawing shape's text holds nothing but characters; a document whose main text holds nothing that is
    // not one reads as the engine shows it.
    if (!over.is() || (!AnchorsInBody(doc) && !LineBreaksInBody(doc)) || !WriterStory(story))
        return StoryText(Rg(span));
    std::string out;
    const std::u16string text = MappedText(MapParagraphs(over, story, true));
    icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

long ReplaceAllInStory(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextRange>& within,
                       const FindSpec& query, const std::string& replacement, bool wholeStory,
                       const std::function<bool(const Reference<XTextRange>&)>& accept) {
    doc->search.textAfter.reset();
    if (query.text.empty()) return 0;
    const FindRegex re = TranslateFind(query);
    const auto pieces = TranslateReplacement(replacement, query.matchWildcards);
    long count = 0;
    bool needMatch = false;
    for (const auto& p : pieces) needMatch |= p.kind == ReplacementPiece::Group;
    // Writer matches inside one paragraph at a time: a pattern that spans paragraph marks is matched here.
    const bool spansParagraphs = re.pattern.find("\\r") != std::string::npos;
    SearchCache& sc = doc->search;
    // Whether the story is one Writer searches is asked once per story (each question is a round trip).
    if (sc.story.get() != story.get()) {
        sc.story = story;
        sc.storyIsWriter = story.get() == Body(doc).get() || WriterStory(story);
        sc.cmp.clear();
        sc.storyStart.clear();
    }
    if (sc.storyIsWriter && !spansParagraphs) {
        // Each call to the engine costs a round trip: the document keeps its search objects between searches.
        KeepSearch(doc);
        SearchFor(sc, FromUtf8(WriterPattern(re.pattern)));
        if (sc.caseSensitive != static_cast<int>(!re.caseInsensitive)) {
            sc.props->setPropertyValue("SearchCaseSensitive", Any(!re.caseInsensitive));
            sc.caseSensitive = !re.caseInsensitive;
        }
        std::string literal;
        for (const auto& p : pieces) literal += p.text;
        const bool plain = !needMatch && literal.find_first_of("\r\v\f") == std::string::npos;
        const OUString plainText = FromUtf8(literal);
        // Over the whole main text with a replacement that is plain text to Writer's own replacement too (nothing
        // it would read as a back reference, an escape or a paragraph break), Writer replaces every match in one
        // call. Its replace-all reaches the same matches as its search, which may include headers, footers,
        // notes, frames and tracked deletions: in a document with none of those, every match is one to replace.
        const bool oneCall = plain && wholeStory && !accept && literal.find_first_of("\\&$\n") == std::string::npos &&
                             !Anchored(re.pattern) && story.get() == Body(doc).get();
        auto replaceAll = [&] {
            if (!sc.replacementSet || sc.replacement != plainText) {
                sc.rdesc->setReplaceString(plainText);
                sc.replacement = plainText;
                sc.replacementSet = true;
            }
            return static_cast<long>(sc.replaceable->replaceAll(sc.desc));
        };
        if (oneCall && !TextOutsideBody(doc)) return replaceAll();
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
        // Writer's search reads the text of tracked deletions as well: matches there are passed over.
        std::vector<std::pair<Reference<XTextRange>, Reference<XTextRange>>> deletions;
        // A package that holds none and tracks no changes has none while nothing beside its main text changed.
        // The package is read for deletions in its main text only: another story is always asked.
        if (TextOutsideBody(doc) && (story.get() != Body(doc).get() || DeletionsInBody(doc)))
            for (auto d : TrackedDeletions(doc)) {
                if (!inStory(d.first)) continue;
                // A deletion read from a Word 97 file may give its end before its start.
                if (cmp->compareRegionStarts(d.first, d.second) < 0) std::swap(d.first, d.second);
                deletions.push_back(d);
            }
        auto deleted = [&](const Reference<XTextRange>& r) {  // overlaps a deletion
            for (const auto& d : deletions)
                if (cmp->compareRegionStarts(r, d.second) > 0 && cmp->compareRegionStarts(d.first, r->getEnd()) > 0)
                    return true;
            return false;
        };
        // Otherwise Writer keeps the other stories apart from the main text and lists the matches in text order:
        // when the first and the last match are in the main text, all are.
        if (oneCall && deletions.empty()) {
            // One comparison asks for both: it throws unless both ranges are in this story.
            const Reference<XTextRange> first = hitAt(0);
            const Reference<XTextRange> last = n > 1 ? hitAt(n - 1) : first;
            bool bothInStory = false;
            if (first.is() && last.is()) {
                try {
                    cmp->compareRegionStarts(n > 1 ? first : storyStart, last);
                    bothInStory = true;
                } catch (const css::lang::IllegalArgumentException&) {}
            }
            if (bothInStory) return replaceAll();
        }
        std::vector<Reference<XTextRange>> hits;
        for (sal_Int32 i = 0; i < n; ++i) {
            Reference<XTextRange> r = hitAt(i);
            if (!r.is()) continue;
            if (!inStory(r)) continue;
            if (!wholeStory && within.is() &&
                !(cmp->compareRegionStarts(within, r) >= 0 && cmp->compareRegionEnds(r, within) >= 0))
                continue;
            if (!deletions.empty() && deleted(r)) continue;
            if (accept && !accept(r)) continue;
            hits.push_back(r);
        }
        // A match of the main text stands in no cell where the main text holds no table: its text is the story.
        const bool ownText = story.get() == Body(doc).get() &&
                             (!TablesInFile(doc) || (doc->tables.value && doc->tables.at == doc->edits &&
                                                     *doc->tables.value == 0));
        for (const auto& r : hits) {
            if (plain) {
                r->setString(plainText);
            } else {
                SetStoryText(ownText ? story : r->getText(), r,
                             ReplacementFor(pieces, re, needMatch ? ToUtf8(r->getString()) : std::string()));
            }
            ++count;
        }
        return count;
    }
    if (sc.storyIsWriter && BreaksOnlyBody(doc, story))
        if (const auto text = BodyTextWithBreaks(doc, story))
            return ReplaceByOffsets(story, re, pieces, accept, false, &*text, &sc.textAfter);
    const bool mapped =
        sc.storyIsWriter && (story.get() != Body(doc).get() || AnchorsInBody(doc) || LineBreaksInBody(doc));
    return ReplaceByOffsets(story, re, pieces, accept, mapped);
}

long ReplaceInFloatingTables(const DocPtr& doc, const FindSpec& query, const std::string& replacement) {
    if (query.text.empty()) return 0;
    Reference<css::text::XTextFramesSupplier> supplier(doc->component, UNO_QUERY);
    if (!supplier.is()) return 0;
    Reference<css::container::XIndexAccess> frames(supplier->getTextFrames(), UNO_QUERY);
    if (!frames.is()) return 0;
    const FindRegex re = TranslateFind(query);
    const auto pieces = TranslateReplacement(replacement, query.matchWildcards);
    long count = 0;
    const sal_Int32 n = frames->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
        Reference<XText> frame(frames->getByIndex(i), UNO_QUERY);
        if (!frame.is()) continue;
        // A frame with a paragraph of its own is read as a story (a shape's text): only the others are tables.
        try {
            frame->createTextCursor();
            continue;
        } catch (const css::lang::DisposedException&) {
            throw;
        } catch (const css::uno::RuntimeException&) {}
        // Only those anchored in the main text: a header's floating table is no part of it.
        Reference<css::text::XTextContent> anchored(frame, UNO_QUERY);
        Reference<XTextRange> anchor = anchored.is() ? anchored->getAnchor() : Reference<XTextRange>();
        if (!anchor.is() || !InStory(Body(doc), anchor)) continue;
        Reference<css::container::XEnumerationAccess> content(frame, UNO_QUERY);
        if (!content.is()) continue;
        Reference<css::container::XEnumeration> e = content->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<css::text::XTextTable> table(e->nextElement(), UNO_QUERY);
            if (!table.is()) continue;
            for (const OUString& name : table->getCellNames()) {
                Reference<XText> cell(table->getCellByName(name), UNO_QUERY);
                if (cell.is()) count += ReplaceByOffsets(cell, re, pieces, {}, true);
            }
        }
    }
    return count;
}

namespace {

// ---- Find and Replacement: settings kept here, applied to the owner's story at Execute ----
class OfficeReplacement : public word::Replacement {
public:
    explicit OfficeReplacement(std::shared_ptr<FindSettings> s) : s_(std::move(s)) {}
    void ClearFormatting() override {}
    word::Text Text() override { return s_->replacement; }
    void Text(const word::Text& t) override { s_->replacement = t; }

private:
    std::shared_ptr<FindSettings> s_;
};

class OfficeFind : public word::Find {
public:
    OfficeFind(std::shared_ptr<FindOwner> owner, std::shared_ptr<FindSettings> s)
        : owner_(std::move(owner)), s_(s ? std::move(s) : std::make_shared<FindSettings>()) {}

    void ClearFormatting() override { s_->font = {}; }
    word::Text Text() override { return s_->text; }
    void Text(const word::Text& t) override { s_->text = t; }
    Ptr<word::Replacement> Replacement() override { return std::make_shared<OfficeReplacement>(s_); }
    Ptr<word::Font> Font() override { return MakeCriteriaFont(s_); }
    long Forward() override { return s_->forward; }
    void Forward(long v) override { s_->forward = v ? word::True : word::False; }
    long Wrap() override { return s_->wrap; }
    void Wrap(long v) override { s_->wrap = v; }
    // With format on, the criteria of Font must hold over every match.
    long Format() override { return s_->format; }
    void Format(long v) override { s_->format = v ? word::True : word::False; }
    long MatchCase() override { return s_->matchCase; }
    void MatchCase(long v) override { s_->matchCase = v ? word::True : word::False; }
    long MatchWholeWord() override { return s_->wholeWord; }
    void MatchWholeWord(long v) override { s_->wholeWord = v ? word::True : word::False; }
    // No effect on this engine: full-width and half-width forms are always told apart, as with MatchByte on.
    // Every search is a regular expression translated from the pattern, which matches each width exactly.
    long MatchByte() override { return word::True; }
    void MatchByte(long) override {}
    long MatchWildcards() override { return s_->wildcards; }
    void MatchWildcards(long v) override { s_->wildcards = v ? word::True : word::False; }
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
    std::shared_ptr<FindSettings> s_;
};

long OfficeFind::Execute(const FindExecuteArgs& a) {
    if (a.FindText) s_->text = *a.FindText;
    if (a.MatchCase) MatchCase(*a.MatchCase);
    if (a.MatchWholeWord) MatchWholeWord(*a.MatchWholeWord);
    if (a.MatchWildcards) MatchWildcards(*a.MatchWildcards);
    if (a.MatchSoundsLike) MatchSoundsLike(*a.MatchSoundsLike);
    if (a.MatchAllWordForms) MatchAllWordForms(*a.MatchAllWordForms);
    if (a.Forward) Forward(*a.Forward);
    if (a.Wrap) Wrap(*a.Wrap);
    if (a.Format) Format(*a.Format);
    if (a.ReplaceWith) s_->replacement = *a.ReplaceWith;
    const long replace = a.Replace.value_or(replace::None);
    FindSpec query{s_->text, s_->matchCase != word::False, s_->wholeWord != word::False,
                   s_->wildcards != word::False};
    const FontCriteria criteria = s_->font;
    std::function<bool(const Reference<XTextRange>&)> accept;
    if (s_->format != word::False && criteria.any())
        accept = [criteria](const Reference<XTextRange>& r) { return FontMatches(r, criteria); };
    DocPtr doc = owner_->doc();
    long result = word::False;
    if (replace != replace::None && doc)
        for (const auto& p : TranslateReplacement(s_->replacement, query.matchWildcards))
            if (p.text.find('\v') != std::string::npos) doc->search.lineBreaksAdded = true;
    if (replace == replace::All) {
        // A replace-all that replaced nothing changed nothing: what is kept of the main text still holds.
        Read(doc, "Find.Execute", [&] {
            ChangeScope change(*doc, false);
            // The text the replacements left is kept at the count this change ends at, unless something else
            // changed the main text too.
            struct Counted {
                DocState& d;
                bool unchanged = false;
                std::optional<std::u16string> text;
                const std::uint64_t before = d.edits;
                ~Counted() {
                    if (!unchanged) ++d.edits;
                    if (text && d.edits == before + 1) {
                        d.search.text = std::move(*text);
                        d.search.textAt = d.edits;
                    }
                }
            } counted{*doc};
            Reference<XText> story = owner_->story();
            // Over the whole story when the search wraps or starts from a mere insertion point, else in the range.
            Reference<XTextCursor> span;
            bool whole = s_->wrap == wrap::Continue;
            if (!whole) {
                span = owner_->span();
                whole = span->isCollapsed();
            }
            long n = ReplaceAllInStory(doc, story, Rg(span), query, s_->replacement, whole, accept);
            std::optional<std::u16string> text = std::move(doc->search.textAfter);
            doc->search.textAfter.reset();
            const long inStory = n;
            const bool body = story.get() == Body(doc).get();
            // Field codes and floating tables are searched by text alone.
            if (doc->fieldCodesShown && body && !accept) n += ReplaceInFieldCodes(doc, query, s_->replacement);
            // A document with nothing outside its main text has no frame to hold a floating table, nor one whose
            // package holds no table.
            if (whole && body && !accept && TextOutsideBody(doc) && TablesInFile(doc))
                n += ReplaceInFloatingTables(doc, query, s_->replacement);
            result = n > 0 ? word::True : word::False;
            counted.unchanged = n == 0;
            if (text && body && n == inStory && n > 0) counted.text = std::move(text);
        });
        return result;
    }
    Invoke(doc, "Find.Execute", [&] {
        Reference<XText> story = owner_->story();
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
        dp->setPropertyValue("SearchBackwards", Any(s_->forward == word::False));
        Reference<XTextRange> from = collapsed ? span->getEnd() : span->getStart();
        auto wanted = [&](const Reference<XTextRange>& r) { return InStory(story, r) && (!accept || accept(r)); };
        Reference<XTextRange> hit(searchable->findNext(from, desc), UNO_QUERY);
        while (hit.is() && !wanted(hit)) hit.set(searchable->findNext(hit->getEnd(), desc), UNO_QUERY);
        if (!hit.is() && s_->wrap == wrap::Continue) {
            hit.set(searchable->findNext(story->getStart(), desc), UNO_QUERY);
            while (hit.is() && !wanted(hit)) hit.set(searchable->findNext(hit->getEnd(), desc), UNO_QUERY);
        }
        if (!hit.is()) return;
        if (!collapsed && s_->wrap == wrap::Stop && !Within(story, Rg(span), hit)) return;
        if (replace == replace::One) {
            const auto pieces = TranslateReplacement(s_->replacement, query.matchWildcards);
            SetStoryText(hit->getText(), hit, ReplacementFor(pieces, re, ToUtf8(hit->getString())));
        }
        owner_->MoveTo(hit);
        result = word::True;
    });
    return result;
}

}  // namespace

Ptr<word::Find> MakeFind(std::shared_ptr<FindOwner> owner, std::shared_ptr<FindSettings> settings) {
    return std::make_shared<OfficeFind>(std::move(owner), std::move(settings));
}

}  // namespace word::office
