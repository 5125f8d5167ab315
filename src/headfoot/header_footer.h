#pragma once
// The header and footer engine. YMAndYJAndSY carries out one header, footer or watermark task on an
// open document: it walks the sections in order, runs the one branch the task word names on the
// section's headers or footers (chosen by the header-set rule over the section's layout and its
// links to the previous section), hands each section to the watermark step, and after the walk
// removes the header rule and puts the panel's link on the selection.
//
// Every Word step runs with errors ignored, one statement at a time, and a test whose read fails
// counts as met; the call reports nothing and the road saves the document as usual. The mode the
// road had is back when the call returns.
//
// Settings are the panel controls, read live at each use (picOLE(2) to picOLE(5)).
#include <string>

#include "engine/operations.h"
#include "headfoot/watermark.h"
#include "word/object_model.h"

namespace headfoot {

// Problem lines (after the path and task word).
inline constexpr const char* kHeaderPictureUnusable = "   × 页眉图片不存在或无法读取，未处理！";
inline constexpr const char* kFooterPictureUnusable = "   × 页脚图片不存在或无法读取，未处理！";

// The section walk for one task word ("文字页眉", "图片页眉", "清除页眉", "文字页脚", "图片页脚",
// "清除页脚", or a watermark word, for which only the watermark step runs per section).
void YMAndYJAndSY(engine::TaskContext& c, const word::Ptr<word::Document>& doc, const std::string& sStr,
                  const std::string& optTask);

// The operation the road dispatches to for the six header and footer kinds.
void HeaderFooterTask(engine::TaskContext& c);

// Adds the six header and footer kinds and the three watermark kinds to a table of operations.
void AddOperations(engine::OperationTable& table);

// The watermark step of one section (headfoot/watermark.h): the walk calls it for every section, with
// what the document's watermark work keeps between sections.
void tSY(engine::TaskContext& c, const word::Ptr<word::Document>& doc, const std::string& sStr,
         const std::string& optTask, const word::Ptr<word::Section>& docSec, WatermarkWalk& walk);

// One picture to replace in a header: its floating shapes (a header object) or its inline pictures
// (a range), with the picture of txtPage(1), as the picture-header panel asks.
struct PictureOwner {
    word::Ptr<word::HeaderFooter> header;  // the floating half works on its Shapes
    word::Ptr<word::Range> range;          // the inline half works on its InlineShapes
};
void YMPicReplace(engine::TaskContext& c, const word::Ptr<word::Document>& doc, const PictureOwner& oDocRange);

// The size test of the replacement: a picture's length in points against a size box's text in
// centimetres, the length rounded to the places the typed value is written with.
bool SizeMatches(word::Application& app, float lengthPoints, const std::string& boxText);
// The number of decimal places a typed size compares at ("2.5" 1, "12" 2, "0.125" 3, "" 1).
int SizePlaces(const std::string& boxText);

}  // namespace headfoot
