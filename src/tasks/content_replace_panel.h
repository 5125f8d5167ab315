#pragma once
// The content-replace panel picOLE(0): the pair list lstTxtRpc, its add and remove buttons, the
// replace-list files "*.lst", and the add checks of cmdTxtTihuan(1). The engines read the panel's
// controls live; the pair format is engine/replace_pairs.h.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/replace_pairs.h"

namespace form {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kReplaceListFilter = "List Files (*.lst)|*.lst";
inline constexpr std::string_view kNoPairs = "请添加要替换的条目！";
inline constexpr std::string_view kSelectPair = "请选择要删除的条目！";
inline constexpr std::string_view kNoEntries = "列表中还没有任何条目！";
// A find text the list format cannot hold (its first ";" ends the find part; markers switch options).
inline constexpr std::string_view kFindNotExpressible =
    "要查找的文字中不能包含英文分号“;”或“[[域]]”、“[[符]]”，请修改后再添加！";

// The click handlers of the panel.
void cmdAdd_Click(form::MainWindow& mw);
void cmdDel_Click(form::MainWindow& mw);
void cmdSaveLst_Click(form::MainWindow& mw);
void cmdReadLst_Click(form::MainWindow& mw);

// The panel's handlers and its rows of the add-check table (button 1).
void InstallContentReplacePanel(form::MainWindow& mw);

}  // namespace tasks
