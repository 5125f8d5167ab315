/*
 * Checks the conversions between text and numbers: reading a leading number, testing whether a
 * whole text is numeric, rounding, narrowing with range checks, and formatting. The larger tests
 * run tables of cases with non-fatal expectations, so one wrong row doesn't hide the rest.
 * Narrowing rounds first and tests the range afterwards, which is why the limits are probed with
 * fractions.
 */
#include "base/number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Val, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"12abc", 12},  {" 3.5", 3.5},    {"abc", 0},         {"", 0},        {"   ", 0},
        {"-7", -7},     {"+4.25x", 4.25}, {"1e3", 1000},      {"2E-2", 0.02}, {"1e", 1},
        {"1 2 3", 123}, {"\t42", 42},     {".5", 0.5},        {"5.", 5},      {"3.1.4", 3.1},
        {"&H1F", 31},   {"&HFFFF", -1},   {"&H10000", 65536}, {"&O17", 15},   {"&", 0},
        {"12,5", 12},   {"１２", 0},      {"100页", 100},     {"-", 0},       {"1d2", 100},
    };
    // Spaces are skipped even between digits, so "1 2 3" gives 123, and an exponent without digits
    // is dropped, so "1e" gives 1. Four hex digits are read as a signed 16-bit value: &HFFFF is
    // -1, while &H10000 is 65536.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(base::Val(c.text), c.want) << '"' << c.text << '"';
}

TEST(Val, BlankOnlyWhenTrimmedTextIsEmpty) {
    EXPECT_FALSE(base::ValOrBlank("").has_value());
    EXPECT_FALSE(base::ValOrBlank("   ").has_value());
    // Fatal on failure, because the next line dereferences the result.
    ASSERT_TRUE(base::ValOrBlank(" x").has_value());
    EXPECT_EQ(*base::ValOrBlank(" x"), 0);
    EXPECT_EQ(*base::ValOrBlank(" 8 "), 8);
    // Only spaces are trimmed: a tab is text.
    EXPECT_TRUE(base::ValOrBlank("\t").has_value());
}

TEST(Numbers, IsNumeric) {
    struct Case {
        const char* text;
        bool want;
    } cases[] = {{"12", true}, {" 12 ", true}, {"1.5e3", true}, {"12a", false},
                 {"", false},  {"-", false},   {"&H10", true}};
    // The whole text must be a number: "12a" fails here although Val reads 12 from it.
    for (const auto& c : cases) EXPECT_EQ(base::IsNumeric(c.text), c.want) << c.text;
}

TEST(Numbers, RoundHalfEven) {
    struct Case {
        double in, want;
    } cases[] = {{10.5, 10}, {11.5, 12},  {-2.5, -2},  {-3.5, -4}, {0.5, 0},
                 {1.5, 2},   {2.4999, 2}, {2.5001, 3}, {-0.4, 0}};
    for (const auto& c : cases) EXPECT_EQ(base::RoundHalfEven(c.in), c.want) << c.in;
    // Negative zero equals 0, so the table above can't see a wrong sign.
    EXPECT_FALSE(std::signbit(base::RoundHalfEven(-0.4)));
}

TEST(Numbers, CheckedConversionsFailOnOverflow) {
    EXPECT_EQ(base::CInt(32767.4), 32767);
    EXPECT_EQ(base::CInt(-32768), -32768);
    EXPECT_EQ(base::CInt(2.5), 2);
    EXPECT_THROW(base::CInt(32767.5), base::OverflowError);  // rounds to 32768
    EXPECT_THROW(base::CInt(-32768.6), base::OverflowError);
    EXPECT_EQ(base::CLng(2147483647.0), 2147483647);
    EXPECT_THROW(base::CLng(2147483648.0), base::OverflowError);
    // NaN compares false with both limits, so a plain test for too small or too large would let it
    // through.
    EXPECT_THROW(base::CLng(NAN), base::OverflowError);
    EXPECT_EQ(base::CByte(255.4), 255);
    EXPECT_THROW(base::CByte(-1), base::OverflowError);
    // The leading number is 12.5, a tie that goes to the even 12.
    EXPECT_EQ(base::CIntText("12.5页"), 12);
    EXPECT_THROW(base::CIntText("99999"), base::OverflowError);
    EXPECT_EQ(base::toInt16(-32768), -32768);
    EXPECT_THROW(base::toInt16(32768), base::OverflowError);
    EXPECT_THROW(base::toInt32(int64_t{1} << 31), base::OverflowError);
}

TEST(Numbers, GeneralFormat) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {
        {0, "0"},
        {12, "12"},
        {-3.5, "-3.5"},
        {0.5, "0.5"},
        {1.0 / 3, "0.333333333333333"},
        {100, "100"},
        {1e15, "1E+15"},
        {123456789012345, "123456789012345"},
        {1.5e-5, "1.5E-05"},
        {0.0001, "0.0001"},
        {2.75, "2.75"},
        {-0.0, "0"},
        {1e100, "1E+100"},
    };
    // Fifteen significant digits are the limit: 123456789012345 stays plain, while 1e15 needs
    // sixteen and switches to an exponent.
    for (const auto& c : cases) EXPECT_EQ(base::FormatGeneral(c.v), c.want) << c.v;
    EXPECT_EQ(base::FormatGeneral(int64_t{-42}), "-42");
    EXPECT_EQ(base::FormatGeneral(7), "7");
}

}  // namespace
