#include "word/office/office_engine.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>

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
               options_.registry) {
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
    // Polls rather than being woken by every call: arming is then two atomic stores on the calling thread.
    std::unique_lock lock(mutex_);
    while (!quit_) {
        cv_.wait_for(lock, std::chrono::milliseconds(50));
        if (quit_) break;
        if (armed_.load() && std::chrono::steady_clock::now().time_since_epoch().count() >= deadline_.load()) {
            // The call is stuck: ending the process makes the bridge fail the call, so the caller gets control back.
            fired_ = true;
            armed_ = false;
            process_.KillFromWatchdog();
        }
    }
}

void OfficeEngine::Arm() {
    if (depth_++ > 0) return;
    deadline_ = (std::chrono::steady_clock::now() + options_.callTimeout).time_since_epoch().count();
    armed_ = true;
}

void OfficeEngine::Disarm() {
    if (--depth_ > 0) return;
    armed_ = false;
}

void OfficeEngine::CheckLost(const OUString& message) {
    const bool fired = fired_.exchange(false);
    if (fired) {
        Lose("the engine did not answer in time");
        throw EngineDied{"the engine did not answer in time"};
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
    if (fired_.exchange(false)) bridgeOk = false;
    if (!bridgeOk) {
        Lose("the connection to the engine was lost");
        throw EngineDied{"the connection to the engine was lost"};
    }
}

void OfficeEngine::Lose(const std::string&) {
    desktop_.clear();
    remoteContext_.clear();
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
    if (openNow_ == 0 && desktop_.is() && openedSinceStart_ >= options_.recycleAfter) Shutdown();
}

void OfficeEngine::Start() {
    Reference<css::uno::XComponentContext> local = LocalContext(ORVANTA_LO_PROGRAM_DIR);
    Reference<css::connection::XConnector> connector = css::connection::Connector::create(local);
    Reference<css::bridge::XBridgeFactory2> bridges = css::bridge::BridgeFactory::create(local);
    // A fresh profile makes the first start exit with status 81 once, to restart itself; we start it again.
    // A start that fails otherwise is tried once more, then once more on a fresh profile (a profile left
    // half-written by an engine that was killed can make every start fail).
    int failures = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        process_.Spawn();
        const auto until = std::chrono::steady_clock::now() + options_.startTimeout;
        const OUString pipe = FromUtf8("pipe,name=" + process_.pipeName());
        while (std::chrono::steady_clock::now() < until) {
            if (!process_.Running()) break;
            try {
                Reference<css::connection::XConnection> connection = connector->connect(pipe);
                Reference<css::bridge::XBridge> bridge =
                    bridges->createBridge(OUString(), "urp", new CountingConnection(connection, roundTrips_), nullptr);
                Reference<css::uno::XInterface> obj = bridge->getInstance("StarOffice.ComponentContext");
                Reference<css::uno::XComponentContext> remote(obj, UNO_QUERY_THROW);
                desktop_ = css::frame::Desktop::create(remote);
                remoteContext_ = remote;
                ++generation_;
                ++starts_;
                openedSinceStart_ = 0;
                openNow_ = 0;
                return;
            } catch (const css::connection::NoConnectException&) {
            } catch (const css::uno::RuntimeException&) {}
            // The pipe appears some 0.5 s after the spawn: asked for often, so that no start waits long for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const bool exited = !process_.Running();
        const int status = process_.ExitStatus();
        process_.Kill();
        if (exited && status == 81) continue;
        ++failures;
        if (failures == 2) process_.ResetProfile();
        if (failures < 3) continue;
        throw EngineDied{exited ? "the engine ended at start-up with status " + std::to_string(status)
                                : "the engine did not answer at start-up"};
    }
    throw EngineDied{"the engine kept restarting at start-up"};
}

void OfficeEngine::Shutdown() {
    if (desktop_.is() && process_.Running()) {
        auto saved = options_.callTimeout;
        options_.callTimeout = std::chrono::milliseconds(10000);
        try {
            Call([&] { desktop_->terminate(); });
        } catch (...) {
            // Killed below either way.
        }
        options_.callTimeout = saved;
        process_.WaitExit(std::chrono::milliseconds(5000));
    }
    desktop_.clear();
    remoteContext_.clear();
    process_.Kill();
    ++generation_;
    openNow_ = 0;
}

}  // namespace word::office
