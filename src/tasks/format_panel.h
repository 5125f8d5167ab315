#pragma once
// The format panel picOLE(1) ("批量文档格式设置"): the enabling of its rows, the sample labels
// lblExp(0..2) that carry the title, subtitle and body fonts and colours (kept in step with the
// name, style and size lists and the font dialogs), the bounds of the line-spacing value, the key
// filters of its boxes, and its add button cmdTxtTihuan(11), which checks nothing. The format task
// (engine/format_task.h) reads these controls live.
//
// The chkTitle and cmbSet families are shared with the header and footer panels: the members of
// those panels go on to the handlers installed for them.
namespace form {
struct MainWindow;
}

namespace tasks {

// Click of chkTitle(index), for the members of this panel; the box's value is the one before the click.
void FormatTitleClick(form::MainWindow& mw, int index);
// Click of cmbSet(index): body alignment (0), special indent (1), line-spacing rule (8), and the
// name, style and size lists of the three rows (10 to 18).
void FormatListClick(form::MainWindow& mw, int index);
void txtSet_KeyPress(form::MainWindow& mw, int index, int& keyAscii);
void txtSet_KeyUp(form::MainWindow& mw, int index);
void cmbSet_KeyPress(form::MainWindow& mw, int index, int& keyAscii);
// Click of cmdFontSet(index): the font dialog for lblExp(index).
void cmdFontSet_Click(form::MainWindow& mw, int index);
// Click of any Label26: the panel's enabled states as the boxes stand.
void Label26_Click(form::MainWindow& mw, int index);

// The sample size a size list's item data gives (0: none).
double SampleSize(int itemData);

// Brings the panel's enabled controls in line with its values, by the same rule the clicks follow,
// after a task-settings file set them without notifications.
void SettleFormatPanel(form::MainWindow& mw);

void InstallFormatPanel(form::MainWindow& mw);

}  // namespace tasks
