// Traditional/simplified Chinese conversion of the in-memory engine, through OpenCC.
#include <opencc/opencc.h>

#include <map>
#include <memory>
#include <mutex>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

std::string Convert(const std::string& config, const std::string& text) {
    static std::mutex mu;
    static std::map<std::string, std::unique_ptr<opencc::SimpleConverter>> cache;
    std::lock_guard<std::mutex> lock(mu);
    try {
        auto& c = cache[config];
        if (!c) c = std::make_unique<opencc::SimpleConverter>(config);
        return c->Convert(text);
    } catch (const std::exception& e) {
        cache.erase(config);
        throw Error(errnum::NotAvailable, std::string("繁简转换不可用：") + e.what());
    }
}

std::string ConfigFor(long direction, bool commonTerms, bool useVariants) {
    if (direction == tcsc::TraditionalToSimplified) return commonTerms ? "tw2sp.json" : "t2s.json";
    if (commonTerms && useVariants) return "s2twp.json";
    if (useVariants) return "s2tw.json";
    return "s2t.json";
}

}  // namespace

void ConvertChinese(DocState& d, Story& st, long s, long e, long direction, bool commonTerms, bool useVariants) {
    if (direction < tcsc::SimplifiedToTraditional || direction > tcsc::Auto)
        throw Error(errnum::InvalidArgument, "无效的转换方向");
    d.checkEditable(&st);
    if (direction == tcsc::Auto) {
        const std::string all = U8(st.text.substr(s, e - s));
        direction = Convert("t2s.json", all) != all ? tcsc::TraditionalToSimplified : tcsc::SimplifiedToTraditional;
    }
    const std::string config = ConfigFor(direction, commonTerms, useVariants);
    // Paragraph by paragraph, from the end, so that a change of length does not move what is still to do.
    long segEnd = e;
    while (segEnd > s) {
        long segStart = segEnd;
        while (segStart > s && st.text[segStart - 1] != u'\r') --segStart;
        long textEnd = segEnd;
        while (textEnd > segStart && st.text[textEnd - 1] == u'\r') --textEnd;
        if (textEnd > segStart) {
            const std::u16string before = st.text.substr(segStart, textEnd - segStart);
            const std::u16string after = U16(Convert(config, U8(before)));
            if (after != before) {
                if (after.size() == before.size()) {
                    // Same length: character by character, so every character keeps its format.
                    for (size_t i = 0; i < after.size(); ++i) st.text[segStart + i] = after[i];
                    d.touched();
                } else {
                    d.edit(st, segStart, textEnd, after);
                }
            }
        }
        segEnd = segStart > s ? segStart - 1 : s;
    }
}

}  // namespace word::sim
