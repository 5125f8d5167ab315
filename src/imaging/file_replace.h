// Writes a file by making a new one beside it and renaming it over the old, so a failed write
// never costs the file that was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace imaging {

bool ReplaceFileWith(const std::filesystem::path& filename, const uint8_t* data, size_t size);

}  // namespace imaging
