// Paragraphs of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// A handle on one paragraph. It keeps a tracked span instead of fixed offsets, so edits elsewhere
// in the story move its bounds along.
class SimParagraph : public Paragraph {
public:
    // Members are set in declaration order, so st_ already owns the story when sp_ and last_ use
    // it; the parameter st has been moved from by then. last_ is fixed here, when e still tells
    // whether the paragraph reaches the story's end.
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
        // last_ is needed besides the length test: a deleted last paragraph collapses to its start
        // while its mark remains, so from is still below the length and the same paragraph would
        // come back as its own successor.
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

class SimParagraphs : public Paragraphs {
public:
    SimParagraphs(Where w) : w_(std::move(w)) {}
    long Count() override {
        Enter(AppOf(*w_.d), w_.d.get(), "Paragraphs.Count");
        auto [first, last] = w_.paragraphIndexes();
        // Both indexes are inclusive: paragraphs 2 to 4 count as 3.
        return last - first + 1;
    }
    Ptr<Paragraph> Item(long index) override {
        Enter(AppOf(*w_.d), w_.d.get(), "Paragraphs.Item", {N(index)});
        auto [first, last] = w_.paragraphIndexes();
        if (index < 1 || index > last - first + 1) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
        // index is one-based within the collection, so with first = 2, item 1 is the story's
        // paragraph 2.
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

}  // namespace

Ptr<Paragraphs> MakeParagraphs(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e) {
    return std::make_shared<SimParagraphs>(Where{d, st, st->track(s, e)});
}

Ptr<Paragraphs> MakeParagraphs(const Where& w) {
    // The copied Where shares its span with the caller, so the collection follows later changes to
    // that range's bounds.
    return std::make_shared<SimParagraphs>(w);
}

}  // namespace word::sim
