// Find and replace of the in-memory engine, matching with ICU through the shared find translator; its Find and
// Replacement objects.
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

#include "word/sim/internal.h"
#include "word/wildcards.h"

namespace word::sim {

namespace {

// Offsets count UTF-16 units from the start of the story, also when only a part of it was
// searched.
struct Match {
    long start, end;
    std::vector<std::u16string> groups;  // 0 = whole match
};

// Returns the matches between a and b in text order, without overlaps. An empty stretch gives
// none, and a pattern ICU cannot compile throws before the text is looked at.
std::vector<Match> Collect(const Story& st, const FindRegex& rx, long a, long b, const FindState& f) {
    std::vector<Match> out;
    if (a >= b) return out;
    UErrorCode status = U_ZERO_ERROR;
    UParseError pe;
    std::unique_ptr<icu::RegexPattern> pat(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(rx.pattern), rx.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, pe, status));
    if (U_FAILURE(status)) throw Error(errnum::BadPattern, "查找内容无效");
    // The whole story is handed over and the search is narrowed with region, so ICU's offsets
    // serve directly as story offsets. The matcher refers to text and pat without owning them, so
    // both must outlive it.
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(st.text.data()), static_cast<int32_t>(st.text.size()));
    std::unique_ptr<icu::RegexMatcher> m(pat->matcher(text, status));
    m->region(a, b, status);
    const bool crit = f.format && f.crit.any();
    while (m->find(status) && U_SUCCESS(status)) {
        const long s = m->start(status), e = m->end(status);
        // A pattern may match nothing at all; such a hit is dropped, and ICU moves on by itself at
        // the next find.
        if (s == e) continue;
        if (crit) {
            bool ok = true;
            // Every character of the match has to meet the font criteria; one that differs rejects
            // the whole match.
            for (long i = s; i < e && ok; ++i) ok = f.crit.matches(st.cf[i]);
            if (!ok) continue;
        }
        Match mt{s, e, {}};
        for (int g = 0; g <= m->groupCount(); ++g) {
            const long gs = m->start(g, status), ge = m->end(g, status);
            // A group that took no part in the match has start -1 and is stored as empty text, so
            // the group numbers stay in step.
            mt.groups.push_back(gs < 0 ? u"" : st.text.substr(gs, ge - gs));
        }
        out.push_back(std::move(mt));
    }
    return out;
}

// Joins literal pieces and captured groups: group 2, a literal "-" and group 1 over the groups
// "ab" and "cd" give "cd-ab". Group 0 is the whole match, and a group number the match does not
// have adds nothing.
std::u16string Build(const std::vector<ReplacementPiece>& pieces, const Match& m) {
    std::u16string out;
    for (const auto& p : pieces) {
        if (p.kind == ReplacementPiece::Literal)
            out += U16(p.text);
        else if (p.group < static_cast<int>(m.groups.size()))
            out += m.groups[p.group];
    }
    return out;
}

// Changes only the properties that are set in the criteria; the others keep their value character
// by character.
void ApplyCriteria(Story& st, long s, long e, const FontCriteria& c) {
    for (long i = s; i < e && i < st.length(); ++i) {
        CharFmt& f = st.cf[i];
        if (c.name) f.name = *c.name;
        if (c.size) f.size = *c.size;
        if (c.bold) f.bold = *c.bold ? True : False;
        if (c.italic) f.italic = *c.italic ? True : False;
        if (c.underline) f.underline = *c.underline;
        if (c.color) f.color = *c.color;
    }
}

}  // namespace

