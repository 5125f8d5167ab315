/*
 * Keeps the text of a document, with one character format and one paragraph format per character,
 * and applies edits to it while the positions others hold move along. All changes made here funnel
 * into Story::replaceMany, which rebuilds the three parallel arrays, shifts the tracked spans,
 * then drops pictures and fields whose text is gone. Section breaks are spans in the main story
 * too, but a story knows nothing of sections, so DocModel::dropDeadSections has to follow edits
 * that may remove one. Font and style names go through a process-wide table guarded by a mutex.
 */
#include "word/sim/model.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace word::sim {

std::u16string U16(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    // Copied by length, so a U+0000 inside the text does not cut it short.
    return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<size_t>(u.length()));
}

std::string U8(const std::u16string& s) {
    std::string out;
    icu::UnicodeString(reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size())).toUTF8String(out);
    return out;
}

namespace {

// An id is the index of its text in texts, and entries are not removed, so an id stays valid. Each
// text gets one id, which is why atoms can be compared by id alone.
struct AtomTable {
    std::mutex mu;
    std::deque<std::string> texts;  // stable addresses
    std::unordered_map<std::string, uint32_t> ids;
};

AtomTable& Atoms() {
    // Built on first use, so atoms created during static initialisation elsewhere find it ready.
    static AtomTable t;
    return t;
}

}  // namespace

