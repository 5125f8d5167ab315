// Ranges on Writer: a model cursor in one story.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>

#include "word/chinese_text.h"
#include "word/office/office_model.h"
#include "word/office/office_paragraph_format.h"
#include "word/office/office_sections.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

class OfficeRange : public word::Range, public std::enable_shared_from_this<OfficeRange> {
public:
    OfficeRange(DocPtr doc, Reference<XText> story, Reference<XTextCursor> cur, bool wholeStory, bool markOutside)
        : doc_(std::move(doc)), story_(std::move(story)), cur_(std::move(cur)), whole_(wholeStory),
          mark_(wholeStory || markOutside) {}
    // The story from its very start: the tables it begins with are before its cursor's start.
    bool all_ = false;
    // A section's range: its index, and the call that made it.
    std::optional<long> section_;
    std::uint64_t sectionCall_ = 0;

    Ptr<word::Document> Document() override { return MakeDocument(doc_); }
    word::Text Text() override {
        return InvokeR<std::string>(doc_, "Range.Text", [&] {
            // The step just before the caret, read as the member that put it there knew it.
            if (const Known* k = Knows(); k && !mark_ && k->start + 1 == k->end)
                if (const auto* sel = KnownSelectionOffsets(doc_))
                    if (!sel->before.empty() && sel->start == sel->end && sel->end == k->end) return sel->before;
            // Only where the text read otherwise also comes from the paragraphs' portions: anchors or line breaks
            // in the main text (ModelText walks the portions then).
            if (AnchorsInBody(doc_) || LineBreaksInBody(doc_) || deferred_)
                if (const Known* k = Resolve(false))
                    if (const MainLayout* l = KeptLayout(doc_, false)) return LayoutText(*l, k->start, k->end);
            Make();
            if (!spans_.empty()) {
                std::string t;
                for (const TextSpan& sp : spans_) t += (t.empty() ? "" : "\r") + ModelText(doc_, sp.text, sp.cursor);
                return t;
            }
            std::string t = ModelText(doc_, story_, cur_, all_);
            if (mark_) t += "\r";
            return t;
        });
    }
    void Text(const word::Text& t) override {
        WholeOnly("Range.Text");
        Invoke(doc_, "Range.Text", [&] {
            ChangeScope changes{*doc_, !IsHeaderFooterText(doc_, story_)};
            Make();
            doc_->changedSinceLoad = true;  // the range may stand beside the main text
            std::string v = t;
            if (mark_ && !v.empty() && v.back() == '\r') v.pop_back();
            if (whole_) {
                // The story's old start goes with its old text: the range is the whole story again. Its tables go
                // with the rest.
                SetStoryText(
                    story_,
                    IsMainText(doc_, story_) ? story_->createTextCursorByRange(Rg(cur_)) : WithoutTables(doc_, story_),
                    v);
                cur_ = story_->createTextCursor();
                cur_->gotoStart(false);
                if (!v.empty()) cur_->gotoEnd(true);
                return;
            }
            Reference<XTextRange> start = cur_->getStart();
            Reference<XTextCursor> at = story_->createTextCursorByRange(Rg(cur_));
            SetStoryText(story_, at, v);
            Reselect(start, at->getEnd(), v.empty());
            mark_ = all_ = false;
            spans_.clear();
        });
    }
    long Start() override {
        return InvokeR<long>(doc_, "Range.Start", [&] {
            if (all_) return 0L;
            if (const Known* k = Resolve(true)) return k->start;
            Make();
            return Offset(spans_.empty() ? story_ : spans_.front().text, cur_->getStart());
        });
    }
    void Start(long v) override {
        Invoke(doc_, "Range.Start", [&] {
            // First: a known caret holds only in a main text without tables, so no layout is asked for.
            if (FreshBody() && DeferByCaret(v, -1)) return;
            if (OnLayout()) {
                Make();
                return SetOnLayout(v, -1);
            }
            // The end stays; a mark the cursor could not hold is no longer the range's.
            const Known* k = Resolve(false);
            const long end = k ? k->end - (mark_ ? 1 : 0) : -1;
            if (k && v >= 0 && v <= end && Defer(v, end)) return;
            Make();
            Reference<XTextRange> endPos = cur_->getEnd();
            Reference<XTextCursor> c = CursorAt(story_, v);
            cur_ = story_->createTextCursorByRange(Rg(c));
            cur_->gotoRange(endPos, true);
            whole_ = mark_ = all_ = false;
            if (k && v >= 0 && v <= end) SetKnown(v, end);
        });
    }
    long End() override {
        return InvokeR<long>(doc_, "Range.End", [&] {
            if (const Known* k = Resolve(true)) return k->end;
            Make();
            if (!spans_.empty()) return Offset(spans_.back().text, spans_.back().cursor->getEnd());
            return Offset(story_, cur_->getEnd()) + (mark_ ? 1 : 0);
        });
    }
    void End(long v) override {
        Invoke(doc_, "Range.End", [&] {
            if (deferred_ && deferred_->byOffsets && deferred_->end < 0 && !deferred_->made.is() &&
                DeferByCaret(deferred_->start, v))
                return;
            if (FreshBody() && DeferByCaret(0, v)) return;
            if (OnLayout()) {
                Make();
                return SetOnLayout(-1, v);
            }
            const Known* k = Resolve(false);
            const long start = k ? k->start : -1;
            const MainLayout* l = k ? KeptLayout(doc_, false) : nullptr;
            // The story's last mark is no cursor step: an end past it stops before it.
            if (l && v >= start && v < LayoutEnd(*l) && Defer(start, v)) return;
            Make();
            Reference<XTextRange> startPos = cur_->getStart();
            Reference<XTextCursor> c = CursorAt(story_, v);
            cur_ = story_->createTextCursorByRange(startPos);
            cur_->gotoRange(Rg(c), true);
            whole_ = mark_ = all_ = false;
            // The story's last mark is no cursor step: an end past it stops before it.
            if (l && v >= start && v < LayoutEnd(*l)) SetKnown(start, v);
        });
    }
    Ptr<word::Find> Find() override;
    // A range that ends with its paragraph's mark takes the font of the text before the mark: Writer reads a
    // range reaching into the next paragraph as mixed.
    Ptr<word::Font> Font() override {
        if (!spans_.empty()) return MakeFont(doc_, SpansAsOne(spans_));
        if (const MappedParagraph* m = LayoutParagraph()) {
            // Not empty: its own range is the text before its mark.
            if (!m->steps.empty() && m->steps.back() > 0) {
                Reference<XTextCursor> c;
                Read(doc_, "Range.Cursor", [&] { c = story_->createTextCursorByRange(m->para); });
                return MakeFont(doc_, Rg(c));
            }
        }
        MakeNow();
        Reference<XTextCursor> c = story_->createTextCursorByRange(Rg(cur_));
        const std::string text = StoryText(c);
        if (text.size() > 1 && text.back() == '\r') c->goLeft(1, true);
        return MakeFont(doc_, Rg(c));
    }
    Ptr<word::ParagraphFormat> ParagraphFormat() override {
        Ptr<word::ParagraphFormat> pf;
        Invoke(doc_, "Range.ParagraphFormat", [&] {
            if (const MappedParagraph* m = LayoutParagraph()) {
                // Its own range is the span without its mark.
                pf = MakeParagraphFormat(doc_, Rg(story_->createTextCursorByRange(m->para)));
                return;
            }
            Make();
            pf = MakeParagraphFormat(doc_, spans_.empty() ? Rg(ParagraphSpan(story_, Rg(cur_))) : SpansAsOne(spans_));
        });
        return pf;
    }
    // The fields of the range's story: across a table's edge they would be more than the range's.
    Ptr<word::Fields> Fields() override {
        WholeOnly("Range.Fields");
        return MakeFields(doc_, story_);
    }
    Ptr<word::Paragraphs> Paragraphs() override {
        if (spans_.empty()) {
            // A whole main text without tables walks as the story does.
            if (deferred_ && !deferred_->layout && all_ && whole_ && TablesIn(doc_) == 0)
                return MakeParagraphs(doc_, story_, Reference<XTextRange>(story_, UNO_QUERY), false, true);
            MakeNow();
            return MakeParagraphs(doc_, story_, Rg(cur_), false, all_ && whole_);
        }
        Ptr<word::Paragraphs> p;
        Invoke(doc_, "Range.Paragraphs", [&] { p = MakeParagraphs(doc_, Body(doc_), SpansAsOne(spans_), true); });
        return p;
    }
    Ptr<word::Sections> Sections() override {
        WholeOnly("Range.Sections");
        // A whole story, its leading tables included, lies in every section: no position to place.
        if (whole_ && all_) return MakeSections(doc_, story_, nullptr);
        MakeNow();
        return MakeSections(doc_, story_, Rg(cur_));
    }
    Ptr<word::InlineShapes> InlineShapes() override {
        WholeOnly("Range.InlineShapes");
        MakeNow();
        return MakeInlineShapes(doc_, story_, cur_);
    }
    // The links of the range's story: across a table's edge, the main text's (its cells' too).
    Ptr<word::Hyperlinks> Hyperlinks() override {
        if (spans_.empty()) return MakeStoryHyperlinks(doc_, story_);
        Ptr<word::Hyperlinks> h;
        Invoke(doc_, "Range.Hyperlinks", [&] { h = MakeStoryHyperlinks(doc_, Body(doc_)); });
        return h;
    }
    Ptr<word::Characters> Characters() override;
    long Bold() override {
        return InvokeR<long>(doc_, "Range.Bold", [&] {
            Make();
            Reference<css::beans::XPropertySet> p(spans_.empty() ? Rg(cur_) : SpansAsOne(spans_), UNO_QUERY_THROW);
            float w = 100;
            Any v = p->getPropertyValue("CharWeight");
            if (!(v >>= w)) return word::Undefined;
            return w > 100 ? word::True : word::False;
        });
    }
    void Bold(long v) override {
        Invoke(doc_, "Range.Bold", [&] {
            Make();
            // Chinese text takes its weight from the East Asian one.
            const Any w(v != word::False ? 150.0f : 100.0f);
            // Both in one call where the range is the engine's own.
            if (spans_.empty()) {
                Reference<css::beans::XMultiPropertySet> m(Rg(cur_), UNO_QUERY);
                if (m.is()) {
                    SetAtOnce(m, {{"CharWeight", w}, {"CharWeightAsian", w}});
                    return;
                }
            }
            Reference<css::beans::XPropertySet> p(spans_.empty() ? Rg(cur_) : SpansAsOne(spans_), UNO_QUERY_THROW);
            p->setPropertyValue("CharWeight", w);
            p->setPropertyValue("CharWeightAsian", w);
        });
    }
    void Select() override {
        Invoke(doc_, "Range.Select", [&] {
            Make();
            doc_->selText = story_;
            doc_->selCursor = story_->createTextCursorByRange(Rg(cur_));
            doc_->selOffsets.reset();
            // Offsets the range knows, where its cursor holds all it covers.
            if (spans_.empty() && !mark_)
                if (const Known* k = Resolve(false))
                    doc_->selOffsets =
                        DocState::SelectionOffsets{k->start, k->end, doc_->edits, doc_->selMoves, doc_->selCursor, {}};
            doc_->selSpans = spans_;
            if (!spans_.empty()) doc_->selSpans.front().cursor = doc_->selCursor;
            doc_->selSpansCursor = doc_->selCursor;
            // Selected right after Section.Range made it, the range still starts where its section does.
            doc_->selSection.reset();
            if (section_ && sectionCall_ + 1 == doc_->calls)
                doc_->selSection = DocState::SelectionSection{*section_, doc_->edits, doc_->selMoves, doc_->selCursor};
            doc_->app->SetActive(doc_);
        });
    }
    void InsertAfter(const word::Text& t) override {
        Invoke(doc_, "Range.InsertAfter", [&] {
            Make();
            if (!spans_.empty()) {
                // After the last stretch, which grows by the new text.
                TextSpan& last = spans_.back();
                const bool wasEmpty = last.cursor->isCollapsed();
                Reference<XTextRange> start = last.cursor->getStart();
                Reference<XTextCursor> at = last.text->createTextCursorByRange(last.cursor->getEnd());
                SetStoryText(last.text, at, t);
                last.cursor = wasEmpty ? CursorAt(last.text, OffsetOf(last.text, at->getEnd()) - StepsOf(t))
                                       : last.text->createTextCursorByRange(start);
                last.cursor->gotoRange(at->getEnd(), true);
                return;
            }
            Reference<XTextRange> start = cur_->getStart();
            const bool wasEmpty = cur_->isCollapsed();
            Reference<XTextCursor> at = story_->createTextCursorByRange(cur_->getEnd());
            SetStoryText(story_, at, t);
            Reselect(wasEmpty ? Reference<XTextRange>() : start, at->getEnd(), false, wasEmpty ? t : std::string());
        });
    }
    void InsertBefore(const word::Text& t) override {
        Invoke(doc_, "Range.InsertBefore", [&] {
            Make();
            Reference<XTextRange> end = cur_->getEnd();
            Reference<XTextCursor> at = story_->createTextCursorByRange(cur_->getStart());
            const long startOffset = OffsetOf(story_, Rg(at));
            SetStoryText(story_, at, t);
            cur_ = CursorAt(story_, startOffset);
            cur_->gotoRange(end, true);
            if (!spans_.empty()) spans_.front().cursor = cur_;
        });
    }
    long Delete(OptLong, OptLong) override {
        WholeOnly("Range.Delete");
        const std::uint64_t before = doc_->edits;
        const long emptyPara = KeptEmptyParagraph();
        const long deleted = InvokeR<long>(doc_, "Range.Delete", [&] {
            Make();
            // An empty paragraph of the layout is its mark alone: a step to delete, and no character to carry a link.
            if (emptyPara > 0) {
                cur_->setString(OUString());
                return 1L;
            }
            const bool clearStory = whole_ && !IsMainText(doc_, story_);
            if (cur_->isCollapsed() && !clearStory) return 0L;
            if (clearStory) cur_ = WithoutTables(doc_, story_);
            // The link goes with its text: a link target left on the place where the text stood would take in
            // the text that comes after it.
            Reference<css::beans::XPropertyState> st(cur_, UNO_QUERY);
            if (st.is() && st->getPropertyState("HyperLinkURL") != css::beans::PropertyState_DEFAULT_VALUE)
                RemoveLink(cur_);
            cur_->setString(OUString());
            return 1L;
        });
        if (deleted && emptyPara > 0) KeepLayoutWithout(doc_, before, emptyPara);
        return deleted;
    }
    // This range is a paragraph of the layout kept now, taken whole and nothing else done with it yet, empty,
    // not the last and followed by one of the main text (no table, no page style starting at either): its number
    // (1 the first), else 0. Its deletion joins it to the next one, which the engine keeps as it was.
    long KeptEmptyParagraph() {
        if (!deferred_ || !deferred_->layout || deferred_->para <= 0 || deferred_->made.is() || cur_.is() ||
            deferred_->lost || !spans_.empty())
            return 0;
        const auto& kept = doc_->layout;
        if (kept.value != deferred_->layout || kept.at != doc_->edits) return 0;
        const MainLayout& l = *kept.value;
        const std::size_t i = static_cast<std::size_t>(deferred_->para - 1);
        if (i + 1 >= l.paras.size()) return 0;
        const Reference<XText> body = Body(doc_);
        const MappedParagraph &m = l.paras[i], &next = l.paras[i + 1];
        if (m.steps.back() != 0 || m.text.get() != body.get() || next.text.get() != body.get() || m.startsSection ||
            next.startsSection || deferred_->end - deferred_->start != 1)
            return 0;
        return TablesIn(doc_) == 0 ? deferred_->para : 0;
    }
    void TCSCConverter(long direction, OptLong CommonTerms, OptLong UseVariants) override {
        const bool common = CommonTerms.value_or(word::False) != 0, variants = UseVariants.value_or(word::False) != 0;
        MakeNow();
        if (spans_.empty()) return ConvertChineseRange(doc_, story_, cur_, direction, common, variants);
        // Every stretch one way, decided on the whole range's text; an empty stretch has nothing to convert (a
        // caret would convert its whole text).
        if (direction == tcsc::Auto) direction = ChineseDirectionOf(Text());
        for (const TextSpan& sp : spans_) {
            bool empty = true;
            Invoke(doc_, "Range.TCSCConverter", [&] { empty = sp.cursor->isCollapsed(); });
            if (!empty) ConvertChineseRange(doc_, sp.text, sp.cursor, direction, common, variants);
        }
    }

