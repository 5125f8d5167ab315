// The built-in inflater; the first two bytes give the output size.
#include "fuzz_common.h"
#include "imaging/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::vector<uint8_t> out(size_t(data[0]) * 256 + data[1], 0);
    imaging::cInflater inflater;
    inflater.Inflate(out.data(), int64_t(out.size()), data + 2, int64_t(size - 2));
    return 0;
}
