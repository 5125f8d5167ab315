#pragma once
// Factories of the section objects on Writer (office_sections.cpp): sections and their headers and footers
// over the page styles, paragraph formats, styles, inline pictures and the document's window.
#include "word/office/office_model.h"

namespace word::office {

// The sections a range of `story` lies in (every section for a range outside the main text).
Ptr<word::Sections> MakeSections(const DocPtr& doc, const Reference<css::text::XText>& story,
                                 const Reference<css::text::XTextRange>& range);
// The page styles of the main text's sections (a first page's own style and the style that follows it), each
// once with its object, from the section list; nothing where that list may miss a page style the pages use or
// would take a walk of the main text: the package as loaded must declare the sections, and hold no note (notes
// gathered at the end stand on pages of a style of their own).
std::vector<std::pair<OUString, Reference<css::beans::XPropertySet>>> SectionPageStyles(const DocPtr& doc);
// The header or footer the selection is in; word::Error 4605 when it is in none.
Ptr<word::HeaderFooter> MakeSelectionHeaderFooter(const DocPtr& doc);
Ptr<word::InlineShapes> MakeInlineShapes(const DocPtr& doc, const Reference<css::text::XText>& story,
                                         const Reference<css::text::XTextCursor>& span);
// The pictures in line with the whole main text (the document's own collection).
Ptr<word::InlineShapes> MakeBodyInlineShapes(const DocPtr& doc);
Ptr<word::Styles> MakeStyles(const DocPtr& doc);
// Whether `cur` spans the whole of `story`; then the tables of the story, which Writer keeps when the
// story's text is replaced, are removed, and a cursor over what is left is handed back, so that a whole
// header (or any story) emptied or given a new text holds that text only, as the word processor has it.
// Only a header, footer or text box story is cleared so: the main text keeps its tables whatever is selected.
bool SpansWholeStory(const Reference<css::text::XText>& story, const Reference<css::text::XTextCursor>& cur);
Reference<css::text::XTextCursor> WithoutTables(const Reference<css::text::XText>& story);
// The same, with no walk of the story when the document holds no table at all.
Reference<css::text::XTextCursor> WithoutTables(const DocPtr& doc, const Reference<css::text::XText>& story);
bool IsMainText(const DocPtr& doc, const Reference<css::text::XText>& story);
// A new section at the cursor: a paragraph break whose new paragraph starts the same page style again.
void InsertSectionBreak(const DocPtr& doc, const Reference<css::text::XText>& text,
                        const Reference<css::text::XTextCursor>& at);

}  // namespace word::office
