#pragma once
// The sections of a saved file made whole after the engine's own writers. In a Word package, a section that
// goes on on the page of the one before it (a continuous break: the engine keeps it inside that page's style)
// is written with no gutter, whatever gutter its page has. In an RTF file, a distinct first page is written
// only with a first-page header or footer that has text: a first page made distinct with an empty one is lost.
#include <string>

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

}  // namespace word::office
