#pragma once
// XpRadioButton: the program's option button. A press of any mouse button on an enabled button
// raises MouseDown before any selection; only the left button's click selects, clearing every
// other option button of the same container and Group (no notification). Setting Value from
// code changes only that button and raises nothing. Click is raised only for the space key
// (at the key press); the selection follows at the key release.
#include "controls/owner_drawn.h"

namespace controls {

class OptionButton : public GlyphControl {
public:
    OptionButton();
    bool Value() const { return value_; }
    void setValue(bool v);
    bool Group() const { return group_; }
    void setGroup(bool v);  // stored instances only: no mark, no repaint
    // The img(n) picture shown now (-1 before any).
    int shownPicture() const { return shownCell_; }

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

protected:
    int stateRow() const override;
    void DrawGlyph(gfx::Canvas& c, int x, int y, int cell) const override { DrawOptionGlyph(c, x, y, cell); }
    void clickProcedure() override;
    bool clickAtSpacePress() const override { return true; }

private:
    bool value_ = false;
    bool group_ = false;
};

using XpRadioButton = OptionButton;

}  // namespace controls
