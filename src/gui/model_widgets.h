#pragma once
// Widgets of the model's control kinds (internal to gui/). Each shows its model control and sends
// the user's input to the control's entry points.
#include <QWidget>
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

// Makes the widget of a control kind under parent.
ModelWidget* MakeModelWidget(ui::Control& c, QWidget* parent);

}  // namespace gui
