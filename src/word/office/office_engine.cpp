#include "word/office/office_engine.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>

#include <algorithm>

#include "platform/engine_processes.h"

namespace word::office {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

std::string ToUtf8(const OUString& s) {
    return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr();
}
OUString FromUtf8(const std::string& s) {
    return OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8);
}

namespace {

// The pipe to the engine, counting the messages that come back. The bridge reads each block as two reads: its
// 8-byte header (size, then message count, both big-endian) and then its body.
class CountingConnection : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    CountingConnection(Reference<css::connection::XConnection> inner, std::atomic<std::uint64_t>& count)
        : inner_(std::move(inner)), count_(count) {}

    sal_Int32 read(css::uno::Sequence<sal_Int8>& data, sal_Int32 n) override {
        const sal_Int32 got = inner_->read(data, n);
        if (header_ && n == 8 && got == 8) {
            const auto* b = reinterpret_cast<const unsigned char*>(data.getConstArray());
            const std::uint32_t size = static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
            const std::uint32_t messages = static_cast<std::uint32_t>(b[4]) << 24 | b[5] << 16 | b[6] << 8 | b[7];
            count_.fetch_add(messages, std::memory_order_relaxed);
            header_ = size == 0;
        } else {
            header_ = true;
        }
        return got;
    }
    void write(const css::uno::Sequence<sal_Int8>& data) override { inner_->write(data); }
    void flush() override { inner_->flush(); }
    void close() override { inner_->close(); }
    OUString getDescription() override { return inner_->getDescription(); }

private:
    Reference<css::connection::XConnection> inner_;
    std::atomic<std::uint64_t>& count_;
    bool header_ = true;  // only the bridge's reader thread reads
};

}  // namespace

Reference<css::uno::XComponentContext> LocalContext(const std::filesystem::path& programDir) {
    static std::mutex m;
    static Reference<css::uno::XComponentContext> ctx;
    std::lock_guard lock(m);
    if (!ctx.is()) {
        const std::string dir = "file://" + programDir.string();
        rtl::Bootstrap::set("URE_INTERNAL_LIB_DIR", FromUtf8(dir));
        rtl::Bootstrap::set("UNO_TYPES", FromUtf8(dir + "/types.rdb " + dir + "/types/offapi.rdb"));
        rtl::Bootstrap::set("UNO_SERVICES", FromUtf8(dir + "/services.rdb"));
        ctx = cppu::defaultBootstrap_InitialComponentContext();
    }
    return ctx;
}

OfficeEngine::OfficeEngine(EngineOptions options)
    : options_(std::move(options)),
      process_(options_.programDir, options_.cacheFolder.empty() ? OfficeCacheFolder() : options_.cacheFolder,
               options_.registry, options_.memoryLimit) {
    callTimeoutMs_ = options_.callTimeout.count();
    watchdog_ = std::thread([this] { WatchdogLoop(); });
}

OfficeEngine::~OfficeEngine() {
    try {
        Shutdown();
    } catch (...) {}
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    watchdog_.join();
    process_.Stop();
}

void OfficeEngine::WatchdogLoop() {
    // Polls rather than being woken by every call: arming is then a few atomic stores on the calling thread.
    std::unique_lock lock(mutex_);
    double load = 1;
    auto loadRead = std::chrono::steady_clock::time_point();
    while (!quit_) {
        cv_.wait_for(lock, std::chrono::milliseconds(50));
        if (quit_) break;
        const auto now = std::chrono::steady_clock::now();
        if (now - loadRead >= std::chrono::seconds(1)) {
            load = std::min(options_.maxLoadStretch, platform::MachineLoadFactor());
            loadRead = now;
        }
        WatchCall(now, load);
        WatchStart(now, load);
    }
}

void OfficeEngine::WatchCall(std::chrono::steady_clock::time_point now, double load) {
    if (!armed_.load()) return;
    // The stretch of a call is the highest load seen while it runs: a machine that got busy meanwhile slowed it.
    const std::uint64_t serial = callSerial_.load();
    callStretch_ = serial != seenCall_ ? load : std::max(callStretch_, load);
    seenCall_ = serial;
    const auto elapsed = now - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(callStart_.load()));
    const auto limit = std::chrono::duration<double, std::milli>(static_cast<double>(callTimeoutMs_.load()) * callStretch_);
    if (elapsed < limit) return;
    // The call is stuck: ending the process makes the bridge fail the call, so the caller gets control back.
    firedAfter_ = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(elapsed).count());
    fired_ = true;
    armed_ = false;
    process_.KillFromWatchdog();
}

