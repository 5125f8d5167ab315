/*
 * Moves a file or folder into a trash folder by renaming it, so its contents are not copied. The
 * home trash is tried first; if the rename reports another file system, the top of the item's own
 * file system is found and a trash there is used. In both cases the info file is written before
 * the move and removed again if the move fails.
 */
#include "platform/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace platform {
namespace fs = std::filesystem;

namespace {

// Works byte by byte, so a UTF-8 character becomes several escapes: "a b" gives "a%20b" and "é"
// gives "%C3%A9". The slash stays plain, which keeps the path's structure readable.
std::string PercentEncode(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (plain || std::string_view("/-_.~!*'()").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string DeletionDate() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool EnsureFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // This check decides, not the error of the call above, so a folder that already exists counts
    // as success.
    return fs::is_directory(folder, ec);
}

// The mount point of the file system that holds `path`: the highest folder above it on the same device.
fs::path TopDirectory(const fs::path& path) {
    struct stat st;
    // lstat looks at a symbolic link itself, since the link is what gets moved, not the file it
    // points to.
    if (lstat(path.c_str(), &st) != 0) return {};
    fs::path top = path.parent_path();
    // Climbs while the parent is on the same device. For /mnt/usb/docs/a.txt with a volume mounted
    // at /mnt/usb, /mnt is on another device and the result is /mnt/usb. The root is its own
    // parent, which ends the loop there.
    for (fs::path up = top.parent_path(); !top.empty() && up != top; up = top.parent_path()) {
        struct stat upStat;
        if (stat(up.c_str(), &upStat) != 0 || upStat.st_dev != st.st_dev) break;
        top = up;
    }
    return top;
}

// The trash of the file system that holds `path`: $topdir/.Trash/$uid when an administrator set up .Trash
// (a real folder with the sticky bit), else $topdir/.Trash-$uid.
fs::path VolumeTrash(const fs::path& path) {
    fs::path top = TopDirectory(path);
    if (top.empty()) return {};
    std::string uid = std::to_string(getuid());
    struct stat st;
    // lstat keeps a symbolic link named .Trash from passing as a folder. When the user's folder
    // inside it cannot be made, the code goes on to the .Trash-uid folder.
    if (lstat((top / ".Trash").c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        fs::path shared = top / ".Trash" / uid;
        if (EnsureFolder(shared)) return shared;
    }
    fs::path own = top / (".Trash-" + uid);
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // mkdir accepts a name that already exists, so what is there must prove to be a real folder
    // owned by this user.
    if (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
    return own;
}

// Moves `path` into `trash`, with `infoPath` the text of the Path= key. Returns the trashed path, or sets error.
std::optional<fs::path> MoveInto(const fs::path& trash, const fs::path& path, const std::string& infoPath,
                                 std::error_code& error) {
    if (!EnsureFolder(trash / "files") || !EnsureFolder(trash / "info")) {
        error = std::make_error_code(std::errc::permission_denied);
        return std::nullopt;
    }
    std::error_code ec;
    // Limits the trash folder to its owner; a failure here does not stop the move.
    fs::permissions(trash, fs::perms::owner_all, fs::perm_options::replace, ec);
    const std::string stem = path.stem().string(), extension = path.extension().string();
    const std::string content =
        "[Trash Info]\nPath=" + PercentEncode(infoPath) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int n = 1; n < 100000; ++n) {
        // The number goes before the last extension: a second "report.txt" becomes "report.2.txt",
        // and "a.tar.gz" becomes "a.tar.2.gz".
        std::string name = n == 1 ? path.filename().string() : stem + "." + std::to_string(n) + extension;
        fs::path info = trash / "info" / (name + ".trashinfo");
        fs::path target = trash / "files" / name;
        // The info file is made first and exclusively: it reserves the name.
        int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = std::error_code(errno, std::generic_category());
            return std::nullopt;
        }
        bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        // close comes first in the condition so that it runs even after a short write; its own
        // failure also counts.
        written = close(fd) == 0 && written;
        if (!written) {
            error = std::make_error_code(std::errc::io_error);
            unlink(info.c_str());
            return std::nullopt;
        }
        // RENAME_NOREPLACE fails with EEXIST if the target exists, for instance an item left
        // without its info file. The reservation is then dropped and the next number tried.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        // Saved at once, because unlink may change errno.
        int failure = errno;
        unlink(info.c_str());
        if (failure == EEXIST) continue;
        error = std::error_code(failure, std::generic_category());
        return std::nullopt;
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

}  // namespace

fs::path HomeTrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, just like an unset one.
    if (data && *data == '/') return fs::path(data) / "Trash";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / ".local" / "share" / "Trash";
}

std::optional<fs::path> MoveToTrash(const fs::path& path, std::error_code& error) {
    error.clear();
    // Normalizing is purely textual: "/a/./b" becomes "/a/b", and symbolic links are not resolved.
    fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (error) return std::nullopt;
    // "/a/b/" has an empty file name, which would leave nothing to name the trashed item; its
    // parent path is "/a/b".
    if (absolute.filename().empty()) absolute = absolute.parent_path();
    struct stat st;
    if (lstat(absolute.c_str(), &st) != 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    auto trashed = MoveInto(HomeTrashFolder(), absolute, absolute.string(), error);
    // Any other failure is final and returned with its error.
    if (trashed || error != std::errc::cross_device_link) return trashed;

    // On another file system: that file system's own trash, with the path relative to its top.
    fs::path volume = VolumeTrash(absolute);
    if (volume.empty()) {
        error = std::make_error_code(std::errc::cross_device_link);
        return std::nullopt;
    }
    fs::path top = TopDirectory(absolute);
    error.clear();
    // For /mnt/usb/docs/a.txt on a volume at /mnt/usb, the recorded path is "docs/a.txt".
    return MoveInto(volume, absolute, absolute.lexically_relative(top).string(), error);
}

}  // namespace platform
