/*
 * Handles the clicks of the header, footer, watermark and picture-replace controls and keeps what
 * is shown or enabled in step with their check boxes. File, font and colour buttons go through the
 * shared dialogs of mw, and an accepted choice is stored in a text box as its text, font or
 * colour. Check box handlers run before the value changes, so they work out the coming state from
 * the old one. SettleHeaderFooterPanel reuses those handlers to match a panel to the values its
 * boxes already hold. InstallHeaderFooterPanels connects the events and sets the checks of buttons
 * 12 to 15.
 */
#include "tasks/headfoot_panel.h"

#include <initializer_list>
#include <string>

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "form/add_checks.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

constexpr int cdlOFNHideReadOnly = 0x4;
constexpr int cdlCFBoth = 0x3;  // screen and printer fonts, no effects

struct Chooser {
    const char* title;
    bool pictures;
    const char* box;
    int boxIndex;
};
// The row number is the index of the cmdOpenDlg button, so the order matters: button 3 writes to
// txtShuiY(1). A new row also needs the upper bound in cmdOpenDlg_Click raised.
constexpr Chooser kChoosers[] = {
    {"请选择要作为页眉的图片", true, "txtPage", 1},
    {"请选择要作为页脚的图片", true, "txtPage", 3},
    {"把所有文档合并到：", false, "txtFileOne", -1},
    {"请选择要作为水印的图片", true, "txtShuiY", 1},
    {"请选择要插入的文档", false, "txtInsertFile", -1},
    {"请选择用来替换的图片", true, "txtMatch", 4},
    {"请选择要插入的文档", false, "txtInsertHeaderOrFooter", 0},
    {"请选择要插入的文档", false, "txtInsertHeaderOrFooter", 1},
};

// Maps a font or colour button to the box that displays its result: 0 to txtShuiY(0), 1 to
// txtPage(0), 2 to txtPage(2). Callers check the range first, since any other index would also
// land on txtPage(2).
ui::TextBox& SampleBox(const form::MainWindow& mw, int index) {
    return index == 0 ? mw.get<ui::TextBox>("txtShuiY", 0) : mw.get<ui::TextBox>("txtPage", index == 1 ? 0 : 2);
}

void Enable(const form::MainWindow& mw, std::initializer_list<std::pair<const char*, int>> controls, bool on) {
    for (const auto& [name, index] : controls) mw.w.get(name, index).setEnabled(on);
}

// A family shared with panels built elsewhere: these indexes are handled here, the others go on to the
// handler installed before.
void OnMembers(form::MainWindow& mw, const char* name, ui::Event event, std::initializer_list<int> members,
               std::function<void(ui::EventArgs&)> handler) {
    // Copied before mw.on registers the new handler, so the chain keeps what stood there at
    // install time. If there was none, before stays empty and clicks on other indexes do nothing.
    ui::Handler before;
    if (const auto* family = mw.w.family(name)) {
        auto it = family->handlers.find(event);
        if (it != family->handlers.end()) before = it->second;
    }
    // The handler outlives this call but the array behind an initializer_list does not, hence the
    // copy into a vector.
    std::vector<int> mine(members);
    mw.on(name, event, [mine, handler = std::move(handler), before](ui::EventArgs& e) {
        for (int i : mine)
            if (i == e.index) return handler(e);
        if (before) before(e);
    });
}

}  // namespace

void cmdOpenDlg_Click(form::MainWindow& mw, int index) {
    if (index < 0 || index > 7) return;
    const Chooser& c = kChoosers[index];
    auto& d = mw.dialogs.cmnDlg();
    // The dialog object is shared with other panels, so the flags, filter, file name and title are
    // set anew on each click rather than inherited from the last use.
    d.Flags = cdlOFNHideReadOnly;
    d.Filter = std::string(c.pictures ? kPictureFilter : kDocumentFilter);
    d.FilterIndex = 1;
    d.FileName = "";
    d.DialogTitle = c.title;
    if (!mw.dialogs.ShowOpen()) return;
    mw.get<ui::TextBox>(c.box, c.boxIndex).setText(d.FileName);
}

