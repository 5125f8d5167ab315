#pragma once
// Number rules shared by every module: reading text as a number the way a text box is read,
// round-half-to-even, integer conversions that fail on overflow, and the general number format.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// Thrown by the checked conversions when a value does not fit the target type.
struct OverflowError : std::overflow_error {
    using std::overflow_error::overflow_error;
};

// The leading number of a text: leading spaces/tabs skipped, an optional sign, digits with one
// decimal point and an optional exponent; everything after the number is ignored.
// "12abc" -> 12, " 3.5" -> 3.5, "abc" -> 0, "" -> 0, "&H1F" -> 31, "&O17" -> 15.
double Val(std::string_view text);

// Val for a text box that may be blank: nullopt when the text trimmed of spaces is empty.
std::optional<double> ValOrBlank(std::string_view text);

// Round half to even: 10.5 -> 10, 11.5 -> 12, -2.5 -> -2.
double RoundHalfEven(double v);

// Checked conversions: round half to even, then fail with OverflowError when out of range
// (or NaN). CInt is 16-bit, CLng 32-bit, CByte 0..255.
std::int16_t CInt(double v);
std::int32_t CLng(double v);
std::uint8_t CByte(double v);
// Same conversions from text (through Val); a text that is not a number at all gives 0.
std::int16_t CIntText(std::string_view text);
std::int32_t CLngText(std::string_view text);

// Checked integer narrowing (no rounding): OverflowError when the value does not fit.
std::int16_t toInt16(std::int64_t v);
std::int32_t toInt32(std::int64_t v);

// General number format: integers without a point, other values with up to 15 significant
// digits and no trailing zeros, "0.5" not ".5", exponent form "1E+20" / "1E-20" beyond 15 digits.
std::string FormatGeneral(double v);
std::string FormatGeneral(std::int64_t v);
inline std::string FormatGeneral(int v) {
    return FormatGeneral(static_cast<std::int64_t>(v));
}

// True when the whole text (trimmed of spaces) is a number as Val reads it, with nothing after it.
bool IsNumeric(std::string_view text);

}  // namespace base
