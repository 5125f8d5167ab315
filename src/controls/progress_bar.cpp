/*
 * Stores the range, value and appearance of the bar and answers each change with a notification
 * followed by a new picture. Setters, whether called from code or through setProperty with text,
 * correct the range values against the limits held at that moment and then go through repaint.
 * Correcting one limit can move the value, which is then announced and painted on its own before
 * the limit is.
 */
#include "controls/progress_bar.h"

#include "base/number.h"

namespace controls {

ProgressBar::ProgressBar() : ui::Control(ui::Kind::ProgressBar) {
    // A resize repaints, nothing else.
    addObserver([this](ui::Control&, std::string_view p) {
        // Setters paint for themselves through repaint, so reacting to their names as well would
        // draw each change twice.
        if (p == "Geometry") RepaintBar();
    });
}

void ProgressBar::InitNew() {
    // The limits go first because setValue clamps to those in force when it is called.
    setMax(100);
    setMin(0);
    setValue(50);
    setRoundedValue(5);
    setEnabled(true);
    setTheme(1);
    setTextForeColor(0);
    setText("Progress bar");
    setTextAlignment(5);
    setTextEffect(5);
    setTextEffectColor(0x00FFFFFFu);
    setTextStyle(3);
    setOrientations(1);
}

void ProgressBar::repaint(std::string_view property) {
    // Listeners hear of the property before the new picture exists; RepaintBar announces "Picture"
    // afterwards.
    changed(property);
    RepaintBar();
}

void ProgressBar::setValue(std::int32_t v) {
    if (v > max_) v = max_;
    if (v < min_) v = min_;
    value_ = v;
    repaint("Value");
}

void ProgressBar::setMax(std::int32_t v) {
    if (v < 1) v = 1;
    // With Min 20, a Max of 10 becomes 21; a Value of 50 is then pulled down to 21 and announced
    // before Max.
    if (v <= min_) v = min_ + 1;
    max_ = v;
    if (value_ > max_) setValue(max_);
    repaint("Max");
}

void ProgressBar::setMin(std::int32_t v) {
    if (v >= max_) v = max_ - 1;
    // Max is at least 1, so Max - 1 is never negative and this test catches negative input only:
    // with Max 100, 150 becomes 99 and -5 becomes 0.
    if (v < 0) v = 0;
    min_ = v;
    if (value_ < min_) setValue(min_);
    repaint("Min");
}

void ProgressBar::setText(std::string_view t) {
    text_ = t;
    repaint("Text");
}

void ProgressBar::setEnabled(bool v) {
    ui::Control::setEnabled(v);
    repaint("Enabled");
}

void ProgressBar::setRoundedValue(std::int32_t v) {
    roundedValue_ = v;
    repaint("RoundedValue");
}
void ProgressBar::setTheme(std::int32_t v) {
    theme_ = v;
    repaint("Theme");
}
void ProgressBar::setTextStyle(std::int32_t v) {
    textStyle_ = v;
    repaint("TextStyle");
}
void ProgressBar::setOrientations(std::int32_t v) {
    orientations_ = v;
    repaint("Orientations");
}
void ProgressBar::setTextAlignment(std::int32_t v) {
    textAlignment_ = v;
    repaint("TextAlignment");
}
void ProgressBar::setTextEffectColor(ui::Colour v) {
    textEffectColor_ = v;
    repaint("TextEffectColor");
}
void ProgressBar::setTextEffect(std::int32_t v) {
    textEffect_ = v;
    repaint("TextEffect");
}
void ProgressBar::setTextForeColor(ui::Colour v) {
    textForeColor_ = v;
    repaint("TextForeColor");
}
void ProgressBar::setTextFont(const ui::Font& f) {
    setFont(f);
    repaint("TextFont");
}
void ProgressBar::setPBSCustomeColor1(ui::Colour v) {
    custom1_ = v;
    repaint("PBSCustomeColor1");
}
void ProgressBar::setPBSCustomeColor2(ui::Colour v) {
    custom2_ = v;
    repaint("PBSCustomeColor2");
}

namespace {
std::int32_t i32(std::string_view v) {
    return base::CLng(base::Val(v));
}
ui::Colour colour(std::string_view v) {
    // Going through 64 bits and keeping the low 32 lets a signed value stand for a system colour:
    // -2147483633 becomes 0x8000000F.
    return static_cast<ui::Colour>(static_cast<std::int64_t>(base::Val(v)) & 0xFFFFFFFFll);
}
}  // namespace

bool ProgressBar::setProperty(std::string_view name, std::string_view value) {
    // Keys are applied one at a time, so their order counts: on a bar with Max 100, Value 150
    // followed by Max 200 leaves Value at 100.
    if (name == "Value")
        setValue(i32(value));
    else if (name == "Max")
        setMax(i32(value));
    else if (name == "Min")
        setMin(i32(value));
    else if (name == "Text")
        setText(value);
    else if (name == "RoundedValue")
        setRoundedValue(i32(value));
    else if (name == "Theme")
        setTheme(i32(value));
    else if (name == "TextStyle")
        setTextStyle(i32(value));
    else if (name == "Orientations")
        setOrientations(i32(value));
    else if (name == "TextAlignment")
        setTextAlignment(i32(value));
    else if (name == "TextEffectColor")
        setTextEffectColor(colour(value));
    else if (name == "TextEffect")
        setTextEffect(i32(value));
    else if (name == "TextForeColor")
        setTextForeColor(colour(value));
    else if (name == "PBSCustomeColor1")
        setPBSCustomeColor1(colour(value));
    else if (name == "PBSCustomeColor2")
        setPBSCustomeColor2(colour(value));
    else
        return ui::Control::setProperty(name, value);
    return true;
}

std::optional<std::string> ProgressBar::property(std::string_view name) const {
    if (name == "Value") return std::to_string(value_);
    if (name == "Max") return std::to_string(max_);
    if (name == "Min") return std::to_string(min_);
    if (name == "Text") return text_;
    if (name == "Theme") return std::to_string(theme_);
    if (name == "TextStyle") return std::to_string(textStyle_);
    if (name == "TextEffect") return std::to_string(textEffect_);
    if (name == "TextForeColor") return std::to_string(textForeColor_);
    if (name == "TextEffectColor") return std::to_string(textEffectColor_);
    return ui::Control::property(name);
}

}  // namespace controls
