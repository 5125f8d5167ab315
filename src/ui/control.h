#pragma once
// ui::Control: the toolkit-neutral base of every control of a window.
//
// Properties keep the classic names (Name, Index, Enabled, Visible, ToolTipText, Tag, Left, Top,
// Width, Height, Font, ForeColor, BackColor); getters are the name, setters set<Name>. Setters
// never raise notifications unless the kind says so (ListIndex raises Click, Text raises Change).
// Every setter reports the change to observers (the GUI keeps its widget in step that way).
//
// User input enters through the user* methods, exactly as the GUI forwards it and as tests play
// it; a control that is disabled or hidden (itself or through a container) ignores user input.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/events.h"
#include "ui/types.h"

namespace ui {

enum class Kind {
    TextBox,
    Label,
    ListBox,
    ComboBox,
    PictureBox,
    Timer,
    Frame,
    TabStrip,
    StatusBar,
    // owner-drawn kinds, models in controls/
    CheckBox,
    OptionButton,
    ProgressBar,
    CommandButton,
};
const char* KindName(Kind k);
// Parses a kind name as KindName writes it; throws std::invalid_argument for an unknown name.
Kind KindFromName(std::string_view name);

class Window;
struct Family;

class Control {
public:
    explicit Control(Kind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }

    // Identity. A control outside a window has its own one-member family.
    const std::string& Name() const;
    int Index() const { return index_; }  // -1 for a control that is not in a family
    std::string displayName() const;      // "txtPage(3)" or "chkPDF"
    Window* window() const { return window_; }
    Control* Container() const { return container_; }  // nullptr: the window itself
    void setContainer(Control* container);
    bool isContainer() const { return kind_ == Kind::Frame || kind_ == Kind::PictureBox; }

    // Common properties.
    bool Enabled() const { return enabled_; }
    virtual void setEnabled(bool v);
    bool Visible() const { return visible_; }
    void setVisible(bool v);
    const std::string& ToolTipText() const { return toolTip_; }
    void setToolTipText(std::string_view v);
    const std::string& Tag() const { return tag_; }
    void setTag(std::string_view v);
    int Left() const { return geometry_.Left; }
    int Top() const { return geometry_.Top; }
    int Width() const { return geometry_.Width; }
    int Height() const { return geometry_.Height; }
    const Geometry& geometry() const { return geometry_; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void Move(int left, int top, int width, int height);
    const Font& font() const { return font_; }
    virtual void setFont(const Font& f);
    Colour ForeColor() const { return foreColor_; }
    virtual void setForeColor(Colour c);
    Colour BackColor() const { return backColor_; }
    virtual void setBackColor(Colour c);
    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int v);
    // Asks the GUI to repaint the control now (long loops call it before DoEvents).
    void Refresh() { changed("Refresh"); }
    // ZOrder(0) brings the control to the front of its container, ZOrder(1) sends it to the back.
    void ZOrder(int position = 0);

    // Enabled/visible all the way up the container chain: only then does user input reach it.
    bool effectivelyEnabled() const;
    bool effectivelyVisible() const;
    bool acceptsInput() const { return effectivelyEnabled() && effectivelyVisible(); }

    // Focus (within the window).
    void SetFocus();
    bool hasFocus() const;

    // Sets the handler of this control's family for one event (replaces any earlier one).
    void on(Event e, Handler h);
    // Raises a notification: the window's trace sees it first, then the family's handler.
    void raise(EventArgs& args);
    EventArgs raise(Event e);  // convenience for argument-less notifications

    // Observers of property changes: called with the property name after every setter.
    using Observer = std::function<void(Control&, std::string_view property)>;
    int addObserver(Observer o);
    void removeObserver(int id);

    // Properties by name (the window table's kind-specific extras, generic code). The text is
    // converted as the classic property assignment converts it ("True"/"-1"/"1" are true).
    // setProperty returns false for a name the kind does not have.
    virtual bool setProperty(std::string_view name, std::string_view value);
    virtual std::optional<std::string> property(std::string_view name) const;

    // --- user input entry points ---
    // A full mouse click: MouseDown, MouseUp and, for the left button, the click notification.
    void userClick(int button = vbLeftButton, int shift = 0, float x = 0, float y = 0);
    virtual void userMouseDown(int button = vbLeftButton, int shift = 0, float x = 0, float y = 0);
    virtual void userMouseUp(int button = vbLeftButton, int shift = 0, float x = 0, float y = 0);
    virtual void userMouseMove(int button = 0, int shift = 0, float x = 0, float y = 0);
    // The platform's click notification that follows a left-button release over the control.
    virtual void userClickNotification();
    virtual void userDblClick();
    // A whole key stroke: KeyDown, KeyPress (when the key gives a character), KeyUp.
    void userKey(int keyCode, int shift = 0);
    virtual void userKeyDown(int keyCode, int shift = 0);
    virtual void userKeyPress(int keyAscii);
    virtual void userKeyUp(int keyCode, int shift = 0);
    // Typing text (text and combo boxes insert it; other kinds get a KeyPress per character).
    virtual void userType(std::string_view text);
    virtual void userDropFiles(const std::vector<std::string>& files, int button = vbLeftButton, int shift = 0,
                               float x = 0, float y = 0);
    // Focus moves here by the user (tab key or pointer).
    void userFocus();

    // The pointer left the control (the GUI reports it; owner-drawn controls poll for it on
    // their leave timer).
    virtual void userMouseLeave();
    bool pointerInside() const { return pointerInside_; }

protected:
    // Called once the control is in a window (its clock and siblings are reachable).
    virtual void attachedToWindow() {}
    // Focus reached or left the control (before GotFocus/LostFocus is raised).
    virtual void focusChanged(bool gained) {}
    void changed(std::string_view property);
    void setPointerInside(bool v) { pointerInside_ = v; }
    // Raises with mouse arguments filled in.
    void raiseMouse(Event e, int button, int shift, float x, float y);
    void raiseKey(Event e, int keyCode, int shift);

private:
    friend class Window;
    Kind kind_;
    Window* window_ = nullptr;
    std::shared_ptr<Family> family_;
    int index_ = -1;
    Control* container_ = nullptr;
    bool enabled_ = true;
    bool visible_ = true;
    std::string toolTip_;
    std::string tag_;
    Geometry geometry_;
    Font font_;
    Colour foreColor_ = 0x80000008u;
    Colour backColor_ = 0x8000000Fu;
    int tabIndex_ = 0;
    bool pointerInside_ = false;
    std::map<int, Observer> observers_;
    int nextObserver_ = 1;
};

// Text conversions the by-name properties use.
bool PropertyBool(std::string_view v);  // "True", "-1", "1" (any case) are true
std::string PropertyText(bool v);       // "True" / "False"

}  // namespace ui