    DocPtr doc_;
    Reference<XText> story_;
    Reference<XTextCursor> cur_;
    // Made as the paragraph of this number in the main text's list, at this change count, over this cursor.
    long paraIndex_ = 0;
    std::uint64_t paraAt_ = 0;
    Reference<XTextCursor> paraCur_;  // held, so that no later cursor can take its place in memory
    bool whole_;
    // The range ends with a paragraph mark that its cursor cannot hold: the story's last, a cell's last, or
    // one before a table (a step over it takes the table whole). Counted and shown, never deleted.
    bool mark_;
    // Across a table's edge: the stretches in order (story_ and cur_ are the first); empty within one text.
    std::vector<TextSpan> spans_;
    // The main text's range whose cursor is not made yet (cur_ is null until then).
    std::shared_ptr<DeferredCursor> deferred_;
    // The one paragraph of the layout this range still stands for, its cursor not made yet; null otherwise.
    const MappedParagraph* LayoutParagraph() const {
        if (!deferred_ || deferred_->para <= 0 || deferred_->made.is() || !deferred_->layout) return nullptr;
        return &deferred_->layout->paras[static_cast<std::size_t>(deferred_->para - 1)];
    }
    // The cursor, made now when it was deferred. Inside a member's call.
    void Make() {
        if (!deferred_) return;
        Reference<XTextCursor> c = MakeDeferred(*doc_, *deferred_);
        if (known_ && known_->def == deferred_) {
            known_->def.reset();
            known_->cur = c;
        }
        cur_ = c;
        deferred_.reset();
    }
    // The same, as a call of its own (a member that hands the cursor on).
    void MakeNow() {
        if (deferred_) Read(doc_, "Range.Cursor", [&] { Make(); });
    }
    // Defers the range's cursor to [start, end) of the main text while the layout is kept and the main text has
    // no table.
    void DeferTo(std::shared_ptr<DeferredCursor> d, long start, long end) {
        deferred_ = std::move(d);
        doc_->deferred.push_back(deferred_);
        cur_.clear();
        whole_ = mark_ = all_ = false;
        spans_.clear();
        known_ = Known{start, end, doc_->edits, nullptr, deferred_};
    }
    // The whole main text as Document.Range made it, its cursor not made yet.
    bool FreshBody() const {
        return all_ && whole_ && deferred_ && !deferred_->layout && !deferred_->byOffsets && !deferred_->made.is() &&
               spans_.empty();
    }
    // Defers the cursor to [start, end) of the main text (end -1: to its end) by cursor steps, where both stand
    // no further than a caret whose offset is known: those steps are there to take. Offsets are known only in a
    // main text without tables, where they are the cursor's steps.
    bool DeferByCaret(long start, long end) {
        const auto* sel = KnownSelectionOffsets(doc_);
        if (!sel || story_.get() != Body(doc_).get() || !spans_.empty()) return false;
        if (start < 0 || start > sel->end || end > sel->end || (end >= 0 && end < start)) return false;
        auto d = std::make_shared<DeferredCursor>();
        d->byOffsets = true;
        d->start = start;
        d->end = end;
        DeferTo(std::move(d), start, end);
        if (end < 0) known_.reset();
        return true;
    }
    bool Defer(long start, long end) {
        if (story_.get() != Body(doc_).get() || TablesIn(doc_) != 0 || !spans_.empty()) return false;
        if (!doc_->layout.value || doc_->layout.at != doc_->edits) return false;
        auto d = std::make_shared<DeferredCursor>();
        d->layout = doc_->layout.value;
        d->start = start;
        d->end = end;
        DeferTo(std::move(d), start, end);
        return true;
    }

private:
    // The range's offsets in the main text, as the layout gave them: they hold while nothing was counted since
    // and the range keeps its cursor (every move of a range makes it a new one).
    struct Known {
        long start, end;
        std::uint64_t at;
        Reference<XTextCursor> cur;  // held, so that no later cursor can take its place in memory
        std::shared_ptr<DeferredCursor> def;  // while the cursor is not made
    };
    std::optional<Known> known_;
    const Known* Knows() const {
        if (known_ && known_->at == doc_->edits && known_->cur.get() == cur_.get() && known_->def == deferred_ &&
            spans_.empty())
            return &*known_;
        return nullptr;
    }
    void SetKnown(long start, long end) { known_ = Known{start, end, doc_->edits, cur_, deferred_}; }
    // The offsets from the layout, for the whole main text or one of its paragraphs in a document without
    // tables (where a cursor's steps and the layout's are one count). want: read the layout when a walk is
    // under way (see KeptLayout); else only a layout already kept answers.
    const Known* Resolve(bool want) {
        if (const Known* k = Knows()) return k;
        if (!spans_.empty() || (cur_.get() == nullptr && !deferred_)) return nullptr;
        const bool wholeMain = all_ && whole_;
        const bool paragraph =
            paraIndex_ > 0 && paraAt_ == doc_->edits && paraCur_.get() == cur_.get() && !deferred_;
        if (!wholeMain && !paragraph) return nullptr;
        if (story_.get() != Body(doc_).get() || TablesIn(doc_) != 0) return nullptr;
        const MainLayout* l = KeptLayout(doc_, want);
        if (!l) return nullptr;
        if (wholeMain) {
            SetKnown(0, LayoutEnd(*l));
        } else {
            // The layout and the list the paragraph came from must be one walk of one text.
            const auto& list = doc_->bodyParagraphs;
            if (!list.value || list.at != doc_->edits || list.value->size() != l->paras.size() ||
                paraIndex_ > static_cast<long>(l->paras.size()))
                return nullptr;
            const std::size_t i = static_cast<std::size_t>(paraIndex_ - 1);
            SetKnown(l->starts[i], l->starts[i] + l->paras[i].steps.back() + 1);
        }
        return Knows();
    }
    // A member this engine carries out in one text only fails on a range across a table's edge rather than
    // act on its first stretch alone.
    void WholeOnly(const char* member) {
        if (!spans_.empty())
            Fail(errnum::NotAvailable, std::string(member) + "：此范围跨越表格的边界，此引擎不能对整个范围执行此操作");
    }
    // Offsets of the main text and its cells are counted on the layout where the main text holds tables.
    long Offset(const Reference<XText>& text, const Reference<XTextRange>& pos) {
        if (CountedOnLayout(doc_, text)) {
            const long o = MainOffsetOf(MapMainText(doc_), text, pos);
            if (o >= 0) return o;
        }
        return OffsetOf(text, pos);
    }
    bool OnLayout() { return !spans_.empty() || CountedOnLayout(doc_, story_); }
    // A new start or end (-1: kept) on the layout: the range may reach over a table's edge.
    void SetOnLayout(long start, long end) {
        const bool startSet = start >= 0, endSet = end >= 0;
        const MainLayout l = MapMainText(doc_);
        auto offset = [&](const Reference<XText>& text, const Reference<XTextRange>& pos) {
            const long o = MainOffsetOf(l, text, pos);
            return o >= 0 ? o : OffsetOf(text, pos);
        };
        if (start < 0) start = all_ ? 0 : offset(spans_.empty() ? story_ : spans_.front().text, cur_->getStart());
        if (end < 0)
            end = spans_.empty() ? offset(story_, cur_->getEnd()) + (mark_ ? 1 : 0)
                                 : offset(spans_.back().text, spans_.back().cursor->getEnd());
        // A start set past the end takes the end with it, and an end set before the start the start.
        if (startSet && end < start) end = start;
        if (endSet && start > end) start = end;
        std::vector<TextSpan> spans = MainSpans(l, start, end);
        if (spans.empty()) return;
        story_ = spans.front().text;
        cur_ = spans.front().cursor;
        if (spans.size() == 1) spans.clear();
        spans_ = std::move(spans);
        whole_ = mark_ = all_ = false;
    }
    // After an insertion the range covers the new text (from `start`, or from where `inserted` begins).
    void Reselect(const Reference<XTextRange>& start, const Reference<XTextRange>& end, bool collapse,
                  const std::string& inserted = "") {
        if (start.is()) {
            cur_ = story_->createTextCursorByRange(start);
        } else {
            const long endOffset = OffsetOf(story_, end);
            cur_ = CursorAt(story_, endOffset - StepsOf(inserted));
        }
        if (!collapse) cur_->gotoRange(end, true);
    }
};

