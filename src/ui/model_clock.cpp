/*
 * Runs timers from a queue ordered by due time, then by a rising sequence number, so timers due
 * together fire in the order they were scheduled.
 */
#include "ui/model_clock.h"

#include <stdexcept>

#include "ui/standard_controls.h"

namespace ui {

void ModelClock::advance(std::int64_t ms) {
    if (ms < 0) throw std::invalid_argument("the clock does not go back");
    advanceTo(now_ + ms);
}

void ModelClock::advanceTo(std::int64_t t) {
    while (!due_.empty() && due_.begin()->first.first <= t) {
        auto it = due_.begin();
        Timer* timer = it->second;
        // Time stops at each due point: a 100 ms timer started at 0 and advanced to 250 fires at
        // 100 and 200, then waits for 300.
        now_ = it->first.first;
        due_.erase(it);
        timer->fire();  // reschedules itself while it stays enabled
    }
    if (t > now_) now_ = t;
}

std::int64_t ModelClock::nextDue() const {
    return due_.empty() ? -1 : due_.begin()->first.first;
}

void ModelClock::schedule(Timer* t, std::int64_t due) {
    cancel(t);
    due_.emplace(std::make_pair(due, seq_++), t);
}

void ModelClock::cancel(Timer* t) {
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->second == t)
            it = due_.erase(it);
        else
            ++it;
    }
}

}  // namespace ui
