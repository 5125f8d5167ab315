#include "form/list_widths.h"

#include <algorithm>
#include <string>

#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace form {

int SetListHScroll(MainWindow& mw, ui::ListBox& list) {
    // Measured by the front end in the list's own font; the view scrolls across this extent.
    int widest = 0;
    for (const std::string& entry : list.items()) widest = std::max(widest, mw.host.TextWidth(entry, list.font()));
    const int extent = widest + 10;
    list.setHorizontalExtent(extent);
    return extent;
}

bool SetComboDropWidth(ui::ComboBox& combo, int widthPixels) {
    if (widthPixels < 0) return false;
    combo.setDropDownWidth(widthPixels);
    return true;
}

int FitComboDropWidth(MainWindow& mw, ui::ComboBox& combo) {
    int widest = 0;
    for (const std::string& entry : combo.items()) widest = std::max(widest, mw.host.TextWidth(entry, mw.w.font));
    SetComboDropWidth(combo, widest + 40);
    return widest + 40;
}

}  // namespace form
