#pragma once
// Notifications a control raises to its window. One handler per family (or single control) and
// event; the handler receives the member's index in EventArgs::index (-1 for a single control).
// Arguments are passed by reference like the classic handlers: a KeyPress handler that sets
// keyAscii to 0 cancels the character; a QueryUnload-style Cancel is `cancel`.
#include <functional>
#include <string>
#include <vector>

namespace ui {

enum class Event {
    Click,
    DblClick,
    Change,  // text of a text box / combo box, caption of a label
    MouseDown,
    MouseUp,
    MouseMove,
    MouseOut,   // owner-drawn controls: the pointer left the control
    MouseOver,  // owner-drawn button: the pointer entered it
    KeyDown,
    KeyPress,
    KeyUp,
    GotFocus,
    LostFocus,
    Timer,
    OLEDragDrop,  // files dropped on the control: EventArgs::files
    ItemCheck,    // check-style list box: EventArgs::item
    PanelClick,   // status bar: EventArgs::item is the 1-based panel
    DropDown,     // combo box list opened
    Scroll,
};

const char* EventName(Event e);

class Control;

struct EventArgs {
    Event event = Event::Click;
    Control* source = nullptr;  // the raising control
    int index = -1;             // member index within its family, -1 for a single control
    int button = 0;             // MouseDown/Up/Move, OLEDragDrop
    int shift = 0;
    float x = 0, y = 0;
    int keyCode = 0;                 // KeyDown/KeyUp (by reference)
    int keyAscii = 0;                // KeyPress (by reference; 0 cancels the character)
    int item = 0;                    // ItemCheck (list index), PanelClick (panel number)
    std::vector<std::string> files;  // OLEDragDrop
    bool cancel = false;
};

using Handler = std::function<void(EventArgs&)>;

}  // namespace ui
