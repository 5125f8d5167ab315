/*
 * Estimates a line's width from the font size at 96 pixels to the inch: at 9 points an em is 12
 * pixels, so one full-width and one narrow character give 18.
 */
#include "form/platform_seams.h"

#include <cmath>

#include "base/text.h"

namespace form {

int WindowHost::TextWidth(const std::string& text, const ui::Font& font) {
    const double em = font.Size * 96.0 / 72.0;
    double width = 0;
    for (char32_t c : base::ToUtf32(text)) width += c >= 0x1100 ? em : em / 2;
    return static_cast<int>(std::lround(width));
}

}  // namespace form
