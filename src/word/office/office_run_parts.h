#pragma once
// The run properties of a saved Word package (.docx, .docm) made valid after the engine's own writer. With
// changes tracked, a formatting revision's old fonts, colour and language land in the run's current
// properties beside the new ones (two w:rFonts in one w:rPr, the old one read last and so shown), and the
// revision keeps no w:rPr of its own or keeps it out of order; a paragraph mark may get the same property
// twice (w:b for the Western and the East Asian weight). Word refuses such a part.
#include <string>

namespace word::office {

// The XML of one part with every w:rPr holding each property once, in the order the format asks: a second
// one beside a revision goes into the revision's old properties (where it came from) unless those hold it
// already; any other second one is dropped. A revision without old properties gets an empty w:rPr.
std::string WithSoundRunProperties(const std::string& part);

// Every story part of the package (main text, headers, footers, notes, comments, styles) made so; false
// when a part that needed it could not be written back.
bool CompleteRunProperties(const std::string& package);

}  // namespace word::office
