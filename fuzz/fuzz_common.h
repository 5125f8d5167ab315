// Shared set-up of the fuzz targets: a smaller picture limit keeps every allocation inside the
// fuzzer's memory limit.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/parsers.h"

inline void FuzzSetUp() {
  static bool done = [] {
    imaging::SetMaxPixelCount(int64_t(1) << 18);
    return true;
  }();
  (void)done;
}

inline imaging::ByteArray FuzzBytes(const uint8_t* data, size_t size) { return imaging::ByteArray(data, data + size); }
