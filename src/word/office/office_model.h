#pragma once
// The object model on Writer: shared state and the classes that the public header does not show. UNO inside.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/util/XSearchable.hpp>

#include "word/object_model.h"
#include "word/office/office_application.h"
#include "word/office/office_engine.h"
#include "word/office/office_package.h"
#include "word/office/office_text_encoding.h"
#include "word/wildcards.h"

namespace word::office {

using css::uno::Reference;
using rtl::OUString;

class OfficeApp;
struct SectionInfo;
struct LinkSpan;
struct MainLayout;
struct BodyLinks;

// The search objects of one document, kept between searches.
struct SearchCache {
    Reference<css::util::XReplaceable> replaceable;
    Reference<css::util::XSearchable> searchable;
    Reference<css::util::XReplaceDescriptor> rdesc;
    Reference<css::util::XSearchDescriptor> desc;
    Reference<css::beans::XPropertySet> props;
    OUString pattern;
    int caseSensitive = -1;
    Reference<css::text::XText> story;
    Reference<css::text::XTextRangeCompare> cmp;
    Reference<css::text::XTextRange> storyStart;
    bool storyIsWriter = false;
    OUString replacement;
    bool replacementSet = false;
    // A replacement brought in a line break: the package's word that the main text holds none no longer holds.
    bool lineBreaksAdded = false;
    // The main text in the object model's form ("\v" a line break, "\r" a mark) as a replace-all left it, worked
    // out from the text it read and what it replaced (no text is read for it): good at the change count `textAt`.
    std::u16string text;
    std::optional<std::uint64_t> textAt;
    // Set by a replace-all over such a text when every replacement stayed inside its paragraph; taken by
    // Find.Execute, which knows the count its change ends at.
    std::optional<std::u16string> textAfter;
};

// A stretch of one text (the main text, a table's cell) under a cursor.
struct TextSpan {
    Reference<css::text::XText> text;
    Reference<css::text::XTextCursor> cursor;
};

// A cursor of the main text that no member has needed yet: a range taken whole or from the kept layout (its
// offsets, or one paragraph with its mark) makes it when a member first needs it, and at the latest before any
// member that may move the main text runs (MakeDeferredCursors), so that it stands where it would have stood had
// it been made at once.
struct DeferredCursor {
    std::shared_ptr<MainLayout> layout;  // null: the whole main text
    long start = 0, end = 0;
    long para = 0;  // 1 the first: that paragraph of the layout with its mark
    // The paragraph is the layout's last: its mark is the story's end, which no cursor holds.
    bool last = false;
    // Without a layout: [start, end) of the main text by cursor steps (end -1: to the text's end).
    bool byOffsets = false;
    Reference<css::text::XTextCursor> made;
    bool lost = false;  // could not be made before a change
};

// One open document: its model and what the engine keeps about it.
struct DocState {
    OfficeApp* app = nullptr;
    std::uint64_t generation = 0;  // engine generation it lives in
    bool closed = false;
    Reference<css::lang::XComponent> component;
    Reference<css::text::XTextDocument> textDoc;
    // The document as the maker of its fields, shapes and pictures, asked for once (see Factory).
    Reference<css::lang::XMultiServiceFactory> factory;
    std::string path;        // file system path ("" for a new document)
    std::string filterName;  // the filter it was loaded with / last stored with
    std::string filterOptions;
    // Passwords to apply at the next save (unset: keep as loaded).
    std::optional<std::string> newPassword;
    std::optional<std::string> newWritePassword;
    bool hadOpenPassword = false;
    // A modify password is set on the file; without the right one the document may not be saved in place.
    bool writeReserved = false;
    bool modifyAllowed = true;
    // The modify password of a Word package as its settings keep it (w:writeProtection: crypt* attributes and
    // hash): read at the load, replaced by WritePassword, written into the package after every save.
    std::map<std::string, std::string> writeProtection;
    bool fieldCodesShown = false;
    // A plain-text file: the form it was read in and is written back in.
    std::optional<TextForm> textForm;
    // Loaded read-only by the engine because of read-only protection: saved as a new file, never in place.
    bool loadedReadOnly = false;
    SearchCache search;
    // Header and footer distances set on the document: Writer keeps them only in pages that have a header
    // (footer), so they are also written into the saved file after the engine's writer.
    std::optional<float> headerDistance, footerDistance;
    // The window's view: its type, where the pane was sought and whether backgrounds show (no window is drawn).
    long viewType = 3;
    long seekView = 0;
    long displayBackgrounds = word::False;
    // The selection of the document's window: a model cursor in one story. Until a member needs the cursor the
    // selection is collapsed at the start of the main text, and none is made.
    Reference<css::text::XText> selText;
    Reference<css::text::XTextCursor> selCursor;
    // A selection that reaches from a table's cell into other cells or the main text around it: its stretches
    // in order (selCursor is the first). They hold while selCursor is the one they were made with.
    std::vector<TextSpan> selSpans;
    Reference<css::text::XTextCursor> selSpansCursor;
    bool SelectionSpans() const { return selSpans.size() > 1 && selSpansCursor == selCursor; }
    // The paragraphs the selection touched when Selection.ParagraphFormat last took them: they hold while
    // nothing was counted and the selection stands where it stood (its start and end compared).
    struct SelectionParagraphs {
        std::uint64_t at = 0;
        Reference<css::text::XText> text;
        Reference<css::text::XTextRangeCompare> cmp;
        Reference<css::text::XTextRange> start, end;
        Reference<css::text::XTextCursor> span;
        // The selection's cursor they were taken for, and the count of its moves then.
        Reference<css::text::XTextCursor> cursor;
        std::uint64_t moves = 0;
    };
    std::optional<SelectionParagraphs> selParagraphs;
    // Counts the members that may move the selection's cursor where it is (a member that puts the selection
    // elsewhere gives it a new cursor).
    std::uint64_t selMoves = 0;
    // Selection.WholeStory made the selection and since then only formats were set (see Call): it still spans
    // the whole of its story, which no member changed.
    bool selWholeStory = false;
    // The selection's offsets in the main text, when a member that set it knew them: they hold while nothing was
    // counted, the selection has that cursor and no member moved it.
    struct SelectionOffsets {
        long start = 0, end = 0;
        std::uint64_t at = 0, moves = 0;
        Reference<css::text::XTextCursor> cursor;
        // What Range.Text reads of the step before a collapsed selection, when the member that set it knew
        // (a paragraph mark it put there); empty: not known.
        std::string before;
    };
    std::optional<SelectionOffsets> selOffsets;
    // The main text, asked for once.
    Reference<css::text::XText> body;
    // The document's properties and their user-defined set (as a property set), each asked for once: the
    // document keeps the same objects for its life.
    Reference<css::document::XDocumentProperties> documentProperties;
    Reference<css::beans::XPropertySet> userProperties;
    // What the protection members read, read together when one of them is first asked and kept until a member
    // of this engine changes one of them.
    struct ProtectionSnapshot {
        long type = 0;              // Document.ProtectionType
        bool loadReadonly = false;  // Document.ReadOnlyRecommended
    };
    std::optional<ProtectionSnapshot> protection;
    // The document's settings object, and the two ways of asking it (each asked for once, when first needed).
    Reference<css::uno::XInterface> settingsObject;
    Reference<css::beans::XPropertySet> settings;
    Reference<css::beans::XMultiPropertySet> settingsMulti;
    // The package as loaded has no document protection, so the engine's copy of it is not asked for until a
    // member of this engine sets or lifts one.
    bool noProtectionInFile = false;
    // Marked changed by Saved(False) and not saved since: a save in place always writes on this engine, so the
    // mark needs no call to it.
    bool markedChanged = false;
    // A member that may add text or drawings beside the main text has run since the load: what the file says
    // about them no longer holds.
    bool changedSinceLoad = false;
    // What the package as loaded says (read when first asked).
    std::optional<PackageText> fileText;
    // The package's main text holds framed paragraphs (read when first asked).
    std::optional<bool> framedParagraphs;
    // What Writer keeps nowhere of the header shapes handled here, by the shape (its XInterface): the aspect
    // lock and the wrapping as the object model set them. What is known of the shape's looks and anchor, so a
    // set of a value already standing writes nothing: only the members of these shapes write them.
    struct HeaderShapeState {
        // Held so that no other object takes the address the state is kept by while the document is open.
        Reference<css::uno::XInterface> shape;
        // Its faces, asked for once: each face asked for anew is a round trip.
        Reference<css::beans::XPropertySet> props;
        Reference<css::container::XNamed> named;
        bool madeDrawing = false;  // made here as a drawing shape, which takes its name as a property too
        // Anchored as a character (in a line of text) or not, as read or made here: only InlineShape.ConvertToShape
        // changes it, and it says so.
        std::optional<bool> inLine;
        long lockAspect = word::False;
        std::optional<long> wrap;
        long side = 0;
        std::optional<bool> solidFill;  // the fill style is solid (true) or something else (false)
        struct PictureLooks {
            sal_Int16 contrast = 0, luminance = 0;
            bool washout = false;
        };
        std::optional<PictureLooks> picture;  // as last read or written
        std::optional<bool> sameLetterHeights;  // a text effect's, as made or last set here
        // The size as the engine holds it, from a set of ours, while nothing counted and no page style was
        // written since.
        std::optional<css::awt::Size> size;
        std::uint64_t sizeAt = 0, sizeStyleWrites = 0;
        // What a text effect made here was read with once the engine's defaults were in (its turn), or written
        // here since, while nothing counted: a set of what stands is skipped.
        std::map<std::string, css::uno::Any> standing;
        std::uint64_t standingAt = 0;
        // The text a shape made here was anchored in, while nothing counted and no page style was written
        // (either may hide its header or footer).
        Reference<css::text::XText> anchorText;
        std::uint64_t anchorAt = 0, anchorStyleWrites = 0;
    };
    std::map<const void*, HeaderShapeState> headerShapes;
    // Counts what may add or remove a drawing that `edits` does not count: a shape added to or deleted from a
    // header or footer, any change of a header's or footer's text (ChangeScope).
    std::uint64_t drawingWrites = 0;
    // The floating shapes of the headers and footers as last listed off the draw page, with the counts and the
    // page's size they were listed at: the same list while all four stand (a walk over them asks for it again
    // for every shape).
    struct HeaderShapeList {
        std::uint64_t edits = 0, pageStyleWrites = 0, drawingWrites = 0;
        sal_Int32 drawings = 0;
        std::vector<Reference<css::uno::XInterface>> shapes;
        // The shown ones that have copies of the layout's on the draw page (a deletion must find those).
        std::set<const void*> copied;
    };
    std::optional<HeaderShapeList> headerShapeList;
    // Every drawing read off a list of them, held while the document is (see DrawingAt).
    std::map<const void*, Reference<css::uno::XInterface>> drawingsHeld;

