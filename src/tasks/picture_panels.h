#pragma once
// The picture panel picOLE(25) (with its feature frame picOLE(26)) and the hyperlink panel picOLE(27):
// the enabling rules of their check boxes and option buttons, the key filter and the address rule of
// the txtMatch family, and the add checks of cmdTxtTihuan(25) and (26). The picture and hyperlink
// operations read these controls when they start on a document.
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kNeedPictureFeature = "请设置原图片特征！";
inline constexpr std::string_view kNeedMatchWidth = "请先设定待替换的原图片的长！";
inline constexpr std::string_view kNeedMatchHeight = "请先设定待替换的原图片的宽！";
inline constexpr std::string_view kNeedNewWidth = "请先设定图片的新尺寸（长）！";
inline constexpr std::string_view kNeedNewHeight = "请先设定图片的新尺寸（宽）！";
inline constexpr std::string_view kNeedLinkRange = "请选择要处理的超链接范围！";
inline constexpr std::string_view kNeedLinkToFind = "请先设定待查找的超链接内容！";
inline constexpr std::string_view kNeedOldLink = "原超链接不能为空！";

// Click of chkBtn(index), raised before the value changes.
void chkBtn_Click(form::MainWindow& mw, int index);
// Mouse press of optBtn(index).
void optBtn_MouseDown(form::MainWindow& mw, int index);
// Key press and lost focus of txtMatch(index).
void txtMatch_KeyPress(form::MainWindow& mw, int index, int& keyAscii);
void txtMatch_LostFocus(form::MainWindow& mw, int index);

// Brings the enabled states of both panels in line with their values, after a task-settings file set
// them without notifications.
void SettlePicturePanels(form::MainWindow& mw);

void InstallPicturePanels(form::MainWindow& mw);

}  // namespace tasks
