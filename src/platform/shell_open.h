#pragma once
// Opening a file or a web address with the user's default program.
#include <string>

namespace platform {

// Opens `target` with the desktop's default program through xdg-open, handing it over as one argument and never
// through a shell. A web address (http://, https://, mailto:) goes as it is; anything else is a file path, made
// absolute so it can never read as an option. Returns false when xdg-open cannot be started; does not wait for the
// program.
bool ShellOpen(const std::string& target);

}  // namespace platform