void cmdFont_Click(form::MainWindow& mw, int index) {
    if (index < 0 || index > 2) return;
    auto& box = SampleBox(mw, index);
    auto& d = mw.dialogs.cmnDlg();
    d.Flags = cdlCFBoth;
    d.FontName = box.font().Name;
    d.FontBold = box.font().Bold;
    d.FontItalic = box.font().Italic;
    d.FontSize = box.font().Size;
    if (!mw.dialogs.ShowFont()) return;
    // Starting from the box's present font keeps any attribute that the four assignments below do
    // not cover.
    ui::Font f = box.font();
    f.Name = d.FontName;
    f.Bold = d.FontBold;
    f.Italic = d.FontItalic;
    f.Size = d.FontSize;
    box.setFont(f);
}

void cmdColor_Click(form::MainWindow& mw, int index) {
    if (index < 0 || index > 2) return;
    if (!mw.dialogs.ShowColor()) return;
    SampleBox(mw, index).setForeColor(mw.dialogs.cmnDlg().Color);
}

void chkInsertHeaderOrFooter_Click(form::MainWindow& mw, int index) {
    if (index != 0 && index != 1) return;
    // Click comes before the change: a box at 1 is being unticked.
    const bool insert = mw.get<controls::CheckBox>("chkInsertHeaderOrFooter", index).Value() != 1;
    const bool footer = index == 1;
    // These controls belong to inserting a document, the next list to typing the text, and exactly
    // one set is visible. For the footer (index 1) this shows Label20(1), Label20(2),
    // txtInsertHeaderOrFooter(1) and cmdOpenDlg(7), while txtPage(2) and txtPage(6) are hidden.
    for (const auto& [name, i] : std::initializer_list<std::pair<const char*, int>>{{"Label20", index},
                                                                                    {"txtInsertHeaderOrFooter", index},
                                                                                    {"cmdOpenDlg", footer ? 7 : 6},
                                                                                    {"Label20", footer ? 2 : 3}})
        mw.w.get(name, i).setVisible(insert);
    for (const auto& [name, i] : std::initializer_list<std::pair<const char*, int>>{{"Label33", footer ? 10 : 5},
                                                                                    {"txtPage", footer ? 2 : 0},
                                                                                    {"cmbAlign", index},
                                                                                    {"cmdFont", footer ? 2 : 1},
                                                                                    {"cmdColor", footer ? 2 : 1},
                                                                                    {"Label33", footer ? 52 : 50},
                                                                                    {"txtPage", footer ? 6 : 4}})
        mw.w.get(name, i).setVisible(!insert);
}

void HeaderFooterTitleClick(form::MainWindow& mw, int index) {
    // The value is still the one before the click: 1 means the box is being cleared, while 0 or 2
    // means it is being ticked.
    const bool on = mw.get<controls::CheckBox>("chkTitle", index).Value() != 1;
    if (index == 9) return Enable(mw, {{"Label26", 5}, {"Label26", 4}, {"cmbSet", 4}, {"cmbSet", 5}}, on);
    if (index == 11) return Enable(mw, {{"Label26", 7}, {"Label26", 6}, {"cmbSet", 6}, {"cmbSet", 7}}, on);
    if (index != 23) return;
    if (on) {
        Enable(mw, {{"optPicReplace", 0}, {"optPicReplace", 1}, {"chkTitle", 24}}, true);
        // The match fields depend on two controls: ticking box 23 enables them only if option 1 is
        // already selected; otherwise they wait for optPicReplace_MouseDown.
        if (mw.get<controls::OptionButton>("optPicReplace", 1).Value())
            Enable(mw, {{"lblCap", 8}, {"lblCap", 10}, {"txtMatch", 11}, {"txtMatch", 12}}, true);
        return;
    }
    // Clearing the box disables the whole group, whichever option is selected; the option's own
    // value is kept for the next tick.
    Enable(mw,
           {{"lblCap", 8},
            {"lblCap", 10},
            {"txtMatch", 11},
            {"txtMatch", 12},
            {"chkTitle", 24},
            {"optPicReplace", 0},
            {"optPicReplace", 1}},
           false);
}

