/*
 * Checks how engine processes are recorded, ended, measured and placed on processors. The registry
 * tests start real children through a fixture, register them, and then look at both the child's
 * fate and the records left behind. A process is identified by its PID together with its start
 * time, so a record must be written after the child has exec'd. The parsing and choosing functions
 * get fixed texts and readings instead, which makes their results independent of the machine.
 * Tests that change the environment or thread placement put it back or work in a thread or child
 * of their own.
 */
#include "platform/engine_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/test_support.h"

namespace {
using platform_test::Spawn;
using platform_test::TempFolder;
namespace fs = std::filesystem;

// A long-running dummy that carries the engine's process name, as a user's own office process would.
class EngineProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The kernel takes a process's name from the file it executes, so a copy of sleep under
        // this name shows up as soffice.bin.
        fs::copy_file("/bin/sleep", fake_);
        fs::permissions(fake_, fs::perms::owner_all);
    }
    void TearDown() override {
        for (pid_t pid : children_) {
            // SIGKILL also ends children that ignore SIGTERM or have been stopped, and waitpid
            // then reaps them so that no zombies are left for later tests.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Starts a child, by default the dummy sleeping for 600 seconds, and hands it to children_ so
    // that TearDown ends it even when the test fails early.
    pid_t Start(std::vector<std::string> args = {}) {
        if (args.empty()) args = {fake_.string(), "600"};
        pid_t pid = Spawn(args);
        EXPECT_GT(pid, 0);
        children_.push_back(pid);
        // Wait until the child has exec'd, so its start time and name are final.
        for (int i = 0; i < 200; ++i) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            comm >> name;
            // Any other name, such as that of the busy shell loop, never matches and uses up the
            // full wait of 200 x 5 ms = 1 s. For a shell that sets a trap and then execs the
            // dummy, a match also means the trap is in place.
            if (name == "soffice.bin" || name == "true") break;
            usleep(5000);
        }
        return pid;
    }
    // Goes by the start time and not by kill(pid, 0), which still succeeds for a zombie.
    bool Alive(pid_t pid) { return platform::ProcessStartTime(pid).has_value(); }

    TempFolder temp_;
    // Built from temp_, so it has to be declared after it.
    fs::path fake_ = temp_ / "soffice.bin";
    std::vector<pid_t> children_;
};

TEST_F(EngineProcessTest, UnloadWordEndsRegisteredProcessAndLeavesSameNamedOneAlone) {
    pid_t ours = Start();
    pid_t users = Start();
    platform::EngineRegistry registry(temp_ / "registry");
    ASSERT_TRUE(registry.Register(ours));
    ASSERT_EQ(registry.List().size(), 1u);
    EXPECT_EQ(registry.List()[0].pid, ours);
    EXPECT_EQ(registry.List()[0].startTime, *platform::ProcessStartTime(ours));

    platform::UnloadWord(registry);

    // Gone when UnloadWord returns, not merely told to go.
    EXPECT_FALSE(Alive(ours));
    int status = 0;
    // With WNOHANG a child still running would give 0. Getting the PID at once proves it had
    // already ended, and SIGTERM as the cause shows that no harder signal was needed.
    ASSERT_EQ(waitpid(ours, &status, WNOHANG), ours);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(Alive(users));
    EXPECT_TRUE(registry.List().empty());
}

TEST_F(EngineProcessTest, ReusedPidIsNotSignalledAndItsStaleRecordIsDropped) {
    pid_t other = Start();
    platform::EngineRegistry registry(temp_ / "registry");
    ASSERT_TRUE(registry.Register(other));
    // The record now says another start time: the PID belongs to a different process than the one registered.
    std::ofstream(temp_ / "registry" / ("engine-" + std::to_string(other)))
        << other << ' ' << *platform::ProcessStartTime(other) + 1 << '\n';
    EXPECT_FALSE(platform::IsSameProcess(registry.List().at(0)));

    // The result counts processes ended, so it is 0 here although the stale record is removed.
    EXPECT_EQ(registry.EndAll(std::chrono::milliseconds(200)), 0);
    EXPECT_TRUE(Alive(other));
    EXPECT_TRUE(registry.List().empty());
}

