#pragma once
// Registry of the document engine's own processes, so that only processes this program started are ever ended.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One registered process: its PID and the kernel's start time of it (field 22 of /proc/<pid>/stat, clock ticks
// since boot), which tells it apart from a later process that happens to reuse the PID.
struct EngineProcess {
    pid_t pid = 0;
    unsigned long long startTime = 0;
};

// Start time of a running process (field 22 of /proc/<pid>/stat); nullopt when there is no such process or it has
// already exited (a zombie waiting to be reaped counts as exited).
std::optional<unsigned long long> ProcessStartTime(pid_t pid);

// True while the recorded process is still running and is the same process (same PID and same start time).
bool IsSameProcess(const EngineProcess& process);

// Processor time a running process has used so far, user and system (fields 14 and 15 of /proc/<pid>/stat, in
// clock ticks); nullopt when there is no such process or it has exited. A process that starts slowly but is at
// work shows it here; a stopped or blocked one does not.
std::optional<unsigned long long> ProcessCpuTicks(pid_t pid);

// A process's address space and its ceiling, in bytes: the current size and the largest it has had (VmSize and
// VmPeak of /proc/<pid>/status) and its soft limit ("Max address space" of /proc/<pid>/limits, 0 when unlimited).
struct AddressSpace {
    unsigned long long size = 0, peak = 0, limit = 0;
    // Within a fifth of the ceiling: an allocation the process asked for may well have failed. A large request
    // that fails never shows in the peak, hence the wide margin.
    bool NearLimit() const { return limit > 0 && peak >= limit - limit / 5; }
};
// nullopt when there is no such process or its files cannot be read.
std::optional<AddressSpace> ProcessAddressSpace(pid_t pid);
// The same from the texts of the two files.
AddressSpace AddressSpaceOf(const std::string& status, const std::string& limits);

// How busy the machine is: the tasks waiting for a processor over the last minute (the first figure of
// /proc/loadavg) per processor, never below 1. Waits for another process are stretched by it, so that a busy
// machine is not taken for a hung engine.
double MachineLoadFactor();
// The same from the text of /proc/loadavg and the number of processors (1 when the text cannot be read).
double LoadFactorOf(const std::string& loadavg, unsigned processors);

// Where the engine runs. Calls to it go back and forth one at a time: with the engine and the threads that wait
// for its answers on one processor, each answer wakes its waiter there rather than on another processor that
// went idle meanwhile (on a virtual machine that wake-up costs more than most calls).

// Busy and total time of each processor (indexed by number; both 0 where /proc/stat names none).
struct ProcessorTimes {
    std::vector<std::pair<unsigned long long, unsigned long long>> byCpu;
};
// Parses the text of /proc/stat.
ProcessorTimes ParseProcessorTimes(const std::string& procStat);
ProcessorTimes ProcessorTimesNow();
// The processors this program was given (read before any thread of ours was placed).
const std::vector<int>& ProcessorsGiven();
// The processor for an engine in profile slot `slot`: among those of `given` that were least busy between the two
// readings, the slot's turn (a different one for each live slot while there are enough). -1 when fewer than two
// are given.
int ChooseEngineProcessor(const std::vector<int>& given, const ProcessorTimes& before, const ProcessorTimes& after,
                          int slot);
// Puts the calling thread on `cpu`; -1 gives it back every processor the program was given.
bool PinThreadTo(int cpu);
// Puts every thread of our process `pid` on `cpu` (threads it starts later start there); false when none could be.
bool PlaceProcessThreads(pid_t pid, int cpu);

// Where the registry lives: $XDG_RUNTIME_DIR/orvanta, else $XDG_CACHE_HOME/orvanta, else ~/.cache/orvanta.
std::filesystem::path EngineRegistryFolder();

// One record file per process in a private folder (mode 0700), so that several engines and helper processes can
// register and unregister without sharing a file. Tests pass a temporary folder.
class EngineRegistry {
public:
    explicit EngineRegistry(std::filesystem::path folder = EngineRegistryFolder());

    // Records a running process with its current start time. False when it is not running or the record cannot be
    // written. Registering a PID again replaces its record.
    bool Register(pid_t pid);

    // Forgets a process (after it ended, or before the engine ends it itself). True when a record was removed.
    bool Unregister(pid_t pid);

    // Every record present, ordered by PID; records may name processes that are gone (see IsSameProcess).
    std::vector<EngineProcess> List() const;

    // Ends the registered processes that are still the same process (SIGTERM, then SIGKILL after `grace`), waits
    // until they are gone (at most `grace` twice over), and removes their records and every stale record. Returns
    // how many processes it ended. Never signals a process whose start time differs from its record. A child of
    // the caller counts as gone once it has exited; reaping it stays the caller's job.
    int EndAll(std::chrono::milliseconds grace = std::chrono::seconds(3));

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Ends the document engine's processes that this program registered and waits until they are gone. Office
// processes the user started are left alone, so their unsaved work survives.
void UnloadWord();
void UnloadWord(EngineRegistry& registry);

}  // namespace platform
