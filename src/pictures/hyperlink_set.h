#pragma once
// The hyperlink operation ("6、超链接--替换、清除", task word "超链接替换与清除"). HyperlinkReplaceAndSet
// picks the links of one open document, on pictures (with the layout filter of cmbPicType), on text or
// both, optionally only those with a given address, and gives each of them a new address or clears it:
// first the document's links from the last to the first, then the links in the text of its text boxes.
//
// The new address follows the one link rule (engine/link_address.h): a blank address clears the links
// as "清除超链接" does, keeping their text; an address the rule refuses gives one problem line and
// leaves the document as it was.
#include "engine/operations.h"
#include "word/object_model.h"

namespace pictures {

// Whether a picture link passes the layout filter item (0 to 8, -1 counting as 8): inline (a link on
// an inline picture) or floating with the shape's wrap type.
bool PictureLinkPasses(int item, bool inlinePicture, long wrapType);

void HyperlinkReplaceAndSet(engine::TaskContext& c, const word::Ptr<word::Document>& doc);

// The operation the road dispatches to.
void HyperlinkTask(engine::TaskContext& c);

}  // namespace pictures
