// The BMP reader and, through its last resort, the system picture loader (BMP, GIF, JPEG).
#include "fuzz_common.h"
#include "imaging/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    auto bytes = FuzzBytes(data, size);
    imaging::cImage32 image;
    imaging::cBmpReader reader;
    reader.LoadStream(bytes, &image, 0, int64_t(bytes.size()));
    return 0;
}
