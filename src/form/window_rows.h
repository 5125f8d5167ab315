#pragma once
// A window of the program as a table (ui::WindowTable) with what the table format does not carry:
// the item data of list entries and the text boxes that stand in a gap of another caption.
#include <string>
#include <string_view>
#include <vector>

#include "ui/window_table.h"

namespace form {

// A text box that stands in the run of spaces of another control's caption.
struct GapPlacement {
    std::string box;      // display name of the text box ("txtPicLen")
    std::string caption;  // display name of the label, check box or option button
};

// Item data of a list or combo box, one number per entry.
struct ItemDataRow {
    std::string control;  // display name
    std::vector<int> data;
};

struct FormTable {
    ui::WindowTable table;
    std::vector<GapPlacement> gaps;
    std::vector<ItemDataRow> itemData;

    // The row of a control by display name ("picOLE(3)", "txtFind"), or nullptr.
    const ui::ControlRow* find(std::string_view displayName) const;
};

std::string DisplayName(const ui::ControlRow& row);

// Twips per pixel of the tables' geometry (the window model keeps twips).
inline constexpr int kTwips = ui::kTwipsPerPixel;

}  // namespace form
