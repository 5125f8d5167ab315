/*
 * Gives each Event its enumerator's own spelling as text, through one switch with a return per
 * case. The results are string literals, so callers may keep the pointer and must not free it.
 */
#include "ui/events.h"

namespace ui {

const char* EventName(Event e) {
    switch (e) {
        case Event::Click:
            return "Click";
        case Event::DblClick:
            return "DblClick";
        case Event::Change:
            return "Change";
        case Event::MouseDown:
            return "MouseDown";
        case Event::MouseUp:
            return "MouseUp";
        case Event::MouseMove:
            return "MouseMove";
        case Event::MouseOut:
            return "MouseOut";
        case Event::MouseOver:
            return "MouseOver";
        case Event::KeyDown:
            return "KeyDown";
        case Event::KeyPress:
            return "KeyPress";
        case Event::KeyUp:
            return "KeyUp";
        case Event::GotFocus:
            return "GotFocus";
        case Event::LostFocus:
            return "LostFocus";
        case Event::Timer:
            return "Timer";
        case Event::OLEDragDrop:
            return "OLEDragDrop";
        case Event::ItemCheck:
            return "ItemCheck";
        case Event::PanelClick:
            return "PanelClick";
        case Event::DropDown:
            return "DropDown";
        case Event::Scroll:
            return "Scroll";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case, a compiler can warn when a new Event has no name here.
    return "?";
}

}  // namespace ui
