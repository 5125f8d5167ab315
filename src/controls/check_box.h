#pragma once
// XpCheckBoxXG: the program's check box. Value 0 unticked, 1 ticked, 2 grey (other numbers are
// kept as given). A user's click raises Click first, then changes the value (1->0, 0->1, 2->0),
// so a Click handler reads the old value and a value a handler sets on the box itself is toggled
// afterwards. Setting Value, Enabled or Caption from code raises nothing.
// One stroke of the space bar raises KeyDown, KeyPress, MouseDown(1,0,0,0), KeyUp, Click and
// toggles once.
#include "controls/owner_drawn.h"

namespace controls {

class CheckBox : public GlyphControl {
public:
    CheckBox();
    std::int32_t Value() const { return value_; }
    void setValue(std::int32_t v);
    // Glyph design 0..2; anything else throws std::out_of_range.
    std::int32_t CheckBoxLook() const { return checkBoxLook_; }
    void setCheckBoxLook(std::int32_t v);
    // Cell of the 12-cell glyph strip shown now (-1 before any).
    int shownCell() const { return shownCell_; }

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

protected:
    int stateRow() const override;
    void DrawGlyph(gfx::Canvas& c, int x, int y, int cell) const override {
        DrawCheckGlyph(c, x, y, cell, checkBoxLook_);
    }
    void clickProcedure() override;
    bool clickAtSpacePress() const override { return false; }

private:
    std::int32_t value_ = 0;
    std::int32_t checkBoxLook_ = 0;
};

using XpCheckBoxXG = CheckBox;

}  // namespace controls
