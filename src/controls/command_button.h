#pragma once
// tcButton: the program's owner-drawn push button. It keeps its stored properties (with the
// values of a new control and of a stored instance that lacks a key), paints itself through the
// drawing layer in one of fourteen types and four looks (normal, hover, pressed, disabled), with
// a caption, a 32-bit picture and a window shape, and turns mouse, key and focus input into its
// looks and events. Each handler raises its event before it acts; Click comes once per left
// click, access key or Space press and release on this button, never while it is disabled.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/painted.h"
#include "controls/property_bag.h"
#include "gfx/canvas.h"
#include "imaging/image32.h"
#include "ui/control.h"
#include "ui/model_clock.h"
#include "ui/standard_controls.h"

namespace controls {

class CommandButton : public ui::Control, public Painted {
public:
    using Colour = ui::Colour;
    CommandButton();
    ~CommandButton() override;

    // --- lifecycle ---
    // A freshly placed control (designer): caption = the host's display name.
    void InitNew(std::string_view displayName, const ui::Font& ambientFont);
    // Stored values; a picture the readers refuse leaves no picture and the rest is read.
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;
    void Show();
    void Hide();
    void DisableRefresh() { drawEnabled_ = false; }
    void Refresh();
    void Repaint() override { Refresh(); }

    // --- stored properties ---
    std::int32_t ButtonType() const { return buttonType_; }
    void setButtonType(std::int32_t v);
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view c);
    void setEnabled(bool v) override;
    void setFont(const ui::Font& f) override;
    std::int32_t ColorScheme() const { return colorScheme_; }
    void setColorScheme(std::int32_t v);
    bool ShowFocusRect() const { return showFocusRect_; }
    void setShowFocusRect(bool v);
    Colour BackColor() const { return backColor_; }
    void setBackColor(Colour c) override;
    Colour BackOver() const { return backOver_; }
    void setBackOver(Colour c);
    Colour ForeColor() const { return foreColor_; }
    void setForeColor(Colour c) override;
    Colour ForeOver() const { return foreOver_; }
    void setForeOver(Colour c);
    Colour MaskColor() const { return maskColor_; }
    void setMaskColor(Colour c);
    std::int32_t MousePointer() const { return mousePointer_; }
    void setMousePointer(std::int32_t v);  // outside 16 bits: std::overflow_error
    const ui::ImagePtr& MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(ui::ImagePtr p);
    const ui::ImagePtr& PictureNormal() const { return pictureNormal_; }
    void setPictureNormal(ui::ImagePtr p);
    const ui::ImagePtr& PictureOver() const { return pictureOver_; }
    void setPictureOver(ui::ImagePtr p);
    bool UseMaskColor() const { return useMaskColor_; }
    void setUseMaskColor(bool v);
    bool SoftBevel() const { return softBevel_; }
    void setSoftBevel(bool v);
    std::int32_t PicturePosition() const { return picturePosition_; }
    void setPicturePosition(std::int32_t v);
    bool UseGreyscale() const { return useGreyscale_; }
    void setUseGreyscale(bool v);
    std::int32_t SpecialEffect() const { return specialEffect_; }
    void setSpecialEffect(std::int32_t v);
    bool HandPointer() const { return handPointer_; }
    void setHandPointer(bool v);
    // The pointer is the toolkit's hand cursor (HandPointer: the program has no cursor of its own).
    bool UsesHandCursor() const { return handPointer_ && mousePointer_ == 99 && !mouseIcon_; }
    bool CheckBoxBehaviour() const { return checkBoxBehaviour_; }
    void setCheckBoxBehaviour(bool v);
    bool Value() const { return value_; }
    void setValue(bool v);
    // The picture as 32-bit BMP bytes; fewer than 57 bytes keep the current picture.
    Bytes Imagen() const;
    void setImagen(const Bytes& bytes);
    Colour GradColor1() const { return gradColor1_; }
    void setGradColor1(Colour c);
    Colour GradColor2() const { return gradColor2_; }
    void setGradColor2(Colour c);
    std::int32_t GradientDir() const { return gradientDir_; }
    void setGradientDir(std::int32_t v);
    bool FontBold() const { return font().Bold; }
    void setFontBold(bool v);
    static const char* Version() { return "2.1.0"; }

    // --- ambient values of the host ---
    bool Default() const { return default_; }  // DisplayAsDefault
    void setDefault(bool v);
    bool DesignMode() const { return designMode_; }
    void setDesignMode(bool v) { designMode_ = v; }
    // The parent's pixels behind a see-through (type 11) button; the host hands them over.
    void setBackdrop(const gfx::Canvas& pixels) {
        backdrop_ = pixels;
        hasBackdrop_ = true;
    }