void optPicReplace_MouseDown(form::MainWindow& mw, int index) {
    if (index != 0 && index != 1) return;
    // Goes by the index of the pressed button, not by its Value, so it does not matter whether the
    // selection has changed yet.
    Enable(mw, {{"lblCap", 8}, {"lblCap", 10}, {"txtMatch", 11}, {"txtMatch", 12}}, index == 1);
}

void SettleHeaderFooterPanel(form::MainWindow& mw, int panel) {
    // The handlers act on the state a click leaves the box in: run them as for a click into the
    // value the box holds now.
    auto asClickInto = [&](const char* name, int index, auto handler) {
        auto& box = mw.get<controls::CheckBox>(name, index);
        const int kept = box.Value();
        // For a kept 1 the box is set to 0, the handler sees a click that ticks it and turns its
        // controls on, then 1 is put back. A kept 0 or 2 becomes 1 first, so the controls are
        // turned off.
        box.setValue(kept == 1 ? 0 : 1);
        handler(mw, index);
        box.setValue(kept);
    };
    // Each panel replays only its own boxes; a panel number not listed here changes nothing.
    switch (panel) {
        case 2:
            asClickInto("chkInsertHeaderOrFooter", 0, chkInsertHeaderOrFooter_Click);
            break;
        case 4:
            asClickInto("chkInsertHeaderOrFooter", 1, chkInsertHeaderOrFooter_Click);
            asClickInto("chkTitle", 9, HeaderFooterTitleClick);
            break;
        case 3:
            asClickInto("chkTitle", 23, HeaderFooterTitleClick);
            break;
        case 5:
            asClickInto("chkTitle", 11, HeaderFooterTitleClick);
            break;
        default:
            break;
    }
}

void InstallHeaderFooterPanels(form::MainWindow& mw) {
    mw.on("cmdOpenDlg", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdOpenDlg_Click(mw, e.index); });
    mw.on("cmdFont", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdFont_Click(mw, e.index); });
    mw.on("cmdColor", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdColor_Click(mw, e.index); });
    mw.on("chkInsertHeaderOrFooter", ui::Event::Click,
          [&mw](ui::EventArgs& e) { chkInsertHeaderOrFooter_Click(mw, e.index); });
    // chkTitle is shared with the format panel, which chains in the same way, so either may be
    // installed first: index 9 ends up here and index 13 there.
    OnMembers(mw, "chkTitle", ui::Event::Click, {9, 11, 23},
              [&mw](ui::EventArgs& e) { HeaderFooterTitleClick(mw, e.index); });
    mw.on("optPicReplace", ui::Event::MouseDown, [&mw](ui::EventArgs& e) { optPicReplace_MouseDown(mw, e.index); });
    // Only the list chooses the alignment.
    mw.on("cmbAlign", ui::Event::KeyPress, [](ui::EventArgs& e) { e.keyAscii = 0; });

    using namespace form;
    // The text is required only while the insert box is not ticked, because the text box is hidden
    // otherwise. Both controls are read when the check runs, not when it is built.
    auto blankText = [](int insertBox, int textBox) {
        return [insertBox, textBox](const ui::Window& w) {
            return w.get<controls::CheckBox>("chkInsertHeaderOrFooter", insertBox).Value() != 1 &&
                   Blank("txtPage", textBox)(w);
        };
    };
    mw.addChecks.set(12, {AddCheck{blankText(0, 0), {Focus("txtPage", 0), Message(std::string(kNeedHeaderText))}}});
    // Button 0 of cmdOpenDlg fills txtPage(1), the very box tested here, just as button 1 fills
    // txtPage(3) for the footer picture below. The form:: prefix is needed because plain Chooser
    // names the struct above.
    mw.addChecks.set(13, {AddCheck{Blank("txtPage", 1), {Focus("txtPage", 1), form::Chooser("cmdOpenDlg", 0)}}});
    mw.addChecks.set(14, {AddCheck{blankText(1, 2), {Focus("txtPage", 2), Message(std::string(kNeedFooterText))}}});
    mw.addChecks.set(15, {AddCheck{Blank("txtPage", 3), {Focus("txtPage", 3), form::Chooser("cmdOpenDlg", 1)}}});
}

}  // namespace tasks
