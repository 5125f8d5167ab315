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

// Font box -> first list of its row; colour box -> its colour button; list -> its sample label.
int FirstListOfFontBox(int box) {
    return box == 15 ? 10 : box == 17 ? 13 : 16;
}
int ColourButtonOf(int box) {
    return box == 16 ? 0 : box == 18 ? 1 : 2;
}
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

// The boxes that enable a group: value 1 (being unticked) disables, 0 enables, 2 does nothing.
void Governs(form::MainWindow& mw, int value, std::initializer_list<std::pair<const char*, int>> controls) {
    if (value == 2) return;
    Enable(mw, controls, value != 1);
}

void SpacingBoxClick(form::MainWindow& mw, int value) {
    Governs(mw, value, {{"Label26", 1}, {"txtSet", 4}});
}

void HeadingClick(form::MainWindow& mw, const HeadingRow& row) {
    const int value = Box(mw, row.box).Value();
    if (value == 2) return;
    const bool subtitle = row.box == kSubtitle.box;
    if (value == 1) {
        Enable(mw, {{"cmdFontSet", row.button}, {"cmdColorSet", row.button}}, false);
        Enable(mw, {{"chkTitle", row.fontBox}, {"chkTitle", row.colourBox}}, false);
        Box(mw, row.fontBox).setValue(0);
        Box(mw, row.colourBox).setValue(0);
        if (subtitle) {
            Box(mw, 19).setEnabled(false);
            Box(mw, 19).setValue(0);
        }
        EnableLists(mw, row.firstList, false);
        if (Box(mw, row.other).Value() != 0) return;
        auto& spacing = Box(mw, 6);
        if (spacing.Value() != 0) {
            SpacingBoxClick(mw, spacing.Value());
            spacing.setValue(0);
            spacing.setEnabled(true);
        } else {
            spacing.setEnabled(false);
            spacing.setValue(0);
        }
        return;
    }
    if (Box(mw, row.fontBox).Value() == 1) mw.w.get("cmdFontSet", row.button).setEnabled(true);
    if (Box(mw, row.colourBox).Value() == 1) mw.w.get("cmdColorSet", row.button).setEnabled(true);
    Enable(mw, {{"chkTitle", 6}, {"chkTitle", row.fontBox}, {"chkTitle", row.colourBox}}, true);
    if (subtitle) Box(mw, 19).setEnabled(true);
    EnableLists(mw, row.firstList, true);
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
    Enable(mw, {{"Label31", 1}, {"txtSet", 3}}, rule >= 3 && rule <= 5);
}

void BodyAlignmentClick(form::MainWindow& mw) {
    if (List(mw, 0).ListIndex() == 5) {
        Enable(mw, {{"chkTitle", 13}, {"chkTitle", 14}, {"cmdFontSet", 2}, {"cmdColorSet", 2}}, false);
        return;
    }
    Enable(mw, {{"chkTitle", 13}, {"chkTitle", 14}}, true);
    if (Box(mw, 13).Value() == 1) mw.w.get("cmdFontSet", 2).setEnabled(true);
    if (Box(mw, 14).Value() == 1) mw.w.get("cmdColorSet", 2).setEnabled(true);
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
            return HeadingClick(mw, kTitle);
        case 1:
            return HeadingClick(mw, kSubtitle);
        case 13:
        case 15:
        case 17:
            return EnableLists(mw, FirstListOfFontBox(index), value != 1);
        case 14:
        case 16:
        case 18:
            return mw.w.get("cmdColorSet", ColourButtonOf(index)).setEnabled(value != 1);
        case 2:
            return Governs(mw, value, {{"cmbSet", 9}});
        case 6:
            return SpacingBoxClick(mw, value);
        case 7:
            return Governs(mw, value, {{"Label26", 2}, {"Label26", 3}, {"cmbSet", 2}, {"cmbSet", 3}});
        default:
            return;
    }
}

void FormatListClick(form::MainWindow& mw, int index) {
    switch (index) {
        case 0:
            return BodyAlignmentClick(mw);
        case 1: {
            const int kind = List(mw, 1).ListIndex();
            if (kind == 1 || kind == 2) mw.get<ui::TextBox>("txtSet", 0).setText("2");
            if (kind == 0 || kind == 3) mw.get<ui::TextBox>("txtSet", 0).setText("");
            return;
        }
        case 8:
            return RuleClick(mw);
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
    SpacingBoxClick(mw, Box(mw, 6).Value());
}

void SettleFormatPanel(form::MainWindow& mw) {
    for (const HeadingRow& row : {kTitle, kSubtitle}) {
        const bool on = Box(mw, row.box).Value() == 1;
        Enable(mw, {{"chkTitle", row.fontBox}, {"chkTitle", row.colourBox}}, on);
        if (row.box == kSubtitle.box) Box(mw, 19).setEnabled(on);
        EnableLists(mw, row.firstList, on);
        mw.w.get("cmdFontSet", row.button).setEnabled(on && Box(mw, row.fontBox).Value() == 1);
        mw.w.get("cmdColorSet", row.button).setEnabled(on && Box(mw, row.colourBox).Value() == 1);
    }
    const bool heading = Box(mw, 0).Value() == 1 || Box(mw, 1).Value() == 1;
    Box(mw, 6).setEnabled(heading || Box(mw, 6).Value() == 1);
    Enable(mw, {{"Label26", 1}, {"txtSet", 4}}, Box(mw, 6).Value() == 1);
    const bool body = List(mw, 0).ListIndex() != 5;
    Enable(mw, {{"chkTitle", 13}, {"chkTitle", 14}}, body);
    EnableLists(mw, 16, Box(mw, 13).Value() == 1);
    mw.w.get("cmdFontSet", 2).setEnabled(body && Box(mw, 13).Value() == 1);
    mw.w.get("cmdColorSet", 2).setEnabled(body && Box(mw, 14).Value() == 1);
    List(mw, 9).setEnabled(Box(mw, 2).Value() == 1);
    Enable(mw, {{"Label26", 2}, {"Label26", 3}, {"cmbSet", 2}, {"cmbSet", 3}}, Box(mw, 7).Value() == 1);
    const int rule = List(mw, 8).ListIndex();
    Enable(mw, {{"Label31", 1}, {"txtSet", 3}}, rule >= 3 && rule <= 5);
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
