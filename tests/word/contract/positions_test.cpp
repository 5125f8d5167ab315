// Contract: positions and texts read through paragraphs, ranges and characters after the main text changed
// through another object. A walk over the paragraphs reads every position first (an engine may keep what it
// read while nothing changes), then one change, then every paragraph is read again: fresh, through a range
// kept from before the change, and one character at a time through the document's ranges.
#include <functional>

#include "contract_fixture.h"

namespace word_contract {
namespace {

using namespace word;

long CodePoints(const std::string& s) {
    long n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string FirstCharacter(const std::string& s) {
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

TEST_P(WordContract, PositionsReadAgainAfterAChangeThroughAnotherObject) {
    const std::vector<std::string> before = {"一、标题", "第二段文字", "第三段", "尾"};
    struct Case {
        const char* what;
        std::function<void(const Ptr<Document>&, Application&)> change;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"an insertion before the kept range through another range",
         [](const Ptr<Document>& doc, Application&) { doc->Range(0, 0)->InsertBefore("新"); },
         {"新一、标题", "第二段文字", "第三段", "尾"}},
        {"a deletion inside an earlier paragraph",
         [](const Ptr<Document>& doc, Application&) { doc->Range(6, 8)->Delete(); },
         {"一、标题", "第文字", "第三段", "尾"}},
        {"a paragraph added through the selection",
         [](const Ptr<Document>& doc, Application& app) {
             doc->Range(4, 4)->Select();
             app.Selection()->TypeParagraph();
         },
         {"一、标题", "", "第二段文字", "第三段", "尾"}},
        {"text set through the selection",
         [](const Ptr<Document>& doc, Application& app) {
             doc->Range(0, 2)->Select();
             app.Selection()->Text("甲乙丙");
         },
         {"甲乙丙标题", "第二段文字", "第三段", "尾"}},
        {"a paragraph deleted through its range",
         [](const Ptr<Document>& doc, Application&) { doc->Paragraphs()->Item(2)->Range()->Delete(); },
         {"一、标题", "第三段", "尾"}},
        {"bold set, the text left alone",
         [](const Ptr<Document>& doc, Application&) { doc->Paragraphs()->Item(1)->Range()->Bold(True); }, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDocument(before);
        Ptr<Range> kept;
        for (int round = 0; round < 2; ++round) {
            const long n = doc->Range()->Paragraphs()->Count();
            for (long i = 1; i <= n; ++i) {
                auto r = doc->Range()->Paragraphs()->Item(i)->Range();
                r->Start();
                r->End();
                r->Characters()->Count();
                if (r->Text() == "第三段\r") kept = r;
            }
            doc->Range()->End();
        }
        ASSERT_NE(kept, nullptr);

        c.change(doc, *app);

        std::string joined;
        for (std::size_t i = 0; i < c.after.size(); ++i) joined += (i ? "\r" : "") + c.after[i];
        ASSERT_EQ(MainText(doc), joined);
        ASSERT_EQ(doc->Paragraphs()->Count(), static_cast<long>(c.after.size()));
        // Twice: the second round may be answered from what the first one read.
        for (int round = 0; round < 2; ++round) {
            long at = 0;
            for (std::size_t i = 0; i < c.after.size(); ++i) {
                SCOPED_TRACE(c.after[i]);
                const long len = CodePoints(c.after[i]);
                const std::string text = c.after[i] + "\r";
                auto r = doc->Range()->Paragraphs()->Item(static_cast<long>(i + 1))->Range();
                EXPECT_EQ(r->Start(), at);
                EXPECT_EQ(r->End(), at + len + 1);
                EXPECT_EQ(r->Characters()->Count(), len + 1);
                EXPECT_EQ(r->Text(), text);
                EXPECT_EQ(doc->Paragraphs()->Item(static_cast<long>(i + 1))->Range()->Start(), at);
                if (len > 0) EXPECT_EQ(doc->Range(at, at + 1)->Text(), FirstCharacter(c.after[i]));
                if (c.after[i] == "第三段") {
                    EXPECT_EQ(kept->Start(), at);
                    EXPECT_EQ(kept->End(), at + len + 1);
                    EXPECT_EQ(kept->Text(), text);
                }
                at += len + 1;
            }
            EXPECT_EQ(doc->Range()->End(), at);
        }
        doc->Close(savechanges::DoNotSave);
    }
}

// An empty paragraph deleted through its range from the paragraph list, in the middle or the last one: each
// paragraph's text, start, end and alignment read right after it (an engine may answer from what it read before)
// are those read once a later change made every one be asked again. In the middle the paragraph after the deleted
// one keeps its own alignment.
TEST_P(WordContract, ParagraphsRightAfterAnEmptyParagraphWasDeleted) {
    const std::vector<std::string> texts = {"甲乙", "", "丙", "丁戊", ""};
    const long alignments[] = {align::Left, align::Center, align::Right, align::Justify, align::Center};
    struct Read {
        std::string text;
        long start, end, alignment;
        bool operator==(const Read& o) const {
            return text == o.text && start == o.start && end == o.end && alignment == o.alignment;
        }
    };
    auto read = [](const Ptr<Document>& doc) {
        std::vector<Read> out;
        const long n = doc->Paragraphs()->Count();
        for (long i = 1; i <= n; ++i) {
            auto r = doc->Paragraphs()->Item(i)->Range();
            out.push_back({r->Text(), r->Start(), r->End(), r->ParagraphFormat()->Alignment()});
        }
        return out;
    };
    for (const long deleted : {2L, 5L}) {
        SCOPED_TRACE(deleted);
        auto doc = NewDocument(texts);
        for (long i = 1; i <= 5; ++i) doc->Paragraphs()->Item(i)->Range()->ParagraphFormat()->Alignment(alignments[i - 1]);
        read(doc);
        const std::vector<Read> before = read(doc);
        ASSERT_EQ(before.size(), 5u);
        auto r = doc->Paragraphs()->Item(deleted)->Range();
        ASSERT_EQ(r->Text(), "\r");
        r->Delete();
        const std::vector<Read> kept = read(doc);
        doc->Range(0, 0)->InsertAfter("");
        const std::vector<Read> fresh = read(doc);
        ASSERT_EQ(kept.size(), fresh.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kept[i].text, fresh[i].text);
            EXPECT_EQ(kept[i].start, fresh[i].start);
            EXPECT_EQ(kept[i].end, fresh[i].end);
            EXPECT_EQ(kept[i].alignment, fresh[i].alignment);
        }
        if (deleted == 2) {
            const std::vector<Read> expected = {before[0],
                                                {"丙\r", 3, 5, align::Right},
                                                {"丁戊\r", 5, 8, align::Justify},
                                                {"\r", 8, 9, align::Center}};
            EXPECT_TRUE(kept == expected);
        }
        doc->Close(savechanges::DoNotSave);
    }
}

// The selection's paragraph format acts on the paragraphs the selection touches now: after it moved in place
// (a move, a key) or was set anew, and after the text before it changed.
TEST_P(WordContract, SelectionParagraphFormatFollowsTheSelection) {
    auto doc = NewDocument({"甲", "乙", "丙", "丁"});
    doc->Activate();
    auto sel = [&] { return app->Selection(); };
    auto alignment = [&](long n) { return doc->Paragraphs()->Item(n)->Range()->ParagraphFormat()->Alignment(); };
    const long plain = alignment(3);
    ASSERT_NE(plain, align::Center);
    ASSERT_NE(plain, align::Right);
    doc->Paragraphs()->Item(2)->Range()->Select();
    sel()->ParagraphFormat()->Alignment(align::Center);
    sel()->HomeKey(unit::Story);  // moves the selection in place to the first paragraph
    sel()->ParagraphFormat()->Alignment(align::Right);
    EXPECT_EQ(alignment(1), align::Right);
    EXPECT_EQ(alignment(2), align::Center);
    EXPECT_EQ(alignment(3), plain);
    // Set anew over the third paragraph, then a paragraph inserted before it: the selection moves with its text.
    doc->Paragraphs()->Item(3)->Range()->Select();
    sel()->ParagraphFormat()->LeftIndent(12);
    doc->Range(0, 0)->InsertBefore("新\r");
    ASSERT_EQ(MainText(doc), "新\r甲\r乙\r丙\r丁");
    sel()->ParagraphFormat()->Alignment(align::Center);
    EXPECT_EQ(alignment(2), align::Right);
    EXPECT_EQ(alignment(3), align::Center);
    EXPECT_EQ(alignment(4), align::Center);
    EXPECT_NEAR(doc->Paragraphs()->Item(4)->Range()->ParagraphFormat()->LeftIndent(), 12.0f, 0.06f);
    EXPECT_EQ(alignment(5), plain);
    doc->Close(savechanges::DoNotSave);
}

}  // namespace
}  // namespace word_contract
