#pragma once
// One running program per user.
#include <filesystem>
#include <memory>

namespace platform {

// Holds the per-user single-instance lock (a lock on "instance.lock") while it lives; the system drops the lock
// when the process ends, however it ends.
class SingleInstanceLock {
public:
    // Takes the lock in `folder` (the same per-user folder as the engine registry unless a test passes another);
    // nullptr when another instance holds it or the lock file cannot be made.
    static std::unique_ptr<SingleInstanceLock> TryAcquire(const std::filesystem::path& folder);
    static std::unique_ptr<SingleInstanceLock> TryAcquire();
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

private:
    explicit SingleInstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace platform
