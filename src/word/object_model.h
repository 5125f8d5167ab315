/*
 * Defines the tree of objects through which callers drive a document, with no engine behind it.
 * Application leads to Documents and the Selection, a Document to its ranges, sections, shapes,
 * fields and links, and those to the formats that hold the single settings. Each step hands out a
 * Ptr to an abstract class, so callers depend on this header and an engine supplies derived
 * classes. Since the default bodies throw through NotAvailable instead of being pure virtual, an
 * engine's class can be created while it overrides just a part of the members. The argument
 * structs carry the long optional lists, and Moved delays a costly count.
 */
#pragma once
// The document automation interface: abstract classes named after the object model that the document
// operations call. Members keep their object-model names; a property is a getter and a setter overload.
//
// Values cross as the object model has them: texts are UTF-8, True = -1 and False = 0 (constants.h),
// lengths are points (float), colours 0x00BBGGRR, enumerations their numbers. Character positions
// (Start, End) count UTF-16 code units of the story, as the engines count them.
//
// Every member may throw word::Error; an engine that cannot be had throws word::EngineLost. A member an
// engine does not offer (yet) keeps the default body here, which throws word::Error naming the member:
// never a silent no-op.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "word/constants.h"
#include "word/error.h"
#include "word/inventory.h"

namespace word {

// Shared ownership: a caller may keep a paragraph or range after dropping the object it came from.
// A null Ptr is a regular answer in a few members, such as Documents.Open and Paragraph.Next, and
// has to be tested there.
template <class T>
using Ptr = std::shared_ptr<T>;
using Text = std::string;
using OptLong = std::optional<long>;
using OptText = std::optional<Text>;

// What HomeKey and EndKey return: how far the selection moved, worked out only when the caller reads it (on
// an engine that costs round trips, and most callers never read it). Read it before the text changes.
class Moved {
public:
    // Not explicit, so an engine that already knows the distance can simply return a number.
    // count_ stays null and the conversion below gives that number back: Moved(5) reads as 5.
    Moved(long n = 0) : value_(n) {}
    // Nothing is counted here. The function runs at the first read, so whatever it captures has to
    // stay valid until then.
    explicit Moved(std::function<long()> count) : count_(std::make_shared<std::function<long()>>(std::move(count))) {}
    // Runs the stored count once, keeps the result in value_ and drops the function, so a second
    // read of the same object costs nothing. If the count throws, neither step has happened and a
    // later read tries again.
    operator long() const {
        if (count_ && *count_) {
            value_ = (*count_)();
            *count_ = nullptr;
        }
        return value_;
    }

private:
    // mutable because the conversion is const and still has to store the result of the count.
    mutable long value_ = 0;
    // Null when the object was made from a plain number, which is why the conversion tests the
    // pointer before the function. Emptying the function through the pointer is allowed in a const
    // member and also releases what it captured.
    std::shared_ptr<std::function<long()>> count_;
};

// The classes refer to each other in circles (Application returns a Document, Document returns its
// Application), so the names have to be known before the first class body. A Ptr to a class that
// is declared but not yet defined is enough for the signatures.
class Application;
class Border;
class Borders;
class Characters;
class ColorFormat;
class Dialog;
class Document;
class DocumentProperties;
class DocumentProperty;
class Documents;
class Field;
class Fields;
class FillFormat;
class Find;
class Font;
class HeaderFooter;
class HeadersFooters;
class Hyperlink;
class Hyperlinks;
class InlineShape;
class InlineShapes;
class Options;
class PageNumber;
class PageNumbers;
class PageSetup;
class Pane;
class Paragraph;
class ParagraphFormat;
class Paragraphs;
class Range;
class Replacement;
class Section;
class Sections;
class Selection;
class Shape;
class Shapes;
class Style;
class Styles;
class TextFrame;
class View;
class Window;
class WrapFormat;
class TextEffectFormat;
class LineFormat;
class PictureFormat;

// Throws the word::Error of a member that this engine does not offer.
[[noreturn]] void NotAvailable(const char* member);

// The virtual destructor lets an engine's object be destroyed correctly through a pointer to any
// of the abstract classes.
class Object {
public:
    virtual ~Object() = default;
};

// ---- argument lists of the methods with many optional positional arguments (omitted = nullopt) ----

struct OpenArgs {
    // The one required argument. For the others, nullopt and 0 mean different things: ReadOnly = 0
    // asks for False outright, while nullopt says that the caller gave no answer.
    Text FileName;
    OptLong ConfirmConversions;
    OptLong ReadOnly;
    OptLong AddToRecentFiles;
    OptText PasswordDocument;
    OptText PasswordTemplate;
    OptLong Revert;
    OptText WritePasswordDocument;
    OptText WritePasswordTemplate;
    OptLong Format;
    OptLong Encoding;
    OptLong Visible;
};

// The fields stand in positional order and many share one type. A brace list such as {name,
// format} fills them from the top, so inserting or moving a field would shift the values of such
// callers without a compile error.
struct SaveAsArgs {
    // Optional here, unlike in OpenArgs: a document that is already open has a name of its own.
    OptText FileName;
    OptLong FileFormat;
    OptLong LockComments;
    OptText Password;
    OptLong AddToRecentFiles;
    OptText WritePassword;
    OptLong ReadOnlyRecommended;
    OptLong EmbedTrueTypeFonts;
    OptLong SaveNativePictureFormat;
    OptLong SaveFormsData;
    OptLong SaveAsAOCELetter;
    OptLong Encoding;
    OptLong InsertLineBreaks;
    OptLong AllowSubstitutions;
    OptLong LineEnding;
    OptLong AddBiDiMarks;
};

struct ProtectArgs {
    // Has a default because a plain long would otherwise be left without a value in a
    // default-initialized ProtectArgs. A caller that wants protection has to set it.
    long Type = protection::None;
    OptLong NoReset;
    OptText Password;
    OptLong UseIRM;
    OptLong EnforceStyleLock;
};

struct InsertFileArgs {
    Text FileName;
    // A text, not a word::Range object. The member hides the class name inside this struct, so the
    // class would have to be written word::Range here.
    OptText Range;
    OptLong ConfirmConversions;
    OptLong Link;
    OptLong Attachment;
};

struct PrintOutArgs {
    OptLong Background;
    OptLong Append;
    // A number from an enumeration that says which part to print; From, To and Pages below then
    // give the bounds as texts.
    OptLong Range;
    OptText OutputFileName;
    OptText From;
    OptText To;
    OptLong Item;
    // A double where the neighbouring fields are long; a long assigned to it is converted, so 2 is
    // held as 2.0.
    std::optional<double> Copies;
    OptText Pages;
    OptLong PageType;
    OptLong PrintToFile;
    OptLong Collate;
    OptText FileName;
    OptText ActivePrinterMacGX;
    OptLong ManualDuplexPrint;
    OptLong PrintZoomColumn;
    OptLong PrintZoomRow;
    OptLong PrintZoomPaperWidth;
    OptLong PrintZoomPaperHeight;
};

// Find.Execute: the operations pass only Replace by name; the others are here for completeness.
struct FindExecuteArgs {
    // In the object model an omitted argument leaves the property of the same name on Find in
    // force, so a search can be set up through the properties and started with few or no
    // arguments.
    OptText FindText;
    OptLong MatchCase;
    OptLong MatchWholeWord;
    OptLong MatchWildcards;
    OptLong MatchSoundsLike;
    OptLong MatchAllWordForms;
    OptLong Forward;
    OptLong Wrap;
    OptLong Format;
    OptText ReplaceWith;
    // An enumeration number (none, one or all), not True or False. In the object model omitting it
    // finds without replacing, even when a Replacement text is set.
    OptLong Replace;
};

// ---- application level ----

class Application : public Object {
public:
    // A text, so comparing two versions directly goes character by character: "11.0" sorts before
    // "9.0". Convert to a number first.
    virtual Text Version() { NotAvailable("Application.Version"); }
    // True crosses as -1, so test flags like this one against 0; a comparison with 1 fails for a
    // flag that is set.
    virtual long ScreenUpdating() { NotAvailable("Application.ScreenUpdating"); }
    virtual void ScreenUpdating(long) { NotAvailable("Application.ScreenUpdating"); }
    // In the object model this is an enumeration with more than two states, so a caller that
    // silences alerts should keep the number read here and set that same number again, not a plain
    // True.
    virtual long DisplayAlerts() { NotAvailable("Application.DisplayAlerts"); }
    virtual void DisplayAlerts(long) { NotAvailable("Application.DisplayAlerts"); }
    // The type is written word::Options because the member of the same name hides the class inside
    // Application. The same holds wherever a member is named after its type; DocumentProperties in
    // Document needs no prefix, since no member there bears that name.
    virtual Ptr<word::Options> Options() { NotAvailable("Application.Options"); }
    virtual Ptr<word::Documents> Documents() { NotAvailable("Application.Documents"); }
    // Depends on which document was activated last, so code that works on a given document should
    // hold its Ptr and not ask here again.
    virtual Ptr<word::Document> ActiveDocument() { NotAvailable("Application.ActiveDocument"); }
    virtual Ptr<word::Selection> Selection() { NotAvailable("Application.Selection"); }
    // Collection and index are folded into one call: the result is the single Dialog, and there is
    // no collection class for dialogs in this interface.
    virtual Ptr<word::Dialog> Dialogs(long index) { NotAvailable("Application.Dialogs"); }
    virtual Text ActivePrinter() { NotAvailable("Application.ActivePrinter"); }
    // The printer belongs to the application and not to a document. A caller that switches it for
    // one job should read the old name first and set it again, also when the job throws.
    virtual void ActivePrinter(const Text&) { NotAvailable("Application.ActivePrinter"); }
    // Prints the active document in the object model unless FileName names another, so activate
    // the wanted document first.
    virtual void PrintOut(const PrintOutArgs&) { NotAvailable("Application.PrintOut"); }
    // 72 points are one inch or 2.54 cm, so 2.54 gives 72 and 1 gives about 28.35.
    virtual float CentimetersToPoints(float) { NotAvailable("Application.CentimetersToPoints"); }
    virtual float PointsToCentimeters(float) { NotAvailable("Application.PointsToCentimeters"); }
    // A line counts as 12 points in the object model: 1.5 lines give 18.
    virtual float LinesToPoints(float) { NotAvailable("Application.LinesToPoints"); }
    // Default arguments of a virtual function are taken from the static type of the call. An
    // override has to repeat the same defaults, or calls through the base and through the derived
    // class could pass different values.
    virtual void Quit(OptLong SaveChanges = {}) { NotAvailable("Application.Quit"); }
};

// Settings of the application as a whole, not of one document: a change made for one task stays in
// force for other documents until it is set back.
class Options : public Object {
public:
    // Getter and setter are overloads of one name. An engine class that overrides just one of them
    // hides the other for calls through its own type, though calls through a Ptr to this class
    // still find both.
    virtual long CheckSpellingAsYouType() { NotAvailable("Options.CheckSpellingAsYouType"); }
    virtual void CheckSpellingAsYouType(long) { NotAvailable("Options.CheckSpellingAsYouType"); }
    virtual long CheckGrammarAsYouType() { NotAvailable("Options.CheckGrammarAsYouType"); }
    virtual void CheckGrammarAsYouType(long) { NotAvailable("Options.CheckGrammarAsYouType"); }
    // In minutes in the object model, where 0 switches the timed saving off.
    virtual long SaveInterval() { NotAvailable("Options.SaveInterval"); }
    virtual void SaveInterval(long) { NotAvailable("Options.SaveInterval"); }
};

class Dialog : public Object {
public:
    // The result tells how the dialog was closed: in the object model -1 stands for OK and 0 for
    // Cancel. It is therefore not a plain success flag.
    virtual long Show(OptLong TimeOut = {}) { NotAvailable("Dialog.Show"); }
};

// The open documents, and the way to new ones. Opening can fail in two ways, so a caller needs
// both a null test on the result and a handler for word::Error.
class Documents : public Object {
public:
    // No document (nullptr) for a wrong open password or a file that cannot be read as a document; a file
    // that does not exist throws word::Error.
    virtual Ptr<word::Document> Open(const OpenArgs&) { NotAvailable("Documents.Open"); }
    // A new empty document.
    virtual Ptr<word::Document> Add() { NotAvailable("Documents.Add"); }
    virtual long Count() { NotAvailable("Documents.Count"); }
    // Indices run from 1 to Count. Closing a document renumbers those after it: with three open,
    // closing 1 turns the old 2 into the new 1. A loop that closes documents should therefore run
    // from Count down to 1.
    virtual Ptr<word::Document> Item(long index) { NotAvailable("Documents.Item"); }
    // What a file holds, read by a load of its own that no caller sees (for formats only the engine reads);
    // `read` false when it cannot be loaded.
    virtual word::Inventory FileInventory(const OpenArgs&) { NotAvailable("Documents.FileInventory"); }
};

// ---- the document ----

class Document : public Object {
public:
    // Makes this the document that Application.ActiveDocument and Application.Selection refer to,
    // so it comes before any work through the selection. BoldNumberedParagraphs calls it first as
    // well.
    virtual void Activate() { NotAvailable("Document.Activate"); }
    virtual Ptr<word::Application> Application() { NotAvailable("Document.Application"); }
    // Folder and name together; Name and Path below give the two parts. In the object model a
    // document that was never saved has an empty Path, and FullName is then just its name.
    virtual Text FullName() { NotAvailable("Document.FullName"); }
    virtual Text Name() { NotAvailable("Document.Name"); }
    virtual Text Path() { NotAvailable("Document.Path"); }
    // Start and End omitted: the main text.
    virtual Ptr<word::Range> Range(OptLong Start = {}, OptLong End = {}) { NotAvailable("Document.Range"); }
    virtual Ptr<word::Paragraphs> Paragraphs() { NotAvailable("Document.Paragraphs"); }
    virtual Ptr<word::Sections> Sections() { NotAvailable("Document.Sections"); }
    // Floating shapes only; pictures that stand in the text like a character are in InlineShapes.
    // Code that has to reach all pictures needs both collections.
    virtual Ptr<word::Shapes> Shapes() { NotAvailable("Document.Shapes"); }
    virtual Ptr<word::InlineShapes> InlineShapes() { NotAvailable("Document.InlineShapes"); }
    // In the object model these are the fields of the main text. Fields in a header or footer are
    // reached through HeaderFooter.Range and its Fields.
    virtual Ptr<word::Fields> Fields() { NotAvailable("Document.Fields"); }
    virtual Ptr<word::Hyperlinks> Hyperlinks() { NotAvailable("Document.Hyperlinks"); }
    virtual Ptr<word::Styles> Styles() { NotAvailable("Document.Styles"); }
    // Covers the whole document, so a getter has no single answer when sections differ.
    // Section.PageSetup reads and sets one section at a time.
    virtual Ptr<word::PageSetup> PageSetup() { NotAvailable("Document.PageSetup"); }
    // The page background is modelled as a Shape, and its Fill carries the colour or texture.
    // Whether it is shown on screen is a separate switch, View.DisplayBackgrounds.
    virtual Ptr<word::Shape> Background() { NotAvailable("Document.Background"); }
    virtual Ptr<word::Window> ActiveWindow() { NotAvailable("Document.ActiveWindow"); }

