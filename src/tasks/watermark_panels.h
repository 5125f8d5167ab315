#pragma once
// The watermark panels picOLE(6) (text) and picOLE(7) (picture): the add checks of cmdTxtTihuan(16)
// and cmdTxtTihuan(5). Their font, colour and file choosers are the shared ones of the header and
// footer panels; the watermark engine reads the controls live.
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kNeedWatermarkText = "请设置水印所需文字！";

void InstallWatermarkPanels(form::MainWindow& mw);

}  // namespace tasks
