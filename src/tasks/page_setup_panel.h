#pragma once
// The page-setup panel picOLE(28): the "不设置" boxes that enable their groups, the colour option
// and chooser of the page background, the key filter of the length boxes, and the add checks of
// cmdTxtTihuan(27). The engine reads the controls live (engine/page_setup.h).
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kNotALength = "请输入以厘米为单位的数值，例如 2.5！";

void chkPage_Click(form::MainWindow& mw, int index);
void optPageSet_MouseDown(form::MainWindow& mw, int index);
void txtPage_KeyPress(form::MainWindow& mw, int index, int& keyAscii);
// The colour choosers of the format panel (0 to 2: the samples' text colour) and of the page
// background (3: the sample's back colour).
void cmdColorSet_Click(form::MainWindow& mw, int index);
// Every governed field enabled exactly while its "不设置" box is unticked (after a settings load).
void SettlePageSetupPanel(form::MainWindow& mw);

void InstallPageSetupPanel(form::MainWindow& mw);

}  // namespace tasks
