#include "controls/command_button.h"

namespace controls {

void CommandButton::setCaption(std::string_view c) {
    caption_ = c;
    changed("Caption");
}

void CommandButton::userMouseDown(int button, int shift, float x, float y) {
    setPointerInside(true);
    if (!acceptsInput()) return;
    if (button == ui::vbLeftButton) pressed_ = true;
    raiseMouse(ui::Event::MouseDown, button, shift, x, y);
}

void CommandButton::userMouseUp(int button, int shift, float x, float y) {
    if (!acceptsInput()) {
        pressed_ = false;
        return;
    }
    raiseMouse(ui::Event::MouseUp, button, shift, x, y);
}

void CommandButton::userClickNotification() {
    // One Click per press: a click notification without a press of its own is ignored.
    bool wasPressed = pressed_;
    pressed_ = false;
    if (!wasPressed || !acceptsInput()) return;
    raise(ui::Event::Click);
}

void CommandButton::userKeyDown(int keyCode, int shift) {
    if (!acceptsInput()) return;
    raiseKey(ui::Event::KeyDown, keyCode, shift);
    if (keyCode == ui::vbKeySpace) spaceDown_ = true;
}

void CommandButton::userKeyUp(int keyCode, int shift) {
    if (!acceptsInput()) {
        spaceDown_ = false;
        return;
    }
    raiseKey(ui::Event::KeyUp, keyCode, shift);
    if (keyCode == ui::vbKeySpace && spaceDown_) {
        spaceDown_ = false;
        raise(ui::Event::Click);
    }
}

bool CommandButton::setProperty(std::string_view name, std::string_view value) {
    if (name == "Caption") setCaption(value);
    else return ui::Control::setProperty(name, value);
    return true;
}

std::optional<std::string> CommandButton::property(std::string_view name) const {
    if (name == "Caption") return caption_;
    return ui::Control::property(name);
}

}  // namespace controls
