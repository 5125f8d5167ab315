#pragma once
// Splash window, about box, help buttons and the status bar.
#include <filesystem>
#include <string>

#include "form/list_widths.h"

namespace ui {
class Window;
class ListBox;
class ComboBox;
}  // namespace ui

namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;

// "1.0.5"
std::string VersionText();
// Load handlers of the splash window and the about box (their own window models).
void frmSplash_Load(ui::Window& splash);
void frmAbout_Load(ui::Window& about);

struct Point {
    int left;
    int top;
};
// The splash's place: centred across, a third of the free height above it (twips, rounded).
Point SplashPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// Opens a manual through the shell; a missing file opens nothing and shows nothing.
void OpenHelpFile(MainWindow& mw, const std::filesystem::path& file);
void cmdHelp_Click(MainWindow& mw, int index);
void StatusBar1_PanelClick(MainWindow& mw, int panel);
// The date and time panels (6 and 7).
void UpdateStatusClock(MainWindow& mw);
void InstallHelpAndStatusBar(MainWindow& mw);

// The list-width helpers live with the window (form/list_widths.h).
using form::FitComboDropWidth;
using form::SetComboDropWidth;
using form::SetListHScroll;

}  // namespace app
