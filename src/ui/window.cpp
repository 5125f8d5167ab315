/*
 * Keeps the controls of one window: it owns them, finds them by name and index, runs their event
 * handlers and tracks focus and stacking order. Controls with one name share a family, which holds
 * the members by index and one set of handlers for them all. A control has to be added before
 * handlers can be set by its name. Changes to the controls go to structure observers, changes to
 * caption or state to window observers.
 */
#include "ui/window.h"

#include <algorithm>

#include "base/number.h"
#include "ui/standard_controls.h"

namespace ui {

Window::Window() = default;

// Controls are destroyed one at a time from the back, so a later one goes before those added
// earlier.
Window::~Window() {
    // The controls go while the clock they may be scheduled on still exists.
    focus_ = nullptr;
    order_.clear();
    z_.clear();
    while (!owned_.empty()) owned_.pop_back();
}

Control& Window::add(std::unique_ptr<Control> c, std::string_view name, int index, Control* container) {
    if (!c) throw std::invalid_argument("no control for " + std::string(name));
    if (name.empty()) throw std::invalid_argument("a control needs a name");
    if (index < -1) throw std::invalid_argument("negative index for " + std::string(name));
    auto it = families_.find(name);
    std::shared_ptr<Family> fam;
    if (it == families_.end()) {
        fam = std::make_shared<Family>();
        fam->name = name;
        fam->isArray = index >= 0;
        families_.emplace(std::string(name), fam);
    } else {
        fam = it->second;
        // The first add fixes the kind: once a name is used with index -1, adding it with index 0
        // throws, and the reverse.
        if (fam->isArray != (index >= 0))
            throw std::invalid_argument(std::string(name) + " is both a single control and a family");
        if (fam->members.count(index))
            throw std::invalid_argument("duplicate control " + std::string(name) + "(" + std::to_string(index) + ")");
    }
    if (container && container->window_ != this) throw std::invalid_argument("container of another window");
    // Kept because c is empty once ownership moves into owned_.
    Control* raw = c.get();
    // Handlers set on the loose control before it joined carry over when the family has none.
    for (auto& [e, h] : raw->family_->handlers)
        if (!fam->handlers.count(e)) fam->handlers[e] = h;
    raw->family_ = fam;
    raw->index_ = index;
    raw->window_ = this;
    fam->members[index] = raw;
    owned_.push_back(std::move(c));
    order_.push_back(raw);
    z_.push_back(raw);
    if (container) raw->setContainer(container);
    // Runs after the control has its window, family and container, so the hook can rely on them;
    // observers hear of it last.
    raw->attachedToWindow();
    notifyStructure(*raw, "Added");
    return *raw;
}

Control* Window::find(std::string_view name, int index) const {
    auto it = families_.find(name);
    if (it == families_.end()) return nullptr;
    auto m = it->second->members.find(index);
    return m == it->second->members.end() ? nullptr : m->second;
}

Control& Window::get(std::string_view name, int index) const {
    Control* c = find(name, index);
    if (!c) {
        std::string n(name);
        if (index >= 0) n += "(" + std::to_string(index) + ")";
        throw std::out_of_range("no control " + n);
    }
    return *c;
}

// Splits "cmd(12)" into "cmd" and index 12; a name without a parenthesis means the single control,
// index -1. Empty or non-digit indexes such as "cmd()" or "cmd(-1)" give nullptr.
Control* Window::findByDisplayName(std::string_view dn) const {
    auto open = dn.find('(');
    if (open == std::string_view::npos) return find(dn, -1);
    if (dn.back() != ')') return nullptr;
    std::string_view num = dn.substr(open + 1, dn.size() - open - 2);
    if (num.empty() || !std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    return find(dn.substr(0, open), std::stoi(std::string(num)));
}

const Family* Window::family(std::string_view name) const {
    auto it = families_.find(name);
    return it == families_.end() ? nullptr : it->second.get();
}

// Follows z_, so the result runs from back to front; nullptr selects the controls that have no
// container.
std::vector<Control*> Window::children(const Control* container) const {
    std::vector<Control*> r;
    for (Control* c : z_)
        if (c->container_ == container) r.push_back(c);
    return r;
}

// Replaces the family's handler for e. An empty h silences the event, since dispatch skips empty
// handlers.
void Window::on(std::string_view name, Event e, Handler h) {
    auto it = families_.find(name);
    if (it == families_.end()) throw std::out_of_range("no control " + std::string(name));
    it->second->handlers[e] = std::move(h);
}

void Window::dispatch(Control& c, EventArgs& args) {
    // The trace sees events that have no handler too, and sees them before the handler runs.
    if (trace_) trace_(args);
    auto& handlers = c.family_->handlers;
    auto it = handlers.find(args.event);
    if (it != handlers.end() && it->second) {
        Handler h = it->second;  // a handler may replace itself
        h(args);
    }
}

// The end of z_ is the front: with A, B, C, bringing A to the front gives B, C, A.
void Window::bringToFront(Control& c, bool front) {
    auto it = std::find(z_.begin(), z_.end(), &c);
    if (it == z_.end()) return;
    z_.erase(it);
    if (front)
        z_.push_back(&c);
    else
        z_.insert(z_.begin(), &c);
    notifyStructure(c, "ZOrder");
}

void Window::setFocusTo(Control* c, bool byUser) {
    if (focus_ == c) return;
    Control* old = focus_;
    focus_ = c;
    if (old) {
        old->focusChanged(false);
        old->raise(Event::LostFocus);
    }
    // focus_ already names c while LostFocus runs, and that handler may move the focus again. If
    // A's handler sends it to C while B was the target, the nested call has finished the move and
    // B must not get GotFocus here.
    if (c && focus_ == c) {
        c->focusChanged(true);
        c->raise(Event::GotFocus);
    }
}

void Window::setCaption(std::string_view caption) {
    Caption = caption;
    // Iterates over a copy so that an observer may add or remove observers during the call; one
    // removed meanwhile is still called this round. Setting an equal caption notifies as well.
    auto copy = windowObservers_;
    for (auto& [id, o] : copy)
        if (o) o("Caption");
}

void Window::setWindowState(int state) {
    if (state < 0 || state > 2) throw std::invalid_argument("window state " + std::to_string(state));
    WindowState = state;
    auto copy = windowObservers_;
    for (auto& [id, o] : copy)
        if (o) o("WindowState");
}

int Window::addWindowObserver(WindowObserver o) {
    int id = nextObserver_++;
    windowObservers_[id] = std::move(o);
    return id;
}
void Window::removeWindowObserver(int id) {
    windowObservers_.erase(id);
}

int Window::addStructureObserver(StructureObserver o) {
    // Both observer kinds draw from one counter, so an id is not reused between the two maps.
    int id = nextObserver_++;
    structureObservers_[id] = std::move(o);
    return id;
}
void Window::removeStructureObserver(int id) {
    structureObservers_.erase(id);
}

void Window::notifyStructure(Control& c, std::string_view what) {
    auto copy = structureObservers_;
    for (auto& [id, o] : copy)
        if (o) o(c, what);
}

}  // namespace ui
