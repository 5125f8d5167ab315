#pragma once
// Wires every handler of the window logic to the main window.
namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;
void InstallAll(MainWindow& mw);
}  // namespace app
