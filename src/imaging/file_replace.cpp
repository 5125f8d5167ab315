/*
 * Fills a temporary in the target's own directory, because a rename cannot cross file systems, and
 * syncs it before the rename.
 */
#include "imaging/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace imaging {

bool ReplaceFileWith(const std::filesystem::path& filename, const uint8_t* data, size_t size) {
    std::filesystem::path dir = filename.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmpl = (dir / ("." + filename.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    // umask can only be read by setting it, hence the second call. mkstemp creates files with mode
    // 0600; a mask of 022 turns that into the usual 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmpl.c_str(), filename.c_str()) != 0) ok = false;
    if (!ok) unlink(tmpl.c_str());
    return ok;
}

}  // namespace imaging
