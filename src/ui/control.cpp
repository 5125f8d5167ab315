/*
 * Implements the state, notifications and input gate shared by the controls of a window. Setters
 * store a value and then tell the observers by property name, while events take another path:
 * through the window's dispatch, or straight to the family's handler when there is no window.
 * Handlers live in the shared family record, so members of one family answer with the same handler
 * and tell themselves apart by index. The user input methods test the whole container chain before
 * raising anything, whereas raise itself makes no such test.
 */
#include "ui/control.h"

#include <algorithm>
#include <stdexcept>

#include "base/number.h"
#include "base/text.h"
#include "ui/window.h"

namespace ui {

namespace {
// Indexed by the numeric value of Kind, so the order must match the enum: Kind::Timer is 5 and
// finds "Timer". A new kind needs its name at the same position in both.
constexpr const char* kKindNames[] = {"TextBox",      "Label",       "ListBox",      "ComboBox",  "PictureBox",
                                      "Timer",        "Frame",       "TabStrip",     "StatusBar", "CheckBox",
                                      "OptionButton", "ProgressBar", "CommandButton"};
}

const char* KindName(Kind k) {
    return kKindNames[static_cast<int>(k)];
}

Kind KindFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kKindNames)); ++i)
        if (name == kKindNames[i]) return static_cast<Kind>(i);
    throw std::invalid_argument("unknown control kind " + std::string(name));
}

// Case and outer spaces are ignored. Text that is neither word nor empty is read as a number, so
// "-1" gives true and "0" gives false.
bool PropertyBool(std::string_view v) {
    std::string t = base::LCase(base::Trim(v));
    if (t == "true") return true;
    if (t == "false" || t.empty()) return false;
    return base::Val(t) != 0;
}
std::string PropertyText(bool v) {
    return v ? "True" : "False";
}

Control::Control(Kind kind) : kind_(kind), family_(std::make_shared<Family>()) {
    // The key -1 matches the initial index_, which marks a control without an array index.
    family_->members[-1] = this;
}

Control::~Control() = default;

const std::string& Control::Name() const {
    return family_->name;
}

std::string Control::displayName() const {
    if (index_ < 0) return Name();
    return Name() + "(" + std::to_string(index_) + ")";
}

void Control::setContainer(Control* container) {
    // Null skips the test, since it stands for the window itself. A refused container throws
    // before container_ changes, so the old parent stays.
    if (container && !container->isContainer())
        throw std::invalid_argument(container->displayName() + " is not a container");
    container_ = container;
    changed("Container");
}

void Control::setEnabled(bool v) {
    enabled_ = v;
    changed("Enabled");
}
void Control::setVisible(bool v) {
    visible_ = v;
    changed("Visible");
}
void Control::setToolTipText(std::string_view v) {
    toolTip_ = v;
    changed("ToolTipText");
}
void Control::setTag(std::string_view v) {
    tag_ = v;
    changed("Tag");
}
void Control::setLeft(int v) {
    // The four single-value setters go through Move, so each gets the size check and observers
    // hear "Geometry", not "Left" or "Width".
    Move(v, geometry_.Top, geometry_.Width, geometry_.Height);
}
void Control::setTop(int v) {
    Move(geometry_.Left, v, geometry_.Width, geometry_.Height);
}
void Control::setWidth(int v) {
    Move(geometry_.Left, geometry_.Top, v, geometry_.Height);
}
void Control::setHeight(int v) {
    Move(geometry_.Left, geometry_.Top, geometry_.Width, v);
}
void Control::Move(int left, int top, int width, int height) {
    // The check comes before the assignment, so a refused size leaves the old geometry whole and
    // notifies nobody. Zero is accepted.
    if (width < 0 || height < 0) throw std::invalid_argument("negative size for " + displayName());
    geometry_ = {left, top, width, height};
    changed("Geometry");
}
void Control::setFont(const Font& f) {
    font_ = f;
    changed("Font");
}
void Control::setForeColor(Colour c) {
    foreColor_ = c;
    changed("ForeColor");
}
void Control::setBackColor(Colour c) {
    backColor_ = c;
    changed("BackColor");
}
void Control::setTabIndex(int v) {
    tabIndex_ = v;
    changed("TabIndex");
}

void Control::ZOrder(int position) {
    // Outside a window there is no stacking order to change, so the call does nothing. Any
    // position but 0 is passed on as false.
    if (window_) window_->bringToFront(*this, position == 0);
}

bool Control::effectivelyEnabled() const {
    // The walk starts at the control itself and ends at the null container, so one disabled
    // ancestor is enough to disable everything inside it, while each control keeps its own flag.
    for (const Control* c = this; c; c = c->container_)
        if (!c->enabled_) return false;
    return true;
}
bool Control::effectivelyVisible() const {
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return false;
    return true;
}

