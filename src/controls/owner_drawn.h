#pragma once
// Machinery shared by the owner-drawn check box and option button: the glyph look (normal, hover,
// pressed, disabled), the Pressed flag, the hover/leave tracking with a leave timer on the
// window's model clock, the caption colour and the keyboard and focus handling.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/painted.h"
#include "ui/control.h"
#include "ui/model_clock.h"
#include "ui/standard_controls.h"

namespace controls {

enum class Look { Normal, Hover, Pressed, Disabled };

class GlyphControl : public ui::Control, public Painted {
public:
    // Caption: the text of the inner label (may hold a line break).
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view c);
    void setEnabled(bool v) override;          // RefreshLook
    void setForeColor(ui::Colour c) override;  // RefreshLook
    void setFont(const ui::Font& f) override;

    // What the glyph box shows now and the caption's colour (system colours untranslated).
    Look look() const { return look_; }
    ui::Colour captionColour() const { return captionColour_; }
    bool Pressed() const { return pressed_; }
    bool leaveTimerRunning() const;
    // The clock the leave timer runs on: the window's, or the control's own while it is loose.
    ui::ModelClock& leaveClock();

    void Repaint() override { Paint(); }

    void userMouseDown(int button = ui::vbLeftButton, int shift = 0, float x = 0, float y = 0) override;
    void userMouseUp(int button = ui::vbLeftButton, int shift = 0, float x = 0, float y = 0) override;
    void userMouseMove(int button = 0, int shift = 0, float x = 0, float y = 0) override;
    void userClickNotification() override;
    void userKeyDown(int keyCode, int shift = 0) override;
    void userKeyPress(int keyAscii) override;
    void userKeyUp(int keyCode, int shift = 0) override;
    // Focus of the glyph box.
    void userGotFocus();
    void userLostFocus();

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

protected:
    GlyphControl(ui::Kind kind, int leaveIntervalMs, int lostFocusHoverCell);
    ~GlyphControl() override;
    void attachedToWindow() override;

    // Paints the whole control: background, the glyph cell shown, the caption.
    void Paint();
    // Draws glyph cell `cell` (0..11) of the kind's design at (x, y).
    virtual void DrawGlyph(gfx::Canvas& c, int x, int y, int cell) const = 0;
    // The kind's state as a row of the look table: 0, 1 or 2; -1 for a value with no glyph.
    virtual int stateRow() const = 0;
    // The click procedure of a mouse click or the space key's release (raises Click where the
    // kind raises it there, then changes the value).
    virtual void clickProcedure() = 0;
    // Whether the space character raises Click (before the press procedure).
    virtual bool clickAtSpacePress() const = 0;
    void focusChanged(bool gained) override;
    // Cell number of a look for the current state (-1 when the state has none).
    int cellFor(Look l) const;

    void ShowNormalGlyph();
    void ShowDisabledGlyph();
    void RefreshLook();
    void showLook(Look l);
    void press(int button, int shift, float x, float y);
    void moveProcedure(int button, int shift, float x, float y);
    void leaveTick();

    bool enabledForInput() const;

    std::string caption_;
    Look look_ = Look::Normal;
    int shownCell_ = -1;
    int hoverCell_ = 1;
    int lostFocusHoverCell_;
    bool pressed_ = false;
    ui::Colour captionColour_ = 0x80000008u;
    std::unique_ptr<ui::Timer> leaveTimer_;
    ui::ModelClock ownClock_;  // used until the control is in a window
};

// The glyph cells (13 x 13): cell = 4 x state + look (normal, hover, pressed, disabled).
void DrawCheckGlyph(gfx::Canvas& c, int x, int y, int cell, int design);
void DrawOptionGlyph(gfx::Canvas& c, int x, int y, int cell);

}  // namespace controls
