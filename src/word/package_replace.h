#pragma once
// Content replace done on the XML of a Word package's main part, without an engine: one find/replacement pair
// over the main story's paragraphs, then over the text of the floating text boxes (both branches of an
// mc:AlternateContent alike). The text of a story is its paragraphs' characters as the word processor's find
// sees them ("\r" between paragraphs, "\t" tabs, "\v" line breaks, "\f" page breaks), matched with the find
// translator of wildcards.h, case-insensitive, not whole word.
//
// A match may span runs: the replacement goes into the run of the first matched character (its formatting),
// the other matched characters are removed from their runs; runs, run properties and every other element
// stay. Tracked deletions, hidden runs, field instructions (unless the pair is on field codes, which shows the
// codes instead of the results) are never matched.
//
// What only an engine can do is never half done: a match that crosses a paragraph, a field, a hyperlink or a
// content control boundary, takes in an object (a picture, a note mark, a symbol, deleted or hidden text), a
// replacement that holds a paragraph mark, a pattern the translator refuses, or a match in a text box that is
// inline or in a group: the result says `needsEngine` and the part must be thrown away unused.
#include <map>
#include <string>

#include <libxml/tree.h>

namespace word {

struct PackagePair {
    std::string find;  // markers removed
    std::string replacement;
    bool fieldCodes = false;
    bool wildcards = false;
};

struct PackageReplace {
    bool needsEngine = false;
    std::string why;  // for logs and tests
    long replaced = 0;
};

// The pair over the main part whose root element is `document` (w:document). `links` are the main part's
// hyperlink relationships (id → address): with field codes shown a hyperlink reads as its code.
PackageReplace ReplaceInMainPart(xmlNode* document, const PackagePair& pair,
                                 const std::map<std::string, std::string>& links = {});

// True when the styles part (root w:styles) hides text through a style: hidden runs are then not told by
// their own properties alone.
bool StylesHideText(xmlNode* styles);

// The WordprocessingML namespace, transitional or strict.
bool IsWordNs(const xmlNode* node);

}  // namespace word
