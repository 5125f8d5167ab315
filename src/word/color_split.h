#pragma once
// Splitting a colour 0x00BBGGRR into its parts, as the format and header/footer operations hand colours on.

#include <cstdint>
#include <string>

namespace word {

// One component of Color: iRGB 1 red, 2 green, 3 blue; any other selector gives 0. Throws word::Error
// (errnum::InvalidArgument) for a colour outside 0..0xFFFFFF (system colours among them), whatever iRGB is.
int32_t ColorRGB(const int32_t& Color, const int16_t& iRGB);

// Hexadecimal digits (either case) to a number; other characters add nothing but keep their place.
// Throws word::Error (errnum::Overflow) past 0x7FFFFFFF.
int32_t HEX_to_DEC(std::string Hex);

// RGB(red, green, blue) as the object model takes a colour.
inline int32_t RGB(int16_t red, int16_t green, int16_t blue) {
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

}  // namespace word
