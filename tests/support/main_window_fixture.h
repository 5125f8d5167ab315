#pragma once
// A main window for handler tests: the window model with its dialogs, pump and platform seams
// scripted, and the program folder in a temporary folder.
#include <memory>
#include <string>
#include <vector>

#include "form/main_window.h"
#include "support/fake_seams.h"
#include "support/temp_folder.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "ui/window.h"

namespace testing_support {

// The main window's model as the program builds it.
std::unique_ptr<ui::Window> BuildMainWindowModel();

struct MainWindowFixture {
    TempFolder folder;
    std::unique_ptr<ui::Window> window = BuildMainWindowModel();
    ui::ScriptedDialogs dialogs;
    ui::ScriptedPump pump;
    FakeSeams seams;
    form::MainState state;
    form::MainWindow mw{
        *window, state, dialogs, pump, seams, seams, form::ProgramPaths{folder / "data", folder / "res"}};

    // installHandlers: the handlers of every module this program has.
    explicit MainWindowFixture(bool installHandlers = true);

    template <class T = ui::Control>
    T& get(std::string_view name, int index = -1) {
        return window->get<T>(name, index);
    }
    ui::ListBox& list(std::string_view name, int index = -1) { return get<ui::ListBox>(name, index); }
    std::vector<std::string> prompts() const {
        std::vector<std::string> r;
        for (const auto& m : dialogs.messages()) r.push_back(m.prompt);
        return r;
    }
};

}  // namespace testing_support
