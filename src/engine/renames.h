#pragma once
// The rename operations on the closed file ("更名--替换文字", "更名--更改大小写", "更名--插入文字",
// "更名--删除文字") and the naming after the document's first line. The main name is the part of the
// file name before its first "."; the renames change the main name (change case also the rest) and
// never replace another file: a name that is taken, empty, "." or ".." fails with the error text the
// road's rename handler writes into the problem line.
#include <optional>
#include <string>
#include <string_view>

#include "engine/operations.h"

namespace engine {

namespace msg {
// Descriptions of a failed rename (the road writes "   × " + text + "，未处理，跳过！").
inline constexpr const char* kNameTaken = "同名文件已经存在";
inline constexpr const char* kNameInvalid = "新文件名为空或无效";
inline constexpr const char* kPositionInvalid = "指定的字符位置无效";
inline constexpr const char* kRenameFailed = "无法更改文件名";
// The first line leaves nothing to name the file with.
inline constexpr const char* kFirstLineEmpty = "   ×  第一行只有非法字符，无法作为文件名，未处理!";
inline constexpr const char* kFirstLineEmptyFolder = "   ×  第一行含有非法字符，无法作为文件名，未处理!";
}  // namespace msg

// The rules on a file name, without touching the disk: the new name, or nothing when the name stays.
// They throw word::Error with one of the texts above where the rule cannot be applied.
std::optional<std::string> ReplaceTextName(std::string_view name, std::string_view find, std::string_view with);
// caseMain/caseRest: 0 unchanged, 1 upper case, 2 lower case.
std::optional<std::string> ChangeCaseName(std::string_view name, int caseMain, int caseRest);
// Before character `position` of the main name (1 = in front; 0 or past the end: after it).
std::optional<std::string> InsertTextName(std::string_view name, double position, std::string_view text);
// `count` characters from `position` of the main name, no further than its end.
std::optional<std::string> DeleteTextName(std::string_view name, double position, double count);
// The first line as a file name: control characters and the nine file-name characters left out, cut
// on a character boundary so that it and "." + `extension` stay within `limit` bytes. Empty when
// nothing usable is left.
std::string FirstLineName(std::string_view firstLine, std::string_view extension, long limit);

// Renames the document's file in its folder; `file` follows. Throws word::Error on failure.
void RenameFile(DocumentFile& file, const std::string& newName);

// The four operations on the closed file, reading their panel live.
void RenameOperation(TaskContext& c);
// The naming after the first line, with the document open: it saves and closes the document.
void FirstLineRename(TaskContext& c);

}  // namespace engine
