// Paragraphs on Writer: the paragraphs that a range touches.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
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

class OfficeParagraph : public word::Paragraph {
public:
    OfficeParagraph(DocPtr doc, Reference<XText> story, Reference<XTextRange> para)
        : doc_(std::move(doc)), story_(std::move(story)), para_(std::move(para)) {}
    Ptr<word::Range> Range() override {
        Ptr<word::Range> r;
        Invoke(doc_, "Paragraph.Range", [&] {
            // A paragraph's range ends with its paragraph mark; the last one's mark is the story's end.
            Reference<XTextCursor> c = story_->createTextCursorByRange(para_->getStart());
            c->gotoRange(para_->getEnd(), true);
            const bool markTaken = c->goRight(1, true);
            r = MakeRange(doc_, story_, c, !markTaken);
        });
        return r;
    }
    Ptr<word::Paragraph> Next() override {
        Ptr<word::Paragraph> next;
        Invoke(doc_, "Paragraph.Next", [&] {
            if (!start_.is()) Mark(para_->getStart());
            // Deleted with its mark: where it began and where its successor began are one place now, and the
            // paragraph standing there comes next.
            if (next_.is()) {
                bool deleted = false;
                try {
                    Reference<css::text::XTextRangeCompare> cmp(story_, UNO_QUERY_THROW);
                    deleted = cmp->compareRegionStarts(Rg(start_), Rg(next_)) == 0;
                } catch (const css::lang::IllegalArgumentException&) {
                }
                next = At(doc_, story_, deleted ? Rg(start_) : Rg(next_));
            }
        });
        return next;
    }

    // The paragraph at a position, as the collection's enumeration meets it: where it begins and where the
    // next one begins are kept as cursors, which the engine moves with every edit.
    static Ptr<OfficeParagraph> At(const DocPtr& doc, const Reference<XText>& story, const Reference<XTextRange>& pos) {
        Reference<css::text::XParagraphCursor> pc(story->createTextCursorByRange(pos), UNO_QUERY_THROW);
        pc->gotoStartOfParagraph(false);
        Reference<css::text::XParagraphCursor> span(story->createTextCursorByRange(pc->getStart()), UNO_QUERY_THROW);
        span->gotoEndOfParagraph(true);
        auto p = std::make_shared<OfficeParagraph>(doc, story, Rg(span));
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
    Reference<XTextCursor> start_, next_;
};

class OfficeParagraphs : public word::Paragraphs {
public:
    OfficeParagraphs(DocPtr doc, Reference<XText> story, Reference<XTextRange> range)
        : doc_(std::move(doc)), story_(std::move(story)), range_(std::move(range)) {}
    long Count() override {
        Load();
        return static_cast<long>(paras_.size());
    }
    Ptr<word::Paragraph> First() override {
        Ptr<word::Paragraph> first;
        Invoke(doc_, "Paragraphs.First", [&] {
            Reference<XTextRange> at = range_.is() ? range_->getStart() : story_->getStart();
            first = OfficeParagraph::At(doc_, story_, at);
        });
        return first;
    }
    Ptr<word::Paragraph> Item(long index) override {
        Load(index);
        if (index < 1 || index > static_cast<long>(paras_.size()))
            Fail(errnum::NoSuchItem, "Paragraphs.Item：集合中没有此成员");
        return std::make_shared<OfficeParagraph>(doc_, story_, paras_[static_cast<size_t>(index - 1)]);
    }

private:
    // The paragraphs up to the one asked for (all by default): the enumeration goes no further than needed.
    void Load(long upTo = -1) {
        if (loaded_ || (upTo >= 1 && static_cast<long>(paras_.size()) >= upTo)) return;
        Invoke(doc_, "Paragraphs", [&] {
            if (!en_.is()) {
                Reference<css::container::XEnumerationAccess> ea(range_, UNO_QUERY);
                if (!ea.is()) ea.set(story_, UNO_QUERY_THROW);
                en_ = ea->createEnumeration();
            }
            while ((upTo < 1 || static_cast<long>(paras_.size()) < upTo) && en_->hasMoreElements()) {
                Reference<css::lang::XServiceInfo> si(en_->nextElement(), UNO_QUERY);
                if (!si.is() || !si->supportsService("com.sun.star.text.Paragraph"))
                    continue;  // tables are passed over
                paras_.emplace_back(si, UNO_QUERY);
            }
            if (upTo < 1) loaded_ = true;
        });
    }
    DocPtr doc_;
    Reference<XText> story_;
    Reference<XTextRange> range_;
    std::vector<Reference<XTextRange>> paras_;
    Reference<css::container::XEnumeration> en_;
    bool loaded_ = false;
};

}  // namespace

Ptr<word::Paragraphs> MakeParagraphs(const DocPtr& doc, const Reference<XText>& text,
                                     const Reference<XTextRange>& range) {
    return std::make_shared<OfficeParagraphs>(doc, text, range);
}

}  // namespace word::office
