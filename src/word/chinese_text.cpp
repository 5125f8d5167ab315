/*
 * Converts text between traditional and simplified Chinese through OpenCC, and can tell beforehand
 * that a text would stay as it is. ConfigFor maps the caller's options to an OpenCC configuration,
 * and both the conversion and the advance check go through it, so they consult the same tables.
 * Convert and KeysOf each keep a cache by configuration name behind their own mutex, but treat
 * failure differently: a conversion throws, while the check answers that the text may change.
 */
#include "word/chinese_text.h"

#include <opencc/Config.hpp>
#include <opencc/Conversion.hpp>
#include <opencc/ConversionChain.hpp>
#include <opencc/Converter.hpp>
#include <opencc/Dict.hpp>
#include <opencc/DictEntry.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/opencc.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "word/constants.h"
#include "word/error.h"

namespace word {

namespace {

// The lock is held during the conversion as well as the lookup, so conversions run one at a time.
// On failure the cache entry is erased, which removes the null slot that cache[config] creates and
// lets the next call try to load again.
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

// The variants flag has no effect towards simplified, and commonTerms without useVariants falls
// through to s2t.json. Other directions would be taken as towards traditional, so callers check
// the direction first.
std::string ConfigFor(long direction, bool commonTerms, bool useVariants) {
    if (direction == tcsc::TraditionalToSimplified) return commonTerms ? "tw2sp.json" : "t2s.json";
    if (commonTerms && useVariants) return "s2twp.json";
    if (useVariants) return "s2tw.json";
    return "s2t.json";
}

// The code points of a UTF-8 text; nullopt for a text that is no valid UTF-8.
std::optional<std::vector<char32_t>> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return std::nullopt;
        // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. For 体 (E4 BD 93)
        // that leaves 4, then 0x13D, then 0x4F53 as each following byte adds six bits.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (t & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// The keys of the configuration's tables, by their first character; null when the tables cannot be read.
using KeyIndex = std::unordered_map<char32_t, std::vector<std::vector<char32_t>>>;
// A failed load is cached as null and not tried again. The returned pointer outlives the lock
// because entries are neither erased nor changed once stored.
const KeyIndex* KeysOf(const std::string& config) {
    static std::mutex mu;
    static std::map<std::string, std::unique_ptr<KeyIndex>> cache;
    std::lock_guard<std::mutex> lock(mu);
    auto found = cache.find(config);
    if (found != cache.end()) return found->second.get();
    std::unique_ptr<KeyIndex> keys;
    try {
        opencc::Config c;
        const opencc::ConverterPtr converter = c.NewFromFile(config);
        auto index = std::make_unique<KeyIndex>();
        // Keys of every step in the chain go into one index: if none matches the text, the first
        // step passes it on unchanged, and so does each later one.
        for (const opencc::ConversionPtr& conversion : converter->GetConversionChain()->GetConversions()) {
            const opencc::LexiconPtr lexicon = conversion->GetDict()->GetLexicon();
            for (const auto& entry : *lexicon) {
                auto points = CodePoints(entry->Key());
                if (!points) throw std::runtime_error("key");
                // An empty key has no first character to file it under.
                if (points->empty()) continue;
                const char32_t first = points->front();
                (*index)[first].push_back(std::move(*points));
            }
        }
        keys = std::move(index);
    } catch (const std::exception&) {
        keys.reset();
    }
    return (cache[config] = std::move(keys)).get();
}

}  // namespace

bool ChineseTextMayChange(const std::string& text, long direction, bool commonTerms, bool useVariants) {
    if (direction != tcsc::TraditionalToSimplified && direction != tcsc::SimplifiedToTraditional) return true;
    const KeyIndex* keys = KeysOf(ConfigFor(direction, commonTerms, useVariants));
    const auto points = CodePoints(text);
    if (!keys || !points) return true;
    // A table converts only where one of its keys stands whole in the text; each piece a conversion sees holds
    // characters of the text only, so a key not all of whose characters the text holds can match nowhere.
    const std::unordered_set<char32_t> held(points->begin(), points->end());
    // Order and adjacency are ignored, so the answer leans towards true: a key AB counts for a
    // text with B before A. An empty text holds nothing and gives false.
    for (char32_t c : held) {
        const auto at = keys->find(c);
        if (at == keys->end()) continue;
        for (const std::vector<char32_t>& key : at->second) {
            bool all = true;
            for (char32_t k : key) all = all && held.count(k) > 0;
            if (all) return true;
        }
    }
    return false;
}

std::string ConvertChineseText(const std::string& text, long direction, bool commonTerms, bool useVariants) {
    if (direction != tcsc::TraditionalToSimplified && direction != tcsc::SimplifiedToTraditional)
        throw Error(errnum::InvalidArgument, "无效的转换方向");
    // Tested after the direction, so an invalid direction throws even for an empty text, while a
    // valid one needs no tables.
    if (text.empty()) return text;
    return Convert(ConfigFor(direction, commonTerms, useVariants), text);
}

// A text that t2s.json leaves alone, an empty one included, counts as simplified. Missing tables
// make this throw, as in ConvertChineseText.
long ChineseDirectionOf(const std::string& text) {
    return Convert("t2s.json", text) != text ? tcsc::TraditionalToSimplified : tcsc::SimplifiedToTraditional;
}

}  // namespace word
