// Random sequences of edits, finds, sections, fields and shapes: the story keeps its final paragraph mark,
// nothing reads out of bounds, and what is saved opens again the same. Seeded, so every run is the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "word/sim/engine.h"

using namespace word;

// Each step picks one operation at random and then checks the main story. After 200 steps the
// document goes through a save and reopen. An ASSERT that fails returns from the whole test at
// once, so the rounds after it don't run.
TEST(SimInvariants, RandomOperationsKeepTheDocumentSound) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("orvanta_sim_invariants_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".docx");
    // The generator lives outside the round loop, so a round continues the draws of the one
    // before. Adding or removing a draw anywhere changes every operation that follows it.
    std::mt19937 rng(42);
    // Gives 0 to n - 1, so n must be positive: R(0) would be a modulo by zero. Collections counted
    // from 1 are therefore indexed with 1 + R(n).
    auto R = [&](int n) { return static_cast<long>(rng() % n); };
    // The draws use R(9), the number of entries here. An added entry is never picked until those
    // calls change too.
    const char* texts[] = {"", "a", "甲方", "\r", "x\ry", "\f", "\v", "  ", "一、"};
    for (int round = 0; round < 40; ++round) {
        // A fresh application and document per round keep selection, view and shapes from leaking
        // into the next.
        auto app = sim::CreateApplication();
        auto doc = app->Documents()->Add();
        doc->Range()->InsertAfter("一、标题\r正文 甲方\r\r结尾");
        for (int step = 0; step < 200; ++step) {
            try {
                auto sel = app->Selection();
                long len = doc->Range()->End();
                // The bound has to match the case labels 0 to 21, as a new case beyond it would
                // never run.
                switch (R(22)) {
                    case 0:
                        // Deliberately loose bounds: with len 10 both ends fall in 0 to 11, so the
                        // range can reach past the end or run backwards.
                        doc->Range(R(len + 2), R(len + 2))->Text(texts[R(9)]);
                        break;
                    case 1:
                        sel->TypeText(texts[R(9)]);
                        break;
                    case 2:
                        sel->MoveLeft(1 + R(6), R(4), R(2));
                        break;
                    case 3:
                        sel->MoveRight(1 + R(6), R(4), R(2));
                        break;
                    case 4:
                        sel->HomeKey(R(7), R(2));
                        break;
                    case 5:
                        sel->EndKey(R(7), R(2));
                        break;
                    case 6:
                        sel->InsertBreak(2 + R(6));
                        break;
                    case 7:
                        sel->TypeBackspace();
                        break;
                    case 8:
                        sel->Delete();
                        break;
                    case 9: {
                        auto f = sel->Find();
                        f->Text(texts[R(9)]);
                        f->Replacement()->Text(texts[R(9)]);
                        // With wildcards on, the same texts act as patterns, and the empty one can
                        // be drawn as both search and replacement.
                        f->MatchWildcards(R(2));
                        f->Wrap(R(2));
                        FindExecuteArgs a;
                        a.Replace = R(3);
                        f->Execute(a);
                        break;
                    }
                    case 10: {
                        long n = doc->Sections()->Count();
                        auto s = doc->Sections()->Item(1 + R(n));
                        // Three headers or footers exist per section here, so the index is 1 to 3.
                        auto h = (R(2) ? s->Headers() : s->Footers())->Item(1 + R(3));
                        if (R(2))
                            h->LinkToPrevious(R(2));
                        else
                            h->Range()->Text(texts[R(9)]);
                        break;
                    }
                    case 11: {
                        long n = doc->Paragraphs()->Count();
                        // The draw can land on the last paragraph, whose mark has to survive the
                        // deletion.
                        doc->Paragraphs()->Item(1 + R(n))->Range()->Delete();
                        break;
                    }
                    case 12:
                        // The end is drawn apart from the start, so it may lie before it, or up to
                        // three positions past len.
                        doc->Range(R(len), R(len) + R(5))->Font()->Bold(R(2));
                        break;
                    case 13: {
                        auto box = doc->Shapes()->AddTextbox(1, 0, 0, 10, 10);
                        box->TextFrame()->TextRange()->Text(texts[R(9)]);
                        // Leaves the new box selected, so later steps that use the selection start
                        // from a shape and not from body text.
                        box->Select();
                        break;
                    }
                    case 14: {
                        long n = doc->Shapes()->Count();
                        // Guards the draw below, since a document without shapes would mean R(0).
                        if (n) {
                            auto sh = doc->Shapes()->Item(1 + R(n));
                            if (R(2))
                                sh->Delete();
                            else
                                sh->Select();
                        }
                        break;
                    }
                    case 15:
                        doc->Fields()->Add(doc->Range(R(len), R(len)), 33);
                        break;
                    case 16:
                        sel->WholeStory();
                        sel->Fields()->ToggleShowCodes();
                        break;
                    case 17:
                        doc->Range()->Fields()->Unlink();
                        break;
                    case 18:
                        doc->ActiveWindow()->View()->SeekView(R(11));
                        break;
                    case 19:
                        doc->Hyperlinks()->Add(doc->Range(R(len), R(len) + R(4)), std::string("http://x/"));
                        break;
                    case 20:
                        sel->Range()->TCSCConverter(R(3), R(2), R(2));
                        break;
                    case 21: {
                        auto p = doc->Paragraphs()->First();
                        int k = 0;
                        // Moves on from a paragraph whose range may just have been deleted, which
                        // tests Next on a stale position. The counter stops the walk after 100
                        // passes even if Next never returns null.
                        while (p && k++ < 100) {
                            if (R(3) == 0) p->Range()->Delete();
                            p = p->Next();
                        }
                        break;
                    }
                }
                std::string t = doc->Range()->Text();
                // Has to come before the next check, because back() on an empty string is
                // undefined.
                ASSERT_FALSE(t.empty());
                ASSERT_EQ(t.back(), '\r') << "round " << round << " step " << step;
            } catch (const Error&) {}
        }
        // Taken before saving, so the reopened document is compared with what was in memory.
        const std::string text = doc->Range()->Text();
        const long sections = doc->Sections()->Count();
        SaveAsArgs s;
        s.FileName = path.string();
        doc->SaveAs(s);
        OpenArgs o;
        o.FileName = path.string();
        // The document of that name is still open in this application. In Word, Revert makes Open
        // discard the open copy and load the file, which is what the comparison needs.
        o.Revert = True;
        auto d2 = app->Documents()->Open(o);
        // Stops here on null because the lines below dereference the result.
        ASSERT_NE(d2, nullptr) << "round " << round;
        EXPECT_EQ(d2->Range()->Text(), text);
        EXPECT_EQ(d2->Sections()->Count(), sections);
    }
    std::filesystem::remove(path);
}

TEST(SimInvariants, SectionBreakTypedOverAnotherBreak) {
    auto app = sim::CreateApplication();
    auto doc = app->Documents()->Add();
    doc->Range()->InsertAfter("一");
    auto sel = app->Selection();
    sel->EndKey(unit::Story);
    sel->InsertBreak(brk::SectionNextPage);
    sel->TypeText("二");
    // Confirms the setup: one break gives two sections, with the text before and after it.
    ASSERT_EQ(doc->Sections()->Count(), 2);
    sel->WholeStory();
    sel->InsertBreak(brk::SectionContinuous);  // replaces everything, the old break included
    EXPECT_EQ(doc->Sections()->Count(), 2);
    // The count is two both before and after, so the text is what proves the replacement: both
    // characters and the old break are gone, leaving the new break and the final mark.
    EXPECT_EQ(doc->Range()->Text(), "\f\r");
    // The section created by the new break must take its header from the one before it.
    EXPECT_EQ(doc->Sections()->Item(2)->Headers()->Item(1)->LinkToPrevious(), True);
}
