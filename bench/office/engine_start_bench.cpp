// Start times of the engine: a first start (on a fresh profile, which the engine makes and then restarts itself
// on) and a warm one (on the profile kept from before), each on an idle machine and with every processor kept
// busy by other processes, as on a shared office PC or a build server.
//   engine_start_bench [repeats=3] [busy processes per processor=4]
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/engine_processes.h"
#include "word/office/office_application.h"

namespace fs = std::filesystem;

namespace {

// Busy processes for as long as the object lives; they end with the driver.
class Load {
public:
    explicit Load(int processes) {
        const pid_t parent = ::getpid();
        for (int i = 0; i < processes; ++i) {
            const pid_t p = ::fork();
            if (p == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent) ::_exit(0);
                volatile unsigned long n = 0;
                for (;;) n = n + 1;
            }
            if (p > 0) children_.push_back(p);
        }
    }
    ~Load() {
        for (pid_t p : children_) ::kill(p, SIGKILL);
        for (pid_t p : children_) ::waitpid(p, nullptr, 0);
    }

private:
    std::vector<pid_t> children_;
};

double StartSeconds(const fs::path& cache, platform::EngineRegistry& registry) {
    word::office::OfficeConfig c;
    c.cacheFolder = cache;
    c.registry = &registry;
    const auto t0 = std::chrono::steady_clock::now();
    auto app = word::office::OfficeApplication::Create(c);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    app->Quit();
    return s;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string first;
    in >> first;
    return first;
}

void Report(const char* what, std::vector<double> s) {
    std::sort(s.begin(), s.end());
    std::printf("  %-6s min %6.2f s  median %6.2f s  max %6.2f s  (%zu starts)\n", what, s.front(), s[s.size() / 2],
                s.back(), s.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, also into a file
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int perProcessor = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const long processors = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    const fs::path root = fs::temp_directory_path() / ("orvanta_start_bench_" + std::to_string(::getpid()));
    platform::EngineRegistry registry(root / "registry");
    for (const bool loaded : {false, true}) {
        std::vector<double> first, warm;
        std::string loadSeen;
        {
            Load load(loaded ? static_cast<int>(processors) * perProcessor : 0);
            if (loaded) std::this_thread::sleep_for(std::chrono::seconds(5));  // let the load average rise a little
            for (int r = 0; r < repeats; ++r) {
                const fs::path cache = root / ((loaded ? "loaded-" : "idle-") + std::to_string(r));
                try {
                    first.push_back(StartSeconds(cache, registry));
                    std::printf("%s first start: %.2f s\n", loaded ? "loaded" : "idle", first.back());
                    warm.push_back(StartSeconds(cache, registry));
                    std::printf("%s warm start: %.2f s\n", loaded ? "loaded" : "idle", warm.back());
                } catch (const std::exception& e) {
                    std::printf("  start failed: %s\n", e.what());
                }
            }
            loadSeen = LoadAverage();
        }
        std::printf("%s (%ld processors%s, load average at the end %s)\n", loaded ? "loaded" : "idle", processors,
                    loaded ? (", " + std::to_string(processors * perProcessor) + " busy processes").c_str() : "",
                    loadSeen.c_str());
        if (!first.empty()) Report("first", first);
        if (!warm.empty()) Report("warm", warm);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
