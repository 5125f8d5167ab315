/*
 * Builds the window model from the program's own form and creates the data and resource folders
 * before any handler is installed over them.
 */
#include "support/main_window_fixture.h"

#include <filesystem>

#include "app/install.h"
#include "form/main_form.h"

namespace testing_support {

std::unique_ptr<ui::Window> BuildMainWindowModel() {
    return form::BuildMainWindow();
}

MainWindowFixture::MainWindowFixture(bool installHandlers) {
    std::filesystem::create_directories(mw.paths.programFolder);
    std::filesystem::create_directories(mw.paths.resourceFolder);
    if (installHandlers) app::InstallAll(mw);
}

}  // namespace testing_support
