// A run and its engine, in both modes on the in-memory word processor: a queue of renames only starts no
// engine; an engine lost or without an answer costs the document in hand its own line and a new engine takes
// the rest; an engine that cannot be had at once is asked for again after growing waits, and only when none
// comes within the bound does the run end.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "engine/engine_restart.h"
#include "engine/folder_walk.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using Strings = std::vector<std::string>;

struct LossFixture : EngineFixture {
    fs::path src = folder / "源";
    bool folderMode = false;
    explicit LossFixture(bool inFolder) : folderMode(inFolder) {
        fs::create_directories(src);
        SetText("txtDirPath", -1, src.string() + "/");
    }
    // Documents named in walk order (the folder walk goes by name).
    Strings Docs(const Strings& names) {
        Strings paths;
        for (const auto& n : names) paths.push_back(MakeDoc("源/" + n, "原"));
        if (!folderMode) Documents(paths);
        return paths;
    }
    engine::WalkEnd Run() {
        if (folderMode) {
            std::string strPath = src.string() + "/";
            return engine::CheckFolder(mw, services, strPath);
        }
        std::string strPath;
        return engine::CheckListWord(mw, services, strPath);
    }
    Strings Lines() {
        Strings lines = ErrLines();
        if (lines.size() == 1 && lines[0].empty()) lines.clear();
        return lines;
    }
    // The creations numbered here (0-based) give no engine.
    void Refuse(std::function<bool(int)> refused) {
        auto inner = services.createWord;
        services.createWord = [this, inner, refused, n = 0]() mutable -> std::shared_ptr<word::Application> {
            if (refused(n++)) return nullptr;
            return inner();
        };
    }
    static int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
};

word::sim::Engine& EngineOf(engine::TaskContext& c) {
    return static_cast<word::sim::SimApplication&>(c.app).engine();
}

struct LossRow {
    const char* name;
    Strings docs;
    // Called in the format operation with the document's name; may lose or hang the engine.
    std::function<void(engine::TaskContext&, LossFixture&)> during;
    std::function<void(LossFixture&)> arrange;
    engine::WalkEnd end;
    std::vector<std::pair<int, std::string>> lines;  // document index and its line
    std::vector<int> untouched;                      // documents left as they were; the others are processed
    int waits;                                       // restart waits the run slept (ms)
};

TEST(EngineLoss, TheDocumentInHandHasItsLineAndTheRunGoesOn) {
    using engine::msg::kEngineLost;
    const int allWaits = LossFixture::Sum(std::vector<int>(std::begin(engine::kRestartWaitsMs),
                                                           std::end(engine::kRestartWaitsMs)));
    const LossRow rows[] = {
        {"an engine that ended: its line, the next document on a new engine",
         {"a.docx", "b.docx", "c.docx"},
         [](engine::TaskContext& c, LossFixture&) {
             if (c.file.Name == "b.docx") EngineOf(c).loseEngine();
         },
         {},
         engine::WalkEnd::Walked,
         {{1, kEngineLost}},
         {1},
         0},
        {"a call without an answer: its own line with the seconds waited, never the crash line",
         {"a.docx", "b.docx", "c.docx"},
         [](engine::TaskContext& c, LossFixture&) {
             if (c.file.Name == "b.docx") EngineOf(c).hangCall("Range.Text=", 1, 75);
         },
         {},
         engine::WalkEnd::Walked,
         {{1, engine::msg::NoAnswer(75)}},
         {1},
         0},
        {"engines killed twice in one run: two lines, every other document processed",
         {"a.docx", "b.docx", "c.docx", "d.docx", "e.docx"},
         [](engine::TaskContext& c, LossFixture&) {
             if (c.file.Name == "b.docx" || c.file.Name == "d.docx") EngineOf(c).loseEngine();
         },
         {},
         engine::WalkEnd::Walked,
         {{1, kEngineLost}, {3, kEngineLost}},
         {1, 3},
         0},
        {"no new engine at once: asked for again after growing waits, then the run goes on",
         {"a.docx", "b.docx", "c.docx"},
         [](engine::TaskContext& c, LossFixture&) {
             if (c.file.Name == "a.docx") EngineOf(c).loseEngine();
         },
         [](LossFixture& f) { f.Refuse([](int n) { return n == 1 || n == 2 || n == 3; }); },
         engine::WalkEnd::Walked,
         {{0, kEngineLost}},
         {0},
         engine::kRestartWaitsMs[0] + engine::kRestartWaitsMs[1] + engine::kRestartWaitsMs[2]},
        {"no new engine within the bound: the run ends, the rest untouched",
         {"a.docx", "b.docx", "c.docx"},
         [](engine::TaskContext& c, LossFixture&) {
             if (c.file.Name == "a.docx") EngineOf(c).loseEngine();
         },
         [](LossFixture& f) { f.Refuse([](int n) { return n >= 1; }); },
         engine::WalkEnd::EngineGone,
         {{0, kEngineLost}},
         {0, 1, 2},
         allWaits},
    };
    for (const LossRow& r : rows) {
        for (const bool folderMode : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (folderMode ? " / folder" : " / list"));
            LossFixture f(folderMode);
            f.Queue({"2、格式设置"});
            f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
                r.during(c, f);
                c.doc->Range()->Text("处理过");
            };
            if (r.arrange) r.arrange(f);
            const Strings docs = f.Docs(r.docs);
            EXPECT_EQ(f.Run(), r.end);
            Strings want;
            for (const auto& [i, line] : r.lines) want.push_back(docs[i] + "\t" + line);
            EXPECT_EQ(f.Lines(), want);
            for (std::size_t i = 0; i < docs.size(); ++i) {
                const bool untouched = std::count(r.untouched.begin(), r.untouched.end(), static_cast<int>(i)) > 0;
                EXPECT_EQ(f.DocText(docs[i]), untouched ? "原\r" : "处理过\r") << docs[i];
            }
            EXPECT_EQ(LossFixture::Sum(f.pump.sleeps()), r.waits);
            const bool gone = r.end == engine::WalkEnd::EngineGone;
            EXPECT_EQ(f.dialogs.messages().size(), gone ? 1u : 0u);
            if (gone) EXPECT_EQ(f.dialogs.messages()[0].prompt, engine::kEngineGoneMessage);
        }
    }
}

