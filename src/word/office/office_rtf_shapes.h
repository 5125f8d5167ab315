#pragma once
// The engine's RTF writer wraps a text-effect shape in a SHAPE field ({\field{\*\fldinst SHAPE }{\fldrslt
// {\shp …}}}), a field the document never had. For the program's own watermarks the shape is written bare: a
// later clear then takes away a shape and no field.
#include <string>

namespace word::office {

// The RTF text with each SHAPE field whose result is a shape named as the program names its watermarks
// replaced by that result. Every other field stays as it is.
std::string WithoutWatermarkShapeFields(const std::string& rtf);

// The saved RTF file made so; false when it needed it and could not be written back.
bool UnwrapWatermarkShapeFields(const std::string& path);

}  // namespace word::office