Atom::Atom(const std::string& s) {
    AtomTable& t = Atoms();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.ids.find(s);
    if (it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    id_ = static_cast<uint32_t>(t.texts.size());
    t.texts.push_back(s);
    t.ids.emplace(s, id_);
}

const std::string& Atom::str() const {
    AtomTable& t = Atoms();
    std::lock_guard<std::mutex> lock(t.mu);
    // The reference outlives the lock: a deque's push_back leaves its elements where they are,
    // which a vector would not.
    return t.texts[id_];
}

Story::Story() : text(u"\r"), cf(1), pf(1) {}

// The caller owns the span; the story holds it weakly and stops moving it once the last owner lets
// go. Expired entries are swept here, so the list does not grow with every short-lived range.
std::shared_ptr<Span> Story::track(long s, long e) {
    auto sp = std::make_shared<Span>(Span{s, e});
    live.erase(std::remove_if(live.begin(), live.end(), [](const auto& w) { return w.expired(); }), live.end());
    live.push_back(sp);
    return sp;
}

// Positions outside the text are pulled in: a negative one counts as 0, one at or past the end
// gives the last character.
long Story::paragraphMarkAt(long p) const {
    const long n = length();
    if (p >= n) return n - 1;
    if (p < 0) p = 0;
    const auto i = text.find(u'\r', static_cast<size_t>(p));
    return i == std::u16string::npos ? n - 1 : static_cast<long>(i);
}

const std::vector<long>& Story::paragraphStarts() const {
    if (starts_.empty()) {
        starts_.push_back(0);
        // Stops before the last character, since the final mark opens no paragraph: "ab\rc\r"
        // gives 0 and 3. A filled cache has at least the 0, so empty can mean stale.
        for (long i = 0; i + 1 < length(); ++i)
            if (text[i] == u'\r') starts_.push_back(i + 1);
    }
    return starts_;
}

void Story::paragraphAt(long p, long& start, long& end) const {
    const long mark = paragraphMarkAt(p);
    end = mark + 1;
    start = 0;
    // The search starts before the paragraph's own mark, or it would find that one. With the mark
    // at 0 there is nothing before it, and mark - 1 would wrap to a huge index.
    if (mark > 0) {
        const auto i = text.rfind(u'\r', static_cast<size_t>(mark - 1));
        if (i != std::u16string::npos) start = static_cast<long>(i) + 1;
    }
}

void Story::replace(long s, long e, const std::u16string& ins, const CharFmt* fmt) {
    replaceMany({Edit{s, e, ins, fmt}});
}

void Story::replaceMany(std::vector<Edit> edits) {
    const long n = length();
    long prevEnd = 0;
    // Positions of all edits refer to the text before the call. Clamping each start to the
    // previous end relies on the edits arriving sorted.
    for (auto& ed : edits) {
        ed.s = std::clamp(ed.s, prevEnd, n);
        ed.e = std::clamp(ed.e, ed.s, n);
        if (ed.s == n && n > 0 && ed.e == n) ed.s = ed.e = n - 1;  // nothing goes after the final paragraph mark
        prevEnd = ed.e;
    }
    std::u16string nt;
    std::vector<CharFmt> ncf;
    std::vector<ParaFmt> npf;
    nt.reserve(text.size());
    ncf.reserve(cf.size());
    npf.reserve(pf.size());
    std::vector<long> before(edits.size());  // sum of the length changes of the edits before each one
    long pos = 0, shift = 0;
    CharFmt lastBase;
    ParaFmt lastPara;
    for (size_t j = 0; j < edits.size(); ++j) {
        const Edit& ed = edits[j];
        nt.append(text, pos, ed.s - pos);
        ncf.insert(ncf.end(), cf.begin() + pos, cf.begin() + ed.s);
        npf.insert(npf.end(), pf.begin() + pos, pf.begin() + ed.s);
        CharFmt base;
        if (ed.fmt) {
            base = *ed.fmt;
        } else {
            // Typed text continues the character before it, except at the start of a paragraph,
            // where it takes the one after. A replacement takes the format of the first character
            // it removes.
            long at = ed.s;
            if (ed.s == ed.e && ed.s > 0 && text[ed.s - 1] != u'\r') at = ed.s - 1;
            if (at >= n) at = n - 1;
            base = cf[at];
            // Without this, a "\f" inserted next to a section break would count as a section break
            // itself.
            base.sectionBreak = false;
        }
        const ParaFmt para = pf[paragraphMarkAt(ed.s)];
        nt += ed.ins;
        ncf.insert(ncf.end(), ed.ins.size(), base);
        npf.insert(npf.end(), ed.ins.size(), para);
        before[j] = shift;
        shift += static_cast<long>(ed.ins.size()) - (ed.e - ed.s);
        pos = ed.e;
        lastBase = base;
        lastPara = para;
    }
    nt.append(text, pos, std::u16string::npos);
    ncf.insert(ncf.end(), cf.begin() + pos, cf.end());
    npf.insert(npf.end(), pf.begin() + pos, pf.end());

    // Where an old position goes: the first edit that does not end before it decides.
    auto locate = [&](long p) -> long {
        long lo = 0, hi = static_cast<long>(edits.size());
        while (lo < hi) {
            const long mid = (lo + hi) / 2;
            if (edits[mid].e < p)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // Replacing [2, 4) by three characters turns a span [3, 5) into [2, 6): its start falls back
    // to the front of the new text, its end shifts by one. Inserting two characters at 2 turns [2,
    // 5) into [4, 7) and leaves [0, 2) alone.
    auto move = [&](long p, bool isEnd) -> long {
        const long j = locate(p);
        if (j == static_cast<long>(edits.size())) return p + shift;
        const Edit& ed = edits[j];
        const long d = before[j];
        if (p < ed.s) return p + d;
        const long insEnd = ed.s + static_cast<long>(ed.ins.size()) + d;
        if (ed.s == ed.e) return isEnd ? p + d : insEnd;  // an end at an insertion point does not grow
        if (p == ed.s) return p + d;                      // what ends or starts before a replaced part stays
        return isEnd || p == ed.e ? insEnd : ed.s + d;
    };
    for (auto& w : live) {
        if (auto sp = w.lock()) {
            // A collapsed span is moved once, as a start. Moved separately, its two ends could
            // land on either side of a replacement and select the new text.
            if (sp->start == sp->end) {
                sp->start = sp->end = move(sp->start, false);
            } else {
                sp->start = move(sp->start, false);
                sp->end = std::max(sp->start, move(sp->end, true));
            }
        }
    }
    text = std::move(nt);
    starts_.clear();
    cf = std::move(ncf);
    pf = std::move(npf);
    // A story always ends with its paragraph mark.
    if (text.empty() || text.back() != u'\r') {
        // Reached when an edit removed the final mark and left other text, or none, at the end.
        // The new mark takes the paragraph format from the last edit, so the paragraph keeps its
        // look.
        text.push_back(u'\r');
        cf.push_back(cf.empty() ? lastBase : cf.back());
        pf.push_back(lastPara);
    }
    // Needs both the moved spans and the new text: a picture lives only while its span still
    // covers exactly its one U+0001.
    inlines.erase(std::remove_if(inlines.begin(), inlines.end(),
                                 [&](const InlineRec& r) {
                                     return r.span->end - r.span->start != 1 || text[r.span->start] != u'\x01';
                                 }),
                  inlines.end());
    dropDeadFields();
}

void Story::dropDeadFields() {
    // A field showing its code survives with an empty span, because its result is then kept in the
    // record.
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const FieldRec& f) { return f.span->start == f.span->end && !f.showingCode; }),
                 fields.end());
}

// The order matters: the DocModel constructor fills builtin from this list, so both share the same
// indexes.
const std::vector<std::string>& BuiltinNames() {
    static const std::vector<std::string> names = {"Title",
                                                   "Subject",
                                                   "Author",
                                                   "Keywords",
                                                   "Comments",
                                                   "Template",
                                                   "Last Author",
                                                   "Revision Number",
                                                   "Application Name",
                                                   "Last Print Date",
                                                   "Creation Date",
                                                   "Last Save Time",
                                                   "Total Editing Time",
                                                   "Number of Pages",
                                                   "Number of Words",
                                                   "Number of Characters",
                                                   "Security",
                                                   "Category",
                                                   "Format",
                                                   "Manager",
                                                   "Company",
                                                   "Number of Bytes",
                                                   "Number of Lines",
                                                   "Number of Paragraphs",
                                                   "Number of Slides",
                                                   "Number of Notes",
                                                   "Number of Hidden Slides",
                                                   "Number of Multimedia Clips",
                                                   "Hyperlink base",
                                                   "Number of Characters (with spaces)"};
    return names;
}

