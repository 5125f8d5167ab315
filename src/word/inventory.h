#pragma once
// What a user can see in a document file, story by story, read without trusting the engine that wrote it, and
// the comparison that decides whether a saved copy may replace the original.
//
// A save through the engine is never trusted: its writers do not keep everything a real file holds. The saved
// copy's inventory is compared with the original's; what the queue's operations declare they change, in the
// stories they work in, is allowed; anything else that is missing or different is a loss, and the copy does not
// replace the original.
//
// Readers: a Word package (.docx, .docm) from its XML parts (package_inventory.cpp); an .rtf from its own
// control words (rtf_inventory.cpp); a .doc (and any format the two cannot read) only through an engine, by
// whoever holds one (the caller passes it in). The comparison: inventory_compare.cpp.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace word {

// The classes of content the comparison knows; one bit each, so an allowance is their union.
enum class Content : std::uint64_t {
    MainText = 1ull << 0,     // the characters of a story (paragraph texts, cell texts)
    Paragraphs = 1ull << 1,   // the number of paragraphs of a story (empty ones deleted, breaks made)
    Formatting = 1ull << 2,   // paragraph and character formatting (never counted: always allowed)
    Pictures = 1ull << 3,     // pictures, inline and floating
    Drawings = 1ull << 4,     // drawings that are neither pictures nor text boxes (watermarks among them)
    TextBoxes = 1ull << 5,    // text boxes and frames with their text
    Tables = 1ull << 6,
    Sections = 1ull << 7,     // section breaks and each section's page-style kinds (distinct first page, odd/even)
    PageSetup = 1ull << 8,    // paper, margins, orientation, gutter (values, not counted as losses unless asked)
    HeadersFooters = 1ull << 9,  // header and footer definitions as a whole (added, dropped, emptied)
    Comments = 1ull << 10,    // comments, replies included
    Notes = 1ull << 11,       // footnotes and endnotes
    Fields = 1ull << 12,      // fields of no kind named below
    Hyperlinks = 1ull << 13,  // hyperlinks (elements and HYPERLINK fields alike) and their addresses
    AltTexts = 1ull << 14,    // pictures' alternative texts
    Protection = 1ull << 15,  // document protection, open and modify passwords
    Properties = 1ull << 16,  // document properties
    WhiteSpace = 1ull << 17,  // blanks, tabs and full-width spaces inside the text (removed or added)
    PageFields = 1ull << 18,  // PAGE, NUMPAGES, SECTIONPAGES
    RefFields = 1ull << 19,   // REF, PAGEREF, NOTEREF
    EqFields = 1ull << 20,    // EQ
    SeqFields = 1ull << 21,   // SEQ
    TocFields = 1ull << 22,   // TOC
    DateFields = 1ull << 23,  // DATE, TIME, SAVEDATE, PRINTDATE, CREATEDATE
    Ruby = 1ull << 24,        // phonetic guides over characters
    Bookmarks = 1ull << 25,
    ContentControls = 1ull << 26,
    PageBreaks = 1ull << 27,     // page breaks inside the text (a break character or a paragraph's page break)
    ColumnBreaks = 1ull << 28,
    Objects = 1ull << 29,        // embedded and linked objects
};
using ContentSet = std::uint64_t;
constexpr ContentSet operator|(Content a, Content b) {
    return static_cast<ContentSet>(a) | static_cast<ContentSet>(b);
}
constexpr ContentSet operator|(ContentSet a, Content b) { return a | static_cast<ContentSet>(b); }
constexpr bool Has(ContentSet set, Content c) { return (set & static_cast<ContentSet>(c)) != 0; }
constexpr ContentSet kEverything = ~ContentSet{0};
constexpr ContentSet kAllFields = Content::Fields | Content::PageFields | Content::RefFields | Content::EqFields |
                                  Content::SeqFields | Content::TocFields | Content::DateFields;

// The stories of a document.
enum class StoryKind : std::uint8_t { Main, Header, Footer, Footnotes, Endnotes, Comments };
inline constexpr int kStoryKinds = 6;
// Which pages a header or footer stands on.
enum class PageKind : std::uint8_t { Odd, First, Even };  // Odd: the default one (every page when no other)