    // Counts the members of ours that ran since the load and may have changed the main text (its paragraphs,
    // tables, fields, links, section breaks) or which page styles there are and which are used: every member
    // but those known to leave all that alone (see Invoke). The engine's own modified mark is never touched
    // for it. What is read once and kept is kept with the count it was read at.
    std::uint64_t edits = 0;
    // Counts the members that may have set a format (all but those Call knows to set none): what is kept of
    // paragraph formats holds while this and `edits` stand.
    std::uint64_t formatWrites = 0;
    // The interop grab bag that all the paragraphs of one range read (office_paragraph_format.cpp), with the range
    // and the counts it was read at; no bag: they cannot be told to share one.
    struct SharedGrabBag {
        Reference<css::beans::XPropertySet> range;
        std::uint64_t edits = 0, formatWrites = 0;
        std::optional<css::uno::Sequence<css::beans::PropertyValue>> bag;
    };
    std::optional<SharedGrabBag> sharedGrabBag;
    // The line spacing (mode, height) this program last gave all the paragraphs of one range at once, with the
    // counts as that member ended: while they stand, no member since could have set a format or moved the text.
    struct KnownLineSpacing {
        Reference<css::beans::XPropertySet> range;
        std::uint64_t edits = 0, formatWrites = 0;
        sal_Int16 mode = 0, height = 0;
    };
    std::optional<KnownLineSpacing> lineSpacing;
    template <class T>
    struct Kept {
        std::optional<std::uint64_t> at;
        std::shared_ptr<T> value;
    };
    Kept<std::vector<SectionInfo>> sections;                                // the main text's sections
    Kept<std::vector<Reference<css::beans::XPropertySet>>> usedPageStyles;  // without the default one
    Kept<std::vector<LinkSpan>> bodyLinks;                                  // the main text's link spans
    Kept<std::vector<Reference<css::beans::XPropertySet>>> bodyInlinePictures;  // in text order
    Kept<BodyLinks> bodyLinkList;  // the links of the main text and of its pictures (office_hyperlinks.cpp)
    Kept<std::vector<Reference<css::text::XTextField>>> bodyFields;         // the main text's text fields
    struct KeptParagraph {
        Reference<css::text::XTextRange> para;
        Reference<css::text::XText> text;  // the main text, or the cell the paragraph stands in
    };
    Kept<std::vector<KeptParagraph>> bodyParagraphs;  // the main text's, its tables' cells' included
    Kept<int> tables;                                 // 1: the document holds a table; 0: none; -1: cannot tell
    Kept<MainLayout> layout;                          // the main text's paragraphs with their offsets and text
    bool paragraphsDeleted = false;                   // a paragraph of the layout was deleted since the load
    // The count at which a position was last asked that the layout could have answered had it been read: a
    // second one at the same count reads it (a walk over the paragraphs asks many).
    std::optional<std::uint64_t> layoutWanted;
    Reference<css::container::XNameAccess> pageStyles;  // the page style family, one object for the document's life
    // The paragraph style family, and the styles found in it by the name the engine knows them by: no member of
    // ours renames or removes a paragraph style, so both hold for the document's life.
    Reference<css::container::XNameAccess> paragraphStyles;
    std::map<OUString, Reference<css::beans::XPropertySet>> paragraphStyleByName;
    // The header and footer texts the sections handed out.
    std::vector<Reference<css::text::XText>> headerFooterTexts;
    // What never changes of a text field once met, by the field object (held, so that its address names it):
    // whether it is a page number, and the text a page number stands in (office_sections.cpp).
    struct FieldFacts {
        Reference<css::uno::XInterface> field;
        bool pageNumber = false;
        Reference<css::text::XText> text;
    };
    std::map<const void*, FieldFacts> fieldFacts;
    // The document's text fields as one live collection, asked for once: it walks the fields there are now.
    Reference<css::container::XEnumerationAccess> textFields;
    // Page style properties set by a member that leaves `edits` as it is (the page setup's setters): what is
    // kept of the page styles' headers and footers holds while both counts stand.
    std::uint64_t pageStyleWrites = 0;
    // Each page style's header and footer switches and texts, by its name, read together once (office_sections.cpp).
    struct StyleSides {
        std::uint64_t edits = 0, pageStyleWrites = 0;
        std::map<OUString, css::uno::Sequence<css::uno::Any>> byStyle;
    };
    StyleSides styleSides;
    // The main text's comparison of positions, asked for once.
    Reference<css::text::XTextRangeCompare> bodyCompare;
    // Where each section starts in the main text, by its index, as Section.Range asked for it: kept while nothing
    // was counted since (sectionStartsAt), as the section list is.
    std::optional<std::uint64_t> sectionStartsAt;
    std::map<long, Reference<css::text::XTextRange>> sectionStarts;
    // The main text's walk over its paragraphs and tables, asked for once.
    Reference<css::container::XEnumerationAccess> bodyElements;
    // The page styles' faces for reading and writing several properties in one call, asked for once per style
    // object when first wanted (office_page_setup.cpp); the style object is held so that its address names it.
    struct PageStyleFace {
        Reference<css::beans::XPropertySet> style;
        Reference<css::beans::XMultiPropertySet> multi;
        std::optional<OUString> name;  // no member of ours renames a page style
    };
    std::vector<PageStyleFace> pageStyleMulti;
    // Counts the member calls on the document, each as it starts.
    std::uint64_t calls = 0;
    // The page styles' follow styles and shared sides as the page setup's switch getters last read them, with
    // the call that last used them: they hold in that call and the next one only, when no other member of ours
    // ran between (the runs ask these switches several times in a row).
    struct SwitchReads {
        std::uint64_t at = 0;
        std::vector<std::pair<Reference<css::beans::XPropertySet>, css::uno::Sequence<css::uno::Any>>> byStyle;
    };
    SwitchReads switchReads;
    // The section the selection starts in, where Range.Select took a section's range in the call right after
    // Section.Range made it: it holds while nothing was counted, the selection has that cursor and no member
    // moved it.
    struct SelectionSection {
        long k = 0;
        std::uint64_t at = 0, moves = 0;
        Reference<css::text::XTextCursor> cursor;
    };
    std::optional<SelectionSection> selSection;
    // A Word package whose settings hold neither document nor write protection: the protection members' values
    // are known without asking the engine until a member of this engine sets one of them.
    bool settingsWithoutProtection = false;
    // Cursors not made yet of ranges that may still be used.
    std::vector<std::weak_ptr<DeferredCursor>> deferred;
};
using DocPtr = std::shared_ptr<DocState>;

// A change the engine does not count: on a document it loaded read-only, a page style's, a setting's or a
// document property's change leaves neither the modified flag nor an undo entry, so the change mark is kept here.
inline void MarkUncountedChange(const DocPtr& d) {
    if (d->loadedReadOnly) d->markedChanged = true;
}

// Runs one member call on a document: checks that the document still lives, runs it under the watchdog, and
// turns every failure into word::Error. An engine that ended, hung or lost its connection is word::EngineLost:
// the document in hand is lost (not saved), and the next document opened starts a new engine.
void Invoke(const DocPtr& doc, const char* member, const std::function<void()>& f);
template <class T>
T InvokeR(const DocPtr& doc, const char* member, const std::function<T()>& f) {
    T result{};
    Invoke(doc, member, [&] { result = f(); });
    return result;
}

// The same for a member that only reads, whatever its name (a getter whose setter changes the document).
void Read(const DocPtr& doc, const char* member, const std::function<void()>& f);
template <class T>
T ReadR(const DocPtr& doc, const char* member, const std::function<T()>& f) {
    T result{};
    Read(doc, member, [&] { result = f(); });
    return result;
}
// Counts a change when it ends: for the setter of a member whose name Invoke takes for one that leaves the
// main text alone (its getter shares the name), or that Read runs; counted false: a change that leaves what is
// kept alone (a header's or footer's text: what is kept is the main text's and the page styles').
// Makes a deferred cursor (once), and every deferred cursor of the document that is still held.
Reference<css::text::XTextCursor> MakeDeferred(DocState& doc, DeferredCursor& d);
void MakeDeferredCursors(DocState& doc);
struct ChangeScope {
    DocState& doc;
    bool counted = true;
    ChangeScope(DocState& d, bool c = true) : doc(d), counted(c) { MakeDeferredCursors(doc); }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    ~ChangeScope() {
        if (counted) ++doc.edits;
        ++doc.drawingWrites;
    }
};
// Whether `text` is the text of a header or footer handed out by this document's sections (office_sections.cpp).
bool IsHeaderFooterText(const DocPtr& doc, const Reference<css::text::XText>& text);
// The kept value while nothing was counted since it was read, else `read()` read and kept.
template <class T, class F>
std::shared_ptr<T> KeptOrRead(const DocPtr& doc, DocState::Kept<T>& kept, F read) {
    const std::uint64_t now = doc->edits;
    if (kept.value && kept.at == now) return kept.value;
    kept.value.reset();
    kept.at.reset();
    auto value = std::make_shared<T>(read());
    // A member that ran while reading may have changed the document: then nothing is kept.
    if (doc->edits == now) {
        kept.value = value;
        kept.at = now;
    }
    return value;
}

[[noreturn]] void Fail(long number, const std::string& text);

// The main text of a document, asked for once.
Reference<css::text::XText> Body(const DocPtr& doc);
// The document's service factory, asked for once.
Reference<css::lang::XMultiServiceFactory> Factory(const DocPtr& doc);
// The drawing at `index` of a list of the document's drawings (its draw page, its pictures), held for as long as
// the document is. The engine lets a drawing's object go when our last hold on it goes, on a thread of its own
// and apart from our calls; the same drawing asked for again meanwhile can come back half gone (read without
// its name).
Reference<css::uno::XInterface> DrawingAt(const DocPtr& doc, const Reference<css::container::XIndexAccess>& list,
                                          sal_Int32 index);
// Whether a document-wide search may find text other than the current main text, and whether the main text
// may anchor a drawing that floats (not one in the line): decided from the package while nothing since the load
// can have added such things; else assumed.
bool TextOutsideBody(const DocPtr& doc);
bool DrawingsInBody(const DocPtr& doc);
// Whether the main text may hold what its text as the engine shows it leaves out or shows otherwise (pictures
// in the line, fields, note and comment marks, tables, section breaks): decided from the package as above.
bool AnchorsInBody(const DocPtr& doc);
// The main text of the package as loaded may hold a line break.
bool LineBreaksInBody(const DocPtr& doc);
// The main text in the object model's form as the last replace-all left it, while nothing was counted since; null
// when there is none.
const std::u16string* KeptMainText(const DocPtr& doc);
// The number of sections the package declares, while nothing since the load can have changed it; 0 when unknown.
int SectionsOnLoad(const DocPtr& doc);
// Whether the main text may hold a footnote or endnote mark, decided from the package as above.
bool NotesInBody(const DocPtr& doc);
// Where the package as loaded shows them and nothing has changed since: the index of each element of the main
// text (paragraph or table) that starts a section after the first, no other paragraph setting a page style.
const std::vector<int>* SectionStartsOnLoad(const DocPtr& doc);
// Where those starts stand as character offsets, and the main text before the last one, where the paragraphs
// before it hold plain text only.
const SectionOffsets* SectionOffsetsOnLoad(const DocPtr& doc);
// While nothing has changed since the load, the indexes of the main text's paragraphs that the package says may
// hold a link, where it holds paragraphs only; a guess for a walk that checks it.
const std::vector<int>* LinkParagraphsOnLoad(const DocPtr& doc);
// Whether a header or footer may hold a drawing, a text box or a frame, decided from the package as above.
bool DrawingsInHeaders(const DocPtr& doc);
// Whether any story may hold a table, decided from the package as above.
bool TablesInFile(const DocPtr& doc);
bool DeletionsInBody(const DocPtr& doc);
// The text of a span of a story in the object model's form (MappedText), or as the engine shows it where the
// two cannot differ.
// wholeStory: the span is its whole story, tables at its start included (a cursor of the story starts after
// them).
std::string ModelText(const DocPtr& doc, const Reference<css::text::XText>& story,
                      const Reference<css::text::XTextCursor>& span, bool wholeStory = false);

css::uno::Sequence<css::beans::PropertyValue> Props(
    std::initializer_list<std::pair<const char*, css::uno::Any>> values);
// Several properties of one object set in one call (one round trip). Names in the order the object expects
// (alphabetical for most services).
void SetAtOnce(const Reference<css::beans::XMultiPropertySet>& object,
               std::initializer_list<std::pair<const char*, css::uno::Any>> values);
void SetAtOnce(const Reference<css::beans::XMultiPropertySet>& object,
               const std::vector<std::pair<const char*, css::uno::Any>>& values);
// A page style's face for several properties in one call, asked for once per style object (office_page_setup.cpp).
DocState::PageStyleFace& PageStyleFace(const DocPtr& d, const Reference<css::beans::XPropertySet>& style);

// Removes the lock file beside a document when our engine (the profile `profileUrl`) wrote it.
void RemoveOwnLockFile(const std::string& path, const std::string& profileUrl);
std::string PathOfUrl(const OUString& url);

// Story text in the object model's form: paragraphs end with "\r".
std::string StoryText(const Reference<css::text::XTextRange>& range);
// Inserts text in the object model's form ("\r" paragraph, "\v" line break, "\t" tab) at a range, replacing it.
void SetStoryText(const Reference<css::text::XText>& text, const Reference<css::text::XTextRange>& range,
                  const std::string& value);

// UNO references do not convert from a derived interface outside the engine's own code.
inline Reference<css::text::XTextRange> Rg(const Reference<css::text::XTextRange>& r) {
    return r;
}
template <class T>
Reference<css::text::XTextRange> Rg(const Reference<T>& x) {
    return Reference<css::text::XTextRange>(x.get());
}
template <class T>
std::string StoryText(const Reference<T>& r) {
    return StoryText(Rg(r));
}
template <class T>
void SetStoryText(const Reference<css::text::XText>& text, const Reference<T>& r, const std::string& value) {
    SetStoryText(text, Rg(r), value);
}

// Factories of the text objects, one file per object group (office_range.cpp, office_selection.cpp, ...).
Ptr<word::Range> MakeRange(const DocPtr& doc, const Reference<css::text::XText>& text,
                           const Reference<css::text::XTextRange>& range);
// A range over `cur` itself; wholeStory: the range is its whole story, final paragraph mark included;
// markOutside: the range ends with a paragraph mark `cur` cannot hold (a cell's last, one before a table).
Ptr<word::Range> MakeRange(const DocPtr& doc, const Reference<css::text::XText>& story,
                           const Reference<css::text::XTextCursor>& cur, bool wholeStory, bool markOutside = false);
// A range over stretches of the main text and its cells, in order (a range across a table's edge).
Ptr<word::Range> MakeRange(const DocPtr& doc, const std::vector<TextSpan>& spans);
// A section's range over `cur`, of the section at this index (0 the first): selected by the next call, the
// selection is known to start in that section.
Ptr<word::Range> MakeSectionRange(const DocPtr& doc, const Reference<css::text::XText>& body,
                                  const Reference<css::text::XTextCursor>& cur, long section);
// A range made over the main text's paragraph of this number (1 the first) in the list read at the current
// count: its offsets may come from the layout while nothing is counted.
void HintParagraph(const Ptr<word::Range>& r, long index);
// The whole main text, its cursor deferred (see DeferredCursor).
Ptr<word::Range> MakeBodyRange(const DocPtr& doc);
// The range of the main text's paragraph of this number (1 the first) in the layout kept at the current count of a
// main text without tables, its cursor deferred. The last one reaches to the story's end, its mark outside.
Ptr<word::Range> MakeLayoutParagraphRange(const DocPtr& doc, long index);
// The cursor of a range made by this engine, as the range moves it; null for a range of another engine.
const Reference<css::text::XTextCursor>* RangeCursor(const Ptr<word::Range>& r);
// knownCount: the count when the range knows it (its offsets), else -1.
Ptr<word::Characters> MakeCharacters(const DocPtr& doc, const Reference<css::text::XText>& story,
                                     const Reference<css::text::XTextCursor>& cur, bool withFinalMark,
                                     long knownCount = -1, std::shared_ptr<DeferredCursor> deferred = nullptr);
Ptr<word::Font> MakeFont(const DocPtr& doc, const Reference<css::text::XTextRange>& range);
Ptr<word::Selection> MakeSelection(const DocPtr& doc);
// The selection's offsets in the main text as the member that set them knew them, while they hold.
const DocState::SelectionOffsets* KnownSelectionOffsets(const DocPtr& doc);
// ownTexts: `range` covers stretches of several texts (the main text and cells), so each paragraph's text is
// asked of the paragraph itself. wholeRange: `range` covers its whole story (a range made over the story itself).
Ptr<word::Paragraphs> MakeParagraphs(const DocPtr& doc, const Reference<css::text::XText>& text,
                                     const Reference<css::text::XTextRange>& range, bool ownTexts = false,
                                     bool wholeRange = false);
// Whether the document holds a table (1), none (0), or cannot say (-1): asked once while it is unchanged.
int TablesIn(const DocPtr& doc);
Ptr<word::Shapes> MakeShapes(const DocPtr& doc);
// The floating shapes of every header and footer of the document; new ones go into the text `story` gives
// (office_header_shapes.cpp).
Ptr<word::Shapes> MakeHeaderShapes(const DocPtr& doc, std::function<Reference<css::text::XText>()> story);
// The fields of a story; the main text's when none is given.
Ptr<word::Fields> MakeFields(const DocPtr& doc, const Reference<css::text::XText>& story = nullptr);
// A floating shape or picture of any story: its size, place, wrapping, stacking, formats, alternative text
// and link (office_header_shapes.cpp).
Ptr<word::Shape> MakeFloatingShape(const DocPtr& doc, const Reference<css::uno::XInterface>& shape);
// A picture file loaded by the engine, and its own size (0 x 0 when the file tells none). Fails as `member`
// when the file is no picture.
struct PictureFile {
    Reference<css::graphic::XGraphic> graphic;
    css::awt::Size size;
};
PictureFile LoadPictureFile(const DocPtr& doc, const std::string& fileName, const char* member);
// A new Writer graphic object's anchoring, picture and own size; a floating one is placed by its position
// (not aligned).
void SetGraphicObject(const Reference<css::beans::XPropertySet>& g, css::text::TextContentAnchorType anchor,
                      const PictureFile& picture, bool floating);
// A picture from a file as a floating Writer graphic anchored at a paragraph, in its own size.
Ptr<word::Shape> AddFloatingPicture(const DocPtr& doc, const std::string& fileName,
                                    const Reference<css::text::XTextRange>& at, const char* member);
// The Writer object behind a shape or inline picture of this engine; null for another engine's.
class UnoBacked {
public:
    virtual ~UnoBacked() = default;
    virtual Reference<css::uno::XInterface> unoObject() const = 0;
};
Reference<css::beans::XPropertySet> UnoPropsOf(const void* objectModelObject, const UnoBacked* backed);
template <class T>
Reference<css::beans::XPropertySet> UnoPropsOf(const Ptr<T>& p) {
    return UnoPropsOf(p.get(), dynamic_cast<const UnoBacked*>(p.get()));
}
// The link on a picture (the HyperLinkURL of its Writer object); inlinePicture: anchored as a character.
Ptr<word::Hyperlink> MakePictureLink(const DocPtr& doc, const Reference<css::beans::XPropertySet>& picture,
                                     bool inlinePicture);
// The link of a picture, or null when it has none.
OUString PictureLinkOf(const Reference<css::beans::XPropertySet>& picture);
Ptr<word::Hyperlinks> MakeHyperlinks(const DocPtr& doc);
// The text links of one story (a text frame's).
Ptr<word::Hyperlinks> MakeStoryHyperlinks(const DocPtr& doc, const Reference<css::text::XText>& story);
Ptr<word::Document> MakeDocument(const DocPtr& doc);
// A range's or a paragraph style's paragraph format (office_sections.cpp).
Ptr<word::ParagraphFormat> MakeParagraphFormat(const DocPtr& doc, const Reference<css::text::XTextRange>& range);
// Page setup and page background (office_page_setup.cpp). The document's page setup covers every page style
// the document uses; a page setup over other styles (a section's) reads and writes just those.
Ptr<word::PageSetup> MakePageSetup(const DocPtr& doc);
Ptr<word::PageSetup> MakePageSetup(const DocPtr& doc,
                                   std::function<std::vector<Reference<css::beans::XPropertySet>>()> styles);
Ptr<word::Shape> MakeBackground(const DocPtr& doc);
// Every page style the document uses shows a first page of its own (with its header or footer on, or as the
// first page's own style followed by another), so every section of a saved file has a distinct first page.
bool EveryPageStyleHasOwnFirstPage(const DocPtr& doc);
// The gutter every page style the document uses has, in twips; none when they differ or have none.
std::optional<long> CommonGutterTwips(const DocPtr& doc);
// The document's window and its view (office_sections.cpp).
Ptr<word::Window> MakeWindow(const DocPtr& doc);
// Document properties and the template (office_properties.cpp).
Ptr<word::DocumentProperties> MakeDocumentProperties(const DocPtr& doc, bool custom);
std::string AttachedTemplateOf(const DocPtr& doc);
// Traditional/simplified conversion of the text under `cur`, or of its whole story when it is collapsed
// (office_tcsc.cpp).
void ConvertChineseRange(const DocPtr& doc, const Reference<css::text::XText>& story,
                         const Reference<css::text::XTextCursor>& cur, long direction, bool commonTerms,
                         bool useVariants);
void AttachTemplate(const DocPtr& doc, const std::string& path);

// Font criteria of a search (Find.Font): only the properties set are asked of a match.
struct FontCriteria {
    std::optional<std::string> name;
    std::optional<float> size;
    std::optional<long> bold, italic, underline, color;
    bool any() const { return name || size || bold || italic || underline || color; }
};
// The settings of one Find object. The selection's are the application's, kept from one use to the next as
// the object model keeps them.
struct FindSettings {
    std::string text, replacement;
    long forward = word::True, wrap = wrap::Stop, format = word::False, matchCase = word::False,
         wholeWord = word::False, wildcards = word::False;
    FontCriteria font;
};
// A font whose properties are the criteria (office_font.cpp); whether a match's text has them all.
Ptr<word::Font> MakeCriteriaFont(const std::shared_ptr<FindSettings>& settings);
bool FontMatches(const Reference<css::text::XTextRange>& r, const FontCriteria& c);

// What a Find works on: a range or the selection.
struct FindOwner {
    virtual ~FindOwner() = default;
    virtual DocPtr doc() = 0;
    virtual Reference<css::text::XText> story() = 0;
    virtual Reference<css::text::XTextCursor> span() = 0;  // the owner's range (a copy)
    virtual void MoveTo(const Reference<css::text::XTextRange>& r) = 0;
};
// settings: the selection's (kept by the application), or none for a range's own.
Ptr<word::Find> MakeFind(std::shared_ptr<FindOwner> owner, std::shared_ptr<FindSettings> settings = nullptr);

// Replace all in one story: returns the number of replacements.
// accept: when given, only the matches it accepts are replaced (a search with format criteria).
long ReplaceAllInStory(const DocPtr& doc, const Reference<css::text::XText>& story,
                       const Reference<css::text::XTextRange>& within, const word::FindSpec& query,
                       const std::string& replacement, bool wholeStory,
                       const std::function<bool(const Reference<css::text::XTextRange>&)>& accept = {});
// Replace all in the codes of the main text's fields, as far as Writer keeps them (office_fields.cpp).
long ReplaceInFieldCodes(const DocPtr& doc, const word::FindSpec& query, const std::string& replacement);
// Replace all in the cells of floating tables: Writer holds each in a text frame with no paragraph of its own,
// which neither the main text's search nor the frame as a shape reaches; in the document they are main text.
long ReplaceInFloatingTables(const DocPtr& doc, const word::FindSpec& query, const std::string& replacement);

// Helpers of the text objects (office_objects.cpp).
// The next element of an enumeration into `out`; false at its end. One call per element: asking first whether
// there is one more would be a second.
bool NextElement(const Reference<css::container::XEnumeration>& e, css::uno::Any& out);
// Offsets in a story count cursor steps: one per character, paragraph mark or field.
long StepsOf(const std::string& text);
Reference<css::text::XTextCursor> CursorAt(const Reference<css::text::XText>& story, long offset);
// from: count from there instead of the story's start.
long OffsetOf(const Reference<css::text::XText>& story, const Reference<css::text::XTextRange>& pos,
              const Reference<css::text::XTextRange>& from = nullptr);
bool InStory(const Reference<css::text::XText>& story, const Reference<css::text::XTextRange>& r);
// In the story itself or in a cell of one of its tables (nested ones too).
bool InStoryOrItsTables(const Reference<css::text::XText>& story, const Reference<css::text::XTextRange>& r);
std::string ReplacementFor(const std::vector<word::ReplacementPiece>& pieces, const word::FindRegex& re,
                           const std::string& matched);
// Every paragraph of a story in text order, those of its tables' cells (nested ones too) included, each with
// the text it belongs to (the story, or a cell). Frames are stories of their own and are not entered.
void WalkParagraphs(const Reference<css::text::XText>& story,
                    const std::function<void(const Reference<css::container::XEnumerationAccess>& para,
                                             const Reference<css::text::XText>& text)>& visit);
// The same over what `over` enumerates (a story, or a cursor's span: its first and last paragraph then only in
// part); `text` is the story they stand in.
void WalkParagraphs(const Reference<css::container::XEnumerationAccess>& over, const Reference<css::text::XText>& text,
                    const std::function<void(const Reference<css::container::XEnumerationAccess>& para,
                                             const Reference<css::text::XText>& text)>& visit);
// The paragraphs of a table's cells, row by row, nested tables entered, each with its cell.
void WalkTableParagraphs(const Reference<css::text::XTextTable>& table,
                         const std::function<void(const Reference<css::container::XEnumerationAccess>& para,
                                                  const Reference<css::text::XText>& text)>& visit);
// A paragraph as the object model reads it: its text shows a picture or object in the line as one character
// ("\x01"), a field as its result, a footnote mark as its number, and nothing for a bookmark or a comment
// mark; `steps` gives for each UTF-16 unit shown the cursor steps from the paragraph's start to it, and one
// more entry for its end (a field is one step however long its result).
struct MappedParagraph {
    Reference<css::text::XTextRange> para;  // the paragraph (or the part of it the walk covered)
    Reference<css::text::XText> text;       // the story or cell it stands in
    std::u16string shown;
    std::vector<long> steps;
    bool startsSection = false;  // a new page style (a section) starts with it; asked only when `sections`
};
std::vector<MappedParagraph> MapParagraphs(const Reference<css::container::XEnumerationAccess>& over,
                                           const Reference<css::text::XText>& story, bool sections);
// ---- The main text with its tables, as the object model counts it (office_objects.cpp) ----
// A cursor of the main text passes over a table (a step into one takes it whole, and the story's start lies
// after a table it begins with), so where the main text holds tables, offsets are counted on its paragraphs
// in document order, the cells' included: each counts its steps and one for its mark.
struct MainLayout {
    std::vector<MappedParagraph> paras;
    std::vector<long> starts;  // the offset where each paragraph begins
};
bool MainHoldsTables(const DocPtr& doc);
// Whether offsets in `text` (the main text, or a table's cell) are counted on the layout.
bool CountedOnLayout(const DocPtr& doc, const Reference<css::text::XText>& text);
// Read once per change count (see DocState::edits) and kept; paragraphs that begin a section are marked.
MainLayout MapMainText(const DocPtr& doc);
// The same, shared; where the main text holds no table it also keeps the paragraph list (DocState::bodyParagraphs).
std::shared_ptr<MainLayout> MainTextLayout(const DocPtr& doc);
// After a counted member that set character attributes only (a link's target set or taken off): no character and
// no paragraph came or went, so the paragraph list, the layout and the table fact read at `before` still hold.
// Kept at the count now when that member was the only one counted since.
void KeepParagraphsAcross(const DocPtr& doc, std::uint64_t before);
// After a counted member that deleted the layout's empty paragraph of this number (1 the first), not the last one,
// with its mark: the engine joined it to the next one and kept that one whole, so the layout and the paragraph
// list read at `before` hold without it. Kept at the count now when that member was the only one counted since.
void KeepLayoutWithout(const DocPtr& doc, std::uint64_t before, long para);
// The kept layout when it was read at the current count; null when it was not. want: read it now when a
// position was already wanted at this count (a walk over the paragraphs is under way).
const MainLayout* KeptLayout(const DocPtr& doc, bool want);
// The text of [from, to) in the object model's form, from the layout: a field shows its result, a paragraph
// mark "\r" (or "\f" before a paragraph that begins a section), the last paragraph's mark "\r".
std::string LayoutText(const MainLayout& l, long from, long to);
// The main text's length in steps, its last paragraph mark included.
long LayoutEnd(const MainLayout& l);
// The offset of a position in `text` (the main text or one of its cells); -1 when the layout has no such text.
long MainOffsetOf(const MainLayout& l, const Reference<css::text::XText>& text,
                  const Reference<css::text::XTextRange>& pos);
// A cursor at an offset, in the text (the main text or a cell) that holds it, returned in `text`.
Reference<css::text::XTextCursor> MainCursorAt(const MainLayout& l, long offset, Reference<css::text::XText>& text);
// The cursors that cover [from, to): one for each run of paragraphs that stand in one text, in order.
std::vector<TextSpan> MainSpans(const MainLayout& l, long from, long to);
// Several spans as one range for fonts and paragraph formats: a property read is their common value (void, or
// an ambiguous state, when they differ); a property set goes to each; its paragraphs are theirs, in order.
Reference<css::text::XTextRange> SpansAsOne(const std::vector<TextSpan>& spans);

// The paragraphs' text in the object model's form: each ends with "\r", or "\f" when the next one starts a
// section (the mark carries the section break); the last one's mark is not included.
std::u16string MappedText(const std::vector<MappedParagraph>& paras);
// A hyperlink of a story: the runs from first to last carry the same link target; `story` is the text they
// stand in (the story walked, or a cell of one of its tables).
struct LinkSpan {
    Reference<css::text::XTextRange> first, last;
    OUString url;
    Reference<css::text::XText> story;
};
std::vector<LinkSpan> LinkSpans(const Reference<css::text::XText>& story);
// One paragraph's runs that carry a link target, added to out (runs in a row with one target make one span).
void ParagraphLinkSpans(const Reference<css::container::XEnumerationAccess>& para,
                        const Reference<css::text::XText>& text, std::vector<LinkSpan>& out);
// The main text's, read once and kept while the document is unchanged (office_fields.cpp).
std::vector<LinkSpan> BodyLinkSpans(const DocPtr& doc);
// The main text's as LinkSpans gives them, the runs read only in the paragraphs that hold a link where the main
// text allows a cursor to tell (office_hyperlinks.cpp).
std::vector<LinkSpan> ReadBodyLinkSpans(const DocPtr& doc);
// The span's runs under one cursor of the text they stand in.
Reference<css::text::XTextCursor> SpanCursor(const LinkSpan& l);
// The main-text range a link span covers; a link span's target set (empty: the link removed). For the members
// of hyperlinks and hyperlink fields, which see one span alike.
Ptr<word::Range> SpanRange(const DocPtr& doc, const LinkSpan& span, const char* member);
void SetSpanTarget(const DocPtr& doc, const LinkSpan& span, const OUString& url, const char* member);
// Takes the link off the text under a cursor: the text stays, as plain text (no empty link is left behind).
void RemoveLink(const Reference<css::text::XTextCursor>& c);

class OfficeApp : public OfficeApplication, public std::enable_shared_from_this<OfficeApp> {
public:
    explicit OfficeApp(const OfficeConfig& config);
    ~OfficeApp() override;

