// Text objects of the in-memory engine: ranges, the selection, fonts, paragraph formats, find, fields.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Implements the text-side objects of the in-memory engine as thin handles over shared document
// state. Range, Paragraph, Field and picture objects hold a Span tracked by a Story, while
// Selection objects look up the active document on each call. Font and paragraph format objects
// reach their text through a Where, or act on a named style or on find criteria instead. Text
// changes go through DocState::edit, after which the methods set spans or the selection explicitly
// where the result matters. The Make functions at the end create these objects for other code, and
// RangeWhere turns a Range back into its document, story and bounds.
AppState& AppOf(const DocState& d) {
  auto a = d.app.lock();
  if (!a) throw EngineLost("文档引擎已退出");
  return *a;
}

// A place in the text: a fixed story and span, or the selection of a document (st null).
struct Where {
  // With st null, story() and span() read the document's selection afresh at each call, so an
  // object built this way follows the selection. With st set, sp must be set too, since span()
  // then dereferences it.
  std::shared_ptr<DocState> d;
  std::shared_ptr<Story> st;
  std::shared_ptr<Span> sp;
  Story& story() const { return st ? *st : *d->selStory; }
  Span& span() const { return st ? *sp : *d->sel; }
  // Character indexes the format members act on: the span, or the character at a collapsed span.
  std::pair<long, long> chars() const {
    // Needs a story with at least one character. A caret at 5 gives {5, 6}. In a story of length
    // 6, a caret at 6 is clamped to {5, 6}, so callers can read index a without a further check.
    Story& s = story();
    const Span& p = span();
    long a = std::clamp(p.start, 0L, s.length() - 1), b = std::clamp(p.end, 0L, s.length());
    if (b <= a) b = a + 1;
    return {a, b};
  }
  // Indexes [first, last] into story().paragraphStarts() of the paragraphs the span touches.
  std::pair<long, long> paragraphIndexes() const {
    // upper_bound finds the first paragraph start beyond pos, and the one before it holds pos.
    // With starts {0, 4, 9}, pos 4 gives index 1 and pos 3 gives index 0.
    const Story& s = story();
    const Span& p = span();
    const auto& starts = s.paragraphStarts();
    auto at = [&](long pos) {
      pos = std::clamp(pos, 0L, s.length() - 1);
      return static_cast<long>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
    };
    const long first = at(p.start);
    // The last character is end - 1, so a span that ends just where the next paragraph begins does
    // not touch that paragraph. With starts {0, 4, 9}, the span [0, 4) yields {0, 0}.
    const long last = p.end > p.start ? at(p.end - 1) : first;
    return {first, std::max(first, last)};
  }
  // The index must be a valid one, as from paragraphIndexes(). A paragraph ends where the next one
  // starts, and the last one ends at the story length.
  std::pair<long, long> paragraphBounds(long index) const {
    const Story& s = story();
    const auto& starts = s.paragraphStarts();
    const long b = index + 1 < static_cast<long>(starts.size()) ? starts[index + 1] : s.length();
    return {starts[index], b};
  }
  // Bounds [start, end) of the paragraphs the span touches (end is after the "\r").
  std::vector<std::pair<long, long>> paragraphs() const {
    // The list holds at least one entry, because last is not below first. Callers rely on that
    // when they read paras[0].
    auto [first, last] = paragraphIndexes();
    std::vector<std::pair<long, long>> out;
    for (long i = first; i <= last; ++i) out.push_back(paragraphBounds(i));
    return out;
  }
};

// ---- Font ----

class SimFont : public Font {
 public:
  // The kind picks the target of get() and set(): characters of a Where, the character format of a
  // named style, or the optional fields of a FontCriteria used by find and replace.
  enum Kind { Text, StyleFont, Criteria };
  SimFont(Where w) : kind_(Text), w_(std::move(w)) {}
  SimFont(std::shared_ptr<DocState> d, std::string style) : kind_(StyleFont), style_(std::move(style)) { w_.d = std::move(d); }
  SimFont(std::shared_ptr<AppState> a, FontCriteria* c) : kind_(Criteria), app_(std::move(a)), crit_(c) {}

  word::Text Name() override {
    enter("Font.Name");
    // The name is handled here for criteria, because get() and set() compile their criteria access
    // out for Atom. That is also why a null pointer can be passed as the criteria field.
    if (kind_ == Criteria) return crit_->name.value_or("");
    // Text with more than one font name gives an empty string, the value passed for a mixed
    // result.
    return get<Atom>(&CharFmt::name, nullptr, Atom("")).str();
  }
  void Name(const word::Text& v) override {
    enter("Font.Name=", {Q(v)});
    if (kind_ == Criteria) crit_->name = v;
    else set<Atom>(&CharFmt::name, nullptr, Atom(v));
  }
  float Size() override { enter("Font.Size"); return get<float>(&CharFmt::size, &FontCriteria::size, static_cast<float>(Undefined)); }
  void Size(float v) override { enter("Font.Size=", {F(v)}); set(&CharFmt::size, &FontCriteria::size, v); }
  long Bold() override { enter("Font.Bold"); return get<long>(&CharFmt::bold, &FontCriteria::bold, Undefined); }
  // A nonzero value is stored as True, so that later comparisons between characters do not see two
  // different values that both mean bold. Underline and Color take values from a wider range and
  // are stored as given.
  void Bold(long v) override { enter("Font.Bold=", {N(v)}); set(&CharFmt::bold, &FontCriteria::bold, v ? True : False); }
  long Italic() override { enter("Font.Italic"); return get<long>(&CharFmt::italic, &FontCriteria::italic, Undefined); }
  void Italic(long v) override { enter("Font.Italic=", {N(v)}); set(&CharFmt::italic, &FontCriteria::italic, v ? True : False); }
  long Underline() override { enter("Font.Underline"); return get<long>(&CharFmt::underline, &FontCriteria::underline, Undefined); }
  void Underline(long v) override { enter("Font.Underline=", {N(v)}); set(&CharFmt::underline, &FontCriteria::underline, v); }
  long Color() override { enter("Font.Color"); return get<long>(&CharFmt::color, &FontCriteria::color, Undefined); }
  void Color(long v) override { enter("Font.Color=", {N(v)}); set(&CharFmt::color, &FontCriteria::color, v); }

 private:
  void enter(const std::string& m, std::vector<std::string> a = {}) {
    // Criteria belong to the application and have no document, so w_.d is null for that kind and
    // must not be dereferenced.
    if (kind_ == Criteria) Enter(*app_, nullptr, m, std::move(a));
    else Enter(AppOf(*w_.d), w_.d.get(), m, std::move(a));
  }
  template <class T, class C>
  T get(T CharFmt::*field, C cfield, T mixed) {
    if (kind_ == Criteria) {
      // For Atom the criteria field is a null pointer constant, not a member pointer. The
      // constexpr test keeps the access below from being instantiated, as it would not compile.
      if constexpr (std::is_same_v<T, Atom>) {
        return mixed;
      } else {
        const auto& o = (*crit_).*cfield;
        // A criterion that was not set reports the same value as mixed text.
        return o ? *o : mixed;
      }
    }
    if (kind_ == StyleFont) return style().cf.*field;
    auto [a, b] = w_.chars();
    const Story& s = w_.story();
    // Takes the first character as the model and stops at the first one that differs. Sizes 12,
    // 12, 14 therefore give the mixed value, and 12, 12, 12 give 12. A caret reads the single
    // character supplied by chars().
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
    // checkEditable comes before the first write, so if it throws no character has changed. The
    // loop runs over the span itself and not over chars(): characters inside the span are written,
    // and a caret has none.
    Story& s = w_.story();
    w_.d->checkEditable(&s);
    const Span& p = w_.span();
    for (long i = p.start; i < p.end && i < s.length(); ++i) s.cf[i].*field = v;
    w_.d->touched();
  }
  // Looked up by name at each call, so no reference to the record is kept between calls. at()
  // throws std::out_of_range if the style is missing.
  StyleRec& style() { return w_.d->m.styles.at(style_); }

