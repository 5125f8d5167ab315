// Paragraphs on Writer: the paragraphs that a range touches.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include "word/office/office_model.h"

namespace word::office {

using css::text::XText;
using css::text::XTextCursor;
using css::text::XTextRange;
using css::uno::Any;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Whether the document holds a table: only then can a paragraph stand in a text other than its story.
bool HoldsTables(const DocPtr& doc) {
    return TablesIn(doc) != 0;
}

bool SameStart(const Reference<css::text::XTextRangeCompare>& cmp, const Reference<XTextRange>& a,
               const Reference<XTextRange>& b) {
    try {
        return cmp->compareRegionStarts(a, b) == 0;
    } catch (const css::uno::Exception&) {
        return false;  // not of the same text
    }
}

class OfficeParagraph : public word::Paragraph {
public:
    // story: the text the paragraph stands in (a cell for a table's paragraph); top: the story its collection
    // walks, whose paragraphs in order Next follows across cells.
    OfficeParagraph(DocPtr doc, Reference<XText> story, Reference<XTextRange> para, Reference<XText> top = nullptr)
        : doc_(std::move(doc)), story_(std::move(story)), para_(std::move(para)), top_(top.is() ? top : story_) {}
    Ptr<word::Range> Range() override {
        Ptr<word::Range> r;
        Invoke(doc_, "Paragraph.Range", [&] {
            // From the layout kept at this count: the cursor is made when a member needs it. A paragraph's range
            // ends with its paragraph mark; the last one's mark is the story's end.
            if (const long i = LayoutIndex()) {
                r = MakeLayoutParagraphRange(doc_, i);
                return;
            }
            Reference<XTextCursor> c = story_->createTextCursorByRange(para_->getStart());
            c->gotoRange(para_->getEnd(), true);
            if (!c->goRight(1, true)) {
                // The story's or a cell's last mark.
                r = MakeRange(doc_, story_, c, story_.get() == top_.get(), true);
                Hint(r);
                return;
            }
            // A step over the mark of a paragraph before a table takes the table whole.
            if (!HoldsTables(doc_)) {
                r = MakeRange(doc_, story_, c, false);
                Hint(r);
                return;
            }
            const OUString over = c->getString();
            const sal_Int32 n = over.getLength() - para_->getString().getLength();
            if (n > 2 || (n >= 1 && over[over.getLength() - 1] != u'\n' && over[over.getLength() - 1] != u'\r')) {
                c->gotoRange(para_->getEnd(), false);
                c->gotoRange(para_->getStart(), true);
                r = MakeRange(doc_, story_, c, false, true);
                return;
            }
            r = MakeRange(doc_, story_, c, false);
        });
        return r;
    }
    Ptr<word::Paragraph> Next() override {
        Ptr<word::Paragraph> next;
        Invoke(doc_, "Paragraph.Next", [&] {
            if (!start_.is()) Mark(para_->getStart());
            // Deleted with its mark: where it began and where its successor began are one place now, and the
            // paragraph standing there comes next.
            bool deleted = false;
            if (next_.is()) {
                try {
                    Reference<css::text::XTextRangeCompare> cmp(story_, UNO_QUERY_THROW);
                    deleted = cmp->compareRegionStarts(Rg(start_), Rg(next_)) == 0;
                } catch (const css::uno::Exception&) {
                    // The next paragraph stands in another text (a table's cell): this one was not deleted.
                }
            }
            if (!HoldsTables(doc_)) {
                if (next_.is())
                    next = At(doc_, story_, deleted ? Rg(start_) : Rg(next_), top_,
                              index_ > 0 ? (deleted ? index_ : index_ + 1) : 0);
                return;
            }
            // Tables in the way: the walk of the whole story in order finds the paragraph after this one, by its
            // number when the collection gave one (a cell's text cannot always place its own paragraphs), else
            // by where this one begins.
            Reference<css::text::XTextRangeCompare> cmp(story_, UNO_QUERY_THROW);
            const long target = index_ > 0 ? (deleted ? index_ : index_ + 1) : 0;
            long at = 0;
            bool found = false;
            WalkParagraphs(top_, [&](const Reference<css::container::XEnumerationAccess>& para,
                                     const Reference<XText>& text) {
                if (next) return;
                Reference<XTextRange> r(para, UNO_QUERY);
                if (target > 0) {
                    if (++at == target) next = At(doc_, text, r->getStart(), top_, target);
                } else if (found) {
                    next = At(doc_, text, r->getStart(), top_);
                } else if (SameStart(cmp, r, Rg(start_))) {
                    if (deleted) next = At(doc_, text, r->getStart(), top_);
                    found = true;
                }
            });
        });
        return next;
    }

