/*
 * Scans text into doubles, rounds and range-checks doubles into integers, and formats numbers back
 * into text. Val and IsNumeric share one scanner and differ only in which of its results they use;
 * the text conversions run Val and then the checked conversion. Nothing is kept between calls, but
 * strtod and snprintf follow the numeric locale, and this code expects the decimal mark to be a
 * point.
 */
#include "base/number.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/text.h"

namespace base {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Classic Val: blanks (space, tab, line feed) are skipped anywhere within the number.
struct Scanner {
    std::string_view s;
    std::size_t i = 0;
    void skipBlanks() {
        while (i < s.size() && isBlank(s[i])) ++i;
    }
    // Moves past blanks but does not consume the character it returns, so "1 2 3" reads as 123.
    // The unsigned cast keeps byte 0xFF distinct from the -1 that marks the end.
    int peek() {
        skipBlanks();
        return i < s.size() ? static_cast<unsigned char>(s[i]) : -1;
    }
};

// Returns the number and whether anything after it (besides blanks) was left.
double scan(std::string_view text, bool* sawDigits, bool* rest) {
    Scanner sc{text};
    *sawDigits = false;
    int c = sc.peek();
    if (c == '&') {
        std::size_t save = sc.i;
        ++sc.i;
        int radix = 0;
        int k = sc.peek();
        if (k == 'H' || k == 'h') radix = 16;
        if (k == 'O' || k == 'o') radix = 8;
        if (radix) {
            ++sc.i;
            std::uint64_t v = 0;
            int digits = 0;
            for (;;) {
                int d = sc.peek();
                int dv = -1;
                if (d >= '0' && d <= '9')
                    dv = d - '0';
                else if (radix == 16 && d >= 'a' && d <= 'f')
                    dv = d - 'a' + 10;
                else if (radix == 16 && d >= 'A' && d <= 'F')
                    dv = d - 'A' + 10;
                // A digit too large for the radix ends the number: "&O18" gives 1 and leaves the 8
                // as rest.
                if (dv < 0 || dv >= radix) break;
                v = v * radix + dv;
                ++digits;
                ++sc.i;
            }
            *sawDigits = digits > 0;
            *rest = sc.peek() != -1;
            // A hex literal of up to 16 bits or 32 bits reads as a signed value of that width.
            if (v <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(v));
            // "&H10000" is above 16 bits and gives 65536, while "&HFFFFFFFF" gives -1.
            if (v <= 0xFFFFFFFFull) return static_cast<double>(static_cast<std::int32_t>(v));
            return static_cast<double>(v);
        }
        // An ampersand without H or O is no number: the scan returns 0 with no digits seen.
        sc.i = save;
        *rest = true;
        return 0;
    }
    std::string num;
    if (c == '+' || c == '-') {
        if (c == '-') num += '-';
        ++sc.i;
    }
    // Only one point is taken, so "1.2.3" gives 1.2 with a rest.
    bool point = false;
    for (;;) {
        int d = sc.peek();
        if (d >= '0' && d <= '9') {
            num += static_cast<char>(d);
            *sawDigits = true;
            ++sc.i;
        } else if (d == '.' && !point) {
            point = true;
            num += '.';
            ++sc.i;
        } else {
            break;
        }
    }
    if (*sawDigits) {
        int e = sc.peek();
        // D marks an exponent too, but is stored as 'e' because strtod does not know it: "1d3"
        // gives 1000. The position is saved so that a letter with no digits after it is given
        // back; "12em" is 12 with "em" left over.
        if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
            std::size_t save = sc.i;
            ++sc.i;
            std::string ex = "e";
            int sgn = sc.peek();
            if (sgn == '+' || sgn == '-') {
                ex += static_cast<char>(sgn);
                ++sc.i;
            }
            bool expDigits = false;
            while (true) {
                int d = sc.peek();
                if (d < '0' || d > '9') break;
                ex += static_cast<char>(d);
                expDigits = true;
                ++sc.i;
            }
            if (expDigits)
                num += ex;
            else
                sc.i = save;
        }
    }
    *rest = sc.peek() != -1;
    // Reached by texts such as "-" or ".", where num holds no digit.
    if (!*sawDigits) return 0;
    // num now holds only what strtod accepts, with blanks removed. A value too large becomes
    // infinity, which the checked conversions reject.
    return std::strtod(num.c_str(), nullptr);
}

}  // namespace

double Val(std::string_view text) {
    bool digits, rest;
    return scan(text, &digits, &rest);
}

std::optional<double> ValOrBlank(std::string_view text) {
    // Only spaces count as blank here, so a lone tab goes on to Val and gives 0.
    if (Trim(text).empty()) return std::nullopt;
    return Val(text);
}

bool IsNumeric(std::string_view text) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    bool digits, rest;
    scan(t, &digits, &rest);
    return digits && !rest;
}

double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
    // -0.4 rounds to negative zero, which compares equal to 0 and is returned as plain 0.0.
    return r == 0 ? 0.0 : r;
}

namespace {
template <class T>
T checked(double v, const char* what) {
    // Rounding comes before the range check: for CInt 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and throws. NaN needs its own test because its comparisons with the
    // limits are false.
    double r = RoundHalfEven(v);
    if (std::isnan(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw OverflowError(std::string("overflow in ") + what);
    return static_cast<T>(r);
}
}  // namespace

std::int16_t CInt(double v) {
    return checked<std::int16_t>(v, "CInt");
}
std::int32_t CLng(double v) {
    return checked<std::int32_t>(v, "CLng");
}
std::uint8_t CByte(double v) {
    return checked<std::uint8_t>(v, "CByte");
}
std::int16_t CIntText(std::string_view text) {
    return CInt(Val(text));
}
std::int32_t CLngText(std::string_view text) {
    return CLng(Val(text));
}

std::int16_t toInt16(std::int64_t v) {
    // The test must precede the cast, which would turn 40000 into -25536 without notice.
    if (v < INT16_MIN || v > INT16_MAX) throw OverflowError("overflow in 16-bit integer");
    return static_cast<std::int16_t>(v);
}
std::int32_t toInt32(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) throw OverflowError("overflow in 32-bit integer");
    return static_cast<std::int32_t>(v);
}

// Kept apart from the double form so that integers above 2^53 keep every digit.
std::string FormatGeneral(std::int64_t v) {
    return std::to_string(v);
}

std::string FormatGeneral(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which %G would write as "-0".
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    // %G writes at least two exponent digits ("1E+15"), which is the general format's form too.
    auto e = s.find('E');
    // The exponent is set aside so that removing trailing zeros cannot eat into it, as in
    // "1.5E+20".
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string ex = e == std::string::npos ? "" : s.substr(e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    return mant + ex;
}

}  // namespace base
