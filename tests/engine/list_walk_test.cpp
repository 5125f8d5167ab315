// CheckListWord: the engine instance and its options, the walk with progress and the minimised
// caption, pause, continue and stop at chosen pump calls, a list edited during a pause, and a
// lost engine.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "run/run_control.h"

namespace {

using testing_support::EngineFixture;
using namespace engine::msg;

std::string Status(EngineFixture& f) {
    return f.get<controls::ProgressBar>("pBar").Text();
}

TEST(ListWalk, EmptyListStartsNoEngine) {
    EngineFixture f;
    f.Queue({"2、格式设置"});
    f.Walk();
    EXPECT_TRUE(f.apps.empty());
    EXPECT_TRUE(f.dialogs.messages().empty());
}

TEST(ListWalk, NoEngineTwoBoxesInOrderAndNothingTouched) {
    EngineFixture f;
    f.refuseFrom = 0;
    f.Queue({"2、格式设置"});
    const std::string doc = f.MakeDoc("甲.doc");
    f.Documents({doc});
    f.Walk();
    ASSERT_EQ(f.dialogs.messages().size(), 2u);
    EXPECT_EQ(f.dialogs.messages()[0].prompt, engine::kEngineRetryMessage);
    EXPECT_EQ(f.dialogs.messages()[0].title, engine::kEngineRetryTitle);
    EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbExclamation);
    EXPECT_EQ(f.dialogs.messages()[1].prompt, engine::kNoEngineMessage);
    EXPECT_EQ(f.dialogs.messages()[1].title, "提示");
    EXPECT_EQ(f.state.ProcessedCount, 0);
    EXPECT_FALSE(std::filesystem::exists(f.mw.paths.errDocLog()));
}

TEST(ListWalk, OptionsSwitchedOffAndPutBack) {
    for (long interval : {10L, 30L}) {
        SCOPED_TRACE(interval);
        EngineFixture f;
        f.onCreate = [interval](word::sim::SimApplication& a) {
            auto o = a.Options();
            o->SaveInterval(interval);
            o->CheckSpellingAsYouType(-1);
            a.engine().clearJournal();
        };
        f.RecordEveryOperation();
        f.Queue({"2、格式设置"});
        f.Documents({f.MakeDoc("甲.doc")});
        f.Walk();
        const auto sets = f.journal().calls("Options.SaveInterval=");
        if (interval < 20)
            EXPECT_EQ(sets, (std::vector<std::string>{"Options.SaveInterval=20", "Options.SaveInterval=10"}));
        else
            EXPECT_TRUE(sets.empty());
        EXPECT_EQ(f.journal().calls("Options.CheckSpellingAsYouType="),
                  (std::vector<std::string>{"Options.CheckSpellingAsYouType=0", "Options.CheckSpellingAsYouType=-1"}));
        EXPECT_EQ(f.journal().calls("Application.Quit"), std::vector<std::string>{"Application.Quit(0)"});
    }
}

TEST(ListWalk, StartsAtTheSelectedEntryWhenAsked) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"2、格式设置"});
    f.Documents({f.MakeDoc("0.doc"), f.MakeDoc("1.doc"), f.MakeDoc("2.doc")});
    f.Tick("chkLstStart", -1);
    f.list("lstFilePath").setListIndex(1);
    f.Walk();
    EXPECT_EQ(f.handed, (std::vector<std::string>{"格式设置|2、格式设置|1.doc", "格式设置|2、格式设置|2.doc"}));
}

// Two tasks over four documents: the bar ends at 100, and the minimised caption follows it.
TEST(ListWalk, PercentageOverTasksAndDocumentsReachesHundred) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.seams.minimised = true;
    f.Queue({"2、格式设置", "3、页面设置"});
    std::vector<std::string> docs;
    for (int i = 0; i < 4; ++i) docs.push_back(f.MakeDoc(std::to_string(i) + ".doc"));
    f.Documents(docs);
    std::vector<std::string> captions;
    f.pump.each([&](int) {
        if (captions.empty() || captions.back() != f.window->Caption) captions.push_back(f.window->Caption);
    });
    f.Walk();
    EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Value(), 100);
    EXPECT_EQ(f.window->Caption, "(100%)Orvanta");
    // After the first task of the first document: 1 of 8 pairs.
    EXPECT_NE(std::find(captions.begin(), captions.end(), "(12%)Orvanta"), captions.end());
    EXPECT_EQ(Status(f), "当前操作：页面设置 4 of 4");
}

