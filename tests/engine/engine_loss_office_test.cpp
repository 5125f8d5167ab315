// The program and its engine through the window, as a user starts a run: a queue of renames only on a machine
// without the engine, an engine killed twice in one run, and an engine that stops answering in the middle of a
// document. The documents are read from their packages, never through the backend that wrote them.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/startup.h"
#include "controls/command_button.h"
#include "engine/document_road.h"
#include "run/run_control.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/office/office_application.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

struct Office : ProgramFixture {
    fs::path docs = folder / "文档";

    explicit Office(bool engineInstalled = true) : ProgramFixture(engineInstalled) {
        fs::create_directories(docs);
        app::Form_Load(mw);
        // The engine road: a replace in the package itself needs no engine to lose.
        run::Control(mw).services.engine.packagePath = false;
    }
    Strings Make(const Strings& names) {
        Strings paths;
        for (const auto& n : names)
            paths.push_back(testing_support::HandMadeDocx(docs / n, testing_support::Para("原来的正文 " + n)));
        return paths;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::string Text(const std::string& path) {
        return testing_support::PartText(testing_support::PackagePart(path, "word/document.xml"));
    }
    // The engine the program runs now, as the system lists it (0 when none).
    pid_t Engine() const {
        const auto live = runtime.LiveEngines();
        return live.empty() ? 0 : live.back().pid;
    }
    // Calls `act` once for each of `docs` when it is the document in hand (at a pump inside its road).
    void WhenInHand(const Strings& which, std::function<void(pid_t)> act) {
        auto done = std::make_shared<std::set<std::string>>();
        pump.each([this, which, act, done](int) {
            const std::string current = get<ui::Label>("lblCurrentFile").Caption();
            if (std::find(which.begin(), which.end(), current) == which.end() || done->count(current)) return;
            if (const pid_t pid = Engine()) {
                done->insert(current);
                act(pid);
            }
        });
    }
};

// Renames never open a document: on a machine without the engine a queue of renames runs all the same, and
// the files keep their bytes.
TEST(EngineLossOffice, RenamesOnlyRunWithNoEngineInstalled) {
    Office f(false);
    const Strings docs = f.Make({"年度报告.docx", "季度报告.docx"});
    const std::string bytes = Office::Bytes(docs[0]);
    f.Queue("28、更名--替换文字", [&] {
        f.Type("txtInFName", 0, "报告");
        f.Type("txtInFName", 1, "总结");
    });
    f.Run(docs);
    EXPECT_EQ(f.Lines(), Strings{});
    const std::string renamed = (f.docs / "年度总结.docx").string();
    EXPECT_EQ(f.list("lstFilePath").items(), (Strings{renamed, (f.docs / "季度总结.docx").string()}));
    EXPECT_EQ(Office::Bytes(renamed), bytes);
    EXPECT_FALSE(fs::exists(docs[0]) || fs::exists(docs[1]));
    EXPECT_TRUE(f.runtime.LiveEngines().empty());
    for (const std::string& p : f.prompts()) {
        EXPECT_EQ(p.find("LibreOffice"), std::string::npos) << p;
        EXPECT_EQ(p.find("引擎"), std::string::npos) << p;
    }

    // The same machine refuses a queue that needs the engine, plainly.
    f.list("lstPatchOpt", 1).Clear();
    f.Queue("1、内容批量替换", [&] { f.list("lstTxtRpc").AddItem("正文;改后"); });
    f.Run({renamed});
    EXPECT_EQ(Office::Bytes(renamed), bytes);
    bool said = false;
    for (const std::string& p : f.prompts()) said |= p == run::kNoEngineEnd;
    EXPECT_TRUE(said);
}

// The engine killed twice in one run: each document in hand has its line and stays as it was; every other
// document is processed by a new engine.
TEST(EngineLossOffice, EngineKilledTwiceTheRunGoesOn) {
    Office f;
    const Strings docs = f.Make({"a.docx", "b.docx", "c.docx", "d.docx", "e.docx"});
    const std::string b = Office::Bytes(docs[1]), d = Office::Bytes(docs[3]);
    f.Queue("1、内容批量替换", [&] { f.list("lstTxtRpc").AddItem("原来的;改后的"); });
    std::vector<pid_t> killed;
    f.WhenInHand({docs[1], docs[3]}, [&](pid_t pid) {
        killed.push_back(pid);
        ::kill(pid, SIGKILL);
    });
    f.Run(docs);
    ASSERT_EQ(killed.size(), 2u);
    EXPECT_NE(killed[0], killed[1]);
    EXPECT_EQ(f.Lines(), (Strings{docs[1] + "\t" + engine::msg::kEngineLost, docs[3] + "\t" + engine::msg::kEngineLost}));
    EXPECT_EQ(Office::Bytes(docs[1]), b);
    EXPECT_EQ(Office::Bytes(docs[3]), d);
    for (int i : {0, 2, 4}) EXPECT_EQ(Office::Text(docs[i]), "改后的正文 " + fs::path(docs[i]).filename().string());
}

// An engine that stops answering in the middle of a document (held stopped past a short call limit): that
// document gets its own line, not the crash line, and stays as it was; the next one is processed.
TEST(EngineLossOffice, HungCallGivesItsOwnLineAndTheNextDocumentIsProcessed) {
    Office f;
    auto& backend = run::Control(f.mw).services.engine.createWord;
    backend = [inner = backend]() {
        auto app = inner();
        dynamic_cast<word::office::OfficeApplication&>(*app).SetCallTimeout(std::chrono::seconds(3));
        return app;
    };
    const Strings docs = f.Make({"a.docx", "b.docx", "c.docx"});
    const std::string b = Office::Bytes(docs[1]);
    f.Queue("1、内容批量替换", [&] { f.list("lstTxtRpc").AddItem("原来的;改后的"); });
    pid_t stopped = 0;
    f.WhenInHand({docs[1]}, [&](pid_t pid) {
        stopped = pid;
        ::kill(pid, SIGSTOP);
    });
    f.Run(docs);
    ASSERT_NE(stopped, 0);
    EXPECT_FALSE(platform::ProcessStartTime(stopped).has_value());  // ended by the watchdog
    const Strings lines = f.Lines();
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, std::regex("(.*)\t   × 文字处理引擎在([0-9]+)秒内没有响应，此文档未处理！")))
        << lines[0];
    EXPECT_EQ(m[1].str(), docs[1]);
    EXPECT_GE(std::stoi(m[2].str()), 3);
    EXPECT_EQ(Office::Bytes(docs[1]), b);
    EXPECT_EQ(Office::Text(docs[0]), "改后的正文 a.docx");
    EXPECT_EQ(Office::Text(docs[2]), "改后的正文 c.docx");
}

}  // namespace
