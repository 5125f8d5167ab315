/*
 * Turns mouse, keyboard and focus input into a glyph look and events for controls whose subclass
 * supplies the state row, the drawing and the click action. A press or a move first passes an
 * enabled test, then showLook stores the cell and announces a change, and the observer set up in
 * the constructor repaints the picture. The pressed flag blocks hover changes and the leave tick
 * while a press lasts. A subclass constructor has to show the first glyph.
 */
#include "controls/owner_drawn.h"

#include "gfx/text.h"
#include "ui/window.h"

namespace controls {

GlyphControl::GlyphControl(ui::Kind kind, int leaveIntervalMs, int lostFocusHoverCell)
    : ui::Control(kind), lostFocusHoverCell_(lostFocusHoverCell), leaveTimer_(std::make_unique<ui::Timer>()) {
    leaveTimer_->setEnabled(false);  // stopped when the control is created
    leaveTimer_->setInterval(leaveIntervalMs);
    leaveTimer_->on(ui::Event::Timer, [this](ui::EventArgs&) { leaveTick(); });
    leaveTimer_->attach(&ownClock_);
    // Every change of what the control shows repaints it.
    addObserver([this](ui::Control&, std::string_view p) {
        // Paint itself ends by announcing "Picture", so reacting to that name would recurse
        // without end.
        if (p != "Picture" && p != "Refresh" && p != "ToolTipText" && p != "Visible" && p != "TabIndex") Paint();
    });
}

void GlyphControl::Paint() {
    const int W = ToPixels(Width()), H = ToPixels(Height());
    canvas_.Resize(W, H, base::TranslateColour(BackColor()));
    // The glyph is 13 pixels or 195 twips high; a control of 495 twips leaves (495 - 195) / 2 =
    // 150, so it starts at pixel 10. A cell of -1 draws none.
    if (shownCell_ >= 0) DrawGlyph(canvas_, 0, ToPixels((Height() - 195) / 2), shownCell_);
    // The caption sizes itself to its text, 240 twips from the left, centred vertically.
    gfx::Rect box{0, 0, 1 << 20, 0};
    gfx::DrawText(nullptr, caption_, box, gfx::kCalcRect, font(), 0);
    int top = ToPixels((Height() - box.height() * 15) / 2);
    gfx::Rect at = box.offset(16, top);
    gfx::DrawText(&canvas_, caption_, at, gfx::kLeft, font(), base::TranslateColour(captionColour_));
    ++paints_;
    changed("Picture");
}

namespace {
struct GlyphPalette {
    base::Colour border, fill;
};
// Border and inside of the 13 x 13 glyph by look (normal, hover, pressed, disabled).
constexpr GlyphPalette kGlyphPalette[4] = {
    {base::RGB(28, 81, 128), base::RGB(255, 255, 255)},
    {base::RGB(60, 127, 177), base::RGB(222, 240, 255)},
    {base::RGB(44, 98, 139), base::RGB(188, 222, 248)},
    {base::RGB(177, 177, 177), base::RGB(244, 244, 244)},
};
// The mark of each design; disabled cells draw it grey.
constexpr base::Colour kGlyphMark[3] = {base::RGB(33, 161, 33), base::RGB(0, 0, 0), base::RGB(0, 84, 227)};
constexpr base::Colour kGlyphMarkDisabled = base::RGB(177, 177, 177);
}  // namespace

void DrawCheckGlyph(gfx::Canvas& c, int x, int y, int cell, int design) {
    // The remainder picks the look and the quotient the state: cell 6 is state 1 with look 2, a
    // pressed ticked box.
    const GlyphPalette& p = kGlyphPalette[cell % 4];
    base::Colour mark = cell % 4 == 3 ? kGlyphMarkDisabled : kGlyphMark[design];
    c.FillRect(gfx::XYWH(x, y, 13, 13), p.fill);
    c.FrameRect(gfx::XYWH(x, y, 13, 13), p.border);
    int value = cell / 4;
    if (value == 1) {
        static constexpr int tick[][2] = {{3, 6}, {3, 7}, {4, 7}, {4, 8}, {5, 8}, {5, 9}, {6, 7},
                                          {6, 8}, {7, 6}, {7, 7}, {8, 5}, {8, 6}, {9, 4}, {9, 5}};
        for (auto& t : tick) c.SetPixel(x + t[0], y + t[1], mark);
    } else if (value == 2) {
        c.FillRect(gfx::XYWH(x + 3, y + 3, 7, 7), mark);
    }
}

void DrawOptionGlyph(gfx::Canvas& c, int x, int y, int cell) {
    const GlyphPalette& p = kGlyphPalette[cell % 4];
    c.Ellipse(gfx::XYWH(x, y, 13, 13), p.border, 1, p.fill);
    // Only state 1 has a mark; its 5 pixels at offset 4 leave 4 on either side of the 13.
    if (cell / 4 == 1) {
        base::Colour mark = cell % 4 == 3 ? kGlyphMarkDisabled : kGlyphMark[0];
        c.Ellipse(gfx::XYWH(x + 4, y + 4, 5, 5), mark, 1, mark);
    }
}

GlyphControl::~GlyphControl() {
    // ownClock_ is declared after leaveTimer_ and so is destroyed first; detaching here keeps the
    // timer from outliving a clock it is still attached to.
    leaveTimer_->attach(nullptr);
}

void GlyphControl::attachedToWindow() {
    leaveTimer_->attach(&window()->clock());
}

ui::ModelClock& GlyphControl::leaveClock() {
    return window() ? window()->clock() : ownClock_;
}

bool GlyphControl::leaveTimerRunning() const {
    return leaveTimer_->Enabled();
}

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

void GlyphControl::setFont(const ui::Font& f) {
    ui::Control::setFont(f);
}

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
    if (Enabled())
        showLook(Look::Normal);
    else
        ShowDisabledGlyph();
}

