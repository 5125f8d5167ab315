#include "platform/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace platform {

void CreateNewDirectory(const std::string& NewDirectory) {
  if (NewDirectory.empty()) throw std::invalid_argument("CreateNewDirectory: empty path");
  std::string path = NewDirectory;
  if (path.back() != '/') path += '/';
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash + 1);
    if (prefix == "/" || (slash > 0 && path[slash - 1] == '/')) continue;  // the root, or a doubled "/"
    struct stat st;
    if (stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (mkdir(prefix.c_str(), 0777) == 0) continue;
    int error = errno;
    // Someone else may have made it in between.
    if (error == EEXIST && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    throw std::system_error(error, std::generic_category(), "cannot create folder " + prefix);
  }
}

}  // namespace platform
