// The progress bar's picture: rounded window shape, a track split lengthwise into two gradient
// halves, the bar over it in the theme's stronger colours, a rounded 1-pixel border and one line
// of text with its effect.
#include <cmath>

#include "base/number.h"
#include "controls/progress_bar.h"
#include "gfx/text.h"

namespace controls {

namespace {
using T = ProgressBar::ThemeTable;
// Themes 1 to 9, in the order of the table's members.
const T kThemes[9] = {
    {0x00F2F6F8, 0x00D3E3E9, 0x00B6D7E2, 0x00D7E9EF, 0x00DFF4FB, 0x0085D5EF, 0x0039A6CB, 0x00BBE0ED, 0x003EA8CC},
    {0x00F2F8F7, 0x00D3E9E7, 0x00B6E2DE, 0x00D7EFED, 0x00DFFBF9, 0x0085EFE6, 0x0039CBBE, 0x00BBEDE9, 0x003ECCC0},
    {0x00F3F8F2, 0x00D5E9D3, 0x00BAE2B6, 0x00D9EFD7, 0x00E1FBDF, 0x008EEF85, 0x0046CB39, 0x00BFEDBB, 0x004ACC3E},
    {0x00F7F8F2, 0x00E7E9D3, 0x00DEE2B6, 0x00EDEFD7, 0x00F9FBDF, 0x00E6EF85, 0x00BECB39, 0x00E9EDBB, 0x00C0CC3E},
    {0x00F8F2F3, 0x00E9D3D5, 0x00E2B6BA, 0x00EFD7D9, 0x00FBDFE1, 0x00EF858E, 0x00CB3946, 0x00EDBBBF, 0x00CC3E4A},
    {0x00F7F2F8, 0x00E7D3E9, 0x00DEB6E2, 0x00EDD7EF, 0x00F9DFFB, 0x00E685EF, 0x00BE39CB, 0x00E9BBED, 0x00C03ECC},
    {0x00F2F2F8, 0x00D3D3E9, 0x00B6B6E2, 0x00D7D7EF, 0x00DFDFFB, 0x008585EF, 0x003939CB, 0x00BBBBED, 0x003E3ECC},
    {0x00FEFDFA, 0x00FCF3E4, 0x00F9E6C7, 0x00FDF7ED, 0x00FFF7E1, 0x00FFD043, 0x00E9703F, 0x00F6E23F, 0x00D38B17},
    {0x00E8F3E7, 0x00E1DBE1, 0x00B3BDB3, 0x00E2EEE2, 0x00DFFBDF, 0x006CFF6C, 0x001AE41A, 0x00D9F4D9, 0x00BCB8BC},
};
int R(double v) {
    return gfx::RoundEven(v);
}
}  // namespace

// Red 204, green 168 and blue 62 have a mean of 144.67 and give 145 for all three.
ui::Colour ProgressBar::GreyOf(Colour c) {
    // The exact bytes: a grey of a grey is the same grey, so repaints never drift.
    int y = R((base::Red(c) + base::Green(c) + base::Blue(c)) / 3.0);
    if (y > 255) y = 255;
    return base::RGB(y, y, y);
}

ui::Colour ProgressBar::Lighten(Colour c, int a) {
    // Only the upper end is held: 100 lightened by 180 would be 280 and becomes 255.
    auto ch = [a](int v) { return std::min(255, v + a); };
    return base::RGB(ch(base::Red(c)), ch(base::Green(c)), ch(base::Blue(c)));
}

void ProgressBar::LoadThemeColours() {
    if (theme_ >= 1 && theme_ <= 9) {
        themeColours_ = kThemes[theme_ - 1];
    } else if (theme_ == 10) {
        Colour c1 = custom1_, c2 = custom2_;
        // Custom colour 2 supplies the track and colour 1 the bar and border; the unlightened
        // colour and three lighter steps take the place of the table's gradient stops.
        themeColours_ = {Lighten(c2, 180),
                         Lighten(c2, 50),
                         c2,
                         Lighten(c2, 80),
                         Lighten(c1, 180),
                         Lighten(c1, 50),
                         c1,
                         Lighten(c1, 80),
                         c1};
    }
    // any other theme keeps the table of the previous repaint
}

void ProgressBar::GradientTwoColour(gfx::Canvas& dc, int Direction, Colour StartColor, Colour EndColor, int Left,
                                    int Top, int Width, int Height) {
    dc.GradientFill({Left, Top, Width, Height}, StartColor, EndColor, Direction == 1);
}

namespace {
struct Rgb {
    int r, g, b;
};
std::vector<Rgb> InterpolateColours(Rgb s, Rgb e, int count) {
    auto step = [count](int a, int b) -> float {
        // A count of 0 would divide by zero; a step of 0 leaves the single entry at the start
        // colour.
        if (count == 0 || b - a == 0) return 0.0f;
        return static_cast<float>(b - a) / static_cast<float>(count);
    };
    float sr = step(s.r, e.r), sg = step(s.g, e.g), sb = step(s.b, e.b);
    // Both ends are included, hence one entry more than count: 0 to 100 in 4 steps gives 0, 25,
    // 50, 75, 100.
    std::vector<Rgb> out(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) out[i] = {R(s.r + i * sr), R(s.g + i * sg), R(s.b + i * sb)};
    return out;
}
Rgb Split(ui::Colour c) {
    return {base::Red(c), base::Green(c), base::Blue(c)};
}
}  // namespace

void ProgressBar::DrawGradientFourColour(gfx::Canvas& dc, int Left, int Top, int Width, int Height, Colour tl,
                                         Colour tr, Colour bl, Colour br) {
    if (Width < 1 || Height < 0) throw std::out_of_range("DrawGradientFourColour");
    auto left = InterpolateColours(Split(tl), Split(bl), Height);
    auto right = InterpolateColours(Split(tr), Split(br), Height);
    std::vector<Colour> row(static_cast<size_t>(Width));
    for (int y = 0; y < Height; ++y) {
        // The left and right edges are blended down the height first, then each row is blended
        // across between them. The loops stop before the last entry, so with height 4 the rows sit
        // at 0, 1/4, 1/2 and 3/4 of the way to the bottom colours.
        auto line = InterpolateColours(left[y], right[y], Width);
        for (int x = 0; x < Width; ++x) row[x] = base::RGB(line[x].r & 0xFF, line[x].g & 0xFF, line[x].b & 0xFF);
        dc.PutPixels(Left, Top + y, Width, 1, row);
    }
}

std::string ProgressBar::BarText() const {
    // Multiplying by 100.0 in double avoids integer overflow and truncation, and setMax keeps the
    // divisor at 1 or more: 30 of 120 gives 25.
    double percent = static_cast<double>(value_) * 100.0 / max_;
    switch (textStyle_) {
        case 1:
            return std::to_string(value_);
        case 2:
            return base::FormatGeneral(percent) + "%";
        case 3:
            return text_;
        default:
            return "";
    }
}

void ProgressBar::RepaintBar() {
    ++repaints_;
    const int SW = ToPixels(Width()), SH = ToPixels(Height());
    shape_ = gfx::Region::FromRoundRect(SW, SH, roundedValue_, roundedValue_);
    double percent = static_cast<double>(value_) * 100.0 / max_;
    // The bar's length in pixels along its direction: at 25 percent a width of 200 gives 50.
    int fill = orientations_ == 2 ? R(SH * percent / 100.0) : R(SW * percent / 100.0);
    LoadThemeColours();
    // A disabled bar greys a copy: the table itself keeps the theme's colours.
    T t = themeColours_;
    if (!Enabled()) {
        for (Colour* c : {&t.TrackAStart, &t.TrackAEnd, &t.TrackBStart, &t.TrackBEnd, &t.BarAStart, &t.BarAEnd,
                          &t.BarBStart, &t.BarBEnd, &t.BorderColour})
            *c = GreyOf(*c);
    }
    canvas_.Resize(SW, SH, base::TranslateColour(base::ButtonFace));
    if (orientations_ == 1) {
        int h2 = R(SH / 2.0);
        GradientTwoColour(canvas_, 1, t.TrackAStart, t.TrackAEnd, 0, 0, SW, h2);
        // The last argument is the bottom edge, not a height: with SH 15 the halves run from 0 to
        // 8 and from 8 to 15 and leave no gap.
        GradientTwoColour(canvas_, 1, t.TrackBStart, t.TrackBEnd, 0, h2, SW, SH);
        if (value_ >= 1) {
            GradientTwoColour(canvas_, 1, t.BarAStart, t.BarAEnd, 0, 0, fill, h2);
            GradientTwoColour(canvas_, 1, t.BarBStart, t.BarBEnd, 0, h2, fill, SH);
        }
    } else if (orientations_ == 2) {
        int w2 = R(SW / 2.0);
        GradientTwoColour(canvas_, 0, t.TrackAStart, t.TrackAEnd, 0, 0, w2, SH);
        GradientTwoColour(canvas_, 0, t.TrackBStart, t.TrackBEnd, w2, 0, SW, SH);
        if (value_ >= 1) {
            // The vertical bar grows from the top edge, with fill as its bottom edge.
            GradientTwoColour(canvas_, 0, t.BarAStart, t.BarAEnd, 0, 0, w2, fill);
            GradientTwoColour(canvas_, 0, t.BarBStart, t.BarBEnd, w2, 0, SW, fill);
        }
    }
    // Drawn after track and bar, which would cover it, and with the same corner size as the window
    // shape.
    canvas_.RoundRectOutline({0, 0, SW - 1, SH - 1}, roundedValue_, roundedValue_,
                             base::TranslateColour(t.BorderColour));
    std::string s = BarText();
    if (textStyle_ >= 1 && textStyle_ <= 3) DrawBarText(s, textAlignment_);
    ++paints_;
    // Announced last, so a listener reading the canvas gets the text as well.
    changed("Picture");
}

void ProgressBar::DrawBarText(const std::string& s, int a) {
    // System colours are indices with the high bit set, so they are turned into real channel
    // values before GreyOf averages their bytes.
    Colour fc = base::TranslateColour(textForeColor_), ec = base::TranslateColour(textEffectColor_);
    if (!Enabled()) {
        fc = GreyOf(fc);
        ec = GreyOf(ec);
    }
    gfx::TextBackend& b = gfx::Text();
    std::u32string u = gfx::ToU32(s);
    const int SW = canvas_.Width(), SH = canvas_.Height();
    int TW = b.Width(font(), u), TH = b.LineHeight(font());
    int X = 0, Y = 0;
    if (a >= 1 && a <= 9) {
        // Numbers run down the columns: 5 gives column 1, row 1, the centre, and 7 gives column 2,
        // row 0, the top right. Outside 1 to 9 the text starts at (0, 0).
        int col = (a - 1) / 3, row = (a - 1) % 3;
        // A 60-pixel text on a 200-pixel bar starts at 100 - 30 - 1 = 69 when centred and at 137
        // on the right.
        X = col == 0 ? 1 : col == 1 ? R(SW / 2.0 - TW / 2.0 - 1) : R(SW - TW - 3.0);
        Y = row == 0 ? 0 : row == 1 ? R(SH / 2.0 - TH / 2.0 - 1) : R(SH - TH - 1.0);
    }
    auto put = [&](int x, int y, Colour c) { b.Draw(canvas_, x, y, font(), c, u); };
    // Each effect paints its offset copies first and the text itself last, so the copies show only
    // around the letters; a value outside 1 to 5 draws nothing.
    switch (textEffect_) {
        case 1:
            put(X, Y, fc);
            break;
        case 2:
            put(X - 1, Y - 1, ec);
            put(X + 1, Y + 1, 0x00808080);
            put(X, Y, fc);
            break;
        case 3:
            put(X + 1, Y + 1, ec);
            put(X - 1, Y, 0x00808080);
            put(X, Y, fc);
            break;
        case 4:
            put(X + 1, Y, ec);
            put(X - 1, Y, ec);
            put(X, Y - 1, ec);
            put(X, Y + 1, ec);
            put(X, Y, fc);
            break;
        case 5:
            put(X + 1, Y + 1, ec);
            put(X, Y, fc);
            break;
        default:
            break;
    }
}

}  // namespace controls
