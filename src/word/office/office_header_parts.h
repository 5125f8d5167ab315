#pragma once
// The header and footer parts of a saved Word package (.docx, .docm) made complete by themselves after the
// engine's own writer: it writes the definition of a drawing's shape type (a text watermark's text path)
// into the first part that uses it only, and a later part's shapes refer to a type it does not hold. Word
// draws those shapes on none of that part's pages.
#include <string>
#include <vector>

namespace word::office {

// The XML of one part with the shape types it refers to but lacks, taken from the v:shapetype definitions of
// `sources` (whole parts, the part itself among them or not), each put before the first shape that refers to it;
// a reference to a known type written without its "#" gets one. A part that needs nothing, or does not parse,
// comes back as it was, byte for byte.
std::string WithShapeTypes(const std::string& part, const std::vector<std::string>& sources);

// Every header and footer part of the package given the shape types it lacks, from the other parts; false
// when a part that needed one could not be written back.
bool CompleteHeaderShapeTypes(const std::string& package);

}  // namespace word::office