    virtual long ReadOnlyRecommended() { NotAvailable("Document.ReadOnlyRecommended"); }
    virtual void ReadOnlyRecommended(long) { NotAvailable("Document.ReadOnlyRecommended"); }
    // Compare with protection::None before calling Protect or Unprotect: in the object model both
    // fail when the document is already in the state asked for.
    virtual long ProtectionType() { NotAvailable("Document.ProtectionType"); }
    virtual void Protect(const ProtectArgs&) { NotAvailable("Document.Protect"); }
    // Fails (word::Error) for a wrong password.
    virtual void Unprotect(OptText Password = {}) { NotAvailable("Document.Unprotect"); }
    virtual long EnforceStyle() { NotAvailable("Document.EnforceStyle"); }
    virtual void EnforceStyle(long) { NotAvailable("Document.EnforceStyle"); }
    virtual long HasPassword() { NotAvailable("Document.HasPassword"); }
    // There is no getter, so the password cannot be read back through this interface; HasPassword
    // tells whether one is set.
    virtual void Password(const Text&) { NotAvailable("Document.Password"); }
    // Plays the part for WritePassword that HasPassword plays for Password, as that text cannot be
    // read back either.
    virtual long WriteReserved() { NotAvailable("Document.WriteReserved"); }
    virtual void WritePassword(const Text&) { NotAvailable("Document.WritePassword"); }

