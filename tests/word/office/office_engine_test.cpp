// Supervision of the engine process: start, registry, watchdog, crashes, recycling, locks.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "office_test_support.h"
#include "support/hand_made_docx.h"
#include "platform/engine_processes.h"
#include "platform/test_support.h"
#include "word/office/office_application.h"
#include "word/office/office_process.h"

namespace {

namespace fs = std::filesystem;
using namespace word;
using office_test::TempFolder;
using word::office::OfficeApplication;
using word::office::OfficeConfig;

// A small .docx made through the engine itself.
std::string MakeDocx(const std::shared_ptr<Application>& app, const std::string& path, const std::string& text) {
    auto doc = app->Documents()->Add();
    doc->Range()->InsertAfter(text);
    SaveAsArgs a;
    a.FileName = path;
    a.FileFormat = format::XmlDocument;
    doc->SaveAs(a);
    doc->Close(savechanges::DoNotSave);
    return path;
}

Ptr<Document> Open(const std::shared_ptr<Application>& app, const std::string& path) {
    OpenArgs a;
    a.FileName = path;
    a.ReadOnly = False;
    a.PasswordDocument = "358";  // the dummy password the run passes when none is given
    a.Visible = False;
    return app->Documents()->Open(a);
}

std::string MainText(const Ptr<Document>& doc) {
    std::string t = doc->Range()->Text();
    if (!t.empty() && t.back() == '\r') t.pop_back();
    return t;
}

// The engine's threads all stand on one processor of those given; a call puts its caller there for as long as it
// lasts, and the caller has every given processor again once it has returned.
TEST(OfficeEngine, EngineAndItsCallerWaitOnOneProcessor) {
    const std::vector<int>& given = platform::ProcessorsGiven();
    if (given.size() < 2) GTEST_SKIP() << "this machine gives the tests one processor: nothing to place";
    auto app = OfficeApplication::Create();
    auto doc = app->Documents()->Add();
    doc->Range()->InsertAfter("placed");
    EXPECT_EQ(MainText(doc), "placed");
    std::set<int> engineCpus;
    int threads = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(app->EnginePid()) + "/task")) {
        const std::set<int> allowed = platform_test::ThreadProcessors(std::stoi(task.path().filename().string()));
        if (allowed.empty()) continue;  // a thread that ended meanwhile
        ++threads;
        engineCpus.insert(allowed.begin(), allowed.end());
    }
    EXPECT_GT(threads, 1);
    ASSERT_EQ(engineCpus.size(), 1u);
    EXPECT_TRUE(std::set<int>(given.begin(), given.end()).count(*engineCpus.begin()));
    EXPECT_EQ(platform_test::ThreadProcessors(0), std::set<int>(given.begin(), given.end()));
    doc->Close(savechanges::DoNotSave);
    app->Quit();
}

TEST(OfficeEngine, StartsRegisteredPrivateEngineAndQuitEndsIt) {
    TempFolder tmp;
    platform::EngineRegistry registry(tmp.path() / "registry");
    OfficeConfig c;
    c.registry = &registry;
    auto app = OfficeApplication::Create(c);
    const pid_t pid = app->EnginePid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(office_test::ProcessAlive(pid));
    const auto listed = registry.List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].pid, pid);
    EXPECT_TRUE(platform::IsSameProcess(listed[0]));
    EXPECT_GE(std::stod(app->Version()), 12.0);

    app->Quit(savechanges::DoNotSave);
    EXPECT_FALSE(office_test::ProcessAlive(pid));
    EXPECT_TRUE(registry.List().empty());
}

// The tests' engines register in the test build's own runtime folder, never in the user's registry.
TEST(OfficeEngine, TestEnginesRegisterInTheTestsOwnRuntimeFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* binary = std::getenv("ORVANTA_BINARY_DIR");
    ASSERT_NE(runtime, nullptr);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(std::filesystem::path(runtime), std::filesystem::path(binary) / "office_test_runtime");
    auto app = OfficeApplication::Create();
    platform::EngineRegistry registry;
    EXPECT_EQ(registry.folder(), std::filesystem::path(runtime) / "orvanta");
    bool listed = false;
    for (const auto& p : registry.List()) listed |= p.pid == app->EnginePid();
    EXPECT_TRUE(listed);
    app->Quit();
}

