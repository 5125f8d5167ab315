#pragma once
// The measures of a paragraph format on Writer: indents, spacing and line spacing of the paragraphs a range
// touches, or of a paragraph style. Values cross in the object model's units (points, characters, lines).
//
// Writer keeps every measure in hundredths of a millimetre and knows neither characters nor lines as units:
// a character is the paragraph's font size, a line twelve points (as Word counts both when it
// converts them). A measure set in characters or lines is kept as the length it gives, and read back in the
// unit asked for. A measure that differs across the paragraphs reads as word::Undefined.
#include <optional>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/style/LineSpacing.hpp>

#include "word/office/office_model.h"

namespace word::office {

enum class ParaMeasure {
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    CharacterUnitLeftIndent,
    CharacterUnitRightIndent,
    CharacterUnitFirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    LineUnitBefore,
    LineUnitAfter,
    LineSpacing,
};

// The paragraphs a range touches, as a range: one that ends just after a paragraph mark does not reach into
// the paragraph after it (Writer would count that one too). A copy; the range itself is left as it is.
Reference<css::text::XTextCursor> ParagraphSpan(const Reference<css::text::XText>& story,
                                               const Reference<css::text::XTextRange>& range);

// `p` is a text range's property set (its paragraphs) or a paragraph style's (`style`). Run inside Invoke.
float GetParaMeasure(const Reference<css::beans::XPropertySet>& p, bool style, ParaMeasure m);
void SetParaMeasure(const Reference<css::beans::XPropertySet>& p, bool style, ParaMeasure m, float v);
long GetLineSpacingRule(const Reference<css::beans::XPropertySet>& p, bool style);

// Line spacing set knowing what the member just before gave all of the same range's paragraphs (`known`, from
// KnownLineSpacing): its mode stands for the paragraphs' own, and so does a proportional height (kept exactly,
// unlike a length). Return what all the paragraphs hold now; none where each was set on its own.
using LineSpacingValue = std::optional<css::style::LineSpacing>;
LineSpacingValue SetLineSpacing(const Reference<css::beans::XPropertySet>& p, bool style, float v,
                                const LineSpacingValue& known);
LineSpacingValue SetLineSpacingRule(const Reference<css::beans::XPropertySet>& p, bool style, long rule,
                                    const LineSpacingValue& known);
// What `doc` knows of the line spacing of p's paragraphs (DocState::lineSpacing), asked before the member runs;
// kept again when it has run.
LineSpacingValue KnownLineSpacing(const DocState& doc, const Reference<css::beans::XPropertySet>& p);
void KeepLineSpacing(DocState& doc, const Reference<css::beans::XPropertySet>& p, const LineSpacingValue& set);
// Automatic spacing (the HTML-like "auto" spacing of a Word file) before or after the paragraphs.
// What the paragraphs share of it is kept in `doc` (see DocState::formatWrites).
long GetAutoSpacing(DocState& doc, const Reference<css::beans::XPropertySet>& p, bool style, bool before);
void SetAutoSpacing(DocState& doc, const Reference<css::beans::XPropertySet>& p, bool style, bool before, long v);

}  // namespace word::office
