#pragma once
// The convert-type panel picOLE(12) and the Chinese-conversion panel picOLE(13): the output-folder
// button cmdSaveDir and the add checks of cmdTxtTihuan(7) (a type chosen, then an output folder).
// The Chinese-conversion add button cmdTxtTihuan(9) has no check. The operations read the panels'
// controls live (engine/convert.h).
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kChooseConvertType = "请选择要转换成的文件类型！";
inline constexpr std::string_view kSaveDirTitle = "请为转换后的文件指定保存的位置";

// The output-folder chooser: the chosen folder, ending in "/", into txtSaveDir; a cancel empties it.
void cmdSaveDir_Click(form::MainWindow& mw);

// The panels' handlers and their rows of the add-check table (buttons 7 and 9).
void InstallConvertPanels(form::MainWindow& mw);

}  // namespace tasks
