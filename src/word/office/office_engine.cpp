#include "word/office/office_engine.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

namespace word::office {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

std::string ToUtf8(const OUString& s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }
OUString FromUtf8(const std::string& s) {
  return OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8);
}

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
      process_(options_.programDir,
               options_.cacheFolder.empty() ? OfficeCacheFolder() : options_.cacheFolder, options_.registry) {
  watchdog_ = std::thread([this] { WatchdogLoop(); });
}

OfficeEngine::~OfficeEngine() {
  try {
    Shutdown();
  } catch (...) {
  }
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
  Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
  // A fresh profile makes the first start exit with status 81 once, to restart itself; we start it again.
  // A start that fails otherwise is tried once more, then once more on a fresh profile (a profile left
  // half-written by an engine that was killed can make every start fail).
  int failures = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    process_.Spawn();
    const auto until = std::chrono::steady_clock::now() + options_.startTimeout;
    const OUString url =
        FromUtf8("uno:pipe,name=" + process_.pipeName() + ";urp;StarOffice.ComponentContext");
    while (std::chrono::steady_clock::now() < until) {
      if (!process_.Running()) break;
      try {
        Reference<css::uno::XInterface> obj = resolver->resolve(url);
        Reference<css::uno::XComponentContext> remote(obj, UNO_QUERY_THROW);
        desktop_ = css::frame::Desktop::create(remote);
        remoteContext_ = remote;
        ++generation_;
        ++starts_;
        openedSinceStart_ = 0;
        openNow_ = 0;
        return;
      } catch (const css::connection::NoConnectException&) {
      } catch (const css::uno::RuntimeException&) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    for (int i = 0; i < 50 && process_.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  desktop_.clear();
  remoteContext_.clear();
  process_.Kill();
  ++generation_;
  openNow_ = 0;
}

}  // namespace word::office
