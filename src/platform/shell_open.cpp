/*
 * Turns a target into a single argument for xdg-open, starts that program without waiting, and
 * leaves a detached thread to collect its exit status.
 */
#include "platform/shell_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace platform {

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    std::string argument = target;
    bool address =
        target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0;
    // A file named "-x" in /home/u is handed over as "/home/u/-x".
    if (!address) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(target, ec);
        if (ec) return false;
        argument = absolute.string();
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets an empty standard input, so it cannot take input meant for this program.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // The result is an error number, 0 on success; errno is not used.
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // xdg-open may stay until the program it started ends; reap it off the UI thread.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace platform
