/*
 * Checks the translation of search patterns and replacement texts into ICU regular expressions by
 * running the result and comparing the output. The helper sends a query through TranslateFind into
 * an ICU matcher, and the replacement through TranslateReplacement and ReplacementToIcu, so both
 * halves are tested together. Further tests cover patterns that must be refused and the list of
 * pieces a replacement is split into before it becomes ICU syntax.
 */
#include "word/wildcards.h"

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

using word::FindSpec;

namespace {

// Replace-all of find by repl in subject, through the translator and ICU.
std::string ReplaceAll(const std::string& subject, const FindSpec& query, const std::string& repl) {
    const word::FindRegex r = word::TranslateFind(query);
    // One status serves both ICU calls. ICU functions do nothing when handed a failed status, so a
    // pattern that doesn't compile also shows up in the second check.
    UErrorCode st = U_ZERO_ERROR;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(subject);  // the matcher keeps a reference
    // Case handling comes from the translated result and not from the query, since wildcard
    // searches respect case even when the query doesn't ask for it.
    std::unique_ptr<icu::RegexMatcher> m(new icu::RegexMatcher(icu::UnicodeString::fromUTF8(r.pattern), input,
                                                               r.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, st));
    // Prints the translated pattern, as the case name alone wouldn't show what ICU rejected.
    EXPECT_TRUE(U_SUCCESS(st)) << r.pattern;
    const icu::UnicodeString out = m->replaceAll(
        icu::UnicodeString::fromUTF8(word::ReplacementToIcu(word::TranslateReplacement(repl, query.matchWildcards))),
        st);
    EXPECT_TRUE(U_SUCCESS(st));
    std::string s;
    out.toUTF8String(s);
    return s;
}

FindSpec Plain(const std::string& t) {
    // The flags are match case, whole word and wildcards, in that order.
    return FindSpec{t, false, false, false};
}
FindSpec Wild(const std::string& t) {
    return FindSpec{t, false, false, true};
}

}  // namespace

// Rows pair a subject and query with the exact text expected after replacing all matches. Some
// turn on how much one match takes: a{2} on "aaa" consumes two letters and leaves one, giving
// "ba", while 10{2,3} skips "10" because it has a single zero. ^# matches one digit at a time, so
// "22" becomes "NN".
TEST(Wildcards, ReplaceTable) {
    struct Case {
        const char* name;
        std::string subject;
        FindSpec find;
        std::string repl;
        std::string expected;
    } cases[] = {
        {"plain text is literal", "a.b*c(d)", Plain(".b*c("), "X", "aXd)"},
        {"plain ignores case", "Abc abc", Plain("ABC"), "x", "x x"},
        {"match case", "Abc abc", FindSpec{"abc", true, false, false}, "x", "Abc x"},
        {"whole word", "cat catalog cat", FindSpec{"cat", false, true, false}, "dog", "dog catalog dog"},
        {"^p paragraph mark", "a\r\rb", Plain("^p^p"), "^p", "a\rb"},
        {"^l to ^p", "a\vb", Plain("^l"), "^p", "a\rb"},
        {"^t tab", "a\tb", Plain("^t"), "-", "a-b"},
        {"^w after ^p", "x\r \t\u3000y", Plain("^p^w"), "^p", "x\ry"},
        {"^w before ^p", "x \r", Plain("^w^p"), "^p", "x\r"},
        {"^^ caret", "a^b", Plain("^^"), "+", "a+b"},
        {"^& found text", "ab", Plain("b"), "[^&]", "a[b]"},
        {"^# digits", "a1b22", Plain("^#"), "N", "aNbNN"},
        {"^? any char", "ab", Plain("a^?"), "Z", "Z"},
        {"^nnn code", "a,b", Plain("^44"), ";", "a;b"},
        {"replacement keeps $ and backslash", "a", Plain("a"), "$1\\x", "$1\\x"},
        {"chinese literal", "我们的报告", Plain("报告"), "总结", "我们的总结"},
        {"wild ? one char", "cat cot cut", Wild("c?t"), "X", "X X X"},
        {"wild * shortest", "s1e s22e", Wild("s*e"), "#", "# #"},
        {"wild @ repeat", "lot loot lt", Wild("lo@t"), "X", "X X lt"},
        {"wild {n,m}", "10 100 1000", Wild("10{2,3}"), "X", "10 X X"},
        {"wild {n}", "aaa", Wild("a{2}"), "b", "ba"},
        {"wild class and range", "a1b2c", Wild("[0-9]"), "", "abc"},
        {"wild negated class", "a1b2", Wild("[!0-9]"), "", "12"},
        {"wild word start/end", "in tin inn", Wild("<in>"), "X", "X tin inn"},
        {"wild groups swap", "Smith John", Wild("(<*>) (<*>)"), "\\2 \\1", "John Smith"},
        {"wild escaped special", "a?b", Wild("\\?"), "!", "a!b"},
        {"wild is case sensitive", "Abc abc", Wild("abc"), "x", "Abc x"},
        {"wild ^13 paragraph", "a\rb", Wild("^13"), "-", "a-b"},
        {"wild chinese class", "一、二。", Wild("[一二][、。]"), "X", "XX"},
        {"wild regex syntax stays literal", "a|b$", Wild("|b$"), "", "a"},
        {"wild codes inside a class", "a\tb\rc", Wild("[^9^13]"), "_", "a_b_c"},
        {"picture code", "x\x01y", Plain("^g"), "", "xy"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceAll(c.subject, c.find, c.repl), c.expected);
    }
}

TEST(Wildcards, RefusedPatterns) {
    // Covers unbalanced brackets, a reversed range, a repeat with nothing before it, a malformed
    // count and a trailing escape. Some codes depend on the mode: ^p and ^w are refused with
    // wildcards but work in plain searches, and ^& is refused as a search though valid in a
    // replacement.
    const FindSpec bad[] = {Wild("(ab"),  Wild("ab)"), Wild("[ab"), Wild("[z-a]"), Wild("@a"),
                            Wild("a{x}"), Wild("a\\"), Wild("^p"),  Wild("^w"),    Plain("^"),
                            Plain("^q"),  Plain("^&"), Wild("[]")};
    for (const auto& f : bad) {
        SCOPED_TRACE(f.text);
        try {
            word::TranslateFind(f);
            // Reached only when the translation returned normally, so a pattern accepted by
            // mistake fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const word::Error& e) {
            EXPECT_EQ(e.Number(), word::errnum::BadPattern);
        }
    }
    // Replacement text is validated too: an unknown code throws and isn't kept as literal text.
    EXPECT_THROW(word::TranslateReplacement("^q", false), word::Error);
}

TEST(Wildcards, ReplacementPiecesForEngines) {
    // Splits into four pieces: text "x\r", group 1, group 0 and text "y". The paragraph code joins
    // the literal before it and doesn't form a piece of its own, and ^& becomes group 0, the whole
    // match.
    const auto p = word::TranslateReplacement("x^p\\1^&y", true);
    // Must stop on a wrong size, because the lines below index the pieces directly.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].text, "x\r");
    EXPECT_EQ(p[1].kind, word::ReplacementPiece::Group);
    EXPECT_EQ(p[1].group, 1);
    EXPECT_EQ(p[2].group, 0);
    EXPECT_EQ(p[3].text, "y");
    // Outside wildcards a backslash is plain text.
    const auto q = word::TranslateReplacement("\\1", false);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].text, "\\1");
}