class RangeOwner : public FindOwner {
public:
    explicit RangeOwner(std::shared_ptr<OfficeRange> r) : r_(std::move(r)) {}
    DocPtr doc() override { return r_->doc_; }
    Reference<XText> story() override { return r_->story_; }
    Reference<XTextCursor> span() override {
        r_->Make();
        return r_->story_->createTextCursorByRange(Rg(r_->cur_));
    }
    void MoveTo(const Reference<XTextRange>& hit) override {
        r_->Make();
        r_->cur_ = r_->story_->createTextCursorByRange(hit);
        r_->whole_ = r_->mark_ = r_->all_ = false;
        r_->spans_.clear();
    }

private:
    std::shared_ptr<OfficeRange> r_;
};

// The characters of a range across a table's edge, by their offsets in the main text: each paragraph mark
// between its stretches is one.
class SpanCharacters : public word::Characters {
public:
    SpanCharacters(DocPtr doc, long start, long end) : doc_(std::move(doc)), start_(start), end_(end) {}
    long Count() override { return end_ - start_; }
    Ptr<word::Range> Item(long index) override {
        if (index < 1 || index > end_ - start_) Fail(errnum::NoSuchItem, "Characters.Item：集合中没有此成员");
        Ptr<word::Range> r;
        Invoke(doc_, "Characters.Item", [&] {
            std::vector<TextSpan> spans = MainSpans(MapMainText(doc_), start_ + index - 1, start_ + index);
            if (spans.empty()) Fail(errnum::NoSuchItem, "Characters.Item：集合中没有此成员");
            r = MakeRange(doc_, spans);
        });
        return r;
    }

private:
    DocPtr doc_;
    long start_, end_;
};

