/*
 * Checks the splitting of a packed colour into its channels and the reading of hexadecimal text,
 * mostly by tables of inputs and results. Failures are expected as word::Error and told apart by
 * number. One test runs the split inside ErrorModes to show what an ignored failure leaves behind.
 */
#include "word/color_split.h"

#include <gtest/gtest.h>

#include "word/error.h"
#include "word/error_modes.h"

using word::ColorRGB;
using word::HEX_to_DEC;

// Red sits in the low byte: 0x123456 gives 0x56 for selector 1, 0x34 for 2 and 0x12 for 3.
TEST(ColorRGB, SplitsValidColours) {
    struct Case {
        int32_t color;
        int32_t r, g, b;
    } cases[] = {
        {0, 0, 0, 0},
        {0xFF, 255, 0, 0},
        {0xFF00, 0, 255, 0},
        {0xFF0000, 0, 0, 255},
        {0x123456, 0x56, 0x34, 0x12},
        {0xFFFFFF, 255, 255, 255},
        {0x0A0B0C, 0x0C, 0x0B, 0x0A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ColorRGB(c.color, 1), c.r);
        EXPECT_EQ(ColorRGB(c.color, 2), c.g);
        EXPECT_EQ(ColorRGB(c.color, 3), c.b);
        // For a valid colour, a selector outside 1 to 3 yields 0, not an error.
        EXPECT_EQ(ColorRGB(c.color, 0), 0);
        EXPECT_EQ(ColorRGB(c.color, 4), 0);
        // Putting the three parts together again must give back the colour; each is at most 255,
        // so the narrowing loses nothing.
        EXPECT_EQ(word::RGB(static_cast<int16_t>(ColorRGB(c.color, 1)), static_cast<int16_t>(ColorRGB(c.color, 2)),
                            static_cast<int16_t>(ColorRGB(c.color, 3))),
                  c.color);
    }
}

TEST(ColorRGB, FailsForColoursOutsideTwentyFourBitsWhateverTheSelector) {
    for (int32_t color : {0x1000000, -1, static_cast<int32_t>(0x80000008), static_cast<int32_t>(0x8000000F)}) {
        // 0 and 4 are included because the colour is rejected even for selectors that would
        // otherwise just return 0.
        for (int16_t sel : {1, 2, 3, 0, 4}) {
            SCOPED_TRACE(std::to_string(color) + "/" + std::to_string(sel));
            try {
                ColorRGB(color, sel);
                ADD_FAILURE() << "no error";
            } catch (const word::Error& e) {
                EXPECT_EQ(e.Number(), word::errnum::InvalidArgument);
            }
        }
    }
}

TEST(ColorRGB, SystemColourSkipsTheWholeColourStatementWhenIgnoring) {
    word::ErrorModes E;
    E.set(word::ErrorMode::Ignore);
    long wordColour = 0x112233;
    const int32_t systemColour = static_cast<int32_t>(0x80000008);
    // The error arises while the arguments are computed, so the assignment never happens and the
    // old colour survives.
    E.step([&] {
        wordColour = word::RGB(ColorRGB(systemColour, 1), ColorRGB(systemColour, 2), ColorRGB(systemColour, 3));
    });
    EXPECT_EQ(wordColour, 0x112233);
    E.step([&] { wordColour = word::RGB(ColorRGB(0x00FF80, 1), ColorRGB(0x00FF80, 2), ColorRGB(0x00FF80, 3)); });
    EXPECT_EQ(wordColour, 0x00FF80);
}

// A character that is no hex digit counts as 0 in its place: "1G" is 1 * 16 + 0 = 16, "G1" is 0 *
// 16 + 1 = 1.
TEST(HEX_to_DEC, Table) {
    struct Case {
        const char* hex;
        int32_t value;
    } cases[] = {{"ff", 255}, {"00FF", 255},  {"1G", 16}, {"G1", 1}, {"7FFFFFFF", 0x7FFFFFFF},
                 {"", 0},     {"aBc", 0xABC}, {"0", 0}};
    for (const auto& c : cases) EXPECT_EQ(HEX_to_DEC(c.hex), c.value) << c.hex;
    try {
        // One more than 0x7FFFFFFF, the largest int32_t: an error, not a wrap to a negative
        // number.
        HEX_to_DEC("80000000");
        ADD_FAILURE() << "no overflow";
    } catch (const word::Error& e) {
        EXPECT_EQ(e.Number(), word::errnum::Overflow);
    }
}
