#pragma once
// Widths of the list controls: the horizontal extent of a list box and the drop-down width of a
// combo box, set from what they hold.
namespace ui {
class ListBox;
class ComboBox;
}  // namespace ui

namespace form {

struct MainWindow;

// Gives a list box a horizontal extent for its widest entry (pixels + 10); returns it.
int SetListHScroll(MainWindow& mw, ui::ListBox& list);
// Widens a combo box's drop-down; false when the box refuses.
bool SetComboDropWidth(ui::ComboBox& combo, int widthPixels);

}  // namespace form
