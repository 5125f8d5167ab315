#pragma once
// What a user sees in a Word package, per story, read by the tests alone: libxml2 over the members libzip
// hands out, nothing of the program's own readers or comparison. The tests read packages an office process
// of their own wrote (see office_conversion.h), so the original and the result of an operation come through
// the same writer and differ only where the operation or the program's engine changed them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace facts {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// One story: the main text, a header or footer, the notes, the comments, the text boxes.
struct Story {
    // One text per paragraph (table cells' paragraphs included, text boxes' not). A field shows its result,
    // except the kinds any refresh rewrites (page numbers, dates), which show as "{PAGE}" and the like.
    Strings paragraphs;
    Strings plainText;                  // each paragraph's text outside any field
    std::map<std::string, int> fields;  // by kind: the instruction's first word in capitals
    Strings refResults;                 // results of REF, PAGEREF, NOTEREF and SEQ fields
    Strings hyperlinks;                 // addresses of link elements and HYPERLINK fields
    int pictures = 0;
    int drawings = 0;  // shapes that are neither pictures nor text boxes
    int textBoxes = 0;
    int tables = 0;
    int objects = 0;
    int contentControls = 0;
    int pageBreaks = 0;
    int columnBreaks = 0;
    Strings ruby;      // the annotations' texts
    Strings altTexts;  // non-empty alternative texts
    Strings bookmarks;

    std::string Text() const;  // the paragraphs joined by line ends
};

struct Section {
    bool firstPage = false;
    bool landscape = false;
    std::string paper;    // "w×h" in twips
    std::string margins;  // "t/r/b/l" in twips
};

struct Facts {
    bool read = false;
    Story main;
    // The header and footer a reader sees in each section, by where they show: "第2节页脚（首页）" and so on.
    // A section without its own takes the previous section's.
    std::map<std::string, std::string> pageHeadersFooters;
    Story headersFooters;  // every header and footer part the package holds, together
    Story footnotes, endnotes, comments, textBoxes;
    Strings footnoteTexts, endnoteTexts, commentTexts, textBoxTexts;
    std::vector<Section> sections;
    bool oddEvenHeaders = false;
    bool protection = false;      // a document protection in force
    bool modifyPassword = false;  // a password to modify
    bool openPassword = false;    // the file itself is encrypted

    // The names the corpus test reads by.
    Strings paragraphs;         // the main story's
    Strings headerFooterTexts;  // each header and footer part's text
    int pictures = 0;           // of every story
    int headerFooterPictures = 0;
    Strings hyperlinks;  // of the main story, the notes and the comments
    Strings altTexts;    // of every story
};

// The facts of a Word package (.docx, .docm); `read` false when it is none or cannot be read.
Facts ReadPackage(const fs::path& package);

// One member of a zip package, "" when it has none.
std::string Member(const fs::path& package, const std::string& name);
// The names of a package's members.
Strings Members(const fs::path& package);

// Whether `s` holds a Chinese character.
bool HasCjk(const std::string& s);
// `s` with every `find` replaced by `with`.
std::string ReplaceAll(std::string s, const std::string& find, const std::string& with);

// Whether the file is an encrypted or binary compound file (an open password's package, a .doc).
bool IsCompoundFile(const fs::path& file);

// What an operation may change, story by story.
enum May : std::uint32_t {
    MainFields = 1u << 0,      // fields of the main story
    Links = 1u << 1,           // hyperlink addresses and HYPERLINK fields of the main story
    HeadersFooters = 1u << 2,  // every header and footer story, whole
    Footers = 1u << 3,         // footer stories, whole
    PageValues = 1u << 4,      // paper, orientation, margins (a header or footer task may change the margins)
    AltTexts = 1u << 5,        // alternative texts
    Protection = 1u << 6,      // protection and passwords
};
using Allowed = std::uint32_t;

// How a paragraph of a text story other than the main one may change; the main story is judged apart.
enum class StoryText {
    Same,
    Replaced,     // `find` by `with`, or as it was
    OnlyChinese,  // a paragraph with Chinese characters in it may change
};
struct TextRule {
    StoryText rule = StoryText::Same;
    std::string find, with;
};

// What `after` lost or changed against `before` beyond `allowed`, each in a line that starts with
// "丢失：<class>" and names the story and the figures: "丢失：域（正文 REF 3 → 2）".
Strings Differences(const Facts& before, const Facts& after, Allowed allowed, const TextRule& text = {});

}  // namespace facts
