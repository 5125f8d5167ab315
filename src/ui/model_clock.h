#pragma once
// The model's clock: timers fire when the clock is advanced, never by themselves, so tests decide
// exactly when time passes. The GUI advances it from a real timer; the scripted pump's Sleep
// advances it too.
#include <cstdint>
#include <map>

namespace ui {

class Timer;

class ModelClock {
public:
    std::int64_t now() const { return now_; }  // milliseconds since the clock started
    // Moves time forward by ms, firing every due timer in time order (a timer due several times
    // within the span fires each time, as if the window had kept up).
    void advance(std::int64_t ms);
    void advanceTo(std::int64_t t);
    // Time of the next due timer, or -1 when none runs.
    std::int64_t nextDue() const;

private:
    friend class Timer;
    void schedule(Timer* t, std::int64_t due);
    void cancel(Timer* t);
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Timer*> due_;
};

}  // namespace ui
