// Characters of a range on Writer: one per cursor step.
#include <algorithm>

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

class OfficeCharacters : public word::Characters {
public:
    OfficeCharacters(DocPtr doc, Reference<XText> story, Reference<XTextCursor> cur, bool withFinalMark, long known,
                     std::shared_ptr<DeferredCursor> deferred)
        : doc_(std::move(doc)), story_(std::move(story)), cur_(std::move(cur)), final_(withFinalMark), known_(known),
          knownAt_(doc_->edits), deferred_(std::move(deferred)) {}
    long Count() override {
        return InvokeR<long>(doc_, "Characters.Count", [&] {
            if (known_ >= 0 && knownAt_ == doc_->edits) return known_;
            Make();
            return Steps() + (final_ ? 1L : 0L);
        });
    }
    Ptr<word::Range> Item(long index) override {
        Ptr<word::Range> r;
        Invoke(doc_, "Characters.Item", [&] {
            Make();
            const long first = OffsetOf(story_, cur_->getStart());
            const long n = OffsetOf(story_, cur_->getEnd()) - first;
            if (index < 1 || index > n) Fail(errnum::NoSuchItem, "Characters.Item：集合中没有此成员");
            const long start = first + index - 1;
            Reference<XTextCursor> c = CursorAt(story_, start);
            c->goRight(1, true);
            r = MakeRange(doc_, story_, c, false);
        });
        return r;
    }

private:
    // One character per cursor step, as the offsets count. The range's text gives the count unless a field
    // (one step, shown as its result) stands in it: one move of a cursor by that count tells.
    long Steps() {
        const long guess = StepsOf(StoryText(Rg(cur_)));
        Reference<css::text::XTextRangeCompare> cmp(story_, UNO_QUERY);
        if (cmp.is()) {
            Reference<XTextCursor> c = story_->createTextCursorByRange(cur_->getStart());
            bool moved = true;
            for (long left = guess; left > 0 && moved; left -= 32000)
                moved = c->goRight(static_cast<sal_Int16>(std::min<long>(left, 32000)), false);
            if (moved && cmp->compareRegionStarts(Rg(c), cur_->getEnd()) == 0) return guess;
        }
        return OffsetOf(story_, cur_->getEnd()) - OffsetOf(story_, cur_->getStart());
    }
    DocPtr doc_;
    Reference<XText> story_;
    Reference<XTextCursor> cur_;
    bool final_;
    // The count the range knew when it made these, valid while nothing is counted.
    long known_;
    std::uint64_t knownAt_;
    // The range's cursor when it was not made yet: a copy of it is taken when first needed.
    std::shared_ptr<DeferredCursor> deferred_;
    void Make() {
        if (!deferred_) return;
        cur_ = story_->createTextCursorByRange(Rg(MakeDeferred(*doc_, *deferred_)));
        deferred_.reset();
    }
};

}  // namespace

Ptr<word::Characters> MakeCharacters(const DocPtr& doc, const Reference<XText>& story,
                                     const Reference<XTextCursor>& cur, bool withFinalMark, long knownCount,
                                     std::shared_ptr<DeferredCursor> deferred) {
    return std::make_shared<OfficeCharacters>(doc, story, cur, withFinalMark, knownCount, std::move(deferred));
}

}  // namespace word::office
