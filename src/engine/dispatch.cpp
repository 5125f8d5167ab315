/*
 * Keeps one fixed table of the operations and finds the row whose word occurs in a given text. The
 * caller switches each family of operations on or off for a lookup, so the same text can give a
 * row in one call and nothing in another. The table is constant and lives as long as the program,
 * so the rows handed out need no freeing.
 */
#include "engine/dispatch.h"

namespace engine {

namespace {

using F = TaskFamily;
using K = TaskKind;

// Row order decides ties: a text holding both "打印" and "格式设置" gives the Format row, which stands
// earlier.
constexpr TaskEntry kTable[kTaskEntryCount] = {
    {K::SetOpenPassword, F::Password, "设置打开密码", "设置打开密码"},
    {K::ClearOpenPassword, F::Password, "清除打开密码", "清除打开密码"},
    {K::SetModifyPassword, F::Password, "设置修改密码", "设置修改密码"},
    {K::ClearModifyPassword, F::Password, "清除修改密码", "清除修改密码"},
    {K::ContentReplace, F::Regular, "内容批量替换", "内容批量替换"},
    {K::Format, F::Regular, "格式设置", "格式设置"},
    {K::TextHeader, F::Regular, "文字页眉", "文字页眉"},
    {K::PictureHeader, F::Regular, "图片页眉", "图片页眉"},
    {K::ClearHeader, F::Regular, "清除页眉", "清除页眉"},
    {K::TextFooter, F::Regular, "文字页脚", "文字页脚"},
    {K::PictureFooter, F::Regular, "图片页脚", "图片页脚"},
    {K::ClearFooter, F::Regular, "清除页脚", "清除页脚"},
    {K::TextWatermark, F::Regular, "文字水印", "文字水印"},
    {K::PictureWatermark, F::Regular, "图片水印", "图片水印"},
    {K::ClearWatermark, F::Regular, "清除水印", "清除水印"},
    {K::Pictures, F::Regular, "图片--替换、设置", "图片替换与设置"},
    {K::Hyperlinks, F::Regular, "超链接--替换、清除", "超链接替换与清除"},
    {K::PageSetup, F::Regular, "页面设置", "页面设置"},
    {K::Print, F::Regular, "打印", "打印"},
    {K::Properties, F::Regular, "属性设置", "属性设置"},
    {K::InsertDocument, F::Regular, "插入文档", "插入文档"},
    {K::MergeDocuments, F::Regular, "合并文档", "合并文档"},
    {K::ConvertType, F::Regular, "转换类型", "转换类型"},
    {K::TraditionalSimplified, F::Regular, "繁简转换", "繁简转换"},
    {K::SetProtectionPassword, F::Regular, "设置内容保护密码", "设置内容保护密码"},
    {K::ClearProtectionPassword, F::Regular, "清除内容保护密码", "清除内容保护密码"},
    {K::PageImages, F::Regular, "word转图片", "word转图片"},
    {K::RenameReplaceText, F::Rename, "更名--替换文字", "更名--替换文字"},
    {K::RenameChangeCase, F::Rename, "更名--更改大小写", "更名--更改大小写"},
    {K::RenameInsertText, F::Rename, "更名--插入文字", "更名--插入文字"},
    {K::RenameDeleteText, F::Rename, "更名--删除文字", "更名--删除文字"},
};

}  // namespace

// Returns the array itself by reference, so its length stays part of the type and nothing is
// copied.
const TaskEntry (&TaskTable())[kTaskEntryCount] { return kTable; }

const TaskEntry* FindTask(std::string_view text, bool passwords, bool regular, bool renames) {
    for (const TaskEntry& e : kTable) {
        // A row of a family that is switched off is passed over, even when its word is in the
        // text.
        const bool wanted = (e.family == F::Password && passwords) || (e.family == F::Regular && regular) ||
                            (e.family == F::Rename && renames);
        // The word may stand anywhere in the text, so extra characters around it do no harm.
        if (wanted && text.find(e.kindWord) != std::string_view::npos) return &e;
    }
    // Also reached for an empty text and when all three flags are false; callers must test for
    // null.
    return nullptr;
}

}  // namespace engine
