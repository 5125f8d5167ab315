#pragma once
// The operation "页面设置": orientation, margins with the gutter and its position, paper size,
// header and footer distances, the header and footer layout, and the page background (a preset
// texture, a plain colour or no fill), all on the page setup of the whole document. Every value is
// read and checked before anything is written: a value the page cannot take leaves the page as it
// was, with one problem line that says why.
#include <optional>
#include <string_view>

#include "engine/operations.h"

namespace engine {

namespace msg {
inline constexpr const char* kMarginsTooWide = "   × 左右页边距之和超出了纸张宽度，页面未设置！";
inline constexpr const char* kPageValueOutOfRange = "   × 页面设置的数值超出允许范围，页面未设置！";
inline constexpr const char* kTextureNotKept = "   × 此文档的文件格式不能保存页面纹理，纹理未设置！";
}  // namespace msg

// A length box's text as centimetres: a decimal number with at most one point ("2", "2.5", ".5",
// "2."), blanks around it allowed. Nothing for a blank text or anything else ("2,5", "3厘米", "-1").
std::optional<double> LengthCentimetres(std::string_view text);
// The box is blank (only blanks) or holds a length.
inline bool BlankOrLength(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos || LengthCentimetres(text).has_value();
}

// The preset texture whose name the texture list's text contains first, in the list's order; 0 for none.
long TextureForText(std::string_view text);
// Whether a document file of this name keeps a page texture once saved (the engine writes it into the
// Word 97 format only; its .docx, .docm and .rtf writers keep a plain colour at most).
bool FormatKeepsTexture(std::string_view fileName);

void PageSetupTask(TaskContext& c);

}  // namespace engine