  Kind kind_;
  Where w_;
  std::string style_;
  std::shared_ptr<AppState> app_;
  // Set for the Criteria kind alone and not owned by this object.
  FontCriteria* crit_ = nullptr;
};

// ---- Borders ----

int BorderSlot(long index) {
  // Maps the public border constants to indexes 0 to 3 of the borders array. Other constants are
  // rejected here, so the slot passed to SimBorder is a valid index.
  switch (index) {
    case border::Top: return 0;
    case border::Left: return 1;
    case border::Bottom: return 2;
    case border::Right: return 3;
    default: throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
  }
}

// One side of a paragraph's border, either of a named style or of the paragraphs a Where touches.
// A nonempty style_ selects the style, and w_ then serves just to reach the document.
class SimBorder : public Border {
 public:
  SimBorder(Where w, std::string style, int slot) : w_(std::move(w)), style_(std::move(style)), slot_(slot) {}
  long LineStyle() override {
    Enter(AppOf(*w_.d), w_.d.get(), "Border.LineStyle");
    if (!style_.empty()) return w_.d->m.styles.at(style_).pf.borders[slot_];
    const auto paras = w_.paragraphs();
    // A paragraph's format is read at its last character, the paragraph mark. For a paragraph with
    // bounds [4, 9) that is index 8, hence second - 1.
    const long first = w_.story().pf[paras[0].second - 1].borders[slot_];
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
      // The value is written at each index of the touched paragraphs, not just at the mark that
      // LineStyle() reads. Even a caret changes its whole paragraph.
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

// Carries the target on to SimBorder unchanged. An unknown index throws in BorderSlot before a
// border object exists.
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
  // An empty style name means the paragraphs of w. With a style name, get() and set() return or
  // write before they ask w for a story.
  SimParagraphFormat(Where w, std::string style = "") : w_(std::move(w)), style_(std::move(style)) {}

// Each use expands to a getter and a setter for one ParaFmt field. The member name is also turned
// into the string handed to enter(), so it must match the public name.
#define PF_LONG(Member, field)                                                      \
  long Member() override { enter("ParagraphFormat." #Member); return get<long>(&ParaFmt::field); } \
  void Member(long v) override { enter("ParagraphFormat." #Member "=", {N(v)}); set<long>(&ParaFmt::field, v); }
#define PF_FLOAT(Member, field)                                                     \
  float Member() override { enter("ParagraphFormat." #Member); return get<float>(&ParaFmt::field); } \
  void Member(float v) override { enter("ParagraphFormat." #Member "=", {F(v)}); set<float>(&ParaFmt::field, v); }
  // The helper macros are undefined once the members are declared. PF_BOOL differs from PF_LONG in
  // that its setter turns a nonzero value into True, so paragraphs set with 1 and with True do not
  // count as mixed.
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
#define PF_BOOL(Member, field)                                                      \
  long Member() override { enter("ParagraphFormat." #Member); return get<long>(&ParaFmt::field); } \
  void Member(long v) override { enter("ParagraphFormat." #Member "=", {N(v)}); set<long>(&ParaFmt::field, v ? True : False); }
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
  void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*w_.d), w_.d.get(), m, std::move(a)); }
  template <class T>
  T get(T ParaFmt::*field) {
    if (!style_.empty()) return w_.d->m.styles.at(style_).pf.*field;
    const auto paras = w_.paragraphs();
    const Story& s = w_.story();
    // Reads the value at the mark of the first paragraph and compares it with the marks of the
    // others. Paragraphs with indents 0 and 21 give Undefined, converted to the field's type.
    const T first = s.pf[paras[0].second - 1].*field;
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
      w_.d->checkEditable(&s);
      // Writing formats leaves the text as it is, so the bounds returned by paragraphs() stay
      // valid through the loop. The whole paragraph is written, as for borders, with its mark
      // included.
      for (auto [a, b] : w_.paragraphs())
        for (long i = a; i < b; ++i) s.pf[i].*field = v;
    }
    w_.d->touched();
  }

  Where w_;
  std::string style_;
};

// ---- Find ----

class SimReplacement : public Replacement {
 public:
  // f points into a FindState owned elsewhere. For a range find, keep holds that state alive as
  // long as this object lives. For the selection find keep is null, and the state sits in the
  // AppState held by a_.
  SimReplacement(std::shared_ptr<AppState> a, std::shared_ptr<FindState> keep, FindState* f)
      : a_(std::move(a)), keep_(std::move(keep)), f_(f) {}
  void ClearFormatting() override { Enter(*a_, nullptr, "Replacement.ClearFormatting"); f_->replCrit = {}; }
  word::Text Text() override { Enter(*a_, nullptr, "Replacement.Text"); return f_->repl; }
  void Text(const word::Text& v) override { Enter(*a_, nullptr, "Replacement.Text=", {Q(v)}); f_->repl = v; }
  Ptr<word::Font> Font() override {
    Enter(*a_, nullptr, "Replacement.Font");
    // The font writes straight into the replacement criteria, so formatting set through it is what
    // the next Execute on this state receives.
    return std::make_shared<SimFont>(a_, &f_->replCrit);
  }

 private:
  std::shared_ptr<AppState> a_;
  std::shared_ptr<FindState> keep_;
  FindState* f_;
};

// Holds the search settings and hands them to ExecuteFind. The settings outlive this object, so
// setting Text through one Find object and running Execute through another works, provided both
// share the same FindState.
class SimFind : public Find {
 public:
  // Range find: its own state. Selection find (d null): the application's one find state.
  SimFind(std::shared_ptr<AppState> a, std::shared_ptr<DocState> d, std::shared_ptr<Story> st,
          std::shared_ptr<Span> sp, std::shared_ptr<FindState> own)
      : a_(std::move(a)), d_(std::move(d)), st_(std::move(st)), sp_(std::move(sp)), own_(std::move(own)),
        f_(own_ ? own_.get() : &a_->selectionFind) {}

  void ClearFormatting() override { enter("Find.ClearFormatting"); f_->crit = {}; }
  word::Text Text() override { enter("Find.Text"); return f_->text; }
  void Text(const word::Text& v) override { enter("Find.Text=", {Q(v)}); f_->text = v; }
  Ptr<word::Replacement> Replacement() override {
    enter("Find.Replacement");
    return std::make_shared<SimReplacement>(a_, own_, f_);
  }
  Ptr<word::Font> Font() override {
    enter("Find.Font");
    return std::make_shared<SimFont>(a_, &f_->crit);
  }
// Flags are stored just as given, without turning nonzero values into True.
#define FIND_FLAG(Member, field)                                           \
  long Member() override { enter("Find." #Member); return f_->field; }     \
  void Member(long v) override { enter("Find." #Member "=", {N(v)}); f_->field = v; }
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
    enter("Find.Execute", {O(a.FindText), O(a.ReplaceWith), O(a.Replace)});
    // A range find passes the Span it shares with its SimRange, so a change ExecuteFind makes to
    // that span shows in the range itself.
    if (d_) return ExecuteFind(*d_, *f_, st_, *sp_, false, a);
    // The active document is taken at the time of the search, not when Find was obtained. The true
    // argument marks a selection search, where the range search passes false.
    auto d = a_->activeDoc();
    return ExecuteFind(*d, *f_, d->selStory, *d->sel, true, a);
  }

 private:
  void enter(const std::string& m, std::vector<std::string> args = {}) { Enter(*a_, d_.get(), m, std::move(args)); }

  std::shared_ptr<AppState> a_;
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> sp_;
  std::shared_ptr<FindState> own_;
  // Must stay declared after a_ and own_. Members are initialized in declaration order, and the
  // initializer of f_ reads both.
  FindState* f_;
};

// ---- Paragraphs, Characters ----

class SimParagraph : public Paragraph {
 public:
  // track() gives a span that later edits adjust, so the handle keeps its place. st_ and sp_ are
  // declared in the order in which the initializers need them. last_ is fixed here and does not
  // change if text is added later.
  SimParagraph(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
      : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)), last_(e >= st_->length()) {}
  Ptr<word::Range> Range() override {
    Enter(AppOf(*d_), d_.get(), "Paragraph.Range");
    return MakeRange(d_, st_, sp_->start, sp_->end);
  }
  Ptr<Paragraph> Next() override {
    Enter(AppOf(*d_), d_.get(), "Paragraph.Next");
    // A deleted paragraph leaves its span collapsed where it began: the paragraph there comes next.
    const long from = sp_->end > sp_->start ? sp_->end : sp_->start;
    // Without last_, deleting the final paragraph would make Next return its remains. In
    // "ab\rcd\r" the last paragraph starts at 3, and once "cd" is gone the mark left at 3 would
    // come back as a new paragraph, so a loop over Next would not end there.
    if (last_ || from >= st_->length()) return nullptr;
    long a, b;
    st_->paragraphAt(from, a, b);
    return std::make_shared<SimParagraph>(d_, st_, a, b);
  }

 private:
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> sp_;
  bool last_;  // the story's last paragraph, whose mark stays when it is deleted
};

// A live view: the paragraphs are worked out again at each call, so Count can change after an
// edit. The Where must name a fixed story, because Item and First hand w_.st to SimParagraph,
// which dereferences it.
class SimParagraphs : public Paragraphs {
 public:
  SimParagraphs(Where w) : w_(std::move(w)) {}
  long Count() override {
    Enter(AppOf(*w_.d), w_.d.get(), "Paragraphs.Count");
    auto [first, last] = w_.paragraphIndexes();
    return last - first + 1;
  }
  Ptr<Paragraph> Item(long index) override {
    Enter(AppOf(*w_.d), w_.d.get(), "Paragraphs.Item", {N(index)});
    auto [first, last] = w_.paragraphIndexes();
    // Indexes are 1-based within the touched paragraphs. If the span touches story paragraphs 2 to
    // 4, counted from 0, then Item(1) is paragraph 2 and Item(3) is paragraph 4.
    if (index < 1 || index > last - first + 1) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
    auto [a, b] = w_.paragraphBounds(first + index - 1);
    return std::make_shared<SimParagraph>(w_.d, w_.st, a, b);
  }
  Ptr<Paragraph> First() override {
    Enter(AppOf(*w_.d), w_.d.get(), "Paragraphs.First");
    auto [a, b] = w_.paragraphBounds(w_.paragraphIndexes().first);
    return std::make_shared<SimParagraph>(w_.d, w_.st, a, b);
  }

 private:
  Where w_;
};

// Characters of a fixed span, so w_.sp must be set. A caret counts as one character: at 5, Count
// is 1 and Item(1) covers [5, 6).
class SimCharacters : public Characters {
 public:
  SimCharacters(Where w) : w_(std::move(w)) {}
  long Count() override {
    Enter(AppOf(*w_.d), w_.d.get(), "Characters.Count");
    return std::max(1L, w_.sp->end - w_.sp->start);
  }
  Ptr<word::Range> Item(long index) override {
    Enter(AppOf(*w_.d), w_.d.get(), "Characters.Item", {N(index)});
    const long n = std::max(1L, w_.sp->end - w_.sp->start);
    if (index < 1 || index > n) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
    return MakeRange(w_.d, w_.st, w_.sp->start + index - 1, w_.sp->start + index);
  }

 private:
  Where w_;
};

// ---- Range ----

class SimRange : public Range {
 public:
  // A range is a tracked span in one story. Objects obtained through where() share this span and
  // not a copy, so a Font taken from the range follows it when the range is moved.
  SimRange(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
      : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)) {}

  Ptr<word::Document> Document() override { enter("Range.Document"); return MakeDocument(d_); }
  word::Text Text() override {
    enter("Range.Text");
    return U8(st_->text.substr(sp_->start, sp_->end - sp_->start));
  }
  void Text(const word::Text& v) override {
    enter("Range.Text=", {Q(v)});
    const long s = sp_->start;
    const std::u16string t = U16(v);
    // The old start is saved first and both ends are set again afterwards, because the edit may
    // shift the tracked span. Writing "ab" over [3, 7) leaves the range at [3, 5). The end is held
    // to the story length.
    d_->edit(*st_, s, sp_->end, t);
    sp_->start = s;
    sp_->end = std::min(s + static_cast<long>(t.size()), st_->length());
  }
  long Start() override { enter("Range.Start"); return sp_->start; }
  void Start(long v) override {
    enter("Range.Start=", {N(v)});
    sp_->start = std::clamp(v, 0L, st_->length());
    // The ends may not cross. Moving one past the other drags that one along, so setting Start to
    // 8 on [2, 5) gives the empty range [8, 8).
    if (sp_->end < sp_->start) sp_->end = sp_->start;
  }
  long End() override { enter("Range.End"); return sp_->end; }
  void End(long v) override {
    enter("Range.End=", {N(v)});
    sp_->end = std::clamp(v, 0L, st_->length());
    if (sp_->start > sp_->end) sp_->start = sp_->end;
  }
  Ptr<word::Font> Font() override { enter("Range.Font"); return std::make_shared<SimFont>(where()); }
  Ptr<word::ParagraphFormat> ParagraphFormat() override {
    enter("Range.ParagraphFormat");
    return std::make_shared<SimParagraphFormat>(where());
  }
  Ptr<word::Find> Find() override {
    enter("Range.Find");
    // Created at first use and kept, so that repeated calls of Find on this range see the same
    // settings.
    if (!find_) find_ = std::make_shared<FindState>();
    return std::make_shared<SimFind>(app(), d_, st_, sp_, find_);
  }
  Ptr<word::Fields> Fields() override { enter("Range.Fields"); return MakeFields(d_, st_, sp_->start, sp_->end); }
  Ptr<word::Paragraphs> Paragraphs() override {
    enter("Range.Paragraphs");
    return std::make_shared<SimParagraphs>(where());
  }
  Ptr<word::Sections> Sections() override {
    enter("Range.Sections");
    // Sections are divided by breaks in the main story, so a range in a header or any other story
    // is refused.
    if (st_ != d_->m.main) throw Error(errnum::NotAvailable, "此范围不在正文中");
    return MakeSectionsOf(d_, sp_->start, sp_->end);
  }
  Ptr<word::Characters> Characters() override {
    enter("Range.Characters");
    return std::make_shared<SimCharacters>(where());
  }
  Ptr<word::InlineShapes> InlineShapes() override {
    enter("Range.InlineShapes");
    return MakeInlineShapes(d_, st_, sp_->start, sp_->end);
  }
  long Bold() override {
    enter("Range.Bold");
    auto [a, b] = where().chars();
    // Compares as yes or no, so two different nonzero values do not count as mixed here.
    const bool first = st_->cf[a].bold != 0;
    for (long i = a + 1; i < b; ++i)
      if ((st_->cf[i].bold != 0) != first) return Undefined;
    return first ? True : False;
  }
  void Bold(long v) override {
    enter("Range.Bold=", {N(v)});
    d_->checkEditable(st_.get());
    for (long i = sp_->start; i < sp_->end && i < st_->length(); ++i) st_->cf[i].bold = v ? True : False;
    d_->touched();
  }
  void Select() override {
    enter("Range.Select");
    d_->select(st_, sp_->start, sp_->end);
    // A range made by MakeHfRange knows its section and slot. These are written after select(), so
    // the values of this range are the ones that remain.
    if (hfSection_ >= 0) {
      d_->hfSection = hfSection_;
      d_->hfSlot = hfSlot_;
    }
    // Selection members act on the active document, so selecting a range has to make its document
    // the active one.
    AppOf(*d_).active = d_;
  }
  void InsertAfter(const word::Text& v) override {
    enter("Range.InsertAfter", {Q(v)});
    const long s = sp_->start, e = sp_->end;
    const std::u16string t = U16(v);
    // Inserts at the end and stretches the range over the new text: "xy" after [2, 5) gives [2,
    // 7). The start is restored from the saved value, whatever the edit did to the span.
    d_->edit(*st_, e, e, t);
    sp_->start = s;
    sp_->end = std::min(e + static_cast<long>(t.size()), st_->length());
  }
  void InsertBefore(const word::Text& v) override {
    enter("Range.InsertBefore", {Q(v)});
    const long s = sp_->start, e = sp_->end;
    const std::u16string t = U16(v);
    d_->edit(*st_, s, s, t);
    // The range grows to take in the new text instead of moving behind it: "xy" before [2, 5)
    // gives [2, 7).
    sp_->start = s;
    sp_->end = e + static_cast<long>(t.size());
  }
  long Delete(OptLong Unit, OptLong Count) override {
    enter("Range.Delete", {O(Unit), O(Count)});
    // A nonempty range is deleted as one unit and reports 1, whatever its length and Count.
    if (sp_->end > sp_->start) {
      d_->edit(*st_, sp_->start, sp_->end, u"");
      return 1;
    }
    // A caret deletes forward but stops before the final paragraph mark. In a story of length 6
    // with the caret at 4, a Count of 5 becomes 1. A zero or negative result leaves the text alone
    // and returns 0.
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
  // Returns shared ownership where AppOf gives a reference, because SimFind keeps the application
  // state for its own lifetime.
  std::shared_ptr<AppState> app() {
    auto a = d_->app.lock();
    if (!a) throw EngineLost("文档引擎已退出");
    return a;
  }
  void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
  Where where() const { return Where{d_, st_, sp_}; }

 public:
  // Public because RangeWhere reads these three and MakeHfRange sets the two below. A section of
  // -1 means the range was not made for a header or footer.
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> sp_;
  long hfSection_ = -1;
  int hfSlot_ = -1;

 private:
  std::shared_ptr<FindState> find_;
};

// ---- Selection ----

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000 || c == 0xA0; }
// A paragraph mark ends both a line and a paragraph, while a manual line break and a page break
// end a line but not a paragraph.
bool LineEnd(char16_t c, long u) { return c == u'\r' || (u == unit::Line && (c == u'\v' || c == u'\f')); }

// Stores no document and no position. Each call gets the active document through doc(), so one
// Selection object moves along when another document becomes active.
class SimSelection : public Selection {
 public:
  explicit SimSelection(std::shared_ptr<AppState> a) : a_(std::move(a)) {}

  word::Text Text() override {
    auto d = doc("Selection.Text");
    return U8(d->selStory->text.substr(d->sel->start, d->sel->end - d->sel->start));
  }
  void Text(const word::Text& v) override {
    auto d = doc("Selection.Text=", {Q(v)});
    const long s = d->sel->start;
    const std::u16string t = U16(v);
    d->edit(*d->selStory, s, d->sel->end, t);
    // The new text ends up selected, unlike in TypeText, which leaves a caret behind it.
    d->select(d->selStory, s, std::min(s + static_cast<long>(t.size()), d->selStory->length()));
  }
  long Start() override { return doc("Selection.Start")->sel->start; }
  void Start(long v) override {
    auto d = doc("Selection.Start=", {N(v)});
    d->sel->start = std::clamp(v, 0L, d->selStory->length());
    if (d->sel->end < d->sel->start) d->sel->end = d->sel->start;
  }
  long End() override { return doc("Selection.End")->sel->end; }
  void End(long v) override {
    auto d = doc("Selection.End=", {N(v)});
    d->sel->end = std::clamp(v, 0L, d->selStory->length());
    if (d->sel->start > d->sel->end) d->sel->start = d->sel->end;
  }
  Ptr<word::Range> Range() override {
    auto d = doc("Selection.Range");
    // Copies the present bounds into a range of its own, which does not follow later moves of the
    // selection.
    return MakeRange(d, d->selStory, d->sel->start, d->sel->end);
  }
  // The null story makes the Font work on whatever is selected when it is used. The document,
  // however, is fixed here as the one active now.
  Ptr<word::Font> Font() override { return std::make_shared<SimFont>(Where{doc("Selection.Font"), nullptr, nullptr}); }
  Ptr<word::ParagraphFormat> ParagraphFormat() override {
    return std::make_shared<SimParagraphFormat>(Where{doc("Selection.ParagraphFormat"), nullptr, nullptr});
  }
  Ptr<word::Find> Find() override {
    doc("Selection.Find");
    // Passing no document and no state of its own tells SimFind to use the application's find
    // state, and to search from the selection of the active document.
    return std::make_shared<SimFind>(a_, nullptr, nullptr, nullptr, nullptr);
  }
  Ptr<word::Fields> Fields() override {
    auto d = doc("Selection.Fields");
    return MakeFields(d, d->selStory, d->sel->start, d->sel->end);
  }
  Ptr<word::HeaderFooter> HeaderFooter() override {
    auto d = doc("Selection.HeaderFooter");
    long k;
    int slot;
    if (!d->hfOwner(k, slot)) throw Error(4605, "此命令无效：所选内容不在页眉或页脚中");
    return MakeHeaderFooter(d, k, slot);
  }
  Ptr<word::InlineShapes> InlineShapes() override {
    auto d = doc("Selection.InlineShapes");
    return MakeInlineShapes(d, d->selStory, d->sel->start, d->sel->end);
  }
  void InsertFile(const InsertFileArgs& a) override {
    auto d = doc("Selection.InsertFile", {Q(a.FileName), O(a.Range), O(a.ConfirmConversions), O(a.Link), O(a.Attachment)});
    if (a.Range && !a.Range->empty()) throw Error(errnum::NotAvailable, "不支持按书签插入文件");
    // The file is loaded and checked before the first edit, so a missing or password-protected
    // file leaves the document and the selection as they were.
    auto src = LoadFile(a.FileName);
    if (!src) throw Error(errnum::FileError, "无法打开文件：" + a.FileName);
    if (!src->openPasswordHash.empty()) throw Error(errnum::BadPassword, "密码不正确，无法打开文档");
    Story& from = *src->main;
    const long n = from.length() - 1;  // without its final paragraph mark
    Story& to = *d->selStory;
    const long s = d->sel->start;
    d->edit(to, s, d->sel->end, from.text.substr(0, n));
    // The edit brings in plain text, so the formats are copied index by index. Source index i
    // lands at s + i, which is why s is saved before the edit. A file holding "ab\r" gives n = 2,
    // and its final mark is not inserted.
    for (long i = 0; i < n; ++i) {
      to.cf[s + i] = from.cf[i];
      // A section break from the file stays as a character but loses its flag, because no
      // SectionRec is added to this document for it.
      to.cf[s + i].sectionBreak = false;
      to.pf[s + i] = from.pf[i];
    }
    d->select(d->selStory, s + n, s + n);
  }
  void InsertBreak(OptLong Type) override {
    auto d = doc("Selection.InsertBreak", {O(Type)});
    const long type = Type.value_or(brk::Page);
    Story& st = *d->selStory;
    const long s = d->sel->start;
    // Page and line breaks are ordinary characters: they replace the selection in whichever story
    // it is in, and the caret goes behind them. The section list stays out of it.
    if (type == brk::Page || type == brk::Line) {
      d->edit(st, s, d->sel->end, type == brk::Page ? u"\f" : u"\v");
      d->select(d->selStory, s + 1, s + 1);
      return;
    }
    if (type < brk::SectionNextPage || type > brk::SectionOddPage) throw Error(errnum::InvalidArgument, "无效的分隔符类型");
    if (d->selStory != d->m.main) throw Error(errnum::NotAvailable, "只能在正文中插入分节符");
    // Takes the format at the insertion point, held to the last character if the selection starts
    // at the story's end. The flag added to this copy is what tells a section break from a plain
    // page break, as both are "\f".
    CharFmt f = st.cf[std::min(s, st.length() - 1)];
    f.sectionBreak = true;
    d->edit(st, s, d->sel->end, u"\f", &f);
    const long k = d->m.sectionAt(s);  // after the edit: it may have removed breaks
    if (d->m.sections[k].brk && d->m.sections[k].brk->start == s) {
      // The new break took the place of a break it replaced: that section goes on.
      d->select(d->selStory, s + 1, s + 1);
      return;
    }
    // Splits section k at the break. The part before it becomes a new record that takes over ps
    // and hf, and the part behind it keeps the old record with its own brk. One section thus
    // becomes two, at k and k + 1.
    SectionRec first;
    first.brk = st.track(s, s + 1);
    first.ps = d->m.sections[k].ps;
    first.hf = d->m.sections[k].hf;
    // This reference must not be used after the insert below, which moves the elements of the
    // vector and may reallocate it.
    SectionRec& rest = d->m.sections[k];
    for (int i = 0; i < 6; ++i) {
      // The part behind the break starts with fresh records. Otherwise both sections would refer
      // to the same ones after the copy above. Slots 0 to 2 get the header style and 3 to 5 the
      // footer style.
      rest.hf[i] = HfRec{};
      rest.hf[i].story->pf[0].style = i < 3 ? "页眉" : "页脚";
    }
    d->m.sections.insert(d->m.sections.begin() + k, std::move(first));
    d->select(d->selStory, s + 1, s + 1);
  }
  void InsertAfter(const word::Text& v) override {
    auto d = doc("Selection.InsertAfter", {Q(v)});
    const long s = d->sel->start, e = d->sel->end;
    const std::u16string t = U16(v);
    d->edit(*d->selStory, e, e, t);
    d->select(d->selStory, s, e + static_cast<long>(t.size()));
  }
  void TypeText(const word::Text& v) override {
    auto d = doc("Selection.TypeText", {Q(v)});
    type(*d, U16(v));
  }
  void TypeParagraph() override {
    auto d = doc("Selection.TypeParagraph");
    type(*d, u"\r");
  }
  void TypeBackspace() override {
    auto d = doc("Selection.TypeBackspace");
    const long s = d->sel->start, e = d->sel->end;
    // A nonempty selection is removed as a whole. A caret removes the character before it, and at
    // position 0 nothing happens.
    if (e > s) {
      d->edit(*d->selStory, s, e, u"");
      d->select(d->selStory, s, s);
    } else if (s > 0) {
      d->edit(*d->selStory, s - 1, s, u"");
      d->select(d->selStory, s - 1, s - 1);
    }
  }
  long MoveLeft(OptLong Unit, OptLong Count, OptLong Extend) override {
    auto d = doc("Selection.MoveLeft", {O(Unit), O(Count), O(Extend)});
    return move(*d, -1, Unit.value_or(unit::Character), Count.value_or(1), Extend.value_or(movement::Move) != 0);
  }
  long MoveRight(OptLong Unit, OptLong Count, OptLong Extend) override {
    auto d = doc("Selection.MoveRight", {O(Unit), O(Count), O(Extend)});
    return move(*d, +1, Unit.value_or(unit::Character), Count.value_or(1), Extend.value_or(movement::Move) != 0);
  }
  long HomeKey(OptLong Unit, OptLong Extend) override {
    auto d = doc("Selection.HomeKey", {O(Unit), O(Extend)});
    const long u = Unit.value_or(unit::Line);
    Story& st = *d->selStory;
    long target = 0;
    if (u == unit::Line || u == unit::Paragraph) {
      // A line ends at a paragraph mark, a manual line break or a page break: a paragraph is one line.
      target = std::min(d->sel->start, st.length() - 1);
      while (target > 0 && !LineEnd(st.text[target - 1], u)) --target;
    } else if (u != unit::Story) {
      throw Error(errnum::InvalidArgument, "无效的单位");
    }
    const long old = d->sel->start;
    // Extending moves the start and keeps the end in place. The return value tells whether the
    // start changed, not how far it went.
    if (Extend.value_or(movement::Move) != 0) d->select(d->selStory, target, d->sel->end);
    else d->select(d->selStory, target, target);
    return old != target ? 1 : 0;
  }
  long EndKey(OptLong Unit, OptLong Extend) override {
    auto d = doc("Selection.EndKey", {O(Unit), O(Extend)});
    const long u = Unit.value_or(unit::Line);
    Story& st = *d->selStory;
    long target = st.length() - 1;
    if (u == unit::Line || u == unit::Paragraph) {
      // A nonempty selection is searched from its last character, since its end may already lie on
      // the next line. In "ab\rcd\r" the selection [0, 3) gives 2, the end of the first line,
      // while a caret at 3 gives 5. The target lies before the mark, not behind it.
      target = std::min(d->sel->end > d->sel->start ? d->sel->end - 1 : d->sel->end, st.length() - 1);
      while (target < st.length() - 1 && !LineEnd(st.text[target], u)) ++target;
    } else if (u != unit::Story) {
      throw Error(errnum::InvalidArgument, "无效的单位");
    }
    const long old = d->sel->end;
    // max() keeps the end from falling below the start when the selection is extended.
    if (Extend.value_or(movement::Move) != 0) d->select(d->selStory, d->sel->start, std::max(target, d->sel->start));
    else d->select(d->selStory, target, target);
    return old != target ? 1 : 0;
  }
  void WholeStory() override {
    auto d = doc("Selection.WholeStory");
    // Takes in the final paragraph mark, one character further than EndKey goes with the Story
    // unit.
    d->select(d->selStory, 0, d->selStory->length());
  }
  long Delete(OptLong Unit, OptLong Count) override {
    auto d = doc("Selection.Delete", {O(Unit), O(Count)});
    const long s = d->sel->start, e = d->sel->end;
    if (e > s) {
      d->edit(*d->selStory, s, e, u"");
      d->select(d->selStory, s, s);
      return 1;
    }
    // The same rule as in Range.Delete: a caret deletes forward and leaves the final mark in
    // place.
    const long n = std::min(Count.value_or(1), d->selStory->length() - 1 - s);
    if (n <= 0) return 0;
    d->edit(*d->selStory, s, s + n, u"");
    return n;
  }

 private:
  // Entry point of the public members. Enter runs before the active document is looked up, so it
  // is reached even if that lookup fails.
  std::shared_ptr<DocState> doc(const std::string& m, std::vector<std::string> args = {}) {
    Enter(*a_, nullptr, m, std::move(args));
    return a_->activeDoc();
  }
  void type(DocState& d, const std::u16string& t) {
    const long s = d.sel->start;
    d.edit(*d.selStory, s, d.sel->end, t);
    // Puts the caret behind the typed text but no further than the final paragraph mark, so the
    // next typed text goes in before that mark.
    const long p = std::min(s + static_cast<long>(t.size()), d.selStory->length() - 1);
    d.select(d.selStory, p, p);
  }
  // Returns where one unit leads from p, or p itself when there is no way on, which move() takes
  // as the signal to stop. A character step may reach the story length, so an extended selection
  // can include the final mark.
  long step(const Story& st, long p, int dir, long u) {
    const long last = st.length() - 1;
    if (u == unit::Character) return std::clamp(p + dir, 0L, st.length());
    if (u == unit::Word) {
      // Backward, the blanks before p are skipped first and then the word. Forward, it is the rest
      // of the word and then the blanks behind it: in "ab  cd\r" a step from 0 leads to 4.
      if (dir < 0) {
        while (p > 0 && IsSpace(st.text[p - 1])) --p;
        while (p > 0 && !IsSpace(st.text[p - 1]) && st.text[p - 1] != u'\r') --p;
      } else {
        while (p < last && !IsSpace(st.text[p]) && st.text[p] != u'\r') ++p;
        while (p < last && IsSpace(st.text[p])) ++p;
        // Steps over one paragraph mark. Without this, a caret standing on a mark would get p back
        // and the move would end there.
        if (p < last && st.text[p] == u'\r') ++p;
      }
      return p;
    }
    if (u == unit::Paragraph || u == unit::Line) {
      long a, b;
      if (dir < 0) {
        st.paragraphAt(p, a, b);
        // From inside a paragraph the first step goes to its start, and from the start to that of
        // the previous one. In "ab\rcd\r", 4 leads to 3 and 3 leads to 0.
        if (a < p) return a;
        if (p == 0) return 0;
        st.paragraphAt(p - 1, a, b);
        return a;
      }
      st.paragraphAt(p, a, b);
      // Goes to the start of the next paragraph. In the last paragraph that would be the story
      // length, so it stops before the final mark.
      return std::min(b, last);
    }
    if (u == unit::Story) return dir < 0 ? 0 : last;
    throw Error(errnum::InvalidArgument, "无效的单位");
  }
  long move(DocState& d, int dir, long u, long count, bool extend) {
    Story& st = *d.selStory;
    long moved = 0;
    if (extend) {
      // Moves just one side of the selection: the start when going left, the end when going right.
      // The result is the number of steps made, which is below count if the text runs out.
      long p = dir < 0 ? d.sel->start : d.sel->end;
      for (long i = 0; i < count; ++i) {
        const long q = step(st, p, dir, u);
        if (q == p) break;
        p = q;
        ++moved;
      }
      if (dir < 0) d.select(d.selStory, p, d.sel->end);
      else d.select(d.selStory, d.sel->start, p);
      return moved;
    }
    long p;
    if (d.sel->end > d.sel->start) {  // a selection first collapses to its side
      p = dir < 0 ? d.sel->start : d.sel->end;
      // The collapse uses up one step. For the selection [2, 5), MoveRight by 2 characters
      // collapses to 5, steps to 6 and returns 2.
      ++moved;
      --count;
    } else {
      p = d.sel->start;
    }
    for (long i = 0; i < count; ++i) {
      const long q = std::min(step(st, p, dir, u), st.length() - 1);
      if (q == p) break;
      p = q;
      ++moved;
    }
    // A whole-story selection collapses to the story length, which lies behind the final mark. In
    // a story of length 6 this brings the caret back to 5.
    p = std::min(p, st.length() - 1);
    d.select(d.selStory, p, p);
    return moved;
  }

  std::shared_ptr<AppState> a_;
};

// ---- Fields ----

// The bounds of a range argument of this engine in the collection's story (no journaled calls).
void Within(const Ptr<word::Range>& R, const std::shared_ptr<Story>& story, long& s, long& e) {
  // Without a range the caller's s and e stay as they are, so callers fill in their default place
  // first. A range in another story is refused, because its indexes would mean nothing here.
  if (!R) return;
  std::shared_ptr<DocState> d;
  std::shared_ptr<Story> st;
  if (!RangeWhere(R, d, st, s, e) || st != story) throw Error(errnum::InvalidArgument, "无效的范围");
}

std::u16string FieldKeyword(long type) {
  switch (type) {
    case fieldtype::Page: return u"PAGE";
    case fieldtype::Hyperlink: return u"HYPERLINK";
    case fieldtype::Date: return u"DATE";
    // Other types have no keyword, so their code consists of the given text alone.
    default: return u"";
  }
}

// A handle that knows its field by the identity of the Span, not by an index or a pointer to the
// record. It therefore stays valid when other fields are added or removed and the vector moves its
// records.
class SimField : public Field {
 public:
  SimField(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
      : d_(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
  long Type() override { Enter(AppOf(*d_), d_.get(), "Field.Type"); return rec().type; }
  Ptr<word::Range> Code() override {
    Enter(AppOf(*d_), d_.get(), "Field.Code");
    // The document text normally shows the result, so the code is put into a story of its own. The
    // returned range covers a copy: changing its text does not change the field.
    auto detached = std::make_shared<Story>();
    detached->replace(0, 0, rec().code);
    return MakeRange(d_, detached, 0, static_cast<long>(rec().code.size()));
  }
  Ptr<word::Range> Result() override {
    Enter(AppOf(*d_), d_.get(), "Field.Result");
    return MakeRange(d_, st_, rec().span->start, rec().span->end);
  }
  void Unlink() override {
    Enter(AppOf(*d_), d_.get(), "Field.Unlink");
    UnlinkField(*d_, *st_, rec());
  }
  // Swaps the text in the document between code and result, and first saves what is shown into the
  // other role. With the result "1" at [5, 6) and the code "PAGE", showing the code stores "1" and
  // sets the span to [5, 9).
  static void Show(DocState& d, Story& st, FieldRec& f, bool code) {
    if (f.showingCode == code) return;
    const long s = f.span->start;
    const std::u16string shown = st.text.substr(s, f.span->end - s);
    std::u16string next;
    if (code) {
      f.result = shown;
      next = f.code;
    } else {
      f.code = shown;  // a code edited while shown is kept
      next = f.result;
    }
    f.showingCode = code;
    d.edit(st, s, f.span->end, next);
    // The edit replaces just the text the span covers, so the span is set again to fit the new
    // text exactly. Later swaps and scope tests depend on it.
    f.span->start = s;
    f.span->end = s + static_cast<long>(next.size());
  }
  static void UnlinkField(DocState& d, Story& st, FieldRec& f) {
    // The result is brought back first, because the text shown at this point stays in the document
    // as plain text.
    Show(d, st, f, false);
    // A copy is needed: f lies in the vector being changed, and remove_if may move another record
    // into its place while the comparison is still running.
    auto sp = f.span;
    st.fields.erase(std::remove_if(st.fields.begin(), st.fields.end(), [&](const FieldRec& r) { return r.span == sp; }),
                    st.fields.end());
    d.touched();
  }

 private:
  FieldRec& rec() {
    for (auto& f : st_->fields)
      if (f.span == id_) return f;
    // Reached when the record is gone, for instance after Unlink, so an outdated handle gives an
    // error instead of acting on another field.
    throw Error(5825, "对象已被删除");
  }
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> id_;
};

class SimFields : public Fields {
 public:
  SimFields(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
      : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)) {}
  long Count() override { enter("Fields.Count"); return static_cast<long>(inScope().size()); }
  Ptr<Field> Item(long index) override {
    enter("Fields.Item", {N(index)});
    auto v = inScope();
    if (index < 1 || index > static_cast<long>(v.size())) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
    return std::make_shared<SimField>(d_, st_, v[index - 1]);
  }
  Ptr<Field> Add(Ptr<word::Range> R, OptLong Type, OptText Text, OptLong Preserve) override {
    enter("Fields.Add", {O(Type), O(Text), O(Preserve)});
    const long type = Type.value_or(fieldtype::Empty);
    std::u16string code = FieldKeyword(type);
    // Joins keyword and text with one space. The type Date with the text "x" gives "DATE x", and a
    // type without a keyword gives just "x".
    if (Text) code += (code.empty() ? u"" : u" ") + U16(*Text);
    // The default place is the start of the collection's range, with nothing replaced. A range
    // passed as R overrides both ends, and its text is then replaced by the result.
    long s = sp_->start, e = sp_->start;
    Within(R, st_, s, e);
    std::u16string result = st_->text.substr(s, e - s);
    if (type == fieldtype::Page) result = u"1";
    // The selected text serves as the result, except that a page field shows "1". If there is no
    // text, the code itself is shown, so the field has something to cover unless the code is empty
    // too.
    if (result.empty()) result = code;
    d_->edit(*st_, s, e, result);
    FieldRec f;
    f.type = type;
    f.code = code;
    // Tracked after the edit, so that the span covers the new text and is not shifted by its own
    // insertion.
    f.span = st_->track(s, s + static_cast<long>(result.size()));
    st_->fields.push_back(f);
    return std::make_shared<SimField>(d_, st_, f.span);
  }
  long ToggleShowCodes() override {
    enter("Fields.ToggleShowCodes");
    // inScope() returns a separate list of spans, so the edits made by Show do not disturb the
    // outer loop.
    for (auto& id : inScope()) {
      for (auto& f : st_->fields)
        if (f.span == id) SimField::Show(*d_, *st_, f, !f.showingCode);
    }
    return 0;
  }
  void Unlink() override {
    enter("Fields.Unlink");
    for (auto& id : inScope()) {
      for (auto& f : st_->fields)
        if (f.span == id) {
          SimField::UnlinkField(*d_, *st_, f);
          // Required: UnlinkField erased from the vector this loop runs over, so its iterators are
          // no longer valid.
          break;
        }
    }
  }
  long Update() override { enter("Fields.Update"); return 0; }

 private:
  void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
  std::vector<std::shared_ptr<Span>> inScope() {
    std::vector<std::shared_ptr<Span>> out;
    for (auto& f : st_->fields)
      if (f.span->start < sp_->end + (sp_->start == sp_->end ? 1 : 0) && f.span->end >= sp_->start &&
          (f.span->start >= sp_->start || f.span->end > sp_->start))
        out.push_back(f.span);
    // Records are stored in the order they were added, so they are sorted to make Item(1) the
    // first field in the text.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
    return out;
  }
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> sp_;
};

// ---- InlineShapes ----

// Reads the pixel size of a picture file (at 96 dpi). False for a file that is no picture.
bool PictureSize(const std::string& file, float& w, float& h) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads past the end give 0, so a truncated file cannot cause an access outside the buffer.
  auto u = [&](size_t i) -> long { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0; };
  // Sizes are in points: 72 per inch at 96 pixels per inch is 0.75, so 320 pixels become 240.
  const auto px = [](long v) { return static_cast<float>(v) * 0.75f; };
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    // PNG stores width and height with the high byte first, while GIF below stores the low byte
    // first: the GIF bytes 0x40 0x01 mean 64 + 256 = 320 pixels.
    w = px((u(16) << 24) | (u(17) << 16) | (u(18) << 8) | u(19));
    h = px((u(20) << 24) | (u(21) << 16) | (u(22) << 8) | u(23));
    return w > 0 && h > 0;
  }
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
    w = px(u(6) | (u(7) << 8));
    h = px(u(8) | (u(9) << 8));
    return true;
  }
  if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
    w = px(u(18) | (u(19) << 8) | (u(20) << 16));
    h = px(u(22) | (u(23) << 8) | (u(24) << 16));
    return true;
  }
  if (b.size() >= 4 && u(0) == 0xFF && u(1) == 0xD8) {
    // JPEG: walk the segments to the frame header.
    size_t i = 2;
    while (i + 9 < b.size() && u(i) == 0xFF) {
      // Frame headers have markers from C0 to CF, apart from C4, C8 and CC, which mean something
      // else. In the frame header the height comes before the width.
      const long marker = u(i + 1);
      const size_t len = static_cast<size_t>((u(i + 2) << 8) | u(i + 3));
      if ((marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7) || (marker >= 0xC9 && marker <= 0xCB) ||
          (marker >= 0xCD && marker <= 0xCF)) {
        h = px((u(i + 5) << 8) | u(i + 6));
        w = px((u(i + 7) << 8) | u(i + 8));
        return true;
      }
      // The length counts its own two bytes, so a smaller value is invalid. The two marker bytes
      // are not counted, hence 2 + len: a segment at 2 with length 16 leads to 20.
      if (len < 2) break;
      i += 2 + len;
    }
    return false;
  }
  // The length 4 is given explicitly because these signatures contain a zero byte, at which a
  // plain string literal would be cut off.
  const bool tiff = b.size() >= 4 && (b.compare(0, 4, std::string("II*\0", 4)) == 0 || b.compare(0, 4, std::string("MM\0*", 4)) == 0);
  const bool wmf = b.size() >= 4 && u(0) == 0xD7 && u(1) == 0xCD && u(2) == 0xC6 && u(3) == 0x9A;
  const bool emf = b.size() >= 44 && u(0) == 1 && b.compare(40, 4, " EMF") == 0;
  return tiff || wmf || emf;  // size left as it is
}

// Refers to its picture by the identity of the Span, as SimField does. Sizes are read and written
// in the record found by rec(), which throws once that record is gone.
class SimInlineShape : public InlineShape {
 public:
  SimInlineShape(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
      : d_(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
  Ptr<word::Range> Range() override { enter("InlineShape.Range"); return MakeRange(d_, st_, id_->start, id_->end); }
  float Height() override { enter("InlineShape.Height"); return rec().height; }
  void Height(float v) override { enter("InlineShape.Height=", {F(v)}); rec().height = v; d_->touched(); }
  float Width() override { enter("InlineShape.Width"); return rec().width; }
  void Width(float v) override { enter("InlineShape.Width=", {F(v)}); rec().width = v; d_->touched(); }
  long LockAspectRatio() override { enter("InlineShape.LockAspectRatio"); return rec().lockAspect; }
  void LockAspectRatio(long v) override { enter("InlineShape.LockAspectRatio=", {N(v)}); rec().lockAspect = v; }
  void Select() override {
    enter("InlineShape.Select");
    d_->select(st_, id_->start, id_->end);
  }
  void Delete() override {
    enter("InlineShape.Delete");
    // Called just for its check: a picture whose record is gone throws here, before any text is
    // touched.
    rec();
    d_->edit(*st_, id_->start, id_->end, u"");
  }
  Ptr<word::Shape> ConvertToShape() override {
    enter("InlineShape.ConvertToShape");
    // Copied, not referenced, because the edit below removes the picture's text and the record in
    // the vector may not outlast it.
    InlineRec r = rec();
    d_->edit(*st_, id_->start, id_->end, u"");
    ShapeRec s;
    s.id = d_->m.nextShapeId++;
    s.type = shape::Picture;
    s.name = "图片 " + std::to_string(s.id);
    // The floating shape is tied to the story that held the picture and takes over its size,
    // aspect lock and file. Its id comes from a document counter and also forms the name.
    s.anchor = st_;
    s.width = r.width;
    s.height = r.height;
    s.lockAspect = r.lockAspect;
    s.picture = r.file;
    s.wrap = wraptype::Square;
    d_->m.shapes.push_back(s);
    return MakeShape(d_, s.id);
  }

 private:
  void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
  InlineRec& rec() {
    for (auto& r : st_->inlines)
      if (r.span == id_) return r;
    throw Error(5825, "对象已被删除");
  }
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> id_;
};

class SimInlineShapes : public InlineShapes {
 public:
  SimInlineShapes(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, long s, long e)
      : d_(std::move(d)), st_(std::move(st)), sp_(st_->track(s, e)) {}
  long Count() override { enter("InlineShapes.Count"); return static_cast<long>(inScope().size()); }
  Ptr<InlineShape> Item(long index) override {
    enter("InlineShapes.Item", {N(index)});
    auto v = inScope();
    if (index < 1 || index > static_cast<long>(v.size())) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
    return std::make_shared<SimInlineShape>(d_, st_, v[index - 1]);
  }
  Ptr<InlineShape> AddPicture(const word::Text& FileName, OptLong Link, OptLong Save, Ptr<word::Range> R) override {
    enter("InlineShapes.AddPicture", {Q(FileName), O(Link), O(Save)});
    InlineRec r;
    r.file = FileName;
    // The file is read before the edit, so a file that is no picture leaves the text unchanged.
    // For formats without a size reading, the record keeps its initial width and height.
    if (!PictureSize(FileName, r.width, r.height)) throw Error(errnum::FileError, "无法插入图片：" + FileName);
    long s = sp_->start, e = sp_->start;
    Within(R, st_, s, e);
    // A picture takes up one character in the text. Its span covers exactly that character, so it
    // moves with the text and is deleted with it.
    d_->edit(*st_, s, e, u"\x01");
    r.span = st_->track(s, s + 1);
    st_->inlines.push_back(r);
    return std::make_shared<SimInlineShape>(d_, st_, r.span);
  }

 private:
  void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
  std::vector<std::shared_ptr<Span>> inScope() {
    std::vector<std::shared_ptr<Span>> out;
    // A scope from 0 up to at least the final mark takes the whole list without comparing bounds.
    // Otherwise a picture must lie fully inside, so for the scope [2, 6) a picture at [5, 6)
    // counts and one at [6, 7) does not.
    const bool whole = sp_->start == 0 && sp_->end >= st_->length() - 1;
    for (auto& r : st_->inlines)
      if (whole || (r.span->start >= sp_->start && r.span->end <= sp_->end)) out.push_back(r.span);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
    return out;
  }
  std::shared_ptr<DocState> d_;
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> sp_;
};

}  // namespace

// Out-of-range bounds are clamped instead of rejected, and the end is held to at least the start:
// (7, 3) in a longer story gives the empty range [7, 7).
Ptr<Range> MakeRange(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
  s = std::clamp(s, 0L, st->length());
  e = std::clamp(e, s, st->length());
  return std::make_shared<SimRange>(d, st, s, e);
}

// Unlike MakeRange, it does not clamp the bounds. It passes a fixed story, as SimParagraphs
// requires.
Ptr<Paragraphs> MakeParagraphs(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
  return std::make_shared<SimParagraphs>(Where{d, st, st->track(s, e)});
}

// Gives false for a null pointer and for a Range of another implementation, and then leaves the
// output arguments untouched. The bounds are a copy and do not follow later edits.
bool RangeWhere(const Ptr<Range>& r, std::shared_ptr<DocState>& d, std::shared_ptr<Story>& st, long& s, long& e) {
  auto* sr = dynamic_cast<SimRange*>(r.get());
  if (!sr) return false;
  d = sr->d_;
  st = sr->st_;
  s = sr->sp_->start;
  e = sr->sp_->end;
  return true;
}

// Covers the whole header or footer story and notes the section, counted from 0, and the slot.
// Range.Select passes them on to the document.
Ptr<Range> MakeHfRange(const std::shared_ptr<DocState>& d, long section0, int slot) {
  auto st = d->m.hfStory(section0, slot);
  auto r = std::make_shared<SimRange>(d, st, 0, st->length());
  r->hfSection_ = section0;
  r->hfSlot_ = slot;
  return r;
}

Ptr<Selection> MakeSelection(const std::shared_ptr<AppState>& a) { return std::make_shared<SimSelection>(a); }

Ptr<Fields> MakeFields(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
  return std::make_shared<SimFields>(d, st, s, e);
}

Ptr<InlineShapes> MakeInlineShapes(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
  return std::make_shared<SimInlineShapes>(d, st, s, e);
}

Ptr<Font> MakeStyleFont(const std::shared_ptr<DocState>& d, const std::string& style) {
  return std::make_shared<SimFont>(d, style);
}

Ptr<ParagraphFormat> MakeStyleParagraphFormat(const std::shared_ptr<DocState>& d, const std::string& style) {
  // There is no story in this Where, so the style name must not be empty: with an empty name the
  // object would act on the document's selection.
  return std::make_shared<SimParagraphFormat>(Where{d, nullptr, nullptr}, style);
}

}  // namespace word::sim