TEST(ListWalk, PauseAddContinueThenStop) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"2、格式设置"});
    std::vector<std::string> docs;
    for (int i = 0; i < 4; ++i) docs.push_back(f.MakeDoc(std::to_string(i) + ".doc"));
    const std::string extra = f.MakeDoc("加.doc");
    f.Documents(docs);
    int pausedAt = 0, continuedAt = 0, pauseTexts = 0;
    std::string pauseStatus;
    f.pump.each([&](int n) {
        if (f.state.ProcessedCount == 1 && !pausedAt && f.handed.size() == 1) {
            pausedAt = n;
            run::cmdPatch_Click(f.mw, 2);
        } else if (pausedAt && !continuedAt && Status(f).rfind("任务暂停中！", 0) == 0 && ++pauseTexts == 2) {
            pauseStatus = Status(f);
            EXPECT_EQ(f.list("lstFilePath").Tag(), "0");
            EXPECT_TRUE(f.list("lstFilePath").Selected(0));
            f.list("lstFilePath").AddItem(extra);
            continuedAt = n;
            run::cmdPatch_Click(f.mw, 0);
        } else if (f.state.ProcessedCount == 3 && f.state.StopFlag == 0 && continuedAt) {
            run::cmdPatch_Click(f.mw, 3);
        }
    });
    f.Walk();
    EXPECT_GT(continuedAt, pausedAt);
    EXPECT_EQ(pauseStatus, "任务暂停中！  当前操作：格式设置 1 of 4");
    // The third document finishes its road; the fourth and the added one are not visited.
    EXPECT_EQ(f.handed.size(), 3u);
    EXPECT_EQ(f.state.FoundWordCount, 5);
    EXPECT_EQ(f.state.PauseFlag, 0);
    EXPECT_EQ(f.journal().calls("Application.Quit").size(), 1u);
    // The pause loop sleeps 200 ms a pass.
    EXPECT_GE(f.pump.sleptMs(), 200);
}

TEST(ListWalk, EntriesRemovedDuringAPauseAreNotReadPast) {
    EngineFixture f;
    f.RecordEveryOperation();
    f.Queue({"2、格式设置"});
    f.Documents({f.MakeDoc("0.doc"), f.MakeDoc("1.doc"), f.MakeDoc("2.doc")});
    bool paused = false;
    f.pump.each([&](int) {
        if (!paused && f.handed.size() == 1) {
            paused = true;
            run::cmdPatch_Click(f.mw, 2);
        } else if (paused && f.state.PauseFlag == -1 && Status(f).rfind("任务暂停中！", 0) == 0) {
            f.list("lstFilePath").RemoveItem(2);
            f.list("lstFilePath").RemoveItem(1);
            run::cmdPatch_Click(f.mw, 0);
        }
    });
    f.Walk();
    EXPECT_EQ(f.handed.size(), 1u);
    EXPECT_TRUE(f.ErrLines().empty());  // no "file missing" line for entries that are gone
}

// A lost engine costs the document in hand one line; a new engine takes the rest.
TEST(ListWalk, LostEngineMidRunGoesOnWithANewEngine) {
    EngineFixture f;
    int calls = 0;
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
        if (++calls == 2) f.app().engine().loseEngine();
        c.doc->Range()->Text("处理过");
    };
    f.Queue({"2、格式设置"});
    const std::string a = f.MakeDoc("a.docx", "原"), b = f.MakeDoc("b.docx", "原"), c = f.MakeDoc("c.docx", "原");
    f.Documents({a, b, c});
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{b + "\t" + kEngineLost});
    EXPECT_EQ(f.apps.size(), 2u);
    EXPECT_EQ(f.DocText(a), "处理过\r");
    EXPECT_EQ(f.DocText(b), "原\r");
    EXPECT_EQ(f.DocText(c), "处理过\r");
    EXPECT_TRUE(f.dialogs.messages().empty());
}

TEST(ListWalk, LostEngineThatCannotBeReplacedEndsTheRunWithOneMessage) {
    EngineFixture f;
    f.refuseFrom = 1;
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
        f.app().engine().loseEngine();
        c.doc->Range()->Text("x");
    };
    f.Queue({"2、格式设置"});
    const std::string a = f.MakeDoc("a.docx"), b = f.MakeDoc("b.docx"), c = f.MakeDoc("c.docx");
    f.Documents({a, b, c});
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{a + "\t" + kEngineLost});  // no version line for b and c
    ASSERT_EQ(f.dialogs.messages().size(), 1u);
    EXPECT_EQ(f.dialogs.messages()[0].prompt, engine::kEngineGoneMessage);
    EXPECT_EQ(f.state.ProcessedCount, 1);
}

