#pragma once
// Widths of the list controls, measured in their fonts by the window host: the horizontal extent
// of a list box and the width of a combo box's opened list.
namespace ui {
class ListBox;
class ComboBox;
}  // namespace ui

namespace form {

struct MainWindow;

// Gives a list box a horizontal extent for its widest entry, measured in the list's font by the
// window host (pixels + 10); returns it.
int SetListHScroll(MainWindow& mw, ui::ListBox& list);
// Sets the least width of a combo box's opened list; false for a negative width.
bool SetComboDropWidth(ui::ComboBox& combo, int widthPixels);
// The opened list as wide as its widest entry in the main window's font, plus 40 pixels; returns it.
int FitComboDropWidth(MainWindow& mw, ui::ComboBox& combo);

}  // namespace form
