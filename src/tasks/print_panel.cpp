/*
 * Guards the copies box (index 0) and the page-range box (index 1) in three stages: keys are
 * filtered while typing, the text is corrected or complained about on leaving, and the add checks
 * judge it as a whole. The range matters only while optPrint(0) is not chosen, and its box is
 * enabled to match. The printer list is looked at only by the add checks.
 */
#include "tasks/print_panel.h"

#include "base/number.h"
#include "controls/option_button.h"
#include "engine/print_document.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

ui::TextBox& CopiesBox(const form::MainWindow& mw) {
    return mw.get<ui::TextBox>("txtPrintCopies", 0);
}
ui::TextBox& RangeBox(const form::MainWindow& mw) {
    return mw.get<ui::TextBox>("txtPrintCopies", 1);
}
bool IsDigit(int key) {
    return key >= '0' && key <= '9';
}
constexpr int kBackspace = 8;

// The range box's separators checked one by one: each with a non-digit on either side gives its own message.
void CheckSeparators(form::MainWindow& mw, char separator) {
    const std::string text = RangeBox(mw).Text();
    // Does not stop at the first fault: in "1,,3" the first comma lacks a digit behind it and the
    // second one before it, so two messages appear. "1-3,5" gives none.
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1)) {
        // The position is tested before the character is read, so a separator at either end counts
        // as having no digit there. The cast keeps bytes above 127 from turning negative.
        const bool before = at > 0 && IsDigit(static_cast<unsigned char>(text[at - 1]));
        const bool after = at + 1 < text.size() && IsDigit(static_cast<unsigned char>(text[at + 1]));
        if (before && after) continue;
        form::MainWindow::Focus(RangeBox(mw));
        mw.MsgBox(kBadPageRange, ui::vbOKOnly | ui::vbInformation, "提示：");
    }
}

// Anything but option 0 counts as a range, even when no option is chosen.
bool RangeChosen(const ui::Window& w) {
    return !w.get<controls::OptionButton>("optPrint", 0).Value();
}

}  // namespace

void optPrint_MouseDown(form::MainWindow& mw, int index) {
    if (index == 0)
        RangeBox(mw).setEnabled(false);
    else if (index == 1)
        RangeBox(mw).setEnabled(true);
}

void txtPrintCopies_KeyPress(form::MainWindow&, int index, int& keyAscii) {
    if (IsDigit(keyAscii) || keyAscii == kBackspace) return;
    // The separators are let through in the range box only; the copies box takes digits alone.
    if (index == 1 && (keyAscii == ',' || keyAscii == '-')) return;
    keyAscii = 0;
}

void txtPrintCopies_LostFocus(form::MainWindow& mw, int index) {
    if (index == 0) {
        // An empty box or 0 becomes 1 without a message.
        if (base::Val(CopiesBox(mw).Text()) < 1) CopiesBox(mw).setText("1");
        return;
    }
    if (index != 1) return;
    // Each separator has its own pass, so a text with a bad comma and a bad hyphen is reported in
    // both.
    CheckSeparators(mw, ',');
    CheckSeparators(mw, '-');
}

void PrintPanelAfterLoad(form::MainWindow& mw) {
    RangeBox(mw).setEnabled(RangeChosen(mw.w));
}

void InstallPrintPanel(form::MainWindow& mw) {
    mw.on("optPrint", ui::Event::MouseDown, [&mw](ui::EventArgs& e) { optPrint_MouseDown(mw, e.index); });
    mw.on("txtPrintCopies", ui::Event::KeyPress,
          [&mw](ui::EventArgs& e) { txtPrintCopies_KeyPress(mw, e.index, e.keyAscii); });
    mw.on("txtPrintCopies", ui::Event::LostFocus, [&mw](ui::EventArgs& e) { txtPrintCopies_LostFocus(mw, e.index); });

    std::vector<form::AddCheck> checks;
    checks.push_back({[](const ui::Window& w) {
                          const auto& printers = w.get<ui::ComboBox>("cmbPrint", 2);
                          // One entry other than the placeholder is enough to pass; an empty list
                          // counts as having no printer.
                          for (int i = 0; i < printers.ListCount(); ++i)
                              if (printers.List(i) != form::kNoPrinter) return false;
                          return true;
                      },
                      {form::Message(std::string(kNoPrinterToPrint))}});
    // Catches an empty box and 0 with a request to set the copies. A text such as "2.5" has a
    // positive value and goes on to the stricter ParseCopies check.
    checks.push_back({[](const ui::Window& w) { return base::Val(form::TextOf(w, "txtPrintCopies", 0)) <= 0; },
                      {form::Focus("txtPrintCopies", 0), form::Message(std::string(kSetCopies))}});
    // Copies reach the printer as a whole number; a typing slip must not print hundreds.
    checks.push_back({[](const ui::Window& w) { return !engine::ParseCopies(form::TextOf(w, "txtPrintCopies", 0)); },
                      {form::Focus("txtPrintCopies", 0), form::Message(std::string(kCopiesOutOfRange))}});
    // Stands before the parsing check so that an empty range has its own message.
    checks.push_back({[](const ui::Window& w) { return RangeChosen(w) && form::Blank("txtPrintCopies", 1)(w); },
                      {form::Focus("txtPrintCopies", 1), form::Message(std::string(kEnterPageRange))}});
    // Parses the whole range, where the check on leaving looks only at the characters beside each
    // separator.
    checks.push_back({[](const ui::Window& w) {
                          return RangeChosen(w) && !engine::ParsePageRange(form::TextOf(w, "txtPrintCopies", 1));
                      },
                      {form::Focus("txtPrintCopies", 1), form::Message(std::string(kBadPageRange))}});
    mw.addChecks.set(4, std::move(checks));
}

}  // namespace tasks
