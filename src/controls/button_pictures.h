#pragma once
// The program's own button pictures, as the 32-bit BMP bytes a button stores: "save" (a disk),
// "open" (a folder), "help" (a question mark). Any other name gives no bytes.
#include <filesystem>
#include <string_view>

#include "controls/property_bag.h"

namespace controls {

Bytes ButtonPicture(std::string_view name);

// An image file (BMP, GIF, icon or cursor, PNG, JPEG) as the picture bytes a button stores, read
// and written as the picture page imports it. Empty when no reader takes the file.
Bytes ButtonPictureFromFile(const std::filesystem::path& file);

}  // namespace controls
