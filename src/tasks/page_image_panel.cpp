/*
 * Steers the choice between PDF and page pictures and keeps the picture options consistent with
 * each other. Two rules tie the chkPicSave boxes: ticking box 1 also ticks box 0, and unticking
 * box 0 clears box 1. Format 4 is open only while neither is ticked. Click handlers run before the
 * clicked box changes, so they work with its coming value. The scale is guarded by a key filter, a
 * cap after each key and a check on adding.
 */
#include "tasks/page_image_panel.h"

#include <string>

#include "base/number.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "form/add_checks.h"
#include "form/folder_pickers.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

constexpr int kBackspace = 8;

controls::CheckBox& PicSave(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chkPicSave", index);
}
controls::OptionButton& Format(const form::MainWindow& mw, int index) {
    return mw.get<controls::OptionButton>("optPicFormat", index);
}
ui::TextBox& ScaleBox(const form::MainWindow& mw) {
    return mw.get<ui::TextBox>("txtPicLen");
}

// The value a check box has once the click that is being handled has run through.
int AfterClick(const controls::CheckBox& box) {
    const int v = box.Value();
    // A greyed box (2) goes to 0 just as a ticked one does; an unknown value is kept.
    return v == 1 || v == 2 ? 0 : v == 0 ? 1 : v;
}

}  // namespace

void chkPDF_Click(form::MainWindow& mw) {
    // Click comes before the change: a box at 1 is being unticked.
    const bool pictures = mw.get<controls::CheckBox>("chkPDF").Value() == 1;
    // Only visibility changes here, so the hidden options keep their values for when they are
    // shown again.
    mw.w.get("picBox").setVisible(pictures);
    mw.w.get("Label15", 4).setVisible(pictures);
    mw.w.get("optPicSave", 0).setVisible(pictures);
    mw.w.get("optPicSave", 1).setVisible(pictures);
}

void optPicSave_MouseDown(form::MainWindow& mw, int index) {
    if (index == 1) {
        PicSave(mw, 1).setEnabled(true);
    } else if (index == 0) {
        // Cleared before it is disabled, so no tick stays behind that the user cannot remove.
        // Format 4 needs no update: by clicks, box 1 is ticked only together with box 0, which
        // already bars that format.
        PicSave(mw, 1).setValue(0);
        PicSave(mw, 1).setEnabled(false);
    }
}

// Follows both boxes as they will stand after the click. Ticking box 1 from 0/0 sets box 0 to 1
// and gives 1/1, which closes format 4; unticking box 0 then gives 0/0 and opens it again.
void chkPicSave_Click(form::MainWindow& mw, int index) {
    controls::CheckBox& header = PicSave(mw, 0);
    controls::CheckBox& margins = PicSave(mw, 1);
    int headerAfter = header.Value(), marginsAfter = margins.Value();
    if (index == 0) {
        headerAfter = AfterClick(header);
        if (headerAfter != 1) {
            margins.setValue(0);
            marginsAfter = 0;
        }
    } else if (index == 1) {
        if (AfterClick(margins) == 1) {
            header.setValue(1);
            headerAfter = 1;
        }
        // A document of pictures has no margins: the box is left at 1 so that the click unticks it.
        if (mw.get<controls::OptionButton>("optPicSave", 0).Value()) margins.setValue(1);
        // Read again because the line above may have changed the value: a box forced to 1 comes
        // out as 0.
        marginsAfter = AfterClick(margins);
    } else {
        return;
    }
    const bool vectorAllowed = headerAfter != 1 && marginsAfter != 1;
    Format(mw, 4).setEnabled(vectorAllowed);
    // Moves the choice to format 0, so that a disabled format is not left selected.
    if (!vectorAllowed && Format(mw, 4).Value()) {
        Format(mw, 4).setValue(false);
        Format(mw, 0).setValue(true);
    }
}

void txtPicLen_KeyPress(form::MainWindow&, int& keyAscii) {
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == kBackspace) return;
    keyAscii = 0;
}

// By KeyUp the typed character is in the text: "40" followed by 1 becomes 401 and is cut to 400.
// Low values are left alone, since an empty box may be a stage of typing.
void txtPicLen_KeyUp(form::MainWindow& mw) {
    if (base::Val(ScaleBox(mw).Text()) > kPictureScaleLimit) ScaleBox(mw).setText(std::to_string(kPictureScaleLimit));
}

void PictureFolderButton(form::MainWindow& mw) {
    form::clsChooseDir picker(mw.dialogs);
    picker.Caption = std::string(kPictureFolderTitle);
    picker.flags = 0;
    picker.GetFolder();
    mw.get<ui::TextBox>("txtDirPathSave").setText(picker.Folder);
}

void InstallPageImagePanel(form::MainWindow& mw) {
    mw.on("chkPDF", ui::Event::Click, [&mw](ui::EventArgs&) { chkPDF_Click(mw); });
    mw.on("optPicSave", ui::Event::MouseDown, [&mw](ui::EventArgs& e) { optPicSave_MouseDown(mw, e.index); });
    mw.on("chkPicSave", ui::Event::Click, [&mw](ui::EventArgs& e) { chkPicSave_Click(mw, e.index); });
    mw.on("txtPicLen", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { txtPicLen_KeyPress(mw, e.keyAscii); });
    mw.on("txtPicLen", ui::Event::KeyUp, [&mw](ui::EventArgs&) { txtPicLen_KeyUp(mw); });
    mw.folderButtons[30] = [&mw] { PictureFolderButton(mw); };

    using namespace form;
    // A scale of 0, or none, would make pictures of no size; one above the limit is taken down to it.
    auto noScale = [](const ui::Window& w) {
        if (w.get<controls::CheckBox>("chkPDF").Value() == 1) return false;
        auto& box = w.get<ui::TextBox>("txtPicLen");
        // The value is read before the cap is applied: 900 is rewritten as 400 and passes, while
        // an empty box or 0.5 is below 1 and fails.
        const double v = base::Val(box.Text());
        if (v > kPictureScaleLimit) box.setText(std::to_string(kPictureScaleLimit));
        return v < 1;
    };
    mw.addChecks.set(29, {AddCheck{Blank("txtDirPathSave"),
                                   {Message(std::string(kNeedPictureFolder)), Chooser("cmdTxtTihuan", 30)}},
                          AddCheck{noScale, {Message(std::string(kNeedPictureScale)), Focus("txtPicLen")}}});
}

}  // namespace tasks
