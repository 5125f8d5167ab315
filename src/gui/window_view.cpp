/*
 * Builds a Qt window from a window model and keeps it in step through observers. The constructor
 * makes the widgets, orders them, and only then subscribes to structure and window changes; each
 * control's own observer is added along with its widget. Two maps keyed by control hold the
 * widgets and the observer ids, and a 5 ms timer feeds real time to the model's clock.
 */
#include "gui/window_view.h"

#include "gui/model_widgets.h"
#include "gui/qt_convert.h"

namespace gui {

WindowView::WindowView(ui::Window& model, QWidget* parent) : QWidget(parent), model_(model) {
    setWindowTitle(toQ(model.Caption));
    setFixedSize(toPixels(model.geometry.Width), toPixels(model.geometry.Height));
    setFont(toQFont(model.font));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(model.BackColor));
    setPalette(pal);
    setAutoFillBackground(true);
    // A container has to come before its children here, since createWidget looks up the parent's
    // widget and falls back to the window.
    for (ui::Control* c : model.controls()) createWidget(*c);
    for (ui::Control* c : model.controls())
        if (c->isContainer()) restack(c);
    restack(nullptr);
    structureObserver_ = model.addStructureObserver([this](ui::Control& c, std::string_view what) {
        if (what == "Added") createWidget(c);
        restack(c.Container());
    });
    windowObserver_ = model.addWindowObserver([this](std::string_view p) {
        if (p == "Caption") setWindowTitle(toQ(model_.Caption));
        if (p == "WindowState")
            setWindowState(model_.WindowState == 1   ? Qt::WindowMinimized
                           : model_.WindowState == 2 ? Qt::WindowMaximized
                                                     : Qt::WindowNoState);
    });
    elapsed_.start();
    clockBase_ = model.clock().now();
    // The target is computed from the base, so late ticks lose no time: base 2000 with 35 ms
    // elapsed gives 2035.
    QObject::connect(&clockTimer_, &QTimer::timeout, this,
                     [this] { Guarded([this] { model_.clock().advanceTo(clockBase_ + elapsed_.elapsed()); }); });
    clockTimer_.start(5);
}

// The callbacks capture this view, so they are removed here, and the model must outlive the view.
WindowView::~WindowView() {
    clockTimer_.stop();
    model_.removeStructureObserver(structureObserver_);
    model_.removeWindowObserver(windowObserver_);
    for (auto& [c, id] : observers_) const_cast<ui::Control*>(c)->removeObserver(id);
}

void WindowView::setClockRunning(bool on) {
    if (on) {
        // Taking a new base leaves out the time spent stopped: a clock halted at 5000 resumes from
        // 5000.
        elapsed_.restart();
        clockBase_ = model_.clock().now();
        clockTimer_.start(5);
    } else {
        clockTimer_.stop();
    }
}

void WindowView::createWidget(ui::Control& c) {
    if (widgets_.count(&c)) return;
    QWidget* parent = this;
    if (c.Container()) {
        auto it = widgets_.find(c.Container());
        if (it != widgets_.end()) parent = it->second->widget();
    }
    ModelWidget* w = MakeModelWidget(c, parent);
    if (!w) return;  // timers have no widget
    widgets_[&c] = w;
    w->sync("");
    observers_[&c] = c.addObserver([this, w](ui::Control& ctl, std::string_view p) {
        if (p == "Container") {
            auto it = widgets_.find(ctl.Container());
            // Qt hides a widget when it changes parent, so the sync has to follow the move.
            w->widget()->setParent(it != widgets_.end() ? it->second->widget() : this);
            w->sync("");
            restack(ctl.Container());
            return;
        }
        w->sync(p);
    });
}

void WindowView::restack(const ui::Control* container) {
    // Raising A, B, then C leaves C on top; controls without a widget are skipped.
    for (ui::Control* c : model_.children(container)) {
        auto it = widgets_.find(c);
        if (it != widgets_.end()) it->second->widget()->raise();  // back to front
    }
}

QWidget* WindowView::widgetFor(const ui::Control& c) const {
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second->widget();
}

QWidget* WindowView::widgetFor(std::string_view name, int index) const {
    ui::Control* c = model_.find(name, index);
    return c ? widgetFor(*c) : nullptr;
}

ui::Control* WindowView::controlFor(const QWidget* w) const {
    // Only a control's outer widget matches; a child widget inside it gives null.
    for (auto& [c, mw] : widgets_)
        if (mw->widget() == w) return const_cast<ui::Control*>(c);
    return nullptr;
}

}  // namespace gui
