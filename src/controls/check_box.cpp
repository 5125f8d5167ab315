#include "controls/check_box.h"

#include <stdexcept>

#include "base/number.h"

namespace controls {

CheckBox::CheckBox() : GlyphControl(ui::Kind::CheckBox, 10, 11) {
    // Creation then a new instance: design 0, unticked, enabled, black caption on button face.
    ShowNormalGlyph();
    setBackColor(0x8000000Fu);
    setForeColor(0);  // RefreshLook: caption colour follows ForeColor from here on
}

void CheckBox::setValue(std::int32_t v) {
    value_ = v;
    ShowNormalGlyph();
    changed("Value");
}

void CheckBox::setCheckBoxLook(std::int32_t v) {
    if (v < 0 || v > 2) throw std::out_of_range("CheckBoxLook " + std::to_string(v));
    checkBoxLook_ = v;
    changed("CheckBoxLook");
    RefreshLook();
}

int CheckBox::stateRow() const {
    return value_ >= 0 && value_ <= 2 ? value_ : -1;
}

void CheckBox::clickProcedure() {
    raise(ui::Event::Click);
    // The handler has returned: now the value changes (a grey box becomes unticked).
    if (value_ == 1 || value_ == 2)
        setValue(0);
    else if (value_ == 0)
        setValue(1);
    ShowNormalGlyph();
}

bool CheckBox::setProperty(std::string_view name, std::string_view value) {
    if (name == "Value")
        setValue(base::CLng(base::Val(value)));
    else if (name == "CheckBoxLook")
        setCheckBoxLook(base::CLng(base::Val(value)));
    else
        return GlyphControl::setProperty(name, value);
    return true;
}

std::optional<std::string> CheckBox::property(std::string_view name) const {
    if (name == "Value") return std::to_string(value_);
    if (name == "CheckBoxLook") return std::to_string(checkBoxLook_);
    return GlyphControl::property(name);
}

}  // namespace controls
