#pragma once
// Colours are 32-bit values 0x00BBGGRR (red in the low byte). A value with the high bit set names
// a system colour by its index (0x8000000F = button face) and goes through one table.
#include <cstdint>

namespace base {

using Colour = std::uint32_t;

constexpr Colour RGB(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int Red(Colour c) {
    return c & 0xFF;
}
constexpr int Green(Colour c) {
    return (c >> 8) & 0xFF;
}
constexpr int Blue(Colour c) {
    return (c >> 16) & 0xFF;
}
constexpr bool IsSystemColour(Colour c) {
    return (c & 0x80000000u) != 0;
}

// System colour indexes the program uses.
enum SystemColour : Colour {
    ScrollBar = 0x80000000u,
    Desktop = 0x80000001u,
    ActiveTitle = 0x80000002u,
    InactiveTitle = 0x80000003u,
    MenuBar = 0x80000004u,
    WindowBackground = 0x80000005u,
    WindowFrame = 0x80000006u,
    MenuText = 0x80000007u,
    WindowText = 0x80000008u,
    TitleBarText = 0x80000009u,
    ActiveBorder = 0x8000000Au,
    InactiveBorder = 0x8000000Bu,
    ApplicationWorkspace = 0x8000000Cu,
    Highlight = 0x8000000Du,
    HighlightText = 0x8000000Eu,
    ButtonFace = 0x8000000Fu,
    ButtonShadow = 0x80000010u,
    GrayText = 0x80000011u,
    ButtonText = 0x80000012u,
    InactiveCaptionText = 0x80000013u,
    ButtonHighlight = 0x80000014u,
    ButtonDarkShadow = 0x80000015u,
    ButtonLight = 0x80000016u,
    InfoText = 0x80000017u,
    InfoBackground = 0x80000018u,
};

// 0x00BBGGRR of any colour: plain colours come back with the top byte cleared, system colours
// through the table (the classic light theme); an unknown index gives black.
Colour TranslateColour(Colour c);

}  // namespace base
