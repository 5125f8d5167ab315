// Document-level objects of the in-memory engine: application, documents, sections, headers and footers,
// page setup, shapes, hyperlinks, styles, windows and properties.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Looks up the engine for a document handle. DocState refers to its AppState weakly, because the
// AppState owns the documents through docs and a strong reference back would form a cycle that is
// never freed. The lock lasts only for this call, so the returned reference holds while some other
// owner, such as a SimApp handle, keeps the AppState alive. With no owner left the call throws
// EngineLost.
AppState& AppOf(const DocState& d) {
  auto a = d.app.lock();
  if (!a) throw EngineLost("文档引擎已退出");
  return *a;
}

// The attribute lets StyleKey end on this call without returning a value. The Item methods use it
// as their bounds check, so control must never come back from here: the next statement reads
// v[index - 1].
[[noreturn]] void NoItem() { throw Error(errnum::NoSuchItem, "集合中所需的成员不存在"); }

// Shared part of the document-bound handles. Each handle co-owns the DocState, so the model stays
// in memory even after the document is closed and dropped from the engine's list. Handles such as
// SimShape, SimHyperlink and SimProperty keep an id, span or name and search for the record on
// each call, because the vectors that hold the records move them on insert, erase and growth.
class Base {
 public:
  explicit Base(std::shared_ptr<DocState> d) : d_(std::move(d)) {}

 protected:
  // Interface members call this before their own checks and lookups, so Enter receives the call
  // and its raw arguments even when the member then throws. Reading a property passes its plain
  // name and assigning adds "=", as in PageSetup.TopMargin and PageSetup.TopMargin=.
  void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
  std::shared_ptr<DocState> d_;
};

// ---- PageSetup ----

