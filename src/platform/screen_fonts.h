#pragma once
// Fonts the font lists offer.
#include <string>
#include <vector>

namespace platform {

// Family names of the installed fonts (fontconfig), sorted, without repeats; a font's Chinese family name when it
// has one, else its first name. Empty when fontconfig cannot be read.
std::vector<std::string> ScreenFontNames();

}  // namespace platform
