// Orvanta: shows the main window built from its table. The handlers come with their subsystems.
#include <QApplication>
#include <QScreen>

#include "form/main_form.h"
#include "gui/main_window_layout.h"
#include "gui/window_view.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto model = form::BuildMainWindow();
    gui::WindowView view(*model);
    gui::LayOutMainWindow(view);
    // a fixed single border: minimise, no maximise; centred on the screen when first shown
    view.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (QScreen* screen = app.primaryScreen()) {
        QRect free = screen->availableGeometry();
        view.move(free.center() - view.rect().center());
    }
    view.show();
    return app.exec();
}
