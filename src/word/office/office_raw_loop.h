#pragma once
// A loop straight on the engine's own calls, for measuring what the object model costs on top of them.
#include <string>
#include <utility>
#include <vector>

#include "word/office/office_application.h"

namespace word::office {

// For every file: load it hidden, replaceAll each pair, storeSelf, close, in the engine process of `app`.
// Returns the number of documents done.
int RawReplaceLoop(OfficeApplication& app, const std::vector<std::string>& files,
                   const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace word::office
