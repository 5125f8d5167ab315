// The .doc readers that need no engine, over any bytes: the compound file (its directory, every stream read under
// a limit) and the drawing records the alternative texts are read from.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "word/compound_file.h"
#include "word/doc_drawings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto file = word::CompoundFile::OpenBytes(bytes)) {
        const int entries = static_cast<int>(file->Entries().size());
        for (int i = 0; i < entries; ++i) {
            const std::uint64_t claimed = file->Size(i);
            // A stream read whole is within its limit, whatever the directory claims.
            if (auto all = file->ReadAll(i, 1u << 20); all && all->size() > (1u << 20)) abort();
            std::string part;
            if (file->Read(i, claimed / 2, 512, part) && part.size() != 512) abort();
        }
        file->FindRootStream("WordDocument");
        file->FindRootStream("1Table");
    }
    word::ReadDocDrawingsFromBytes(bytes);
    word::DescriptionsInRecords(bytes, true);
    word::DescriptionsInRecords(bytes, false);
    return 0;
}
