#pragma once
// Splash window, about box, help buttons, the status bar, and the list-width helpers.
#include <filesystem>
#include <string>

namespace ui {
class Window;
class ListBox;
class ComboBox;
}  // namespace ui

namespace app {
struct MainWindow;

// "1.0.5"
std::string VersionText();
// Load handlers of the splash window and the about box (their own window models).
void frmSplash_Load(ui::Window& splash);
void frmAbout_Load(ui::Window& about);

struct Point { int left; int top; };
// The splash's place: centred across, a third of the free height above it (twips, rounded).
Point SplashPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// Opens a manual through the shell; a missing file opens nothing and shows nothing.
void OpenHelpFile(MainWindow& mw, const std::filesystem::path& file);
void cmdHelp_Click(MainWindow& mw, int index);
void StatusBar1_PanelClick(MainWindow& mw, int panel);
// The date and time panels (6 and 7).
void UpdateStatusClock(MainWindow& mw);
void InstallHelpAndStatusBar(MainWindow& mw);

// Gives a list box a horizontal extent for its widest entry, measured in the list's font by the
// window host (pixels + 10); returns it.
int SetListHScroll(MainWindow& mw, ui::ListBox& list);
// Sets the least width of a combo box's opened list; false for a negative width.
bool SetComboDropWidth(ui::ComboBox& combo, int widthPixels);
// The opened list as wide as its widest entry in the main window's font, plus 40 pixels; returns it.
int FitComboDropWidth(MainWindow& mw, ui::ComboBox& combo);

}  // namespace app