namespace {

// Changes whenever a file of the folder is added, removed, grown or written.
std::uintmax_t FolderStamp(const std::filesystem::path& dir) {
    std::uintmax_t stamp = 14695981039346656037ULL;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        const std::uintmax_t size = it->is_regular_file(e) ? it->file_size(e) : 0;
        const auto time = static_cast<std::uintmax_t>(it->last_write_time(e).time_since_epoch().count());
        stamp = (stamp ^ (size + 31 * time + it->path().native().size())) * 1099511628211ULL;
    }
    return stamp;
}

}  // namespace

void OfficeEngine::WatchStart(std::chrono::steady_clock::time_point now, double load) {
    if (!starting_.load()) return;
    const std::uint64_t serial = startSerial_.load();
    if (serial != seenStart_) {
        seenStart_ = serial;
        startBegin_ = lastProgress_ = lastSample_ = now;
        lastCpu_ = platform::ProcessCpuTicks(startPid_.load()).value_or(0);
        lastProfileStamp_ = FolderStamp(startProfile_);
        return;
    }
    if (now - lastSample_ < std::chrono::milliseconds(500)) return;
    lastSample_ = now;
    // Progress: processor time used, or the profile being written.
    const auto cpu = platform::ProcessCpuTicks(startPid_.load());
    const std::uintmax_t stamp = FolderStamp(startProfile_);
    if ((cpu && *cpu != lastCpu_) || stamp != lastProfileStamp_) {
        lastProgress_ = now;
        lastCpu_ = cpu.value_or(lastCpu_);
        lastProfileStamp_ = stamp;
    }
    const auto idleLimit = std::chrono::duration<double, std::milli>(
        static_cast<double>(options_.startIdleLimit.count()) * load);
    if (now - lastProgress_ < idleLimit && now - startBegin_ < options_.startCeiling) return;
    fired_ = true;
    starting_ = false;
    process_.KillFromWatchdog();
}

void OfficeEngine::Arm() {
    if (depth_++ > 0) return;
    // A call waits for its answers on the engine's processor, and gives the thread back to every processor when
    // it ends (threads and programs it starts later take its processors).
    pinned_ = process_.processor() >= 0 && platform::PinThreadTo(process_.processor());
    callStart_ = std::chrono::steady_clock::now().time_since_epoch().count();
    ++callSerial_;
    armed_ = true;
}

void OfficeEngine::Disarm() {
    if (--depth_ > 0) return;
    if (pinned_) platform::PinThreadTo(-1);
    pinned_ = false;
    armed_ = false;
}

void OfficeEngine::CheckLost(const OUString& message) {
    const bool fired = fired_.exchange(false);
    if (fired) {
        const int seconds = std::max(1, firedAfter_.load());
        Lose("the engine did not answer in time");
        throw EngineDied{"the engine did not answer in time", seconds};
    }
    if (!process_.Running()) {
        Lose("the engine ended");
        throw EngineDied{"the engine ended: " + ToUtf8(message)};
    }
    // A live process whose bridge is gone is just as lost; a plain failure of the call leaves the probe working.
    bool bridgeOk = true;
    Arm();
    try {
        if (desktop_.is()) desktop_->getCurrentComponent();
    } catch (const css::uno::RuntimeException&) {
        bridgeOk = false;
    }
    Disarm();
    if (fired_.exchange(false)) {
        const int seconds = std::max(1, firedAfter_.load());
        Lose("the engine did not answer in time");
        throw EngineDied{"the engine did not answer in time", seconds};
    }
    if (!bridgeOk) {
        Lose("the connection to the engine was lost");
        throw EngineDied{"the connection to the engine was lost"};
    }
}

css::uno::Reference<css::graphic::XGraphicProvider> OfficeEngine::graphicProvider() {
    if (!graphicProvider_.is()) graphicProvider_ = css::graphic::GraphicProvider::create(remoteContext_);
    return graphicProvider_;
}

void OfficeEngine::Lose(const std::string&) {
    desktop_.clear();
    remoteContext_.clear();
    graphicProvider_.clear();
    process_.Kill();
    if (onLost_) onLost_();
    ++generation_;
    openNow_ = 0;
}

void OfficeEngine::EnsureRunning() {
    if (desktop_.is() && process_.Running()) return;
    if (desktop_.is()) Lose("the engine ended");
    Start();
}

