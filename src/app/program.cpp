#include "app/program.h"

#include <filesystem>

#include "app/install.h"
#include "run/run_control.h"
#include "word/error.h"
#include "word/office/office_application.h"

namespace app {

Program::Program(const ProgramParts& parts)
    : mw_{parts.window, state_, parts.dialogs, parts.pump, parts.platform, parts.host, parts.paths} {
    std::error_code ec;
    std::filesystem::create_directories(mw_.paths.programFolder, ec);
    InstallAll(mw_);
    run::SetWordBackend(mw_, &StartOfficeBackend, true);
}

std::shared_ptr<word::Application> StartOfficeBackend() {
    if (!word::office::OfficeInstalled()) throw word::EngineLost("LibreOffice未安装");
    return word::office::OfficeApplication::Create();
}

}  // namespace app