void Control::SetFocus() {
    if (!window_) return;
    // Code that moves the focus to a disabled or hidden control gets an exception, while userFocus
    // ignores the same case silently. The flag passed to setFocusTo tells the two apart.
    if (!acceptsInput()) throw std::logic_error("cannot move the focus to " + displayName());
    window_->setFocusTo(this, false);
}
bool Control::hasFocus() const {
    return window_ && window_->focus() == this;
}

void Control::on(Event e, Handler h) {
    // Stored in the family, so setting it through one member sets it for all of them.
    family_->handlers[e] = std::move(h);
}

void Control::raise(EventArgs& args) {
    // Source and index are overwritten here, so callers need not fill them in. The arguments
    // travel by reference, which lets a handler's changes reach the caller.
    args.source = this;
    args.index = index_;
    if (window_) {
        window_->dispatch(*this, args);
        return;
    }
    auto it = family_->handlers.find(args.event);
    if (it != family_->handlers.end() && it->second) {
        Handler h = it->second;  // a handler may replace itself
        h(args);
    }
}

EventArgs Control::raise(Event e) {
    EventArgs a;
    a.event = e;
    raise(a);
    // Returned so that the caller can read what the handler left in the arguments.
    return a;
}

void Control::raiseMouse(Event e, int button, int shift, float x, float y) {
    EventArgs a;
    a.event = e;
    a.button = button;
    a.shift = shift;
    a.x = x;
    a.y = y;
    raise(a);
}

void Control::raiseKey(Event e, int keyCode, int shift) {
    EventArgs a;
    a.event = e;
    a.keyCode = keyCode;
    a.shift = shift;
    raise(a);
}

int Control::addObserver(Observer o) {
    // Ids count upwards and are not reused after removal, so an old id can't remove a later
    // observer.
    int id = nextObserver_++;
    observers_[id] = std::move(o);
    return id;
}
void Control::removeObserver(int id) {
    observers_.erase(id);
}

void Control::changed(std::string_view property) {
    if (observers_.empty()) return;
    // Iterating over a copy lets an observer add or remove observers during the call. One removed
    // in this round may still be called from the copy; one added waits for the next change.
    auto copy = observers_;
    for (auto& [id, o] : copy)
        if (o) o(*this, property);
}

namespace {
Colour colourOf(std::string_view v) {
    // Goes through 64 bits so that signed and unsigned spellings meet: -2147483640 and 2147483656
    // both become 0x80000008.
    return static_cast<Colour>(static_cast<std::int64_t>(base::Val(v)) & 0xFFFFFFFFll);
}
}  // namespace

// Names match exactly, including case. Values go through the ordinary setters, so overrides, size
// checks and observer calls apply here too.
bool Control::setProperty(std::string_view name, std::string_view value) {
    if (name == "Enabled")
        setEnabled(PropertyBool(value));
    else if (name == "Visible")
        setVisible(PropertyBool(value));
    else if (name == "ToolTipText")
        setToolTipText(value);
    else if (name == "Tag")
        setTag(value);
    else if (name == "Left")
        setLeft(base::CLng(base::Val(value)));
    else if (name == "Top")
        setTop(base::CLng(base::Val(value)));
    else if (name == "Width")
        setWidth(base::CLng(base::Val(value)));
    else if (name == "Height")
        setHeight(base::CLng(base::Val(value)));
    else if (name == "ForeColor")
        setForeColor(colourOf(value));
    else if (name == "BackColor")
        setBackColor(colourOf(value));
    else if (name == "TabIndex")
        setTabIndex(base::CInt(base::Val(value)));
    else if (name == "FontName") {
        // Each font branch changes one field of a copy and assigns the whole font, so the other
        // fields survive and setFont does the notifying.
        Font f = font_;
        f.Name = value;
        setFont(f);
    } else if (name == "FontSize") {
        Font f = font_;
        f.Size = base::Val(value);
        setFont(f);
    } else if (name == "FontBold") {
        Font f = font_;
        f.Bold = PropertyBool(value);
        setFont(f);
    } else if (name == "FontItalic") {
        Font f = font_;
        f.Italic = PropertyBool(value);
        setFont(f);
    } else if (name == "FontUnderline") {
        Font f = font_;
        f.Underline = PropertyBool(value);
        setFont(f);
    } else
        return false;
    return true;
}

