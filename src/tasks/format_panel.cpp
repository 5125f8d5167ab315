#include "tasks/format_panel.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/number.h"
#include "controls/check_box.h"
#include "form/add_checks.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

constexpr int cdlCFBoth = 0x3;  // screen and printer fonts, no effects
constexpr int kKeyBack = 8;

// The title and subtitle rows: their main box, font and colour boxes, first list and buttons.
struct HeadingRow {
    int box, fontBox, colourBox, firstList, button, other;
};
constexpr HeadingRow kTitle{0, 15, 16, 10, 0, 1};
constexpr HeadingRow kSubtitle{1, 17, 18, 13, 1, 0};

// List -> its sample label.
int SampleOfList(int list) {
    return list <= 12 ? 0 : list <= 15 ? 1 : 2;
}

controls::CheckBox& Box(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chkTitle", index);
}
ui::ComboBox& List(const form::MainWindow& mw, int index) {
    return mw.get<ui::ComboBox>("cmbSet", index);
}
void Enable(const form::MainWindow& mw, std::initializer_list<std::pair<const char*, int>> controls, bool on) {
    for (const auto& [name, index] : controls) mw.w.get(name, index).setEnabled(on);
}
void EnableLists(const form::MainWindow& mw, int first, bool on) {
    for (int i = first; i < first + 3; ++i) List(mw, i).setEnabled(on);
}

// The values a click leaves behind on the other boxes of a heading row; the enabled states follow
// from the values by the panel's one rule (Settle).
void HeadingClick(form::MainWindow& mw, const HeadingRow& row) {
    const int value = Box(mw, row.box).Value();
    if (value != 1) return;  // being ticked, or grey: no other box changes
    Box(mw, row.fontBox).setValue(0);
    Box(mw, row.colourBox).setValue(0);
    if (row.box == kSubtitle.box) Box(mw, 19).setValue(0);
    // With neither heading left there is no spacing after one.
    if (Box(mw, row.other).Value() == 0) Box(mw, 6).setValue(0);
}

// The number at the start of the line-spacing value.
double SpacingValue(const form::MainWindow& mw) {
    return base::Val(mw.get<ui::TextBox>("txtSet", 3).Text());
}
void SetSpacingValue(form::MainWindow& mw, const char* text) {
    mw.get<ui::TextBox>("txtSet", 3).setText(text);
}

void RuleClick(form::MainWindow& mw) {
    const int rule = List(mw, 8).ListIndex();
    if (rule < 0) return;
    const double v = SpacingValue(mw);
    if (rule <= 2) {
        SetSpacingValue(mw, "");
    } else if (rule <= 4) {
        if (v < 0) SetSpacingValue(mw, "0");
        if (v > 1584) SetSpacingValue(mw, "1584");
    } else if (rule == 5) {
        // Below the smallest multiple the value starts again from 0.1.
        if (v < 0.06) SetSpacingValue(mw, "0.1");
        if (v > 132) SetSpacingValue(mw, "132");
    }
}

// A name, style or size list chosen: its row's sample follows, unless the keep entry (the last) was chosen.
void SampleListClick(form::MainWindow& mw, int index) {
    auto& list = List(mw, index);
    const int chosen = list.ListIndex();
    if (chosen < 0 || chosen == list.ListCount() - 1) return;
    auto& sample = mw.get<ui::Label>("lblExp", SampleOfList(index));
    ui::Font f = sample.font();
    switch ((index - 10) % 3) {
        case 0:
            f.Name = list.List(chosen);
            break;
        case 1:
            f.Bold = chosen == 2 || chosen == 3;
            f.Italic = chosen == 1 || chosen == 3;
            break;
        default: {
            const double size = SampleSize(list.ItemData(chosen));
            if (size == 0) return;
            f.Size = size;
            break;
        }
    }
    sample.setFont(f);
}

// A family shared with other panels: these members are handled here, the others go on to the handler
// installed before.
void OnMembers(form::MainWindow& mw, const char* name, ui::Event event, std::vector<int> members,
               std::function<void(ui::EventArgs&)> handler) {
    ui::Handler before;
    if (const auto* family = mw.w.family(name)) {
        auto it = family->handlers.find(event);
        if (it != family->handlers.end()) before = it->second;
    }
    mw.on(name, event, [members = std::move(members), handler = std::move(handler), before](ui::EventArgs& e) {
        for (int i : members)
            if (i == e.index) return handler(e);
        if (before) before(e);
    });
}

// The panel's one rule: the enabled state of every governed control follows from the values of the
// boxes and lists as they stand, whether a click or a task-settings file set them. A click calls it
// with the clicked box's value after the click (the box changes only once its handler returned).
void Settle(form::MainWindow& mw, int clicked, int clickedValue) {
    auto ticked = [&](int i) { return (i == clicked ? clickedValue : Box(mw, i).Value()) == 1; };
    for (const HeadingRow& row : {kTitle, kSubtitle}) {
        const bool on = ticked(row.box);
        Enable(mw, {{"chkTitle", row.fontBox}, {"chkTitle", row.colourBox}}, on);
        if (row.box == kSubtitle.box) Box(mw, 19).setEnabled(on);
        EnableLists(mw, row.firstList, on && ticked(row.fontBox));
        mw.w.get("cmdFontSet", row.button).setEnabled(on && ticked(row.fontBox));
        mw.w.get("cmdColorSet", row.button).setEnabled(on && ticked(row.colourBox));
    }
    const bool heading = ticked(kTitle.box) || ticked(kSubtitle.box);
    Box(mw, 6).setEnabled(heading || ticked(6));
    Enable(mw, {{"Label26", 1}, {"txtSet", 4}}, ticked(6));
    const bool body = List(mw, 0).ListIndex() != 5;
    Enable(mw, {{"chkTitle", 13}, {"chkTitle", 14}}, body);
    EnableLists(mw, 16, ticked(13));
    mw.w.get("cmdFontSet", 2).setEnabled(body && ticked(13));
    mw.w.get("cmdColorSet", 2).setEnabled(body && ticked(14));
    List(mw, 9).setEnabled(ticked(2));
    Enable(mw, {{"Label26", 2}, {"Label26", 3}, {"cmbSet", 2}, {"cmbSet", 3}}, ticked(7));
    const int rule = List(mw, 8).ListIndex();
    Enable(mw, {{"Label31", 1}, {"txtSet", 3}}, rule >= 3 && rule <= 5);
}

}  // namespace

