/*
 * Creates folder paths and moves files without replacing any. Both functions act first and look at
 * errno afterwards, so that another process working in the same place at the same time is noticed
 * rather than overwritten. Errors leave as std::system_error with the path in the message.
 */
#include "platform/folders.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {

void CreateNewDirectory(const std::string& NewDirectory) {
    if (NewDirectory.empty()) throw std::invalid_argument("CreateNewDirectory: empty path");
    std::string path = NewDirectory;
    if (path.back() != '/') path += '/';
    // Each slash ends one level: "a/b" becomes "a/b/" and is handled as "a/" and then "a/b/". The
    // slash added above makes the last level count as well.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash + 1);
        if (prefix == "/" || (slash > 0 && path[slash - 1] == '/')) continue;  // the root, or a doubled "/"
        struct stat st;
        if (stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (mkdir(prefix.c_str(), 0777) == 0) continue;
        // Saved at once, because the stat below may change errno.
        int error = errno;
        // Someone else may have made it in between.
        if (error == EEXIST && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        throw std::system_error(error, std::generic_category(), "cannot create folder " + prefix);
    }
}

std::string MoveFileIntoFolder(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path source(path);
    const fs::path wanted = fs::path(folder) / source.filename();
    for (int n = 1; n < 10000; ++n) {
        fs::path target = wanted;
        // The first try keeps the name; later ones put the number before the last extension, so
        // "a.tar.gz" becomes "a.tar (2).gz".
        if (n > 1)
            target.replace_filename(wanted.stem().string() + " (" + std::to_string(n) + ")" +
                                    wanted.extension().string());
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target.string();
        const int error = errno;
        if (error == EEXIST) continue;
        if (error != EXDEV) throw std::system_error(error, std::generic_category(), "cannot move " + path);
        // Another file system: the name is taken first (O_EXCL), then filled; the source goes last.
        const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw std::system_error(errno, std::generic_category(), "cannot create " + target.string());
        }
        close(fd);
        std::error_code ec;
        // The target exists by now as the empty file created above, so the copy has to be allowed
        // to overwrite it.
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        struct stat st;
        if (!ec && stat(source.c_str(), &st) == 0) {
            const timespec times[2] = {st.st_atim, st.st_mtim};
            utimensat(AT_FDCWD, target.c_str(), times, 0);
            fs::permissions(target, static_cast<fs::perms>(st.st_mode & 07777), ec);
        }
        // From here ec stands for any failure of the copy, the permissions or this removal. In
        // each case the copy is deleted again, so the file does not end up in both places.
        if (!ec) fs::remove(source, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(target, ignored);
            throw std::system_error(ec, "cannot move " + path);
        }
        return target.string();
    }
    throw std::system_error(EEXIST, std::generic_category(), "no free name for " + path);
}

}  // namespace platform