std::string PasswordHash(const std::string& password) {
    if (password.empty()) return "";
    uint64_t h = 1469598103934665603ULL;
    // Bytes are taken unsigned, so those above 0x7F do not sign-extend into the upper half of h.
    // The prefix is part of each hash; changing it would stop stored hashes from matching.
    for (unsigned char c : "orvanta-sim:" + password) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[24];
    // Zero-padded to 16 digits, so equal hashes give equal text.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

namespace {

void InitHf(SectionRec& s) {
    // A new story is a single paragraph mark, so pf[0] is the format of its only paragraph.
    for (int i = 0; i < 6; ++i) s.hf[i].story->pf[0].style = i < 3 ? "页眉" : "页脚";
}

}  // namespace

DocModel::DocModel() {
    InitHf(sections[0]);
    // The first section has no previous one to link to.
    for (auto& h : sections[0].hf) h.link = False;
    StyleRec normal;
    styles["正文"] = normal;
    StyleRec header;
    // A ParaFmt names "正文" by default, so each other style has to name itself here.
    header.pf.style = "页眉";
    header.pf.alignment = align::Center;
    header.pf.borders[2] = linestyle::Single;  // the header style's bottom rule
    header.cf.size = 9;
    styles["页眉"] = header;
    StyleRec footer;
    footer.pf.style = "页脚";
    footer.pf.alignment = align::Left;
    footer.cf.size = 9;
    styles["页脚"] = footer;
    StyleRec h1;
    h1.pf.style = "标题 1";
    h1.cf.bold = True;
    h1.cf.size = 22;
    styles["标题 1"] = h1;
    for (const auto& n : BuiltinNames()) builtin.push_back(PropRec{n, property::String, ""});
}

// A break belongs to the section it ends: in "ab\fcd\r" with the break at 2, section 0 is [0, 3)
// and section 1 is [3, 6). k must be a valid index, and each section but the last must have its
// break.
void DocModel::sectionBounds(long k, long& s, long& e) const {
    s = k == 0 ? 0 : sections[k - 1].brk->end;
    e = sections[k].brk ? sections[k].brk->end : main->length();
}

long DocModel::sectionAt(long pos) const {
    for (long k = 0; k < sectionCount(); ++k) {
        long s, e;
        sectionBounds(k, s, e);
        if (pos < e) return k;
    }
    // Positions at or past the end of the text belong to the last section.
    return sectionCount() - 1;
}

// Losing a break drops the record of the section it ended, so its text joins the following section
// and takes on that one's page setup, headers and footers.
void DocModel::dropDeadSections() {
    for (size_t k = 0; k < sections.size();) {
        auto& b = sections[k].brk;
        // The flag is checked as well as the character, since a plain page break is also a "\f".
        const bool alive =
            !b || (b->end - b->start == 1 && main->text[b->start] == u'\f' && main->cf[b->start].sectionBreak);
        if (!alive) {
            sections.erase(sections.begin() + static_cast<long>(k));
        } else {
            ++k;
        }
    }
    if (sections.empty()) sections.emplace_back();
    // The last section must have no break, so that sectionBounds runs it to the end of the main
    // text.
    sections.back().brk.reset();
}

// Walks back to the nearest section that is not linked; section 0 ends the walk whatever its flag
// says. Editing the returned story therefore changes it for each section linked to it.
std::shared_ptr<Story> DocModel::hfStory(long k, int slot) {
    while (k > 0 && sections[k].hf[slot].link == True) --k;
    return sections[k].hf[slot].story;
}

// Links are not followed: a shared story is reported under the section that holds it, not the one
// it was reached from. The outputs are written only on a match.
bool DocModel::isHfStory(const Story* st, long* section0, int* slot) const {
    for (long k = 0; k < sectionCount(); ++k)
        for (int i = 0; i < 6; ++i)
            if (sections[k].hf[i].story.get() == st) {
                if (section0) *section0 = k;
                if (slot) *slot = i;
                return true;
            }
    return false;
}

// The pointer goes into the shapes vector, so adding or removing shapes can invalidate it. Pass a
// real story: null would match the first shape without a text frame.
ShapeRec* DocModel::shapeWithFrame(const Story* st) {
    for (auto& s : shapes)
        if (s.frame.get() == st) return &s;
    return nullptr;
}

}  // namespace word::sim
