/*
 * Takes a colour apart by way of its hexadecimal text: ColorRGB pads the digits to the six of
 * BBGGRR, cuts out the pair asked for and has HEX_to_DEC turn it into a number.
 */
#include "word/color_split.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "word/error.h"

namespace word {

int32_t ColorRGB(const int32_t& Color, const int16_t& iRGB) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<uint32_t>(Color));
    std::string h = hex;
    // Padding to six digits fails for seven or eight: negative values and 0x1000000 or more.
    if (h.size() > 6) throw Error(errnum::InvalidArgument, "无效的过程调用或参数");
    h = std::string(6 - h.size(), '0') + h;
    // For 0x80FF the padded text is "0080FF": red "FF" is 255, green "80" is 128, blue "00" is 0.
    switch (iRGB) {
        case 1:
            return HEX_to_DEC(h.substr(4));
        case 2:
            return HEX_to_DEC(h.substr(2, 2));
        case 3:
            return HEX_to_DEC(h.substr(0, 2));
        default:
            return 0;
    }
}

int32_t HEX_to_DEC(std::string Hex) {
    for (char& c : Hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int32_t result = 0;
    const size_t n = Hex.size();
    for (size_t i = 1; i <= n; ++i) {
        const char c = Hex[n - i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0) continue;
        // Works from the last digit, so "1G0" gives 256. Summing in double lets "80000000" reach
        // the limit test before it is narrowed.
        const double sum = static_cast<double>(result) + d * std::pow(16.0, static_cast<double>(i - 1));
        const double r = std::nearbyint(sum);
        if (r > 2147483647.0) throw Error(errnum::Overflow, "溢出");
        result = static_cast<int32_t>(r);
    }
    return result;
}

}  // namespace word