Ptr<word::Find> OfficeRange::Find() {
    WholeOnly("Range.Find");
    MakeNow();
    return MakeFind(std::make_shared<RangeOwner>(shared_from_this()));
}

Ptr<word::Characters> OfficeRange::Characters() {
    if (!spans_.empty()) return std::make_shared<SpanCharacters>(doc_, Start(), End());
    long known = -1;
    Ptr<word::Characters> chars;
    Read(doc_, "Range.Characters", [&] {
        if (const Known* k = Resolve(true)) known = k->end - k->start;
        if (deferred_ && known >= 0) {
            chars = MakeCharacters(doc_, story_, nullptr, mark_, known, deferred_);
            return;
        }
        Make();
        chars = MakeCharacters(doc_, story_, story_->createTextCursorByRange(Rg(cur_)), mark_, known);
    });
    return chars;
}

}  // namespace

Ptr<word::Range> MakeRange(const DocPtr& doc, const Reference<XText>& text, const Reference<XTextRange>& range) {
    const bool whole = Reference<XTextRange>(text, UNO_QUERY) == range;
    auto r = std::make_shared<OfficeRange>(doc, text, text->createTextCursorByRange(range), whole, false);
    r->all_ = whole;
    return r;
}

Ptr<word::Range> MakeRange(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextCursor>& cur,
                           bool wholeStory, bool markOutside) {
    return std::make_shared<OfficeRange>(doc, story, cur, wholeStory, markOutside);
}