class SimPageSetup : public PageSetup, Base {
 public:
  // k is a zero-based section index, or -1 for the page setup of the whole document;
  // Document.PageSetup passes -1 and Section.PageSetup its own index.
  SimPageSetup(std::shared_ptr<DocState> d, long k) : Base(std::move(d)), k_(k) {}
// Generates the getter and setter of one page setup field. The check argument is pasted in as a
// statement that sees the setter's parameter v: it may throw or rewrite v. It runs after enter,
// which therefore gets the value as the caller passed it, and before set, so a refused value
// changes no section.
#define PS_MEMBER(T, Member, field, fmt, check)                                                   \
  T Member() override { enter("PageSetup." #Member); return get<T>(&PageSetupRec::field); }       \
  void Member(T v) override {                                                                     \
    enter("PageSetup." #Member "=", {fmt(v)});                                                    \
    check;                                                                                        \
    set<T>(&PageSetupRec::field, v);                                                              \
  }
// Both ends are allowed: a margin of 0 or 1584 passes, while -1 and 1585 throw.
#define LEN_OK if (v < 0 || v > 1584) throw Error(errnum::InvalidArgument, "数值超出范围")
// Unlike a margin, a page width or height of 0 is refused.
#define SIZE_OK if (v <= 0 || v > 1584) throw Error(errnum::InvalidArgument, "数值超出范围")
// Rewrites v rather than refusing it, so the model holds just True or False for these switches; an
// argument of 5 is stored as True.
#define BOOL_OK v = v ? True : False
  PS_MEMBER(long, Orientation, orientation, N, if (v != 0 && v != 1) throw Error(errnum::InvalidArgument, "数值超出范围"))
  PS_MEMBER(float, TopMargin, top, F, LEN_OK)
  PS_MEMBER(float, BottomMargin, bottom, F, LEN_OK)
  PS_MEMBER(float, LeftMargin, left, F, LEN_OK)
  PS_MEMBER(float, RightMargin, right, F, LEN_OK)
  PS_MEMBER(float, Gutter, gutter, F, LEN_OK)
  PS_MEMBER(float, PageWidth, width, F, SIZE_OK)
  PS_MEMBER(float, PageHeight, height, F, SIZE_OK)
  PS_MEMBER(float, HeaderDistance, headerDistance, F, LEN_OK)
  PS_MEMBER(float, FooterDistance, footerDistance, F, LEN_OK)
  PS_MEMBER(long, OddAndEvenPagesHeaderFooter, oddEven, N, BOOL_OK)
  PS_MEMBER(long, DifferentFirstPageHeaderFooter, differentFirst, N, BOOL_OK)
  PS_MEMBER(long, GutterPos, gutterPos, N, if (v < 0 || v > 2) throw Error(errnum::InvalidArgument, "数值超出范围"))
#undef PS_MEMBER
#undef LEN_OK
#undef SIZE_OK
#undef BOOL_OK

 private:
  // Reads one field through a member pointer. For a single section it returns that section's
  // value. For the whole document (k_ is -1) it returns the value only if the sections agree: top
  // margins of 72, 72 and 72 give 72, while 72, 72 and 90 give Undefined.
  template <class T>
  T get(T PageSetupRec::*f) {
    auto& secs = d_->m.sections;
    // Sections can disappear while the handle lives on, so the index is checked against the
    // current count on each call. The value -1 passes this test and is dealt with below.
    if (k_ >= static_cast<long>(secs.size())) throw Error(5825, "对象已被删除");
    if (k_ >= 0) return secs[k_].ps.*f;
    const T first = secs[0].ps.*f;
    for (auto& s : secs)
      if (s.ps.*f != first) return static_cast<T>(Undefined);
    return first;
  }
  // Writes one field to section k_, or to every section when k_ is -1, after which a
  // whole-document read of that field finds a common value again.
  template <class T>
  void set(T PageSetupRec::*f, T v) {
    // Page setup has no story of its own, so whether it may change is decided by the main text.
    // The call comes before the loop so that a refusal leaves no section half updated.
    d_->checkEditable(d_->m.main.get());
    auto& secs = d_->m.sections;
    if (k_ >= static_cast<long>(secs.size())) throw Error(5825, "对象已被删除");
    for (long i = 0; i < static_cast<long>(secs.size()); ++i)
      if (k_ < 0 || i == k_) secs[i].ps.*f = v;
    d_->touched();
  }
  long k_;  // -1: the whole document
};

// ---- Shapes ----

class SimTextFrame : public TextFrame, Base {
 public:
  SimTextFrame(std::shared_ptr<DocState> d, std::shared_ptr<Story> st) : Base(std::move(d)), st_(std::move(st)) {}
  long HasText() override {
    enter("TextFrame.HasText");
    // A length of 1 still counts as empty, so a frame holding a lone character, such as its
    // closing paragraph mark, answers False.
    return st_->length() > 1 ? True : False;
  }
  Ptr<Range> TextRange() override {
    enter("TextFrame.TextRange");
    return MakeRange(d_, st_, 0, st_->length());
  }

 private:
  std::shared_ptr<Story> st_;
};

class SimFill : public FillFormat, Base {
 public:
  SimFill(std::shared_ptr<DocState> d, long* texture) : Base(std::move(d)), texture_(texture) {}
  void PresetTextured(long t) override {
    enter("FillFormat.PresetTextured", {N(t)});
    if (t < 1 || t > 24) throw Error(errnum::InvalidArgument, "数值超出范围");
    *texture_ = t;
    d_->touched();
  }
  long PresetTexture() override { enter("FillFormat.PresetTexture"); return *texture_; }

 private:
  long* texture_;
};

// The page background seen as a shape. It overrides Fill alone, which works on the texture stored
// in the model itself; the background has no entry in the shapes vector and so no id.
class SimBackground : public Shape, Base {
 public:
  explicit SimBackground(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
  Ptr<FillFormat> Fill() override {
    enter("Shape.Fill");
    return std::make_shared<SimFill>(d_, &d_->m.backgroundTexture);
  }
};

// Wrapping of one shape, found again by id on each call. SimShape::ZOrder can also change the same
// wrap field when it sends a shape behind the text.
class SimWrap : public WrapFormat, Base {
 public:
  SimWrap(std::shared_ptr<DocState> d, long id) : Base(std::move(d)), id_(id) {}
  long Type() override { enter("WrapFormat.Type"); return rec().wrap; }
  void Type(long v) override { enter("WrapFormat.Type=", {N(v)}); rec().wrap = v; d_->touched(); }

 private:
  // The reference is good only until the shapes vector changes, so callers use it at once and do
  // not store it. An id that is no longer in the vector means the shape was deleted, and error
  // 5825 is thrown.
  ShapeRec& rec() {
    for (auto& s : d_->m.shapes)
      if (s.id == id_) return s;
    throw Error(5825, "对象已被删除");
  }
  long id_;
};

// Handle to one shape, identified by its id and not by its place in the vector. ZOrder reorders
// that vector and Delete shrinks it, so a stored index could end up pointing at a different shape,
// while an id keeps meaning the same one or is reported as deleted.
class SimShape : public Shape, Base {
 public:
  SimShape(std::shared_ptr<DocState> d, long id) : Base(std::move(d)), id_(id) {}
  long Type() override { enter("Shape.Type"); return rec().type; }
  word::Text Name() override { enter("Shape.Name"); return rec().name; }
  Ptr<word::TextFrame> TextFrame() override {
    enter("Shape.TextFrame");
    auto& r = rec();
    // Only shapes with a text story have a frame; AddTextbox gives each new box one.
    if (!r.frame) throw Error(errnum::NotAvailable, "此形状没有文本框");
    return std::make_shared<SimTextFrame>(d_, r.frame);
  }
  Ptr<FillFormat> Fill() override { enter("Shape.Fill"); return std::make_shared<SimFill>(d_, &rec().texture); }
  // The bare rec() call discards its result: it is there to throw at once for a deleted shape,
  // before a handle to it is made.
  Ptr<word::WrapFormat> WrapFormat() override { enter("Shape.WrapFormat"); rec(); return std::make_shared<SimWrap>(d_, id_); }
  void Select(OptLong Replace) override {
    enter("Shape.Select", {O(Replace)});
    auto& r = rec();
    // Selecting a shape with text puts the selection into its text, where Find works on it.
    if (r.frame) d_->select(r.frame, 0, 0);
    else d_->select(r.anchor, 0, 0);
  }
  void Delete() override {
    enter("Shape.Delete");
    // Without this lookup a second Delete would find nothing to remove, erase an empty range and
    // pass as a success; rec() turns it into error 5825.
    rec();
    auto& v = d_->m.shapes;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const ShapeRec& s) { return s.id == id_; }), v.end());
    d_->touched();
  }
// Members made by these two macros store the value unchecked, so negative positions are accepted.
// Height and Width are written out by hand below because a locked aspect ratio ties them together.
#define SH_FLOAT(Member, field)                                                         \
  float Member() override { enter("Shape." #Member); return rec().field; }              \
  void Member(float v) override { enter("Shape." #Member "=", {F(v)}); rec().field = v; d_->touched(); }
#define SH_LONG(Member, field)                                                          \
  long Member() override { enter("Shape." #Member); return rec().field; }               \
  void Member(long v) override { enter("Shape." #Member "=", {N(v)}); rec().field = v; d_->touched(); }
  SH_FLOAT(Left, left)
  SH_FLOAT(Top, top)
  SH_LONG(RelativeHorizontalPosition, relH)
  SH_LONG(RelativeVerticalPosition, relV)
  SH_LONG(LockAspectRatio, lockAspect)
#undef SH_FLOAT
#undef SH_LONG
  float Height() override { enter("Shape.Height"); return rec().height; }
  void Height(float v) override {
    enter("Shape.Height=", {F(v)});
    auto& r = rec();
    // The other side is scaled while r.height still holds the old value, so this must come before
    // the assignment. With a box 200 wide and 100 high, a new height of 50 gives a width of 200 *
    // 50 / 100 = 100. A current height of 0 skips the scaling and avoids a division by zero.
    if (r.lockAspect && r.height > 0) r.width = r.width * v / r.height;
    r.height = v;
    d_->touched();
  }
  float Width() override { enter("Shape.Width"); return rec().width; }
  void Width(float v) override {
    enter("Shape.Width=", {F(v)});
    auto& r = rec();
    // Mirror of the rule in Height: the ratio uses the old width, so 200 by 100 set to a width of
    // 300 becomes 300 by 150. The field is written directly and not through Height, which would
    // scale the width a second time.
    if (r.lockAspect && r.width > 0) r.height = r.height * v / r.width;
    r.width = v;
    d_->touched();
  }
  // The stacking order is the order of the shapes vector, from back to front, and the position is
  // the one-based place in it. The vector holds shapes of the main text and of headers and footers
  // together, so this number can differ from the shape's index in a Shapes collection, which
  // counts only its own kind.
  long ZOrderPosition() override {
    enter("Shape.ZOrderPosition");
    rec();
    auto& v = d_->m.shapes;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].id == id_) return static_cast<long>(i) + 1;
    return 0;
  }
  // Moves the record within the shapes vector by taking it out and putting it back at the target
  // place. Targets are computed on the vector without the shape. With four shapes and this one at
  // place 1, BringForward gives min(2, 3) = 2; at place 3, already the front, it gives min(4, 3) =
  // 3 and nothing moves.
  void ZOrder(long cmd) override {
    enter("Shape.ZOrder", {N(cmd)});
    rec();
    auto& v = d_->m.shapes;
    auto it = std::find_if(v.begin(), v.end(), [&](const ShapeRec& s) { return s.id == id_; });
    // A full copy is needed, since the erase below invalidates the iterator and overwrites or
    // destroys the element it points to.
    ShapeRec r = *it;
    const long pos = it - v.begin();
    v.erase(it);
    long to = pos;
    switch (cmd) {
      // The vector is already one shorter here, so its size is the place after the last remaining
      // shape, the front of the stack.
      case zorder::BringToFront: case zorder::BringInFrontOfText: to = static_cast<long>(v.size()); break;
      case zorder::SendToBack: case zorder::SendBehindText: to = 0; break;
      case zorder::BringForward: to = std::min(pos + 1, static_cast<long>(v.size())); break;
      case zorder::SendBackward: to = std::max(pos - 1, 0L); break;
      // The shape has already been taken out, so an unknown command must put it back at its old
      // place before throwing; otherwise a refused call would delete it.
      default: v.insert(v.begin() + pos, r); throw Error(errnum::InvalidArgument, "数值超出范围");
    }
    // Sending behind the text also changes the wrapping, which is what sets it apart from
    // SendToBack; the place in the stack is 0 for both. It is set on the copy, before the copy
    // goes back in.
    if (cmd == zorder::SendBehindText) r.wrap = wraptype::Behind;
    v.insert(v.begin() + to, r);
    d_->touched();
  }

 private:
  ShapeRec& rec() {
    for (auto& s : d_->m.shapes)
      if (s.id == id_) return s;
    throw Error(5825, "对象已被删除");
  }
  long id_;
};

class SimShapes : public Shapes, Base {
 public:
  // headers: the shapes of every header and footer; otherwise those of the main text.
  SimShapes(std::shared_ptr<DocState> d, bool headers, std::shared_ptr<Story> defaultAnchor)
      : Base(std::move(d)), headers_(headers), anchor_(std::move(defaultAnchor)) {}
  long Count() override { enter("Shapes.Count"); return static_cast<long>(ids().size()); }
  // Indexes are one-based over the filtered list from ids(), built afresh on each call. The handle
  // returned carries the shape's id, so it keeps meaning the same shape when the list changes
  // later.
  Ptr<Shape> Item(long index) override {
    enter("Shapes.Item", {N(index)});
    auto v = ids();
    if (index < 1 || index > static_cast<long>(v.size())) NoItem();
    return MakeShape(d_, v[index - 1]);
  }
  Ptr<Shape> AddTextbox(long Orientation, float Left, float Top, float Width, float Height, Ptr<Range> Anchor) override {
    enter("Shapes.AddTextbox", {N(Orientation), F(Left), F(Top), F(Width), F(Height)});
    ShapeRec s;
    // The id comes from a counter in the model and not from the number of shapes, so deleting a
    // shape does not free its id for the next one. The default name takes the same number: id 7 is
    // named 文本框 7.
    s.id = d_->m.nextShapeId++;
    s.type = shape::TextBox;
    s.name = "文本框 " + std::to_string(s.id);
    // The collection's own story is the default anchor: the main text for Document.Shapes, this
    // header or footer for HeaderFooter.Shapes. An Anchor argument that RangeWhere can place
    // replaces it below. Only the story is kept, not the position in it.
    s.anchor = anchor_;
    std::shared_ptr<DocState> rd;
    std::shared_ptr<Story> st;
    long a, b;
    if (Anchor && RangeWhere(Anchor, rd, st, a, b)) s.anchor = st;
    s.frame = std::make_shared<Story>();
    s.left = Left;
    s.top = Top;
    s.width = Width;
    s.height = Height;
    d_->m.shapes.push_back(s);
    d_->touched();
    return MakeShape(d_, s.id);
  }

 private:
  // Collects ids in stacking order. Which collection a shape belongs to follows from its anchor
  // story: a header or footer story puts it in the headers list, the main story in the document's.
  // A shape anchored in any other story appears in neither.
  std::vector<long> ids() {
    std::vector<long> out;
    for (auto& s : d_->m.shapes) {
      const bool inHf = d_->m.isHfStory(s.anchor.get());
      if (headers_ ? inHf : s.anchor == d_->m.main) out.push_back(s.id);
    }
    return out;
  }
  bool headers_;
  std::shared_ptr<Story> anchor_;
};

// ---- Sections, headers and footers ----

class SimPageNumber : public PageNumber, Base {
 public:
  // Carries a copy of the alignment taken when the handle was made and does not look at the model
  // again.
  SimPageNumber(std::shared_ptr<DocState> d, long align) : Base(std::move(d)), align_(align) {}
  long Alignment() override { enter("PageNumber.Alignment"); return align_; }

 private:
  long align_;
};

class SimPageNumbers : public PageNumbers, Base {
 public:
  SimPageNumbers(std::shared_ptr<DocState> d, long k, int slot) : Base(std::move(d)), k_(k), slot_(slot) {}
  long Count() override { enter("PageNumbers.Count"); return static_cast<long>(rec().pageNumbers.size()); }
  // Adds an entry of alignment and first-page flag. Missing arguments mean right-aligned and shown
  // on the first page. The entry goes to the record that rec() finds, so adding to a linked header
  // changes the earlier section that it takes its content from, and with it the other sections
  // linked to that one.
  Ptr<PageNumber> Add(OptLong Align, OptLong First) override {
    enter("PageNumbers.Add", {O(Align), O(First)});
    d_->checkEditable(d_->m.main.get());
    const long a = Align.value_or(pagenumber::Right);
    if (a < 0 || a > 4) throw Error(errnum::InvalidArgument, "数值超出范围");
    rec().pageNumbers.push_back({a, First.value_or(True) ? True : False});
    d_->touched();
    return std::make_shared<SimPageNumber>(d_, a);
  }
  Ptr<PageNumber> Item(long index) override {
    enter("PageNumbers.Item", {N(index)});
    auto& v = rec().pageNumbers;
    if (index < 1 || index > static_cast<long>(v.size())) NoItem();
    return std::make_shared<SimPageNumber>(d_, v[index - 1].first);
  }

 private:
  // Finds the record that really supplies this header or footer by walking back while the slot is
  // linked. If sections 1 and 2 are linked, a handle for section 2 steps 2, 1, 0 and uses section
  // 0. Section 0 ends the walk whatever its link field says. An index past the last section is
  // first lowered to the last one.
  HfRec& rec() {
    long k = std::min(k_, d_->m.sectionCount() - 1);
    while (k > 0 && d_->m.sections[k].hf[slot_].link == True) --k;
    return d_->m.sections[k].hf[slot_];
  }
  long k_;
  int slot_;
};

// One header or footer of one section. The slot packs kind and place into 0 to 5: 0 to 2 are
// headers and 3 to 5 footers, each in the order primary, first page, even pages. So slot 4 is a
// footer (4 is not below 3) with Index 4 % 3 + 1 = 2.
class SimHeaderFooter : public HeaderFooter, Base {
 public:
  SimHeaderFooter(std::shared_ptr<DocState> d, long k, int slot) : Base(std::move(d)), k_(k), slot_(slot) {}
  long Index() override { enter("HeaderFooter.Index"); return slot_ % 3 + 1; }
  long IsHeader() override { enter("HeaderFooter.IsHeader"); return slot_ < 3 ? True : False; }
  // The primary header or footer exists in every section. The first-page and even-page ones depend
  // on the section's page setup switches, so turning a switch off hides them here without removing
  // their text.
  long Exists() override {
    enter("HeaderFooter.Exists");
    const auto& ps = sec().ps;
    switch (slot_ % 3) {
      case 0: return True;
      case 1: return ps.differentFirst ? True : False;
      default: return ps.oddEven ? True : False;
    }
  }
  Ptr<word::Range> Range() override {
    enter("HeaderFooter.Range");
    return MakeHfRange(d_, k(), slot_);
  }
  long LinkToPrevious() override {
    enter("HeaderFooter.LinkToPrevious");
    // The first section reports False whatever its record holds, in step with the setter, which
    // ignores it.
    return k() == 0 ? False : sec().hf[slot_].link;
  }
  void LinkToPrevious(long v) override {
    enter("HeaderFooter.LinkToPrevious=", {N(v)});
    if (k() == 0) return;  // the first section has nothing to link to
    d_->checkEditable(d_->m.main.get());
    HfRec& h = sec().hf[slot_];
    const long link = v ? True : False;
    // Setting the state it already has must stop here: going on would replace the story, and
    // linking a second time would do so for no change in the link.
    if (h.link == link) return;
    // Both branches give the record a new Story object rather than changing the old one. When
    // unlinking, hfStory for the section before yields the text shown so far, and the copy lets
    // the two sections be edited apart from then on. When linking, the section's own text is
    // dropped, so unlinking later brings back the previous section's text and not the old one.
    if (link == False) {
      // Unlinking keeps what the header showed: a copy of the previous section's.
      auto prev = d_->m.hfStory(k() - 1, slot_);
      auto copy = std::make_shared<Story>();
      copy->text = prev->text;
      copy->cf = prev->cf;
      copy->pf = prev->pf;
      h.story = copy;
    } else {
      h.story = std::make_shared<Story>();
      h.story->pf[0].style = slot_ < 3 ? "页眉" : "页脚";
    }
    h.link = link;
    d_->touched();
  }
  Ptr<word::PageNumbers> PageNumbers() override {
    enter("HeaderFooter.PageNumbers");
    return std::make_shared<SimPageNumbers>(d_, k(), slot_);
  }
  Ptr<word::Shapes> Shapes() override {
    enter("HeaderFooter.Shapes");
    // The flag true makes the collection list the shapes of all headers and footers, not just of
    // this one, as Word does. This header's story matters only as the default anchor for new text
    // boxes.
    return std::make_shared<SimShapes>(d_, true, d_->m.hfStory(k(), slot_));
  }
  Ptr<word::InlineShapes> InlineShapes() override {
    enter("HeaderFooter.InlineShapes");
    auto st = d_->m.hfStory(k(), slot_);
    return MakeInlineShapes(d_, st, 0, st->length());
  }

 private:
  // Checks on each use that the section still exists. Members go through k() and not k_ so that
  // indexing sections cannot run past the end after a section is removed.
  long k() {
    if (k_ >= d_->m.sectionCount()) throw Error(5825, "对象已被删除");
    return k_;
  }
  SectionRec& sec() { return d_->m.sections[k()]; }
  long k_;
  int slot_;
};

class SimHeadersFooters : public HeadersFooters, Base {
 public:
  SimHeadersFooters(std::shared_ptr<DocState> d, long k, bool headers) : Base(std::move(d)), k_(k), headers_(headers) {}
  long Count() override { enter("HeadersFooters.Count"); return 3; }
  Ptr<HeaderFooter> Item(long index) override {
    enter("HeadersFooters.Item", {N(index)});
    if (index < 1 || index > 3) NoItem();
    return MakeHeaderFooter(d_, k_, HfSlot(headers_, index));
  }

 private:
  long k_;
  bool headers_;
};

class SimSection : public Section, Base {
 public:
  // k is zero-based, while Index and the collection's Item count from 1.
  SimSection(std::shared_ptr<DocState> d, long k) : Base(std::move(d)), k_(k) {}
  long Index() override { enter("Section.Index"); return k_ + 1; }
  Ptr<word::Range> Range() override {
    enter("Section.Range");
    long s, e;
    // The section's bounds are worked out anew on each call, so the range follows edits made since
    // the handle was created.
    d_->m.sectionBounds(k(), s, e);
    return MakeRange(d_, d_->m.main, s, e);
  }
  Ptr<word::PageSetup> PageSetup() override { enter("Section.PageSetup"); return std::make_shared<SimPageSetup>(d_, k()); }
  Ptr<HeadersFooters> Headers() override { enter("Section.Headers"); return std::make_shared<SimHeadersFooters>(d_, k(), true); }
  Ptr<HeadersFooters> Footers() override { enter("Section.Footers"); return std::make_shared<SimHeadersFooters>(d_, k(), false); }

 private:
  long k() {
    if (k_ >= d_->m.sectionCount()) throw Error(5825, "对象已被删除");
    return k_;
  }
  long k_;
};

// The sections touched by a stretch of the main text. Only the span is kept; the list is rebuilt
// on each call, so Count and Item reflect section breaks added or removed in the meantime.
class SimSections : public Sections, Base {
 public:
  SimSections(std::shared_ptr<DocState> d, long s, long e) : Base(std::move(d)), sp_(d_->m.main->track(s, e)) {}
  long Count() override { enter("Sections.Count"); return static_cast<long>(list().size()); }
  Ptr<Section> Item(long index) override {
    enter("Sections.Item", {N(index)});
    auto v = list();
    if (index < 1 || index > static_cast<long>(v.size())) NoItem();
    return std::make_shared<SimSection>(d_, v[index - 1]);
  }

 private:
  std::vector<long> list() {
    const long a = d_->m.sectionAt(sp_->start);
    // The span's end is exclusive, so the last character is at end - 1. If the first section
    // covers 0 to 10, a span of 0 to 10 looks up position 9 and stays in that section, where
    // position 10 would already be in the next. The max keeps an empty span from looking before
    // its start.
    const long b = d_->m.sectionAt(std::max(sp_->start, sp_->end - 1));
    std::vector<long> out;
    for (long k = a; k <= b; ++k) out.push_back(k);
    return out;
  }
  std::shared_ptr<Span> sp_;
};

// ---- Hyperlinks ----

std::string AddressOf(const std::u16string& code) {
  // Takes the text between the first two double quotes: HYPERLINK "a.htm" \l "x" gives a.htm.
  // Hyperlinks.Add writes the address in quotes even when it is empty, so a link with just a
  // sub-address gives an empty address here and not the sub-address. Without a closing quote the
  // rest of the code is taken, and without any quote the result is empty.
  const std::string c = U8(code);
  const auto a = c.find('"');
  if (a == std::string::npos) return "";
  const auto b = c.find('"', a + 1);
  return c.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// Handle to one hyperlink field. The shared Span object serves as the field's identity: rec()
// compares the pointers and not the positions, so two fields at the same place are still told
// apart.
class SimHyperlink : public Hyperlink, Base {
 public:
  SimHyperlink(std::shared_ptr<DocState> d, std::shared_ptr<Story> st, std::shared_ptr<Span> id)
      : Base(std::move(d)), st_(std::move(st)), id_(std::move(id)) {}
  word::Text Address() override {
    enter("Hyperlink.Address");
    auto& f = rec();
    // While the field shows its code, the code is the story text inside the span and is read from
    // there; otherwise it is read from the field record. The setter and Delete refuse to work in
    // the first state.
    return AddressOf(f.showingCode ? st_->text.substr(f.span->start, f.span->end - f.span->start) : f.code);
  }
  void Address(const word::Text& v) override {
    enter("Hyperlink.Address=", {Q(v)});
    auto& f = rec();
    if (f.showingCode) throw Error(errnum::NotAvailable, "域代码显示时不能修改超链接");
    f.code = u"HYPERLINK \"" + U16(v) + u"\"";
    d_->touched();
  }
  Ptr<word::Range> Range() override {
    enter("Hyperlink.Range");
    return MakeRange(d_, st_, rec().span->start, rec().span->end);
  }
  void Delete() override {
    enter("Hyperlink.Delete");
    FieldRec& f = rec();
    // Keeps the text shown, drops the link.
    if (f.showingCode) throw Error(errnum::NotAvailable, "域代码显示时不能删除超链接");
    // The span is copied out first because f refers to an element of the very vector being
    // changed: remove_if moves later fields over it, and comparing with f.span would then test
    // against another field.
    auto sp = f.span;
    st_->fields.erase(std::remove_if(st_->fields.begin(), st_->fields.end(), [&](const FieldRec& r) { return r.span == sp; }),
                      st_->fields.end());
    d_->touched();
  }

 private:
  FieldRec& rec() {
    for (auto& f : st_->fields)
      if (f.span == id_) return f;
    throw Error(5825, "对象已被删除");
  }
  std::shared_ptr<Story> st_;
  std::shared_ptr<Span> id_;
};

class SimHyperlinks : public Hyperlinks, Base {
 public:
  explicit SimHyperlinks(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
  long Count() override { enter("Hyperlinks.Count"); return static_cast<long>(list().size()); }
  Ptr<Hyperlink> Item(long index) override {
    enter("Hyperlinks.Item", {N(index)});
    auto v = list();
    if (index < 1 || index > static_cast<long>(v.size())) NoItem();
    return std::make_shared<SimHyperlink>(d_, v[index - 1].first, v[index - 1].second);
  }
  // Replaces the anchor's text with the text to show and lays a hyperlink field over it. The shown
  // text is TextToDisplay if given, else the anchor's present text, and the address if that leaves
  // nothing. The anchor must belong to this document, since its positions are used on this
  // document's model.
  Ptr<Hyperlink> Add(Ptr<Range> Anchor, OptText Address, OptText SubAddress, OptText ScreenTip, OptText TextToDisplay) override {
    enter("Hyperlinks.Add", {O(Address), O(SubAddress), O(ScreenTip), O(TextToDisplay)});
    std::shared_ptr<DocState> rd;
    std::shared_ptr<Story> st;
    long s, e;
    if (!Anchor || !RangeWhere(Anchor, rd, st, s, e) || rd != d_) throw Error(errnum::InvalidArgument, "无效的锚点");
    std::u16string shown = st->text.substr(s, e - s);
    if (TextToDisplay) shown = U16(*TextToDisplay);
    if (shown.empty()) shown = U16(Address.value_or(""));
    // The edit comes before the tracking because the span has to cover the new text, whose length
    // may differ. An anchor of 5 to 8 with the display text 主页 becomes a span of 5 to 7.
    d_->edit(*st, s, e, shown);
    FieldRec f;
    f.type = fieldtype::Hyperlink;
    f.code = u"HYPERLINK \"" + U16(Address.value_or("")) + u"\"";
    if (SubAddress && !SubAddress->empty()) f.code += u" \\l \"" + U16(*SubAddress) + u"\"";
    f.span = st->track(s, s + static_cast<long>(shown.size()));
    st->fields.push_back(f);
    return std::make_shared<SimHyperlink>(d_, st, f.span);
  }

 private:
  // Gathers the links of the main text only. Fields sit in the order they were added, so they are
  // sorted by start position to make Item(1) the first link in reading order.
  std::vector<std::pair<std::shared_ptr<Story>, std::shared_ptr<Span>>> list() {
    std::vector<std::pair<std::shared_ptr<Story>, std::shared_ptr<Span>>> out;
    for (auto& f : d_->m.main->fields)
      if (f.type == fieldtype::Hyperlink) out.push_back({d_->m.main, f.span});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second->start < b.second->start; });
    return out;
  }
};

// ---- Styles, windows ----

std::string StyleKey(const DocModel& m, const std::string& name) {
  // A style that the document really has under the given name wins over the alias, so a document
  // with its own style called Header gets that one. The English names are tried next, and only if
  // the Chinese style they stand for is present. Anything else ends in NoItem.
  static const std::map<std::string, std::string> aliases = {
      {"Normal", "正文"}, {"Header", "页眉"}, {"Footer", "页脚"}, {"Heading 1", "标题 1"}};
  if (m.styles.count(name)) return name;
  auto it = aliases.find(name);
  if (it != aliases.end() && m.styles.count(it->second)) return it->second;
  NoItem();
}

class SimStyle : public Style, Base {
 public:
  SimStyle(std::shared_ptr<DocState> d, std::string key) : Base(std::move(d)), key_(std::move(key)) {}
  word::Text NameLocal() override { enter("Style.NameLocal"); return key_; }
  Ptr<word::ParagraphFormat> ParagraphFormat() override { enter("Style.ParagraphFormat"); return MakeStyleParagraphFormat(d_, key_); }
  Ptr<word::Font> Font() override { enter("Style.Font"); return MakeStyleFont(d_, key_); }

 private:
  std::string key_;
};

class SimStyles : public Styles, Base {
 public:
  explicit SimStyles(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
  Ptr<Style> Item(const word::Text& name) override {
    enter("Styles.Item", {Q(name)});
    return std::make_shared<SimStyle>(d_, StyleKey(d_->m, name));
  }
};

// Maps a seek constant to the header or footer slot used by SimHeaderFooter. The current-page
// constants are treated as the primary header and footer, with no look at which page the selection
// is on. The value -1 marks constants that name no header or footer.
int SeekSlot(long v) {
  switch (v) {
    case seek::PrimaryHeader: case seek::CurrentPageHeader: return 0;
    case seek::FirstPageHeader: return 1;
    case seek::EvenPagesHeader: return 2;
    case seek::PrimaryFooter: case seek::CurrentPageFooter: return 3;
    case seek::FirstPageFooter: return 4;
    case seek::EvenPagesFooter: return 5;
    default: return -1;
  }
}

class SimView : public View, Base {
 public:
  explicit SimView(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
  long Type() override { enter("View.Type"); return d_->viewType; }
  void Type(long v) override {
    enter("View.Type=", {N(v)});
    if (v < 1 || v > 7) throw Error(errnum::InvalidArgument, "数值超出范围");
    d_->viewType = v;
  }
  long SeekView() override { enter("View.SeekView"); return d_->seekView; }
  // Moves the selection between the main text and a header or footer. Checks come first, so a
  // refused request leaves selection and view as they were. A return to the main document puts the
  // selection at its start, not where it was before.
  void SeekView(long v) override {
    enter("View.SeekView=", {N(v)});
    if (d_->viewType != view::Print && d_->viewType != view::PrintPreview)
      throw Error(4605, "此视图中 SeekView 无效");
    if (v == seek::MainDocument) {
      d_->select(d_->m.main, 0, 0);
      d_->seekView = v;
      return;
    }
    const int slot = SeekSlot(v);
    if (slot < 0) throw Error(errnum::InvalidArgument, "数值超出范围");
    // The section is that of the selection: found by position in the main text, or through hfOwner
    // when the selection is already in a header or footer, so seeking from one to another stays in
    // the same section. The first section is the fallback, for instance from a text box.
    long k = 0;
    int cur;
    if (d_->selStory == d_->m.main) k = d_->m.sectionAt(d_->sel->start);
    else if (!d_->hfOwner(k, cur)) k = 0;
    const auto& ps = d_->m.sections[k].ps;
    // The first-page and even-page slots can be entered only when the section's page setup turns
    // them on, the same condition that HeaderFooter.Exists reports.
    if ((slot % 3 == 1 && !ps.differentFirst) || (slot % 3 == 2 && !ps.oddEven))
      throw Error(4605, "此节没有该页眉或页脚");
    // The selection goes into the section's header or footer (whose text is the previous one's when linked).
    d_->select(d_->m.hfStory(k, slot), 0, 0);
    // The section and slot are stored beside the selection because the story alone cannot tell
    // them: if section 1 is linked to section 0, both lead to the story of section 0, and only
    // hfSection says that section 1 was meant.
    d_->hfSection = k;
    d_->hfSlot = slot;
    d_->seekView = v;
  }
  long DisplayBackgrounds() override { enter("View.DisplayBackgrounds"); return d_->displayBackgrounds; }
  void DisplayBackgrounds(long v) override { enter("View.DisplayBackgrounds=", {N(v)}); d_->displayBackgrounds = v ? True : False; }
};

class SimPane : public Pane, Base {
 public:
  explicit SimPane(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
  Ptr<word::View> View() override { enter("Pane.View"); return std::make_shared<SimView>(d_); }
};

class SimWindow : public Window, Base {
 public:
  explicit SimWindow(std::shared_ptr<DocState> d) : Base(std::move(d)) {}
  Ptr<word::View> View() override { enter("Window.View"); return std::make_shared<SimView>(d_); }
  Ptr<Pane> ActivePane() override { enter("Window.ActivePane"); return std::make_shared<SimPane>(d_); }
};

// ---- Properties ----

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Handle to a property, found by name in the custom or the built-in list on each call. A custom
// property that is deleted and added again under the same name is therefore reached through an old
// handle too.
class SimProperty : public DocumentProperty, Base {
 public:
  SimProperty(std::shared_ptr<DocState> d, bool custom, std::string name)
      : Base(std::move(d)), custom_(custom), name_(std::move(name)) {}
  word::Text Name() override { enter("DocumentProperty.Name"); return rec().name; }
  word::Text Value() override { enter("DocumentProperty.Value"); return rec().value; }
  void Value(const word::Text& v) override {
    enter("DocumentProperty.Value=", {Q(v)});
    rec().value = v;
    d_->touched();
  }
  long Type() override { enter("DocumentProperty.Type"); return rec().type; }
  void Delete() override {
    enter("DocumentProperty.Delete");
    // Looks the property up first, so one that is gone reports error 5825 even where deletion
    // would be refused for being built-in.
    rec();
    if (!custom_) throw Error(errnum::InvalidArgument, "内置属性不能删除");
    auto& v = d_->m.custom;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const PropRec& p) { return SameName(p.name, name_); }), v.end());
    d_->touched();
  }

 private:
  PropRec& rec() {
    for (auto& p : custom_ ? d_->m.custom : d_->m.builtin)
      if (SameName(p.name, name_)) return p;
    throw Error(5825, "对象已被删除");
  }
  bool custom_;
  std::string name_;
};

class SimProperties : public DocumentProperties, Base {
 public:
  SimProperties(std::shared_ptr<DocState> d, bool custom) : Base(std::move(d)), custom_(custom) {}
  long Count() override { enter("DocumentProperties.Count"); return static_cast<long>(list().size()); }
  Ptr<DocumentProperty> Item(const word::Text& name) override {
    enter("DocumentProperties.Item", {Q(name)});
    // Passes on the stored spelling of the name and not the caller's. An unknown name throws
    // InvalidArgument, while an index out of range throws NoSuchItem.
    for (auto& p : list())
      if (SameName(p.name, name)) return std::make_shared<SimProperty>(d_, custom_, p.name);
    throw Error(errnum::InvalidArgument, "无效的属性名：" + name);
  }
  Ptr<DocumentProperty> Item(long index) override {
    enter("DocumentProperties.Item", {N(index)});
    auto& v = list();
    if (index < 1 || index > static_cast<long>(v.size())) NoItem();
    return std::make_shared<SimProperty>(d_, custom_, v[index - 1].name);
  }
  // Only the custom list can grow. The checks keep its names non-empty and unique without regard
  // to case; uniqueness matters because handles search by name and would always reach the first of
  // two equal ones.
  Ptr<DocumentProperty> Add(const word::Text& Name, long Link, long Type, const word::Text& Value) override {
    enter("DocumentProperties.Add", {Q(Name), N(Link), N(Type), Q(Value)});
    if (!custom_) throw Error(errnum::InvalidArgument, "不能添加内置属性");
    if (Name.empty()) throw Error(errnum::InvalidArgument, "属性名为空");
    for (auto& p : list())
      if (SameName(p.name, Name)) throw Error(errnum::InvalidArgument, "属性已存在：" + Name);
    if (Type < property::Number || Type > property::Float) throw Error(errnum::InvalidArgument, "无效的属性类型");
    d_->m.custom.push_back(PropRec{Name, Type, Value});
    d_->touched();
    return std::make_shared<SimProperty>(d_, true, Name);
  }

 private:
  // Returns the model's own vector by reference, so changes through it reach the document and a
  // reference to an element lasts only until the vector is changed.
  std::vector<PropRec>& list() { return custom_ ? d_->m.custom : d_->m.builtin; }
  bool custom_;
};

// ---- Document ----

class SimDocument : public Document, Base {
 public:
  explicit SimDocument(std::shared_ptr<DocState> d) : Base(std::move(d)) {}

  // Only changes which document the engine treats as active; the selection inside the document is
  // left alone.
  void Activate() override { enter("Document.Activate"); AppOf(*d_).active = d_; }
  Ptr<word::Application> Application() override {
    enter("Document.Application");
    return MakeApplicationFor(d_->app.lock());
  }
  // A document that was never saved has an empty fullName and answers with its untitled name; Path
  // is then empty.
  word::Text FullName() override { enter("Document.FullName"); return d_->fullName.empty() ? d_->untitledName : d_->fullName; }
  word::Text Name() override { enter("Document.Name"); return d_->name(); }
  word::Text Path() override {
    enter("Document.Path");
    return d_->fullName.empty() ? "" : std::filesystem::path(d_->fullName).parent_path().string();
  }
  Ptr<word::Range> Range(OptLong Start, OptLong End) override {
    enter("Document.Range", {O(Start), O(End)});
    const long n = d_->m.main->length();
    const long s = Start.value_or(0), e = End.value_or(n);
    if (s < 0 || e < s) throw Error(errnum::InvalidArgument, "数值超出范围");
    // An end past the text is cut to its length, so 5 to 1000 in a text of 20 gives 5 to 20. A
    // negative start or an end before the start throws above.
    return MakeRange(d_, d_->m.main, s, std::min(e, n));
  }
  Ptr<word::Paragraphs> Paragraphs() override {
    enter("Document.Paragraphs");
    return MakeParagraphs(d_, d_->m.main, 0, d_->m.main->length());
  }
  Ptr<word::Sections> Sections() override { enter("Document.Sections"); return MakeSectionsOf(d_, 0, d_->m.main->length()); }
  Ptr<word::Shapes> Shapes() override { enter("Document.Shapes"); return std::make_shared<SimShapes>(d_, false, d_->m.main); }
  Ptr<word::InlineShapes> InlineShapes() override {
    enter("Document.InlineShapes");
    return MakeInlineShapes(d_, d_->m.main, 0, d_->m.main->length());
  }
  Ptr<word::Fields> Fields() override { enter("Document.Fields"); return MakeFields(d_, d_->m.main, 0, d_->m.main->length()); }
  Ptr<word::Hyperlinks> Hyperlinks() override { enter("Document.Hyperlinks"); return std::make_shared<SimHyperlinks>(d_); }
  Ptr<word::Styles> Styles() override { enter("Document.Styles"); return std::make_shared<SimStyles>(d_); }
  Ptr<word::PageSetup> PageSetup() override { enter("Document.PageSetup"); return std::make_shared<SimPageSetup>(d_, -1); }
  Ptr<Shape> Background() override { enter("Document.Background"); return std::make_shared<SimBackground>(d_); }
  Ptr<Window> ActiveWindow() override { enter("Document.ActiveWindow"); return std::make_shared<SimWindow>(d_); }

  long ReadOnlyRecommended() override { enter("Document.ReadOnlyRecommended"); return d_->m.readOnlyRecommended; }
  void ReadOnlyRecommended(long v) override {
    enter("Document.ReadOnlyRecommended=", {N(v)});
    d_->m.readOnlyRecommended = v ? True : False;
    d_->touched();
  }
  long ProtectionType() override { enter("Document.ProtectionType"); return d_->m.protection; }
  // Protecting twice is refused, so a type or password can be changed only by way of Unprotect.
  // The type None is accepted but protects nothing: it can still set EnforceStyle. The model keeps
  // a hash of the password, with a missing password hashed as the empty text.
  void Protect(const ProtectArgs& a) override {
    enter("Document.Protect", {N(a.Type), O(a.NoReset), O(a.Password), O(a.UseIRM), O(a.EnforceStyleLock)});
    if (d_->m.protection != protection::None) throw Error(4605, "此文档已受保护");
    if (a.Type < protection::None || a.Type > protection::AllowOnlyReading) throw Error(errnum::InvalidArgument, "无效的保护类型");
    if (a.EnforceStyleLock) d_->m.enforceStyle = *a.EnforceStyleLock ? True : False;
    if (a.Type != protection::None) {
      d_->m.protection = a.Type;
      d_->m.protectionPasswordHash = PasswordHash(a.Password.value_or(""));
    }
    d_->touched();
  }
  void Unprotect(OptText Password) override {
    enter("Document.Unprotect", {O(Password)});
    if (d_->m.protection == protection::None) throw Error(4605, "文档未受保护，Unprotect 无效");
    // A document with no stored hash needs no password at all. Otherwise a missing argument is
    // treated as the empty text and must match like any other.
    if (!d_->m.protectionPasswordHash.empty() && PasswordHash(Password.value_or("")) != d_->m.protectionPasswordHash)
      throw Error(errnum::BadPassword, "密码不正确");
    d_->m.protection = protection::None;
    d_->m.protectionPasswordHash.clear();
    d_->touched();
  }
  long EnforceStyle() override { enter("Document.EnforceStyle"); return d_->m.enforceStyle; }
  void EnforceStyle(long v) override {
    enter("Document.EnforceStyle=", {N(v)});
    d_->m.enforceStyle = v ? True : False;
    d_->touched();
  }
  long HasPassword() override { enter("Document.HasPassword"); return d_->m.openPasswordHash.empty() ? False : True; }
  void Password(const word::Text& v) override {
    enter("Document.Password=", {Q(v)});
    d_->checkEditable(d_->m.main.get());
    d_->m.openPasswordHash = PasswordHash(v);
    d_->touched();
  }
  // True while a write password hash is stored. Documents.Open compares against the same hash and
  // opens the document read-only when it does not match.
  long WriteReserved() override { enter("Document.WriteReserved"); return d_->m.writePasswordHash.empty() ? False : True; }
  void WritePassword(const word::Text& v) override {
    enter("Document.WritePassword=", {Q(v)});
    d_->checkEditable(d_->m.main.get());
    d_->m.writePasswordHash = PasswordHash(v);
    d_->touched();
  }
  Ptr<DocumentProperties> BuiltInDocumentProperties() override {
    enter("Document.BuiltInDocumentProperties");
    return std::make_shared<SimProperties>(d_, false);
  }
  Ptr<DocumentProperties> CustomDocumentProperties() override {
    enter("Document.CustomDocumentProperties");
    return std::make_shared<SimProperties>(d_, true);
  }
  word::Text AttachedTemplate() override { enter("Document.AttachedTemplate"); return d_->m.attachedTemplate; }
  void AttachedTemplate(const word::Text& v) override {
    enter("Document.AttachedTemplate=", {Q(v)});
    if (v.empty()) {
      d_->m.attachedTemplate = "Normal.dotm";  // the empty text attaches the default template
    } else {
      if (!std::filesystem::exists(v)) throw Error(errnum::FileError, "找不到模板：" + v);
      d_->m.attachedTemplate = v;
    }
    d_->touched();
  }
  long Type() override { enter("Document.Type"); return d_->m.docType; }
  long Saved() override { enter("Document.Saved"); return d_->saved; }
  // Sets the flag directly. Setting it to True makes the next Save of a named document return
  // without writing, even if the text has changed.
  void Saved(long v) override { enter("Document.Saved=", {N(v)}); d_->saved = v ? True : False; }
  long EmbedLinguisticData() override { enter("Document.EmbedLinguisticData"); return d_->m.embedLinguisticData; }
  void EmbedLinguisticData(long v) override {
    enter("Document.EmbedLinguisticData=", {N(v)});
    d_->m.embedLinguisticData = v ? True : False;
  }
  // As the word processor does: a document with no change since it was opened or saved is not written again.
  void Save() override {
    enter("Document.Save");
    if (d_->saved == True && !d_->fullName.empty()) return;
    save();
  }
  // Writes the model under a new name and makes that file the document's own. Passwords and the
  // read-only recommendation go into the model before SaveFile so that they are part of what is
  // written. Name, format and flags change only after SaveFile returns, so if it throws the
  // document still belongs to its old file.
  void SaveAs(const SaveAsArgs& a) override {
    enter("Document.SaveAs", {O(a.FileName), O(a.FileFormat), O(a.LockComments), O(a.Password), O(a.AddToRecentFiles),
                              O(a.WritePassword), O(a.ReadOnlyRecommended)});
    std::string name = a.FileName.value_or(d_->fullName.empty() ? d_->untitledName : d_->fullName);
    std::error_code ec;
    const auto abs = std::filesystem::absolute(name, ec);
    // Documents.Open finds documents already open by comparing full names as text, so the name is
    // made absolute and cleaned of steps such as a/../b.docx here in the same way as there.
    if (!ec) name = abs.lexically_normal().string();
    if (a.Password) d_->m.openPasswordHash = PasswordHash(*a.Password);
    if (a.WritePassword) d_->m.writePasswordHash = PasswordHash(*a.WritePassword);
    if (a.ReadOnlyRecommended) d_->m.readOnlyRecommended = *a.ReadOnlyRecommended ? True : False;
    const long fmt = a.FileFormat.value_or(format::DocumentDefault);
    SaveFile(d_->m, name, fmt);
    d_->fullName = name;
    d_->fileFormat = fmt;
    // The document now belongs to the file just written, so a later Save is allowed even if the
    // original was opened read-only.
    d_->readOnly = false;
    d_->saved = True;
  }
  void Close(OptLong SaveChanges, OptLong OriginalFormat, OptLong RouteDocument) override {
    enter("Document.Close", {O(SaveChanges), O(OriginalFormat), O(RouteDocument)});
    // Only the explicit value Save writes the document; a missing argument or any other value
    // closes it and drops the changes. Saving comes before closing, so when save() throws, for
    // example for a document without a file name, the document stays open.
    if (SaveChanges.value_or(savechanges::DoNotSave) == savechanges::Save && !d_->saved) save();
    CloseDoc(*d_);
  }

  // Marks the document closed and takes it out of the engine's list. The flag is set even when the
  // engine is gone, since handles may still hold the DocState. The entry is found by address
  // because only a plain reference is passed in. It is static so that Documents.Open can close a
  // document it is about to reload.
  static void CloseDoc(DocState& d) {
    d.closed = true;
    if (auto a = d.app.lock()) {
      auto& v = a->docs;
      v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &d; }), v.end());
    }
  }

 private:
  // Common to Save and Close. Throws for a document with no file name or one opened read-only, and
  // otherwise writes in the format the document was opened or last saved in.
  void save() {
    if (d_->fullName.empty()) throw Error(errnum::FileError, "文档尚未保存过，请先另存为");
    if (d_->readOnly) throw Error(errnum::FileError, "文档以只读方式打开，不能保存");
    SaveFile(d_->m, d_->fullName, d_->fileFormat);
    d_->saved = True;
  }
};

// ---- Application ----

class SimOptions : public Options {
 public:
  explicit SimOptions(std::shared_ptr<AppState> a) : a_(std::move(a)) {}
// Options belong to the engine and not to a document, so Enter gets no DocState. Values are stored
// as passed, without range checks or conversion to True and False.
#define OPT(Member, field)                                                        \
  long Member() override { Enter(*a_, nullptr, "Options." #Member); return a_->field; } \
  void Member(long v) override { Enter(*a_, nullptr, "Options." #Member "=", {N(v)}); a_->field = v; }
  OPT(CheckSpellingAsYouType, checkSpelling)
  OPT(CheckGrammarAsYouType, checkGrammar)
  OPT(SaveInterval, saveInterval)
#undef OPT

 private:
  std::shared_ptr<AppState> a_;
};

class SimDialog : public Dialog {
 public:
  SimDialog(std::shared_ptr<AppState> a, long index) : a_(std::move(a)), index_(index) {}
  long Show(OptLong TimeOut) override {
    Enter(*a_, nullptr, "Dialog.Show", {N(index_), O(TimeOut)});
    // No dialog is shown and nothing waits for the user: the call reaches Enter and then answers
    // True.
    return True;
  }

 private:
  std::shared_ptr<AppState> a_;
  long index_;
};

class SimDocuments : public Documents {
 public:
  explicit SimDocuments(std::shared_ptr<AppState> a) : a_(std::move(a)) {}
  // Opens a file, or activates it if it is open already. Failures come in two forms that a caller
  // must handle separately: a missing file or one in use throws, while an unreadable document or a
  // wrong open password returns a null pointer.
  Ptr<Document> Open(const OpenArgs& o) override {
    Enter(*a_, nullptr, "Documents.Open",
          {Q(o.FileName), O(o.ConfirmConversions), O(o.ReadOnly), O(o.AddToRecentFiles), O(o.PasswordDocument),
           O(o.PasswordTemplate), O(o.Revert), O(o.WritePasswordDocument), O(o.WritePasswordTemplate), O(o.Format),
           O(o.Encoding), O(o.Visible)});
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.FileName, ec)) throw Error(errnum::FileError, "找不到文件：" + o.FileName);
    // Made absolute and normalized so that different spellings of one path compare equal in the
    // two searches below.
    std::string name = std::filesystem::absolute(o.FileName, ec).lexically_normal().string();
    for (const auto& held : a_->engine.lockedByOther)
      if (std::filesystem::absolute(held, ec).lexically_normal().string() == name)
        throw Error(errnum::FileInUse, "文档正被另一个程序使用：" + name);
    for (auto& d : a_->docs)
      if (d->fullName == name) {
        // An open document is returned as it stands, with its unsaved changes, unless Revert is
        // set. With Revert it is closed without saving and read again from disk.
        if (o.Revert.value_or(False) == False) {
          a_->active = d;
          return MakeDocument(d);
        }
        SimDocument::CloseDoc(*d);
        // The loop has to end here: CloseDoc erased an entry from the vector being walked, which
        // invalidates both d and the loop's iterators.
        break;
      }
    auto m = LoadFile(name);
    if (!m) return nullptr;  // not a document, or damaged
    if (!m->openPasswordHash.empty() && PasswordHash(o.PasswordDocument.value_or("")) != m->openPasswordHash)
      return nullptr;
    auto d = std::make_shared<DocState>();
    d->m = std::move(*m);
    d->app = a_;
    d->fullName = name;
    d->fileFormat = d->m.sourceFormat;
    // Read-only either because the caller asked or because the write password does not match. A
    // wrong write password is thus no error: the document opens, and save() later refuses to write
    // it back. Without a stored hash the write password argument is ignored.
    d->readOnly = o.ReadOnly.value_or(False) != 0 ||
                  (!d->m.writePasswordHash.empty() &&
                   PasswordHash(o.WritePasswordDocument.value_or("")) != d->m.writePasswordHash);
    d->select(d->m.main, 0, 0);
    a_->docs.push_back(d);
    a_->active = d;
    return MakeDocument(d);
  }
  Ptr<Document> Add() override {
    Enter(*a_, nullptr, "Documents.Add");
    auto d = std::make_shared<DocState>();
    d->app = a_;
    // The counter belongs to the engine and is raised before use, and closing a document does not
    // lower it, so names are not handed out twice. The fullName stays empty, which makes Save
    // throw until SaveAs has given the document a file.
    d->untitledName = "文档" + std::to_string(++a_->untitled);
    d->select(d->m.main, 0, 0);
    a_->docs.push_back(d);
    a_->active = d;
    return MakeDocument(d);
  }
  long Count() override { Enter(*a_, nullptr, "Documents.Count"); return static_cast<long>(a_->docs.size()); }
  Ptr<Document> Item(long index) override {
    Enter(*a_, nullptr, "Documents.Item", {N(index)});
    if (index < 1 || index > static_cast<long>(a_->docs.size())) NoItem();
    return MakeDocument(a_->docs[index - 1]);
  }

 private:
  std::shared_ptr<AppState> a_;
};

// The application handle. It co-owns the AppState, as do the handles for options, dialogs and
// documents, so the engine lives as long as one of them does. Document handles hold it weakly and
// report EngineLost once these are gone.
class SimApp : public SimApplication {
 public:
  explicit SimApp(std::shared_ptr<AppState> a) : a_(std::move(a)) {}
  Engine& engine() override { return a_->engine; }

  word::Text Version() override { enter("Application.Version"); return a_->engine.version; }
  long ScreenUpdating() override { enter("Application.ScreenUpdating"); return a_->screenUpdating; }
  void ScreenUpdating(long v) override { enter("Application.ScreenUpdating=", {N(v)}); a_->screenUpdating = v ? True : False; }
  long DisplayAlerts() override { enter("Application.DisplayAlerts"); return a_->displayAlerts; }
  void DisplayAlerts(long v) override { enter("Application.DisplayAlerts=", {N(v)}); a_->displayAlerts = v; }
  Ptr<word::Options> Options() override { enter("Application.Options"); return std::make_shared<SimOptions>(a_); }
  Ptr<word::Documents> Documents() override { enter("Application.Documents"); return std::make_shared<SimDocuments>(a_); }
  Ptr<Document> ActiveDocument() override { enter("Application.ActiveDocument"); return MakeDocument(a_->activeDoc()); }
  Ptr<word::Selection> Selection() override {
    enter("Application.Selection");
    a_->activeDoc();
    return MakeSelection(a_);
  }
  Ptr<Dialog> Dialogs(long index) override { enter("Application.Dialogs", {N(index)}); return std::make_shared<SimDialog>(a_, index); }
  word::Text ActivePrinter() override {
    enter("Application.ActivePrinter");
    return a_->activePrinter.empty() ? a_->engine.defaultPrinter : a_->activePrinter;
  }
  void ActivePrinter(const word::Text& v) override {
    enter("Application.ActivePrinter=", {Q(v)});
    const auto& p = a_->engine.printers;
    // The name must match an installed printer exactly, including case; otherwise the previous
    // choice stays in force.
    if (std::find(p.begin(), p.end(), v) == p.end()) throw Error(4608, "打印机名称无效：" + v);
    a_->activePrinter = v;
  }
  // No output is produced. The arguments are passed to Enter, with "-" for a missing Copies, and a
  // copy count below 1 is refused after that.
  void PrintOut(const PrintOutArgs& a) override {
    enter("Application.PrintOut", {O(a.Background), O(a.Append), O(a.Range), O(a.OutputFileName), O(a.From), O(a.To),
                                   O(a.Item), a.Copies ? F(*a.Copies) : "-", O(a.Pages), O(a.PageType), O(a.PrintToFile),
                                   O(a.Collate), O(a.FileName), O(a.ActivePrinterMacGX), O(a.ManualDuplexPrint),
                                   O(a.PrintZoomColumn), O(a.PrintZoomRow), O(a.PrintZoomPaperWidth),
                                   O(a.PrintZoomPaperHeight)});
    a_->activeDoc();
    if (a.Copies && *a.Copies < 1) throw Error(errnum::InvalidArgument, "份数无效");
  }
  float CentimetersToPoints(float cm) override {
    enter("Application.CentimetersToPoints", {F(cm)});
    // One inch is 2.54 cm or 72 points, so a width of 21 cm gives about 595.28 points. The
    // calculation runs in double and is rounded to float once, at the end.
    return static_cast<float>(cm * 72.0 / 2.54);
  }
  float PointsToCentimeters(float pt) override {
    enter("Application.PointsToCentimeters", {F(pt)});
    return static_cast<float>(pt * 2.54 / 72.0);
  }
  float LinesToPoints(float lines) override {
    enter("Application.LinesToPoints", {F(lines)});
    // A line counts as a fixed 12 points whatever the font, so 1.5 lines are 18 points.
    return lines * 12.0f;
  }
  void Quit(OptLong SaveChanges) override {
    enter("Application.Quit", {O(SaveChanges)});
    const bool save = SaveChanges.value_or(savechanges::DoNotSave) == savechanges::Save;
    // Closes all documents, saving only when asked to. Documents without a file name and read-only
    // ones are passed over in silence, where Document.Close would throw for them if they had
    // changes. The flag closed is set on each because callers' handles can outlive the list.
    for (auto& d : std::vector<std::shared_ptr<DocState>>(a_->docs)) {
      if (save && !d->fullName.empty() && !d->readOnly && !d->saved) SaveFile(d->m, d->fullName, d->fileFormat);
      d->closed = true;
    }
    a_->docs.clear();
    a_->engine.quit = true;
  }

 private:
  void enter(const std::string& m, std::vector<std::string> args = {}) { Enter(*a_, nullptr, m, std::move(args)); }
  std::shared_ptr<AppState> a_;
};

}  // namespace

Ptr<Document> MakeDocument(const std::shared_ptr<DocState>& d) { return std::make_shared<SimDocument>(d); }

// Makes a further handle to the same AppState, so state set through one application handle is seen
// through the others. A null pointer, which Document.Application passes when its weak reference
// has expired, becomes EngineLost.
Ptr<Application> MakeApplicationFor(const std::shared_ptr<AppState>& a) {
  if (!a) throw EngineLost("文档引擎已退出");
  return std::make_shared<SimApp>(a);
}

// section0 is the zero-based section index; it is checked when the handle is used, not here.
Ptr<HeaderFooter> MakeHeaderFooter(const std::shared_ptr<DocState>& d, long section0, int slot) {
  return std::make_shared<SimHeaderFooter>(d, section0, slot);
}

Ptr<Shape> MakeShape(const std::shared_ptr<DocState>& d, long id) { return std::make_shared<SimShape>(d, id); }

Ptr<Sections> MakeSectionsOf(const std::shared_ptr<DocState>& d, long s, long e) {
  return std::make_shared<SimSections>(d, s, e);
}

// Starts a separate engine with no documents. The handle returned is its first owner, and the
// printer begins as the engine's default.
std::shared_ptr<SimApplication> CreateApplication() {
  auto a = std::make_shared<AppState>();
  a->activePrinter = a->engine.defaultPrinter;
  return std::make_shared<SimApp>(a);
}

}  // namespace word::sim
