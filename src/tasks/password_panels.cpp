/*
 * Derives the enabling of the protection rows from two check boxes and registers the password
 * checks. A click and a settings load both end in EnableRows, but the click handler has to work
 * out the clicked box's coming value first. A password and its repetition sit at neighbouring
 * indexes of txtPwd, on which the pair checks rely.
 */
#include "tasks/password_panels.h"

#include "controls/check_box.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

int Box(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chkProtect", index).Value();
}

// The password rows serve either kind of protection; the list and its label belong to box 1 alone.
void EnableRows(form::MainWindow& mw, bool password, bool allowOnly) {
    for (int i : {5, 6}) mw.w.get("Label9", i).setEnabled(password);
    for (int i : {4, 5}) mw.w.get("txtPwd", i).setEnabled(password);
    mw.w.get("Label9", 4).setEnabled(allowOnly);
    mw.w.get("lstProtect").setEnabled(allowOnly);
}

// A pair of boxes that differ: both emptied, the focus in the first, the message.
form::AddCheck Mismatch(int first, std::string_view message) {
    auto differ = [first](const ui::Window& w) {
        return form::TextOf(w, "txtPwd", first) != form::TextOf(w, "txtPwd", first + 1);
    };
    return {differ,
            {form::ClearText("txtPwd", first), form::ClearText("txtPwd", first + 1), form::Focus("txtPwd", first),
             form::Message(std::string(message))}};
}

// Two empty boxes are equal and pass Mismatch, so this check is needed as well. Looking at the
// first box of a pair is enough once both are known to be equal.
form::AddCheck EmptyBox(int box, std::string_view message) {
    return {form::Empty("txtPwd", box), {form::Focus("txtPwd", box), form::Message(std::string(message))}};
}

}  // namespace

void chkProtect_Click(form::MainWindow& mw, int index) {
    // The clicked box still has its old value: it is being ticked when that is not 1.
    const bool ticking = Box(mw, index) != 1;
    // Holds for index 0 and 1 only. Unticking box 0 while box 1 is at 1 gives format false and
    // editing true, so the password rows stay enabled.
    const int other = Box(mw, 1 - index);
    const bool format = index == 0 ? ticking : other == 1;
    const bool editing = index == 1 ? ticking : other == 1;
    // Disabling never clears a text or the list's selection.
    EnableRows(mw, format || editing, editing);
}

void ApplyProtectionEnabling(form::MainWindow& mw) {
    EnableRows(mw, Box(mw, 0) == 1 || Box(mw, 1) == 1, Box(mw, 1) == 1);
}

void InstallPasswordPanels(form::MainWindow& mw) {
    mw.on("chkProtect", ui::Event::Click, [&mw](ui::EventArgs& e) { chkProtect_Click(mw, e.index); });

    mw.addChecks.set(17, {Mismatch(0, kOpenMismatch), EmptyBox(0, kPasswordEmpty)});
    mw.addChecks.set(18, {Mismatch(2, kModifyMismatch), EmptyBox(2, kPasswordEmpty)});
    auto noneTicked = [](const ui::Window& w) {
        return !form::CheckValue("chkProtect", 0, 1)(w) && !form::CheckValue("chkProtect", 1, 1)(w);
    };
    mw.addChecks.set(19, {{noneTicked, {form::Message(std::string(kChooseProtection))}},
                          Mismatch(4, kProtectMismatch),
                          EmptyBox(4, kPasswordEmpty)});
    mw.addChecks.set(20, {EmptyBox(6, kOldOpen)});
    mw.addChecks.set(21, {EmptyBox(7, kOldModify)});
    mw.addChecks.set(8, {EmptyBox(8, kOldProtection)});
}

}  // namespace tasks