// Lost between documents: the next document was not taken up yet, so it is tried again on the
// new engine and nothing is lost.
TEST(ListWalk, EngineLostBetweenDocumentsCostsNoDocument) {
    EngineFixture f;
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext& c) { c.doc->Range()->Text("好"); };
    f.Queue({"2、格式设置"});
    const std::string a = f.MakeDoc("a.docx"), b = f.MakeDoc("b.docx");
    f.Documents({a, b});
    bool lost = false;
    f.pump.each([&](int) {
        if (!lost && f.state.ProcessedCount == 1 && f.journal().calls("Document.Close").size() == 1) {
            lost = true;
            f.app().engine().loseEngine();
        }
    });
    f.Walk();
    EXPECT_TRUE(lost);
    EXPECT_TRUE(f.ErrLines().empty());
    EXPECT_EQ(f.apps.size(), 2u);
    EXPECT_EQ(f.DocText(a), "好\r");
    EXPECT_EQ(f.DocText(b), "好\r");
    EXPECT_EQ(f.state.ProcessedCount, 2);
}

// Engines lost again and again before any document is taken up: each document is tried once more
// on a new engine, then has its line; the run still ends.
TEST(ListWalk, EngineLostAgainAndAgainGivesEachDocumentItsLine) {
    EngineFixture f;
    f.refuseFrom = 8;
    // Each engine starts well and is gone by the next pump.
    std::size_t killed = 0;
    f.pump.each([&](int) {
        if (killed < f.apps.size()) {
            killed = f.apps.size();
            f.app().engine().loseEngine();
        }
    });
    f.Queue({"2、格式设置"});
    const std::string a = f.MakeDoc("a.docx"), b = f.MakeDoc("b.docx");
    f.Documents({a, b});
    f.Walk();
    EXPECT_EQ(f.ErrLines(), (std::vector<std::string>{a + "\t" + kEngineLost, b + "\t" + kEngineLost}));
    // Each document counts once, however often it was tried: the summary's two lines are two of its two.
    EXPECT_EQ(f.state.ProcessedCount, 2);
}

// The same script by pump count: a dry run finds the pump call at which each document's operation
// runs; the real run presses the buttons at calls chosen from it.
TEST(ListWalk, PauseContinueAndStopAtChosenPumpCalls) {
    auto prepare = [](EngineFixture& f, std::vector<int>& at) {
        f.services.operations[engine::TaskKind::Format] = [&f, &at](engine::TaskContext&) {
            at.push_back(f.pump.doEventsCount());
        };
        f.Queue({"2、格式设置"});
        std::vector<std::string> docs;
        for (int i = 0; i < 4; ++i) docs.push_back(f.MakeDoc(std::to_string(i) + ".doc"));
        f.Documents(docs);
    };
    std::vector<int> dry;
    {
        EngineFixture f;
        prepare(f, dry);
        f.Walk();
        ASSERT_EQ(dry.size(), 4u);
    }
    {
        // Pause right after the first document, continue from inside the pause loop.
        EngineFixture f;
        std::vector<int> at;
        prepare(f, at);
        std::vector<std::string> statuses;
        f.pump.at(dry[0] + 1, [&] { run::cmdPatch_Click(f.mw, 2); });
        f.pump.at(dry[1] + 30, [&] {
            statuses.push_back(Status(f));
            run::cmdPatch_Click(f.mw, 0);
        });
        f.Walk();
        ASSERT_EQ(at.size(), 4u);
        EXPECT_GT(at[1], dry[1] + 30);  // the second document waited for the continue
        EXPECT_EQ(statuses, std::vector<std::string>{"任务暂停中！  当前操作：格式设置 1 of 4"});
    }
    {
        // Stop while the second document is on its road: it finishes, the third is not begun.
        EngineFixture f;
        std::vector<int> at;
        prepare(f, at);
        f.pump.at(dry[1], [&] { run::cmdPatch_Click(f.mw, 3); });
        f.Walk();
        EXPECT_EQ(at.size(), 2u);
        EXPECT_EQ(f.state.ProcessedCount, 2);
        EXPECT_EQ(f.journal().calls("Application.Quit").size(), 1u);
    }
}

}  // namespace
