// Paragraph format and borders of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// ---- Borders ----

int BorderSlot(long index) {
    // Maps the index to a position in the borders array of a paragraph format, 0 to 3. Any other
    // index throws, so no SimBorder is made with a slot outside that range.
    switch (index) {
        case border::Top:
            return 0;
        case border::Left:
            return 1;
        case border::Bottom:
            return 2;
        case border::Right:
            return 3;
        default:
            throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
    }
}

// One side of the borders, either of a named style or of the paragraphs that w_ covers. A
// non-empty style_ selects the style, and w_ then serves only to reach the document.
class SimBorder : public Border {
public:
    SimBorder(Where w, std::string style, int slot) : w_(std::move(w)), style_(std::move(style)), slot_(slot) {}
    long LineStyle() override {
        Enter(AppOf(*w_.d), w_.d.get(), "Border.LineStyle");
        if (!style_.empty()) return w_.d->m.styles.at(style_).pf.borders[slot_];
        const auto paras = w_.paragraphs();
        // Each pair is a half-open range of positions, and the format at its last position, b - 1,
        // speaks for the paragraph. Reading paras[0] relies on paragraphs() giving at least one
        // range.
        const long first = w_.story().pf[paras[0].second - 1].borders[slot_];
        // For ranges [0,5) and [5,9) this compares pf[4] with pf[8] and returns Undefined when
        // they differ.
        for (auto [a, b] : paras)
            if (w_.story().pf[b - 1].borders[slot_] != first) return Undefined;
        return first;
    }
    void LineStyle(long v) override {
        Enter(AppOf(*w_.d), w_.d.get(), "Border.LineStyle=", {N(v)});
        if (!style_.empty()) {
            w_.d->m.styles.at(style_).pf.borders[slot_] = v;
        } else {
            w_.d->checkEditable(&w_.story());
            // Formats are stored per position, so the value goes to the full range a to b - 1.
            // Writing b - 1 alone would be enough for the getter but would leave the other
            // positions with the old value.
            for (auto [a, b] : w_.paragraphs())
                for (long i = a; i < b; ++i) w_.story().pf[i].borders[slot_] = v;
        }
        w_.d->touched();
    }

private:
    Where w_;
    std::string style_;
    int slot_;
};

// Passes its target on to each SimBorder by copy, so a border stays usable after this collection
// is gone.
class SimBorders : public Borders {
public:
    SimBorders(Where w, std::string style) : w_(std::move(w)), style_(std::move(style)) {}
    Ptr<Border> Item(long index) override {
        Enter(AppOf(*w_.d), w_.d.get(), "Borders.Item", {N(index)});
        return std::make_shared<SimBorder>(w_, style_, BorderSlot(index));
    }

private:
    Where w_;
    std::string style_;
};

// ---- ParagraphFormat ----

