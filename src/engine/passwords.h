#pragma once
// The six password operations: set and clear the open password (txtPwd(0)), the modify password
// (txtPwd(2)) and the content protection (chkProtect, lstProtect, txtPwd(4)). The passwords take
// effect with the closing save; clearing the protection keeps the road from protecting the
// document again. The protection's type and formatting lock are read from the panel for each
// document. No password is ever written into a problem line.
#include "engine/operations.h"

namespace engine {

namespace msg {
// The box of the password to set was emptied during the run: nothing is set.
inline constexpr const char* kPasswordEmpty = "   × 要设置的密码为空，未处理！";
// The document already carries a protection (Protect refused).
inline constexpr const char* kAlreadyProtected = "   ×  此文档原来已有保护！要重新设置，请先解除对它的保护";
// The file's format or the engine cannot keep the password or protection asked for.
inline constexpr const char* kPasswordNotKept = "   × 此文档的文件格式不能保存所设的密码或保护，未处理！";
}  // namespace msg

// The protection type for the panel: lstProtect 0..3 gives 3, 0, 1, 2 with "编辑限制" ticked, else -1.
long ProtectionTypeFromPanel(bool editingRestriction, int listIndex);

void PasswordOperation(TaskContext& c);

}  // namespace engine
