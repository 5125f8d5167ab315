// Ranges of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// A range is a tracked span over one story. Some methods hand out that span itself, so the object
// they return follows this range, while others pass the current offsets and are independent of it
// afterwards.
class SimRange : public Range {
public:
    SimRange(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
        : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)) {}

    Ptr<word::Document> Document() override {
        enter("Range.Document");
        return MakeDocument(d_);
    }
    word::Text Text() override {
        enter("Range.Text");
        // Offsets count UTF-16 units, so the cut is made before the conversion to UTF-8.
        return U8(st_->text.substr(sp_->start, sp_->end - sp_->start));
    }
    void Text(const word::Text& v) override {
        enter("Range.Text=", {Q(v)});
        // Saved before the edit, which can move the tracked span; the bounds are then set by hand
        // to cover the new text. Putting "ab" over 3 to 7 leaves the range at 3 to 5.
        const long s = sp_->start;
        const std::u16string t = U16(v);
        d_->edit(*st_, s, sp_->end, t);
        sp_->start = s;
        sp_->end = std::min(s + static_cast<long>(t.size()), st_->length());
    }
    long Start() override {
        enter("Range.Start");
        return sp_->start;
    }
    void Start(long v) override {
        enter("Range.Start=", {N(v)});
        sp_->start = std::clamp(v, 0L, st_->length());
        // Moving one bound past the other takes the other along: with 2 to 5, Start = 9 gives 9 to
        // 9 if the story is long enough. End does the same in the other direction.
        if (sp_->end < sp_->start) sp_->end = sp_->start;
    }
    long End() override {
        enter("Range.End");
        return sp_->end;
    }
    void End(long v) override {
        enter("Range.End=", {N(v)});
        sp_->end = std::clamp(v, 0L, st_->length());
        if (sp_->start > sp_->end) sp_->start = sp_->end;
    }
    Ptr<word::Font> Font() override {
        enter("Range.Font");
        return MakeFont(where());
    }
    Ptr<word::ParagraphFormat> ParagraphFormat() override {
        enter("Range.ParagraphFormat");
        return MakeParagraphFormat(where());
    }
    Ptr<word::Find> Find() override {
        enter("Range.Find");
        // Created once and kept, so repeated calls to Find() on this range work with the same
        // search state.
        if (!find_) find_ = std::make_shared<FindState>();
        // Passes sp_ itself and not its offsets, so that the search works on this range's own
        // bounds.
        return MakeFind(app(), d_, st_, sp_, find_);
    }
    Ptr<word::Fields> Fields() override {
        enter("Range.Fields");
        return MakeFields(d_, st_, sp_->start, sp_->end);
    }
    Ptr<word::Paragraphs> Paragraphs() override {
        enter("Range.Paragraphs");
        return MakeParagraphs(where());
    }
    Ptr<word::Sections> Sections() override {
        enter("Range.Sections");
        // Sections divide only the main story, so a range in a header, footer or frame has none to
        // offer.
        if (st_ != d_->m.main) throw Error(errnum::NotAvailable, "此范围不在正文中");
        return MakeSectionsOf(d_, sp_->start, sp_->end);
    }
    Ptr<word::Characters> Characters() override {
        enter("Range.Characters");
        return MakeCharacters(where());
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        enter("Range.InlineShapes");
        return MakeInlineShapes(d_, st_, sp_->start, sp_->end);
    }
    Ptr<word::Hyperlinks> Hyperlinks() override {
        enter("Range.Hyperlinks");
        return MakeHyperlinks(d_, st_);
    }
    long Bold() override {
        enter("Range.Bold");
        auto [a, b] = where().chars();
        // The first character sets the value to compare with; a single differing one makes the
        // answer Undefined. Any nonzero value counts as bold.
        const bool first = st_->cf[a].bold != 0;
        for (long i = a + 1; i < b; ++i)
            if ((st_->cf[i].bold != 0) != first) return Undefined;
        return first ? True : False;
    }
    void Bold(long v) override {
        enter("Range.Bold=", {N(v)});
        // Comes before the loop, so that the check is made before any character is changed.
        d_->checkEditable(st_.get());
        for (long i = sp_->start; i < sp_->end && i < st_->length(); ++i) st_->cf[i].bold = v ? True : False;
        d_->touched();
    }
    void Select() override {
        enter("Range.Select");
        d_->select(st_, sp_->start, sp_->end);
        // Set only on ranges made by MakeHfRange. For others the -1 leaves the header or footer
        // position in the document state as select() left it.
        if (hfSection_ >= 0) {
            d_->hfSection = hfSection_;
            d_->hfSlot = hfSlot_;
        }
        AppOf(*d_).active = d_;
    }
    void InsertAfter(const word::Text& v) override {
        enter("Range.InsertAfter", {Q(v)});
        const long s = sp_->start, e = sp_->end;
        const std::u16string t = U16(v);
        d_->edit(*st_, e, e, t);
        // The start stays and the end is moved past the new text, so the range includes what was
        // inserted, whatever the edit did to the tracked span.
        sp_->start = s;
        sp_->end = std::min(e + static_cast<long>(t.size()), st_->length());
    }
    void InsertBefore(const word::Text& v) override {
        enter("Range.InsertBefore", {Q(v)});
        const long s = sp_->start, e = sp_->end;
        const std::u16string t = U16(v);
        d_->edit(*st_, s, s, t);
        sp_->start = s;
        // The text went in ahead of the range, so the end moves by its length: inserting 3 units
        // before 4 to 6 gives 4 to 9.
        sp_->end = e + static_cast<long>(t.size());
    }
    long Delete(OptLong Unit, OptLong Count) override {
        enter("Range.Delete", {O(Unit), O(Count)});
        // A range with content is deleted as a whole; Unit and Count play no part and the result
        // is 1.
        if (sp_->end > sp_->start) {
            d_->edit(*st_, sp_->start, sp_->end, u"");
            return 1;
        }
        // A collapsed range deletes forward, one character by default, but never the story's final
        // mark. With length 10 and start 7, a Count of 5 is cut to 2. Zero or negative counts
        // delete nothing.
        const long n = std::min(Count.value_or(1), st_->length() - 1 - sp_->start);
        if (n <= 0) return 0;
        d_->edit(*st_, sp_->start, sp_->start + n, u"");
        return n;
    }
    void TCSCConverter(long dir, OptLong CommonTerms, OptLong UseVariants) override {
        enter("Range.TCSCConverter", {N(dir), O(CommonTerms), O(UseVariants)});
        long s = sp_->start, e = sp_->end;
        if (s == e) {  // a caret converts the whole story
            s = 0;
            e = st_->length();
        }
        ConvertChinese(*d_, *st_, s, e, dir, CommonTerms.value_or(False) != 0, UseVariants.value_or(False) != 0);
    }

