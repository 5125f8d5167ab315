#include "tasks/rename_panels.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

void EnableReplaceFields(form::MainWindow& mw, bool enabled) {
    for (int i : {0, 1}) {
        mw.w.get("lblArr", i).setEnabled(enabled);
        mw.w.get("txtInFName", i).setEnabled(enabled);
    }
}

// The character test of one field: for each of the nine characters in their order, a check that
// selects its first occurrence, moves the focus there and names it. `skip` passes the field over.
void CharacterTest(std::vector<form::AddCheck>& checks, const char* field, int index,
                   std::function<bool(const ui::Window&)> skip) {
    for (char ch : kFileNameCharacters) {
        auto holds = [=](const ui::Window& w) {
            if (skip && skip(w)) return false;
            auto& box = w.get<ui::TextBox>(field, index);
            const std::size_t at = base::InStr(box.Text(), std::string(1, ch));
            if (at == 0) return false;
            // The selection is made as the check fails, before the focus moves there.
            box.setSelStart(static_cast<int>(at) - 1);
            box.setSelLength(1);
            return true;
        };
        checks.push_back({holds, {form::Focus(field, index), form::Message(IllegalCharacterMessage(ch))}});
    }
}

// The number the text begins with is not above 0.
std::function<bool(const ui::Window&)> NotPositive(int index) {
    return [index](const ui::Window& w) { return base::Val(form::TextOf(w, "txtInsert", index)) <= 0; };
}

}  // namespace

std::string IllegalCharacterMessage(char character) {
    return std::string("文件名中含有非法字符“") + character + "”！";
}

std::string WithoutFileNameCharacters(std::string_view text) {
    std::string out;
    for (char ch : text)
        if (kFileNameCharacters.find(ch) == std::string_view::npos) out += ch;
    return out;
}

void chkOptFileName_Click(form::MainWindow& mw) {
    // Raised before the value changes: ticking when it is not 1 yet. The texts stay.
    EnableReplaceFields(mw, mw.get<controls::CheckBox>("chkOptFileName").Value() == 1);
}

void ApplyFirstLineEnabling(form::MainWindow& mw) {
    EnableReplaceFields(mw, mw.get<controls::CheckBox>("chkOptFileName").Value() != 1);
}

void txtInFName_Change(form::MainWindow& mw, int index) {
    auto& box = mw.get<ui::TextBox>("txtInFName", index);
    const int caret = box.SelStart();
    const std::string clean = WithoutFileNameCharacters(box.Text());
    if (clean == box.Text()) return;
    // One step back, however many characters went: the caret rule the panel keeps.
    const int at = std::max(0, caret - 1);
    box.setText(clean);
    box.setSelStart(std::min(at, static_cast<int>(base::Len(clean))));
}

void txtInsert_Change(form::MainWindow& mw, int index) {
    if (index != 1) return;
    auto& box = mw.get<ui::TextBox>("txtInsert", 1);
    const std::string clean = WithoutFileNameCharacters(box.Text());
    if (clean != box.Text()) box.setText(clean);
}

void txtInsert_KeyPress(int index, int& keyAscii) {
    if (index == 1) return;
    if ((keyAscii < '0' || keyAscii > '9') && keyAscii != 8) keyAscii = 0;
}

void InstallRenamePanels(form::MainWindow& mw) {
    mw.on("chkOptFileName", ui::Event::Click, [&mw](ui::EventArgs&) { chkOptFileName_Click(mw); });
    mw.on("txtInFName", ui::Event::Change, [&mw](ui::EventArgs& e) { txtInFName_Change(mw, e.index); });
    mw.on("txtInsert", ui::Event::Change, [&mw](ui::EventArgs& e) { txtInsert_Change(mw, e.index); });
    mw.on("txtInsert", ui::Event::KeyPress, [](ui::EventArgs& e) { txtInsert_KeyPress(e.index, e.keyAscii); });

    // Replace text: the first-line option queues at once.
    auto firstLine = form::CheckValue("chkOptFileName", -1, 1);
    std::vector<form::AddCheck> replace;
    replace.push_back({[=](const ui::Window& w) { return !firstLine(w) && form::Empty("txtInFName", 0)(w); },
                       {form::Focus("txtInFName", 0), form::Message(std::string(kNoFindText))}});
    CharacterTest(replace, "txtInFName", 0, firstLine);
    CharacterTest(replace, "txtInFName", 1, firstLine);
    mw.addChecks.set(22, std::move(replace));

    auto unchanged = [](const ui::Window& w) {
        return w.get<ui::ComboBox>("cmbFName", 0).ListIndex() <= 0 &&
               w.get<ui::ComboBox>("cmbFName", 1).ListIndex() <= 0;
    };
    mw.addChecks.set(23, {{unchanged, {form::Message(std::string(kChooseCase))}}});

    std::vector<form::AddCheck> insert;
    insert.push_back(
        {form::Empty("txtInsert", 1), {form::Focus("txtInsert", 1), form::Message(std::string(kNoInsertText))}});
    CharacterTest(insert, "txtInsert", 1, {});
    insert.push_back(
        {form::Empty("txtInsert", 0), {form::Focus("txtInsert", 0), form::Message(std::string(kNoInsertPosition))}});
    mw.addChecks.set(24, std::move(insert));

    mw.addChecks.set(2, {{NotPositive(2), {form::Focus("txtInsert", 2), form::Message(std::string(kNoDeletePosition))}},
                         {NotPositive(3), {form::Focus("txtInsert", 3), form::Message(std::string(kNoDeleteCount))}}});
}

}  // namespace tasks
