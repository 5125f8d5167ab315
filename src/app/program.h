#pragma once
// The program, composed once: the main window's state, every handler, and the run control with the
// office backend as the engine of every run. main() builds it over the Qt window, dialogs and pump;
// the tests of the whole program build it over scripted dialogs, pumps and seams. Only the parts
// below come from outside: there is no way to give the program another engine, so a test cannot
// pass on a program the user does not get. Without LibreOffice the run says so plainly.
#include <filesystem>
#include <memory>

#include "form/main_window.h"
#include "form/platform_seams.h"
#include "form/program_paths.h"
#include "ui/dialogs.h"
#include "ui/pump.h"
#include "ui/window.h"

namespace word {
class Application;
}

namespace app {

// What differs between the program a user starts and a test of it.
struct ProgramParts {
    ui::Window& window;  // the main window's model (form::BuildMainWindow())
    ui::Dialogs& dialogs;
    ui::Pump& pump;
    form::PlatformSeams& platform;
    form::WindowHost& host;
    form::ProgramPaths paths;  // the program folder is made when missing
    // Where the engine's program is installed; empty: where the build found it. A test points it at an empty
    // folder to play a machine without the engine.
    std::filesystem::path enginePrograms;
};

class Program {
public:
    explicit Program(const ProgramParts& parts);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    form::MainWindow& mainWindow() { return mw_; }
    form::MainState& state() { return state_; }

private:
    form::MainState state_;
    form::MainWindow mw_;
};

// The engine a run starts: a private headless LibreOffice from `programDir` (empty: where the build found
// it). Throws word::EngineLost when it cannot be started (not installed, or it does not come up).
std::shared_ptr<word::Application> StartOfficeBackend(const std::filesystem::path& programDir = {});

}  // namespace app
