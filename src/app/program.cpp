/*
 * Binds the window, the state and the outside parts into one MainWindow, installs the handlers and
 * hands the run control a function that starts the office engine. That function holds its own copy
 * of the engine folder.
 */
#include "app/program.h"

#include <filesystem>

#include "app/install.h"
#include "run/run_control.h"
#include "word/error.h"
#include "word/office/office_application.h"

namespace app {

Program::Program(const ProgramParts& parts)
    : mw_{parts.window, state_, parts.dialogs, parts.pump, parts.platform, parts.host, parts.paths} {
    // With an error code, a folder that cannot be made does not stop construction.
    std::error_code ec;
    std::filesystem::create_directories(mw_.paths.programFolder, ec);
    InstallAll(mw_);
    run::SetWordBackend(mw_, [dir = parts.enginePrograms] { return StartOfficeBackend(dir); }, true);
}

std::shared_ptr<word::Application> StartOfficeBackend(const std::filesystem::path& programDir) {
    if (!word::office::OfficeInstalled(programDir)) throw word::EngineLost("LibreOffice未安装");
    word::office::OfficeConfig config;
    config.programDir = programDir;
    return word::office::OfficeApplication::Create(config);
}

}  // namespace app
