#pragma once
// The operation "内容批量替换": every pair of lstTxtRpc (or the typed pair) replaced throughout the
// main text and the text of the document's text-bearing shapes, with field codes shown or with
// wildcards when the pair asks, and with chkReplace(2) one copy of the document per pair (made
// from the document as saved before the pairs; the open document keeps its text).
#include <functional>
#include <string>
#include <string_view>

#include "engine/operations.h"
#include "engine/replace_pairs.h"

namespace engine {

// Problem lines of the per-pair copies.
namespace msg {
inline constexpr const char* kOutputRefused = "   × 替换词条生成的文件名无效或与原文档、其他生成的文件同名，未生成：";
inline constexpr const char* kOutputFailed = "   × 未能生成替换词条的文件：";
}  // namespace msg

// The copy of one pair: the document's folder, the replacement with the nine file-name characters
// and control characters made "_", and the document's extension. Empty when no such file may be
// written (no name left, or a name that would leave the folder).
std::string PairOutputPath(const DocumentFile& file, std::string_view replacement);
// The save format an extension names (".docx" 12, ".docm" 13, ".rtf" 6, ".txt" 2, else 0).
long FormatForExtension(std::string_view path);

// One copy of the document per pair (chkReplace(2), a list-run choice); the folder run replaces in the document.
bool PerPairFiles(const TaskContext& c);
// A path as one output of a document is told from another (the same file under two spellings is one).
std::string OutputKey(const std::string& path);

// The pair loop: every pair in the order the operation takes them (from the selected entry of lstTxtRpc, or
// the typed pair), the caption and the list's selection moving along; `apply` does one pair.
void ForEachPair(TaskContext& c, const std::function<void(const ReplacePair&)>& apply);

void ContentReplace(TaskContext& c);

}  // namespace engine
