// The icon reader; the first two bytes choose the wanted size.
#include "fuzz_common.h"
#include "imaging/icon_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size < 2) return 0;
    auto bytes = FuzzBytes(data + 2, size - 2);
    imaging::cImage32 image;
    imaging::cIconReader reader;
    reader.LoadStream(bytes, data[0], data[1], &image, 0, int64_t(bytes.size()));
    return 0;
}
