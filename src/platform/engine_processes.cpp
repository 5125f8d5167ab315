#include "platform/engine_processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    std::istringstream fields(line.substr(close + 1));
    ProcStat stat;
    fields >> stat.state;
    std::string skip;
    unsigned long long utime = 0, stime = 0;
    for (int field = 4; field < 14; ++field) fields >> skip;  // fields 4..13
    fields >> utime >> stime;                                // fields 14, 15
    for (int field = 16; field < 22; ++field) fields >> skip;  // fields 16..21
    if (!(fields >> stat.startTime)) return std::nullopt;
    stat.cpuTicks = utime + stime;
    return stat;
}

int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool PidfdSignal(int pidfd, pid_t pid, int sig) {
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0) return syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
#endif
    return kill(pid, sig) == 0;
}

fs::path RecordPath(const fs::path& folder, pid_t pid) {
    return folder / ("engine-" + std::to_string(pid));
}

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
        pollfd p{t.pidfd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    return !IsSameProcess(t.process);
}

// Waits until every target has exited or the time is up.
void WaitGone(std::vector<Target>& targets, std::chrono::milliseconds limit) {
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
    if (!stat || stat->state == 'Z' || stat->state == 'X') return std::nullopt;
    return stat->startTime;
}

std::optional<unsigned long long> ProcessCpuTicks(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto stat = ReadProcStat(pid);
    if (!stat || stat->state == 'Z' || stat->state == 'X') return std::nullopt;
    return stat->cpuTicks;
}

double LoadFactorOf(const std::string& loadavg, unsigned processors) {
    std::istringstream in(loadavg);
    double load = 0;
    if (!(in >> load) || !(load >= 0) || processors == 0) return 1.0;
    return std::max(1.0, load / processors);
}

double MachineLoadFactor() {
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    return LoadFactorOf(text, processors > 0 ? static_cast<unsigned>(processors) : 1u);
}

bool IsSameProcess(const EngineProcess& process) {
    auto start = ProcessStartTime(process.pid);
    return start && *start == process.startTime;
}

fs::path EngineRegistryFolder() {
    if (auto runtime = EnvFolder("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime / "orvanta";
    if (auto cache = EnvFolder("XDG_CACHE_HOME"); !cache.empty()) return cache / "orvanta";
    if (auto home = EnvFolder("HOME"); !home.empty()) return home / ".cache" / "orvanta";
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
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("engine-", 0) != 0 || name.size() == 7 ||
            name.find_first_not_of("0123456789", 7) != std::string::npos)
            continue;
        std::ifstream in(it->path());
        long long pid = 0;
        unsigned long long start = 0;
        if (!(in >> pid >> start) || pid <= 0 || std::to_string(pid) != name.substr(7)) continue;
        list.push_back({static_cast<pid_t>(pid), start});
    }
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.pid < b.pid; });
    return list;
}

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
