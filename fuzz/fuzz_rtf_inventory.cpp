// The .rtf reader of the checked save over any bytes: groups, control words, Unicode and code-page escapes,
// fields, stories and sections, as a file that claims to be .rtf may hold them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "word/inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("fuzz-rtf", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size))
        word::ReadRtfInventory("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    return 0;
}
