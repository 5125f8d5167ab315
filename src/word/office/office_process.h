#pragma once
// The engine process: our own soffice.bin, headless, with a private profile and a private pipe.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/engine_processes.h"

namespace word::office {

// The file:// URL of a path (made absolute), percent-encoded.
std::string FileUrlOf(const std::string& path);

// Where the engine keeps its profiles: $XDG_CACHE_HOME/orvanta, else ~/.cache/orvanta.
std::filesystem::path OfficeCacheFolder();

// The engine's address space is limited, so that one document cannot take the machine's memory.
inline constexpr unsigned long long kEngineMemoryLimit = 4ULL << 30;

// The exit status of an engine process that could not be given a network namespace of its own; it never
// runs with the network.
inline constexpr int kNoPrivateNetworkStatus = 126;

class OfficeProcess {
public:
    // `registry` may be null (no registration); it must outlive the process object.
    OfficeProcess(std::filesystem::path programDir, std::filesystem::path cacheFolder,
                  platform::EngineRegistry* registry, unsigned long long memoryLimit = kEngineMemoryLimit);
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // Takes a free profile slot (a profile used by no other live engine), spawns soffice.bin listening on a new
    // pipe name and registers it. The engine runs without network (a network namespace of its own); where the
    // system cannot give it one it ends at once with kNoPrivateNetworkStatus. Throws std::runtime_error when it
    // cannot be spawned.
    void Spawn();

    // True while our soffice.bin runs (reaps it when it has ended).
    bool Running();
    // Waits until our soffice.bin has ended or `timeout` has passed; true when it has ended (and is reaped).
    bool WaitExit(std::chrono::milliseconds timeout);
    // Exit status of the last process once it has ended (-1 while running or when killed by a signal).
    int ExitStatus() const { return exitStatus_; }

    // Ends our process: SIGKILL, reap, unregister. Safe to call when nothing runs and from any thread while the
    // owning thread is blocked in a call to the process (only the kill happens there).
    void Kill();
    void KillFromWatchdog();
    // Ends the process and gives back the profile slot.
    void Stop();
    // Removes the profile of the slot we hold (our own files), so that the next start makes a fresh one.
    void ResetProfile();

    pid_t pid() const { return pid_; }
    const std::string& pipeName() const { return pipeName_; }
    // file:// URL of the profile in use, and its folder.
    const std::string& profileUrl() const { return profileUrl_; }
    const std::filesystem::path& profileDir() const { return profileDir_; }
    // The engine's own temporary folder (its TMPDIR), beside its profile; made at each start and removed when
    // the engine ends or dies, with whatever the engine left in it.
    const std::filesystem::path& tempDir() const { return tempDir_; }
    // Once the engine answers on its pipe: puts every thread of it on the processor least busy since the spawn
    // (its own start-up counts as busy), and returns that processor; -1 when it was not placed.
    int Place();
    // The processor the engine was placed on (-1: not placed).
    int processor() const { return processor_; }

private:
    void ReleaseSlot();
    void RemoveTempDir();

    std::filesystem::path programDir_;
    std::filesystem::path cacheFolder_;
    platform::EngineRegistry* registry_;
    unsigned long long memoryLimit_;
    pid_t pid_ = 0;
    int exitStatus_ = -1;
    int slotLockFd_ = -1;
    int slot_ = -1;
    int processor_ = -1;
    platform::ProcessorTimes spawnTimes_;
    std::string pipeName_;
    std::string profileUrl_;
    std::filesystem::path profileDir_;
    std::filesystem::path tempDir_;
};

// True when a live soffice.bin of this user runs with the profile `profileUrl` (empty: the user's default one).
bool OfficeRunsWithProfile(const std::string& profileUrl);

}  // namespace word::office
