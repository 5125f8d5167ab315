#pragma once
// ui::Pump through Qt: DoEvents processes pending events (the window's timers advance the model
// clock there); Sleep waits without processing.
//
// While DoEvents is being called (a run is going), the windows are repainted at most about ten
// times a second: a repaint asked for sooner is held back and done when the tenth of a second is
// up, so the last state is always painted. Input and timers are handled at once, as before.
#include <memory>

#include "ui/pump.h"

namespace gui {

class RepaintThrottle;

class QtPump : public ui::Pump {
public:
    QtPump();
    ~QtPump() override;
    void DoEvents() override;
    void Sleep(int ms) override;
    // How many repaints were held back so far (for measuring).
    long heldRepaints() const;

private:
    std::unique_ptr<RepaintThrottle> throttle_;
};

}  // namespace gui
