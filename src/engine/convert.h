#pragma once
// The operations "转换类型" and "繁简转换".
//
// Type conversion writes the open document, as the type chosen in lstConv, into the folder of
// txtSaveDir under the document's base name with the type's extension. It never replaces a file:
// an output that exists already, or that would be the document itself, gives a problem line and
// nothing is written; so does a save the engine cannot make (a type it cannot write included).
// When queue entries that work on the open document follow the conversion, the document is saved
// in place first and opened again from its file, so that they work on the source; when none
// follows, the document is closed and its own file is left as it was before the run. The files
// written are remembered for the run, so that a folder run does not take them up as documents.
//
// Chinese conversion converts the document's main text in the direction chosen with optRev;
// traditional to simplified also converts regional terms, simplified to traditional also takes
// the Taiwan variant characters and terms. A conversion that fails gives a problem line.
#include <string>
#include <string_view>

#include "engine/operations.h"

namespace engine {

struct ConvertTarget {
    std::string_view item;       // the entry of lstConv
    std::string_view extension;  // given to the written file
    long fileFormat;             // SaveAs FileFormat
};

// The entries of lstConv, in list order.
extern const ConvertTarget kConvertTargets[7];

// The file the conversion writes: the folder, then the file name up to its last "." with the
// extension of the target. The folder may end in a separator or not.
std::string ConvertedPath(std::string_view folder, std::string_view fileName, const ConvertTarget& target);

namespace msg {
inline constexpr const char* kNoConvertType = "   × 没有选择要转换成的文件类型，未转换！";
inline constexpr const char* kNoConvertFolder = "   × 没有指定转换后保存到的文件夹，未转换！";
inline constexpr const char* kConvertIntoSource = "   × 转换后的文件就是此文档本身，未转换！";
inline constexpr const char* kConvertedExists = "   × 转换后的文件已存在，未覆盖，未转换：";  // + the path + "！"
inline constexpr const char* kConvertTypeUnavailable = "   × 文字处理引擎不能保存为此文件类型：";  // + the entry + "！"
inline constexpr const char* kConvertSaveFailed = "   × 转换后的文件未能保存：";  // + the path + "！"
inline constexpr const char* kConvertReopenFailed = "   × 转换后未能重新打开此文档，其后的任务未处理！";
inline constexpr const char* kChineseFailed = "   × 繁简转换未能完成，此文档未转换！";
}  // namespace msg

void ConvertType(TaskContext& c);
void ChineseConvert(TaskContext& c);

}  // namespace engine
