#pragma once
// The real document engine: the automation interface on a private headless LibreOffice Writer.
// This header has no UNO types, so the program can choose the backend without seeing UNO.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "word/object_model.h"
#include "word/office/office_process.h"

namespace platform {
class EngineRegistry;
}

namespace word::office {

struct OfficeConfig {
    // The engine's program folder (soffice.bin, types.rdb); empty: the one found at build time.
    std::filesystem::path programDir;
    // Where the engine's profiles live; empty: the user's cache folder (OfficeCacheFolder()).
    std::filesystem::path cacheFolder;
    // Registry of the engine's processes; null: the default registry under $XDG_RUNTIME_DIR/orvanta.
    platform::EngineRegistry* registry = nullptr;
    // One call to the engine that takes longer costs the document in hand; the limit is stretched while the
    // machine is busy (by its load per processor).
    std::chrono::milliseconds callTimeout{60000};
    // A start is waited for while the engine makes progress; one idle this long (stretched by load) has failed.
    std::chrono::milliseconds startIdleLimit{30000};
    // The engine is started afresh after this many documents (between documents, with none open).
    int recycleAfter = 200;
    // The engine's address-space ceiling (bytes).
    unsigned long long memoryLimit = kEngineMemoryLimit;
};

// Error number of a load during which the engine ended or hung: the load is not tried with other passwords, and
// the next load starts a new engine.
constexpr long kEngineGoneNumber = word::errnum::EngineGone;

// A member call during which the engine ends, hangs (past the call timeout) or loses its connection throws
// word::EngineLost: the document in hand is lost unsaved, and the run goes on with a new engine.

class OfficeApplication : public word::Application {
public:
    // Starts the engine. Throws word::EngineLost when it cannot be started.
    static std::shared_ptr<OfficeApplication> Create(const OfficeConfig& config = {});

    // The engine process now (0 when none runs), for supervision and tests.
    virtual pid_t EnginePid() = 0;
    // How many times an engine process was started and connected.
    virtual int EngineStarts() = 0;
    // Round trips to the engine since this application was made (every engine it started), for measuring.
    virtual std::uint64_t EngineRoundTrips() = 0;
    // What each member cost since this application was made: calls, round trips and seconds, counted at the
    // outermost member (a member that calls another is counted once, as itself).
    struct MemberCost {
        std::string member;
        long calls = 0;
        std::uint64_t roundTrips = 0;
        double seconds = 0;
    };
    virtual std::vector<MemberCost> MemberCosts() = 0;
    virtual void SetCallTimeout(std::chrono::milliseconds timeout) = 0;
};

// True when the engine's program and type libraries are installed in `programDir` (empty: where the build
// found them).
bool OfficeInstalled(const std::filesystem::path& programDir = {});

}  // namespace word::office
