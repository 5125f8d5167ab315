#pragma once
// What a user can see in a document file, read without trusting the engine that wrote it, and the comparison
// that decides whether a saved copy may replace the original.
//
// A save through the engine is never trusted: its writers do not keep everything a real file holds. The saved
// copy's inventory is compared with the original's; what the queue's operations declare they change is allowed,
// anything else that is missing or different is a loss, and the copy does not replace the original.
//
// Readers: a Word package (.docx, .docm) from its XML parts; an .rtf from its own control words; a .doc (and
// any format the two cannot read) only through an engine, by whoever holds one (the caller passes it in).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace word {

// The classes of content the comparison knows; one bit each, so an operation's allowance is their union.
enum class Content : std::uint32_t {
    MainText = 1u << 0,     // the characters of the main story (paragraph texts, cell texts)
    Paragraphs = 1u << 1,   // the number of paragraphs of the main story (empty ones deleted, breaks made)
    Formatting = 1u << 2,   // paragraph and character formatting (never counted: always allowed)
    Pictures = 1u << 3,     // pictures, inline and floating, in every story
    Drawings = 1u << 4,     // drawings that are neither pictures nor text boxes (watermarks among them)
    TextBoxes = 1u << 5,    // text boxes and frames with their text
    Tables = 1u << 6,       // tables of every story
    Sections = 1u << 7,     // section breaks and each section's page-style kinds (distinct first page, odd/even)
    PageSetup = 1u << 8,    // paper, margins, orientation, gutter (values, not counted as losses unless asked)
    HeadersFooters = 1u << 9,  // header and footer stories: their text and pictures
    Comments = 1u << 10,    // comments, replies included
    Notes = 1u << 11,       // footnotes and endnotes
    Fields = 1u << 12,      // fields of every story
    Hyperlinks = 1u << 13,  // hyperlinks and their addresses
    AltTexts = 1u << 14,    // pictures' alternative texts
    Protection = 1u << 15,  // document protection, open and modify passwords
    Properties = 1u << 16,  // document properties
    WhiteSpace = 1u << 17,  // blanks, tabs and full-width spaces inside the text (removed or added)
};
using ContentSet = std::uint32_t;
constexpr ContentSet operator|(Content a, Content b) {
    return static_cast<ContentSet>(a) | static_cast<ContentSet>(b);
}
constexpr ContentSet operator|(ContentSet a, Content b) { return a | static_cast<ContentSet>(b); }
constexpr bool Has(ContentSet set, Content c) { return (set & static_cast<ContentSet>(c)) != 0; }
constexpr ContentSet kEverything = ~ContentSet{0};

struct Inventory {
    // False: the file could not be read by this reader; nothing below is meaningful.
    bool read = false;
    // Main story: one text per paragraph in document order, table cells' paragraphs included.
    std::vector<std::string> paragraphs;
    int pictures = 0;
    int drawings = 0;
    int textBoxes = 0;
    std::vector<std::string> textBoxTexts;
    int tables = 0;
    int sections = 0;
    int firstPageSections = 0;  // sections with a distinct first page
    bool oddEvenHeaders = false;
    std::vector<std::string> headerFooterTexts;  // each header and footer story's text, in file order
    int headerFooterPictures = 0;
    int comments = 0;
    int footnotes = 0;
    int endnotes = 0;
    int fields = 0;
    std::vector<std::string> hyperlinks;  // the addresses, in document order
    std::vector<std::string> altTexts;    // non-empty alternative texts of pictures and drawings
    bool protection = false;
    bool openPassword = false;
    bool modifyPassword = false;
};

// The Word package's inventory (.docx, .docm). `read` false when it is no readable package.
Inventory ReadPackageInventory(const std::string& path);
// An .rtf file's inventory from its control words. `read` false when the file is not RTF.
Inventory ReadRtfInventory(const std::string& path);

// One class of content that a saved copy would lose: its class and how many of it (0 when it is not counted,
// only different).
struct Loss {
    Content what;
    int count = 0;
};
// What `after` lost against `before`, leaving out the classes in `allowed`.
std::vector<Loss> CompareInventories(const Inventory& before, const Inventory& after, ContentSet allowed);
// The losses in the run's words: "批注1个、表格2个".
std::string DescribeLosses(const std::vector<Loss>& losses);

}  // namespace word
