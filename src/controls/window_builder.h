#pragma once
// Builds window models from tables with every control kind (standard and owner-drawn).
#include <memory>

#include "ui/window.h"
#include "ui/window_table.h"

namespace controls {

// Makes any kind of control: the standard kinds through ui, the owner-drawn ones here.
std::unique_ptr<ui::Control> MakeControl(ui::Kind kind);
// ui::BuildWindow with MakeControl.
std::unique_ptr<ui::Window> BuildWindow(const ui::WindowTable& table);

}  // namespace controls
