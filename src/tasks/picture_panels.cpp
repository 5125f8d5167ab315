/*
 * Decides which fields of the picture and hyperlink panels are enabled, from check boxes that own
 * fields and option buttons that switch whole groups of those boxes. A field is usable when its
 * box is ticked and its group is on, so the option rules have the last word after a settings load.
 * Enabling changes no value: a box that is switched off keeps its tick and gets its fields back
 * when its group returns. The add checks therefore look at the enabled state as well as at ticks
 * before they ask for a size.
 */
#include "tasks/picture_panels.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "form/add_checks.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

constexpr int kBackspace = 8;

using Controls = std::initializer_list<std::pair<const char*, int>>;

void Enable(const form::MainWindow& mw, Controls controls, bool on) {
    for (const auto& [name, index] : controls) mw.w.get(name, index).setEnabled(on);
}
bool Ticked(const ui::Window& w, int index) {
    return w.get<controls::CheckBox>("chkBtn", index).Value() == 1;
}
bool Chosen(const ui::Window& w, int index) {
    return w.get<controls::OptionButton>("optBtn", index).Value();
}

// The fields each check box enables.
void FieldsOf(const form::MainWindow& mw, int box, bool on) {
    switch (box) {
        case 0:
            return Enable(mw, {{"txtMatch", 0}, {"txtMatch", 1}, {"lblCap", 2}, {"lblCap", 3}}, on);
        case 1:
        case 2:
        case 3:
        case 4:
            // Boxes 1 to 4 own txtMatch 5 to 8, so box 3 switches txtMatch(7).
            return Enable(mw, {{"txtMatch", box + 4}}, on);
        case 5:
            return Enable(mw, {{"txtMatch", 2}, {"txtMatch", 3}, {"lblCap", 9}, {"lblCap", 7}}, on);
        case 6:
            return Enable(mw, {{"cmbPicType", -1}}, on);
        case 8:
            return Enable(mw, {{"txtMatch", 9}}, on);
        default:
            // Boxes 7 and 9 own no fields, so a click on them changes no enabling.
            return;
    }
}

// A group of boxes enabled with each ticked box's fields, or disabled with all their fields.
void Group(const form::MainWindow& mw, std::initializer_list<int> boxes, bool on) {
    for (int box : boxes) {
        mw.w.get("chkBtn", box).setEnabled(on);
        // Reads the current tick, so it does not suit a box whose click is still being handled.
        // With boxes 3, 4 and 5 switched on and only 4 ticked, all three become clickable but only
        // txtMatch(8) is enabled.
        FieldsOf(mw, box, on && Ticked(mw.w, box));
    }
}

// Whether a size box counts as 0: no leading number, or the number 0.
bool Zero(const ui::Window& w, int index) {
    return base::Val(w.get<ui::TextBox>("txtMatch", index).Text()) == 0;
}
// The tick alone is not enough: option 3 disables box 5 and its size fields without unticking it,
// and sizes that are out of use must not hold up the add.
bool SizeBoxesOn(const ui::Window& w, int box, int first) {
    return Ticked(w, box) && w.get("txtMatch", first).Enabled();
}

}  // namespace

void chkBtn_Click(form::MainWindow& mw, int index) {
    // The coming state is passed on: a box at 1 turns its fields off, one at 0 turns them on.
    if (index < 0 || index > 9) return;
    // Click comes before the change: a box at 1 is being unticked.
    FieldsOf(mw, index, mw.get<controls::CheckBox>("chkBtn", index).Value() != 1);
}

// Three separate sets share this handler: options 0 to 3, 4 and 5, and 6 and 7. A press in one set
// leaves the fields of the others alone.
void optBtn_MouseDown(form::MainWindow& mw, int index) {
    switch (index) {
        case 0:
        case 1:
        case 2:
            // Options 0 to 2 all open boxes 3 to 5, but only option 0 also needs the picture path
            // and its chooser.
            Enable(mw, {{"txtMatch", 4}, {"cmdOpenDlg", 5}}, index == 0);
            return Group(mw, {3, 4, 5}, true);
        case 3:
            Enable(mw, {{"txtMatch", 4}, {"cmdOpenDlg", 5}}, false);
            return Group(mw, {3, 4, 5}, false);
        case 4:
            return Group(mw, {0, 1, 2}, false);
        case 5:
            return Group(mw, {0, 1, 2}, true);
        case 6:
            // Options 6 and 7 are opposites: one opens the address box, the other opens chkBtn(9).
            Enable(mw, {{"txtMatch", 10}}, true);
            Enable(mw, {{"chkBtn", 9}}, false);
            return;
        case 7:
            Enable(mw, {{"txtMatch", 10}}, false);
            Enable(mw, {{"chkBtn", 9}}, true);
            return;
        default:
            return;
    }
}

// Filters only the four size boxes; the other boxes of the family take free text.
void txtMatch_KeyPress(form::MainWindow&, int index, int& keyAscii) {
    if (index < 0 || index > 3) return;
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == kBackspace) return;
    keyAscii = 0;
}

