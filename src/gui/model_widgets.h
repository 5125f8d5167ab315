#pragma once
// Widgets of the model's control kinds (internal to gui/). Each shows its model control and sends
// the user's input to the control's entry points.
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "ui/control.h"

class QLineEdit;

namespace gui {

class WindowView;

// Common side of every model widget.
class ModelWidget {
public:
    explicit ModelWidget(ui::Control& c) : model_(c) {}
    virtual ~ModelWidget() = default;
    virtual QWidget* widget() = 0;
    ui::Control& control() { return model_; }
    // Brings the widget in step with one property ("" = everything).
    virtual void sync(std::string_view property);

protected:
    void syncCommon(std::string_view property);
    ui::Control& model_;
    bool syncing_ = false;
};

// Where a check box or option button draws its caption: after its 13-pixel mark.
inline constexpr int kGlyphCaptionLeft = 16;

// Runs model work for a Qt event. An exception a handler lets out is reported (by default in
// a message box) instead of unwinding through Qt, and the window goes on.
void Guarded(const std::function<void()>& f);
// Replaces the report of such an error (tests record it; nullptr restores the message box).
void SetErrorReporter(std::function<void(const std::string&)> reporter);

// Makes the widget of a control kind under parent.
ModelWidget* MakeModelWidget(ui::Control& c, QWidget* parent);

}  // namespace gui
