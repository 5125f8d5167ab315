#pragma once
// The insert-a-document operation: the whole content of the panel's document (txtInsertFile) goes
// into the open document at the start, at the end, after paragraph n, or before paragraph n counted
// from the end (optInsert(0..3) with txtBNum / txtENum), optionally after a continuous section break
// (optInsertFile). The same steps serve both runs.
#include "engine/operations.h"

namespace engine {

namespace msg {
inline constexpr const char* kInsertItself = "   × 不能把文档插入到它自身！";
inline constexpr const char* kInsertUnreadable = "   × 被插入的文档不存在、设置了打开密码或者已损坏，未能插入！";
}  // namespace msg

void InsertDocument(TaskContext& ctx);

}  // namespace engine