double SampleSize(int itemData) {
    switch (itemData) {
        case 26:
            return 26.25;
        case 22:
            return 21.75;
        case 16:
            return 15.75;
        case 14:
            return 14.25;
        case 10:
            return 10.5;
        case 7:
            return 7.5;
        case 6:
            return 6.75;
        case 5:
            return 5.25;
        default:
            return itemData;
    }
}

void FormatTitleClick(form::MainWindow& mw, int index) {
    const int value = Box(mw, index).Value();
    switch (index) {
        case 0:
            HeadingClick(mw, kTitle);
            break;
        case 1:
            HeadingClick(mw, kSubtitle);
            break;
        case 2:
        case 6:
        case 7:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
            break;
        default:
            return;
    }
    // A click turns 1 into 0, and 0 or 2 into 1.
    Settle(mw, index, value == 1 ? 0 : 1);
}

void FormatListClick(form::MainWindow& mw, int index) {
    switch (index) {
        case 0:
            return Settle(mw, -1, 0);
        case 1: {
            const int kind = List(mw, 1).ListIndex();
            if (kind == 1 || kind == 2) mw.get<ui::TextBox>("txtSet", 0).setText("2");
            if (kind == 0 || kind == 3) mw.get<ui::TextBox>("txtSet", 0).setText("");
            return;
        }
        case 8:
            RuleClick(mw);
            return Settle(mw, -1, 0);
        default:
            if (index >= 10 && index <= 18) SampleListClick(mw, index);
            return;
    }
}

void txtSet_KeyPress(form::MainWindow& mw, int index, int& keyAscii) {
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (!digit && keyAscii != '.' && keyAscii != kKeyBack) {
        keyAscii = 0;
        return;
    }
    // A number typed into the value of a fixed rule makes it a multiple.
    if (index == 3 && digit && List(mw, 8).ListIndex() <= 2) List(mw, 8).setListIndex(5);
}

void txtSet_KeyUp(form::MainWindow& mw, int) {
    const int rule = List(mw, 8).ListIndex();
    const double v = SpacingValue(mw);
    if (rule == 3 || rule == 4) {
        if (v < 0) SetSpacingValue(mw, "0");
        if (v > 1584) SetSpacingValue(mw, "1584");
    } else if (rule == 5) {
        if (v < 0) SetSpacingValue(mw, "0.1");
        if (v > 132) SetSpacingValue(mw, "132");
    }
}

void cmbSet_KeyPress(form::MainWindow&, int, int& keyAscii) {
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == kKeyBack) return;
    keyAscii = 0;
}

void cmdFontSet_Click(form::MainWindow& mw, int index) {
    if (index < 0 || index > 2) return;
    auto& sample = mw.get<ui::Label>("lblExp", index);
    auto& d = mw.dialogs.cmnDlg();
    d.Flags = cdlCFBoth;
    d.FontName = sample.font().Name;
    d.FontBold = sample.font().Bold;
    d.FontItalic = sample.font().Italic;
    d.FontSize = sample.font().Size;
    if (!mw.dialogs.ShowFont()) return;
    ui::Font f = sample.font();
    f.Name = d.FontName;
    f.Bold = d.FontBold;
    f.Italic = d.FontItalic;
    f.Size = d.FontSize;
    sample.setFont(f);
}

void Label26_Click(form::MainWindow& mw, int) {
    Settle(mw, -1, 0);
}

void SettleFormatPanel(form::MainWindow& mw) {
    Settle(mw, -1, 0);
}

void InstallFormatPanel(form::MainWindow& mw) {
    OnMembers(mw, "chkTitle", ui::Event::Click, {0, 1, 2, 6, 7, 13, 14, 15, 16, 17, 18},
              [&mw](ui::EventArgs& e) { FormatTitleClick(mw, e.index); });
    OnMembers(mw, "cmbSet", ui::Event::Click, {0, 1, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18},
              [&mw](ui::EventArgs& e) { FormatListClick(mw, e.index); });
    mw.on("cmbSet", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { cmbSet_KeyPress(mw, e.index, e.keyAscii); });
    mw.on("txtSet", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { txtSet_KeyPress(mw, e.index, e.keyAscii); });
    mw.on("txtSet", ui::Event::KeyUp, [&mw](ui::EventArgs& e) { txtSet_KeyUp(mw, e.index); });
    mw.on("cmdFontSet", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdFontSet_Click(mw, e.index); });
    mw.on("Label26", ui::Event::Click, [&mw](ui::EventArgs& e) { Label26_Click(mw, e.index); });
    // No checks: the task is queued with whatever the panel holds.
    mw.addChecks.set(11, {});
}

}  // namespace tasks