    // The paragraph at a position, as the collection's enumeration meets it: where it begins and where the
    // next one begins are kept as cursors, which the engine moves with every edit.
    static Ptr<OfficeParagraph> At(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextRange>& pos,
                                   const Reference<XText>& top, long index = 0) {
        Reference<css::text::XParagraphCursor> pc(story->createTextCursorByRange(pos), UNO_QUERY_THROW);
        pc->gotoStartOfParagraph(false);
        Reference<css::text::XParagraphCursor> span(story->createTextCursorByRange(pc->getStart()), UNO_QUERY_THROW);
        span->gotoEndOfParagraph(true);
        auto p = std::make_shared<OfficeParagraph>(doc, story, Rg(span), top);
        p->index_ = index;
        p->Mark(pc->getStart());
        return p;
    }

private:
    void Mark(const Reference<XTextRange>& begin) {
        start_ = story_->createTextCursorByRange(begin);
        Reference<css::text::XParagraphCursor> n(story_->createTextCursorByRange(begin), UNO_QUERY_THROW);
        if (n->gotoNextParagraph(false)) next_.set(n, UNO_QUERY);
    }
    DocPtr doc_;
    Reference<XText> story_;
    Reference<XTextRange> para_;
    Reference<XText> top_;
    Reference<XTextCursor> start_, next_;

public:
    long index_ = 0;  // its number in the walk of `top_` (1 the first), 0 when not known
    // Its number in the main text's kept list read at this count (0: not taken from it).
    long bodyIndex_ = 0;
    std::optional<std::uint64_t> bodyIndexAt_;

private:
    // Its number in the main text's layout kept at this count, when the main text holds no table; else 0.
    long LayoutIndex() {
        if (bodyIndex_ <= 0 || bodyIndexAt_ != doc_->edits || story_.get() != top_.get()) return 0;
        const auto& l = doc_->layout;
        const auto& list = doc_->bodyParagraphs;
        if (!l.value || l.at != doc_->edits || !list.value || list.at != doc_->edits) return 0;
        if (story_.get() != Body(doc_).get() || HoldsTables(doc_)) return 0;
        const std::size_t i = static_cast<std::size_t>(bodyIndex_ - 1);
        if (l.value->paras.size() != list.value->size() || i >= l.value->paras.size()) return 0;
        if (l.value->paras[i].para.get() != para_.get()) return 0;
        return bodyIndex_;
    }
    void Hint(const Ptr<word::Range>& r) {
        if (bodyIndex_ > 0 && bodyIndexAt_ == doc_->edits && story_.get() == top_.get()) HintParagraph(r, bodyIndex_);
    }
};

class OfficeParagraphs : public word::Paragraphs {
public:
    OfficeParagraphs(DocPtr doc, Reference<XText> story, Reference<XTextRange> range, bool ownTexts, bool wholeRange)
        : doc_(std::move(doc)), story_(std::move(story)), range_(std::move(range)), ownTexts_(ownTexts),
          wholeRange_(wholeRange) {}
    long Count() override {
        Load();
        return static_cast<long>(paras_.size());
    }
    Ptr<word::Paragraph> First() override {
        Ptr<word::Paragraph> first;
        Invoke(doc_, "Paragraphs.First", [&] {
            const bool whole = !range_.is() || range_ == Reference<XTextRange>(story_, UNO_QUERY);
            Reference<XTextRange> at = whole ? nullptr : range_->getStart();
            if (whole || !InStory(story_, at)) {
                // From the enumeration: a story's start (and the range's when it starts in a cell) lies after a
                // table that the story begins with.
                Load(1);
                if (paras_.empty()) return;
                at = paras_.front().para->getStart();
                first = OfficeParagraph::At(doc_, paras_.front().text, at, story_, whole ? 1 : 0);
                return;
            }
            first = OfficeParagraph::At(doc_, story_, at, story_);
        });
        return first;
    }
    Ptr<word::Paragraph> Item(long index) override {
        Load(index);
        if (index < 1 || index > static_cast<long>(paras_.size()))
            Fail(errnum::NoSuchItem, "Paragraphs.Item：集合中没有此成员");
        const Para& p = paras_[static_cast<size_t>(index - 1)];
        auto para = std::make_shared<OfficeParagraph>(doc_, p.text, p.para, story_);
        if (!range_.is() || range_ == Reference<XTextRange>(story_, UNO_QUERY)) para->index_ = index;
        if (bodyAt_) {
            para->bodyIndex_ = index;
            para->bodyIndexAt_ = bodyAt_;
            // Counted since the list was read, the paragraph may still stand at this number in the list kept now
            // (one after it was deleted): it is then that list's paragraph, and its range comes from the layout.
            const auto& now = doc_->bodyParagraphs;
            if (*bodyAt_ != doc_->edits && now.value && now.at == doc_->edits &&
                index <= static_cast<long>(now.value->size()) &&
                (*now.value)[static_cast<std::size_t>(index - 1)].para.get() == p.para.get())
                para->bodyIndexAt_ = doc_->edits;
        }
        return para;
    }

private:
    // The paragraphs up to the one asked for (all by default): the enumeration goes no further than needed.
    // A table's cells hold paragraphs of the document, in their order (row by row, nested tables entered):
    // each is taken with the cell it stands in.
    // The main text's whole list is read once and kept while the document is unchanged.
    void Load(long upTo = -1) {
        if (loaded_ || (upTo >= 1 && static_cast<long>(paras_.size()) >= upTo)) return;
        Invoke(doc_, "Paragraphs", [&] {
            if (paras_.empty() && !en_.is() && story_.get() == Body(doc_).get() && WholeStory()) {
                // A main text of mere characters has its layout read at the cost of the list, and gives the list
                // with it: every position of its paragraphs is then known at no cost.
                const auto& list = doc_->bodyParagraphs;
                if (!(list.value && list.at == doc_->edits) && !AnchorsInBody(doc_) && !HoldsTables(doc_))
                    MainTextLayout(doc_);
                paras_ = *KeptOrRead(doc_, doc_->bodyParagraphs, [&] {
                    Enumerate(-1);
                    return paras_;
                });
                loaded_ = true;
                if (doc_->bodyParagraphs.value) bodyAt_ = doc_->bodyParagraphs.at;
                return;
            }
            Enumerate(upTo);
        });
    }
    // The range covers the whole story: none given, the story itself, or a range over all of it (whose
    // enumeration is the story's as long as no table stands where a cursor of the story begins).
    bool WholeStory() {
        return !range_.is() || range_ == Reference<XTextRange>(story_, UNO_QUERY) || (wholeRange_ && !HoldsTables(doc_));
    }
    void Enumerate(long upTo) {
        {
            if (!en_.is()) {
                Reference<css::container::XEnumerationAccess> ea(range_, UNO_QUERY);
                if (!ea.is()) ea.set(story_, UNO_QUERY_THROW);
                en_ = ea->createEnumeration();
            }
            while ((upTo < 1 || static_cast<long>(paras_.size()) < upTo) && !ended_) {
                Any element;
                if (!NextElement(en_, element)) {
                    ended_ = true;
                    break;
                }
                // Mostly paragraphs: asked first, a table only when it is none. Of what a text enumerates, only a
                // paragraph is a text range.
                Reference<XTextRange> para(element, UNO_QUERY);
                if (para.is()) {
                    paras_.push_back({para, ownTexts_ ? para->getText() : story_});
                    continue;
                }
                Reference<css::text::XTextTable> table(element, UNO_QUERY);
                if (table.is()) {
                    WalkTableParagraphs(table, [&](const Reference<css::container::XEnumerationAccess>& para,
                                                   const Reference<XText>& cell) {
                        paras_.push_back({Reference<XTextRange>(para, UNO_QUERY), cell});
                    });
                    continue;
                }
            }
            if (upTo < 1) loaded_ = true;
        }
    }
    using Para = DocState::KeptParagraph;
    DocPtr doc_;
    Reference<XText> story_;
    Reference<XTextRange> range_;
    bool ownTexts_;
    std::vector<Para> paras_;
    Reference<css::container::XEnumeration> en_;
    bool wholeRange_;
    bool loaded_ = false;
    bool ended_ = false;  // the enumeration gave its last element
    // The list is the main text's kept one, read at this count.
    std::optional<std::uint64_t> bodyAt_;
};

}  // namespace

Ptr<word::Paragraphs> MakeParagraphs(const DocPtr& doc, const Reference<XText>& text,
                                     const Reference<XTextRange>& range, bool ownTexts, bool wholeRange) {
    return std::make_shared<OfficeParagraphs>(doc, text, range, ownTexts, wholeRange);
}

int TablesIn(const DocPtr& doc) {
    return *KeptOrRead(doc, doc->tables, [&] {
        if (!TablesInFile(doc)) return 0;
        Reference<css::text::XTextTablesSupplier> ts(doc->component, UNO_QUERY);
        return ts.is() ? (ts->getTextTables()->hasElements() ? 1 : 0) : -1;
    });
}

}  // namespace word::office
