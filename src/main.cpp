// Orvanta: shows the demonstration window until the main window is built.
#include <QApplication>

#include "controls/window_builder.h"
#include "gui/demo_window.h"
#include "gui/qt_dialogs.h"
#include "gui/window_view.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto model = controls::BuildWindow(gui::DemoWindowTable());
    gui::WindowView view(*model);
    gui::QtDialogs dialogs(&view, model->Caption);
    gui::WireDemoWindow(*model, dialogs);
    view.show();
    return app.exec();
}
