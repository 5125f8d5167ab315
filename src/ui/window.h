#pragma once
// ui::Window: one window's controls, their families, handlers, containers, Z-order, focus and
// clock. Build one from a table (ui/window_table.h) or add controls one by one.
//
//   ui::Window w;
//   auto& box = w.add<ui::TextBox>("txtPage", 0);
//   w.on("txtPage", ui::Event::Change, [](ui::EventArgs& e) { ... e.index ... });
//   ui::ControlArray<ui::TextBox> txtPage = w.array<ui::TextBox>("txtPage");
//   txtPage(0).setText("x");   // raises Change with index 0
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/model_clock.h"

namespace ui {

template <class T>
class ControlArray;

// The controls sharing one name and their one handler per event.
struct Family {
    std::string name;
    bool isArray = false;
    std::map<int, Control*> members;  // by index (a single control is member -1)
    std::map<Event, Handler> handlers;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Window's own properties (client size in twips). Set them directly before the window is
    // shown; at run time use setCaption/setWindowState so the GUI follows.
    std::string Caption;
    Geometry geometry;
    Font font;
    Colour BackColor = 0x8000000Fu;
    int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised

    void setCaption(std::string_view caption);
    void setWindowState(int state);
    // Observers of the window's own properties ("Caption", "WindowState").
    using WindowObserver = std::function<void(std::string_view property)>;
    int addWindowObserver(WindowObserver o);
    void removeWindowObserver(int id);

    // Adds a control; index -1 for a single control, >= 0 for a member of a family. The name and
    // index must be new; a name is either a single control or a family, never both.
    Control& add(std::unique_ptr<Control> c, std::string_view name, int index = -1, Control* container = nullptr);
    template <class T>
    T& add(std::string_view name, int index = -1, Control* container = nullptr) {
        return static_cast<T&>(add(std::make_unique<T>(), name, index, container));
    }

    Control* find(std::string_view name, int index = -1) const;
    // Throws std::out_of_range when absent.
    Control& get(std::string_view name, int index = -1) const;
    // Throws std::out_of_range when absent, std::bad_cast when of another kind.
    template <class T>
    T& get(std::string_view name, int index = -1) const {
        return dynamic_cast<T&>(get(name, index));
    }
    // Typed view of a family; throws std::out_of_range when there is no such name.
    template <class T>
    ControlArray<T> array(std::string_view name) const;
    // Parses "name" or "name(3)".
    Control* findByDisplayName(std::string_view displayName) const;

    const Family* family(std::string_view name) const;

    // Every control in the order it was added (the window's control collection).
    const std::vector<Control*>& controls() const { return order_; }
    // Children of a container (nullptr: the window) from back to front.
    std::vector<Control*> children(const Control* container) const;

    // The one handler of a family (or single control) for an event.
    void on(std::string_view name, Event e, Handler h);
    // Sees every notification before its handler runs (tests record the order with it).
    using Trace = std::function<void(const EventArgs&)>;
    void setTrace(Trace t) { trace_ = std::move(t); }

    // Observers of structure changes (a control added, Z-order changed); property changes are
    // observed on each control.
    using StructureObserver = std::function<void(Control&, std::string_view what)>;
    int addStructureObserver(StructureObserver o);
    void removeStructureObserver(int id);

    Control* focus() const { return focus_; }
    ModelClock& clock() { return clock_; }

private:
    friend class Control;
    void dispatch(Control& c, EventArgs& args);
    void bringToFront(Control& c, bool front);
    void setFocusTo(Control* c, bool byUser);
    void notifyStructure(Control& c, std::string_view what);
    std::map<std::string, std::shared_ptr<Family>, std::less<>> families_;
    std::vector<std::unique_ptr<Control>> owned_;
    std::vector<Control*> order_;  // creation order
    std::vector<Control*> z_;      // back to front, whole window
    Trace trace_;
    std::map<int, StructureObserver> structureObservers_;
    std::map<int, WindowObserver> windowObservers_;
    int nextObserver_ = 1;
    Control* focus_ = nullptr;
    ModelClock clock_;
};

// A typed view of a family: txtPage(3), one handler for all members.
template <class T>
class ControlArray {
public:
    ControlArray(const Window& w, std::string_view name) : w_(&w), name_(name) {
        if (!w.family(name)) throw std::out_of_range("no control family " + std::string(name));
    }
    T& operator()(int index) const { return w_->get<T>(name_, index); }
    T* find(int index) const { return dynamic_cast<T*>(w_->find(name_, index)); }
    bool exists(int index) const { return w_->find(name_, index) != nullptr; }
    std::vector<int> indices() const {
        std::vector<int> r;
        for (auto& [i, c] : w_->family(name_)->members) r.push_back(i);
        return r;
    }
    int Count() const { return static_cast<int>(w_->family(name_)->members.size()); }
    int LBound() const {
        auto& m = w_->family(name_)->members;
        return m.empty() ? 0 : m.begin()->first;
    }
    int UBound() const {
        auto& m = w_->family(name_)->members;
        return m.empty() ? -1 : m.rbegin()->first;
    }
    void on(Event e, Handler h) const { const_cast<Window*>(w_)->on(name_, e, std::move(h)); }
    const std::string& name() const { return name_; }

private:
    const Window* w_;
    std::string name_;
};

template <class T>
ControlArray<T> Window::array(std::string_view name) const {
    return ControlArray<T>(*this, name);
}

}  // namespace ui
