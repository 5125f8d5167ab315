#pragma once
// ui::Pump: where long work lets the window live. The run executes on the one UI thread; the
// engines call DoEvents between steps (that is where pause, stop and panel edits happen) and
// Sleep to wait. The GUI pump processes Qt events (gui/qt_pump.h); tests use ScriptedPump.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ui {

class ModelClock;

class Pump {
public:
    virtual ~Pump() = default;
    virtual void DoEvents() = 0;
    virtual void Sleep(int ms) = 0;
};

// Plays a script: "at the 3rd DoEvents, press pause". Counts every DoEvents (1-based) and runs
// the actions registered for that count; every DoEvents also runs the `each` action. Sleep
// advances the model clock when one is given (firing its timers) and counts as a DoEvents
// when sleepPumps is set. With realSleep it also takes the time, as the window's pump does: for
// tests whose waits count on outside work (a print queue) going on meanwhile.
class ScriptedPump : public Pump {
public:
    explicit ScriptedPump(ModelClock* clock = nullptr) : clock_(clock) {}
    void at(int doEventsCount, std::function<void()> action) { script_[doEventsCount].push_back(std::move(action)); }
    void each(std::function<void(int count)> action) { each_ = std::move(action); }
    void setSleepPumps(bool v) { sleepPumps_ = v; }
    void setRealSleep(bool v) { realSleep_ = v; }

    void DoEvents() override;
    void Sleep(int ms) override;

    int doEventsCount() const { return count_; }
    std::int64_t sleptMs() const { return slept_; }
    const std::vector<int>& sleeps() const { return sleeps_; }

private:
    ModelClock* clock_;
    std::map<int, std::vector<std::function<void()>>> script_;
    std::function<void(int)> each_;
    bool sleepPumps_ = false;
    bool realSleep_ = false;
    int count_ = 0;
    std::int64_t slept_ = 0;
    std::vector<int> sleeps_;
};

}  // namespace ui