void txtMatch_LostFocus(form::MainWindow& mw, int index) {
    if (index != 6) return;
    auto& box = mw.get<ui::TextBox>("txtMatch", 6);
    std::string text = box.Text();
    // A text of spaces counts as empty. The focus goes back into the box before the message
    // appears.
    if (base::Trim(text).empty()) {
        box.setText("");
        box.SetFocus();
        mw.MsgBox(kNeedOldLink, ui::vbOKOnly | ui::vbExclamation, "提示");
        return;
    }
    if (base::LCase(text).find("http://") == std::string::npos) text = "http://" + text;
    // back() needs a non-empty text, which the early return above ensures.
    if (text.back() != '/') text += '/';
    if (text != box.Text()) box.setText(text);
}

void SettlePicturePanels(form::MainWindow& mw) {
    const ui::Window& w = mw.w;
    // Has to run before the option rules: with box 5 ticked and option 3 chosen, this enables
    // txtMatch 2 and 3 and the later option 3 call disables them again. The other order would
    // leave them open.
    for (int box : {0, 1, 2, 3, 4, 5, 6, 8}) FieldsOf(mw, box, Ticked(w, box));
    // With neither 4 nor 5 chosen, the panel is treated as if 4 were, and boxes 0 to 2 are off.
    if (Chosen(w, 4) || !Chosen(w, 5)) optBtn_MouseDown(mw, 4);
    if (Chosen(w, 5)) optBtn_MouseDown(mw, 5);
    for (int i : {0, 2, 3})
        if (Chosen(w, i)) optBtn_MouseDown(mw, i);
    for (int i : {6, 7})
        if (Chosen(w, i)) optBtn_MouseDown(mw, i);
}

void InstallPicturePanels(form::MainWindow& mw) {
    mw.on("chkBtn", ui::Event::Click, [&mw](ui::EventArgs& e) { chkBtn_Click(mw, e.index); });
    mw.on("optBtn", ui::Event::MouseDown, [&mw](ui::EventArgs& e) { optBtn_MouseDown(mw, e.index); });
    mw.on("txtMatch", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { txtMatch_KeyPress(mw, e.index, e.keyAscii); });
    mw.on("txtMatch", ui::Event::LostFocus, [&mw](ui::EventArgs& e) { txtMatch_LostFocus(mw, e.index); });

    using namespace form;
    // box is the owning check box, first the field whose enabled state stands for the pair, and
    // index the field tested: (5, 2, 3) tests txtMatch(3) while chkBtn(5) is ticked and
    // txtMatch(2) is enabled.
    auto sizeZero = [](int box, int first, int index) {
        return [box, first, index](const ui::Window& w) { return SizeBoxesOn(w, box, first) && Zero(w, index); };
    };
    mw.addChecks.set(
        25, {AddCheck{[](const ui::Window& w) { return Chosen(w, 5) && !Ticked(w, 0) && !Ticked(w, 1) && !Ticked(w, 2); },
                      {Message(std::string(kNeedPictureFeature))}},
             AddCheck{sizeZero(0, 0, 0), {Focus("txtMatch", 0), Message(std::string(kNeedMatchWidth))}},
             AddCheck{sizeZero(0, 0, 1), {Focus("txtMatch", 1), Message(std::string(kNeedMatchHeight))}},
             // No message: the picture chooser opens, and the next click queues what it chose.
             AddCheck{[](const ui::Window& w) { return Chosen(w, 0) && Empty("txtMatch", 4)(w); },
                      {Chooser("cmdOpenDlg", 5)}},
             AddCheck{sizeZero(5, 2, 2), {Focus("txtMatch", 2), Message(std::string(kNeedNewWidth))}},
             AddCheck{sizeZero(5, 2, 3), {Focus("txtMatch", 3), Message(std::string(kNeedNewHeight))}}});
    mw.addChecks.set(
        26, {AddCheck{[](const ui::Window& w) { return !Ticked(w, 6) && !Ticked(w, 7) && !Ticked(w, 8); },
                      {Message(std::string(kNeedLinkRange))}},
             AddCheck{[](const ui::Window& w) { return Ticked(w, 8) && Blank("txtMatch", 9)(w); },
                      {Focus("txtMatch", 9), Message(std::string(kNeedLinkToFind))}},
             // Not a check: an address naming "www." gets "http://", and the add goes on.
             AddCheck{[](const ui::Window& w) {
                          // txtMatch(10) is in use under option 6 only.
                          if (!Chosen(w, 6)) return false;
                          auto& box = w.get<ui::TextBox>("txtMatch", 10);
                          const std::string t = base::Trim(box.Text());
                          // The trimmed copy is written back only together with the prefix; other
                          // texts stay as typed, spaces included.
                          if (!t.empty() && t.find("www.") != std::string::npos && t.find("http://") == std::string::npos)
                              box.setText("http://" + t);
                          // The result is constantly false because only the side effect is wanted,
                          // which is also why the list of actions is empty.
                          return false;
                      },
                      {}}});
}

}  // namespace tasks
