// Traditional/simplified Chinese conversion of the in-memory engine, with the shared text tables.
#include <vector>

#include "word/chinese_text.h"
#include "word/sim/internal.h"

namespace word::sim {

void ConvertChinese(DocState& d, Story& st, long s, long e, long direction, bool commonTerms, bool useVariants) {
    if (direction < tcsc::SimplifiedToTraditional || direction > tcsc::Auto)
        throw Error(errnum::InvalidArgument, "无效的转换方向");
    d.checkEditable(&st);
    if (direction == tcsc::Auto) {
        direction = ChineseDirectionOf(U8(st.text.substr(s, e - s)));
    }
    // Paragraph by paragraph, from the end, so that a change of length does not move what is still to do.
    long segEnd = e;
    while (segEnd > s) {
        long segStart = segEnd;
        while (segStart > s && st.text[segStart - 1] != u'\r') --segStart;
        long textEnd = segEnd;
        while (textEnd > segStart && st.text[textEnd - 1] == u'\r') --textEnd;
        if (textEnd > segStart) {
            const std::u16string before = st.text.substr(segStart, textEnd - segStart);
            const std::u16string after = U16(ConvertChineseText(U8(before), direction, commonTerms, useVariants));
            if (after != before) {
                if (after.size() == before.size()) {
                    // Same length: character by character, so every character keeps its format.
                    for (size_t i = 0; i < after.size(); ++i) st.text[segStart + i] = after[i];
                    d.touched();
                } else {
                    // A change of length: each run of one format converts on its own and keeps its format.
                    std::vector<CharFmt> formats;
                    std::vector<Story::Edit> edits;
                    for (long r = segStart, next; r < textEnd; r = next) {
                        for (next = r + 1; next < textEnd && st.cf[next] == st.cf[r];) ++next;
                        const std::u16string part = st.text.substr(r, next - r);
                        const std::u16string done =
                            U16(ConvertChineseText(U8(part), direction, commonTerms, useVariants));
                        if (done == part) continue;
                        formats.push_back(st.cf[r]);
                        edits.push_back({r, next, done, nullptr});
                    }
                    for (std::size_t i = 0; i < edits.size(); ++i) edits[i].fmt = &formats[i];
                    if (!edits.empty()) d.editMany(st, std::move(edits));
                }
            }
        }
        segEnd = segStart > s ? segStart - 1 : s;
    }
}

}  // namespace word::sim
