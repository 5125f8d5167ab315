#pragma once
// Creating folder paths.
#include <string>

namespace platform {

// Creates, from the outermost level inwards, every missing folder of `NewDirectory` ("/"-separated, absolute or
// relative to the current folder, with or without a trailing "/"). Throws std::invalid_argument for an empty path
// and std::system_error at the first level that cannot be created (a file of that name, no permission); the
// folders created before it stay.
void CreateNewDirectory(const std::string& NewDirectory);

}  // namespace platform
