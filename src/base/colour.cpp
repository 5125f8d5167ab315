#include "base/colour.h"

namespace base {

Colour TranslateColour(Colour c) {
    if (!IsSystemColour(c)) return c & 0x00FFFFFFu;
    // The classic light desktop theme, by system colour index.
    static constexpr Colour kTable[] = {
        RGB(200, 200, 200),  //  0 scroll bar
        RGB(58, 110, 165),   //  1 desktop
        RGB(10, 36, 106),    //  2 active title
        RGB(128, 128, 128),  //  3 inactive title
        RGB(240, 240, 240),  //  4 menu bar
        RGB(255, 255, 255),  //  5 window background
        RGB(100, 100, 100),  //  6 window frame
        RGB(0, 0, 0),        //  7 menu text
        RGB(0, 0, 0),        //  8 window text
        RGB(255, 255, 255),  //  9 title bar text
        RGB(180, 180, 180),  // 10 active border
        RGB(244, 247, 252),  // 11 inactive border
        RGB(171, 171, 171),  // 12 application workspace
        RGB(51, 153, 255),   // 13 highlight
        RGB(255, 255, 255),  // 14 highlight text
        RGB(240, 240, 240),  // 15 button face
        RGB(160, 160, 160),  // 16 button shadow
        RGB(109, 109, 109),  // 17 grey text
        RGB(0, 0, 0),        // 18 button text
        RGB(67, 78, 84),     // 19 inactive caption text
        RGB(255, 255, 255),  // 20 button highlight
        RGB(105, 105, 105),  // 21 button dark shadow
        RGB(227, 227, 227),  // 22 button light
        RGB(0, 0, 0),        // 23 info text
        RGB(255, 255, 225),  // 24 info background
    };
    Colour index = c & 0x00FFFFFFu;
    if (index < sizeof kTable / sizeof kTable[0]) return kTable[index];
    return 0;
}

}  // namespace base
