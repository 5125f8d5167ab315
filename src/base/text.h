#pragma once
// Text rules shared by every module. Texts are UTF-8 std::string; every position and length
// below counts characters (code points), never bytes, so a Chinese character is never split.
// Positions are 1-based where the classic string functions are 1-based (InStr, Mid).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Trimming removes the space character (U+0020) only; tabs, line breaks and full-width
// spaces stay.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Number of characters.
std::size_t Len(std::string_view s);

// Character-wise parts; out-of-range counts are clipped, never an error.
std::string Left(std::string_view s, std::size_t n);
std::string Right(std::string_view s, std::size_t n);
// start is 1-based; count npos means "to the end".
std::string Mid(std::string_view s, std::size_t start, std::size_t count = std::string_view::npos);

// Upper/lower case of every character (ICU full case mapping, locale-independent).
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

enum class Compare { Binary, Text };  // Text compares case-insensitively

// 1-based character position of needle in haystack at or after start; 0 when absent.
// An empty needle is found at start (when start <= Len + 1).
std::size_t InStr(std::string_view haystack, std::string_view needle, std::size_t start = 1,
                  Compare cmp = Compare::Binary);
// Last occurrence (searching backwards from the end); 0 when absent.
std::size_t InStrRev(std::string_view haystack, std::string_view needle, Compare cmp = Compare::Binary);

// Replaces every occurrence of find (left to right, non-overlapping). An empty find returns s.
std::string Replace(std::string_view s, std::string_view find, std::string_view with, Compare cmp = Compare::Binary);

// Splits at every occurrence of sep; an empty text gives one empty element.
std::vector<std::string> Split(std::string_view s, std::string_view sep);

// Whole-text comparison by characters.
bool EqualsText(std::string_view a, std::string_view b, Compare cmp = Compare::Text);

// UTF-8 helpers.
bool IsValidUtf8(std::string_view s);
std::u32string ToUtf32(std::string_view s);  // invalid bytes become U+FFFD
std::string FromUtf32(std::u32string_view s);
std::string FromCodePoint(char32_t c);

}  // namespace base
