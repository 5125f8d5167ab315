// Page setup of the in-memory engine.
#include "word/sim/internal.h"

namespace word::sim {

namespace {

// View of the page settings of one section or of all of them. It holds only the document state and
// k_, so each call works on the sections as they are at that moment.
class SimPageSetup : public PageSetup, Base {
public:
    SimPageSetup(std::shared_ptr<DocState> d, long k) : Base(std::move(d)), k_(k) {}
// Pastes check into the setter ahead of set, where it can use or rewrite the parameter v; a check
// that throws leaves the stored value untouched.
#define PS_MEMBER(T, Member, field, fmt, check)    \
    T Member() override {                          \
        enter("PageSetup." #Member);               \
        return get<T>(&PageSetupRec::field);       \
    }                                              \
    void Member(T v) override {                    \
        enter("PageSetup." #Member "=", {fmt(v)}); \
        check;                                     \
        set<T>(&PageSetupRec::field, v);           \
    }
#define LEN_OK \
    if (v < 0 || v > 1584) throw Error(errnum::InvalidArgument, "数值超出范围")
// Zero is refused here, unlike in LEN_OK: a margin of 0 passes, a page width of 0 throws.
#define SIZE_OK \
    if (v <= 0 || v > 1584) throw Error(errnum::InvalidArgument, "数值超出范围")
// Rewrites v before it is stored, so 5 is kept as True. This keeps the comparison between sections
// in get to two possible values.
#define BOOL_OK v = v ? True : False
    PS_MEMBER(long, Orientation, orientation, N,
              if (v != 0 && v != 1) throw Error(errnum::InvalidArgument, "数值超出范围"))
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
    template <class T>
    T get(T PageSetupRec::*f) {
        auto& secs = d_->m.sections;
        // A section can vanish after this object was made, so k_ is checked on each access; -1
        // passes and is handled below.
        if (k_ >= static_cast<long>(secs.size())) throw Error(5825, "对象已被删除");
        if (k_ >= 0) return secs[k_].ps.*f;
        const T first = secs[0].ps.*f;
        // Top margins of 72 and 72 give 72; 72 and 90 give Undefined.
        for (auto& s : secs)
            if (s.ps.*f != first) return static_cast<T>(Undefined);
        return first;
    }
    template <class T>
    void set(T PageSetupRec::*f, T v) {
        d_->checkEditable(d_->m.main.get());
        auto& secs = d_->m.sections;
        if (k_ >= static_cast<long>(secs.size())) throw Error(5825, "对象已被删除");
        // With k_ = 1 only secs[1] is written; with k_ = -1 each section is.
        for (long i = 0; i < static_cast<long>(secs.size()); ++i)
            if (k_ < 0 || i == k_) secs[i].ps.*f = v;
        d_->touched();
    }
    long k_;  // -1: the whole document
};

}  // namespace

Ptr<PageSetup> MakePageSetup(const std::shared_ptr<DocState>& d, long section0) {
    return std::make_shared<SimPageSetup>(d, section0);
}

}  // namespace word::sim
