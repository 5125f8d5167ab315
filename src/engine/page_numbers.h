#pragma once
// What the format task and the header and footer engine both put into a document's headers and
// footers: page numbers in a section's headers or footers and the removal of the header style's rule.
// One piece, so both give a header or footer one number at most and both find the style the same way.
#include "word/error_modes.h"
#include "word/object_model.h"

namespace engine {

// A page number in the section's primary header (position 0) or primary footer (position 1), with
// the alignment given (pagenumber::) and a number on the first page too. Nothing is added to a
// header or footer that shows the previous section's (that one is numbered already, and a second
// number would show twice there; a link that cannot be read counts as one), nor to one that has a
// number. Any other position adds nothing.
// Runs under the mode in force; true when the section has its number (added now or already there).
bool NumberSection(word::ErrorModes& E, const word::Ptr<word::Section>& sec, int position, long alignment);
// The same for the section's header or footer of one kind (headerfooter:: primary, first page, even pages).
bool NumberHeaderFooter(word::ErrorModes& E, const word::Ptr<word::Section>& sec, int position, long kind,
                        long alignment);

// Removes the four borders of the document's header style, found by its built-in identity (its
// name is "页眉" only in a Chinese document). Each border is a step of its own with failures passed
// over; the caller's error mode is back when it returns.
void ClearHeaderRule(word::ErrorModes& E, const word::Ptr<word::Document>& doc);

}  // namespace engine