TEST_F(EngineProcessTest, ProcessIgnoringTerminateIsKilled) {
    // SIG_IGN survives exec, so the dummy really ignores SIGTERM.
    pid_t stubborn = Start({"/bin/sh", "-c", "trap '' TERM; exec " + fake_.string() + " 600"});
    platform::EngineRegistry registry(temp_ / "registry");
    ASSERT_TRUE(registry.Register(stubborn));
    // The process gets 300 ms to react to SIGTERM before SIGKILL. One that had to be killed counts
    // as ended too.
    EXPECT_EQ(registry.EndAll(std::chrono::milliseconds(300)), 1);
    int status = 0;
    ASSERT_EQ(waitpid(stubborn, &status, 0), stubborn);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(EngineProcessTest, RegisterUnregisterAndRecordsThatAreNotOurs) {
    platform::EngineRegistry registry(temp_ / "registry");
    pid_t a = Start();
    pid_t b = Start();
    // To kill(), 0 means the caller's own process group and -1 every process it may signal, so
    // neither may ever get into a record.
    EXPECT_FALSE(registry.Register(0));
    EXPECT_FALSE(registry.Register(-1));
    ASSERT_TRUE(registry.Register(b));
    ASSERT_TRUE(registry.Register(a));
    ASSERT_TRUE(registry.Register(a));  // again: still one record
    auto list = registry.List();
    ASSERT_EQ(list.size(), 2u);
    // b started later and normally has the higher PID, yet it was registered first. The order
    // therefore comes from sorting, not from the order of registration.
    EXPECT_LT(list[0].pid, list[1].pid);
    EXPECT_EQ((fs::status(registry.folder()).permissions() & fs::perms::all), fs::perms::owner_all);

    // Files that are no well-formed record are ignored.
    std::ofstream(registry.folder() / "engine-12x") << "12 1\n";
    // This one is well formed in itself, but its file name and its content give different PIDs.
    // The other two have a suffix that is no number and a name without the prefix.
    std::ofstream(registry.folder() / ("engine-" + std::to_string(a + 100000))) << a << " 1\n";
    std::ofstream(registry.folder() / "notes") << "1 1\n";
    EXPECT_EQ(registry.List().size(), 2u);

    EXPECT_TRUE(registry.Unregister(a));
    EXPECT_FALSE(registry.Unregister(a));
    ASSERT_EQ(registry.List().size(), 1u);
    EXPECT_EQ(registry.List()[0].pid, b);
}

TEST_F(EngineProcessTest, ExitedChildIsNoLongerTheSameProcess) {
    pid_t child = Start({"/bin/true"});
    // A zombie still has /proc/<pid>/stat, but it has exited.
    for (int i = 0; i < 200 && Alive(child); ++i) usleep(5000);
    EXPECT_FALSE(Alive(child));
    platform::EngineRegistry registry(temp_ / "registry");
    EXPECT_FALSE(registry.Register(child));
}

// Processor time tells a process at work from a stopped one: a busy child's grows, a stopped child's stands
// still, and an ended one has none.
TEST_F(EngineProcessTest, ProcessorTimeGrowsOnlyWhileTheProcessWorks) {
    const pid_t busy = Start({"/bin/sh", "-c", "while :; do :; done"});
    auto ticks = [&] { return platform::ProcessCpuTicks(busy); };
    ASSERT_TRUE(ticks().has_value());
    const unsigned long long before = *ticks();
    // Processor time is counted in coarse ticks, so a single 5 ms pause may show no growth. The
    // loop allows up to 2 s.
    for (int i = 0; i < 400 && ticks().value_or(0) <= before; ++i) usleep(5000);
    EXPECT_GT(ticks().value_or(0), before);

    ASSERT_EQ(kill(busy, SIGSTOP), 0);
    // Lets the stop take effect and the last running time be booked before the reference value is
    // read.
    usleep(50000);
    const unsigned long long stopped = ticks().value_or(0);
    usleep(300000);
    EXPECT_EQ(ticks().value_or(0), stopped);

    kill(busy, SIGKILL);
    // The killed child is not reaped yet, so this waits for a zombie to report no time, not for
    // its /proc entry to vanish.
    for (int i = 0; i < 200 && ticks(); ++i) usleep(5000);
    EXPECT_FALSE(ticks().has_value());
    EXPECT_FALSE(platform::ProcessCpuTicks(0).has_value());
}

TEST(MachineLoadTest, LoadPerProcessorNeverBelowOne) {
    struct Case {
        const char* loadavg;
        unsigned processors;
        double factor;
    };
    // The factor is the first load figure divided by the processors, but at least 1: 64.00 / 8 =
    // 8, 12.0 / 8 = 1.5, while 0.52 / 8 is raised to 1. Unreadable text, a negative load and a
    // processor count of 0 give 1 as well.
    for (const Case& c : {Case{"0.52 0.58 0.59 1/467 12345\n", 8, 1.0}, Case{"64.00 50.1 40.2 70/900 1\n", 8, 8.0},
                          Case{"12.0 1 1 1/1 1", 8, 1.5}, Case{"", 8, 1.0}, Case{"garbage", 4, 1.0},
                          Case{"16.0 1 1 1/1 1", 0, 1.0}, Case{"-3 1 1 1/1 1", 2, 1.0}}) {
        SCOPED_TRACE(c.loadavg);
        EXPECT_DOUBLE_EQ(platform::LoadFactorOf(c.loadavg, c.processors), c.factor);
    }
    // The real load can't be predicted, so only the lower bound is checked.
    EXPECT_GE(platform::MachineLoadFactor(), 1.0);
}

// The address space as the kernel's files give it, and when it counts as near its ceiling: the peak within a
// fifth of a set limit; an unlimited process never is.
TEST(AddressSpaceTest, ReadFromTheKernelsFilesAndNearTheCeilingOnlyWithALimit) {
    const std::string status = "Name:\tsoffice.bin\nVmPeak:\t 3565158 kB\nVmSize:\t  612000 kB\nVmRSS:\t 1 kB\n";
    const std::string header = "Limit                     Soft Limit           Hard Limit           Units     \n";
    struct Case {
        const char* limitLine;
        unsigned long long limit;
        bool near;
    };
    // The peak is 3565158 x 1024 = 3650721792 bytes. Four fifths of 4294967296 is about
    // 3435973837, so the first case is near its limit; four fifths of 8589934592 is about
    // 6871947674, so the second is not. A limit of 0 stands for "unlimited" and for a missing line
    // alike.
    for (const Case& c : {Case{"Max address space         4294967296           4294967296           bytes     \n",
                               4294967296ULL, true},
                          Case{"Max address space         8589934592           8589934592           bytes     \n",
                               8589934592ULL, false},
                          Case{"Max address space         unlimited            unlimited            bytes     \n", 0,
                               false},
                          Case{"", 0, false}}) {
        SCOPED_TRACE(c.limitLine);
        const platform::AddressSpace a = platform::AddressSpaceOf(status, header + c.limitLine);
        EXPECT_EQ(a.peak, 3565158ULL * 1024);
        EXPECT_EQ(a.size, 612000ULL * 1024);
        EXPECT_EQ(a.limit, c.limit);
        EXPECT_EQ(a.NearLimit(), c.near);
    }
    // This process has one, and a process that is gone has none.
    const auto own = platform::ProcessAddressSpace(getpid());
    ASSERT_TRUE(own.has_value());
    EXPECT_GT(own->size, 0u);
    EXPECT_GE(own->peak, own->size);
    EXPECT_FALSE(platform::ProcessAddressSpace(0).has_value());
}

// /proc/stat as the kernel writes it: the whole machine's line, then one per processor (user nice system idle
// iowait irq softirq steal ...), then lines of other counts.
TEST(EngineProcessor, ProcessorTimesAreReadPerProcessorWithDiskWaitCountedIdle) {
    const auto t = platform::ParseProcessorTimes(
        "cpu  100 0 50 1000 10 0 0 0 0 0\n"
        "cpu0 10 0 5 500 5 0 0 0 0 0\n"
        "cpu2 90 1 45 500 5 2 3 4 0 0\n"
        "intr 12345 0 0\n"
        "cpu3 1 2\n"
        "ctxt 999\n");
    ASSERT_EQ(t.byCpu.size(), 3u);  // cpu3's line is too short to count
    // Each pair is busy time, then total. For cpu0 busy is 10 + 5 = 15, and the total adds idle
    // 500 and iowait 5 to make 520.
    EXPECT_EQ(t.byCpu[0], (std::pair<unsigned long long, unsigned long long>{15, 520}));
    // The text has no cpu1. Its place is filled with zeros so that the index stays equal to the
    // processor number.
    EXPECT_EQ(t.byCpu[1], (std::pair<unsigned long long, unsigned long long>{0, 0}));
    // Busy includes nice, irq, softirq and steal: 90 + 1 + 45 + 2 + 3 + 4 = 145, and 145 + 500 + 5
    // = 650.
    EXPECT_EQ(t.byCpu[2], (std::pair<unsigned long long, unsigned long long>{145, 650}));
}

TEST(EngineProcessor, QuietestGivenProcessorInTheSlotsTurn) {
    using platform::ProcessorTimes;
    // Busy share of each processor between the readings, out of 100.
    auto between = [](std::vector<int> busyPercent) {
        ProcessorTimes before, after;
        for (int b : busyPercent) {
            // Starting from zero makes the second reading equal to the difference, and a total of
            // 100 turns the busy figure into a percentage.
            before.byCpu.push_back({0, 0});
            after.byCpu.push_back({static_cast<unsigned long long>(b), 100});
        }
        return std::pair{before, after};
    };
    struct Case {
        const char* what;
        std::vector<int> given;
        std::vector<int> busy;
        int slot;
        int expected;
    };
    // The quiet processors among the given ones are counted from the last, wrapping round by slot.
    // Slot 5 of four quiet ones is 5 % 4 = 1 step before the last, so 2. With 1 and 3 busy, the
    // quiet ones are 0 and 2, and slot 1 gives 0. A share of 20 still counts as quiet and 60 as
    // busy. If none is quiet, the slot no longer matters and the lowest share wins. -1 means there
    // is nothing to place.
    const Case cases[] = {
        {"all quiet: the last first", {0, 1, 2, 3}, {0, 0, 0, 0}, 0, 3},
        {"all quiet: the next slot the one before", {0, 1, 2, 3}, {0, 0, 0, 0}, 1, 2},
        {"more slots than processors: round again", {0, 1, 2, 3}, {0, 0, 0, 0}, 5, 2},
        {"a processor kept busy is passed over", {0, 1, 2, 3}, {0, 0, 0, 100}, 0, 2},
        {"every other one busy", {0, 1, 2, 3}, {0, 90, 0, 95}, 1, 0},
        {"a little busy still takes its turn", {0, 1, 2, 3}, {0, 0, 0, 20}, 0, 3},
        {"only the given ones", {1, 3}, {0, 0, 0, 100}, 0, 1},
        {"one not in the readings counts as busy", {0, 1, 5}, {0, 0}, 0, 1},
        {"everything busy: the least busy", {0, 1, 2}, {100, 60, 100}, 3, 1},
        {"one processor: nothing to choose", {2}, {0, 0, 0}, 0, -1},
        {"none given", {}, {0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        const auto [before, after] = between(c.busy);
        EXPECT_EQ(platform::ChooseEngineProcessor(c.given, before, after, c.slot), c.expected) << c.what;
    }
    // Readings taken too close together to tell anything: as if quiet.
    ProcessorTimes same;
    // Equal readings leave a total difference of 0, from which no share can be worked out. Slot 0
    // then gets the last processor, 1.
    same.byCpu = {{5, 50}, {7, 50}};
    EXPECT_EQ(platform::ChooseEngineProcessor({0, 1}, same, same, 0), 1);
}

// Our own process's threads, placed and given back.
TEST(EngineProcessor, ThreadsArePlacedAndGivenBack) {
    const std::vector<int>& given = platform::ProcessorsGiven();
    // With a single processor a placed thread and a free one look the same.
    if (given.size() < 2) GTEST_SKIP() << "this machine gives the tests one processor: nothing to place";
    const std::set<int> all(given.begin(), given.end());
    const pid_t child = Spawn({"/bin/sleep", "30"});
    ASSERT_GT(child, 0);
    EXPECT_TRUE(platform::PlaceProcessThreads(child, given.back()));
    EXPECT_EQ(platform_test::ThreadProcessors(child), std::set<int>{given.back()});
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(platform::PlaceProcessThreads(child, given.back()));  // gone

    // Placement belongs to the thread, so the work runs in one of its own and the test's main
    // thread keeps its processors.
    std::thread([&] {
        ASSERT_TRUE(platform::PinThreadTo(given.front()));
        EXPECT_EQ(platform_test::ThreadProcessors(0), std::set<int>{given.front()});
        // A thread started here starts here.
        std::thread([&] { EXPECT_EQ(platform_test::ThreadProcessors(0), std::set<int>{given.front()}); }).join();
        // -1 lifts the placement: the thread gets back the full set the process was given, not
        // just the processor it had last.
        ASSERT_TRUE(platform::PinThreadTo(-1));
        EXPECT_EQ(platform_test::ThreadProcessors(0), all);
    }).join();
}

TEST(EngineRegistryFolderTest, FollowsRuntimeThenCacheFolder) {
    // Copies the value, because the pointer from getenv may not outlive a later setenv. Unset
    // stays distinct from empty.
    auto keep = [](const char* name) {
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto runtime = keep("XDG_RUNTIME_DIR"), cache = keep("XDG_CACHE_HOME"), home = keep("HOME");
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(platform::EngineRegistryFolder(), fs::path("/run/user/1000/orvanta"));
    // Each source must be removed before the next can show: the runtime folder wins over the cache
    // folder, and that over HOME, where .cache is added.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", "/c", 1);
    EXPECT_EQ(platform::EngineRegistryFolder(), fs::path("/c/orvanta"));
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/h", 1);
    EXPECT_EQ(platform::EngineRegistryFolder(), fs::path("/h/.cache/orvanta"));
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    restore("XDG_RUNTIME_DIR", runtime);
    restore("XDG_CACHE_HOME", cache);
    restore("HOME", home);
}

}  // namespace
