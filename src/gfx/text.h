#pragma once
// Text on a canvas: one measuring and drawing backend (pango through fontconfig in the program,
// a fixed-metric fake in tests) under the box layout the controls use: lines broken at spaces,
// line breaks and between CJK characters, each line centred or aligned in the box, the
// access-key prefix ("&x" underlines x, "&&" shows one "&"). Text is UTF-8 throughout.
#include <memory>
#include <string>
#include <string_view>

#include "gfx/canvas.h"
#include "ui/types.h"

namespace gfx {

// What a backend measures and draws: one line of text, no wrapping, no prefixes.
class TextBackend {
public:
    virtual ~TextBackend() = default;
    virtual int Width(const ui::Font& font, std::u32string_view text) = 0;
    virtual int LineHeight(const ui::Font& font) = 0;
    virtual int Ascent(const ui::Font& font) = 0;
    // Draws with the top of the line at y, transparent background.
    virtual void Draw(Canvas& c, int x, int y, const ui::Font& font, Colour colour, std::u32string_view text) = 0;
};

// The backend the controls use: pango unless a test put another in place.
TextBackend& Text();
// Puts a backend in place for the lifetime of the object (tests, benchmarks).
class ScopedTextBackend {
public:
    explicit ScopedTextBackend(TextBackend& b);
    ~ScopedTextBackend();
    ScopedTextBackend(const ScopedTextBackend&) = delete;
    ScopedTextBackend& operator=(const ScopedTextBackend&) = delete;

private:
    TextBackend* previous_;
};
std::unique_ptr<TextBackend> MakePangoText();

// Layout flags (the values of the classic text call).
enum TextFlags : unsigned {
    kLeft = 0,
    kCenter = 0x1,
    kRight = 0x2,
    kVCenter = 0x4,
    kBottom = 0x8,
    kWordBreak = 0x10,
    kSingleLine = 0x20,
    kCalcRect = 0x400,
    kNoPrefix = 0x800,
};

// Draws `text` in `box`; with kCalcRect draws nothing and sets box.right and box.bottom to fit the
// text (wrapped at the box's width with kWordBreak). Vertical centring and bottom alignment apply
// only to single-line text (kSingleLine). Returns the height of the text.
int DrawText(Canvas* c, std::string_view text, Rect& box, unsigned flags, const ui::Font& font, Colour colour,
             TextBackend& backend = Text());

// The prefix rule on its own: the text shown and the index of the underlined character (-1: none).
struct PrefixedText {
    std::u32string shown;
    int underline = -1;
};
PrefixedText StripPrefix(std::u32string_view text);
std::u32string ToU32(std::string_view utf8);

}  // namespace gfx
