#pragma once
// The watermark engine. The section walk of the header and footer engine carries out the three
// watermark tasks ("文字水印", "图片水印", "清除水印") in three steps:
//   - StartWatermarks, once per document before the sections: the entry test (the selected queue
//     entry holds "水印"), for a picture the check that its file exists and decodes, and for a text
//     or picture the removal of the document's old watermarks, so that the watermark one section
//     adds is never taken away by the next section;
//   - tSY, once per section: the headers the section's layout and links choose get the new
//     watermark, or lose theirs;
//   - EndWatermarks, once after the sections: one problem line when any of it failed.
//
// A watermark is a text effect or a floating picture of a header whose name is one the file formats
// give watermarks ("PowerPlusWaterMarkObject…", "WordPictureWatermark…"); the new ones are named so.
// Logos, pictures and text boxes of the headers are never removed.
//
// The text and clear work of a section ends at its first failing step; the picture work passes over
// the failing steps that follow the picture's brightness and contrast.
//
// Settings are the panel controls, read live in every header (picOLE(6) and picOLE(7)).
#include <set>
#include <string>
#include <utility>

#include "engine/operations.h"
#include "word/object_model.h"

namespace headfoot {

inline constexpr const char* kTextWatermarkName = "PowerPlusWaterMarkObject";
inline constexpr const char* kPictureWatermarkName = "WordPictureWatermark";

// A shape of Type 15 or 13 named as a watermark.
bool IsWatermark(long type, const std::string& name);

// What one document's watermark work keeps from section to section.
struct WatermarkWalk {
    enum class Op { None, Text, Picture, Clear };
    Op op = Op::None;
    // The picture failed its check: nothing is done to the document.
    bool refused = false;
    // A step failed somewhere: the document gets one problem line.
    bool failed = false;
    // The headers that got a new watermark, by the section that owns their text and their index, so
    // a header that a later section shows through its link gets no second one.
    std::set<std::pair<long, long>> given;
    long named = 0;  // watermarks named so far in this document
    bool cleared = false;  // the document's watermarks were removed by a header's clear
};

WatermarkWalk StartWatermarks(engine::TaskContext& c, const word::Ptr<word::Document>& doc,
                              const std::string& optTask);
void EndWatermarks(engine::TaskContext& c, const WatermarkWalk& walk);

// Problem lines.
inline constexpr const char* kWatermarkPictureUnusable = "   × 水印图片不存在或无法读取，未处理！";
inline constexpr const char* kWatermarkNotSet = "   × 未能在此文档的页眉中设置水印！";
inline constexpr const char* kWatermarkNotCleared = "   × 未能清除此文档的水印！";

}  // namespace headfoot
