/*
 * Keeps two parts of a panel in step with two check boxes: box 0 sets the width of the title box,
 * and box 3 switches the quick-value controls off. One handler serves the whole chk family and
 * predicts the new state, because it runs before the value changes. SettlePropertiesPanel instead
 * reads the values as they stand, so it fits a moment when no click is in progress.
 */
#include "tasks/properties_panel.h"

#include "controls/check_box.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

bool Ticked(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chk", index).Value() == 1;
}

void TitleRow(form::MainWindow& mw, bool advanced) {
    ui::Control& title = mw.w.get("txtProperty", 0);
    // Narrowed, the title box ends exactly where lblTitle begins: with lefts of 100 and 400 it
    // becomes 300 wide.
    if (advanced)
        title.setWidth(mw.w.get("lblTitle").Left() - title.Left());
    else
        title.setWidth(mw.w.get("txtProperty", 2).Width());
}

void QuickValue(form::MainWindow& mw, bool on) {
    mw.w.get("lblProperty", 5).setEnabled(on);
    mw.w.get("txtProperty", 5).setEnabled(on);
    mw.w.get("cmdSetTxt").setEnabled(on);
}

}  // namespace

void chk_Click(form::MainWindow& mw, int index) {
    // Click comes before the value changes: a box holding 1 is being unticked.
    const bool ticking = !Ticked(mw, index);
    if (index == 0) TitleRow(mw, ticking);
    if (index == 3) QuickValue(mw, !ticking);
}

void cmdSetTxt_Click(form::MainWindow& mw) {
    const std::string quick = mw.get<ui::TextBox>("txtProperty", 5).Text();
    // Field 5 is the source, so the loop passes it over.
    for (int i = 0; i <= 9; ++i)
        if (i != 5) mw.get<ui::TextBox>("txtProperty", i).setText(quick);
}

void SettlePropertiesPanel(form::MainWindow& mw) {
    TitleRow(mw, Ticked(mw, 0));
    QuickValue(mw, !Ticked(mw, 3));
}

void InstallPropertiesPanel(form::MainWindow& mw) {
    mw.on("chk", ui::Event::Click, [&mw](ui::EventArgs& e) { chk_Click(mw, e.index); });
    mw.on("cmdSetTxt", ui::Event::Click, [&mw](ui::EventArgs&) { cmdSetTxt_Click(mw); });
    // The title box starts at full width, covering the replacement row.
    TitleRow(mw, false);
}

}  // namespace tasks
