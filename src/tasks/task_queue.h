#pragma once
// The task queue lstPatchOpt(1) and the click handler of the button family cmdTxtTihuan: folder
// branches (0, 28, 30, 31) and the 28 add buttons, each running its panel's add checks and then
// the add step shared by all.
#include <string_view>

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kDuplicateTask = "对不起，任务已经存在，不能重复添加任务！";

// True when the queue already holds exactly this text.
bool QueueHolds(const form::MainWindow& mw, std::string_view text);
// The add step: appends the catalogue's selected text unless queued already (then the duplicate
// notice). True when appended.
bool AddSelectedTask(form::MainWindow& mw);
// Appends text to the queue unless queued already (then the duplicate notice). True when appended.
bool AppendTask(form::MainWindow& mw, std::string_view text);

// Click handler of cmdTxtTihuan(index). Indexes outside 0..31 do nothing.
void cmdTxtTihuan_Click(form::MainWindow& mw, int index);

// Installs the handler on the window.
void InstallTaskQueue(form::MainWindow& mw);

}  // namespace tasks
