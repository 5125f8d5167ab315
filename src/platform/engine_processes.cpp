/*
 * Finds, measures, places and ends engine processes on Linux through /proc, pidfds and the
 * scheduler calls. A process is known by its PID and start time together, since a PID alone may be
 * reused. EngineRegistry keeps one small file for each registered PID, so a later run can find
 * processes an earlier one left. EndAll lists those files, drops the stale ones, sends SIGTERM,
 * waits, sends SIGKILL to the rest and waits again. Apart from that, two readings of /proc/stat
 * taken some time apart let ChooseEngineProcessor pick a quiet processor to pin a thread or a
 * process to.
 */
#include "platform/engine_processes.h"

#include <dirent.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace platform {
namespace fs = std::filesystem;

namespace {

struct ProcStat {
    char state = '?';
    unsigned long long cpuTicks = 0;  // utime + stime
    unsigned long long startTime = 0;
};

std::optional<ProcStat> ReadProcStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // The command name sits in parentheses and may itself hold spaces or ')': the fields start after the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Example: for 812 (a) b) S 1 the cut leaves S, field 3, as the first one read.
    std::istringstream fields(line.substr(close + 1));
    ProcStat stat;
    fields >> stat.state;
    std::string skip;
    unsigned long long utime = 0, stime = 0;
    for (int field = 4; field < 14; ++field) fields >> skip;  // fields 4..13
    fields >> utime >> stime;                                // fields 14, 15
    for (int field = 16; field < 22; ++field) fields >> skip;  // fields 16..21
    // One check at the last field is enough: a stream that failed earlier stays failed, so a short
    // line also gives nullopt.
    if (!(fields >> stat.startTime)) return std::nullopt;
    stat.cpuTicks = utime + stime;
    return stat;
}

int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    // ENOSYS, unlike ESRCH, does not tell EndAll that the process is gone, so it goes on with the
    // plain PID.
    errno = ENOSYS;
    return -1;
#endif
}

bool PidfdSignal(int pidfd, pid_t pid, int sig) {
#ifdef SYS_pidfd_send_signal
    // With an open pidfd a failure is returned as it is; falling back to kill could reach a new
    // process under the same PID.
    if (pidfd >= 0) return syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
#endif
    return kill(pid, sig) == 0;
}

fs::path RecordPath(const fs::path& folder, pid_t pid) {
    return folder / ("engine-" + std::to_string(pid));
}

// A variable that is unset, empty or not an absolute path gives an empty path, which makes the
// caller try the next one.
fs::path EnvFolder(const char* name) {
    const char* value = std::getenv(name);
    if (value && *value == '/') return fs::path(value);
    return {};
}

struct Target {
    EngineProcess process;
    int pidfd = -1;
    bool gone = false;
};

