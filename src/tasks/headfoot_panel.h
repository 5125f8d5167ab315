#pragma once
// The header and footer panels picOLE(2) to picOLE(5): text header and footer (with the
// insert-document mode), picture header (with its replacement options) and picture footer (with
// page numbers), their add checks (cmdTxtTihuan 12 to 15), and the chooser families several panels
// share: the file choosers cmdOpenDlg(0..7), the font choosers cmdFont(0..2) and the colour choosers
// cmdColor(0..2). The header and footer engine reads these controls live.
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kNeedHeaderText = "请设置页眉所需文字！";
inline constexpr std::string_view kNeedFooterText = "请设置页脚所需文字！";
inline constexpr std::string_view kPictureFilter = "所有图片 (*.*)|*.*";
inline constexpr std::string_view kDocumentFilter =
    "所有Word文档 （*.doc;*.docx;*.docm;*.rtf;*.txt）|*.doc;*.docx;*.docm;*.rtf;*.txt|"
    "Word 文档 (*.doc)|*.doc|Word 文档 （*.docx）|*.docx|Word 文档 （*.docm）|*.docm|"
    "RTF 格式（*.rtf）|*.rtf|纯文本(*.txt)|*.txt";

// Click of cmdOpenDlg(index): the open dialog of the chooser's table; the chosen path fills its box.
void cmdOpenDlg_Click(form::MainWindow& mw, int index);
// Click of cmdFont(index) / cmdColor(index): txtShuiY(0), txtPage(0), txtPage(2) for 0, 1, 2.
void cmdFont_Click(form::MainWindow& mw, int index);
void cmdColor_Click(form::MainWindow& mw, int index);
// The enabling and showing rules of the four panels (by the state each box takes).
void chkInsertHeaderOrFooter_Click(form::MainWindow& mw, int index);
void HeaderFooterTitleClick(form::MainWindow& mw, int index);  // chkTitle 9, 11, 23
void optPicReplace_MouseDown(form::MainWindow& mw, int index);

// Brings a panel's shown rows and enabled controls in line with its values, after a task-settings
// file set them without notifications: picOLE index 2 to 5.
void SettleHeaderFooterPanel(form::MainWindow& mw, int panel);

// The handlers and the add-check rows of the four panels.
void InstallHeaderFooterPanels(form::MainWindow& mw);

}  // namespace tasks