void GlyphControl::ShowDisabledGlyph() {
    showLook(Look::Disabled);
}

void GlyphControl::RefreshLook() {
    if (Enabled()) {
        ShowNormalGlyph();
        captionColour_ = ForeColor();
    } else {
        ShowDisabledGlyph();
        captionColour_ = 0x80000011u;
        // A disabled control must not go on to report MouseOut from a pending leave tick.
        leaveTimer_->setEnabled(false);
    }
    changed("CaptionColour");
}

bool GlyphControl::enabledForInput() const {
    return acceptsInput();
}

void GlyphControl::press(int button, int shift, float x, float y) {
    if (!Enabled()) return;
    showLook(Look::Pressed);
    // Look and flag are set before the event, so a MouseDown handler already finds the control
    // pressed.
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
    // Cleared after MouseUp, whose handlers still read Pressed() as true; the look is left for the
    // click procedure or the leave tick to replace.
    pressed_ = false;
}

void GlyphControl::moveProcedure(int button, int shift, float x, float y) {
    if (!Enabled()) return;
    // Once the hover cell shows, further moves end here, so MouseMove is raised on entering the
    // hover look and not for every movement. With state 0 the cell goes from 0 to 1 and the next
    // move returns.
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
    // The timer keeps running while the pointer is inside or a press lasts; the first tick after
    // that restores the look, stops the timer and raises MouseOut once.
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
    // The space key acts as a left press at (0, 0), so MouseDown follows KeyPress and, where the
    // kind asks for it, Click.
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
    // Replacing the real hover cell lets moveProcedure pass its test and restart the timer that
    // gaining focus stopped; a later tick then returns the glyph to normal once the pointer is
    // outside. The option button passes 7, the disabled cell of state 1, which an enabled button
    // does not show.
    hoverCell_ = lostFocusHoverCell_;
    moveProcedure(0, 0, 0, 0);
}

void GlyphControl::focusChanged(bool gained) {
    if (gained)
        userGotFocus();
    else
        userLostFocus();
}

bool GlyphControl::setProperty(std::string_view name, std::string_view value) {
    if (name == "Caption")
        setCaption(value);
    else
        return ui::Control::setProperty(name, value);
    return true;
}

std::optional<std::string> GlyphControl::property(std::string_view name) const {
    if (name == "Caption") return caption_;
    return ui::Control::property(name);
}

}  // namespace controls
