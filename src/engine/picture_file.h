#pragma once
// Whether a picture file chosen on a panel can be put into a document: it exists and decodes as one of
// the formats the reader chain or the system loader knows. Operations that replace pictures ask once,
// before anything of the document is removed.
#include <string>

namespace engine {

bool PictureUsable(const std::string& path);

}  // namespace engine
