/*
 * Keeps a two-state choice and shows it through the inherited glyph machinery, where stateRow
 * turns the value into a row of glyph cells and clickProcedure clears the rest of the group before
 * selecting this button.
 */
#include "controls/option_button.h"

#include "ui/window.h"

namespace controls {

OptionButton::OptionButton() : GlyphControl(ui::Kind::OptionButton, 50, 7) {
    // Called here because stateRow is pure virtual in the base, whose constructor cannot pick a
    // first cell.
    ShowNormalGlyph();
    setBackColor(0x8000000Fu);
    setForeColor(0);
}

void OptionButton::setValue(bool v) {
    value_ = v;
    ShowNormalGlyph();
    changed("Value");
}

void OptionButton::setGroup(bool v) {
    group_ = v;
}

int OptionButton::stateRow() const {
    return value_ ? 1 : 0;
}

void OptionButton::clickProcedure() {
    if (value_) {
        // A second click keeps the selection and only replaces the pressed look.
        RefreshLook();
        return;
    }
    if (window()) {
        for (ui::Control* c : window()->controls()) {
            auto* o = dynamic_cast<OptionButton*>(c);
            if (o && o->Container() == Container() && o->group_ == group_) o->setValue(false);
        }
    }
    setValue(true);
}

bool OptionButton::setProperty(std::string_view name, std::string_view value) {
    if (name == "Value")
        setValue(ui::PropertyBool(value));
    else if (name == "Group")
        setGroup(ui::PropertyBool(value));
    else
        return GlyphControl::setProperty(name, value);
    return true;
}

std::optional<std::string> OptionButton::property(std::string_view name) const {
    if (name == "Value") return ui::PropertyText(value_);
    if (name == "Group") return ui::PropertyText(group_);
    return GlyphControl::property(name);
}

}  // namespace controls
