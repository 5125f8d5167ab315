/*
 * Finds the engine processes this test program started by reading /proc, and reads and writes
 * whole files for the tests. Both process queries share one reader of a process's stat line and
 * count a zombie as ended. An environment registered at static initialization repeats the search
 * after the last test, so a leftover engine fails the program and is then killed.
 */
#include "office_test_support.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace office_test {
namespace fs = std::filesystem;

static std::string Stat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(in, s);
    return s;
}

bool ProcessAlive(pid_t pid) {
    const std::string s = Stat(pid);
    if (s.empty()) return false;
    const size_t close = s.rfind(')');
    // The process name may itself hold ')' or spaces, so the last ')' ends it: in "12 (a) b) S 7"
    // the state is the S two places further.
    return close != std::string::npos && close + 2 < s.size() && s[close + 2] != 'Z';
}

std::vector<pid_t> OurEngineProcesses() {
    std::vector<pid_t> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        // A process can end after it was listed; its line is then empty, no parenthesis is found
        // and it is skipped.
        const std::string s = Stat(std::stoi(name));
        const size_t open = s.find('('), close = s.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (s.substr(open + 1, close - open - 1) != "soffice.bin") continue;
        std::istringstream rest(s.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == ::getpid() && state != 'Z') out.push_back(std::stoi(name));
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {
// After every test program: no engine of ours may be left running.
class NoEngineLeft : public ::testing::Environment {
public:
    void TearDown() override {
        const auto left = OurEngineProcesses();
        EXPECT_TRUE(left.empty()) << left.size() << " soffice.bin of this test still running (first pid "
                                  << (left.empty() ? 0 : left[0]) << ")";
        for (pid_t p : left) ::kill(p, SIGKILL);
    }
};
// Googletest takes ownership of the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NoEngineLeft);
}  // namespace

}  // namespace office_test
