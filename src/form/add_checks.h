#pragma once
// The add checks of the panels as data. Each add button of cmdTxtTihuan validates its panel with
// a list of checks, run in the panel's order; the first check whose condition holds ends the
// click with its reactions, in the order given, and the queue is not touched. Each panel adds its
// own rows with AddCheckTable::set.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs.h"
#include "ui/window.h"

namespace form {

struct AddReaction {
    enum class Kind {
        Message,    // message box, OK only, with its icon and title
        Focus,      // focus into a field; nothing when the field takes no input (disabled)
        Chooser,    // runs the click handling of a chooser button
        ClearText,  // empties a text or combo box
        Enable,     // enables a control
    };
    Kind kind = Kind::Message;
    std::string text;              // Message
    int icon = ui::vbInformation;  // Message
    std::string title = "提示：";  // Message
    std::string control;           // Focus, Chooser, ClearText, Enable
    int index = -1;
};

struct AddCheck {
    // True when the panel fails this check.
    std::function<bool(const ui::Window&)> fails;
    std::vector<AddReaction> reactions;
};

// Reactions.
AddReaction Message(std::string text, int icon = ui::vbInformation, std::string title = "提示：");
AddReaction Focus(std::string control, int index = -1);
AddReaction Chooser(std::string control, int index = -1);
AddReaction ClearText(std::string control, int index = -1);
AddReaction Enable(std::string control, int index = -1);

// Conditions.
// The text (text box, combo box) is empty after trimming blanks.
std::function<bool(const ui::Window&)> Blank(std::string control, int index = -1);
// The text (text box, combo box) is exactly "".
std::function<bool(const ui::Window&)> Empty(std::string control, int index = -1);
// A check box's Value equals v.
std::function<bool(const ui::Window&)> CheckValue(std::string control, int index, int v);
// An option button is selected.
std::function<bool(const ui::Window&)> Selected(std::string control, int index = -1);
// The text of a text/combo box or the caption of a label.
std::string TextOf(const ui::Window& w, std::string_view control, int index = -1);

class AddCheckTable {
public:
    // The checks of the add button cmdTxtTihuan(button), replacing earlier ones.
    void set(int button, std::vector<AddCheck> checks) { rows_[button] = std::move(checks); }
    void append(int button, AddCheck check) { rows_[button].push_back(std::move(check)); }
    const std::vector<AddCheck>& checks(int button) const;

private:
    std::map<int, std::vector<AddCheck>> rows_;
};

// Runs the checks in order; true when all pass. On the first failure its reactions run (message
// boxes through dialogs) and false is returned.
bool RunAddChecks(const std::vector<AddCheck>& checks, ui::Window& w, ui::Dialogs& dialogs);

}  // namespace form
