#pragma once
// The content-replace panel picOLE(0): the pair list lstTxtRpc, its add and remove buttons, the
// replace-list files "*.lst", and the add checks of cmdTxtTihuan(1). The engines read the panel's
// controls live; the pair format is shared with them here.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {
struct MainWindow;
}

namespace tasks {

inline constexpr std::string_view kFieldMarker = "[[域]]";
inline constexpr std::string_view kWildcardMarker = "[[符]]";
inline constexpr std::string_view kReplaceListFilter = "List Files (*.lst)|*.lst";
inline constexpr std::string_view kNoPairs = "请添加要替换的条目！";
inline constexpr std::string_view kSelectPair = "请选择要删除的条目！";
inline constexpr std::string_view kNoEntries = "列表中还没有任何条目！";
// A find text the list format cannot hold (its first ";" ends the find part; markers switch options).
inline constexpr std::string_view kFindNotExpressible =
    "要查找的文字中不能包含英文分号“;”或“[[域]]”、“[[符]]”，请修改后再添加！";

// One entry of lstTxtRpc: markers, the find text, ";", the replacement.
std::string MakeReplacePair(std::string_view find, std::string_view replacement, bool fieldCodes, bool wildcards);

// An entry (or the typed single pair) taken apart for the engines.
struct ReplacePair {
    std::string find;         // markers removed
    std::string replacement;  // unchanged
    bool fieldCodes = false;
    bool wildcards = false;
};
// Splits at the first ";"; false when the entry holds none.
bool SplitReplacePair(std::string_view entry, ReplacePair& pair);
// A find part and replacement as typed into txtFind and txtReplace (markers act as in an entry).
ReplacePair TypedPair(std::string_view find, std::string_view replacement);

// Replace-list files: one entry a line, CR LF, one empty line after the last entry.
void WriteReplaceList(const std::filesystem::path& path, const std::vector<std::string>& entries);
// Every non-empty line; throws when the file cannot be read.
std::vector<std::string> ReadReplaceList(const std::filesystem::path& path);

// The click handlers of the panel.
void cmdAdd_Click(app::MainWindow& mw);
void cmdDel_Click(app::MainWindow& mw);
void cmdSaveLst_Click(app::MainWindow& mw);
void cmdReadLst_Click(app::MainWindow& mw);

// The panel's handlers and its rows of the add-check table (button 1).
void InstallContentReplacePanel(app::MainWindow& mw);

}  // namespace tasks
