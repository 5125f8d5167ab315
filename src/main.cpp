// Orvanta: starts the program (single instance, splash, main window) and runs its message loop.
#include <QApplication>

#include "gui/app_host.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return gui::RunOrvanta(app);
}
