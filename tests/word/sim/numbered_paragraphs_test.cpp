/*
 * Builds documents in the in-memory word processor, runs the bolding routine on them and reads
 * each paragraph's bold state back. A paragraph counts when it starts with one or more numerals
 * from 一 to 十 and an accepted mark comes straight after them. The engine's journal shows how many
 * reads and writes the routine made, and an injected fault shows where it stops.
 */
#include "word/numbered_paragraphs.h"

#include <gtest/gtest.h>

#include "word/sim/engine.h"

using namespace word;

namespace {

// The returns go between the items only, because a new document already has its final paragraph
// mark: three items make three paragraphs.
Ptr<Document> Doc(const std::shared_ptr<sim::SimApplication>& app, const std::vector<std::string>& paras) {
    auto doc = app->Documents()->Add();
    std::string t;
    for (size_t i = 0; i < paras.size(); ++i) t += (i ? "\r" : "") + paras[i];
    doc->Range()->InsertAfter(t);
    return doc;
}

}  // namespace

TEST(BoldNumberedParagraphs, ChineseNumeralsFollowedByAMark) {
    struct Case {
        std::string text;
        bool bold;
    } cases[] = {
        {"一、总则", true},
        {"十二．附则", true},
        {"二十一.其他", true},
        {"三、", true},
        {"一二三", false},
        {"、一 开头是标点", false},
        {".一", false},
        {" 一、前有空格", false},
        {"（一）括号", false},
        {"百、不是十个数字之一", false},
        {"零、", false},
        {"〇、", false},
        {"1、阿拉伯数字", false},
        {"一，全角逗号", false},
        {"一：冒号", false},
        {"", false},
        {"正文里有一、也不算", false},
    };
    auto app = sim::CreateApplication();
    std::vector<std::string> paras;
    for (const auto& c : cases) paras.push_back(c.text);
    auto doc = Doc(app, paras);
    int pumps = 0;
    BoldNumberedParagraphs(doc, [&] { ++pumps; });
    // The callback runs once per paragraph, also for an empty one or one that stays plain.
    EXPECT_EQ(pumps, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto r = doc->Paragraphs()->Item(static_cast<long>(i) + 1)->Range();
        SCOPED_TRACE(cases[i].text);
        // The whole paragraph, its mark included, or nothing of it.
        EXPECT_EQ(r->Font()->Bold(), cases[i].bold ? True : False);
    }
}

TEST(BoldNumberedParagraphs, LeavesBoldAloneAndReadsOnlyTheLeadingCharacters) {
    auto app = sim::CreateApplication();
    auto doc = Doc(app, {"已经加粗的段落", "一、标题", "这是一段很长的正文，不以数字开头。"});
    doc->Paragraphs()->Item(1)->Range()->Font()->Bold(True);
    // Drops the setup's calls, so the counts below are the routine's own.
    app->engine().clearJournal();
    BoldNumberedParagraphs(doc);
    EXPECT_EQ(doc->Paragraphs()->Item(1)->Range()->Font()->Bold(), True);  // nothing is set to not bold
    EXPECT_EQ(doc->Paragraphs()->Item(3)->Range()->Font()->Bold(), False);
    // The scan of a paragraph stops at its first character that is not a numeral.
    EXPECT_EQ(app->engine().calls("Range.Text").size(), 1u + 2u + 1u);
    // One write for three paragraphs: a paragraph that does not match is not written to at all.
    EXPECT_EQ(app->engine().calls("Range.Bold=").size(), 1u);
}

TEST(BoldNumberedParagraphs, AFailingCallEndsTheRoutineAndReachesTheCaller) {
    auto app = sim::CreateApplication();
    auto doc = Doc(app, {"一、甲", "二、乙", "三、丙"});
    // Only the second write fails, so 一 is already bold, 二 is refused and 三 is never reached.
    app->engine().failCall("Range.Bold=", 2, 4605, "refused");
    try {
        BoldNumberedParagraphs(doc);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 4605);
    }
    app->engine().clearFaults();
    EXPECT_EQ(doc->Paragraphs()->Item(1)->Range()->Font()->Bold(), True);
    EXPECT_EQ(doc->Paragraphs()->Item(2)->Range()->Font()->Bold(), False);
    EXPECT_EQ(doc->Paragraphs()->Item(3)->Range()->Font()->Bold(), False);
}
