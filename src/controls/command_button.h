#pragma once
// tcButton, as far as the window needs it now: Click once per press (a left-button press and
// release over the button, or a stroke of the space bar), none while disabled; a member of a
// family passes its index. Painting, looks and stored properties come with the owner-drawn
// button.
#include <string>

#include "ui/control.h"

namespace controls {

class CommandButton : public ui::Control {
public:
    CommandButton() : ui::Control(ui::Kind::CommandButton) {}
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view c);
    bool Pressed() const { return pressed_; }

    void userMouseDown(int button = ui::vbLeftButton, int shift = 0, float x = 0, float y = 0) override;
    void userMouseUp(int button = ui::vbLeftButton, int shift = 0, float x = 0, float y = 0) override;
    void userClickNotification() override;
    void userKeyDown(int keyCode, int shift = 0) override;
    void userKeyUp(int keyCode, int shift = 0) override;

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

private:
    std::string caption_;
    bool pressed_ = false;
    bool spaceDown_ = false;
};

using tcButton = CommandButton;

}  // namespace controls