    // --- state for tests and the GUI ---
    bool IsOver() const { return isOver_; }
    bool HasFocus() const { return hasFocus_; }
    int DrawState() const { return drawState_; }
    char32_t AccessKey() const { return accessKey_; }
    gfx::Rect CaptionRect() const { return captionRect_; }
    int PictureX() const { return pictureX_; }
    int PictureY() const { return pictureY_; }
    bool leaveTimerRunning() const;
    ui::ModelClock& leaveClock();
    bool Pressed() const { return drawState_ == 2; }
    struct Scheme {
        Colour Back = 0, Light = 0, Highlight = 0, Shadow = 0, DarkShadow = 0, Fore = 0, ForeOver = 0, Select = 0,
               SelectLight = 0, Mask = 0, BackLight = 0;
    };
    const Scheme& scheme() const { return s_; }

    // Colour arithmetic (SoftBevel halves every amount).
    Colour ShiftColor(Colour c, int amount, bool scaleBlue = false) const;
    static Colour LightenColor(Colour c, int amount);
    // The shaded gradient of type 9: one band of pixels (kind 1 across, 3 down, 5 and 6 diagonal).
    static void PaintGradientBitmap(gfx::Canvas& dc, int X, int Y, int Width, int Height, Colour from, Colour to,
                                    int Kind);
    static void DrawGradient(gfx::Canvas& dc, int X, int Y, int Width, int Height, Colour c1, Colour c2, int Direction,
                             bool Swap);

    // --- input ---
    void userMouseDown(int button = ui::vbLeftButton, int shift = 0, float x = 0, float y = 0) override;
    void userMouseUp(int button = ui::vbLeftButton, int shift = 0, float x = 0, float y = 0) override;
    void userMouseMove(int button = 0, int shift = 0, float x = 0, float y = 0) override;
    void userMouseLeave() override;
    void userClickNotification() override;
    void userDblClick() override;
    void userKeyDown(int keyCode, int shift = 0) override;
    void userKeyPress(int keyAscii) override;
    void userKeyUp(int keyCode, int shift = 0) override;
    // The caption's access key was pressed in the window.
    void userAccessKey();

    bool setProperty(std::string_view name, std::string_view value) override;
    std::optional<std::string> property(std::string_view name) const override;

protected:
    void focusChanged(bool gained) override;
    void attachedToWindow() override;

private:
    // painting (button_paint.cpp)
    void DrawButton(int state, bool force);
    void SetSchemeColors();
    void LayoutCaption();
    void SetAccessKey();
    void MeasureImagen();
    void PlaceImagen();
    void DrawCaption(int state);
    void DrawCaptionEffect(const gfx::Rect& r);
    void CaptionText(const gfx::Rect& r, Colour c);
    void DrawImagen(int state);
    void DrawPicture(int X, int Y, int W, int H, const ui::Image& pic, Colour transparent);
    void BuildWindowRegion();
    void DrawFrame(Colour otl, Colour obr, Colour itl, Colour ibr, int inset, bool outerOnly);
    void DrawFocusRectangle();
    void DrawNormal(int W, int H);
    void DrawPressed(int W, int H);
    void DrawDisabled(int W, int H);
    void Shade(int H, int W, int k, bool highlight);
    void Resize();
    void mark(std::string_view property) { changed(property); }
    Colour sysColour(int index) const;
    bool IsPointerOver() const;
    void leaveTick();
    void clickProcedure();
    void moveFocus(bool forward);

    std::int32_t buttonType_ = 0, colorScheme_ = 0, picturePosition_ = 0, specialEffect_ = 0, gradientDir_ = 0;
    int clientWidth_ = 0, clientHeight_ = 0;
    Colour backColor_ = 0, backOver_ = 0, foreColor_ = 0, foreOver_ = 0, maskColor_ = 0, gradColor1_ = 0,
           gradColor2_ = 0;
    bool useMaskColor_ = false, useGreyscale_ = false, handPointer_ = false, softBevel_ = false, hasFocus_ = false,
         showFocusRect_ = false, drawEnabled_ = true, isOver_ = false, resizeSuspended_ = false,
         checkBoxBehaviour_ = false, value_ = false, default_ = false, designMode_ = false, hasBackdrop_ = false;
    std::int32_t mousePointer_ = 0;
    ui::ImagePtr mouseIcon_, pictureNormal_, pictureOver_;
    std::unique_ptr<imaging::cImage32> imagenDIB_;
    std::string pathIcon_;
    std::string caption_, lastCaption_;
    gfx::Rect faceRect_, captionRect_, captionRectPressed_;
    int captionWidth_ = 0, captionHeight_ = 0;
    int pictureX_ = 0, pictureY_ = 0, pictureWidth_ = 0, pictureHeight_ = 0;
    int captionState_ = 0;
    int lastButton_ = 0, lastKey_ = 0;
    bool pressArmed_ = false;  // a left press on this button waits for its click notification
    int drawState_ = 0;
    char32_t accessKey_ = 0;
    Scheme s_;
    gfx::Canvas backdrop_;
    int lastX_ = -1, lastY_ = -1;  // the pointer in pixels, last seen
    std::unique_ptr<ui::Timer> overTimer_;
    ui::ModelClock ownClock_;
};

using tcButton = CommandButton;

}  // namespace controls