    OfficeEngine& engine() { return *engine_; }
    // Starts the engine when none runs; word::EngineLost when it cannot be started.
    void EnsureEngine();

    // word::Application
    Text Version() override { return "16.0"; }
    // No effect on this engine, kept only to be read back: it is headless and its documents are hidden, so
    // nothing is ever drawn.
    long ScreenUpdating() override { return screenUpdating_; }
    void ScreenUpdating(long v) override { screenUpdating_ = v; }
    // No effect on this engine, kept only to be read back: it never shows a dialog (loads and saves pass no
    // interaction handler, and a question it would ask fails the call instead).
    long DisplayAlerts() override { return displayAlerts_; }
    void DisplayAlerts(long v) override { displayAlerts_ = v; }
    Ptr<word::Options> Options() override;
    Ptr<word::Documents> Documents() override;
    Ptr<word::Document> ActiveDocument() override;
    Ptr<word::Selection> Selection() override;
    float CentimetersToPoints(float cm) override { return cm * 72.0f / 2.54f; }
    float PointsToCentimeters(float pt) override { return pt * 2.54f / 72.0f; }
    float LinesToPoints(float lines) override { return lines * 12.0f; }
    void Quit(OptLong SaveChanges = {}) override;

    pid_t EnginePid() override { return engine_->process().pid(); }
    int EngineStarts() override { return engine_->starts(); }
    std::uint64_t EngineRoundTrips() override { return engine_->roundTrips(); }
    std::vector<MemberCost> MemberCosts() override;
    // Counts one member's cost from its start to the end of the scope, when no other member is being counted.
    class CostScope {
    public:
        CostScope(OfficeApp* app, const char* member);
        ~CostScope();
        CostScope(const CostScope&) = delete;
        CostScope& operator=(const CostScope&) = delete;

