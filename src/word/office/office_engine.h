#pragma once
// The connection to our engine process and its supervision. Private to word/office (UNO types).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "word/office/office_process.h"

namespace word::office {

namespace css = ::com::sun::star;

struct EngineOptions {
    std::filesystem::path programDir = ORVANTA_LO_PROGRAM_DIR;
    std::filesystem::path cacheFolder;  // empty: OfficeCacheFolder()
    platform::EngineRegistry* registry = nullptr;
    // One call to the engine on an idle machine; stretched by the machine's load (at most maxLoadStretch times).
    std::chrono::milliseconds callTimeout{60000};
    // A start is waited for while it makes progress (the engine uses the processor or writes its profile); one
    // that shows none for this long (stretched by load as well) has failed, and none waits past startCeiling.
    std::chrono::milliseconds startIdleLimit{30000};
    std::chrono::milliseconds startCeiling{std::chrono::minutes(20)};
    double maxLoadStretch = 8;
    int recycleAfter = 200;  // documents opened before the engine is started afresh
    unsigned long long memoryLimit = kEngineMemoryLimit;  // the engine's address-space ceiling
};

// Raised by the supervision when the engine died or hung during a call; the caller turns it into a word error
// for the document in hand.
struct EngineDied {
    std::string what;
    int unansweredSeconds = 0;  // ended by the watchdog after a call had no answer this long
};

class OfficeEngine {
public:
    explicit OfficeEngine(EngineOptions options);
    ~OfficeEngine();
    OfficeEngine(const OfficeEngine&) = delete;
    OfficeEngine& operator=(const OfficeEngine&) = delete;

    // A live, connected engine: starts one (again) when there is none. Throws EngineDied when it cannot.
    void EnsureRunning();
    bool Connected() const { return desktop_.is(); }
    // Changes whenever the engine is lost or restarted: objects of an earlier generation are gone.
    std::uint64_t generation() const { return generation_; }

    css::uno::Reference<css::uno::XComponentContext> context() const { return remoteContext_; }
    css::uno::Reference<css::frame::XDesktop2> desktop() const { return desktop_; }
    // The engine's picture loader, made once per engine started (every picture added asks for it).
    css::uno::Reference<css::graphic::XGraphicProvider> graphicProvider();
    OfficeProcess& process() { return process_; }

    // Runs `f` under the watchdog. A hang (no return within the call timeout), a crash or a lost connection ends
    // our engine and throws EngineDied; other UNO exceptions pass through unchanged.
    template <class F>
    auto Call(F&& f) -> decltype(f()) {
        Arm();
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                Disarm();
                return;
            } else {
                auto r = f();
                Disarm();
                return r;
            }
        } catch (const css::uno::RuntimeException& e) {
            Disarm();
            CheckLost(e.Message);
            throw;
        } catch (...) {
            Disarm();
            throw;
        }
    }

    // Documents opened since the start and currently open; recycling happens only with none open.
    void NoteOpened() { ++openedSinceStart_, ++openNow_; }
    void NoteClosed() {
        if (openNow_ > 0) --openNow_;
    }
    int openNow() const { return openNow_; }
    // Before a document is opened: starts the engine afresh when it is due for recycling and nothing is open, or
    // when its address space stands near its ceiling (what it still holds would make the next load fail).
    void RecycleIfDue();
    // The engine's address space has come near its ceiling since it started: a load that failed meanwhile may
    // have failed for want of memory rather than for what the file holds.
    bool NearMemoryCeiling();
    // Raises the recycling threshold so that this engine opens `documents` more documents before it is due.
    void DeferRecycling(int documents) { options_.recycleAfter = openedSinceStart_ + documents; }

    void SetCallTimeout(std::chrono::milliseconds t) { callTimeoutMs_ = t.count(); }
    std::chrono::milliseconds callTimeout() const { return std::chrono::milliseconds(callTimeoutMs_.load()); }
    int starts() const { return starts_; }
    // Round trips to the engine since this object was made: every message the engine sends back (a call's
    // reply, or a call of its own), counted where the connection reads them, over all engines it started.
    std::uint64_t roundTrips() const { return roundTrips_.load(std::memory_order_relaxed); }

    // Ends the engine: terminate politely, then kill. Open documents are lost.
    void Shutdown();
    // Marks the engine lost after a failure and ends our process.
    void Lose(const std::string& why);
    // Called when the engine is lost with documents open (before the loss is marked): tidies what the dead
    // engine left beside the user's documents.
    void SetOnLost(std::function<void()> f) { onLost_ = std::move(f); }

private:
    void Start();
    void Arm();
    void Disarm();
    void CheckLost(const rtl::OUString& message);
    void WatchdogLoop();
    // The watchdog's two watches: a call in hand (time, stretched by load) and a start (progress).
    void WatchCall(std::chrono::steady_clock::time_point now, double load);
    void WatchStart(std::chrono::steady_clock::time_point now, double load);

    EngineOptions options_;
    OfficeProcess process_;
    css::uno::Reference<css::uno::XComponentContext> remoteContext_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    css::uno::Reference<css::graphic::XGraphicProvider> graphicProvider_;
    std::uint64_t generation_ = 1;
    int openedSinceStart_ = 0;
    int openNow_ = 0;
    int starts_ = 0;
    int depth_ = 0;
    bool pinned_ = false;  // the calling thread was put on the engine's processor by the outermost call

    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> fired_{false};
    std::atomic<int> firedAfter_{0};  // seconds the call in hand had been waited for when the watchdog fired
    std::atomic<long long> callTimeoutMs_{60000};
    std::atomic<std::chrono::steady_clock::rep> callStart_{0};
    std::atomic<std::uint64_t> callSerial_{0};
    // A start under watch: the process and its profile, and when it last showed progress (watchdog thread only).
    std::atomic<bool> starting_{false};
    std::atomic<pid_t> startPid_{0};
    std::filesystem::path startProfile_;
    std::atomic<std::uint64_t> startSerial_{0};
    std::uint64_t seenStart_ = 0, seenCall_ = 0;
    double callStretch_ = 1;
    std::chrono::steady_clock::time_point startBegin_, lastProgress_, lastSample_;
    unsigned long long lastCpu_ = 0;
    std::uintmax_t lastProfileStamp_ = 0;
    bool quit_ = false;
    std::function<void()> onLost_;
    std::thread watchdog_;
    std::atomic<std::uint64_t> roundTrips_{0};
};

// The local UNO context used to reach the engine (created once per program).
css::uno::Reference<css::uno::XComponentContext> LocalContext(const std::filesystem::path& programDir);

std::string ToUtf8(const rtl::OUString& s);
rtl::OUString FromUtf8(const std::string& s);

}  // namespace word::office