TEST(OfficeEngine, EngineThatCannotStartIsEngineLost) {
    TempFolder tmp;
    OfficeConfig c;
    c.programDir = tmp.path();  // no soffice.bin here
    EXPECT_THROW(OfficeApplication::Create(c), word::EngineLost);
}

// Plays a slow machine to the engines that register in `registry`: each is stopped and continued in short
// bursts (or stopped for good), from a thread of its own, until the object ends. Counts the time it held them.
class EngineSlower {
public:
    EngineSlower(platform::EngineRegistry& registry, std::chrono::milliseconds stop, std::chrono::milliseconds run)
        : thread_([this, &registry, stop, run] {
              while (!quit_) {
                  std::vector<pid_t> live;
                  for (const auto& p : registry.List())
                      if (platform::IsSameProcess(p)) live.push_back(p.pid);
                  if (live.empty()) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      continue;
                  }
                  for (pid_t p : live) ::kill(p, SIGSTOP);
                  std::this_thread::sleep_for(stop);
                  stopped_.store(stopped_.load() + stop);
                  if (run.count() == 0) continue;  // stopped for good
                  for (pid_t p : live) ::kill(p, SIGCONT);
                  std::this_thread::sleep_for(run);
              }
          }) {}
    ~EngineSlower() {
        quit_ = true;
        thread_.join();
    }
    std::chrono::milliseconds stopped() const { return stopped_.load(); }

private:
    std::atomic<bool> quit_{false};
    std::atomic<std::chrono::milliseconds> stopped_{std::chrono::milliseconds(0)};
    std::thread thread_;
};

// A start on a slow machine is waited for as long as the engine makes progress: stopped in bursts shorter than
// the idle limit, on a fresh profile, it takes several idle limits and still comes up. A start that came up sooner
// proves nothing either way (a loaded machine wakes the slower late, and the engine runs longer than its burst):
// it is tried again, on a fresh profile, with shorter bursts.
TEST(OfficeEngine, SlowStartThatMakesProgressIsWaitedFor) {
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    // Each try's folder and registry outlive the engine started in it.
    struct Try {
        TempFolder tmp;
        platform::EngineRegistry registry{tmp.path() / "registry"};
    };
    std::vector<std::unique_ptr<Try>> kept;
    std::shared_ptr<OfficeApplication> app;
    std::string tries;
    for (const int run : {80, 40, 20}) {
        auto& t = *kept.emplace_back(std::make_unique<Try>());
        OfficeConfig c;
        c.registry = &t.registry;
        c.cacheFolder = t.tmp.path() / "cache";
        c.startIdleLimit = std::chrono::seconds(3);
        const auto t0 = std::chrono::steady_clock::now();
        std::chrono::milliseconds held{};
        {
            EngineSlower slower(t.registry, std::chrono::milliseconds(1000), std::chrono::milliseconds(run));
            app = OfficeApplication::Create(c);
            held = slower.stopped();
        }
        const auto took = std::chrono::steady_clock::now() - t0;
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->EngineStarts(), 1);
        tries += "bursts of " + std::to_string(run) + " ms: held " + std::to_string(ms(held)) + " ms of " +
                 std::to_string(ms(took)) + " ms; ";
        if (held > 3 * c.startIdleLimit && took > 3 * c.startIdleLimit) break;
        app->Quit();
        app.reset();
    }
    ASSERT_NE(app, nullptr) << "no start outlasted three idle limits: " << tries;
    auto doc = app->Documents()->Add();
    doc->Range()->InsertAfter("慢机器");
    EXPECT_EQ(MainText(doc), "慢机器");
    doc->Close(savechanges::DoNotSave);
    app->Quit();
}

