#pragma once
// The page-image and PDF panel picOLE(30): PDF or page pictures, the kind of output, the picture
// format, the content options, the scale and the output folder, with the save-folder button
// cmdTxtTihuan(30) and the add checks of cmdTxtTihuan(29). The operation reads the controls live
// (pictures/page_pictures.h).
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kPictureFolderTitle = "请选择图片要保存的文件夹";
inline constexpr std::string_view kNeedPictureFolder = "请选择转换格式后文件保存的目录！";
inline constexpr std::string_view kNeedPictureScale = "请输入图片放缩比例（1至400）！";

// The scale box takes at most this many per cent.
inline constexpr int kPictureScaleLimit = 400;

void chkPDF_Click(form::MainWindow& mw);
void optPicSave_MouseDown(form::MainWindow& mw, int index);
void chkPicSave_Click(form::MainWindow& mw, int index);
void txtPicLen_KeyPress(form::MainWindow& mw, int& keyAscii);
void txtPicLen_KeyUp(form::MainWindow& mw);
// The save-folder branch: the chosen folder, ending in "/", into txtDirPathSave; a cancel empties it.
void PictureFolderButton(form::MainWindow& mw);

// The panel's handlers, the save-folder branch 30 and the add checks of button 29.
void InstallPageImagePanel(form::MainWindow& mw);

}  // namespace tasks
