#include "word/office/office_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine_processes.h"

extern char** environ;

namespace word::office {
namespace fs = std::filesystem;

namespace {

// The engine gets a kill signal when the thread that spawned it ends (the parent-death signal follows the
// thread, not the process). An engine may be started from a short-lived thread (while a run's questions are
// on screen): every engine is spawned on this one thread, which lasts as long as the program.
pid_t OnSpawnThread(const std::function<pid_t()>& spawn) {
    struct Spawner {
        std::mutex m;
        std::condition_variable cv;
        const std::function<pid_t()>* job = nullptr;
        pid_t result = 0;
        bool done = false, quit = false;
        std::thread thread{[this] {
            std::unique_lock lock(m);
            for (;;) {
                cv.wait(lock, [&] { return quit || (job && !done); });
                if (quit) return;
                result = (*job)();
                done = true;
                cv.notify_all();
            }
        }};
        ~Spawner() {
            {
                std::lock_guard lock(m);
                quit = true;
            }
            cv.notify_all();
            thread.join();
        }
    };
    static Spawner spawner;
    static std::mutex one;  // one spawn at a time
    std::lock_guard serial(one);
    std::unique_lock lock(spawner.m);
    spawner.job = &spawn;
    spawner.done = false;
    spawner.cv.notify_all();
    spawner.cv.wait(lock, [&] { return spawner.done; });
    spawner.job = nullptr;
    return spawner.result;
}

std::string UniqueToken() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d_%u_%08x", static_cast<int>(getpid()), counter++, rd());
    return buf;
}

}  // namespace

int OfficeProcess::Place() {
    if (pid_ <= 0) return -1;
    const int cpu =
        platform::ChooseEngineProcessor(platform::ProcessorsGiven(), spawnTimes_, platform::ProcessorTimesNow(), slot_);
    processor_ = cpu >= 0 && platform::PlaceProcessThreads(pid_, cpu) ? cpu : -1;
    return processor_;
}

std::string FileUrlOf(const std::string& path) {
    fs::path p = fs::absolute(path).lexically_normal();
    std::string out = "file://";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

namespace {

// The engine's own version ("7.4"), as its installation declares it; empty where it says none.
std::string EngineSetupVersion(const fs::path& programDir) {
    std::ifstream in(programDir / ".." / "share" / "registry" / "main.xcd", std::ios::binary);
    const std::string xcd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "oor:name=\"ooSetupVersion\">";
    const std::size_t at = xcd.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = xcd.find("<value>", at), to = xcd.find("</value>", at);
    if (from == std::string::npos || to == std::string::npos || from > to || to - from > 32) return {};
    return xcd.substr(from + 7, to - from - 7);
}

// An engine whose profile does not name its own version as the last one run runs its graphics self-tests (4096
// pixel bitmaps drawn every way) at every start, and only an opened document window writes that version: seconds
// of processor at each of our starts, more on a loaded machine. The profile that the first start wrote is told the
// version; a profile not written yet (or in a form not recognised) is left as it is.
void MarkProfileVersion(const fs::path& profileDir, const fs::path& programDir) {
    static const std::string version = EngineSetupVersion(programDir);
    if (version.empty()) return;
    const fs::path xcu = profileDir / "user" / "registrymodifications.xcu";
    std::string text;
    {
        std::ifstream in(xcu, std::ios::binary);
        if (!in) return;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t end = text.rfind("</oor:items>");
    if (end == std::string::npos || text.find("ooSetupLastVersion") != std::string::npos) return;
    text.insert(end, "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                     "oor:op=\"fuse\"><value>" + version + "</value></prop></item>\n");
    const fs::path temp = xcu.string() + ".orvanta";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return;
    }
    std::error_code ec;
    fs::rename(temp, xcu, ec);
    if (ec) fs::remove(temp, ec);
}

}  // namespace

fs::path OfficeCacheFolder() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return fs::path(x) / "orvanta";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".cache" / "orvanta";
}

OfficeProcess::OfficeProcess(fs::path programDir, fs::path cacheFolder, platform::EngineRegistry* registry,
                             unsigned long long memoryLimit)
    : programDir_(std::move(programDir)),
      cacheFolder_(std::move(cacheFolder)),
      registry_(registry),
      memoryLimit_(memoryLimit) {}

OfficeProcess::~OfficeProcess() {
    Stop();
}