std::optional<std::string> Control::property(std::string_view name) const {
    if (name == "Name") return Name();
    // Name and Index can be read by name, but setProperty refuses them.
    if (name == "Index") return std::to_string(index_);
    if (name == "Enabled") return PropertyText(enabled_);
    if (name == "Visible") return PropertyText(visible_);
    if (name == "ToolTipText") return toolTip_;
    if (name == "Tag") return tag_;
    if (name == "Left") return std::to_string(geometry_.Left);
    if (name == "Top") return std::to_string(geometry_.Top);
    if (name == "Width") return std::to_string(geometry_.Width);
    if (name == "Height") return std::to_string(geometry_.Height);
    if (name == "ForeColor") return std::to_string(foreColor_);
    if (name == "BackColor") return std::to_string(backColor_);
    if (name == "TabIndex") return std::to_string(tabIndex_);
    if (name == "FontName") return font_.Name;
    if (name == "FontSize") return base::FormatGeneral(font_.Size);
    if (name == "FontBold") return PropertyText(font_.Bold);
    if (name == "FontItalic") return PropertyText(font_.Italic);
    return std::nullopt;
}

// --- user input ---

void Control::userClick(int button, int shift, float x, float y) {
    if (!acceptsInput()) return;
    // Each step tests acceptsInput again, so a MouseDown handler that disables or hides the
    // control also suppresses the MouseUp and the click.
    userMouseDown(button, shift, x, y);
    userMouseUp(button, shift, x, y);
    if (button == vbLeftButton) userClickNotification();
}

void Control::userMouseDown(int button, int shift, float x, float y) {
    if (!acceptsInput()) return;
    pointerInside_ = true;
    raiseMouse(Event::MouseDown, button, shift, x, y);
}
void Control::userMouseUp(int button, int shift, float x, float y) {
    if (!acceptsInput()) return;
    raiseMouse(Event::MouseUp, button, shift, x, y);
}
void Control::userMouseMove(int button, int shift, float x, float y) {
    // Set before the input test, so the pointer is tracked over a disabled control as well.
    pointerInside_ = true;
    if (!acceptsInput()) return;
    raiseMouse(Event::MouseMove, button, shift, x, y);
}
void Control::userMouseLeave() {
    pointerInside_ = false;
}
void Control::userClickNotification() {
    if (!acceptsInput()) return;
    raise(Event::Click);
}
void Control::userDblClick() {
    if (!acceptsInput()) return;
    raise(Event::DblClick);
}

namespace {
// The character a key gives (0 when none), as the keyboard gives it on a plain layout.
int keyAsciiOf(int keyCode, int shift) {
    // Letter key codes are the capitals, so A (65) without shift gives 97, "a". Shift has no
    // effect on the digits below.
    if (keyCode >= 'A' && keyCode <= 'Z') return (shift & vbShiftMask) ? keyCode : keyCode + 32;
    if (keyCode >= '0' && keyCode <= '9') return keyCode;
    if (keyCode == vbKeySpace || keyCode == vbKeyReturn || keyCode == vbKeyBack || keyCode == vbKeyEscape)
        return keyCode;
    return 0;
}
}  // namespace

void Control::userKey(int keyCode, int shift) {
    if (!acceptsInput()) return;
    userKeyDown(keyCode, shift);
    // Keys that give no character, such as arrows, skip KeyPress but still raise KeyDown and
    // KeyUp.
    if (int ascii = keyAsciiOf(keyCode, shift)) userKeyPress(ascii);
    userKeyUp(keyCode, shift);
}
void Control::userKeyDown(int keyCode, int shift) {
    if (!acceptsInput()) return;
    raiseKey(Event::KeyDown, keyCode, shift);
}
void Control::userKeyPress(int keyAscii) {
    if (!acceptsInput()) return;
    EventArgs a;
    a.event = Event::KeyPress;
    a.keyAscii = keyAscii;
    raise(a);
}
void Control::userKeyUp(int keyCode, int shift) {
    if (!acceptsInput()) return;
    raiseKey(Event::KeyUp, keyCode, shift);
}
void Control::userType(std::string_view text) {
    // Goes by code point, not by byte: "中" takes three bytes in UTF-8 but raises one KeyPress,
    // with 20013.
    for (char32_t c : base::ToUtf32(text)) userKeyPress(static_cast<int>(c));
}
void Control::userDropFiles(const std::vector<std::string>& files, int button, int shift, float x, float y) {
    if (!acceptsInput()) return;
    EventArgs a;
    a.event = Event::OLEDragDrop;
    // The whole list travels in one event, however many files were dropped.
    a.files = files;
    a.button = button;
    a.shift = shift;
    a.x = x;
    a.y = y;
    raise(a);
}
void Control::userFocus() {
    if (!window_ || !acceptsInput()) return;
    window_->setFocusTo(this, true);
}

}  // namespace ui
