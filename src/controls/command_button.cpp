/*
 * Holds the state of an owner-drawn button and turns property changes and input into repaints and
 * events. Property setters store a value, redo the colours or layout that depend on it, and call
 * DrawButton with state 0 (at rest) or the current drawState_. Mouse clicks take two steps:
 * userMouseDown arms the press and userClickNotification spends it, while the access key and the
 * space bar have their own paths to Click. Hover starts in userMouseMove and is ended by a polling
 * timer, so isOver_ and that timer have to be kept in step.
 */
#include "controls/command_button.h"

#include <algorithm>
#include <stdexcept>

#include "base/number.h"
#include "controls/button_pictures.h"
#include "ui/window.h"

namespace controls {

// Starts the button as a stored instance with an empty bag, so the defaults in ReadProperties are
// the defaults of a new object. The timer stays off until the pointer enters, and it runs on the
// button's own clock until a window supplies one.
CommandButton::CommandButton()
    : ui::Control(ui::Kind::CommandButton),
      imagenDIB_(std::make_unique<imaging::cImage32>()),
      overTimer_(std::make_unique<ui::Timer>()) {
    overTimer_->setEnabled(false);
    overTimer_->setInterval(3);
    overTimer_->on(ui::Event::Timer, [this](ui::EventArgs&) { leaveTick(); });
    overTimer_->attach(&ownClock_);
    // A control of a window table is a stored instance with no keys; the table's rows set the rest.
    ReadProperties(PropertyBag());
    SetSchemeColors();  // as the show that follows in a window
    // The button observes itself: geometry and visibility changes made through the base class
    // reach Resize, Show and Hide this way.
    addObserver([this](ui::Control&, std::string_view p) {
        if (p == "Geometry")
            Resize();
        else if (p == "Visible")
            Visible() ? Show() : Hide();
    });
}

CommandButton::~CommandButton() {
    // ownClock_ is declared after overTimer_ and so is destroyed before it. Detaching here keeps
    // the timer from holding a clock that is already gone.
    overTimer_->attach(nullptr);
}

void CommandButton::attachedToWindow() {
    // From now on hover polling follows the window's clock instead of ownClock_; leaveClock makes
    // the same choice for its callers.
    overTimer_->attach(&window()->clock());
}

bool CommandButton::leaveTimerRunning() const {
    return overTimer_->Enabled();
}
ui::ModelClock& CommandButton::leaveClock() {
    return window() ? window()->clock() : ownClock_;
}

// ---------------- lifecycle ----------------

void CommandButton::InitNew(std::string_view displayName, const ui::Font& ambientFont) {
    // The base setters are named explicitly here to bypass this class's overrides, which would
    // repaint while the other values are still being set.
    ui::Control::setEnabled(true);
    showFocusRect_ = true;
    useMaskColor_ = true;
    caption_ = displayName;
    ui::Control::setFont(ambientFont);
    buttonType_ = 2;
    colorScheme_ = 1;
    // Must run before the next two lines, which copy the face and text colours of the scheme into
    // the stored colours.
    SetSchemeColors();
    backColor_ = backOver_ = s_.Back;
    foreColor_ = foreOver_ = s_.Fore;
    maskColor_ = 0x00C0C0C0;
    gradColor1_ = gradColor2_ = 0;
    LayoutCaption();
}

// Fills the fields directly rather than through the setters, so one load doesn't cause a repaint
// per value. Each key has a default for bags that lack it, and WriteProperties uses the same key
// names, so a renamed key must change in both.
void CommandButton::ReadProperties(const PropertyBag& bag) {
    auto I = [&](const char* k, std::int64_t d) { return bag.ReadInt(k, d); };
    auto Bo = [&](const char* k, bool d) { return bag.Read<bool>(k, d); };
    auto C = [&](const char* k, Colour d) { return static_cast<Colour>(bag.Read<std::int64_t>(k, d)); };
    buttonType_ = I("BTYPE", 2);
    caption_ = bag.Read<std::string>("TX", "");
    bool enabled = Bo("ENAB", true);
    ui::Control::setFont(bag.Read<ui::Font>("FONT", font()));
    colorScheme_ = I("COLTYPE", 1);
    showFocusRect_ = Bo("FOCUSR", true);
    backColor_ = C("BCOL", sysColour(15));
    // The default is the BCOL value just read, so an instance without BCOLO hovers in its normal
    // back colour. The order of the two reads matters, as it does for FCOL and FCOLO below.
    backOver_ = C("BCOLO", backColor_);
    foreColor_ = C("FCOL", sysColour(18));
    foreOver_ = C("FCOLO", foreColor_);
    maskColor_ = C("MCOL", 0x00C0C0C0);
    mousePointer_ = I("MPTR", 0);
    mouseIcon_ = bag.Read<ui::ImagePtr>("MICON", nullptr);
    pictureNormal_ = bag.Read<ui::ImagePtr>("PICN", nullptr);
    pictureOver_ = bag.Read<ui::ImagePtr>("PICH", nullptr);
    useMaskColor_ = Bo("UMCOL", true);
    softBevel_ = Bo("SOFT", false);
    picturePosition_ = I("PICPOS", 0);
    useGreyscale_ = Bo("NGREY", false);
    specialEffect_ = I("FX", 0);
    setHandPointer(Bo("HAND", false));
    checkBoxBehaviour_ = Bo("CHECK", false);
    value_ = Bo("VALUE", false);
    pathIcon_ = bag.Read<std::string>("PATHICON", "");
    gradColor1_ = C("GCOLOR1", sysColour(15));
    gradColor2_ = C("GCOLOR2", sysColour(15));
    gradientDir_ = I("GRADDIR", 0);
    // A picture the readers refuse leaves the button without one; the values above stay read.
    Bytes pic = bag.Read<Bytes>("PICPNG", Bytes());
    // Drops the old picture first, so an absent or refused PICPNG can't leave the previous one on
    // the button.
    imagenDIB_->DestroyDIB();
    if (!pic.empty()) imagenDIB_->LoadPicture_Stream(pic, 0, 0, 0, 0, false);
    ui::Control::setEnabled(enabled);
    ui::Control::setBackColor(backColor_);
    ui::Control::setForeColor(foreColor_);
    // The picture is measured before the caption is laid out, the same order as in setImagen and
    // setPictureNormal.
    MeasureImagen();
    LayoutCaption();
    SetAccessKey();
}

void CommandButton::WriteProperties(PropertyBag& bag) const {
    auto I = [&](const char* k, std::int64_t v) { bag.Write<std::int64_t>(k, v); };
    auto Bo = [&](const char* k, bool v) { bag.Write<bool>(k, v); };
    I("BTYPE", buttonType_);
    bag.Write<std::string>("TX", caption_);
    Bo("ENAB", Enabled());
    bag.Write<ui::Font>("FONT", font());
    I("COLTYPE", colorScheme_);
    Bo("FOCUSR", showFocusRect_);
    I("BCOL", backColor_);
    I("BCOLO", backOver_);
    I("FCOL", foreColor_);
    I("FCOLO", foreOver_);
    I("MCOL", maskColor_);
    I("MPTR", mousePointer_);
    bag.Write<ui::ImagePtr>("MICON", mouseIcon_);
    bag.Write<ui::ImagePtr>("PICN", pictureNormal_, ui::ImagePtr());
    bag.Write<ui::ImagePtr>("PICH", pictureOver_, ui::ImagePtr());
    Bo("UMCOL", useMaskColor_);
    Bo("SOFT", softBevel_);
    I("PICPOS", picturePosition_);
    Bo("NGREY", useGreyscale_);
    I("FX", specialEffect_);
    Bo("HAND", handPointer_);
    Bo("CHECK", checkBoxBehaviour_);
    Bo("VALUE", value_);
    bag.Write<std::string>("PATHICON", pathIcon_);
    // Stores the picture as Imagen encodes it now, not the bytes it was once loaded from.
    bag.Write<Bytes>("PICPNG", Imagen());
    I("GCOLOR1", gradColor1_);
    I("GCOLOR2", gradColor2_);
    I("GRADDIR", gradientDir_);
}

// Recomputes everything that depends on size or type: pixel size, face rectangle, caption layout
// and window region, then repaints. For 80 by 24 pixels, type 2 gives a face of {4, 4, 76, 20} and
// type 7 gives {3, 3, 77, 21}. Type 14 starts at {5, 5, 75, 19} and is then moved by one pixel to
// {6, 6, 76, 20}.
void CommandButton::Resize() {
    if (resizeSuspended_) return;
    clientWidth_ = ToPixels(Width());
    clientHeight_ = ToPixels(Height());
    int inset = buttonType_ >= 7 && buttonType_ <= 13 ? 3 : buttonType_ == 14 ? 5 : 4;
    faceRect_ = {inset, inset, clientWidth_ - inset, clientHeight_ - inset};
    if (buttonType_ == 14) faceRect_ = faceRect_.offset(1, 1);
    LayoutCaption();
    BuildWindowRegion();
    if (clientHeight_ != 0) DrawButton(0, true);
}

void CommandButton::Show() {
    drawEnabled_ = true;
    SetSchemeColors();
    DrawButton(0, true);
}

void CommandButton::Hide() {
    drawEnabled_ = false;
}

void CommandButton::Refresh() {
    SetSchemeColors();
    LayoutCaption();
    // Ends an earlier Hide or DisableRefresh, so a caller can suspend drawing, change several
    // properties and finish with one Refresh. Unlike Show, it repaints in the current state.
    drawEnabled_ = true;
    DrawButton(drawState_, true);
    ui::Control::Refresh();  // and the window shows it now
}

// ---------------- properties ----------------

void CommandButton::setButtonType(std::int32_t v) {
    buttonType_ = v;
    // Only the designer forces bold for type 5; at run time the font stays as it is.
    if (designMode_ && v == 5) {
        ui::Font f = font();
        f.Bold = true;
        ui::Control::setFont(f);
    }
    // The face inset depends on the type, so a new type needs the whole resize path and not just a
    // repaint.
    Resize();
    mark("ButtonType");
}

void CommandButton::setCaption(std::string_view c) {
    caption_ = c;
    SetAccessKey();
    LayoutCaption();
    DrawButton(0, true);
    mark("Caption");
}

void CommandButton::setEnabled(bool v) {
    // The window's enabled state first: the repaint reads it to choose the disabled look.
    ui::Control::setEnabled(v);
    if (!v) {
        // A disabled button must not keep polling. Hover ends silently here, with no MouseOut, and
        // the first move after enabling counts as a new entry.
        overTimer_->setEnabled(false);
        isOver_ = false;
    }
    DrawButton(0, true);
}

void CommandButton::setFont(const ui::Font& f) {
    ui::Control::setFont(f);
    LayoutCaption();
    DrawButton(0, true);
}

void CommandButton::setFontBold(bool v) {
    ui::Font f = font();
    f.Bold = v;
    ui::Control::setFont(f);
    LayoutCaption();
    DrawButton(0, true);
}

void CommandButton::setColorScheme(std::int32_t v) {
    colorScheme_ = v;
    SetSchemeColors();
    DrawButton(0, true);
    mark("ColorScheme");
}

void CommandButton::setShowFocusRect(bool v) {
    showFocusRect_ = v;
    DrawButton(drawState_, true);
    mark("ShowFocusRect");
}

void CommandButton::setBackColor(Colour c) {
    backColor_ = c;
    // In the designer the hover colour follows the normal one, so BackOver has to be set after
    // BackColor to differ. At run time the two are independent; setForeColor works the same way.
    if (designMode_) backOver_ = c;
    SetSchemeColors();
    DrawButton(drawState_, true);
    ui::Control::setBackColor(c);  // marks
}

void CommandButton::setBackOver(Colour c) {
    backOver_ = c;
    SetSchemeColors();
    DrawButton(drawState_, true);
    mark("BackOver");
}

void CommandButton::setForeColor(Colour c) {
    foreColor_ = c;
    if (designMode_) foreOver_ = c;
    SetSchemeColors();
    DrawButton(drawState_, true);
    ui::Control::setForeColor(c);
}

void CommandButton::setForeOver(Colour c) {
    foreOver_ = c;
    SetSchemeColors();
    DrawButton(drawState_, true);
    mark("ForeOver");
}

void CommandButton::setMaskColor(Colour c) {
    maskColor_ = c;
    SetSchemeColors();
    DrawButton(drawState_, true);
    mark("MaskColor");
}

void CommandButton::setMousePointer(std::int32_t v) {
    // Checked before the assignment, so a rejected value leaves the old pointer in place and
    // notifies no one.
    if (v < -32768 || v > 32767) throw std::overflow_error("MousePointer");
    mousePointer_ = v;
    mark("MousePointer");
}

void CommandButton::setMouseIcon(ui::ImagePtr p) {
    mouseIcon_ = std::move(p);
    mark("MouseIcon");
}

void CommandButton::setPictureNormal(ui::ImagePtr p) {
    pictureNormal_ = std::move(p);
    MeasureImagen();
    LayoutCaption();
    DrawButton(drawState_, true);
    mark("PictureNormal");
}

void CommandButton::setPictureOver(ui::ImagePtr p) {
    pictureOver_ = std::move(p);
    // The hover picture matters only while the pointer is over the button, so otherwise no repaint
    // is needed.
    if (isOver_) DrawButton(drawState_, true);
    mark("PictureOver");
}

void CommandButton::setUseMaskColor(bool v) {
    useMaskColor_ = v;
    if (pictureNormal_) DrawButton(drawState_, true);
    mark("UseMaskColor");
}

void CommandButton::setSoftBevel(bool v) {
    softBevel_ = v;
    SetSchemeColors();
    DrawButton(drawState_, true);
    mark("SoftBevel");
}

void CommandButton::setPicturePosition(std::int32_t v) {
    picturePosition_ = v;
    mark("PicturePosition");
    LayoutCaption();
    DrawButton(drawState_, true);
}

void CommandButton::setUseGreyscale(bool v) {
    useGreyscale_ = v;
    mark("UseGreyscale");
}

void CommandButton::setSpecialEffect(std::int32_t v) {
    specialEffect_ = v;
    DrawButton(drawState_, true);
    mark("SpecialEffect");
}

void CommandButton::setHandPointer(bool v) {
    handPointer_ = v;
    // The program carries no cursor picture of its own: the hand is the toolkit's hand cursor.
    mouseIcon_ = nullptr;
    // 99 together with an empty icon is the combination UsesHandCursor tests for. Turning the
    // property off also clears the icon and sets the pointer to 1.
    mousePointer_ = v ? 99 : 1;
    mark("HandPointer");
}

void CommandButton::setCheckBoxBehaviour(bool v) {
    checkBoxBehaviour_ = v;
    DrawButton(drawState_, true);
    mark("CheckBoxBehaviour");
}

void CommandButton::setValue(bool v) {
    value_ = v;
    // The value is stored in either case but affects the look only in check box mode. Setting it
    // from code raises no Click.
    if (checkBoxBehaviour_) DrawButton(0, true);
    mark("Value");
}

Bytes CommandButton::Imagen() const {
    Bytes out;
    imagenDIB_->SaveToStream(out);
    return out;
}

void CommandButton::setImagen(const Bytes& bytes) {
    // Unlike ReadProperties, this doesn't destroy the current picture first, which is how bytes
    // that are too short can leave it in place.
    imagenDIB_->LoadPicture_Stream(bytes, 0, 0, 0, 0, false);
    MeasureImagen();
    LayoutCaption();
    DrawButton(drawState_, true);
    mark("Imagen");
}

void CommandButton::setGradColor1(Colour c) {
    gradColor1_ = c;
    DrawButton(drawState_, true);
    mark("GradColor1");
}
void CommandButton::setGradColor2(Colour c) {
    gradColor2_ = c;
    DrawButton(drawState_, true);
    mark("GradColor2");
}
void CommandButton::setGradientDir(std::int32_t v) {
    gradientDir_ = v;
    DrawButton(drawState_, true);
    mark("GradientDir");
}

void CommandButton::setDefault(bool v) {
    // An ambient value from the host, not a stored property, so it repaints without a change
    // notification.
    default_ = v;
    DrawButton(drawState_, true);
}

namespace {
std::int32_t i32(std::string_view v) {
    return base::CLng(base::Val(v));
}
// Goes through 64 bits and keeps the low 32, so signed and unsigned spellings of a colour agree:
// -2147483633 and 2147483663 both become 0x8000000F.
ui::Colour colour(std::string_view v) {
    return static_cast<ui::Colour>(static_cast<std::int64_t>(base::Val(v)) & 0xFFFFFFFFll);
}
}  // namespace

// Sends each text value through the matching setter, so it repaints and notifies just as a call
// from code does. Names not listed go to the base class, whose result is returned. An unknown
// Picture name yields no bytes, and setImagen then keeps the current picture.
bool CommandButton::setProperty(std::string_view name, std::string_view v) {
    if (name == "Caption")
        setCaption(v);
    else if (name == "ButtonType")
        setButtonType(i32(v));
    else if (name == "ColorScheme")
        setColorScheme(i32(v));
    else if (name == "BackOver")
        setBackOver(colour(v));
    else if (name == "ForeOver")
        setForeOver(colour(v));
    else if (name == "MaskColor")
        setMaskColor(colour(v));
    else if (name == "MousePointer")
        setMousePointer(i32(v));
    else if (name == "UseMaskColor")
        setUseMaskColor(ui::PropertyBool(v));
    else if (name == "SoftBevel")
        setSoftBevel(ui::PropertyBool(v));
    else if (name == "PicturePosition")
        setPicturePosition(i32(v));
    else if (name == "SpecialEffect")
        setSpecialEffect(i32(v));
    else if (name == "HandPointer")
        setHandPointer(ui::PropertyBool(v));
    else if (name == "ShowFocusRect")
        setShowFocusRect(ui::PropertyBool(v));
    else if (name == "CheckBoxBehaviour")
        setCheckBoxBehaviour(ui::PropertyBool(v));
    else if (name == "Value")
        setValue(ui::PropertyBool(v));
    else if (name == "GradColor1")
        setGradColor1(colour(v));
    else if (name == "GradColor2")
        setGradColor2(colour(v));
    else if (name == "GradientDir")
        setGradientDir(i32(v));
    else if (name == "Default")
        setDefault(ui::PropertyBool(v));
    else if (name == "Picture")
        setImagen(ButtonPicture(v));  // one of the program's own pictures
    else
        return ui::Control::setProperty(name, v);
    return true;
}

std::optional<std::string> CommandButton::property(std::string_view name) const {
    if (name == "Caption") return caption_;
    if (name == "ButtonType") return std::to_string(buttonType_);
    if (name == "ColorScheme") return std::to_string(colorScheme_);
    if (name == "PicturePosition") return std::to_string(picturePosition_);
    if (name == "Value") return ui::PropertyText(value_);
    if (name == "Version") return std::string(Version());
    return ui::Control::property(name);
}

// ---------------- input ----------------

bool CommandButton::IsPointerOver() const {
    if (!pointerInside()) return false;
    // A shape of zero width means the button has no special outline, so the whole control counts.
    // Otherwise the last pointer position, in pixels, must lie within the shape.
    return shape_.Width() == 0 || shape_.Contains(lastX_, lastY_);
}

void CommandButton::userMouseDown(int button, int shift, float x, float y) {
    setPointerInside(true);
    if (!acceptsInput()) return;
    ui::EventArgs a;
    a.event = ui::Event::MouseDown;
    a.button = button, a.shift = shift, a.x = x, a.y = y;
    raise(a);
    // Read from the event arguments after the event, not from the parameter, so what they hold
    // once it has been raised decides. clickProcedure later refuses unless this is 1.
    lastButton_ = a.button;
    pressArmed_ = a.button == ui::vbLeftButton;
    if (a.button != ui::vbRightButton) DrawButton(2, false);
}

void CommandButton::userMouseMove(int button, int shift, float x, float y) {
    setPointerInside(true);
    // Stored before the input check, so the position stays current even while the button is
    // disabled.
    lastX_ = static_cast<int>(x) / ui::kTwipsPerPixel;
    lastY_ = static_cast<int>(y) / ui::kTwipsPerPixel;
    if (!acceptsInput()) return;
    ui::EventArgs a;
    a.event = ui::Event::MouseMove;
    a.button = button, a.shift = shift, a.x = x, a.y = y;
    raise(a);
    if (a.button >= 2) return;
    // Inside the control but outside its shape: only the look goes back to rest. isOver_ and the
    // timer are left for leaveTick, which raises the MouseOut.
    if (!IsPointerOver()) {
        DrawButton(0, false);
        return;
    }
    // isOver_ makes this branch run once per entry, so further moves start nothing and raise no
    // second MouseOver.
    if (a.button == 0 && !isOver_) {
        overTimer_->setEnabled(true);
        isOver_ = true;
        DrawButton(0, true);
        raise(ui::Event::MouseOver);
    } else if (a.button == 1) {
        // Hover is set just for the duration of the pressed drawing. It is false afterwards, so
        // the first move with no button held counts as an entry and raises MouseOver again.
        isOver_ = true;
        DrawButton(2, false);
        isOver_ = false;
    }
}

void CommandButton::userMouseLeave() {
    // The hover look isn't ended here; leaveTick does that at its next tick, once IsPointerOver is
    // false.
    ui::Control::userMouseLeave();
}

void CommandButton::userMouseUp(int button, int shift, float x, float y) {
    if (!acceptsInput()) {
        pressArmed_ = false;  // a press that the disabling interrupted clicks nothing
        return;
    }
    ui::EventArgs a;
    a.event = ui::Event::MouseUp;
    a.button = button, a.shift = shift, a.x = x, a.y = y;
    raise(a);
    // Restores the resting look only. The Click comes from userClickNotification, so raising it
    // here as well would double it.
    if (a.button != ui::vbRightButton) DrawButton(0, false);
}

void CommandButton::clickProcedure() {
    if (lastButton_ != 1 || !Enabled()) return;
    // Toggled before the event, so a Click handler reads the new value, the reverse of CheckBox,
    // whose handler reads the old one.
    if (checkBoxBehaviour_) value_ = !value_;
    DrawButton(0, true);
    raise(ui::Event::Click);
}

void CommandButton::userClickNotification() {
    // One Click per press: a notification without a left press of its own is ignored.
    bool armed = pressArmed_;
    // Cleared before any return or event, so the press is spent even if the button was disabled
    // meanwhile, and a second notification finds nothing armed.
    pressArmed_ = false;
    if (!armed || !acceptsInput()) return;
    clickProcedure();
}

void CommandButton::userDblClick() {
    if (!acceptsInput() || lastButton_ != 1) return;
    // Replays the second press of a double click as a normal left press, which arms it for its own
    // Click. The MouseDown event then carries position 0, 0 and no shift state.
    userMouseDown(ui::vbLeftButton, 0, 0, 0);
}

void CommandButton::userAccessKey() {
    if (!acceptsInput()) return;
    // No mouse button was involved, but clickProcedure accepts only 1 here. Without this line an
    // access key used after a right click would do nothing.
    lastButton_ = 1;
    clickProcedure();
}

void CommandButton::userKeyDown(int keyCode, int shift) {
    if (!acceptsInput()) return;
    ui::EventArgs a;
    a.event = ui::Event::KeyDown;
    a.keyCode = keyCode, a.shift = shift;
    raise(a);
    // Remembered for userKeyUp, which needs to know that Space was pressed here and not on another
    // control.
    lastKey_ = a.keyCode;
    if (a.keyCode == ui::vbKeySpace)
        DrawButton(2, false);
    else if (a.keyCode == ui::vbKeyLeft || a.keyCode == ui::vbKeyUp)
        moveFocus(false);
    else if (a.keyCode == ui::vbKeyRight || a.keyCode == ui::vbKeyDown)
        moveFocus(true);
}

void CommandButton::userKeyUp(int keyCode, int shift) {
    if (!acceptsInput()) return;
    ui::EventArgs a;
    a.event = ui::Event::KeyUp;
    a.keyCode = keyCode, a.shift = shift;
    raise(a);
    // Only a Space that went down on this button clicks it; the key state ends with the key.
    bool spaceDown = lastKey_ == ui::vbKeySpace;
    lastKey_ = 0;
    if (spaceDown && a.keyCode == ui::vbKeySpace) {
        // Does the work of clickProcedure without its lastButton_ test, so Space still clicks
        // after a right click left 2 there.
        if (checkBoxBehaviour_) value_ = !value_;
        DrawButton(0, false);
        raise(ui::Event::Click);
    }
}

void CommandButton::userKeyPress(int keyAscii) {
    if (!acceptsInput()) return;
    ui::EventArgs a;
    a.event = ui::Event::KeyPress;
    a.keyAscii = keyAscii;
    raise(a);
}

void CommandButton::focusChanged(bool gained) {
    hasFocus_ = gained;
    // Forgets a Space still held down, so letting it go after focus has moved away and back
    // doesn't click.
    if (!gained) lastKey_ = 0;
    DrawButton(drawState_, true);
}

// Gives focus to the next or previous control in TabIndex order, wrapping at both ends. Kinds that
// take no focus, such as labels and timers, are skipped.
void CommandButton::moveFocus(bool forward) {
    ui::Window* w = window();
    if (!w) return;
    std::vector<ui::Control*> order;
    for (ui::Control* c : w->controls()) {
        switch (c->kind()) {
            case ui::Kind::Label:
            case ui::Kind::Frame:
            case ui::Kind::Timer:
            case ui::Kind::PictureBox:
            case ui::Kind::StatusBar:
            case ui::Kind::ProgressBar:
                continue;
            default:
                break;
        }
        // This button is listed even when it no longer accepts input, for example after its
        // KeyDown handler disabled it, because its own place is the starting point of the move.
        if (c == this || c->acceptsInput()) order.push_back(c);
    }
    // A stable sort keeps controls with equal TabIndex in the window's order, so the arrow keys
    // visit them predictably.
    std::stable_sort(order.begin(), order.end(),
                     [](ui::Control* a, ui::Control* b) { return a->TabIndex() < b->TabIndex(); });
    auto it = std::find(order.begin(), order.end(), this);
    if (it == order.end() || order.size() < 2) return;
    size_t i = static_cast<size_t>(it - order.begin());
    size_t n = order.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero. With three
    // controls, back from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    order[forward ? (i + 1) % n : (i + n - 1) % n]->userFocus();
}

// Polls while the button is hovered and does nothing until the pointer has left the control or its
// shape.
void CommandButton::leaveTick() {
    if (IsPointerOver()) return;
    // The timer and the flag are reset before MouseOut is raised, so its handler sees the hover
    // already ended and one departure gives one event.
    overTimer_->setEnabled(false);
    isOver_ = false;
    DrawButton(0, true);
    raise(ui::Event::MouseOut);
}

}  // namespace controls
