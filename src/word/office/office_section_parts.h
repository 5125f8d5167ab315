#pragma once
// The page margins of a saved Word package's sections made whole after the engine's own writer: a section
// that goes on on the page of the one before it (a continuous break: the engine keeps it inside that page's
// style) is written with no gutter, whatever gutter its page has.
#include <string>

namespace word::office {

// The main part's XML with each continuous section written with no gutter given the gutter of the section
// before it, whose page it shares. A section before which there is none is left as it stands.
std::string WithSectionGutters(const std::string& document);

// The package's main part made so; false when it needed it and could not be written back.
bool CompleteSectionGutters(const std::string& package);

}  // namespace word::office
