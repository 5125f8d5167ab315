/*
 * Plays scripted actions by DoEvents count and records each Sleep instead of serving a real
 * window.
 */
#include "ui/pump.h"

#include <chrono>
#include <thread>

#include "ui/model_clock.h"

namespace ui {

void ScriptedPump::DoEvents() {
    ++count_;
    int n = count_;
    if (each_) each_(n);
    auto it = script_.find(n);
    if (it != script_.end()) {
        auto actions = std::move(it->second);
        // Erased before running, so an action may call DoEvents or at() without touching the list
        // being run.
        script_.erase(it);
        for (auto& a : actions) a();
    }
}

void ScriptedPump::Sleep(int ms) {
    if (ms < 0) ms = 0;
    slept_ += ms;
    sleeps_.push_back(ms);
    if (realSleep_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (clock_) clock_->advance(ms);
    if (sleepPumps_) DoEvents();
}

}  // namespace ui
