#pragma once
// The operation "格式设置": the format panel picOLE(1) applied to an open document, in this order:
//   1. clean-up: spaces (chkTitle(2), how cmbSet(9) says), manual line breaks to paragraph marks (5),
//      empty paragraphs (3), fields of the main text and of text shapes unlinked (4);
//   2. the title (0) and the subtitle (1; with 19 only a second paragraph that is centred already):
//      centred, their font (15, 17) and colour (16, 18), and the spacing to the body (txtSet(4)) on
//      the last of them that was treated;
//   3. the body, from after that paragraph to the end, selected: its font and colour (13, 14, only
//      while the body alignment cmbSet(0) is set), line spacing, alignment, left, right and special
//      indents, automatic spacing off, spacing before and after;
//   4. paragraphs that begin with a Chinese numeral bold (20), a page number in every section (7,
//      cmbSet(2) and cmbSet(3)), the header style's rule removed (8).
// Fonts and colours come from the sample labels lblExp(0..2); a list on "<不设置，保持原样>" leaves its
// property alone. Every setting is read when its step runs, and nothing is kept between documents.
//
// Word calls run under the document's error mode: a failure ends the task (the road writes the
// document's line) unless errors are being ignored, when only the failing call is passed over. A
// document shorter than the headings ask for loses only the missing headings' steps.
//
// Members called: Document Activate, Paragraphs, Range, Shapes, Sections, Styles; Application
// ScreenUpdating, Selection, LinesToPoints; Selection Find, Font, ParagraphFormat, Range, Start, End,
// MoveRight (folder run); Find ClearFormatting, Font.Underline, Text, Replacement (ClearFormatting,
// Text), Forward, Wrap, Format, MatchCase, MatchWholeWord, MatchByte, MatchWildcards,
// MatchSoundsLike, MatchAllWordForms, Execute(Replace); Paragraphs Count, Item; Range Text, Delete,
// Fields, Select, Start, End, Font, ParagraphFormat, Sections, Paragraphs, Characters, Bold; Fields
// Count, Unlink; Shape Type, TextFrame (HasText, TextRange); Font Name, Bold, Italic, Size, Color;
// ParagraphFormat Alignment, LineSpacingRule, LineSpacing, LeftIndent, RightIndent, FirstLineIndent,
// CharacterUnit{Left,Right,FirstLine}Indent, SpaceBefore, SpaceAfter, SpaceBeforeAuto,
// SpaceAfterAuto, LineUnitBefore, LineUnitAfter; Sections Count, Item; Section PageSetup
// (OddAndEvenPagesHeaderFooter, DifferentFirstPageHeaderFooter), Headers, Footers; HeaderFooter
// LinkToPrevious, PageNumbers (Count, Add); Styles.Item(style::Header) ParagraphFormat Borders Item
// LineStyle.
#include <string>

#include "engine/operations.h"

namespace engine {

void FormatTask(TaskContext& c);

// The size a sample label's font size gives the document: above 12 the nearest whole number of
// points (a half to the even one), 10.8, 7.8, 6.6, 5.4 and 4.8 as 10.5, 7.5, 6.5, 5.5 and 5, any
// other size as it is. The label's size counts to four decimal places.
float AppliedFontSize(double labelSize);

// A paragraph the clean-up deletes: its text holds nothing but ideographic spaces, tabs, spaces and
// its paragraph mark.
bool IsEmptyParagraphText(const std::string& text);

}  // namespace engine
