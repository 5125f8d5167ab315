#pragma once
// An RTF file completed after the engine's own writer.
//
// The writer wraps a text-effect shape in a SHAPE field ({\field{\*\fldinst SHAPE }{\fldrslt
// {\shp …}}}), a field the document never had. For the program's own watermarks the shape is written bare: a
// later clear then takes away a shape and no field.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace word::office {

// Where the control word `word` (with its backslash) stands in an RTF text, not as escaped text and not as
// the start of a longer word.
std::vector<std::size_t> ControlWords(const std::string& rtf, const std::string& word);

// The whole text of a file; nullopt when it cannot be read.
std::optional<std::string> FileText(const std::string& path);

// Writes `text` over a file when it differs from what the file held.
bool RewriteFile(const std::string& path, const std::string& before, const std::string& text);

// The RTF text with each SHAPE field whose result is a shape named as the program names its watermarks
// replaced by that result. Every other field stays as it is.
std::string WithoutWatermarkShapeFields(const std::string& rtf);

// The saved RTF file made so; false when it needed it and could not be written back.
bool UnwrapWatermarkShapeFields(const std::string& path);

// The writer gives the gutter only once, for the document (\gutter), and no section its own (\guttersxn): a
// reader that takes the section's (the engine's own among them) finds none. With one gutter for every page of
// the document, `twips`, each section without a gutter of its own is given it.
std::string WithRtfSectionGutters(const std::string& rtf, long twips);

// The saved RTF file made so; false when it needed it and could not be written back.
bool CompleteRtfSectionGutters(const std::string& path, long twips);

}  // namespace word::office