enum class FieldKind : std::uint8_t { Hyperlink, Page, Ref, Eq, Seq, Toc, Date, Other };
// The kind of a field's instruction ("PAGE \* MERGEFORMAT" → Page).
FieldKind FieldKindOf(const std::string& instruction);
// The class a field of `kind` counts in (Hyperlink → Hyperlinks).
Content ContentOf(FieldKind kind);

struct StoryField {
    FieldKind kind = FieldKind::Other;
    std::string result;  // the text the field shows
};

// One story: its text and what stands in it. A text box's text belongs to the story the box stands in.
struct Story {
    StoryKind kind = StoryKind::Main;
    int section = 0;                // a header or footer: the section (from 1) that defines it
    PageKind page = PageKind::Odd;  // a header or footer: its pages
    // A header or footer that pages show: a first-page one only where its section has a distinct first page, an
    // even one only with odd and even pages. One not shown is kept by no writer and judged by no comparison.
    bool shown = true;
    // One text per paragraph in order, table cells' paragraphs included (notes and comments: all of theirs).
    std::vector<std::string> paragraphs;
    int pictures = 0;
    int drawings = 0;
    int textBoxes = 0;
    std::vector<std::string> textBoxTexts;
    int tables = 0;
    int objects = 0;
    int ruby = 0;
    int bookmarks = 0;
    int contentControls = 0;
    int pageBreaks = 0;
    int columnBreaks = 0;
    std::vector<StoryField> fields;
    std::vector<std::string> hyperlinks;  // the addresses, elements and HYPERLINK fields alike, in order
    std::vector<std::string> altTexts;    // non-empty alternative texts of pictures and drawings
};

// The main story's members are the inventory's own; the other stories stand in `stories`.
struct Inventory : Story {
    // False: the file could not be read by this reader; nothing below is meaningful.
    bool read = false;
    // Headers and footers (every definition a section names, empty ones too), then the notes and the comments.
    std::vector<Story> stories;
    int sections = 0;
    int firstPageSections = 0;  // sections with a distinct first page
    bool oddEvenHeaders = false;
    int comments = 0;
    int footnotes = 0;
    int endnotes = 0;
    bool protection = false;
    bool openPassword = false;
    bool modifyPassword = false;

    // A new story beside the main text.
    Story& Add(StoryKind kind, int section = 0, PageKind page = PageKind::Odd);
};

// The texts of every header and footer story, one text each, and the number of their pictures.
std::vector<std::string> HeaderFooterTexts(const Inventory& inv);
int HeaderFooterPictures(const Inventory& inv);

// The Word package's inventory (.docx, .docm). `read` false when it is no readable package.
Inventory ReadPackageInventory(const std::string& path);
// An .rtf file's inventory from its control words. `read` false when the file is not RTF.
Inventory ReadRtfInventory(const std::string& path);

// What may change, per story kind, and in the document as a whole (sections, their page-style kinds, page
// values, protection, properties). A flat set is the same classes everywhere.
class Allowance {
public:
    Allowance() = default;
    Allowance(ContentSet everywhere);  // NOLINT: a flat set allows its classes in every story
    Allowance& Allow(StoryKind kind, ContentSet set);
    Allowance& AllowDocument(ContentSet set);
    // Every story but the main text (what a pass over all stories does to each).
    Allowance& AllowOtherStories(ContentSet set);
    bool Allows(StoryKind kind, Content c) const { return Has(in_[static_cast<int>(kind)], c); }
    bool AllowsDocument(Content c) const { return Has(in_[kStoryKinds], c); }
    ContentSet In(StoryKind kind) const { return in_[static_cast<int>(kind)]; }
    Allowance& operator|=(const Allowance& o);
    friend Allowance operator|(Allowance a, const Allowance& b) { return a |= b; }
    friend Allowance operator|(Allowance a, Content c) { return a |= static_cast<ContentSet>(c); }
    bool operator==(const Allowance&) const = default;

private:
    std::array<ContentSet, kStoryKinds + 1> in_{};
};

// One class of content that a saved copy would lose, and the story it was lost in: its class and how many of it
// (0 when it is not counted, only different).
struct Loss {
    Content what;
    int count = 0;
    StoryKind where = StoryKind::Main;
};
// What `after` lost against `before`, leaving out what `allowed` allows where it stands.
std::vector<Loss> CompareInventories(const Inventory& before, const Inventory& after, const Allowance& allowed);
// The losses in the run's words: "批注1个、表格2个".
std::string DescribeLosses(const std::vector<Loss>& losses);

}  // namespace word
