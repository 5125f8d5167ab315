#pragma once
// The six password panels picOLE(14) to picOLE(19): the enabling of the protection panel
// (chkProtect, lstProtect, the password rows) and the add checks of cmdTxtTihuan 17, 18, 19, 20,
// 21 and 8. The engines read txtPwd(0), txtPwd(2), txtPwd(4), chkProtect and lstProtect live.
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kOpenMismatch = "“打开文件时的密码”两次输入的不一致！";
inline constexpr std::string_view kModifyMismatch = "“修改文件时的密码”两次输入的不一致！";
inline constexpr std::string_view kProtectMismatch = "“文档内容保护--密码”两次输入的不一致！";
inline constexpr std::string_view kPasswordEmpty = "“密码”不能为空！";
inline constexpr std::string_view kChooseProtection = "请选择要保护的项！";
inline constexpr std::string_view kOldOpen = "请输入原打开密码！";
inline constexpr std::string_view kOldModify = "请输入原修改密码！";
inline constexpr std::string_view kOldProtection = "请输入原内容保护密码！";

// The Click handler of chkProtect (raised before the clicked box's value changes).
void chkProtect_Click(form::MainWindow& mw, int index);
// The enabling as the two boxes stand now (after a settings load, which raises no click).
void ApplyProtectionEnabling(form::MainWindow& mw);

void InstallPasswordPanels(form::MainWindow& mw);

}  // namespace tasks