Ptr<word::Range> MakeSectionRange(const DocPtr& doc, const Reference<XText>& body, const Reference<XTextCursor>& cur,
                                  long section) {
    auto r = std::make_shared<OfficeRange>(doc, body, cur, false, false);
    r->section_ = section;
    r->sectionCall_ = doc->calls;
    return r;
}

Ptr<word::Range> MakeRange(const DocPtr& doc, const std::vector<TextSpan>& spans) {
    auto r = std::make_shared<OfficeRange>(doc, spans.front().text, spans.front().cursor, false, false);
    if (spans.size() > 1) r->spans_ = spans;
    return r;
}

Ptr<word::Range> MakeBodyRange(const DocPtr& doc) {
    Reference<XText> body = Body(doc);
    auto r = std::make_shared<OfficeRange>(doc, body, nullptr, true, false);
    r->all_ = true;
    r->deferred_ = std::make_shared<DeferredCursor>();
    doc->deferred.push_back(r->deferred_);
    return r;
}

Ptr<word::Range> MakeLayoutParagraphRange(const DocPtr& doc, long index) {
    const auto& l = doc->layout.value;
    const std::size_t i = static_cast<std::size_t>(index - 1);
    auto d = std::make_shared<DeferredCursor>();
    d->layout = l;
    d->para = index;
    d->start = l->starts[i];
    d->end = l->starts[i] + l->paras[i].steps.back() + 1;
    d->last = i + 1 == l->paras.size();
    auto r = std::make_shared<OfficeRange>(doc, Body(doc), nullptr, false, false);
    const long start = d->start, end = d->end;
    const bool last = d->last;
    r->DeferTo(std::move(d), start, end);
    // As the paragraph's own walk makes the last one: over the rest of the story, the mark outside.
    if (last) r->whole_ = r->mark_ = true;
    return r;
}

void HintParagraph(const Ptr<word::Range>& r, long index) {
    auto* range = dynamic_cast<OfficeRange*>(r.get());
    if (!range) return;
    range->paraIndex_ = index;
    range->paraAt_ = range->doc_->edits;
    range->paraCur_ = range->cur_;
}

const Reference<XTextCursor>* RangeCursor(const Ptr<word::Range>& r) {
    auto* range = dynamic_cast<OfficeRange*>(r.get());
    if (!range) return nullptr;
    range->MakeNow();
    return &range->cur_;
}

}  // namespace word::office
