#pragma once
// The whole program on the Qt front end as main() composes it (app::Program with its office
// backend, the real window view and host, the Qt pump), with scripted dialogs and seams, its folders
// and its engine registry in a temporary folder. Build one only after the test's QApplication.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "form/main_form.h"
#include "gui/app_host.h"
#include "gui/main_window_layout.h"
#include "gui/qt_pump.h"
#include "gui/window_view.h"
#include "support/fake_seams.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "tasks/catalogue.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"

namespace testing_support {

// The one QApplication of a gui test executable, made on first use.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "orvanta_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// build/screenshots/<folder>/, created.
inline std::filesystem::path ScreenshotFolder(const std::string& folder) {
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    std::filesystem::path p = std::filesystem::path(bin ? bin : ".") / "screenshots" / folder;
    std::filesystem::create_directories(p);
    return p;
}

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

    // The panel of the catalogue entry this text names brought to the front, as a click on the entry does.
    const tasks::CatalogueItem* showPanel(const char* catalogueText) {
        const tasks::CatalogueItem* item = tasks::ItemForText(catalogueText);
        model->get<ui::ListBox>("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        QApplication::processEvents();
        return item;
    }
};

}  // namespace testing_support
