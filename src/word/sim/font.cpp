// Font of the in-memory engine: of a range, of a style, or the format a find looks for.
#include <type_traits>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Gives one Font interface over three targets, chosen by the constructor: the characters at a
// place in a story, a named style, or the criteria of a find. The properties report themselves
// through enter() and hand a pointer to member to get() or set(), which branch on kind_. Text
// reads compare the characters one by one and return a mixed value where they differ; text writes
// stamp the field on the span. Text and style writes end with touched(), while criteria writes
// change just the criteria. No formatting is cached here, so reads reflect the current state.
class SimFont : public Font {
public:
    enum Kind { Text, StyleFont, Criteria };
    SimFont(Where w) : kind_(Text), w_(std::move(w)) {}
    SimFont(std::shared_ptr<DocState> d, std::string style) : kind_(StyleFont), style_(std::move(style)) {
        w_.d = std::move(d);
    }
    // The criteria are held by raw pointer and not owned, so they must outlive this object. app_
    // is kept because there is no document through which to reach the application.
    SimFont(std::shared_ptr<AppState> a, FontCriteria* c) : kind_(Criteria), app_(std::move(a)), crit_(c) {}

    word::Text Name() override {
        enter("Font.Name");
        if (kind_ == Criteria) return crit_->name.value_or("");
        return get<Atom>(&CharFmt::name, nullptr, Atom("")).str();
    }
    void Name(const word::Text& v) override {
        enter("Font.Name=", {Q(v)});
        if (kind_ == Criteria)
            crit_->name = v;
        else
            set<Atom>(&CharFmt::name, nullptr, Atom(v));
    }
    float Size() override {
        enter("Font.Size");
        return get<float>(&CharFmt::size, &FontCriteria::size, static_cast<float>(Undefined));
    }
    void Size(float v) override {
        enter("Font.Size=", {F(v)});
        set(&CharFmt::size, &FontCriteria::size, v);
    }
    long Bold() override {
        enter("Font.Bold");
        return get<long>(&CharFmt::bold, &FontCriteria::bold, Undefined);
    }
    // A nonzero value is stored as True, so 1 and 5 end up equal when get() compares characters.
    void Bold(long v) override {
        enter("Font.Bold=", {N(v)});
        set(&CharFmt::bold, &FontCriteria::bold, v ? True : False);
    }
    long Italic() override {
        enter("Font.Italic");
        return get<long>(&CharFmt::italic, &FontCriteria::italic, Undefined);
    }
    void Italic(long v) override {
        enter("Font.Italic=", {N(v)});
        set(&CharFmt::italic, &FontCriteria::italic, v ? True : False);
    }
    long Underline() override {
        enter("Font.Underline");
        return get<long>(&CharFmt::underline, &FontCriteria::underline, Undefined);
    }
    void Underline(long v) override {
        enter("Font.Underline=", {N(v)});
        set(&CharFmt::underline, &FontCriteria::underline, v);
    }
    long Color() override {
        enter("Font.Color");
        return get<long>(&CharFmt::color, &FontCriteria::color, Undefined);
    }
    void Color(long v) override {
        enter("Font.Color=", {N(v)});
        set(&CharFmt::color, &FontCriteria::color, v);
    }

private:
    void enter(const std::string& m, std::vector<std::string> a = {}) {
        if (kind_ == Criteria)
            Enter(*app_, nullptr, m, std::move(a));
        else
            Enter(AppOf(*w_.d), w_.d.get(), m, std::move(a));
    }
    // The font name passes a null cfield, since Name() handles criteria itself. The constexpr
    // tests keep that null out of a .* expression, which would not compile.
    template <class T, class C>
    T get(T CharFmt::*field, C cfield, T mixed) {
        if (kind_ == Criteria) {
            if constexpr (std::is_same_v<T, Atom>) {
                return mixed;
            } else {
                const auto& o = (*crit_).*cfield;
                // An unset criterion reads as the mixed value, just as text with differing
                // formatting does.
                return o ? *o : mixed;
            }
        }
        if (kind_ == StyleFont) return style().cf.*field;
        auto [a, b] = w_.chars();
        const Story& s = w_.story();
        // The first character is the reference: sizes 12, 12, 14 return mixed at the third.
        const T first = s.cf[a].*field;
        for (long i = a + 1; i < b; ++i)
            if (!(s.cf[i].*field == first)) return mixed;
        return first;
    }
    template <class T, class C>
    void set(T CharFmt::*field, C cfield, T v) {
        if (kind_ == Criteria) {
            if constexpr (!std::is_same_v<T, Atom>) (*crit_).*cfield = v;
            return;
        }
        if (kind_ == StyleFont) {
            style().cf.*field = v;
            w_.d->touched();
            return;
        }
        Story& s = w_.story();
        // Comes before the first write, so a refusal here leaves the formatting as it was.
        w_.d->checkEditable(&s);
        const Span& p = w_.span();
        // Stops at the end of the text even if the span reaches further; an empty span changes no
        // characters.
        for (long i = p.start; i < p.end && i < s.length(); ++i) s.cf[i].*field = v;
        w_.d->touched();
    }
    // Looked up by name on each call, so no reference into the style table is kept.
    StyleRec& style() { return w_.d->m.styles.at(style_); }

    Kind kind_;
    Where w_;
    std::string style_;
    std::shared_ptr<AppState> app_;
    FontCriteria* crit_ = nullptr;
};

}  // namespace

Ptr<Font> MakeFont(const Where& w) {
    return std::make_shared<SimFont>(w);
}

Ptr<Font> MakeCriteriaFont(const std::shared_ptr<AppState>& a, FontCriteria* c) {
    return std::make_shared<SimFont>(a, c);
}

Ptr<Font> MakeStyleFont(const std::shared_ptr<DocState>& d, const std::string& style) {
    return std::make_shared<SimFont>(d, style);
}

}  // namespace word::sim
