#pragma once
// The engine's own replace-all, with none of the object model around it: for tests that hold what the
// object model leaves in a document against what the engine itself does.
#include <string>
#include <utility>
#include <vector>

#include "word/office/office_application.h"

namespace word::office {

// Loads `file` hidden in the engine of `app`, replaces each pair (literal text, case ignored) with the engine's
// replace-all over the whole document, stores it in place and closes it. False when the engine could not.
bool EngineReplaceAll(OfficeApplication& app, const std::string& file,
                      const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace word::office