// A start that shows no progress (the engine held stopped) fails after the idle limit instead of waiting without
// end, and the profile made before is kept: a slow or idle start never costs it.
TEST(OfficeEngine, IdleStartFailsAndKeepsTheProfile) {
    TempFolder tmp;
    platform::EngineRegistry registry(tmp.path() / "registry");
    OfficeConfig c;
    c.registry = &registry;
    c.cacheFolder = tmp.path() / "cache";
    OfficeApplication::Create(c)->Quit();
    const fs::path profile = c.cacheFolder / "lo-profile-0";
    ASSERT_TRUE(fs::is_directory(profile / "user"));
    office_test::WriteFile((profile / "kept-mark").string(), "kept");

    c.startIdleLimit = std::chrono::seconds(2);
    {
        // Ended by the idle judgment, not by the ceiling that bounds every start: the reason says which.
        EngineSlower holder(registry, std::chrono::milliseconds(200), std::chrono::milliseconds(0));
        try {
            OfficeApplication::Create(c);
            ADD_FAILURE() << "an engine held stopped was taken as started";
        } catch (const word::EngineLost& e) {
            EXPECT_NE(std::string(e.what()).find("no progress at start-up"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::exists(profile / "kept-mark"));
    for (const auto& p : registry.List()) EXPECT_FALSE(platform::IsSameProcess(p)) << p.pid;

    // The kept profile starts the next engine.
    auto app = OfficeApplication::Create(c);
    EXPECT_EQ(app->EngineStarts(), 1);
    EXPECT_TRUE(fs::exists(profile / "kept-mark"));
    app->Quit();
}

// The engine runs its graphics self-tests (and writes their log in the profile) at every start while its profile
// has not recorded its version as the last one run, which only a document window records: the profile is told it,
// on a new profile as on one that lost it, so that no start of ours pays for them.
TEST(OfficeEngine, StartsOnOurProfilesSkipTheGraphicsSelfTests) {
    TempFolder tmp;
    platform::EngineRegistry registry(tmp.path() / "registry");
    OfficeConfig c;
    c.registry = &registry;
    c.cacheFolder = tmp.path() / "cache";
    const fs::path user = c.cacheFolder / "lo-profile-0" / "user";
    const fs::path log = user / "GraphicsRenderTests.log", xcu = user / "registrymodifications.xcu";
    const std::string mark = "ooSetupLastVersion";
    for (const bool markLost : {false, true}) {
        if (markLost) {
            // A profile written without it: the line that holds it is taken out.
            std::string text = office_test::ReadFile(xcu.string());
            const std::size_t at = text.find(mark);
            ASSERT_NE(at, std::string::npos);
            const std::size_t from = text.rfind("<item", at), to = text.find("</item>", at) + 7;
            text.erase(from, to - from);
            office_test::WriteFile(xcu.string(), text);
        }
        auto app = OfficeApplication::Create(c);
        MakeDocx(app, (tmp.path() / "a.docx").string(), "正文");
        app->Quit();
        EXPECT_FALSE(fs::exists(log)) << "mark lost: " << markLost;
        EXPECT_NE(office_test::ReadFile(xcu.string()).find(mark), std::string::npos) << "mark lost: " << markLost;
    }
}

// An engine stopped with SIGSTOP hangs the call in hand: the watchdog ends it, that document is lost with one
// error, and the next document gets a new engine.
TEST(OfficeEngine, WatchdogRecoversFromHungEngine) {
    TempFolder tmp;
    auto app = OfficeApplication::Create();
    const std::string a = MakeDocx(app, tmp / "a.docx", "甲文档 alpha");
    const std::string b = MakeDocx(app, tmp / "b.docx", "乙文档 beta");
    auto doc = Open(app, a);
    ASSERT_NE(doc, nullptr);
    app->SetCallTimeout(std::chrono::seconds(3));
    const pid_t hung = app->EnginePid();
    ASSERT_EQ(::kill(hung, SIGSTOP), 0);

    // Ended by the watchdog once the limit passed (stretched by the machine's load, so no upper bound here): the
    // loss says how long the call went unanswered, which a crash would not.
    try {
        doc->Range()->Text();
        FAIL() << "a call to a stopped engine returned";
    } catch (const word::EngineLost& e) {
        EXPECT_GE(e.unansweredSeconds(), 3);
    }
    EXPECT_FALSE(office_test::ProcessAlive(hung));
    EXPECT_NO_THROW(doc->Close(savechanges::DoNotSave));  // nothing left to close

    auto next = Open(app, b);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(app->EnginePid(), hung);
    EXPECT_EQ(MainText(next), "乙文档 beta");
    next->Close();
    app->Quit();
}

TEST(OfficeEngine, KilledEngineIsStartedAgainForNextDocument) {
    TempFolder tmp;
    auto app = OfficeApplication::Create();
    const std::string a = MakeDocx(app, tmp / "a.docx", "first");
    auto doc = Open(app, a);
    ASSERT_NE(doc, nullptr);
    const pid_t killed = app->EnginePid();
    const int starts = app->EngineStarts();
    ::kill(killed, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    try {
        doc->Range()->InsertAfter(" more");
        FAIL() << "a call to a killed engine succeeded";
    } catch (const word::EngineLost&) {}
    // The document in hand was not saved: its file is as before.
    auto again = Open(app, a);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(MainText(again), "first");
    EXPECT_EQ(app->EngineStarts(), starts + 1);
    EXPECT_NE(app->EnginePid(), killed);
    again->Close();
    app->Quit();
}

// A killed engine leaves nothing behind: no lock file beside the open document, no temporary folder.
TEST(OfficeEngine, KilledEngineLeavesNoLockFileAndNoTemporaryFolder) {
    TempFolder tmp;
    OfficeConfig c;
    c.cacheFolder = tmp.path() / "cache";
    auto app = OfficeApplication::Create(c);
    const std::string a = MakeDocx(app, tmp / "a.docx", "first");
    auto doc = Open(app, a);
    ASSERT_NE(doc, nullptr);
    const std::filesystem::path lock = tmp.path() / ".~lock.a.docx#";
    ASSERT_TRUE(std::filesystem::exists(lock));
    auto tempFolders = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(c.cacheFolder))
            if (e.path().filename().string().ends_with("-tmp")) ++n;
        return n;
    };
    ASSERT_EQ(tempFolders(), 1);
    ::kill(app->EnginePid(), SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_THROW(doc->Range()->InsertAfter(" more"), word::EngineLost);
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_EQ(tempFolders(), 0);
    app->Quit();
}

TEST(OfficeEngine, RecyclesOnlyBetweenDocumentsWithNoneOpen) {
    TempFolder tmp;
    std::string a, b;
    {
        auto maker = OfficeApplication::Create();
        a = MakeDocx(maker, tmp / "a.docx", "a");
        b = MakeDocx(maker, tmp / "b.docx", "b");
        maker->Quit();
    }
    OfficeConfig c;
    c.recycleAfter = 2;
    auto app = OfficeApplication::Create(c);
    const int starts = app->EngineStarts();

    // Two documents kept open: no restart under them, even past the limit.
    auto d1 = Open(app, a);
    auto d2 = Open(app, b);
    auto d3 = Open(app, a);
    ASSERT_TRUE(d1 && d2 && d3);
    EXPECT_EQ(app->EngineStarts(), starts);
    d1->Close();
    d2->Close();
    d3->Close();
    // All closed: the next open starts a fresh engine, and the work goes on.
    auto d4 = Open(app, b);
    ASSERT_NE(d4, nullptr);
    EXPECT_EQ(app->EngineStarts(), starts + 1);
    EXPECT_EQ(MainText(d4), "b");
    d4->Close();
    app->Quit();
}

TEST(OfficeEngine, DocumentLockedByAnotherLiveEngineIsNotTouched) {
    TempFolder tmp;
    auto first = OfficeApplication::Create();
    auto second = OfficeApplication::Create();
    const std::string a = MakeDocx(first, tmp / "a.docx", "locked text");
    auto held = Open(first, a);
    ASSERT_NE(held, nullptr);
    const std::string lock = (tmp.path() / ".~lock.a.docx#").string();
    ASSERT_TRUE(std::filesystem::exists(lock));

    try {
        Open(second, a);
        FAIL() << "a document held by another engine was opened";
    } catch (const word::Error& e) {
        EXPECT_EQ(e.Number(), word::errnum::FileInUse) << e.what();  // told apart from a damaged file
    }
    EXPECT_TRUE(std::filesystem::exists(lock));  // the other engine's lock stays

    held->Close();
    EXPECT_FALSE(std::filesystem::exists(lock));
    auto now = Open(second, a);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(MainText(now), "locked text");
    now->Close();
    first->Quit();
    second->Quit();
}

TEST(OfficeEngine, StaleLockOfEndedProcessIsRemoved) {
    TempFolder tmp;
    auto app = OfficeApplication::Create();
    const std::string a = MakeDocx(app, tmp / "a.docx", "stale");
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // A lock left by an engine of this program whose profile no live process holds.
    const std::string lock = (tmp.path() / ".~lock.a.docx#").string();
    const std::string profile = "file://" + (word::office::OfficeCacheFolder() / "lo-profile-63").string();
    office_test::WriteFile(lock, std::string("someone,user,") + host + ",01.01.2026 10:00," + profile + ";");
    auto doc = Open(app, a);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(MainText(doc), "stale");
    doc->Close();
    EXPECT_FALSE(std::filesystem::exists(lock));
    app->Quit();
}

// An engine that runs out of address space has its readers say the file is unreadable. A load that fails in an
// engine that came within reach of its ceiling is the engine's failure, not the file's: the document gets the
// engine's line, the spent engine is replaced and leaves no lock beside the file, and the documents after it open
// in a fresh engine. The same file in an engine with room is only unreadable. (The second application's ceiling
// is the most the first engine took for this test's files: the failing load brings its engines within reach of
// it, where a spent engine stands, while the good files still fit.)
TEST(OfficeEngine, LoadFailingAtTheMemoryCeilingIsTheEnginesFailure) {
    TempFolder tmp;
    const std::string broken = testing_support::HandMadeDocx(tmp.path() / "broken.docx", "<w:p><w:r><w:t>断了");
    const std::filesystem::path brokenLock = tmp.path() / ".~lock.broken.docx#";
    unsigned long long roomyPeak = 0;
    std::string a, b;
    {
        auto roomy = OfficeApplication::Create();
        a = MakeDocx(roomy, tmp / "a.docx", "甲文档");
        b = MakeDocx(roomy, tmp / "b.docx", "乙文档");
        const pid_t pid = roomy->EnginePid();
        const int starts = roomy->EngineStarts();
        EXPECT_EQ(Open(roomy, broken), nullptr);
        EXPECT_EQ(roomy->EnginePid(), pid);
        EXPECT_EQ(roomy->EngineStarts(), starts);
        const auto space = platform::ProcessAddressSpace(pid);
        ASSERT_TRUE(space.has_value());
        EXPECT_FALSE(space->NearLimit());
        roomyPeak = space->peak;
        roomy->Quit();
    }
    OfficeConfig c;
    c.memoryLimit = roomyPeak;
    auto app = OfficeApplication::Create(c);
    const auto space = platform::ProcessAddressSpace(app->EnginePid());
    ASSERT_TRUE(space.has_value());
    ASSERT_EQ(space->limit, c.memoryLimit);
    const pid_t spent = app->EnginePid();
    try {
        Open(app, broken);
        FAIL() << "the load in a spent engine was taken for an unreadable file";
    } catch (const word::Error& e) {
        EXPECT_EQ(e.Number(), word::errnum::EngineGone);
        EXPECT_NE(std::string(e.what()).find("内存耗尽"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(office_test::ProcessAlive(spent));
    EXPECT_FALSE(std::filesystem::exists(brokenLock));
    for (const auto& [path, text] : {std::pair{a, "甲文档"}, std::pair{b, "乙文档"}}) {
        auto doc = Open(app, path);
        ASSERT_NE(doc, nullptr) << path;
        EXPECT_EQ(MainText(doc), text);
        doc->Close();
    }
    EXPECT_NE(app->EnginePid(), spent);
    app->Quit();
}

}  // namespace
