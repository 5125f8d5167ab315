#include "word/chinese_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word/constants.h"

namespace {

using word::ChineseTextMayChange;
using word::ConvertChineseText;

struct Table {
    long direction;
    bool terms, variants;
};
const Table kTables[] = {{word::tcsc::TraditionalToSimplified, false, false},
                         {word::tcsc::TraditionalToSimplified, true, false},
                         {word::tcsc::SimplifiedToTraditional, false, false},
                         {word::tcsc::SimplifiedToTraditional, false, true},
                         {word::tcsc::SimplifiedToTraditional, true, true}};

// Every piece of the text a conversion might see: each stretch of whole characters.
std::vector<std::string> Pieces(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    std::vector<std::string> out;
    for (size_t a = 0; a + 1 < starts.size(); ++a)
        for (size_t b = a + 1; b < starts.size(); ++b) out.push_back(text.substr(starts[a], starts[b] - starts[a]));
    return out;
}

// The test may say "may change" of a text nothing changes; it must never say "cannot" of one that changes, in
// whole or in any piece (a paragraph converts run by run when the lengths differ).
TEST(ChineseTextMayChange, NeverMissesATextAnyTableChanges) {
    const char* texts[] = {"軟體資訊網路", "计算机软件", "信息", "隨身碟", "关于年度工作安排的通知", "本通知自发布之日起施行。",
                           "（二〇二六年十二月）", "Hello 123", "", "a\xE4\xB8"};
    for (const Table& t : kTables) {
        for (const char* text : texts) {
            bool changes = false;
            const std::string whole(text);
            if (whole != "a\xE4\xB8")
                for (const std::string& piece : Pieces(whole))
                    changes |= ConvertChineseText(piece, t.direction, t.terms, t.variants) != piece;
            if (changes || whole == "a\xE4\xB8")
                EXPECT_TRUE(ChineseTextMayChange(whole, t.direction, t.terms, t.variants))
                    << text << " " << t.direction << t.terms << t.variants;
        }
        // A text without any Chinese character is never walked.
        EXPECT_FALSE(ChineseTextMayChange("Hello 123, ok.", t.direction, t.terms, t.variants));
    }
    // A term made of characters that stay as they are alone is still seen (信息 becomes 資訊 with terms only).
    EXPECT_EQ(ConvertChineseText("信", word::tcsc::SimplifiedToTraditional, true, true), "信");
    EXPECT_TRUE(ChineseTextMayChange("信息", word::tcsc::SimplifiedToTraditional, true, true));
    // A plain simplified text holds no whole key of the tables back to simplified: it is left without a walk.
    const std::string simplified = "关于年度工作安排的通知（二〇二六年十二月）一、总体要求各部门要认真落实。本通知自发布之日起施行。";
    EXPECT_FALSE(ChineseTextMayChange(simplified, word::tcsc::TraditionalToSimplified, false, false));
    EXPECT_FALSE(ChineseTextMayChange(simplified, word::tcsc::TraditionalToSimplified, true, false));
    EXPECT_TRUE(ChineseTextMayChange(simplified, word::tcsc::SimplifiedToTraditional, false, false));
    // Another direction is no table: unsure.
    EXPECT_TRUE(ChineseTextMayChange("abc", word::tcsc::Auto, false, false));
}

}  // namespace
