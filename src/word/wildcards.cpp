/*
 * Turns find text into an ICU pattern and replacement text into literal and group pieces. Both
 * translators first decode the UTF-8 to code points, then walk them with an index that each helper
 * leaves behind what it has read. TranslateFind takes the plain or the wildcard path and
 * test-compiles the result before returning it. ReplacementToIcu renders the pieces afterwards as
 * one ICU string. Text that is refused leaves through Bad() as a BadPattern error, and nothing is
 * kept between calls.
 */
#include "word/wildcards.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

namespace word {

namespace {

[[noreturn]] void Bad(const std::string& why) {
    throw Error(errnum::BadPattern, "查找内容无效：" + why);
}

// One element per code point, so the translators can look at s[i + 1] without splitting a
// character. A character above U+FFFF takes two UTF-16 units, hence the step by U16_LENGTH.
std::u32string ToU32(const std::string& utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
    std::u32string out;
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
    }
    return out;
}

std::string ToUtf8(char32_t c) {
    std::string s;
    icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(s);
    return s;
}

// A code point as a regex literal: letters, digits and other non-ASCII characters as they are, every ASCII
// punctuation or control character as \x{..} so that nothing of the text acts as regex syntax.
std::string Lit(char32_t c) {
    const bool asciiAlnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (asciiAlnum || c >= 0x80) return ToUtf8(c);
    // Here c is below 0x80, so the text has eight characters, as in \x{002E} for a full stop, and
    // fits the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\x{%04X}", static_cast<unsigned>(c));
    return buf;
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// Reads the decimal number of ^nnn / ^unnnn at s[i]; advances i past it.
char32_t ReadCode(const std::u32string& s, size_t& i, size_t maxDigits) {
    // Stops at maxDigits even if more digits follow: with a limit of 5, "123456" reads as 12345
    // and the 6 stays as ordinary text. The callers pass at most 7, so v cannot overflow. No
    // digits, zero and values above 0x10FFFF are refused.
    size_t n = 0;
    unsigned long v = 0;
    while (i < s.size() && IsDigit(s[i]) && n < maxDigits) {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    if (n == 0 || v == 0 || v > 0x10FFFF) Bad("^ 后的字符代码");
    return static_cast<char32_t>(v);
}

// The characters a ^ code stands for in both modes; 0 when the code is not one of these.
char32_t SimpleCode(char32_t c) {
    switch (c) {
        case 't':
            return U'\t';
        case 'l':
            return U'\v';
        case 'm':
            return U'\f';
        case 'b':
            return U'\f';
        case 'n':
            return 0x0E;
        case 's':
            return 0x00A0;
        case '~':
            return 0x001E;
        case '-':
            return 0x001F;
        case '+':
            return 0x2014;
        case '=':
            return 0x2013;
        case '^':
            return U'^';
        default:
            return 0;
    }
}

// ^ codes of the find text; i is at the character after '^'.
std::string FindCode(const std::u32string& s, size_t& i, bool wildcards) {
    // On return i stands behind the whole code, so callers must not advance it again.
    if (i >= s.size()) Bad("以 ^ 结尾");
    const char32_t c = s[i];
    if (IsDigit(c)) return Lit(ReadCode(s, i, 5));
    if (c == 'u' || c == 'U') {
        ++i;
        return Lit(ReadCode(s, i, 7));
    }
    ++i;
    // Adding 32 makes an ASCII capital small. This is done for L, T and M alone, so ^T is a tab
    // while ^N falls through to Bad().
    if (const char32_t k = SimpleCode(c == 'L' || c == 'T' || c == 'M' ? c + 32 : c)) return Lit(k);
    if (c == 'g' || c == 'G') return Lit(0x0001);  // an inline picture
    // These codes belong to plain searches. With wildcards ^p is refused, and a paragraph mark is
    // written ^13, which gives \x{000D}.
    if (!wildcards) {
        switch (c) {
            case 'p':
            case 'P':
                return "\\r";
            case 'w':
            case 'W':
                return "[\\t \\x{00A0}\\x{3000}]+";
            case '?':
                return ".";
            case '#':
                return "[0-9]";
            case '$':
                return "\\p{L}";
            default:
                break;
        }
    }
    Bad(std::string("^") + ToUtf8(c));
}

// The compiled pattern is thrown away; the point is to report a bad one here. It catches what the
// translator lets through, such as {3,2}, whose minimum is above its maximum.
void CheckCompiles(const std::string& pattern, bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError pe;
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, pe, status));
    if (U_FAILURE(status)) Bad("通配符表达式");
}

std::string TranslateWildcards(const std::u32string& s) {
    std::string out;
    int open = 0;
    // Cleared after a repeat as well, so "a@@" is refused. Otherwise it would become "a++", which
    // ICU reads as a possessive repeat and not as two repeats.
    bool haveAtom = false;  // something a repeat (@, {}) may follow
    for (size_t i = 0; i < s.size();) {
        const char32_t c = s[i];
        switch (c) {
            case '?':
                out += ".";
                haveAtom = true;
                ++i;
                break;
            case '*':
                // The lazy form takes the shortest stretch that lets the rest match; a greedy one
                // would run on to the last possible end.
                out += ".*?";
                haveAtom = false;
                ++i;
                break;
            case '@':
                if (!haveAtom) Bad("@");
                out += "+";
                haveAtom = false;
                ++i;
                break;
            case '{': {
                if (!haveAtom) Bad("{");
                size_t j = i + 1;
                std::string body;
                bool digits = false;
                while (j < s.size() && s[j] != '}') {
                    if (IsDigit(s[j])) {
                        digits = true;
                        body += static_cast<char>(s[j]);
                    } else if (s[j] == ',' || s[j] == ';') {
                        body += ',';
                    } else {
                        Bad("{}");
                    }
                    ++j;
                }
                // A lower bound is required: "{2;}" becomes {2,}, while "{,3}" and "{}" are
                // refused. Testing digits first also ensures that body is not empty when body[0]
                // is read.
                if (j >= s.size() || !digits || body[0] == ',') Bad("{}");
                out += "{" + body + "}";
                haveAtom = false;
                i = j + 1;
                break;
            }
            case '<':
                // \b alone matches at both ends of a word; the lookahead keeps the start, and the
                // lookbehind used for '>' keeps the end.
                out += "\\b(?=\\w)";
                haveAtom = false;
                ++i;
                break;
            case '>':
                out += "\\b(?<=\\w)";
                haveAtom = false;
                ++i;
                break;
            case '(':
                // A capturing group, so \1 to \9 in the replacement count the opening brackets
                // from the left. A repeat cannot follow "(" but can follow ")", as in "(ab)@".
                out += "(";
                ++open;
                haveAtom = false;
                ++i;
                break;
            case ')':
                if (open == 0) Bad(")");
                --open;
                out += ")";
                haveAtom = true;
                ++i;
                break;
            case '[': {
                size_t j = i + 1;
                std::string cls = "[";
                if (j < s.size() && s[j] == '!') {
                    cls += "^";
                    ++j;
                }
                bool any = false;
                while (j < s.size() && s[j] != ']') {
                    char32_t a = s[j];
                    // The escaped character is taken as it is, so "\]" does not close the set. It
                    // can still begin a range in the test below.
                    if (a == '\\' && j + 1 < s.size()) {
                        a = s[++j];
                    } else if (a == '^' && j + 1 < s.size() && IsDigit(s[j + 1])) {  // a character code, as in [^13^9]
                        // A separate index reads the digits and then becomes j: [^13^9] yields
                        // [\x{000D}\x{0009}].
                        size_t k = j + 1;
                        a = ReadCode(s, k, 5);
                        cls += Lit(a);
                        j = k;
                        any = true;
                        continue;
                    }
                    // A '-' makes a range when a character other than ']' follows it. In "[a-]"
                    // both 'a' and '-' are plain members, and a range that runs backwards, such as
                    // [z-a], is refused.
                    if (j + 2 < s.size() && s[j + 1] == '-' && s[j + 2] != ']') {
                        char32_t b = s[j + 2];
                        if (b < a) Bad("[] 范围");
                        cls += Lit(a) + "-" + Lit(b);
                        j += 3;
                    } else {
                        cls += Lit(a);
                        ++j;
                    }
                    any = true;
                }
                // Refuses a set that is not closed or has no members, "[!]" included.
                if (j >= s.size() || !any) Bad("[]");
                out += cls + "]";
                haveAtom = true;
                i = j + 1;
                break;
            }
            case '\\':
                if (i + 1 >= s.size()) Bad("\\");
                out += Lit(s[i + 1]);
                haveAtom = true;
                i += 2;
                break;
            case '^':
                ++i;
                out += FindCode(s, i, true);
                haveAtom = true;
                break;
            default:
                out += Lit(c);
                haveAtom = true;
                ++i;
                break;
        }
    }
    if (open != 0) Bad("(");
    return out;
}

}  // namespace

