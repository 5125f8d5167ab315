/*
 * Makes the lock file's folder if needed, then takes an exclusive lock that lasts as long as the
 * returned object.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/engine_processes.h"

namespace platform {

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::TryAcquire(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Close-on-exec matters: a started program that inherited this descriptor would keep the lock
    // after this process ended.
    int fd = open((folder / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // LOCK_NB makes a held lock fail at once instead of waiting.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::TryAcquire() {
    return TryAcquire(EngineRegistryFolder());
}

SingleInstanceLock::~SingleInstanceLock() {
    close(fd_);
}

}  // namespace platform