class SimParagraphFormat : public ParagraphFormat {
public:
    SimParagraphFormat(Where w, std::string style = "") : w_(std::move(w)), style_(std::move(style)) {}

// Stores v as given, without a range check; PF_FLOAT and PF_BOOL are the variants that test or
// normalise it first.
#define PF_LONG(Member, field)                         \
    long Member() override {                           \
        enter("ParagraphFormat." #Member);             \
        return get<long>(&ParaFmt::field);             \
    }                                                  \
    void Member(long v) override {                     \
        enter("ParagraphFormat." #Member "=", {N(v)}); \
        set<long>(&ParaFmt::field, v);                 \
    }
// checkLength runs before set, so a refused length changes neither the paragraphs nor the style.
#define PF_FLOAT(Member, field)                        \
    float Member() override {                          \
        enter("ParagraphFormat." #Member);             \
        return get<float>(&ParaFmt::field);            \
    }                                                  \
    void Member(float v) override {                    \
        enter("ParagraphFormat." #Member "=", {F(v)}); \
        checkLength(v);                                \
        set<float>(&ParaFmt::field, v);                \
    }
    PF_LONG(Alignment, alignment)
    PF_LONG(LineSpacingRule, lineSpacingRule)
    PF_FLOAT(LineSpacing, lineSpacing)
    PF_FLOAT(LeftIndent, leftIndent)
    PF_FLOAT(RightIndent, rightIndent)
    PF_FLOAT(FirstLineIndent, firstLineIndent)
    PF_FLOAT(CharacterUnitLeftIndent, cuLeft)
    PF_FLOAT(CharacterUnitRightIndent, cuRight)
    PF_FLOAT(CharacterUnitFirstLineIndent, cuFirst)
    PF_FLOAT(SpaceBefore, spaceBefore)
    PF_FLOAT(SpaceAfter, spaceAfter)
#define PF_BOOL(Member, field)                         \
    long Member() override {                           \
        enter("ParagraphFormat." #Member);             \
        return get<long>(&ParaFmt::field);             \
    }                                                  \
    void Member(long v) override {                     \
        enter("ParagraphFormat." #Member "=", {N(v)}); \
        set<long>(&ParaFmt::field, v ? True : False);  \
    }
    PF_BOOL(SpaceBeforeAuto, spaceBeforeAuto)
    PF_BOOL(SpaceAfterAuto, spaceAfterAuto)
#undef PF_BOOL
    PF_FLOAT(LineUnitBefore, lineUnitBefore)
    PF_FLOAT(LineUnitAfter, lineUnitAfter)
#undef PF_LONG
#undef PF_FLOAT

    Ptr<word::Borders> Borders() override {
        enter("ParagraphFormat.Borders");
        return std::make_shared<SimBorders>(w_, style_);
    }

private:
    void enter(const std::string& m, std::vector<std::string> a = {}) {
        Enter(AppOf(*w_.d), w_.d.get(), m, std::move(a));
    }
    // Word takes no length beyond 1584 points (an undefined value read back from mixed paragraphs among them).
    static void checkLength(float v) {
        // Negative lengths are allowed, so a first line indent of -20 passes, while 1584.5 throws.
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(v >= -1584.0f && v <= 1584.0f)) throw Error(errnum::InvalidArgument, "数值超出范围");
    }
    template <class T>
    T get(T ParaFmt::*field) {
        // The style case has to return first: an object made for a style has a Where with null
        // pointers beside the document, so there is no story to read.
        if (!style_.empty()) return w_.d->m.styles.at(style_).pf.*field;
        const auto paras = w_.paragraphs();
        const Story& s = w_.story();
        // As with borders, the last position of each range stands for its paragraph, and at least
        // one range is required.
        const T first = s.pf[paras[0].second - 1].*field;
        // Space before of 6 and 6 gives 6; 6 and 12 gives Undefined, cast to the field's type. A
        // caller must test for that before using the result as a length.
        for (auto [a, b] : paras)
            if (s.pf[b - 1].*field != first) return static_cast<T>(Undefined);
        return first;
    }
    template <class T>
    void set(T ParaFmt::*field, T v) {
        if (!style_.empty()) {
            w_.d->m.styles.at(style_).pf.*field = v;
        } else {
            Story& s = w_.story();
            // Comes before the loop, so if it throws, no position has been changed.
            w_.d->checkEditable(&s);
            // Fills each position of each paragraph touched, so the b - 1 that get reads holds the
            // new value and the paragraph stays uniform.
            for (auto [a, b] : w_.paragraphs())
                for (long i = a; i < b; ++i) s.pf[i].*field = v;
        }
        // Reached by both branches, after the write, so a style change is reported to the document
        // just as a paragraph change is.
        w_.d->touched();
    }

    Where w_;
    std::string style_;
};

}  // namespace

// Leaves style at its empty default, which makes get and set work on the paragraphs of w.
Ptr<ParagraphFormat> MakeParagraphFormat(const Where& w) {
    return std::make_shared<SimParagraphFormat>(w);
}

// The style name must not be empty: an empty one would select the paragraph branch, and the Where
// built here carries only the document.
Ptr<ParagraphFormat> MakeStyleParagraphFormat(const std::shared_ptr<DocState>& d, const std::string& style) {
    return std::make_shared<SimParagraphFormat>(Where{d, nullptr, nullptr}, style);
}

}  // namespace word::sim
