#pragma once
// Moving files the user asked to delete to the desktop trash (the freedesktop.org trash layout).
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

// The user's home trash: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
std::filesystem::path HomeTrashFolder();

// Moves a file or folder to the trash with its .trashinfo (original path and deletion date): the home trash, or
// the .Trash-<uid> folder at the top of its file system when it lies on another one. An existing trashed item of
// the same name is never replaced: the new one gets a numbered name. Returns where it went; on failure sets
// `error` and leaves the file where it was.
std::optional<std::filesystem::path> MoveToTrash(const std::filesystem::path& path, std::error_code& error);

}  // namespace platform
