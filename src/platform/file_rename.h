#pragma once
// Renaming a file in place without ever replacing another: the rename fails when the new name is taken.
#include <string>
#include <system_error>

namespace platform {

// Renames `from` to `to` (renameat2 with RENAME_NOREPLACE). On failure `error` holds the system's reason
// (file_exists when `to` is taken) and nothing was changed.
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& error);

// The longest file name, in bytes, the file system of `folder` takes (255 when it cannot be asked).
long NameLimit(const std::string& folder);

}  // namespace platform
