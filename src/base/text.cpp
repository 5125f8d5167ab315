/*
 * Decodes UTF-8 one code point at a time so that positions and lengths count characters. Left,
 * Right and Mid turn character indexes into byte offsets and copy the original bytes, while
 * searching, replacing and comparing work on UTF-32 copies, case-folded when asked. Trimming and
 * splitting stay on bytes, and upper and lower case go through ICU. Invalid input does not fail:
 * each bad byte counts as one character, read as U+FFFD.
 */
#include "base/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace base {
namespace {

// Decodes one code point at i (advancing i); invalid bytes give U+FFFD and advance one byte.
char32_t decode(std::string_view s, std::size_t& i) {
    // Bytes are read as unsigned, since a negative char would pass the test for values below 0x80.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text is caught here, before the loop below could read
    // past it.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, because the byte that broke the sequence may start a
            // character: C3 41 gives U+FFFD and then "A".
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The smallest code point for each sequence length, indexed by len. Anything lower is an
    // overlong form, such as C0 80 for zero, and is refused along with surrogates.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

// Byte offsets of every character start, plus the end.
std::vector<std::size_t> offsets(std::string_view s) {
    std::vector<std::size_t> o;
    o.reserve(s.size() + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        o.push_back(i);
        decode(s, i);
    }
    // The end offset makes the character count size() - 1 and lets a slice run up to the last
    // character.
    o.push_back(s.size());
    return o;
}

// Simple folding maps one code point to one code point, so a position in the folded text is the
// same position in the original. InStr and Replace depend on this; it also means that "ß" does not
// match "ss".
std::u32string fold(std::string_view s, Compare cmp) {
    std::u32string u = ToUtf32(s);
    if (cmp == Compare::Text)
        for (auto& c : u) c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    return u;
}

}  // namespace

// Comparing bytes is enough, as 0x20 does not occur inside a multi-byte UTF-8 sequence.
std::string LTrim(std::string_view s) {
    std::size_t a = 0;
    while (a < s.size() && s[a] == ' ') ++a;
    return std::string(s.substr(a));
}
std::string RTrim(std::string_view s) {
    std::size_t b = s.size();
    while (b > 0 && s[b - 1] == ' ') --b;
    return std::string(s.substr(0, b));
}
std::string Trim(std::string_view s) {
    return LTrim(RTrim(s));
}

std::size_t Len(std::string_view s) {
    std::size_t n = 0, i = 0;
    while (i < s.size()) {
        decode(s, i);
        ++n;
    }
    return n;
}

std::string Left(std::string_view s, std::size_t n) {
    auto o = offsets(s);
    std::size_t chars = o.size() - 1;
    if (n >= chars) return std::string(s);
    // n is below the character count here, so o[n] is where the first dropped character starts.
    return std::string(s.substr(0, o[n]));
}

std::string Right(std::string_view s, std::size_t n) {
    auto o = offsets(s);
    std::size_t chars = o.size() - 1;
    if (n >= chars) return std::string(s);
    return std::string(s.substr(o[chars - n]));
}

std::string Mid(std::string_view s, std::size_t start, std::size_t count) {
    if (start < 1) start = 1;
    auto o = offsets(s);
    std::size_t chars = o.size() - 1;
    if (start > chars) return {};
    std::size_t first = start - 1;
    // count is compared with what remains, because first + count could overflow. Mid("abcde", 2,
    // 3) has first 1 and last 4 and gives "bcd".
    std::size_t last = (count == std::string_view::npos || count > chars - first) ? chars : first + count;
    return std::string(s.substr(o[first], o[last] - o[first]));
}

std::string UCase(std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // The root locale keeps language rules such as the Turkish dotted i out. The result can have
    // more characters than the input: "ß" becomes "SS".
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string LCase(std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::size_t InStr(std::string_view haystack, std::string_view needle, std::size_t start, Compare cmp) {
    if (start < 1) start = 1;
    std::u32string h = fold(haystack, cmp), n = fold(needle, cmp);
    // A start just past the last character is still allowed, so an empty needle can be found
    // there.
    if (start > h.size() + 1) return 0;
    if (n.empty()) return start;
    auto pos = h.find(n, start - 1);
    return pos == std::u32string::npos ? 0 : pos + 1;
}

std::size_t InStrRev(std::string_view haystack, std::string_view needle, Compare cmp) {
    std::u32string h = fold(haystack, cmp), n = fold(needle, cmp);
    // An empty needle gives the length, which is 0 for an empty haystack.
    if (n.empty()) return h.size();
    auto pos = h.rfind(n);
    return pos == std::u32string::npos ? 0 : pos + 1;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with, Compare cmp) {
    if (find.empty()) return std::string(s);
    std::u32string orig = ToUtf32(s);
    // Matches are sought in the folded copy but the text between them is taken from orig, so its
    // letter case survives.
    std::u32string h = fold(s, cmp), f = fold(find, cmp), w = ToUtf32(with);
    std::u32string out;
    std::size_t i = 0;
    while (i <= h.size()) {
        auto pos = h.find(f, i);
        if (pos == std::u32string::npos) {
            out.append(orig, i, std::u32string::npos);
            break;
        }
        out.append(orig, i, pos - i);
        out += w;
        // The search resumes after the match in the source, so inserted text is not searched
        // again: replacing "a" with "aa" in "aa" gives "aaaa" and ends.
        i = pos + f.size();
    }
    return FromUtf32(out);
}

std::vector<std::string> Split(std::string_view s, std::string_view sep) {
    std::vector<std::string> r;
    if (sep.empty()) {
        r.emplace_back(s);
        return r;
    }
    std::size_t i = 0;
    for (;;) {
        auto p = s.find(sep, i);
        if (p == std::string_view::npos) {
            r.emplace_back(s.substr(i));
            return r;
        }
        // Neighbouring separators give an empty element: "a,,b" splits into "a", "" and "b".
        r.emplace_back(s.substr(i, p - i));
        i = p + sep.size();
    }
}

bool EqualsText(std::string_view a, std::string_view b, Compare cmp) {
    // Code points are compared without normalization, so a precomposed letter differs from the
    // same letter with a combining mark.
    return fold(a, cmp) == fold(b, cmp);
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t before = i;
        char32_t c = decode(s, i);
        if (c == 0xFFFD) {
            // A literal U+FFFD is three bytes; an invalid byte advances one.
            if (i - before != 3) return false;
        }
    }
    return true;
}

std::u32string ToUtf32(std::string_view s) {
    std::u32string r;
    r.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) r.push_back(decode(s, i));
    return r;
}

// The reverse of decode: 0x4E2D is split into 4, 0x38 and 0x2D and gives E4 B8 AD. The value is
// encoded as given, without a range check.
std::string FromCodePoint(char32_t c) {
    std::string o;
    if (c < 0x80) {
        o += static_cast<char>(c);
    } else if (c < 0x800) {
        o += static_cast<char>(0xC0 | (c >> 6));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        o += static_cast<char>(0xE0 | (c >> 12));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (c >> 18));
        o += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

std::string FromUtf32(std::u32string_view s) {
    std::string o;
    o.reserve(s.size());
    for (char32_t c : s) o += FromCodePoint(c);
    return o;
}

}  // namespace base
