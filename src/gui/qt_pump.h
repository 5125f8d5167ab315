#pragma once
// ui::Pump through Qt: DoEvents processes pending events (the window's timers advance the model
// clock there); Sleep waits without processing.
#include "ui/pump.h"

namespace gui {

class QtPump : public ui::Pump {
public:
    void DoEvents() override;
    void Sleep(int ms) override;
};

}  // namespace gui
