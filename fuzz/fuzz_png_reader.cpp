// The PNG reader; the first byte chooses the routes (libpng first or not, zlib or the built-in
// inflater alone).
#include "fuzz_common.h"
#include "imaging/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    if (size < 1) return 0;
    auto bytes = FuzzBytes(data + 1, size - 1);
    imaging::cImage32 image;
    imaging::cPngReader reader;
    reader.SetSystemLibraryRoute((data[0] & 1) != 0);
    reader.SetZlibInflate((data[0] & 2) != 0);
    reader.LoadStream(bytes, &image, 0, int64_t(bytes.size()));
    return 0;
}
