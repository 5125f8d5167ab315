#pragma once
// Shared state of the in-memory engine's objects (not part of its public face).

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "word/sim/engine.h"
#include "word/sim/model.h"

namespace word::sim {

struct FontCriteria {
    std::optional<std::string> name;
    std::optional<float> size;
    std::optional<long> bold, italic, underline, color;
    bool any() const { return name || size || bold || italic || underline || color; }
    bool matches(const CharFmt& f) const;
};

struct FindState {
    std::string text, repl;
    long forward = True, wrap = wrap::Stop, format = False, matchCase = False, matchWholeWord = False,
         matchByte = False, matchWildcards = False, matchSoundsLike = False, matchAllWordForms = False;
    FontCriteria crit, replCrit;
};

struct AppState;

// The document laid out as a small PDF (fixed_layout.cpp).
std::string FixedLayoutPdf(DocModel& m);

struct DocState {
    DocModel m;
    std::weak_ptr<AppState> app;
    std::string fullName;  // empty until saved
    std::string untitledName;
    long fileFormat = format::DocumentDefault;
    bool closed = false;
    bool readOnly = false;  // opened without its modify password
    long saved = True;
    // The selection of this document's window.
    std::shared_ptr<Story> selStory;
    std::shared_ptr<Span> sel;
    long viewType = view::Print, seekView = seek::MainDocument, displayBackgrounds = False;
    // The header or footer the selection was put into (by the view's seek or a header's range): a linked
    // one shares the story of the one it links to, and the selection still belongs to its own section.
    long hfSection = -1;
    int hfSlot = -1;
    bool hfOwner(long& k, int& slot) const;

    void select(const std::shared_ptr<Story>& st, long s, long e);
    // Every text change goes through here: protection, final mark, sections, the Saved flag.
    void edit(Story& st, long s, long e, const std::u16string& ins, const CharFmt* fmt = nullptr);
    void editMany(Story& st, std::vector<Story::Edit> edits);
    void checkEditable(const Story* st) const;
    // Protection blocks changes of the document's text (main text, headers and footers, text frames).
    bool readOnlyProtected(const Story*) const { return m.protection != protection::None; }
    void touched() { saved = False; }
    std::string name() const;
};

struct AppState {
    Engine engine;
    std::vector<std::shared_ptr<DocState>> docs;
    std::weak_ptr<DocState> active;
    FindState selectionFind;
    long screenUpdating = True, displayAlerts = alerts::All;
    long checkSpelling = True, checkGrammar = True, saveInterval = 10;
    std::string activePrinter;
    int untitled = 0;

