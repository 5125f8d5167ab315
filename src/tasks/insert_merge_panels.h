#pragma once
// The insert panel picOLE(10) and the merge panel picOLE(11): the position options optInsert with
// their paragraph boxes txtBNum / txtENum, and the add checks of cmdTxtTihuan(10) and (6). Both
// choosers (cmdOpenDlg(4), cmdOpenDlg(2)) are the shared document choosers. The operations read
// the panels live (engine/insert_document.h, engine/merge_documents.h).
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kNeedParagraphNumber = "段数不能为空！";

void optInsert_MouseDown(form::MainWindow& mw, int index);
// GotFocus of txtBNum (after = true) or txtENum: its option is the one selected.
void ParagraphBox_GotFocus(form::MainWindow& mw, bool after);
// KeyPress of both boxes: digits and Backspace; a 0 only behind another digit.
void ParagraphBox_KeyPress(form::MainWindow& mw, bool after, int& keyAscii);
// After a task-settings load: the box of the selected option is the enabled one.
void SettleInsertPanel(form::MainWindow& mw);

void InstallInsertMergePanels(form::MainWindow& mw);

}  // namespace tasks
