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

// What an operation asks of the engine beyond a plain save, for the families whose run cannot be weighed against
// a plain save alone.
enum class EngineWork {
    EncryptedSave,          // saved in place as .docx with an open password
    PdfExport,              // exported as PDF beside it
    PdfAndPictureDocument,  // that, then a new document with `picture` once per page, saved as Word 97
};

// For every file: load it hidden, do `work` on the engine's own calls, close. `pages` and `picture` serve the
// picture document. Returns the number of documents done.
int RawEngineWorkLoop(OfficeApplication& app, const std::vector<std::string>& files, EngineWork work, int pages = 0,
                      const std::string& picture = {});

// Lets the engine of `app` open `documents` more documents before it is due to be started afresh, so that a
// timed loop does not pay for a restart that the other loop it is compared with never makes.
void DeferRecycling(OfficeApplication& app, int documents);

}  // namespace word::office