// Runs one find or replacement. Arguments that are given overwrite the stored find state and stay
// there for the next call; omitted ones use what is stored. On a single hit target is moved to it,
// which is how repeated calls go forward through the text; with no hit target stays and the result
// is False.
long ExecuteFind(DocState& d, FindState& f, const std::shared_ptr<Story>& stp, Span& target, bool isSelection,
                 const FindExecuteArgs& a) {
    if (a.FindText) f.text = *a.FindText;
    if (a.ReplaceWith) f.repl = *a.ReplaceWith;
    if (a.MatchCase) f.matchCase = *a.MatchCase;
    if (a.MatchWholeWord) f.matchWholeWord = *a.MatchWholeWord;
    if (a.MatchWildcards) f.matchWildcards = *a.MatchWildcards;
    if (a.MatchSoundsLike) f.matchSoundsLike = *a.MatchSoundsLike;
    if (a.MatchAllWordForms) f.matchAllWordForms = *a.MatchAllWordForms;
    if (a.Forward) f.forward = *a.Forward;
    if (a.Wrap) f.wrap = *a.Wrap;
    if (a.Format) f.format = *a.Format;
    const long rep = a.Replace.value_or(replace::None);
    if (f.matchSoundsLike || f.matchAllWordForms) throw Error(errnum::NotAvailable, "不支持同音和词形查找");
    // Comes after the arguments are stored, so even a call that finds nothing leaves its settings
    // behind.
    if (f.text.empty()) return False;  // nothing to look for

    Story& st = *stp;
    const FindRegex rx =
        TranslateFind(FindSpec{f.text, f.matchCase != 0, f.matchWholeWord != 0, f.matchWildcards != 0});
    std::vector<ReplacementPiece> pieces;
    if (rep != replace::None) pieces = TranslateReplacement(f.repl, f.matchWildcards != 0);
    const bool styleRepl = f.format && f.replCrit.any();

    if (rep == replace::All) {
        long s0 = target.start, e0 = target.end;
        // A range without length searches the whole story, not just from its position onward. For
        // the selection the same holds when it is a bare position or when wrap is Continue;
        // otherwise only the selected text is searched.
        if (!isSelection && s0 == e0) e0 = st.length();
        if (isSelection && (s0 == e0 || f.wrap == wrap::Continue)) {
            s0 = 0;
            e0 = st.length();
        }
        const auto matches = Collect(st, rx, s0, e0, f);
        if (matches.empty()) return False;
        std::vector<Story::Edit> edits;
        std::vector<std::pair<long, long>> placed;  // where each replacement lands
        // Matches carry the offsets of the old text, while the formatting needs those of the new.
        // Replacing one character by three at 0 and 5 gives a shift of 2 after the first, so the
        // second lands at 7 to 10.
        long shift = 0;
        for (const auto& m : matches) {
            edits.push_back(Story::Edit{m.start, m.end, Build(pieces, m), nullptr});
            const long len = static_cast<long>(edits.back().ins.size());
            placed.push_back({m.start + shift, m.start + shift + len});
            shift += len - (m.end - m.start);
        }
        // All edits go in together, as each is given in offsets of the unchanged text. The
        // formatting must wait until the new text stands.
        d.editMany(st, std::move(edits));
        if (styleRepl)
            for (auto [a, b] : placed) ApplyCriteria(st, a, b, f.replCrit);
        return True;
    }

    // Find (or replace) the next occurrence.
    std::vector<Match> found;
    if (isSelection) {
        if (f.forward) {
            // The search starts behind the selection, so the present hit is not found again. When
            // wrapping, it runs from the start of the story to the end of the selection, which can
            // return the selected text itself if it is the only match.
            found = Collect(st, rx, target.end, st.length(), f);
            if (found.empty() && f.wrap == wrap::Continue) found = Collect(st, rx, 0, target.end, f);
        } else {
            // Backwards, the matches are still collected from left to right and the last one
            // before the selection is taken. Wrapping takes the last match from the selection's
            // start to the end of the story.
            auto before = Collect(st, rx, 0, target.start, f);
            if (!before.empty())
                found.push_back(before.back());
            else if (f.wrap == wrap::Continue) {
                auto after = Collect(st, rx, target.start, st.length(), f);
                if (!after.empty()) found.push_back(after.back());
            }
        }
    } else {
        // A range with length is searched only inside itself, a bare position from there to the
        // end of the story; wrap plays no part. Searching backwards keeps just the last match.
        found = Collect(st, rx, target.start, target.end > target.start ? target.end : st.length(), f);
        if (!f.forward && !found.empty()) found.erase(found.begin(), found.end() - 1);
    }
    if (found.empty()) return False;
    const Match& m = found.front();
    long s = m.start, e = m.end;
    if (rep == replace::One) {
        const std::u16string r = Build(pieces, m);
        d.edit(st, s, e, r);
        // The end follows the replacement's length, so both the formatting and the new target
        // cover the inserted text and not the old one.
        e = s + static_cast<long>(r.size());
        if (styleRepl) ApplyCriteria(st, s, e, f.replCrit);
    }
    target.start = s;
    target.end = e;
    return True;
}

