#pragma once
// Creating folder paths.
#include <string>

namespace platform {

// Creates, from the outermost level inwards, every missing folder of `NewDirectory` ("/"-separated, absolute or
// relative to the current folder, with or without a trailing "/"). Throws std::invalid_argument for an empty path
// and std::system_error at the first level that cannot be created (a file of that name, no permission); the
// folders created before it stay.
void CreateNewDirectory(const std::string& NewDirectory);

// Moves the file `path` into the existing folder `folder` and returns its new path. An existing file is never
// replaced: a taken name becomes "<stem> (2)<ext>", "(3)"…, the rule of the zip archives. Across file systems the
// file is copied (its last-write time kept) and the source removed only once the copy is complete. Throws
// std::system_error when the file cannot be moved; the source then stays where it was.
std::string MoveFileIntoFolder(const std::string& path, const std::string& folder);

}  // namespace platform
