/*
 * Links four position options with two paragraph-number boxes in both directions: pressing an
 * option enables at most one box, and entering a box selects its option. No state is kept beside
 * the controls, so the add checks judge whatever the panel holds when they run. A settings load
 * goes through SettleInsertPanel, which derives the enabling from the options instead of from a
 * press.
 */
#include "tasks/insert_merge_panels.h"

#include <string>

#include "controls/option_button.h"
#include "form/add_checks.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

constexpr int kBackspace = 8;

ui::TextBox& Box(const form::MainWindow& mw, bool after) {
    return mw.get<ui::TextBox>(after ? "txtBNum" : "txtENum");
}
controls::OptionButton& Option(const form::MainWindow& mw, int index) {
    return mw.get<controls::OptionButton>("optInsert", index);
}

}  // namespace

void optInsert_MouseDown(form::MainWindow& mw, int index) {
    if (index < 0 || index > 3) return;
    Box(mw, true).setEnabled(index == 2);
    Box(mw, false).setEnabled(index == 3);
}

void ParagraphBox_GotFocus(form::MainWindow& mw, bool after) {
    // Values set in code clear nothing by themselves: the group is cleared here.
    for (int i = 0; i <= 3; ++i) Option(mw, i).setValue(false);
    // Set after the loop, so that one option of the group is left on.
    Option(mw, after ? 2 : 3).setValue(true);
}

// A key set to 0 is dropped. With the caret behind "1" a 0 gives 10; with the caret at the start,
// or a selection beginning there, it is refused.
void ParagraphBox_KeyPress(form::MainWindow& mw, bool after, int& keyAscii) {
    if ((keyAscii >= '1' && keyAscii <= '9') || keyAscii == kBackspace) return;
    // 10, 20 … must be typeable; a leading 0 names no paragraph.
    if (keyAscii == '0' && Box(mw, after).SelStart() > 0) return;
    keyAscii = 0;
}

void SettleInsertPanel(form::MainWindow& mw) {
    Box(mw, true).setEnabled(Option(mw, 2).Value());
    Box(mw, false).setEnabled(Option(mw, 3).Value());
}

void InstallInsertMergePanels(form::MainWindow& mw) {
    mw.on("optInsert", ui::Event::MouseDown, [&mw](ui::EventArgs& e) { optInsert_MouseDown(mw, e.index); });
    mw.on("txtBNum", ui::Event::GotFocus, [&mw](ui::EventArgs&) { ParagraphBox_GotFocus(mw, true); });
    mw.on("txtENum", ui::Event::GotFocus, [&mw](ui::EventArgs&) { ParagraphBox_GotFocus(mw, false); });
    mw.on("txtBNum", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { ParagraphBox_KeyPress(mw, true, e.keyAscii); });
    mw.on("txtENum", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { ParagraphBox_KeyPress(mw, false, e.keyAscii); });

    using namespace form;
    // The check runs long after this function returns, so both values are captured by copy; box
    // must point to a string that lives on, such as a literal.
    auto numberMissing = [](int option, const char* box) {
        return AddCheck{[option, box](const ui::Window& w) {
                            // Enable stands before Focus because a disabled box cannot take the
                            // focus.
                            return w.get<controls::OptionButton>("optInsert", option).Value() && Empty(box)(w);
                        },
                        {Enable(box), Focus(box), Message(std::string(kNeedParagraphNumber))}};
    };
    mw.addChecks.set(10, {AddCheck{Empty("txtInsertFile"), {Chooser("cmdOpenDlg", 4)}}, numberMissing(2, "txtBNum"),
                          numberMissing(3, "txtENum")});
    mw.addChecks.set(6, {AddCheck{Blank("txtFileOne"), {Chooser("cmdOpenDlg", 2)}}});
}

}  // namespace tasks
