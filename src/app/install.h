#pragma once
// Wires every handler of the window logic to the main window.
namespace app {
struct MainWindow;
void InstallAll(MainWindow& mw);
}  // namespace app