bool HasExited(const Target& t) {
    if (t.pidfd >= 0) {
        // A pidfd becomes readable once its process has exited, even before the parent collects
        // it; the zero timeout makes this a check without waiting.
        pollfd p{t.pidfd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    return !IsSameProcess(t.process);
}

// Waits until every target has exited or the time is up.
void WaitGone(std::vector<Target>& targets, std::chrono::milliseconds limit) {
    // All targets share this one deadline. They are checked before the clock is, so a limit of 0
    // still gives one check.
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool all = true;
        for (auto& t : targets) {
            if (!t.gone) t.gone = HasExited(t);
            all = all && t.gone;
        }
        if (all || std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::optional<unsigned long long> ProcessStartTime(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto stat = ReadProcStat(pid);
    // A zombie (Z) or dead (X) process can still have a stat entry but does no more work, so it
    // counts as gone.
    if (!stat || stat->state == 'Z' || stat->state == 'X') return std::nullopt;
    return stat->startTime;
}

std::optional<unsigned long long> ProcessCpuTicks(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto stat = ReadProcStat(pid);
    if (!stat || stat->state == 'Z' || stat->state == 'X') return std::nullopt;
    return stat->cpuTicks;
}

AddressSpace AddressSpaceOf(const std::string& status, const std::string& limits) {
    AddressSpace a;
    std::istringstream st(status);
    for (std::string line; std::getline(st, line);) {
        unsigned long long kb = 0;
        // The kernel gives kB and the result holds bytes: 2048 kB becomes 2097152.
        if (std::sscanf(line.c_str(), "VmSize: %llu kB", &kb) == 1) a.size = kb * 1024;
        if (std::sscanf(line.c_str(), "VmPeak: %llu kB", &kb) == 1) a.peak = kb * 1024;
    }
    std::istringstream li(limits);
    for (std::string line; std::getline(li, line);) {
        if (line.rfind("Max address space", 0) != 0) continue;
        unsigned long long bytes = 0;
        // This reads the first column, the soft limit. The word unlimited is no number, so a.limit
        // then keeps its initial value.
        if (std::sscanf(line.c_str() + std::strlen("Max address space"), " %llu", &bytes) == 1) a.limit = bytes;
    }
    return a;
}

std::optional<AddressSpace> ProcessAddressSpace(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto read = [&](const char* name) -> std::optional<std::string> {
        std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
        if (!in) return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto status = read("status");
    const auto limits = read("limits");
    // A zombie has a status file without VmSize, so it gives nullopt rather than sizes that were
    // not read.
    if (!status || !limits || status->find("VmSize:") == std::string::npos) return std::nullopt;
    return AddressSpaceOf(*status, *limits);
}

double LoadFactorOf(const std::string& loadavg, unsigned processors) {
    std::istringstream in(loadavg);
    double load = 0;
    if (!(in >> load) || !(load >= 0) || processors == 0) return 1.0;
    // Load 12 on 8 processors gives 1.5; load 2 on 8 gives 0.25, which is raised to 1.
    return std::max(1.0, load / processors);
}

double MachineLoadFactor() {
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    return LoadFactorOf(text, processors > 0 ? static_cast<unsigned>(processors) : 1u);
}

ProcessorTimes ParseProcessorTimes(const std::string& procStat) {
    ProcessorTimes t;
    std::istringstream in(procStat);
    for (std::string line; std::getline(in, line);) {
        // Takes cpu0, cpu1 and so on; the line with the sums of all processors has a blank after
        // cpu and is passed over.
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9') continue;
        std::istringstream fields(line.substr(3));
        int cpu = -1;
        fields >> cpu;
        if (cpu < 0 || cpu >= CPU_SETSIZE) continue;
        // Columns past the eighth are guest times, which user and nice already include, so adding
        // them would count them twice.
        unsigned long long v[8] = {};
        int n = 0;
        while (n < 8 && fields >> v[n]) ++n;
        if (n < 4) continue;
        unsigned long long total = 0;
        for (int k = 0; k < n; ++k) total += v[k];
        const unsigned long long idle = v[3] + (n > 4 ? v[4] : 0);  // idle and waiting for the disk
        if (t.byCpu.size() <= static_cast<std::size_t>(cpu)) t.byCpu.resize(static_cast<std::size_t>(cpu) + 1);
        // Example: cpu3 100 0 50 800 50 has total 1000 and idle 850, so entry 3 becomes {150,
        // 1000}.
        t.byCpu[static_cast<std::size_t>(cpu)] = {total - idle, total};
    }
    return t;
}

ProcessorTimes ProcessorTimesNow() {
    std::ifstream f("/proc/stat");
    std::stringstream text;
    text << f.rdbuf();
    return ParseProcessorTimes(text.str());
}

const std::vector<int>& ProcessorsGiven() {
    // Kept from the first call on: read again after PinThreadTo, the calling thread's mask would
    // hold just its one processor.
    static const std::vector<int> given = [] {
        std::vector<int> cpus;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpus.push_back(c);
        return cpus;
    }();
    return given;
}

// Example: processors 0 to 3 are busy at 0.10, 0.90, 0.20 and 0.05. The least is 0.05, so those up
// to 0.30 are quiet, listed from the last: 3, 2, 0. Slots 0, 1 and 2 get 3, 2 and 0, and slot 3
// starts again at 3. With fewer than two processors there is nothing to choose and the result is
// -1.
int ChooseEngineProcessor(const std::vector<int>& given, const ProcessorTimes& before, const ProcessorTimes& after,
                          int slot) {
    if (given.size() < 2) return -1;
    auto busy = [&](int cpu) {
        const auto c = static_cast<std::size_t>(cpu);
        if (c >= before.byCpu.size() || c >= after.byCpu.size()) return 1.0;  // unknown: as if busy
        const auto [b0, t0] = before.byCpu[c];
        const auto [b1, t1] = after.byCpu[c];
        // Without a rise in the total there is no share to work out by division.
        if (t1 <= t0) return b1 > b0 ? 1.0 : 0.0;
        return std::min(1.0, static_cast<double>(b1 - b0) / static_cast<double>(t1 - t0));
    };
    double least = 1.0;
    for (int c : given) least = std::min(least, busy(c));
    // From the last: the first processor takes most of the machine's interrupts.
    std::vector<int> quiet;
    for (auto c = given.rbegin(); c != given.rend(); ++c)
        if (busy(*c) <= least + 0.25) quiet.push_back(*c);
    // quiet holds at least the processor that set least, so the modulo never divides by zero.
    return quiet[static_cast<std::size_t>(std::max(slot, 0)) % quiet.size()];
}

bool PinThreadTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A negative number undoes the pinning: the thread may again use all processors the program
    // was given.
    if (cpu >= 0) {
        CPU_SET(cpu, &set);
    } else {
        if (ProcessorsGiven().empty()) return false;
        for (int c : ProcessorsGiven()) CPU_SET(c, &set);
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

namespace {
// Read as the program starts, before any thread of ours is placed.
[[maybe_unused]] const std::vector<int>& kGivenAtStart = ProcessorsGiven();
}  // namespace

bool PlaceProcessThreads(pid_t pid, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    bool any = false;
    // Twice: a thread started by one not yet placed during the first pass is caught by the second; one started
    // by a placed thread starts placed.
    for (int pass = 0; pass < 2; ++pass) {
        const std::string dir = "/proc/" + std::to_string(pid) + "/task";
        DIR* d = ::opendir(dir.c_str());
        if (!d) return false;
        while (const dirent* e = ::readdir(d)) {
            // The entries . and .. become 0 and must be left out, because 0 would place the
            // calling thread.
            const pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
            if (tid > 0 && sched_setaffinity(tid, sizeof set, &set) == 0) any = true;
        }
        ::closedir(d);
    }
    return any;
}

bool IsSameProcess(const EngineProcess& process) {
    auto start = ProcessStartTime(process.pid);
    return start && *start == process.startTime;
}

fs::path EngineRegistryFolder() {
    if (auto runtime = EnvFolder("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime / "orvanta";
    if (auto cache = EnvFolder("XDG_CACHE_HOME"); !cache.empty()) return cache / "orvanta";
    if (auto home = EnvFolder("HOME"); !home.empty()) return home / ".cache" / "orvanta";
    // The user id keeps the folders of different users apart in the shared temporary folder.
    return fs::temp_directory_path() / ("orvanta-" + std::to_string(getuid()));
}

EngineRegistry::EngineRegistry(fs::path folder) : folder_(std::move(folder)) {}

bool EngineRegistry::Register(pid_t pid) {
    auto start = ProcessStartTime(pid);
    if (!start) return false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return false;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Written beside and renamed into place, so a reader never sees half a record.
    fs::path record = RecordPath(folder_, pid);
    fs::path temp = record;
    // List leaves this name out, as it takes only digits after engine-.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << pid << ' ' << *start << '\n';
        if (!out.flush()) return false;
    }
    fs::rename(temp, record, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool EngineRegistry::Unregister(pid_t pid) {
    std::error_code ec;
    return fs::remove(RecordPath(folder_, pid), ec);
}

std::vector<EngineProcess> EngineRegistry::List() const {
    std::vector<EngineProcess> list;
    std::error_code ec;
    // A missing folder sets ec and gives an empty list.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("engine-", 0) != 0 || name.size() == 7 ||
            name.find_first_not_of("0123456789", 7) != std::string::npos)
            continue;
        std::ifstream in(it->path());
        long long pid = 0;
        unsigned long long start = 0;
        // The PID in the record must equal the one in the name, so a file engine-007 holding 7 is
        // left out.
        if (!(in >> pid >> start) || pid <= 0 || std::to_string(pid) != name.substr(7)) continue;
        list.push_back({static_cast<pid_t>(pid), start});
    }
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.pid < b.pid; });
    return list;
}

// Returns how many of the listed processes it found running are now gone; stale records are
// removed but not counted. The grace is given twice, so the call can last about twice that time.
int EngineRegistry::EndAll(std::chrono::milliseconds grace) {
    std::vector<Target> targets;
    for (const auto& process : List()) {
        // The descriptor pins the process: once it is open and the start time still matches, a signal through it can
        // only reach that process, even if it exits and its PID is reused meanwhile.
        int pidfd = PidfdOpen(process.pid);
        // Without a descriptor (an old kernel, no descriptors left) the PID itself is signalled.
        if ((pidfd < 0 && errno == ESRCH) || !IsSameProcess(process)) {
            if (pidfd >= 0) close(pidfd);
            Unregister(process.pid);
            continue;
        }
        targets.push_back({process, pidfd});
    }
    for (auto& t : targets) {
        if (!PidfdSignal(t.pidfd, t.process.pid, SIGTERM) && errno == ESRCH) t.gone = true;
    }
    WaitGone(targets, grace);
    for (auto& t : targets) {
        if (!t.gone) PidfdSignal(t.pidfd, t.process.pid, SIGKILL);
    }
    WaitGone(targets, grace);
    int ended = 0;
    for (auto& t : targets) {
        if (t.pidfd >= 0) close(t.pidfd);
        // A process that outlived SIGKILL keeps its record, so the next call tries again.
        if (t.gone) {
            Unregister(t.process.pid);
            ++ended;
        }
    }
    return ended;
}

void UnloadWord(EngineRegistry& registry) {
    registry.EndAll();
}

void UnloadWord() {
    EngineRegistry registry;
    UnloadWord(registry);
}

}  // namespace platform