void OfficeProcess::Spawn() {
    Kill();
    std::error_code ec;
    fs::create_directories(cacheFolder_, ec);
    // A profile holds a per-profile pipe: two live engines on one profile would hand their work to each other.
    // Each engine locks one numbered slot for as long as it lives; the profile itself is kept between starts.
    if (slotLockFd_ < 0) {
        for (int slot = 0; slot < 64 && slotLockFd_ < 0; ++slot) {
            fs::path lock = cacheFolder_ / ("lo-profile-" + std::to_string(slot) + ".lock");
            int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                slotLockFd_ = fd;
                slot_ = slot;
                profileDir_ = cacheFolder_ / ("lo-profile-" + std::to_string(slot));
                profileUrl_ = FileUrlOf(profileDir_.string());
            } else {
                ::close(fd);
            }
        }
        if (slotLockFd_ < 0) throw std::runtime_error("no free engine profile under " + cacheFolder_.string());
    }
    MarkProfileVersion(profileDir_, programDir_);
    pipeName_ = "orvanta_" + UniqueToken();
    tempDir_ = profileDir_.string() + "-tmp";
    fs::remove_all(tempDir_, ec);
    fs::create_directories(tempDir_, ec);
    fs::permissions(tempDir_, fs::perms::owner_all, fs::perm_options::replace, ec);

    std::string bin = (programDir_ / "soffice.bin").string();
    std::vector<std::string> args = {
        bin,
        "-env:UserInstallation=" + profileUrl_,
        "--headless",
        "--invisible",
        "--norestore",
        "--nolockcheck",
        "--nologo",
        "--nodefault",
        "--nofirststartwizard",
        "--accept=pipe,name=" + pipeName_ + ";urp;",
    };
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The engine must not inherit a display or a desktop session: it stays invisible whatever the environment.
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("SAL_USE_VCLPLUGIN=") ||
            v.starts_with("LD_PRELOAD=") || v.starts_with("TMPDIR="))
            continue;
        envs.emplace_back(v);
    }
    envs.push_back("SAL_USE_VCLPLUGIN=svp");
    envs.push_back("TMPDIR=" + tempDir_.string());
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);

    processor_ = -1;
    spawnTimes_ = platform::ProcessorTimesNow();

    // Without network: no document may make the engine fetch anything (a linked picture, a remote template, a
    // field that includes a web page). The engine starts in a network namespace of its own, which has no
    // interface but a loopback that is down; where taking one needs a user namespace, the user's ids are mapped
    // to themselves so that files keep their owner. The maps are written before the fork: the child may only
    // make async-signal-safe calls.
    const std::string uidMap = std::to_string(getuid()) + " " + std::to_string(getuid()) + " 1\n";
    const std::string gidMap = std::to_string(getgid()) + " " + std::to_string(getgid()) + " 1\n";

    pid_t parent = getpid();
    int forkError = 0;
    const pid_t pid = OnSpawnThread([&]() -> pid_t {
        const pid_t p = fork();
        if (p != 0) {
            forkError = errno;
            return p;
        }
        // Only async-signal-safe calls here. The engine dies with us, so a crash never leaves it running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        setpgid(0, 0);
        if (unshare(CLONE_NEWNET) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) _exit(kNoPrivateNetworkStatus);
            auto put = [](const char* file, const char* text, size_t size) {
                const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
                const bool ok = fd >= 0 && ::write(fd, text, size) == static_cast<ssize_t>(size);
                if (fd >= 0) ::close(fd);
                return ok;
            };
            if (!put("/proc/self/uid_map", uidMap.data(), uidMap.size())) _exit(kNoPrivateNetworkStatus);
            put("/proc/self/setgroups", "deny", 4);
            if (!put("/proc/self/gid_map", gidMap.data(), gidMap.size())) _exit(kNoPrivateNetworkStatus);
        }
        const struct rlimit mem = {memoryLimit_, memoryLimit_};
        setrlimit(RLIMIT_AS, &mem);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    });
    if (pid < 0) throw std::runtime_error(std::string("cannot start the engine: ") + std::strerror(forkError));
    pid_ = pid;
    exitStatus_ = -1;
    if (registry_) registry_->Register(pid_);
}

bool OfficeProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_) exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (registry_) registry_->Unregister(pid_);
    pid_ = 0;
    RemoveTempDir();
    return false;
}

bool OfficeProcess::WaitExit(std::chrono::milliseconds timeout) {
    if (!Running()) return true;
    // Woken by the process's end itself where the kernel offers a descriptor for it; else short naps.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
        }
    }
    if (fd >= 0) ::close(fd);
    return !Running();
}

void OfficeProcess::RemoveTempDir() {
    if (tempDir_.empty()) return;
    std::error_code ec;
    fs::remove_all(tempDir_, ec);
}

void OfficeProcess::KillFromWatchdog() {
    pid_t p = pid_;
    if (p > 0) ::kill(p, SIGKILL);
}

void OfficeProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exitStatus_ = -1;
    if (registry_) registry_->Unregister(pid_);
    pid_ = 0;
    RemoveTempDir();
}

void OfficeProcess::Stop() {
    Kill();
    ReleaseSlot();
}

void OfficeProcess::ResetProfile() {
    if (slotLockFd_ < 0 || profileDir_.empty()) return;
    Kill();
    std::error_code ec;
    fs::remove_all(profileDir_, ec);
}

void OfficeProcess::ReleaseSlot() {
    if (slotLockFd_ >= 0) {
        ::close(slotLockFd_);
        slotLockFd_ = -1;
    }
}

bool OfficeRunsWithProfile(const std::string& profileUrl) {
    uid_t me = getuid();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0 || st.st_uid != me) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmd.empty()) continue;
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t i = 0; i <= cmd.size(); ++i) {
            if (i == cmd.size() || cmd[i] == '\0') {
                if (i > start) parts.push_back(cmd.substr(start, i - start));
                start = i + 1;
            }
        }
        if (parts.empty()) continue;
        std::string exe = fs::path(parts[0]).filename().string();
        if (exe != "soffice.bin" && exe != "soffice" && exe != "oosplash") continue;
        std::string profile;
        for (const auto& p : parts)
            if (p.rfind("-env:UserInstallation=", 0) == 0) profile = p.substr(std::strlen("-env:UserInstallation="));
        if (profileUrl.empty() ? profile.empty() : profile == profileUrl) return true;
    }
    return false;
}

}  // namespace word::office
