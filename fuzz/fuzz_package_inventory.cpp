// The checked save's package reader over any bytes: every story, field, note, comment and drawing it counts, as a
// file that claims to be a Word package may hold them (the members read under smaller caps in the package model's
// own target; here the reader's walk over what it finds).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "word/inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("fuzz-package-inventory", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        const word::Inventory inv = word::ReadPackageInventory("/proc/self/fd/" + std::to_string(fd));
        // What it read compares with itself as no loss.
        if (inv.read && !word::CompareInventories(inv, inv, word::Allowance()).empty()) abort();
    }
    close(fd);
    return 0;
}
