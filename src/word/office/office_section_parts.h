#pragma once
// The sections of a saved file made whole after the engine's own writers. In a Word package, a section that
// goes on on the page of the one before it (a continuous break: the engine keeps it inside that page's style)
// is written with no gutter, whatever gutter its page has. In an RTF file, a distinct first page is written
// only with a first-page header or footer that has text: a first page made distinct with an empty one is lost.
// In both, a header (footer) distance is written only for a page that has a header (footer), and in an RTF file
// not at all for a section whose first page has a style of its own: a distance set on such a page is lost.
#include <optional>
#include <string>
#include <vector>

namespace word::office {

// The main part's XML with each continuous section written with no gutter given the gutter of the section
// before it, whose page it shares. A section before which there is none is left as it stands.
std::string WithSectionGutters(const std::string& document);

// The package's main part made so; false when it needed it and could not be written back.
bool CompleteSectionGutters(const std::string& package);

// The RTF file's text with every section (\sectd) marked as having a distinct first page (\titlepg).
std::string WithTitlePages(const std::string& rtf);

// The saved RTF file made so; false when it needed it and could not be written back.
bool CompleteTitlePages(const std::string& path);

// Header and footer distances set on the document, in twips; a side not set is left as the engine wrote it.
struct EdgeDistances {
    std::optional<long> header, footer;
    bool any() const { return header || footer; }
};

// Each section's own header and footer distances, in order, as a file holds them: a Word package's from its
// main part, an RTF file's from its control words (a section without one has the format's 720). Empty when the
// file is neither or cannot be read (an encrypted package).
std::vector<EdgeDistances> FileEdgeDistances(const std::string& path);

// The main part's XML with each section's w:header (w:footer) given the distance where the engine wrote 0, as
// it does for a page with no header (footer): the one set on the document, else the section's own one in `own`
// (the document's file before it was saved), used only when `own` has as many sections as the XML: sections
// added or merged leave no way to tell which is which. Tracked earlier section properties are left as they stand.
std::string WithEdgeDistances(const std::string& document, const EdgeDistances& set,
                              const std::vector<EdgeDistances>& own = {});

// The package's main part made so; false when it needed it and could not be written back.
bool CompleteEdgeDistances(const std::string& package, const EdgeDistances& set,
                           const std::vector<EdgeDistances>& own = {});

// The RTF file's text with every section (\sectd) that has no \headery (\footery) given one, chosen as above.
std::string WithRtfEdgeDistances(const std::string& rtf, const EdgeDistances& set,
                                 const std::vector<EdgeDistances>& own = {});

// The saved RTF file made so; false when it needed it and could not be written back.
bool CompleteRtfEdgeDistances(const std::string& path, const EdgeDistances& set,
                              const std::vector<EdgeDistances>& own = {});

}  // namespace word::office
