// Helpers the object files share.
#include "word/sim/internal.h"

namespace word::sim {

AppState& AppOf(const DocState& d) {
    auto a = d.app.lock();
    if (!a) throw EngineLost("文档引擎已退出");
    return *a;
}

[[noreturn]] void NoItem() {
    throw Error(errnum::NoSuchItem, "集合中所需的成员不存在");
}

// The bounds of a range argument of this engine in the collection's story (no journaled calls).
void Within(const Ptr<word::Range>& R, const std::shared_ptr<Story>& story, long& s, long& e) {
    if (!R) return;
    std::shared_ptr<DocState> d;
    std::shared_ptr<Story> st;
    if (!RangeWhere(R, d, st, s, e) || st != story) throw Error(errnum::InvalidArgument, "无效的范围");
}

}  // namespace word::sim