// The waits between the tries grow, and a stop during them ends the waiting at once.
TEST(EngineLoss, RestartWaitsGrowAndAStopEndsThem) {
    for (int i = 1; i < static_cast<int>(std::size(engine::kRestartWaitsMs)); ++i)
        EXPECT_GT(engine::kRestartWaitsMs[i], engine::kRestartWaitsMs[i - 1]);
    LossFixture f(false);
    f.Refuse([](int) { return true; });
    int pumps = 0;
    f.pump.each([&](int) {
        if (++pumps == 3) f.state.StopFlag = -1;
    });
    EXPECT_EQ(engine::RestartEngine(f.mw, f.services, {}), nullptr);
    EXPECT_LT(LossFixture::Sum(f.pump.sleeps()), engine::kRestartWaitsMs[0]);
    EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Text(), engine::kEngineRestartStatus);
}

// Renames work on the closed file: a queue of renames only starts no engine and renames every document;
// the naming after the first line reads the document and has its engine.
TEST(EngineLoss, RenamesOnlyNeedNoEngine) {
    for (const bool folderMode : {false, true}) {
        for (const bool firstLine : {false, true}) {
            SCOPED_TRACE(std::string(folderMode ? "folder" : "list") + (firstLine ? ", first line" : ""));
            LossFixture f(folderMode);
            f.Queue({"28、更名--替换文字", "30、更名--插入文字"});
            f.SetText("txtInFName", 0, "报告");
            f.SetText("txtInFName", 1, "总结");
            f.SetText("txtInsert", 0, "1");
            f.SetText("txtInsert", 1, "新");
            if (firstLine) f.Tick("chkOptFileName", -1);
            const Strings docs = f.Docs({"年度报告.docx", "季度报告.doc"});
            EXPECT_EQ(engine::QueueNeedsEngine(f.mw), firstLine);
            EXPECT_EQ(f.Run(), engine::WalkEnd::Walked);
            EXPECT_EQ(f.apps.size(), firstLine ? 1u : 0u);
            EXPECT_TRUE(f.dialogs.messages().empty());
            if (!firstLine) {
                EXPECT_EQ(f.Lines(), Strings{});
                EXPECT_EQ(f.DocText((f.src / "新年度总结.docx").string()), "原\r");
                EXPECT_EQ(f.DocText((f.src / "新季度总结.doc").string()), "原\r");
                EXPECT_FALSE(fs::exists(docs[0]) || fs::exists(docs[1]));
            }
        }
    }
    // Anything else in the queue needs the engine, as does an empty queue.
    LossFixture f(false);
    for (const Strings& queue : {Strings{}, Strings{"28、更名--替换文字", "2、格式设置"}, Strings{"22、权限--设置打开密码"}}) {
        f.Queue(queue);
        EXPECT_TRUE(engine::QueueNeedsEngine(f.mw));
    }
}

TEST(EngineLoss, NoAnswerTextVerbatim) {
    EXPECT_EQ(engine::msg::NoAnswer(90), "   \u00d7 文字处理引擎在90秒内没有响应，此文档未处理！");
}

}  // namespace