void OfficeEngine::RecycleIfDue() {
    if (openNow_ != 0 || !desktop_.is()) return;
    const auto space = platform::ProcessAddressSpace(process_.pid());
    const bool crowded = space && space->limit > 0 && space->size >= space->limit - space->limit / 5;
    if (openedSinceStart_ >= options_.recycleAfter || crowded) Shutdown();
}

bool OfficeEngine::NearMemoryCeiling() {
    const auto space = platform::ProcessAddressSpace(process_.pid());
    return space && space->NearLimit();
}

void OfficeEngine::Start() {
    Reference<css::uno::XComponentContext> local = LocalContext(ORVANTA_LO_PROGRAM_DIR);
    Reference<css::connection::XConnector> connector = css::connection::Connector::create(local);
    Reference<css::bridge::XBridgeFactory2> bridges = css::bridge::BridgeFactory::create(local);
    // A fresh profile makes the first start exit with status 81 once, to restart itself; it is started again.
    // A start is waited for as long as it makes progress (the watchdog ends one that ends up idle). An engine that
    // ended by itself at start-up twice may have a profile left half-written by an engine that was killed: the
    // profile is then made afresh, once. A slow or idle start never costs the profile.
    int ended = 0, idle = 0;
    bool profileRemade = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        process_.Spawn();
        {
            std::lock_guard lock(mutex_);
            startProfile_ = process_.profileDir();
            startPid_ = process_.pid();
            fired_ = false;
            ++startSerial_;
            starting_ = true;
        }
        const OUString pipe = FromUtf8("pipe,name=" + process_.pipeName());
        bool connected = false;
        while (!connected && process_.Running()) {
            try {
                Reference<css::connection::XConnection> connection = connector->connect(pipe);
                // The bridge's reader thread, which hands each answer to the caller waiting for it, is made on
                // the engine's processor (a new thread starts where its maker stands); this thread then goes back.
                struct Placed {
                    bool on;
                    ~Placed() {
                        if (on) platform::PinThreadTo(-1);
                    }
                } placed{process_.Place() >= 0 && platform::PinThreadTo(process_.processor())};
                Reference<css::bridge::XBridge> bridge =
                    bridges->createBridge(OUString(), "urp", new CountingConnection(connection, roundTrips_), nullptr);
                Reference<css::uno::XInterface> obj = bridge->getInstance("StarOffice.ComponentContext");
                Reference<css::uno::XComponentContext> remote(obj, UNO_QUERY_THROW);
                desktop_ = css::frame::Desktop::create(remote);
                remoteContext_ = remote;
                connected = true;
                break;
            } catch (const css::connection::NoConnectException&) {
            } catch (const css::uno::RuntimeException&) {}
            // The pipe appears some 0.5 s after the spawn: asked for often, so that no start waits long for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bool stalled = false;
        {
            std::lock_guard lock(mutex_);
            starting_ = false;
            stalled = fired_.exchange(false);
        }
        if (connected && !stalled) {
            ++generation_;
            ++starts_;
            openedSinceStart_ = 0;
            openNow_ = 0;
            return;
        }
        desktop_.clear();
        remoteContext_.clear();
        graphicProvider_.clear();
        const bool exited = !process_.Running();
        const int status = process_.ExitStatus();
        process_.Kill();
        if (stalled) {
            if (++idle < 2) continue;
            throw EngineDied{"the engine showed no progress at start-up"};
        }
        if (exited && status == 81) continue;
        // The system gives no process a network of its own: the engine is not run with the network.
        if (exited && status == kNoPrivateNetworkStatus)
            throw EngineDied{"the engine cannot be started without network access on this system"};
        ++ended;
        if (ended == 2 && !profileRemade) {
            process_.ResetProfile();
            profileRemade = true;
        }
        if (ended < 3) continue;
        throw EngineDied{"the engine ended at start-up with status " + std::to_string(status)};
    }
    throw EngineDied{"the engine kept restarting at start-up"};
}

void OfficeEngine::Shutdown() {
    if (desktop_.is() && process_.Running()) {
        const long long saved = callTimeoutMs_.load();
        callTimeoutMs_ = 10000;
        try {
            Call([&] { desktop_->terminate(); });
        } catch (...) {
            // Killed below either way.
        }
        callTimeoutMs_ = saved;
        process_.WaitExit(std::chrono::milliseconds(5000));
    }
    desktop_.clear();
    remoteContext_.clear();
    graphicProvider_.clear();
    process_.Kill();
    ++generation_;
    openNow_ = 0;
}

}  // namespace word::office
