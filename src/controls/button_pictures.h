#pragma once
// The program's own button pictures, as the 32-bit BMP bytes a button stores: "save" (a disk),
// "open" (a folder), "help" (a question mark). Any other name gives no bytes.
#include <string_view>

#include "controls/property_bag.h"

namespace controls {

Bytes ButtonPicture(std::string_view name);

}  // namespace controls
