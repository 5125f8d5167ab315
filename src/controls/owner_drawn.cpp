#include "controls/owner_drawn.h"

#include "ui/window.h"

namespace controls {

GlyphControl::GlyphControl(ui::Kind kind, int leaveIntervalMs, int lostFocusHoverCell)
    : ui::Control(kind), lostFocusHoverCell_(lostFocusHoverCell), leaveTimer_(std::make_unique<ui::Timer>()) {
    leaveTimer_->setEnabled(false);  // stopped when the control is created
    leaveTimer_->setInterval(leaveIntervalMs);
    leaveTimer_->on(ui::Event::Timer, [this](ui::EventArgs&) { leaveTick(); });
    leaveTimer_->attach(&ownClock_);
}

GlyphControl::~GlyphControl() { leaveTimer_->attach(nullptr); }

void GlyphControl::attachedToWindow() { leaveTimer_->attach(&window()->clock()); }

ui::ModelClock& GlyphControl::leaveClock() { return window() ? window()->clock() : ownClock_; }

bool GlyphControl::leaveTimerRunning() const { return leaveTimer_->Enabled(); }

void GlyphControl::setCaption(std::string_view c) {
    caption_ = c;
    changed("Caption");
}

void GlyphControl::setEnabled(bool v) {
    ui::Control::setEnabled(v);
    RefreshLook();
}

void GlyphControl::setForeColor(ui::Colour c) {
    ui::Control::setForeColor(c);
    RefreshLook();
}

void GlyphControl::setFont(const ui::Font& f) { ui::Control::setFont(f); }

int GlyphControl::cellFor(Look l) const {
    int row = stateRow();
    if (row < 0) return -1;
    static constexpr int kOffset[] = {0, 1, 2, 3};  // normal, hover, pressed, disabled
    return row * 4 + kOffset[static_cast<int>(l)];
}

void GlyphControl::showLook(Look l) {
    int cell = cellFor(l);
    if (cell < 0) return;  // a value with no glyph leaves the glyph as it is
    shownCell_ = cell;
    look_ = l;
    changed("Look");
}

void GlyphControl::ShowNormalGlyph() {
    if (Enabled()) showLook(Look::Normal);
    else ShowDisabledGlyph();
}

void GlyphControl::ShowDisabledGlyph() { showLook(Look::Disabled); }

void GlyphControl::RefreshLook() {
    if (Enabled()) {
        ShowNormalGlyph();
        captionColour_ = ForeColor();
    } else {
        ShowDisabledGlyph();
        captionColour_ = 0x80000011u;
        leaveTimer_->setEnabled(false);
    }
    changed("CaptionColour");
}

bool GlyphControl::enabledForInput() const { return acceptsInput(); }

void GlyphControl::press(int button, int shift, float x, float y) {
    if (!Enabled()) return;
    showLook(Look::Pressed);
    pressed_ = true;
    raiseMouse(ui::Event::MouseDown, button, shift, x, y);
}

void GlyphControl::userMouseDown(int button, int shift, float x, float y) {
    setPointerInside(true);
    if (!enabledForInput()) return;
    press(button, shift, x, y);
}

void GlyphControl::userMouseUp(int button, int shift, float x, float y) {
    // No enabled test: a press that began on the control always ends.
    raiseMouse(ui::Event::MouseUp, button, shift, x, y);
    pressed_ = false;
}

void GlyphControl::moveProcedure(int button, int shift, float x, float y) {
    if (!Enabled()) return;
    if (shownCell_ == hoverCell_ || pressed_) return;
    leaveTimer_->setEnabled(true);
    int hover = cellFor(Look::Hover);
    if (hover >= 0) {
        showLook(Look::Hover);
        hoverCell_ = hover;
    }
    raiseMouse(ui::Event::MouseMove, button, shift, x, y);
}

void GlyphControl::userMouseMove(int button, int shift, float x, float y) {
    setPointerInside(true);
    if (!enabledForInput()) return;
    moveProcedure(button, shift, x, y);
}

void GlyphControl::leaveTick() {
    if (pointerInside() || pressed_) return;
    ShowNormalGlyph();
    leaveTimer_->setEnabled(false);
    raise(ui::Event::MouseOut);
}

void GlyphControl::userClickNotification() {
    if (!enabledForInput()) return;
    clickProcedure();
}

void GlyphControl::userKeyDown(int keyCode, int shift) {
    if (!enabledForInput()) return;
    raiseKey(ui::Event::KeyDown, keyCode, shift);
}

void GlyphControl::userKeyPress(int keyAscii) {
    if (!enabledForInput() || keyAscii != ui::vbKeySpace) return;
    ui::EventArgs a;
    a.event = ui::Event::KeyPress;
    a.keyAscii = keyAscii;
    raise(a);
    if (clickAtSpacePress()) raise(ui::Event::Click);
    press(ui::vbLeftButton, 0, 0, 0);
}

void GlyphControl::userKeyUp(int keyCode, int shift) {
    if (!enabledForInput() || keyCode != ui::vbKeySpace) return;
    raiseKey(ui::Event::KeyUp, keyCode, shift);
    clickProcedure();
    pressed_ = false;
}

void GlyphControl::userGotFocus() {
    moveProcedure(0, 0, 0, 0);
    leaveTimer_->setEnabled(false);  // the hover look stays while the box has the focus
}

void GlyphControl::userLostFocus() {
    hoverCell_ = lostFocusHoverCell_;
    moveProcedure(0, 0, 0, 0);
}

void GlyphControl::focusChanged(bool gained) {
    if (gained) userGotFocus();
    else userLostFocus();
}

bool GlyphControl::setProperty(std::string_view name, std::string_view value) {
    if (name == "Caption") setCaption(value);
    else return ui::Control::setProperty(name, value);
    return true;
}

std::optional<std::string> GlyphControl::property(std::string_view name) const {
    if (name == "Caption") return caption_;
    return ui::Control::property(name);
}

}  // namespace controls
