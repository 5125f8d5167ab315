/*
 * Makes each of the boxes chkPage 0, 5, 6, 7 and 10 switch a group of fields, enabled while the
 * box is unticked. GovernedBy holds the groups and EnableGroup applies them, both for a click and
 * after a settings load. The length boxes are filtered key by key while typing and judged as whole
 * texts by the add checks. The colour choosers write their result straight into the sample labels,
 * which serve as the store of the chosen colour.
 */
#include "tasks/page_setup_panel.h"

#include <vector>

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/page_setup.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

// What each "不设置" box governs, besides the colour chooser and sample of the background colour.
struct Governed {
    const char* name;
    int index;
};
// The tables are built once and returned by reference. A box without a group yields the empty one,
// which is how chkPage_Click passes over boxes 8 and 9, themselves fields of box 10.
const std::vector<Governed>& GovernedBy(int box) {
    static const std::vector<Governed> paper{{"txtPage", 13}, {"txtPage", 14}, {"Label10", 9}, {"Label10", 10}};
    static const std::vector<Governed> margins{{"Label10", 0},  {"Label10", 1},  {"Label10", 2},  {"Label10", 3},
                                               {"Label10", 6},  {"Label10", 7},  {"txtPage", 8},  {"txtPage", 9},
                                               {"txtPage", 10}, {"txtPage", 11}, {"txtPage", 12}, {"cmbPage", 1}};
    static const std::vector<Governed> texture{{"cmbPage", 2}};
    static const std::vector<Governed> colour{{"optPageSet", 0}, {"optPageSet", 1}};
    static const std::vector<Governed> layout{{"chkPage", 8}, {"chkPage", 9}};
    static const std::vector<Governed> none;
    switch (box) {
        case 0:
            return paper;
        case 5:
            return margins;
        case 6:
            return texture;
        case 7:
            return colour;
        case 10:
            return layout;
        default:
            return none;
    }
}

bool Ticked(const form::MainWindow& mw, int box) {
    return mw.get<controls::CheckBox>("chkPage", box).Value() == 1;
}

// The group of `box` enabled or not; the colour chooser and its sample also need "使用颜色：".
void EnableGroup(form::MainWindow& mw, int box, bool on) {
    // Uses find and tests the pointer, so a listed field that the window does not have is skipped.
    for (const Governed& g : GovernedBy(box))
        if (ui::Control* c = mw.w.find(g.name, g.index)) c->setEnabled(on);
    if (box == 7) {
        // With the group on but optPageSet(1) chosen, the chooser and its sample stay disabled.
        const bool chooser = on && mw.get<controls::OptionButton>("optPageSet", 0).Value();
        mw.w.get("cmdColorSet", 3).setEnabled(chooser);
        mw.w.get("lblExp", 3).setEnabled(chooser);
    }
}

}  // namespace

void chkPage_Click(form::MainWindow& mw, int index) {
    if (GovernedBy(index).empty()) return;
    // Click comes before the value changes: a box holding 1 is being unticked.
    const bool unticking = Ticked(mw, index);
    // The old value serves as the new enabling: box 5 holding 1 is about to become 0, so its
    // margin fields go on.
    EnableGroup(mw, index, unticking);
    // Has to follow EnableGroup, because txtPage(13) belongs to the group and is disabled until
    // then.
    if (index == 0 && unticking) form::MainWindow::Focus(mw.w.get("txtPage", 13));
}

// Need not look at chkPage(7): both options belong to its group and are disabled while it is
// ticked.
void optPageSet_MouseDown(form::MainWindow& mw, int index) {
    if (index != 0 && index != 1) return;
    mw.w.get("cmdColorSet", 3).setEnabled(index == 0);
    mw.w.get("lblExp", 3).setEnabled(index == 0);
}

// Covers the same boxes, 8 to 16, that the add checks test. It sees one key at a time, so a text
// such as "1..2" can be typed and is left to those checks. Key 8 is Backspace.
void txtPage_KeyPress(form::MainWindow&, int index, int& keyAscii) {
    if (index < 8 || index > 16) return;
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == 8) return;
    keyAscii = 0;
}

void cmdColorSet_Click(form::MainWindow& mw, int index) {
    if (index < 0 || index > 3) return;
    // A cancelled dialog leaves the sample's colour as it was.
    if (!mw.dialogs.ShowColor()) return;
    const ui::Colour chosen = mw.dialogs.cmnDlg().Color;
    ui::Control& sample = mw.w.get("lblExp", index);
    if (index == 3)
        sample.setBackColor(chosen);
    else
        sample.setForeColor(chosen);
}

void SettlePageSetupPanel(form::MainWindow& mw) {
    // The values are final here, so the test is the reverse of the one in chkPage_Click, where the
    // box still holds its old value.
    for (int box : {0, 5, 6, 7, 10}) EnableGroup(mw, box, !Ticked(mw, box));
}

void InstallPageSetupPanel(form::MainWindow& mw) {
    mw.on("chkPage", ui::Event::Click, [&mw](ui::EventArgs& e) { chkPage_Click(mw, e.index); });
    mw.on("optPageSet", ui::Event::MouseDown, [&mw](ui::EventArgs& e) { optPageSet_MouseDown(mw, e.index); });
    mw.on("txtPage", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { txtPage_KeyPress(mw, e.index, e.keyAscii); });
    mw.on("cmdColorSet", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdColorSet_Click(mw, e.index); });

    // A length box of an active group holds nothing or a length: pasted or loaded text can hold
    // anything, and the engine would leave such a value unset.
    std::vector<form::AddCheck> checks;
    // The governor repeats what GovernedBy says for these boxes; a field moved to another group
    // has to be changed in both places.
    const struct {
        int box;
        int governor;  // -1: always active
    } boxes[] = {{8, 5}, {9, 5}, {10, 5}, {11, 5}, {12, 5}, {13, 0}, {14, 0}, {15, -1}, {16, -1}};
    for (auto b : boxes) {
        // b is captured by copy, since the table is gone when the check runs.
        checks.push_back({[b](const ui::Window& w) {
                              // A disabled group may keep unusable text without blocking the add:
                              // with chkPage(5) at 1, txtPage(9) is not looked at.
                              if (b.governor >= 0 && w.get<controls::CheckBox>("chkPage", b.governor).Value() == 1)
                                  return false;
                              return !engine::BlankOrLength(form::TextOf(w, "txtPage", b.box));
                          },
                          {form::Message(std::string(kNotALength)), form::Focus("txtPage", b.box)}});
    }
    mw.addChecks.set(27, std::move(checks));
}

}  // namespace tasks