    private:
        OfficeApp* app_;
        const char* member_;
        std::uint64_t trips_ = 0;
        std::chrono::steady_clock::time_point start_;
    };
    void SetCallTimeout(std::chrono::milliseconds t) override { engine_->SetCallTimeout(t); }

    // Open documents, oldest first; closed and lost ones are dropped.
    std::vector<DocPtr>& docs() { return docs_; }
    void Forget(const DocState* doc);
    DocPtr active() const { return active_.lock(); }
    void SetActive(const DocPtr& d) { active_ = d; }

    long spelling = word::True, grammar = word::False, saveInterval = 10;
    // Pictures loaded from files, each with the bytes it was loaded from and the engine that loaded it: a run
    // puts one picture in every document, and the engine's graphic serves them all while the file is unchanged.
    struct KeptPicture {
        std::string path, bytes;
        std::uint64_t generation = 0;
        PictureFile file;
    };
    std::vector<KeptPicture> keptPictures;
    // The outline the engine's defaults give a new plain text effect (the same for every one), with the engine
    // it was read from.
    struct KeptOutline {
        std::uint64_t generation = 0;
        css::uno::Sequence<css::beans::PropertyValue> outline;
    };
    std::optional<KeptOutline> textEffectOutline;
    // The selection's find settings.
    std::shared_ptr<FindSettings> selectionFind = std::make_shared<FindSettings>();

private:
    std::unique_ptr<platform::EngineRegistry> ownRegistry_;
    std::unique_ptr<OfficeEngine> engine_;
    std::vector<DocPtr> docs_;
    std::weak_ptr<DocState> active_;
    std::map<std::string, MemberCost> costs_;
    int costDepth_ = 0;
    long screenUpdating_ = word::True;
    long displayAlerts_ = word::True;
};

}  // namespace word::office
