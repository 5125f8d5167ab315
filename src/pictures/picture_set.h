#pragma once
// The picture operation ("5、图片--替换、设置", task word "图片替换与设置"). PicReplaceAndSet picks the
// pictures of one open document, by layout and, when asked, by size, alternative text and link, and
// deletes, replaces or re-sets each of them:
//   - the floating pass walks the document's shapes as they stand when it starts, first to last, with
//     the layout filter of cmbOpt; the inline pass walks the inline pictures from the last to the first;
//   - a replacement inserts the new picture before the old one goes, at the old one's place, references,
//     wrapping and stacking position, so a picture that cannot be inserted leaves no hole;
//   - the replacement file and a new link address are checked once, before anything is touched: a file
//     that is missing or does not decode, or an address the link rule refuses, gives one problem line
//     and leaves the document as it was.
// Settings are the controls of picOLE(25) and picOLE(26), read when the document is started on: the
// operation does not pump, so no change on the panel can fall between two pictures of one document.
#include <string>

#include "engine/operations.h"
#include "word/object_model.h"

namespace pictures {

// The layout filter of cmbOpt and cmbPicType: whether a floating shape of this wrap type passes item
// `item` (0 to 8, -1 counting as 0). "衬于文字下方" (4) takes shapes behind the text, "浮于文字上方" (5)
// those in front of it.
bool FloatingPasses(int item, long wrapType);
bool FloatingPassRuns(int item);
bool InlinePassRuns(int item);

// The size rules: the number of decimals a typed size compares at ("3.50" 1, "0.125" 3, "10" 2, "" 1),
// and whether a measured length in centimetres matches the box's text: within 0.01 for a floating
// shape, exactly for an inline picture, after rounding to those decimals (halves to even); asText (size
// beside another feature): the decimal texts of both are the same.
int TypedPrecision(const std::string& boxText);
bool SizeMatches(double measuredCm, const std::string& boxText, bool floating, bool asText = false);

void PicReplaceAndSet(engine::TaskContext& c, const word::Ptr<word::Document>& doc);

// The operation the road dispatches to.
void PictureTask(engine::TaskContext& c);

inline constexpr const char* kPictureFileUnusable = "   × 用于替换的图片文件不存在或无法读取，未处理！";

}  // namespace pictures