// Whole-word matching has an effect in plain mode alone; the wildcard path does not look at it.
FindRegex TranslateFind(const FindSpec& query) {
    const std::u32string s = ToU32(query.text);
    FindRegex r;
    if (query.matchWildcards) {
        r.pattern = TranslateWildcards(s);
        r.caseInsensitive = false;  // wildcard searches always match case
    } else {
        std::string out;
        for (size_t i = 0; i < s.size();) {
            if (s[i] == '^') {
                ++i;
                out += FindCode(s, i, false);
            } else {
                out += Lit(s[i]);
                ++i;
            }
        }
        // Empty text stays empty, since two bare boundaries would make a pattern of their own. The
        // added group does not capture, so the whole match remains the sole group.
        if (query.matchWholeWord && !out.empty()) out = "\\b(?:" + out + ")\\b";
        r.pattern = out;
        r.caseInsensitive = !query.matchCase;
    }
    CheckCompiles(r.pattern, r.caseInsensitive);
    return r;
}

std::vector<ReplacementPiece> TranslateReplacement(const std::string& text, bool wildcards) {
    const std::u32string s = ToU32(text);
    std::vector<ReplacementPiece> pieces;
    // Joins neighbouring literals: "a^tb" gives one piece holding a tab between the letters. A
    // group piece ends the run, and later text starts a new one.
    auto lit = [&](const std::string& t) {
        if (pieces.empty() || pieces.back().kind != ReplacementPiece::Literal)
            pieces.push_back({ReplacementPiece::Literal, "", 0});
        pieces.back().text += t;
    };
    auto group = [&](int g) { pieces.push_back({ReplacementPiece::Group, "", g}); };
    for (size_t i = 0; i < s.size();) {
        const char32_t c = s[i];
        if (c == '^') {
            ++i;
            if (i >= s.size()) Bad("以 ^ 结尾");
            const char32_t k = s[i];
            // The ^ codes are read in both modes, whereas backslash groups need wildcards; without
            // them a backslash is ordinary text.
            if (IsDigit(k)) {
                lit(ToUtf8(ReadCode(s, i, 5)));
                continue;
            }
            if (k == 'u' || k == 'U') {
                ++i;
                lit(ToUtf8(ReadCode(s, i, 7)));
                continue;
            }
            ++i;
            if (k == 'p' || k == 'P')
                lit("\r");
            else if (k == '&')
                group(0);
            else if (const char32_t v = SimpleCode(k == 'L' || k == 'T' || k == 'M' ? k + 32 : k))
                lit(ToUtf8(v));
            else
                Bad(std::string("^") + ToUtf8(k));
        } else if (wildcards && c == '\\') {
            // A backslash at the very end stays as text here, although the find translator refuses
            // it. Group numbers have one digit, so "\12" is group 1 followed by the text 2, and
            // "\0" is the text 0.
            if (i + 1 >= s.size()) {
                lit("\\");
                ++i;
            } else if (s[i + 1] >= '1' && s[i + 1] <= '9') {
                group(static_cast<int>(s[i + 1] - '0'));
                i += 2;
            } else {
                lit(ToUtf8(s[i + 1]));
                i += 2;
            }
        } else {
            lit(ToUtf8(c));
            ++i;
        }
    }
    return pieces;
}

std::string ReplacementToIcu(const std::vector<ReplacementPiece>& pieces) {
    std::string out;
    for (const auto& p : pieces) {
        if (p.kind == ReplacementPiece::Group) {
            out += "$" + std::to_string(p.group);
            continue;
        }
        for (char ch : p.text) {
            // ICU gives '$' and '\' a meaning in replacement text, so "$5" goes out as "\$5".
            // Going byte by byte is enough because the bytes of a multi-byte UTF-8 character are
            // all 0x80 or above.
            if (ch == '\\' || ch == '$') out += '\\';
            out += ch;
        }
    }
    return out;
}

}  // namespace word