    virtual Ptr<DocumentProperties> BuiltInDocumentProperties() { NotAvailable("Document.BuiltInDocumentProperties"); }
    // The same class as the built-in set, but DocumentProperties.Add is meant for this one alone.
    virtual Ptr<DocumentProperties> CustomDocumentProperties() { NotAvailable("Document.CustomDocumentProperties"); }
    // Crosses as a text in both directions, so no template object has to be held or released.
    virtual Text AttachedTemplate() { NotAvailable("Document.AttachedTemplate"); }
    virtual void AttachedTemplate(const Text&) { NotAvailable("Document.AttachedTemplate"); }
    virtual long Type() { NotAvailable("Document.Type"); }
    virtual long Saved() { NotAvailable("Document.Saved"); }
    // Sets the change mark without writing anything. Setting True makes the document count as
    // unchanged, so a following Close no longer asks and unsaved edits are lost; setting False
    // makes it count as changed.
    virtual void Saved(long) { NotAvailable("Document.Saved"); }
    virtual long EmbedLinguisticData() { NotAvailable("Document.EmbedLinguisticData"); }
    virtual void EmbedLinguisticData(long) { NotAvailable("Document.EmbedLinguisticData"); }

    // Writes to the document's own file. A new document has none yet, so give it one with SaveAs
    // first.
    virtual void Save() { NotAvailable("Document.Save"); }
    // Writes what Save would write (format, passwords, protection, text encoding) to another file; the
    // document keeps its own file, name and change mark.
    virtual void SaveCopy(const Text& FileName) { NotAvailable("Document.SaveCopy"); }
    // Unlike SaveCopy, this moves the document to the new file: FullName, Name and Path answer
    // with the new place afterwards, and a later Save writes there.
    virtual void SaveAs(const SaveAsArgs&) { NotAvailable("Document.SaveAs"); }
    // The whole document as a fixed-layout file (exportformat::Pdf); the document keeps its own name.
    virtual void ExportAsFixedFormat(const Text& OutputFileName, long ExportFormat) {
        NotAvailable("Document.ExportAsFixedFormat");
    }
    // With SaveChanges omitted, the object model asks the user about unsaved changes, which stops
    // an unattended run; pass a value there. Do not go on using ranges, shapes or other objects
    // taken from the document after this call.
    virtual void Close(OptLong SaveChanges = {}, OptLong OriginalFormat = {}, OptLong RouteDocument = {}) {
        NotAvailable("Document.Close");
    }
};

// ---- text ----

class Range : public Object {
public:
    virtual Ptr<word::Document> Document() { NotAvailable("Range.Document"); }
    // Written word::Text because the member hides the alias inside this class. The text of a whole
    // paragraph includes its closing paragraph mark, which a comparison has to allow for.
    virtual word::Text Text() { NotAvailable("Range.Text"); }
    // Replaces what the range covers, paragraph marks included, so setting the text of a whole
    // paragraph without a mark joins it to the next one.
    virtual void Text(const word::Text&) { NotAvailable("Range.Text"); }
    // Counted from 0, with End just past the last unit: Start 10 and End 13 cover units 10, 11 and
    // 12. BoldNumberedParagraphs relies on this when it reads character j of a paragraph as s + j
    // - 1 to s + j.
    virtual long Start() { NotAvailable("Range.Start"); }
    // In the object model a Start set past End takes End along and leaves an empty range, so the
    // order matters when both ends move.
    virtual void Start(long) { NotAvailable("Range.Start"); }
    virtual long End() { NotAvailable("Range.End"); }
    virtual void End(long) { NotAvailable("Range.End"); }
    virtual Ptr<word::Font> Font() { NotAvailable("Range.Font"); }
    virtual Ptr<word::ParagraphFormat> ParagraphFormat() { NotAvailable("Range.ParagraphFormat"); }
    // In the object model a hit changes the range itself: after a successful Execute it covers the
    // text found. Keep a second range if the old bounds are still needed.
    virtual Ptr<word::Find> Find() { NotAvailable("Range.Find"); }
    virtual Ptr<word::Fields> Fields() { NotAvailable("Range.Fields"); }
    virtual Ptr<word::Paragraphs> Paragraphs() { NotAvailable("Range.Paragraphs"); }
    virtual Ptr<word::Sections> Sections() { NotAvailable("Range.Sections"); }
    virtual Ptr<word::Characters> Characters() { NotAvailable("Range.Characters"); }
    virtual Ptr<word::InlineShapes> InlineShapes() { NotAvailable("Range.InlineShapes"); }
    // The text links of the range's story (a text box's text, for one).
    virtual Ptr<word::Hyperlinks> Hyperlinks() { NotAvailable("Range.Hyperlinks"); }
    // Short for the same setting on Font. When just part of the range is bold, the object model
    // answers with 9999999, so a value other than 0 does not prove that the whole range is bold.
    virtual long Bold() { NotAvailable("Range.Bold"); }
    virtual void Bold(long) { NotAvailable("Range.Bold"); }
    virtual void Select() { NotAvailable("Range.Select"); }
    // In the object model the range grows over the new text. After a range that ends with a
    // paragraph mark, the text lands behind the mark, at the start of the next paragraph.
    virtual void InsertAfter(const word::Text&) { NotAvailable("Range.InsertAfter"); }
    virtual void InsertBefore(const word::Text&) { NotAvailable("Range.InsertBefore"); }
    // Returns how many units went, not a True or False. Positions after the range move down, so
    // numbers saved earlier have to be read again.
    virtual long Delete(OptLong Unit = {}, OptLong Count = {}) { NotAvailable("Range.Delete"); }
    // Converts between Traditional and Simplified Chinese in place. Converting by common terms can
    // replace a word by one of another length, so positions saved before the call may no longer
    // fit.
    virtual void TCSCConverter(long WdTCSCConverterDirection, OptLong CommonTerms = {}, OptLong UseVariants = {}) {
        NotAvailable("Range.TCSCConverter");
    }
};

// The selection is state shared by everything that works on the window: a helper that moves it
// also moves it for its caller. A Range has bounds of its own and suits work that should leave the
// selection alone.
class Selection : public Object {
public:
    virtual word::Text Text() { NotAvailable("Selection.Text"); }
    virtual void Text(const word::Text&) { NotAvailable("Selection.Text"); }
    virtual long Start() { NotAvailable("Selection.Start"); }
    virtual void Start(long) { NotAvailable("Selection.Start"); }
    virtual long End() { NotAvailable("Selection.End"); }
    virtual void End(long) { NotAvailable("Selection.End"); }
    // Take this before moving on when the place is needed later; calling Select on the range
    // brings the selection back to it.
    virtual Ptr<word::Range> Range() { NotAvailable("Selection.Range"); }
    virtual Ptr<word::Font> Font() { NotAvailable("Selection.Font"); }
    virtual Ptr<word::ParagraphFormat> ParagraphFormat() { NotAvailable("Selection.ParagraphFormat"); }
    // A hit moves the selection onto the text found, so Text, Font and Delete of the Selection
    // then act on that hit.
    virtual Ptr<word::Find> Find() { NotAvailable("Selection.Find"); }
    virtual Ptr<word::Fields> Fields() { NotAvailable("Selection.Fields"); }
    // Has a meaning while the selection stands in a header or footer, which View.SeekView brings
    // about. From the main text, go through Section.Headers or Section.Footers.
    virtual Ptr<word::HeaderFooter> HeaderFooter() { NotAvailable("Selection.HeaderFooter"); }
    virtual Ptr<word::InlineShapes> InlineShapes() { NotAvailable("Selection.InlineShapes"); }
    virtual void InsertFile(const InsertFileArgs&) { NotAvailable("Selection.InsertFile"); }
    // An omitted Type means a page break in the object model; a new section needs its own break
    // type.
    virtual void InsertBreak(OptLong Type = {}) { NotAvailable("Selection.InsertBreak"); }
    // Extends the selection over the new text, whereas TypeText leaves an insertion point behind
    // it. Successive TypeText calls thus append one after another.
    virtual void InsertAfter(const word::Text&) { NotAvailable("Selection.InsertAfter"); }
    virtual void TypeText(const word::Text&) { NotAvailable("Selection.TypeText"); }
    virtual void TypeParagraph() { NotAvailable("Selection.TypeParagraph"); }
    // Removes the selected text if there is some, otherwise the character before the insertion
    // point.
    virtual void TypeBackspace() { NotAvailable("Selection.TypeBackspace"); }
    // The result is the number of units really moved, which can be less than Count near the start
    // of the text. A loop that steps left should stop at 0, because nothing moves any more.
    virtual long MoveLeft(OptLong Unit = {}, OptLong Count = {}, OptLong Extend = {}) {
        NotAvailable("Selection.MoveLeft");
    }
    virtual long MoveRight(OptLong Unit = {}, OptLong Count = {}, OptLong Extend = {}) {
        NotAvailable("Selection.MoveRight");
    }
    // Assigning the result to a long reads it at once and pays for the count. Storing it with auto
    // keeps the Moved and leaves the count undone, so convert it before editing the text.
    virtual Moved HomeKey(OptLong Unit = {}, OptLong Extend = {}) { NotAvailable("Selection.HomeKey"); }
    virtual Moved EndKey(OptLong Unit = {}, OptLong Extend = {}) { NotAvailable("Selection.EndKey"); }
    // Selects the story that the selection stands in: from inside a header that is the header's
    // text, not the main text.
    virtual void WholeStory() { NotAvailable("Selection.WholeStory"); }
    virtual long Delete(OptLong Unit = {}, OptLong Count = {}) { NotAvailable("Selection.Delete"); }
};

// Holds the conditions of a search until they are changed, so leftovers from an earlier search
// also narrow the next one. Clear the formatting here and on Replacement, set the texts and
// options, then call Execute.
class Find : public Object {
public:
    // Drops the formatting conditions only; Text and the match options keep their values and have
    // to be set separately.
    virtual void ClearFormatting() { NotAvailable("Find.ClearFormatting"); }
    virtual word::Text Text() { NotAvailable("Find.Text"); }
    virtual void Text(const word::Text&) { NotAvailable("Find.Text"); }
    virtual Ptr<word::Replacement> Replacement() { NotAvailable("Find.Replacement"); }
    // A condition, not a change: setting Bold here looks for bold text. The look of the replaced
    // text is set on Replacement.Font.
    virtual Ptr<word::Font> Font() { NotAvailable("Find.Font"); }
    virtual long Forward() { NotAvailable("Find.Forward"); }
    virtual void Forward(long) { NotAvailable("Find.Forward"); }
    // Decides what happens at the end of the text. If the search wraps round to the start, a loop
    // that runs while Execute finds something can meet its first hit again and never end.
    virtual long Wrap() { NotAvailable("Find.Wrap"); }
    virtual void Wrap(long) { NotAvailable("Find.Wrap"); }
    // Says whether formatting takes part in the search.
    virtual long Format() { NotAvailable("Find.Format"); }
    virtual void Format(long) { NotAvailable("Find.Format"); }
    virtual long MatchCase() { NotAvailable("Find.MatchCase"); }
    virtual void MatchCase(long) { NotAvailable("Find.MatchCase"); }
    virtual long MatchWholeWord() { NotAvailable("Find.MatchWholeWord"); }
    virtual void MatchWholeWord(long) { NotAvailable("Find.MatchWholeWord"); }
    // Tells full-width from half-width characters: when it is on, "．" and "." are different; when
    // it is off, a search for one may also hit the other.
    virtual long MatchByte() { NotAvailable("Find.MatchByte"); }
    virtual void MatchByte(long) { NotAvailable("Find.MatchByte"); }
    // Turns Text into a pattern in which characters such as * and ? are no longer literal, so text
    // that comes from a user has to be escaped or searched with this off.
    virtual long MatchWildcards() { NotAvailable("Find.MatchWildcards"); }
    virtual void MatchWildcards(long) { NotAvailable("Find.MatchWildcards"); }
    virtual long MatchSoundsLike() { NotAvailable("Find.MatchSoundsLike"); }
    virtual void MatchSoundsLike(long) { NotAvailable("Find.MatchSoundsLike"); }
    virtual long MatchAllWordForms() { NotAvailable("Find.MatchAllWordForms"); }
    virtual void MatchAllWordForms(long) { NotAvailable("Find.MatchAllWordForms"); }
    // True (-1) when something was found.
    virtual long Execute(const FindExecuteArgs& = {}) { NotAvailable("Find.Execute"); }
};

// The second half of a replace. It takes effect when Execute is called with a Replace value, and
// its formatting is cleared apart from that of Find.
class Replacement : public Object {
public:
    virtual void ClearFormatting() { NotAvailable("Replacement.ClearFormatting"); }
    virtual word::Text Text() { NotAvailable("Replacement.Text"); }
    virtual void Text(const word::Text&) { NotAvailable("Replacement.Text"); }
    virtual Ptr<word::Font> Font() { NotAvailable("Replacement.Font"); }
};

// One class serves for text, styles and searches. Reached from a Range it changes that text, from
// a Style the style, and from Find it is a search condition.
class Font : public Object {
public:
    virtual Text Name() { NotAvailable("Font.Name"); }
    virtual void Name(const Text&) { NotAvailable("Font.Name"); }
    // In points, as a float, because half sizes such as 10.5 are common and would be lost in a
    // long.
    virtual float Size() { NotAvailable("Font.Size"); }
    virtual void Size(float) { NotAvailable("Font.Size"); }
    virtual long Bold() { NotAvailable("Font.Bold"); }
    virtual void Bold(long) { NotAvailable("Font.Bold"); }
    virtual long Italic() { NotAvailable("Font.Italic"); }
    virtual void Italic(long) { NotAvailable("Font.Italic"); }
    // An enumeration of line kinds, not a flag. Passing True (-1) is not the way to ask for a
    // single underline.
    virtual long Underline() { NotAvailable("Font.Underline"); }
    virtual void Underline(long) { NotAvailable("Font.Underline"); }
    // Red sits in the lowest byte: pure red is 0x0000FF = 255 and pure blue 0xFF0000 = 16711680.
    // The automatic colour has a number outside this form in the object model, so do not split it
    // into bytes.
    virtual long Color() { NotAvailable("Font.Color"); }
    virtual void Color(long) { NotAvailable("Font.Color"); }
};

// Indents can be given in points or in character units, and spacing in points or in lines. In the
// object model a character or line value other than 0 wins over the points, so set that one to 0
// before setting points.
class ParagraphFormat : public Object {
public:
    virtual long Alignment() { NotAvailable("ParagraphFormat.Alignment"); }
    virtual void Alignment(long) { NotAvailable("ParagraphFormat.Alignment"); }
    // Set the rule before LineSpacing, because the rule decides how the number is taken: as an
    // exact height, as a minimum or as a multiple.
    virtual long LineSpacingRule() { NotAvailable("ParagraphFormat.LineSpacingRule"); }
    virtual void LineSpacingRule(long) { NotAvailable("ParagraphFormat.LineSpacingRule"); }
    // In points even for a multiple, at 12 points a line: one and a half lines are 18.
    virtual float LineSpacing() { NotAvailable("ParagraphFormat.LineSpacing"); }
    virtual void LineSpacing(float) { NotAvailable("ParagraphFormat.LineSpacing"); }
    virtual float LeftIndent() { NotAvailable("ParagraphFormat.LeftIndent"); }
    virtual void LeftIndent(float) { NotAvailable("ParagraphFormat.LeftIndent"); }
    virtual float RightIndent() { NotAvailable("ParagraphFormat.RightIndent"); }
    virtual void RightIndent(float) { NotAvailable("ParagraphFormat.RightIndent"); }
    // Relative to LeftIndent, and negative for a hanging indent: LeftIndent 24 with
    // FirstLineIndent -24 starts the first line at 0 and the others at 24.
    virtual float FirstLineIndent() { NotAvailable("ParagraphFormat.FirstLineIndent"); }
    virtual void FirstLineIndent(float) { NotAvailable("ParagraphFormat.FirstLineIndent"); }
    virtual float CharacterUnitLeftIndent() { NotAvailable("ParagraphFormat.CharacterUnitLeftIndent"); }
    virtual void CharacterUnitLeftIndent(float) { NotAvailable("ParagraphFormat.CharacterUnitLeftIndent"); }
    virtual float CharacterUnitRightIndent() { NotAvailable("ParagraphFormat.CharacterUnitRightIndent"); }
    virtual void CharacterUnitRightIndent(float) { NotAvailable("ParagraphFormat.CharacterUnitRightIndent"); }
    // In characters, so the indent follows the font size: 2 comes to about 24 points in 12-point
    // Chinese text and about 32 in 16-point text.
    virtual float CharacterUnitFirstLineIndent() { NotAvailable("ParagraphFormat.CharacterUnitFirstLineIndent"); }
    virtual void CharacterUnitFirstLineIndent(float) { NotAvailable("ParagraphFormat.CharacterUnitFirstLineIndent"); }
    virtual float SpaceBefore() { NotAvailable("ParagraphFormat.SpaceBefore"); }
    virtual void SpaceBefore(float) { NotAvailable("ParagraphFormat.SpaceBefore"); }
    virtual float SpaceAfter() { NotAvailable("ParagraphFormat.SpaceAfter"); }
    virtual void SpaceAfter(float) { NotAvailable("ParagraphFormat.SpaceAfter"); }
    // While this is True the spacing is chosen automatically and SpaceBefore has no effect, so set
    // it to False before giving points.
    virtual long SpaceBeforeAuto() { NotAvailable("ParagraphFormat.SpaceBeforeAuto"); }
    virtual void SpaceBeforeAuto(long) { NotAvailable("ParagraphFormat.SpaceBeforeAuto"); }
    virtual long SpaceAfterAuto() { NotAvailable("ParagraphFormat.SpaceAfterAuto"); }
    virtual void SpaceAfterAuto(long) { NotAvailable("ParagraphFormat.SpaceAfterAuto"); }
    // In lines, not points, and with a value other than 0 it overrides SpaceBefore.
    virtual float LineUnitBefore() { NotAvailable("ParagraphFormat.LineUnitBefore"); }
    virtual void LineUnitBefore(float) { NotAvailable("ParagraphFormat.LineUnitBefore"); }
    virtual float LineUnitAfter() { NotAvailable("ParagraphFormat.LineUnitAfter"); }
    virtual void LineUnitAfter(float) { NotAvailable("ParagraphFormat.LineUnitAfter"); }
    virtual Ptr<word::Borders> Borders() { NotAvailable("ParagraphFormat.Borders"); }
};

class Borders : public Object {
public:
    // The index names a side of the paragraph by its enumeration number and is no running
    // position; with no Count here, the borders cannot be walked from 1 upward.
    virtual Ptr<word::Border> Item(long index) { NotAvailable("Borders.Item"); }
};

class Border : public Object {
public:
    virtual long LineStyle() { NotAvailable("Border.LineStyle"); }
    // The style for none takes the line away; there is no Delete for a border.
    virtual void LineStyle(long) { NotAvailable("Border.LineStyle"); }
};

class Paragraphs : public Object {
public:
    // An empty document still has one paragraph, its closing mark, so a count of 1 does not mean
    // that there is text.
    virtual long Count() { NotAvailable("Paragraphs.Count"); }
    // Positions from 1 to Count, as BoldNumberedParagraphs uses them. Deleting or adding a
    // paragraph shifts the later ones; a loop that deletes is better served by First and Next.
    virtual Ptr<word::Paragraph> Item(long index) { NotAvailable("Paragraphs.Item"); }
    // The collection's own enumeration (For Each): First, then Next until nullptr.
    virtual Ptr<word::Paragraph> First() { NotAvailable("Paragraphs.First"); }
};

class Paragraph : public Object {
public:
    // Includes the closing paragraph mark, so "一、甲" gives a range of four characters, not three.
    virtual Ptr<word::Range> Range() { NotAvailable("Paragraph.Range"); }
    // The paragraph after this one; nullptr after the last. After this paragraph was deleted, the one
    // that now stands where it began.
    virtual Ptr<word::Paragraph> Next() { NotAvailable("Paragraph.Next"); }
};

class Characters : public Object {
public:
    virtual long Count() { NotAvailable("Characters.Count"); }
    // Gives a Range over one character, since there is no class for a character; text and font are
    // then read from that Range.
    virtual Ptr<word::Range> Item(long index) { NotAvailable("Characters.Item"); }
};

// ---- sections, headers and footers, page setup ----

class Sections : public Object {
public:
    // At least 1, because a document without any section break is itself one section.
    virtual long Count() { NotAvailable("Sections.Count"); }
    virtual Ptr<word::Section> Item(long index) { NotAvailable("Sections.Item"); }
};

class Section : public Object {
public:
    // The section's place in the document, which changes when a section break before it is added
    // or removed.
    virtual long Index() { NotAvailable("Section.Index"); }
    virtual Ptr<word::Range> Range() { NotAvailable("Section.Range"); }
    virtual Ptr<word::PageSetup> PageSetup() { NotAvailable("Section.PageSetup"); }
    // Headers and Footers return the same class; HeaderFooter.IsHeader tells the two apart later
    // on.
    virtual Ptr<HeadersFooters> Headers() { NotAvailable("Section.Headers"); }
    virtual Ptr<HeadersFooters> Footers() { NotAvailable("Section.Footers"); }
};

class HeadersFooters : public Object {
public:
    // Counts the kinds of header or footer, not those in use. HeaderFooter.Exists tells whether a
    // kind is in use.
    virtual long Count() { NotAvailable("HeadersFooters.Count"); }
    // 1 primary, 2 first page, 3 even pages (headerfooter::).
    virtual Ptr<word::HeaderFooter> Item(long index) { NotAvailable("HeadersFooters.Item"); }
};

class HeaderFooter : public Object {
public:
    virtual long Index() { NotAvailable("HeaderFooter.Index"); }
    virtual long IsHeader() { NotAvailable("HeaderFooter.IsHeader"); }
    // The first-page kind depends on PageSetup.DifferentFirstPageHeaderFooter and the even-page
    // kind on OddAndEvenPagesHeaderFooter, so switch those on before filling them.
    virtual long Exists() { NotAvailable("HeaderFooter.Exists"); }
    virtual Ptr<word::Range> Range() { NotAvailable("HeaderFooter.Range"); }
    virtual long LinkToPrevious() { NotAvailable("HeaderFooter.LinkToPrevious"); }
    // Set False before writing text that is meant for this section alone. While linked, the
    // section shows the header of the one before it, and an edit changes both.
    virtual void LinkToPrevious(long) { NotAvailable("HeaderFooter.LinkToPrevious"); }
    virtual Ptr<word::PageNumbers> PageNumbers() { NotAvailable("HeaderFooter.PageNumbers"); }
    // The shapes of every header and footer of the document, as the object model has it.
    virtual Ptr<word::Shapes> Shapes() { NotAvailable("HeaderFooter.Shapes"); }
    virtual Ptr<word::InlineShapes> InlineShapes() { NotAvailable("HeaderFooter.InlineShapes"); }
};

class PageNumbers : public Object {
public:
    virtual long Count() { NotAvailable("PageNumbers.Count"); }
    // FirstPage says whether the number also shows on the first page; it is not the number to
    // start from.
    virtual Ptr<word::PageNumber> Add(OptLong PageNumberAlignment = {}, OptLong FirstPage = {}) {
        NotAvailable("PageNumbers.Add");
    }
    virtual Ptr<word::PageNumber> Item(long index) { NotAvailable("PageNumbers.Item"); }
};

class PageNumber : public Object {
public:
    virtual long Alignment() { NotAvailable("PageNumber.Alignment"); }
};

class PageSetup : public Object {
public:
    virtual long Orientation() { NotAvailable("PageSetup.Orientation"); }
    // In the object model turning the page exchanges width and height and carries the margins
    // round. Set the orientation first and the sizes and margins after it, or they are altered
    // again.
    virtual void Orientation(long) { NotAvailable("PageSetup.Orientation"); }
    virtual float TopMargin() { NotAvailable("PageSetup.TopMargin"); }
    virtual void TopMargin(float) { NotAvailable("PageSetup.TopMargin"); }
    virtual float BottomMargin() { NotAvailable("PageSetup.BottomMargin"); }
    virtual void BottomMargin(float) { NotAvailable("PageSetup.BottomMargin"); }
    virtual float LeftMargin() { NotAvailable("PageSetup.LeftMargin"); }
    virtual void LeftMargin(float) { NotAvailable("PageSetup.LeftMargin"); }
    virtual float RightMargin() { NotAvailable("PageSetup.RightMargin"); }
    virtual void RightMargin(float) { NotAvailable("PageSetup.RightMargin"); }
    // Added to the margin on the side that GutterPos names. With the gutter at the side, the text
    // width is PageWidth less both side margins and the gutter: 595 - 90 - 90 - 15 = 400 points.
    virtual float Gutter() { NotAvailable("PageSetup.Gutter"); }
    virtual void Gutter(float) { NotAvailable("PageSetup.Gutter"); }
    virtual float PageWidth() { NotAvailable("PageSetup.PageWidth"); }
    virtual void PageWidth(float) { NotAvailable("PageSetup.PageWidth"); }
    virtual float PageHeight() { NotAvailable("PageSetup.PageHeight"); }
    virtual void PageHeight(float) { NotAvailable("PageSetup.PageHeight"); }
    // From the edge of the page to the header, not to the text. A header that needs more room than
    // TopMargin leaves pushes the text down.
    virtual float HeaderDistance() { NotAvailable("PageSetup.HeaderDistance"); }
    virtual void HeaderDistance(float) { NotAvailable("PageSetup.HeaderDistance"); }
    virtual float FooterDistance() { NotAvailable("PageSetup.FooterDistance"); }
    virtual void FooterDistance(float) { NotAvailable("PageSetup.FooterDistance"); }
    // Holds for the whole document in the object model, while DifferentFirstPageHeaderFooter below
    // can differ from section to section.
    virtual long OddAndEvenPagesHeaderFooter() { NotAvailable("PageSetup.OddAndEvenPagesHeaderFooter"); }
    virtual void OddAndEvenPagesHeaderFooter(long) { NotAvailable("PageSetup.OddAndEvenPagesHeaderFooter"); }
    virtual long DifferentFirstPageHeaderFooter() { NotAvailable("PageSetup.DifferentFirstPageHeaderFooter"); }
    virtual void DifferentFirstPageHeaderFooter(long) { NotAvailable("PageSetup.DifferentFirstPageHeaderFooter"); }
    virtual long GutterPos() { NotAvailable("PageSetup.GutterPos"); }
    virtual void GutterPos(long) { NotAvailable("PageSetup.GutterPos"); }
};

// ---- shapes and pictures ----

class Shapes : public Object {
public:
    virtual long Count() { NotAvailable("Shapes.Count"); }
    // Numbered from 1. Deleting a shape renumbers the rest, so delete from Count down to 1.
    virtual Ptr<word::Shape> Item(long index) { NotAvailable("Shapes.Item"); }
    // The four floats have one type, so a swapped pair compiles unnoticed: the order is left, top,
    // width, height, in points. A null Anchor leaves the choice of paragraph to the engine.
    virtual Ptr<word::Shape> AddTextbox(long Orientation, float Left, float Top, float Width, float Height,
                                        Ptr<word::Range> Anchor = nullptr) {
        NotAvailable("Shapes.AddTextbox");
    }
    // A text effect (WordArt) of the preset style with the text in the font given, at Left/Top in points.
    virtual Ptr<word::Shape> AddTextEffect(long PresetTextEffect, const word::Text& Text, const word::Text& FontName,
                                           float FontSize, long FontBold, long FontItalic, float Left, float Top,
                                           Ptr<word::Range> Anchor = nullptr) {
        NotAvailable("Shapes.AddTextEffect");
    }
    // A floating picture from a file, in its own size.
    virtual Ptr<word::Shape> AddPicture(const Text& FileName, OptLong LinkToFile = {}, OptLong SaveWithDocument = {},
                                        Ptr<word::Range> Anchor = nullptr) {
        NotAvailable("Shapes.AddPicture");
    }
};

class Shape : public Object {
public:
    // Read this before using members that fit certain kinds only, such as TextEffect for text
    // effects or PictureFormat for pictures.
    virtual long Type() { NotAvailable("Shape.Type"); }
    virtual Text Name() { NotAvailable("Shape.Name"); }
    virtual Ptr<word::TextFrame> TextFrame() { NotAvailable("Shape.TextFrame"); }
    virtual Ptr<FillFormat> Fill() { NotAvailable("Shape.Fill"); }
    virtual Ptr<word::WrapFormat> WrapFormat() { NotAvailable("Shape.WrapFormat"); }
    // An explicit False adds the shape to those already selected; omitted, it replaces the
    // selection.
    virtual void Select(OptLong Replace = {}) { NotAvailable("Shape.Select"); }
    virtual void Delete() { NotAvailable("Shape.Delete"); }
    // While LockAspectRatio is True, the object model changes the other side too: a shape 200 wide
    // and 100 high becomes 50 high when its width is set to 100. Unlock it before setting both
    // sides freely.
    virtual float Height() { NotAvailable("Shape.Height"); }
    virtual void Height(float) { NotAvailable("Shape.Height"); }
    virtual float Width() { NotAvailable("Shape.Width"); }
    virtual void Width(float) { NotAvailable("Shape.Width"); }
    // Measured from what RelativeHorizontalPosition names (page, margin or column, for instance),
    // so set the reference first and the distance after it. Top depends on
    // RelativeVerticalPosition in the same way.
    virtual float Left() { NotAvailable("Shape.Left"); }
    virtual void Left(float) { NotAvailable("Shape.Left"); }
    virtual float Top() { NotAvailable("Shape.Top"); }
    virtual void Top(float) { NotAvailable("Shape.Top"); }
    virtual long RelativeHorizontalPosition() { NotAvailable("Shape.RelativeHorizontalPosition"); }
    virtual void RelativeHorizontalPosition(long) { NotAvailable("Shape.RelativeHorizontalPosition"); }
    virtual long RelativeVerticalPosition() { NotAvailable("Shape.RelativeVerticalPosition"); }
    virtual void RelativeVerticalPosition(long) { NotAvailable("Shape.RelativeVerticalPosition"); }
    virtual long ZOrderPosition() { NotAvailable("Shape.ZOrderPosition"); }
    // Takes a command such as bring to front, not a target position; ZOrderPosition reads where
    // the shape then stands.
    virtual void ZOrder(long ZOrderCmd) { NotAvailable("Shape.ZOrder"); }
    virtual long LockAspectRatio() { NotAvailable("Shape.LockAspectRatio"); }
    virtual void LockAspectRatio(long) { NotAvailable("Shape.LockAspectRatio"); }
    virtual void Name(const Text&) { NotAvailable("Shape.Name"); }
    virtual Ptr<word::TextEffectFormat> TextEffect() { NotAvailable("Shape.TextEffect"); }
    // The outline of the shape; setting its Visible to False removes the frame round a text box.
    virtual Ptr<word::LineFormat> Line() { NotAvailable("Shape.Line"); }
    virtual Ptr<word::PictureFormat> PictureFormat() { NotAvailable("Shape.PictureFormat"); }
    // Degrees clockwise.
    virtual float Rotation() { NotAvailable("Shape.Rotation"); }
    virtual void Rotation(float) { NotAvailable("Shape.Rotation"); }
    // The paragraph the shape is anchored to.
    virtual Ptr<word::Range> Anchor() { NotAvailable("Shape.Anchor"); }
    virtual Text AlternativeText() { NotAvailable("Shape.AlternativeText"); }
    virtual void AlternativeText(const Text&) { NotAvailable("Shape.AlternativeText"); }
    // The shape's link; fails (word::Error) for a shape without one.
    virtual Ptr<word::Hyperlink> Hyperlink() { NotAvailable("Shape.Hyperlink"); }
};

class TextFrame : public Object {
public:
    virtual long HasText() { NotAvailable("TextFrame.HasText"); }
    // This text is a story of its own, so its Start and End count from the beginning of the box.
    // Do not pass them to Document.Range, which would take them as positions in the main text.
    virtual Ptr<Range> TextRange() { NotAvailable("TextFrame.TextRange"); }
};

class FillFormat : public Object {
public:
    // Sets a texture, while PresetTexture below, without the final d, reads it.
    virtual void PresetTextured(long PresetTexture) { NotAvailable("FillFormat.PresetTextured"); }
    // The preset texture shown (texture::), 0 when the fill is no preset texture.
    virtual long PresetTexture() { NotAvailable("FillFormat.PresetTexture"); }
    // For a plain colour make the fill visible, call Solid, then set RGB here; a texture left in
    // place would otherwise still be the fill.
    virtual Ptr<word::ColorFormat> ForeColor() { NotAvailable("FillFormat.ForeColor"); }
    // True when the fill is shown; False leaves the area unfilled.
    virtual long Visible() { NotAvailable("FillFormat.Visible"); }
    virtual void Visible(long) { NotAvailable("FillFormat.Visible"); }
    // A plain fill in the foreground colour.
    virtual void Solid() { NotAvailable("FillFormat.Solid"); }
    // 0 opaque to 1 clear.
    virtual float Transparency() { NotAvailable("FillFormat.Transparency"); }
    virtual void Transparency(float) { NotAvailable("FillFormat.Transparency"); }
};

class ColorFormat : public Object {
public:
    // The same byte order as Font.Color: red 255 with green 128 is 255 + 128 * 256 = 33023.
    virtual long RGB() { NotAvailable("ColorFormat.RGB"); }
    virtual void RGB(long) { NotAvailable("ColorFormat.RGB"); }
};

class WrapFormat : public Object {
public:
    virtual long Type() { NotAvailable("WrapFormat.Type"); }
    virtual void Type(long) { NotAvailable("WrapFormat.Type"); }
    virtual long AllowOverlap() { NotAvailable("WrapFormat.AllowOverlap"); }
    virtual void AllowOverlap(long) { NotAvailable("WrapFormat.AllowOverlap"); }
    // Says on which sides text may run, which matters for wrap types that let text pass beside the
    // shape.
    virtual long Side() { NotAvailable("WrapFormat.Side"); }
    virtual void Side(long) { NotAvailable("WrapFormat.Side"); }
};

class TextEffectFormat : public Object {
public:
    // Getter only: the wording is given to Shapes.AddTextEffect, so another text means a new shape
    // in this interface.
    virtual word::Text Text() { NotAvailable("TextEffectFormat.Text"); }
    virtual long NormalizedHeight() { NotAvailable("TextEffectFormat.NormalizedHeight"); }
    virtual void NormalizedHeight(long) { NotAvailable("TextEffectFormat.NormalizedHeight"); }
};

class LineFormat : public Object {
public:
    virtual long Visible() { NotAvailable("LineFormat.Visible"); }
    virtual void Visible(long) { NotAvailable("LineFormat.Visible"); }
};

// Brightness and contrast from 0 to 1; 0.5 leaves the picture as it is.
class PictureFormat : public Object {
public:
    virtual float Brightness() { NotAvailable("PictureFormat.Brightness"); }
    virtual void Brightness(float) { NotAvailable("PictureFormat.Brightness"); }
    virtual float Contrast() { NotAvailable("PictureFormat.Contrast"); }
    virtual void Contrast(float) { NotAvailable("PictureFormat.Contrast"); }
};

class InlineShapes : public Object {
public:
    virtual long Count() { NotAvailable("InlineShapes.Count"); }
    virtual Ptr<word::InlineShape> Item(long index) { NotAvailable("InlineShapes.Item"); }
    // With LinkToFile the picture depends on its file, and SaveWithDocument decides whether a copy
    // also travels in the document. Pass a Range to place the picture; null leaves the place to
    // the engine.
    virtual Ptr<word::InlineShape> AddPicture(const Text& FileName, OptLong LinkToFile = {},
                                              OptLong SaveWithDocument = {}, Ptr<word::Range> Range = nullptr) {
        NotAvailable("InlineShapes.AddPicture");
    }
};

class InlineShape : public Object {
public:
    // An inline picture takes up one character in the text, so this range is the way to its
    // paragraph and alignment.
    virtual Ptr<word::Range> Range() { NotAvailable("InlineShape.Range"); }
    virtual float Height() { NotAvailable("InlineShape.Height"); }
    virtual void Height(float) { NotAvailable("InlineShape.Height"); }
    virtual float Width() { NotAvailable("InlineShape.Width"); }
    virtual void Width(float) { NotAvailable("InlineShape.Width"); }
    virtual long LockAspectRatio() { NotAvailable("InlineShape.LockAspectRatio"); }
    virtual void LockAspectRatio(long) { NotAvailable("InlineShape.LockAspectRatio"); }
    virtual void Select() { NotAvailable("InlineShape.Select"); }
    virtual void Delete() { NotAvailable("InlineShape.Delete"); }
    // The picture leaves InlineShapes and joins Shapes. Go on with the Ptr returned and not with
    // this object; a loop over InlineShapes has to expect that of three pictures two remain, with
    // new indices.
    virtual Ptr<word::Shape> ConvertToShape() { NotAvailable("InlineShape.ConvertToShape"); }
    virtual Text AlternativeText() { NotAvailable("InlineShape.AlternativeText"); }
    virtual void AlternativeText(const Text&) { NotAvailable("InlineShape.AlternativeText"); }
    // The picture's link; fails (word::Error) for a picture without one.
    virtual Ptr<word::Hyperlink> Hyperlink() { NotAvailable("InlineShape.Hyperlink"); }
};

// ---- fields and hyperlinks ----

class Fields : public Object {
public:
    virtual long Count() { NotAvailable("Fields.Count"); }
    virtual Ptr<word::Field> Item(long index) { NotAvailable("Fields.Item"); }
    // Type: fieldtype::; Text: the field's instruction after its keyword.
    virtual Ptr<word::Field> Add(Ptr<word::Range> Range, OptLong Type = {}, OptText Text = {},
                                 OptLong PreserveFormatting = {}) {
        NotAvailable("Fields.Add");
    }
    // Flips the display each time, so a second call restores it.
    virtual long ToggleShowCodes() { NotAvailable("Fields.ToggleShowCodes"); }
    // Turns the fields into their present results as plain text, for good. Call Update first if
    // the results may be out of date.
    virtual void Unlink() { NotAvailable("Fields.Unlink"); }
    // In the object model 0 means that no field failed, and another number is the index of the
    // first that did; do not read it as True for success.
    virtual long Update() { NotAvailable("Fields.Update"); }
};

class Field : public Object {
public:
    virtual long Type() { NotAvailable("Field.Type"); }
    // The instruction as a Range, so it can be read or rewritten through Text; Result below is
    // what the reader sees, and a changed instruction shows there after an update.
    virtual Ptr<Range> Code() { NotAvailable("Field.Code"); }
    virtual Ptr<Range> Result() { NotAvailable("Field.Result"); }
    // Takes the field out of Fields and shifts the later indices, so unlink from Count down to 1
    // when going by index.
    virtual void Unlink() { NotAvailable("Field.Unlink"); }
};

// A document's links: those of the text in text order, then those of its inline pictures in text
// order, then those of its floating shapes in their stacking order.
class Hyperlinks : public Object {
public:
    virtual long Count() { NotAvailable("Hyperlinks.Count"); }
    virtual Ptr<word::Hyperlink> Item(long index) { NotAvailable("Hyperlinks.Item"); }
    // The three overloads differ in the type of Anchor, so a bare nullptr would be ambiguous; pass
    // a typed Ptr.
    virtual Ptr<word::Hyperlink> Add(Ptr<word::Range> Anchor, OptText Address = {}, OptText SubAddress = {},
                                     OptText ScreenTip = {}, OptText TextToDisplay = {}) {
        NotAvailable("Hyperlinks.Add");
    }
    // A link on a picture: the shape or inline picture itself is the anchor, and a link it had goes.
    virtual Ptr<word::Hyperlink> Add(Ptr<word::Shape> Anchor, OptText Address = {}, OptText SubAddress = {}) {
        NotAvailable("Hyperlinks.Add");
    }
    virtual Ptr<word::Hyperlink> Add(Ptr<word::InlineShape> Anchor, OptText Address = {}, OptText SubAddress = {}) {
        NotAvailable("Hyperlinks.Add");
    }
};

class Hyperlink : public Object {
public:
    // hyperlinktype::
    virtual long Type() { NotAvailable("Hyperlink.Type"); }
    // The target outside the document; SubAddress holds the place within it. A link to a bookmark
    // in the same document has only a SubAddress, so test both before calling a link empty.
    virtual Text Address() { NotAvailable("Hyperlink.Address"); }
    virtual void Address(const Text&) { NotAvailable("Hyperlink.Address"); }
    virtual Text SubAddress() { NotAvailable("Hyperlink.SubAddress"); }
    // The floating shape a link of Type Shape sits on.
    virtual Ptr<word::Shape> Shape() { NotAvailable("Hyperlink.Shape"); }
    // For links in text; a link of Type Shape is reached through Shape above.
    virtual Ptr<word::Range> Range() { NotAvailable("Hyperlink.Range"); }
    // Removes the link and leaves its text or picture in place.
    virtual void Delete() { NotAvailable("Hyperlink.Delete"); }
};

// ---- styles, windows, properties ----

class Styles : public Object {
public:
    // By the style's local name, e.g. "页眉".
    virtual Ptr<word::Style> Item(const Text& name) { NotAvailable("Styles.Item"); }
    // By built-in identity (style::), which holds in a document of any language.
    virtual Ptr<word::Style> Item(long builtin) { NotAvailable("Styles.Item"); }
};

// Changing the formats here reaches the paragraphs that use the style, save where they have
// formatting of their own.
class Style : public Object {
public:
    // Differs with the language of the document, so use the built-in number with Styles.Item to
    // find a style, and this name for display.
    virtual Text NameLocal() { NotAvailable("Style.NameLocal"); }
    virtual Ptr<word::ParagraphFormat> ParagraphFormat() { NotAvailable("Style.ParagraphFormat"); }
    virtual Ptr<word::Font> Font() { NotAvailable("Style.Font"); }
};

// Leads from a document to how it is shown: both View and ActivePane.View end in a View, which
// holds the settings.
class Window : public Object {
public:
    virtual Ptr<word::View> View() { NotAvailable("Window.View"); }
    virtual Ptr<word::Pane> ActivePane() { NotAvailable("Window.ActivePane"); }
};

class Pane : public Object {
public:
    virtual Ptr<word::View> View() { NotAvailable("Pane.View"); }
};

class View : public Object {
public:
    virtual long Type() { NotAvailable("View.Type"); }
    // Set the print layout before using SeekView, which fails in other kinds of view in the object
    // model.
    virtual void Type(long) { NotAvailable("View.Type"); }
    virtual long SeekView() { NotAvailable("View.SeekView"); }
    // Moves the selection into a header or footer, and back again for the main text. Return to the
    // main text when done, or later selection work lands in the header.
    virtual void SeekView(long) { NotAvailable("View.SeekView"); }
    virtual long DisplayBackgrounds() { NotAvailable("View.DisplayBackgrounds"); }
    virtual void DisplayBackgrounds(long) { NotAvailable("View.DisplayBackgrounds"); }
};

class DocumentProperties : public Object {
public:
    // With Item by index this walks the set; deleting a property shifts the later ones, so delete
    // from the end.
    virtual long Count() { NotAvailable("DocumentProperties.Count"); }
    // By name ("Title", "Subject", …) or by 1-based index.
    virtual Ptr<DocumentProperty> Item(const Text& name) { NotAvailable("DocumentProperties.Item"); }
    virtual Ptr<DocumentProperty> Item(long index) { NotAvailable("DocumentProperties.Item"); }
    // Custom properties only. Type: property::.
    virtual Ptr<DocumentProperty> Add(const Text& Name, long LinkToContent, long Type, const Text& Value) {
        NotAvailable("DocumentProperties.Add");
    }
};

class DocumentProperty : public Object {
public:
    virtual Text Name() { NotAvailable("DocumentProperty.Name"); }
    // Values cross as text; numbers in their plain decimal form.
    virtual Text Value() { NotAvailable("DocumentProperty.Value"); }
    // The text has to suit the property's Type, since numbers and dates cross as text as well.
    virtual void Value(const Text&) { NotAvailable("DocumentProperty.Value"); }
    // Tells how to read Value: the text "12" may stand for a number or for a text.
    virtual long Type() { NotAvailable("DocumentProperty.Type"); }
    // Meant for custom properties; a built-in one is emptied by setting its Value instead.
    virtual void Delete() { NotAvailable("DocumentProperty.Delete"); }
};

}  // namespace word
