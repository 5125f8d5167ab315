#pragma once
// ProgressBar: the status-line bar. No input, no events. The setters keep Min >= 0, Max >= 1,
// Min < Max and Min <= Value <= Max; every setter and every resize repaints the whole picture
// (rounded shape, two-tone track, bar, border, text) through the drawing layer.
#include <cstdint>
#include <string>

#include "controls/painted.h"
#include "ui/control.h"

namespace controls {

class ProgressBar : public ui::Control, public Painted {
public:
    using Colour = ui::Colour;
    // Starts as a stored instance with no keys: Max 100, Min 0, Value 50, TextStyle 1,
    // TextEffect 1, TextEffectColor 0x00C8C8C8, Text "" (the window table sets the rest).
    ProgressBar();
    // The values a freshly placed control gets.
    void InitNew();

    std::int32_t Value() const { return value_; }
    void setValue(std::int32_t v);  // clamped to Min..Max (Min wins)
    std::int32_t Max() const { return max_; }
    void setMax(std::int32_t v);  // < 1 -> 1; <= Min -> Min + 1; Value pulled down
    std::int32_t Min() const { return min_; }
    void setMin(std::int32_t v);  // >= Max -> Max - 1; < 0 -> 0; Value pushed up
    const std::string& Text() const { return text_; }
    void setText(std::string_view t);
    void setEnabled(bool v) override;

    std::int32_t RoundedValue() const { return roundedValue_; }
    void setRoundedValue(std::int32_t v);
    std::int32_t Theme() const { return theme_; }
    void setTheme(std::int32_t v);
    std::int32_t TextStyle() const { return textStyle_; }
    void setTextStyle(std::int32_t v);
    std::int32_t Orientations() const { return orientations_; }
    void setOrientations(std::int32_t v);
    std::int32_t TextAlignment() const { return textAlignment_; }
    void setTextAlignment(std::int32_t v);
    ui::Colour TextEffectColor() const { return textEffectColor_; }
    void setTextEffectColor(ui::Colour v);
    std::int32_t TextEffect() const { return textEffect_; }
    void setTextEffect(std::int32_t v);
    ui::Colour TextForeColor() const { return textForeColor_; }
    void setTextForeColor(ui::Colour v);
    const ui::Font& TextFont() const { return font(); }
    void setTextFont(const ui::Font& f);
    ui::Colour PBSCustomeColor1() const { return custom1_; }
    void setPBSCustomeColor1(ui::Colour v);
    ui::Colour PBSCustomeColor2() const { return custom2_; }
    void setPBSCustomeColor2(ui::Colour v);

    int repaintCount() const { return repaints_; }
    void Repaint() override { RepaintBar(); }

    // The nine colours of a theme: track halves, bar halves, border.
    struct ThemeTable {
        Colour TrackAStart = 0, TrackAEnd = 0, TrackBStart = 0, TrackBEnd = 0;
        Colour BarAStart = 0, BarAEnd = 0, BarBStart = 0, BarBEnd = 0, BorderColour = 0;
        bool operator==(const ThemeTable&) const = default;
    };
    const ThemeTable& ThemeColours() const { return themeColours_; }
    // Grey of a colour: the mean of its red, green and blue bytes in all three.
    static Colour GreyOf(Colour c);
    static Colour Lighten(Colour c, int amount);
    // The two public drawing methods (Width and Height of the two-colour one are edges).
    static void GradientTwoColour(gfx::Canvas& dc, int Direction, Colour StartColor, Colour EndColor, int Left, int Top,
                                  int Width, int Height);
    static void DrawGradientFourColour(gfx::Canvas& dc, int Left, int Top, int Width, int Height, Colour TopLeft,
                                       Colour TopRight, Colour BottomLeft, Colour BottomRight);
    // The text the bar shows now ("" for none).
    std::string BarText() const;

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    void repaint(std::string_view property);
    void RepaintBar();
    void LoadThemeColours();
    void DrawBarText(const std::string& s, int a);
    ThemeTable themeColours_;
    std::int32_t value_ = 50, max_ = 100, min_ = 0;
    std::string text_;
    std::int32_t roundedValue_ = 5, theme_ = 1, textStyle_ = 1, orientations_ = 1, textAlignment_ = 5, textEffect_ = 1;
    ui::Colour textEffectColor_ = 0x00C8C8C8u, textForeColor_ = 0, custom1_ = 0, custom2_ = 0;
    int repaints_ = 0;
};

}  // namespace controls
