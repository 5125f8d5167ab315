#pragma once
// A text backend with fixed metrics, so pictures with text do not depend on installed fonts:
// every character is 6 pixels wide (a CJK character 12), lines are 12 high with the baseline at
// 10, and a character is drawn as a solid block from (x + 1, y + 2) to (x + w - 1, y + 10).
#include "gfx/text.h"

namespace testing_support {

class FixedText : public gfx::TextBackend {
public:
    static int CharWidth(char32_t c) { return c >= 0x2E80 ? 12 : 6; }
    int Width(const ui::Font&, std::u32string_view t) override {
        int w = 0;
        for (char32_t c : t) w += CharWidth(c);
        return w;
    }
    int LineHeight(const ui::Font&) override { return 12; }
    int Ascent(const ui::Font&) override { return 10; }
    void Draw(gfx::Canvas& c, int x, int y, const ui::Font&, gfx::Colour colour, std::u32string_view t) override {
        for (char32_t ch : t) {
            int w = CharWidth(ch);
            if (ch != U' ') c.FillRect({x + 1, y + 2, x + w - 1, y + 10}, colour);
            x += w;
        }
    }
};

}  // namespace testing_support