namespace {

// Edits the replacement side of a find state that belongs to someone else. keep_ holds a range's
// own state alive even when the SimFind is gone; for the selection it is null, and a_ keeps the
// application's state alive.
class SimReplacement : public Replacement {
public:
    SimReplacement(std::shared_ptr<AppState> a, std::shared_ptr<FindState> keep, FindState* f)
        : a_(std::move(a)), keep_(std::move(keep)), f_(f) {}
    void ClearFormatting() override {
        Enter(*a_, nullptr, "Replacement.ClearFormatting");
        f_->replCrit = {};
    }
    word::Text Text() override {
        Enter(*a_, nullptr, "Replacement.Text");
        return f_->repl;
    }
    void Text(const word::Text& v) override {
        Enter(*a_, nullptr, "Replacement.Text=", {Q(v)});
        f_->repl = v;
    }
    Ptr<word::Font> Font() override {
        Enter(*a_, nullptr, "Replacement.Font");
        return MakeCriteriaFont(a_, &f_->replCrit);
    }

private:
    std::shared_ptr<AppState> a_;
    std::shared_ptr<FindState> keep_;
    FindState* f_;
};

// Holds the settings of a find and hands them to ExecuteFind together with the place to search. f_
// is set from own_ and a_, so both must be declared before it.
class SimFind : public Find {
public:
    // Range find: its own state. Selection find (d null): the application's one find state.
    SimFind(std::shared_ptr<AppState> a, std::shared_ptr<DocState> d, std::shared_ptr<Story> st,
            std::shared_ptr<Span> sp, std::shared_ptr<FindState> own)
        : a_(std::move(a)),
          d_(std::move(d)),
          st_(std::move(st)),
          sp_(std::move(sp)),
          own_(std::move(own)),
          f_(own_ ? own_.get() : &a_->selectionFind) {}

    void ClearFormatting() override {
        enter("Find.ClearFormatting");
        f_->crit = {};
    }
    word::Text Text() override {
        enter("Find.Text");
        return f_->text;
    }
    void Text(const word::Text& v) override {
        enter("Find.Text=", {Q(v)});
        f_->text = v;
    }
    Ptr<word::Replacement> Replacement() override {
        enter("Find.Replacement");
        return std::make_shared<SimReplacement>(a_, own_, f_);
    }
    Ptr<word::Font> Font() override {
        enter("Find.Font");
        return MakeCriteriaFont(a_, &f_->crit);
    }
// Makes the read and the set of one flag. FIND_FLAG(Wrap, wrap) announces "Find.Wrap" and
// "Find.Wrap=", the names under which the journal and the faults know them. The value is stored as
// given, because Wrap holds more than yes or no.
#define FIND_FLAG(Member, field)            \
    long Member() override {                \
        enter("Find." #Member);             \
        return f_->field;                   \
    }                                       \
    void Member(long v) override {          \
        enter("Find." #Member "=", {N(v)}); \
        f_->field = v;                      \
    }
    FIND_FLAG(Forward, forward)
    FIND_FLAG(Wrap, wrap)
    FIND_FLAG(Format, format)
    FIND_FLAG(MatchCase, matchCase)
    FIND_FLAG(MatchWholeWord, matchWholeWord)
    FIND_FLAG(MatchByte, matchByte)
    FIND_FLAG(MatchWildcards, matchWildcards)
    FIND_FLAG(MatchSoundsLike, matchSoundsLike)
    FIND_FLAG(MatchAllWordForms, matchAllWordForms)
#undef FIND_FLAG

    long Execute(const FindExecuteArgs& a) override {
        // Just these three arguments are journaled; the match options passed with them take effect
        // without showing in the line.
        enter("Find.Execute", {O(a.FindText), O(a.ReplaceWith), O(a.Replace)});
        if (d_) return ExecuteFind(*d_, *f_, st_, *sp_, false, a);
        // The active document is looked up at each call, so one selection find follows a change of
        // document; it throws when none is open. Passing the document's own span makes a hit move
        // the selection.
        auto d = a_->activeDoc();
        return ExecuteFind(*d, *f_, d->selStory, *d->sel, true, a);
    }

private:
    void enter(const std::string& m, std::vector<std::string> args = {}) {
        Enter(*a_, d_.get(), m, std::move(args));
    }

    std::shared_ptr<AppState> a_;
    std::shared_ptr<DocState> d_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> sp_;
    std::shared_ptr<FindState> own_;
    FindState* f_;
};

}  // namespace

// The caller decides the kind: a document with its own state gives a range find, while null for
// both gives the selection find.
Ptr<Find> MakeFind(const std::shared_ptr<AppState>& a, const std::shared_ptr<DocState>& d,
                   const std::shared_ptr<Story>& st, const std::shared_ptr<Span>& sp,
                   const std::shared_ptr<FindState>& own) {
    return std::make_shared<SimFind>(a, d, st, sp, own);
}

}  // namespace word::sim