    std::shared_ptr<DocState> activeDoc();  // throws when no document is open
};

// Journals the call and throws an injected fault, a lost engine or a closed document.
void Enter(AppState& app, const DocState* doc, const std::string& member, std::vector<std::string> args = {});

// The application of a document; EngineLost when it has ended.
AppState& AppOf(const DocState& d);
[[noreturn]] void NoItem();
// The bounds of a range argument of this engine in the collection's story (no journaled calls).
void Within(const Ptr<word::Range>& R, const std::shared_ptr<Story>& story, long& s, long& e);

// A place in the text: a fixed story and span, or the selection of a document (st null).
struct Where {
    std::shared_ptr<DocState> d;
    std::shared_ptr<Story> st;
    std::shared_ptr<Span> sp;
    Story& story() const { return st ? *st : *d->selStory; }
    Span& span() const { return st ? *sp : *d->sel; }
    // Character indexes the format members act on: the span, or the character at a collapsed span.
    std::pair<long, long> chars() const {
        Story& s = story();
        const Span& p = span();
        long a = std::clamp(p.start, 0L, s.length() - 1), b = std::clamp(p.end, 0L, s.length());
        if (b <= a) b = a + 1;
        return {a, b};
    }
    // Indexes [first, last] into story().paragraphStarts() of the paragraphs the span touches.
    std::pair<long, long> paragraphIndexes() const {
        const Story& s = story();
        const Span& p = span();
        const auto& starts = s.paragraphStarts();
        auto at = [&](long pos) {
            pos = std::clamp(pos, 0L, s.length() - 1);
            return static_cast<long>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
        };
        const long first = at(p.start);
        const long last = p.end > p.start ? at(p.end - 1) : first;
        return {first, std::max(first, last)};
    }
    std::pair<long, long> paragraphBounds(long index) const {
        const Story& s = story();
        const auto& starts = s.paragraphStarts();
        const long b = index + 1 < static_cast<long>(starts.size()) ? starts[index + 1] : s.length();
        return {starts[index], b};
    }
    // Bounds [start, end) of the paragraphs the span touches (end is after the "\r").
    std::vector<std::pair<long, long>> paragraphs() const {
        auto [first, last] = paragraphIndexes();
        std::vector<std::pair<long, long>> out;
        for (long i = first; i <= last; ++i) out.push_back(paragraphBounds(i));
        return out;
    }
};

// What the document-level objects hold: their document, and the journaled entry into a member.
class Base {
public:
    explicit Base(std::shared_ptr<DocState> d) : d_(std::move(d)) {}

protected:
    void enter(const std::string& m, std::vector<std::string> a = {}) { Enter(AppOf(*d_), d_.get(), m, std::move(a)); }
    std::shared_ptr<DocState> d_;
};

// Argument texts for the journal.
std::string Q(const std::string& s);
std::string N(long v);
std::string F(double v);
std::string O(const std::optional<long>& v);
std::string O(const std::optional<std::string>& v);

// Object factories, one file per object group (range.cpp, selection.cpp, ...).
Ptr<Range> MakeRange(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e);
// The range of a header or footer: selecting it remembers which section's header it is.
Ptr<Range> MakeHfRange(const std::shared_ptr<DocState>& d, long section0, int slot);
Ptr<Document> MakeDocument(const std::shared_ptr<DocState>& d);
Ptr<Selection> MakeSelection(const std::shared_ptr<AppState>& a);
Ptr<Application> MakeApplicationFor(const std::shared_ptr<AppState>& a);
Ptr<HeaderFooter> MakeHeaderFooter(const std::shared_ptr<DocState>& d, long section0, int slot);
Ptr<Shape> MakeShape(const std::shared_ptr<DocState>& d, long id);
// The size of a picture file in points (its pixels at 96 dpi); false for a file that is no picture.
bool PictureSize(const std::string& file, float& w, float& h);
Ptr<Fields> MakeFields(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e);
Ptr<Paragraphs> MakeParagraphs(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s, long e);
Ptr<Sections> MakeSectionsOf(const std::shared_ptr<DocState>& d, long s, long e);
Ptr<Font> MakeStyleFont(const std::shared_ptr<DocState>& d, const std::string& style);
Ptr<ParagraphFormat> MakeStyleParagraphFormat(const std::shared_ptr<DocState>& d, const std::string& style);
// The story and bounds of a range made by this engine; false for a range of another engine.
bool RangeWhere(const Ptr<Range>& r, std::shared_ptr<DocState>& d, std::shared_ptr<Story>& st, long& s, long& e);
Ptr<InlineShapes> MakeInlineShapes(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& st, long s,
                                   long e);
Ptr<Font> MakeFont(const Where& w);
// The format a find or its replacement looks for.
Ptr<Font> MakeCriteriaFont(const std::shared_ptr<AppState>& a, FontCriteria* c);
Ptr<ParagraphFormat> MakeParagraphFormat(const Where& w);
// The paragraphs and characters of a place: they follow its span as it moves.
Ptr<Paragraphs> MakeParagraphs(const Where& w);
Ptr<Characters> MakeCharacters(const Where& w);
// Range find (d set): its own state `own`. Selection find (d null): the application's one find state.
Ptr<Find> MakeFind(const std::shared_ptr<AppState>& a, const std::shared_ptr<DocState>& d,
                   const std::shared_ptr<Story>& st, const std::shared_ptr<Span>& sp,
                   const std::shared_ptr<FindState>& own);
// section0 -1: the whole document.
Ptr<PageSetup> MakePageSetup(const std::shared_ptr<DocState>& d, long section0);
// headers: the shapes of every header and footer; otherwise those of the main text.
Ptr<Shapes> MakeShapes(const std::shared_ptr<DocState>& d, bool headers, const std::shared_ptr<Story>& defaultAnchor);
Ptr<Shape> MakeBackground(const std::shared_ptr<DocState>& d);
// The links of a story (the main text when none is given).
Ptr<Hyperlinks> MakeHyperlinks(const std::shared_ptr<DocState>& d, const std::shared_ptr<Story>& story = nullptr);
// The link on a shape (shapeId) or on an inline picture (st, span).
Ptr<Hyperlink> MakePictureLink(const std::shared_ptr<DocState>& d, long shapeId, const std::shared_ptr<Story>& st,
                               const std::shared_ptr<Span>& span);
// The id of a shape made by this engine; 0 for another.
long ShapeIdOf(const Ptr<Shape>& s);
Ptr<Styles> MakeStyles(const std::shared_ptr<DocState>& d);
Ptr<Window> MakeWindow(const std::shared_ptr<DocState>& d);
Ptr<DocumentProperties> MakeDocumentProperties(const std::shared_ptr<DocState>& d, bool custom);
Ptr<Documents> MakeDocuments(const std::shared_ptr<AppState>& a);

// Find and replace over one story. target is moved to what was found (find, replace one).
long ExecuteFind(DocState& d, FindState& f, const std::shared_ptr<Story>& st, Span& target, bool isSelection,
                 const FindExecuteArgs& a);

// Traditional/simplified conversion of [s, e) of st (OpenCC).
void ConvertChinese(DocState& d, Story& st, long s, long e, long direction, bool commonTerms, bool useVariants);

// Files: the engine's own format, or plain text. Load gives nullptr for a file that is no document.
void SaveFile(const DocModel& m, const std::string& path, long fileFormat);
std::unique_ptr<DocModel> LoadFile(const std::string& path);

}  // namespace word::sim
