/*
 * Supplies the control factory that ui::BuildWindow calls while turning a window table into a
 * window, so that four kinds become this namespace's own classes.
 */
#include "controls/window_builder.h"

#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"

namespace controls {

std::unique_ptr<ui::Control> MakeControl(ui::Kind kind) {
    switch (kind) {
        case ui::Kind::CheckBox:
            return std::make_unique<CheckBox>();
        case ui::Kind::OptionButton:
            return std::make_unique<OptionButton>();
        case ui::Kind::ProgressBar:
            return std::make_unique<ProgressBar>();
        case ui::Kind::CommandButton:
            return std::make_unique<CommandButton>();
        // A kind without a case above falls through to the ui factory, so a new owner-drawn class
        // needs its own case.
        default:
            return ui::MakeStandardControl(kind);
    }
}

std::unique_ptr<ui::Window> BuildWindow(const ui::WindowTable& table) {
    return ui::BuildWindow(table, MakeControl);
}

}  // namespace controls
