#pragma once
// A window declared as a table of control rows. The same table builds the model (here) and the
// real widgets (gui/window_view.h), so tests and the program run the same window.
//
//   const ui::WindowTable kMain = {
//       .Caption = "主窗口", .geometry = {0, 0, 9000, 6000},
//       .rows = {
//           {.kind = ui::Kind::Frame, .name = "fraOpt", .caption = "选项",
//            .geometry = {120, 120, 4000, 2000}},
//           {.kind = ui::Kind::CheckBox, .name = "chkTitle", .index = 0, .container = "fraOpt",
//            .caption = "标题", .value = "1", .geometry = {120, 240, 1500, 255}},
//           {.kind = ui::Kind::ComboBox, .name = "cmbSet", .items = {"一", "二"}, .value = "0",
//            .props = {{"Style", "2"}}, .geometry = {...}},
//       }};
//   std::unique_ptr<ui::Window> w = controls::BuildWindow(kMain);   // every kind
//
// Rows are applied in order; a container must come before the controls it holds. Containers are
// named "name" or "name(index)" and must be a Frame or a PictureBox of the same table.
// Meaning of the per-kind fields:
//   caption  Label/Frame/CheckBox/OptionButton/CommandButton: Caption; TextBox/ComboBox: Text;
//            ProgressBar: Text; TabStrip: tab captions separated by "|"; StatusBar: panel texts
//            separated by "|".
//   items    ListBox/ComboBox entries.
//   value    the start value: CheckBox Value (0/1/2); OptionButton Value (True/False or 1/0);
//            ProgressBar Value; ListBox/ComboBox ListIndex (set without raising Click);
//            TextBox Text (when caption is empty); Timer Interval; TabStrip SelectedItem.
//   props    any other property by name (Control::setProperty), applied last, in order.
// Building raises no notification: start values are stored as at load time.
// Tables are written with designated initializers that leave most fields at their defaults; GCC 12
// warns about every omitted field there (a false alarm), so the warning is off for includers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/types.h"

namespace ui {

class Window;

struct ControlRow {
    Kind kind = Kind::Label;
    std::string name;
    int index = -1;         // -1: single control; >= 0: member of the family `name`
    std::string container;  // "" = the window; "fraX" or "picOLE(3)"
    std::string caption;
    std::vector<std::string> items;
    std::string value;
    bool enabled = true;
    bool visible = true;
    std::string toolTip;
    Geometry geometry;                // twips, relative to the container
    std::optional<Font> font;         // default: the window's font
    std::optional<Colour> foreColor;  // default: the kind's own
    std::optional<Colour> backColor;
    std::vector<std::pair<std::string, std::string>> props;
    std::string tag;
    int tabIndex = -1;  // -1: order of the rows
};

struct WindowTable {
    std::string Caption;
    Geometry geometry;  // client area, twips
    Font font;
    Colour BackColor = 0x8000000Fu;
    std::vector<ControlRow> rows;
};

// Creates an empty control of a kind; nullptr when it cannot make that kind.
using ControlFactory = std::function<std::unique_ptr<Control>(Kind)>;

// Makes the standard kinds of ui/standard_controls.h (not the owner-drawn ones).
std::unique_ptr<Control> MakeStandardControl(Kind kind);

// Builds the model of a window. Throws std::invalid_argument naming the row for an unknown
// kind, a duplicate name/index, a missing container or a property the kind does not have.
std::unique_ptr<Window> BuildWindow(const WindowTable& table, const ControlFactory& factory);
// Applies one row's fields to a control already added to a window.
void ApplyRow(Control& c, const ControlRow& row);

}  // namespace ui
