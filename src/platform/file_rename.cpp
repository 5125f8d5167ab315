/*
 * Both functions are thin wrappers over one system call each: a failed rename passes errno on to
 * the caller, a failed limit query yields a default.
 */
#include "platform/file_rename.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& error) {
    error.clear();
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = std::error_code(errno, std::generic_category());
    return false;
}

long NameLimit(const std::string& folder) {
    errno = 0;
    // An empty folder stands for the current one, since pathconf cannot look up an empty path.
    const long n = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return n > 0 ? n : 255;
}

}  // namespace platform
