/*
 * Fills txtSaveDir from a folder picker and registers the add checks of buttons 7 and 9; the
 * folder check of button 7 refers to the same cmdSaveDir whose click fills the box it tests.
 */
#include "tasks/convert_panels.h"

#include "form/folder_pickers.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

void cmdSaveDir_Click(form::MainWindow& mw) {
    form::clsChooseDir picker(mw.dialogs);
    picker.Caption = std::string(kSaveDirTitle);
    picker.flags = 0;
    picker.GetFolder();
    mw.get<ui::TextBox>("txtSaveDir").setText(picker.Folder);
}

void InstallConvertPanels(form::MainWindow& mw) {
    // The handler keeps a reference to mw, so mw must outlive it.
    mw.on("cmdSaveDir", ui::Event::Click, [&mw](ui::EventArgs&) { cmdSaveDir_Click(mw); });
    std::vector<form::AddCheck> checks;
    checks.push_back({form::Empty("lstConv"), {form::Message(std::string(kChooseConvertType))}});
    checks.push_back({form::Empty("txtSaveDir"), {form::Chooser("cmdSaveDir")}});
    mw.addChecks.set(7, std::move(checks));
    mw.addChecks.set(9, {});
}

}  // namespace tasks
