#pragma once
// The whole program on the Qt front end as main() composes it (app::Program with its office
// backend, the real window view and host, the Qt pump), with scripted dialogs and seams, its folders
// and its engine registry in a temporary folder. Build one only after the test's QApplication.
#include <QApplication>
#include <filesystem>
#include <memory>

#include "app/program.h"
#include "form/main_form.h"
#include "gui/app_host.h"
#include "gui/main_window_layout.h"
#include "gui/qt_pump.h"
#include "gui/window_view.h"
#include "support/fake_seams.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "ui/scripted_dialogs.h"

namespace testing_support {

struct QtProgram {
    TempFolder folder;
    PrivateRuntimeFolder runtime{folder / "runtime"};
    std::unique_ptr<ui::Window> model = form::BuildMainWindow();
    gui::WindowView view{*model};
    // Laid out before the handlers are installed, as main() does.
    bool laidOut = (gui::LayOutMainWindow(view), true);
    ui::ScriptedDialogs dialogs;
    gui::QtPump pump;
    FakeSeams seams;
    gui::AppHost host{view};
    app::Program program{{*model, dialogs, pump, seams, host, form::ProgramPaths{folder / "data", folder / "res"}}};
    form::MainWindow& mw = program.mainWindow();
    form::MainState& state = program.state();

    QtProgram() {
        std::filesystem::create_directories(mw.paths.resourceFolder);
        host.attach(mw);
    }
};

}  // namespace testing_support
