/*
 * Checks the string helpers on UTF-8 text, where lengths and positions count characters rather
 * than bytes. Positions start at 1, so a search returns 0 for not found. Compare selects exact or
 * case-blind matching for both searching and replacing.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace {

using base::Compare;

TEST(Text, TrimRemovesSpacesOnly) {
    struct Case {
        const char* in;
        const char* trim;
        const char* ltrim;
        const char* rtrim;
    } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {"　全角　", "　全角　", "　全角　", "　全角　"},  // full-width spaces stay
        {"   ", "", "", ""},
        {" \r\nx ", "\r\nx", "\r\nx ", " \r\nx"},
    };
    // Trimming stops at the first character that isn't a plain space: " \r\nx " loses its leading
    // space but keeps the line break.
    for (const auto& c : cases) {
        EXPECT_EQ(base::Trim(c.in), c.trim) << c.in;
        EXPECT_EQ(base::LTrim(c.in), c.ltrim) << c.in;
        EXPECT_EQ(base::RTrim(c.in), c.rtrim) << c.in;
    }
}

TEST(Text, PartsCountCharactersNotBytes) {
    const std::string s = "中文ab字";
    // Three Chinese characters of 3 bytes each and two letters make 11 bytes but 5 characters.
    EXPECT_EQ(base::Len(s), 5u);
    struct Case {
        std::string got, want;
    } cases[] = {
        {base::Left(s, 1), "中"},  {base::Left(s, 3), "中文a"}, {base::Left(s, 99), s},     {base::Left(s, 0), ""},
        {base::Right(s, 1), "字"}, {base::Right(s, 2), "b字"},  {base::Right(s, 99), s},    {base::Mid(s, 2, 2), "文a"},
        {base::Mid(s, 4), "b字"},  {base::Mid(s, 6), ""},       {base::Mid(s, 5, 9), "字"}, {base::Mid(s, 1, 0), ""},
    };
    // Counts past the end give what is left: Mid(s, 5, 9) is just the fifth character, and a start
    // of 6 gives an empty string.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, UpperCaseByCharacters) {
    EXPECT_EQ(base::UCase("abc中文xyz"), "ABC中文XYZ");
    // The umlaut takes two bytes in UTF-8, so changing ASCII letters alone would fail here.
    EXPECT_EQ(base::UCase("ärger"), "ÄRGER");
    EXPECT_EQ(base::LCase("DOCX 文档"), "docx 文档");
}

TEST(Text, SearchGivesCharacterPositions) {
    struct Case {
        const char* hay;
        const char* needle;
        std::size_t start;
        Compare cmp;
        std::size_t want;
    } cases[] = {
        {"中文文档.docx", ".docx", 1, Compare::Binary, 5},
        {"中文文档.DOCX", ".docx", 1, Compare::Binary, 0},
        {"中文文档.DOCX", ".docx", 1, Compare::Text, 5},
        {"文档文档", "文档", 2, Compare::Binary, 3},
        {"abc", "", 2, Compare::Binary, 2},
        {"abc", "x", 1, Compare::Binary, 0},
        {"abc", "c", 4, Compare::Binary, 0},
        {"", "", 1, Compare::Binary, 1},
    };
    // The result counts from the front of the text, not from the start position: searching from 2
    // skips the match at 1 and reports 3. An empty needle is found at the start position itself.
    for (const auto& c : cases)
        EXPECT_EQ(base::InStr(c.hay, c.needle, c.start, c.cmp), c.want) << c.hay << " / " << c.needle;
    // The search runs from the end, but the position still counts from the front: the last slash
    // is the 7th character.
    EXPECT_EQ(base::InStrRev("路径/文件夹/文件.doc", "/"), 7u);
    EXPECT_EQ(base::InStrRev("abc", "z"), 0u);
}

TEST(Text, ReplaceByCharacters) {
    struct Case {
        const char* s;
        const char* find;
        const char* with;
        Compare cmp;
        const char* want;
    } cases[] = {
        {"第一章第一节", "第一", "第二", Compare::Binary, "第二章第二节"},
        {"aAa", "a", "b", Compare::Binary, "bAb"},
        {"aAa", "a", "b", Compare::Text, "bbb"},
        {"Word文档", "WORD", "文字", Compare::Text, "文字文档"},
        {"aaa", "aa", "b", Compare::Binary, "ba"},
        {"abc", "", "x", Compare::Binary, "abc"},
        {"x\r\ny", "\r\n", "", Compare::Binary, "xy"},
    };
    // Matches are taken from the left without overlap: in "aaa" the first two letters become "b"
    // and the third stays. An empty search text changes nothing.
    for (const auto& c : cases) EXPECT_EQ(base::Replace(c.s, c.find, c.with, c.cmp), c.want) << c.s;
}

TEST(Text, Utf8Validity) {
    EXPECT_TRUE(base::IsValidUtf8("中文 abc"));
    EXPECT_TRUE(base::IsValidUtf8("\xEF\xBF\xBD"));       // a real U+FFFD
    EXPECT_FALSE(base::IsValidUtf8("\xD6\xD0\xCE\xC4"));  // 中文 in CP936
    // These two bytes would encode "/", which fits in one byte, and UTF-8 allows only the shortest
    // form.
    EXPECT_FALSE(base::IsValidUtf8("\xC0\xAF"));          // overlong
    // 0xE4 opens a three-byte character, but only two bytes are there.
    EXPECT_FALSE(base::IsValidUtf8("\xE4\xB8"));          // cut
    // Two separators in a row keep the empty piece between them.
    EXPECT_EQ(base::Split("a|b||c", "|"), (std::vector<std::string>{"a", "b", "", "c"}));
}

}  // namespace
