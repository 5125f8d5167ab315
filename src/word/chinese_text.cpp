#include "word/chinese_text.h"

#include <opencc/opencc.h>

#include <map>
#include <memory>
#include <mutex>

#include "word/constants.h"
#include "word/error.h"

namespace word {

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

std::string ConvertChineseText(const std::string& text, long direction, bool commonTerms, bool useVariants) {
    if (direction != tcsc::TraditionalToSimplified && direction != tcsc::SimplifiedToTraditional)
        throw Error(errnum::InvalidArgument, "无效的转换方向");
    if (text.empty()) return text;
    return Convert(ConfigFor(direction, commonTerms, useVariants), text);
}

long ChineseDirectionOf(const std::string& text) {
    return Convert("t2s.json", text) != text ? tcsc::TraditionalToSimplified : tcsc::SimplifiedToTraditional;
}

}  // namespace word
