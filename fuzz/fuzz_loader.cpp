// The whole loader chain on arbitrary bytes, then the image written back and read again.
#include "fuzz_common.h"
#include "imaging/image32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    auto bytes = FuzzBytes(data, size);
    imaging::cImage32 image;
    if (image.LoadPicture_Stream(bytes, 0, 0, 0, 0, true)) {
        imaging::ByteArray out;
        if (image.SaveToStream(out)) {
            imaging::cImage32 again;
            again.LoadPicture_Stream(out, 0, 0, 0, 0, false);
        }
    }
    return 0;
}