private:
    std::shared_ptr<AppState> app() {
        // The document holds only a weak reference to the application, so it may be gone while
        // ranges still exist.
        auto a = d_->app.lock();
        if (!a) throw EngineLost("文档引擎已退出");
        return a;
    }
    void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
    // Shares the span pointer, so fonts, paragraph formats and other objects made from it keep to
    // this range's bounds.
    Where where() const { return Where{d_, st_, sp_}; }

public:
    // Public because RangeWhere reads these members and MakeHfRange sets the header and footer
    // position.
    std::shared_ptr<DocState> d_;
    std::shared_ptr<Story> st_;
    std::shared_ptr<Span> sp_;
    long hfSection_ = -1;
    int hfSlot_ = -1;

private:
    std::shared_ptr<FindState> find_;
};

}  // namespace

Ptr<Range> MakeRange(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
    // s is limited first because it is the lower limit for e. In a story of length 10, 12 and 4
    // become 10 and 10, an empty range at the end.
    s = std::clamp(s, 0L, st->length());
    e = std::clamp(e, s, st->length());
    return std::make_shared<SimRange>(d, st, s, e);
}

// Gives access to a range's story and current offsets. Returns false for null or another kind of
// Range, and the output arguments are then left unchanged.
bool RangeWhere(const Ptr<Range>& r, std::shared_ptr<DocState>& d, std::shared_ptr<Story>& st, long& s, long& e) {
    auto* sr = dynamic_cast<SimRange*>(r.get());
    if (!sr) return false;
    d = sr->d_;
    st = sr->st_;
    s = sr->sp_->start;
    e = sr->sp_->end;
    return true;
}

// Covers the whole header or footer story and notes which section and slot it came from, which
// Select() needs since the story alone doesn't tell it.
Ptr<Range> MakeHfRange(const std::shared_ptr<DocState>& d, long section0, int slot) {
    auto st = d->m.hfStory(section0, slot);
    auto r = std::make_shared<SimRange>(d, st, 0, st->length());
    r->hfSection_ = section0;
    r->hfSlot_ = slot;
    return r;
}

}  // namespace word::sim
