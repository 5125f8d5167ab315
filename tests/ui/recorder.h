#pragma once
// Records the notifications of a window as "name(index).Event" lines, with a note a handler adds.
#include <string>
#include <vector>

#include "ui/window.h"

namespace testing_ui {

struct Recorder {
    std::vector<std::string> lines;
    explicit Recorder(ui::Window& w) {
        w.setTrace([this](const ui::EventArgs& e) {
            lines.push_back(e.source->displayName() + "." + ui::EventName(e.event));
        });
    }
    void note(std::string s) { lines.push_back(std::move(s)); }
};

}  // namespace testing_ui
