#pragma once
// The print panel picOLE(8): the page choice optPrint, the key filters and corrections of the
// copies box txtPrintCopies(0) and the range box txtPrintCopies(1), and the add checks of
// cmdTxtTihuan(4). The print operation reads the panel's controls live (engine/print_document.h).
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kNoPrinterToPrint = "对不起！没有可用的打印机，无法进行批量打印。";
inline constexpr std::string_view kSetCopies = "请设置打印份数！";
inline constexpr std::string_view kCopiesOutOfRange = "打印份数必须是1到99之间的整数！";
inline constexpr std::string_view kBadPageRange = "对不起，页码范围格式不正确！";
inline constexpr std::string_view kEnterPageRange = "请键入要打印的页码范围！";

void optPrint_MouseDown(form::MainWindow& mw, int index);
void txtPrintCopies_KeyPress(form::MainWindow& mw, int index, int& keyAscii);
void txtPrintCopies_LostFocus(form::MainWindow& mw, int index);
// After a task-settings load: the range box enabled as the page choice says.
void PrintPanelAfterLoad(form::MainWindow& mw);

// The panel's handlers and its rows of the add-check table (button 4).
void InstallPrintPanel(form::MainWindow& mw);

}  // namespace tasks
