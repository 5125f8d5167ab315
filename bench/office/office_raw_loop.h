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

// For every file: load it hidden, storeSelf, close: what any operation's run pays at the least.
int RawOpenSaveLoop(OfficeApplication& app, const std::vector<std::string>& files);

// Lets the engine of `app` open `documents` more documents before it is due to be started afresh, so that a
// timed loop does not pay for a restart that the other loop it is compared with never makes.
void DeferRecycling(OfficeApplication& app, int documents);

}  // namespace word::office
