// The checked save's package reader over any bytes: every story, field, note, comment and drawing it counts, as a
// file that claims to be a Word package may hold them (the members read under smaller caps in the package model's
// own target; here the reader's walk over what it finds).
#include <cstdint>
#include <cstdlib>

#include "fuzz_file.h"
#include "word/inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size);
    if (!file.ok()) return 0;
    const word::Inventory inv = word::ReadPackageInventory(file.path());
    // What it read compares with itself as no loss.
    if (inv.read && !word::CompareInventories(inv, inv, word::Allowance()).empty()) abort();
    return 0;
}
