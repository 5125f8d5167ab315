#pragma once
// The closing save of a changed document, never trusted: the engine writes a copy beside the file, the copy's
// inventory is compared with the original's, and only a copy that lost nothing the queue did not ask to change
// replaces the original (one rename). Otherwise the copy is deleted and the original stays byte for byte.
//
// Inventories: a Word package from its XML (an encrypted one decrypted here in memory with the password the run
// holds, so that a password set or cleared is checked like any other change), an .rtf from its control words, any other format (a .doc) by a
// load of its own in the engine; a .doc's alternative texts, which the engine neither reads nor writes, from the
// file's own drawing records. A plain-text file holds only its text, which the engine writes in the file's
// own encoding or not at all: it is not compared.
#include <optional>
#include <string>
#include <vector>

#include "word/error_modes.h"
#include "word/inventory.h"
#include "word/object_model.h"

namespace engine {

// What the file at `path` holds; `args` open it where only the engine can read it. `throughEngine` asks the
// engine even where the file could be read here: the two sides of one comparison are read by one reader.
word::Inventory ReadFileInventory(word::Application& app, const std::string& path, const word::OpenArgs& args,
                                  word::ErrorModes& E, bool throughEngine = false);

struct VerifiedSave {
    enum class Result {
        Replaced,    // the copy replaced the original
        Lost,        // the copy would lose `losses`: deleted, the original untouched
        SaveFailed,  // the engine could not write the copy (`error` its number), or the copy cannot be read
                     // back: the original untouched
    };
    Result result = Result::SaveFailed;
    std::vector<word::Loss> losses;
    long error = 0;
    bool copyUnreadable = false;  // SaveFailed: the copy was written but could not be read back
};

// Saves `doc` (whose file is `path`) through a copy beside it, allowing what `allowed` allows to differ.
// The original is read with `args`' open password, the copy with `copyPassword` where the queue set ("" cleared)
// the open password. A document that is a link is written where it points and stays a link.
// The document stays open and keeps its change mark; the caller closes it unsaved.
VerifiedSave SaveThroughCopy(word::Application& app, word::Document& doc, const std::string& path,
                             const word::Allowance& allowed, const word::OpenArgs& args, word::ErrorModes& E,
                             const std::optional<std::string>& copyPassword = std::nullopt);

// The name beside `path` (beside its target where it is a link) that a copy is written under before it may
// replace the original.
std::string SaveCopyPath(const std::string& path);
// A Word package copy already written at `copy` (by the package edits, not the engine): both read as packages
// and compared as above; the copy replaces the original only when it lost nothing outside `allowed`, and is
// deleted otherwise. A link stays a link: its target is what gets replaced.
VerifiedSave ReplaceWithCheckedCopy(const std::string& path, const std::string& copy, const word::Allowance& allowed);

// The problem-line message for a copy that would lose `losses`.
std::string LossMessage(const std::vector<word::Loss>& losses);

}  // namespace engine
