#pragma once
// The Qt front end of a window model: one widget per model control, at its geometry (twips / 15),
// inside its container, in Z-order, kept in step with the model.
//
//  - A model change (any setter) updates the widget through the control's observers.
//  - User input on a widget goes to the model's entry points (userMouseDown, userMouseUp,
//    userClickNotification, userKeyDown/Press/Up, userType, userSelect, userDropFiles ...), never
//    to Qt's own toggling, selection or exclusivity, so the model's order of notifications holds.
//    The widget then shows what the model decided.
//  - Timers: the view advances the model's clock from real time.
//
//   auto model = controls::BuildWindow(kTable);   // the same table the tests build
//   gui::WindowView view(*model);
//   view.show();
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string_view>

#include "ui/window.h"

namespace gui {

class ModelWidget;

class WindowView : public QWidget {
public:
    explicit WindowView(ui::Window& model, QWidget* parent = nullptr);
    ~WindowView() override;

    ui::Window& model() { return model_; }
    QWidget* widgetFor(const ui::Control& c) const;
    QWidget* widgetFor(std::string_view name, int index = -1) const;
    ui::Control* controlFor(const QWidget* w) const;
    // Drives the model's clock from real time (on from the start).
    void setClockRunning(bool on);

private:
    void createWidget(ui::Control& c);
    void restack(const ui::Control* container);
    ui::Window& model_;
    std::map<const ui::Control*, ModelWidget*> widgets_;
    std::map<const ui::Control*, int> observers_;
    int structureObserver_ = 0;
    int windowObserver_ = 0;
    QTimer clockTimer_;
    QElapsedTimer elapsed_;
    qint64 clockBase_ = 0;
};

}  // namespace gui
