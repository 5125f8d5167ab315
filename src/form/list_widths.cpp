#include "form/list_widths.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/text.h"
#include "ui/standard_controls.h"

namespace form {

int SetListHScroll(MainWindow& mw, ui::ListBox& list) {
    // Width estimate from the list's font: full-width characters take the em, others half of it.
    const double em = list.font().Size * 96.0 / 72.0;
    double widest = 0;
    for (const std::string& entry : list.items()) {
        double w = 0;
        for (char32_t c : base::ToUtf32(entry)) w += (c >= 0x1100 ? em : em / 2);
        widest = std::max(widest, w);
    }
    const int extent = static_cast<int>(std::lround(widest)) + 10;
    list.setProperty("HorizontalExtent", std::to_string(extent));
    return extent;
}

bool SetComboDropWidth(ui::ComboBox& combo, int widthPixels) {
    // The front end's drop-down already takes the width of its widest entry; a box that keeps
    // a width of its own takes this one.
    combo.setProperty("DropDownWidth", std::to_string(widthPixels));
    return true;
}

}  // namespace form
