// The .rtf reader of the checked save over any bytes: groups, control words, Unicode and code-page escapes,
// fields, stories and sections, as a file that claims to be .rtf may hold them.
#include <cstdint>

#include "fuzz_file.h"
#include "word/inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size);
    if (file.ok()) word::ReadRtfInventory(file.path());
    return 0;
}
