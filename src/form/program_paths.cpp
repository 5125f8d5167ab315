/*
 * Works out the program's folders from the environment and the executable's place, creating
 * neither.
 */
#include "form/program_paths.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace form {

ProgramPaths ProgramPaths::FromEnvironment(const fs::path& executableFolder) {
    ProgramPaths p;
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative value counts as unset, so the written files never depend on the current
    // directory through this variable.
    if (data && *data && fs::path(data).is_absolute()) {
        p.programFolder = fs::path(data) / "orvanta";
    } else {
        const char* home = std::getenv("HOME");
        p.programFolder = fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "orvanta";
    }
    // Beside the executable (a build folder), else the installed share folder.
    const fs::path shared = executableFolder.parent_path() / "share" / "orvanta";
    std::error_code ec;
    // The share folder wins when it exists; with ec a failed check gives false instead of
    // throwing.
    p.resourceFolder = fs::is_directory(shared, ec) ? shared : executableFolder;
    return p;
}

std::string FolderText(const fs::path& folder) {
    std::string s = folder.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

}  // namespace form
