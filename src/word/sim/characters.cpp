// Characters of a range in the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// Reads the range's bounds anew at each call, so count and items follow the range when it moves.
class SimCharacters : public Characters {
public:
    SimCharacters(Where w) : w_(std::move(w)) {}
    long Count() override {
        Enter(AppOf(*w_.d), w_.d.get(), "Characters.Count");
        return std::max(1L, w_.sp->end - w_.sp->start);
    }
    Ptr<word::Range> Item(long index) override {
        Enter(AppOf(*w_.d), w_.d.get(), "Characters.Item", {N(index)});
        // An empty range still counts as one character. Indexes start at 1: for 10 to 15, Item(1)
        // covers 10 to 11, Item(5) covers 14 to 15, and 6 throws.
        const long n = std::max(1L, w_.sp->end - w_.sp->start);
        if (index < 1 || index > n) throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
        return MakeRange(w_.d, w_.st, w_.sp->start + index - 1, w_.sp->start + index);
    }

private:
    Where w_;
};

}  // namespace

Ptr<Characters> MakeCharacters(const Where& w) {
    return std::make_shared<SimCharacters>(w);
}

}  // namespace word::sim
