#pragma once
// What an operation receives from the road, and the table of the operations built so far. Both
// runs hand documents to operations through this table; a kind missing from it reaches the same
// dispatch and gives one problem line naming it.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/dispatch.h"
#include "engine/mode_policy.h"
#include "word/error_modes.h"
#include "word/inventory.h"
#include "word/object_model.h"

namespace form {
struct MainWindow;
}

namespace engine {

class MergeRun;

// The document's file as the road knows it; a rename changes both fields.
struct DocumentFile {
    std::string Path;  // full path
    std::string Name;  // file name
};

struct TaskContext {
    form::MainWindow& mw;
    word::Application& app;
    word::Ptr<word::Document> doc;  // null for the renames, which work on the closed file
    DocumentFile& file;
    const TaskEntry& task;
    word::ErrorModes& E;
    // List or folder run.
    const ModePolicy& mode = kListMode;
    // Set by an operation that saved and closed the document itself.
    bool closed = false;
    // Set by the clear-protection-password operation: no protection again after the queue.
    bool protectionCleared = false;
    // Set by the merge entry: the walk ends here and the merge batch takes the open document.
    bool endWalk = false;
    // Set by an operation that wrote its own problem line for a failure: in a run whose failed tasks
    // end the document's road, the document is closed unsaved as after any failed task.
    bool failed = false;
    // The password the document's file opens with from its next save ("" cleared), once an open-password
    // operation changed it (that operation sets it); unset while the file keeps its own. A save's check reads
    // the saved copy with it.
    std::optional<std::string> openPassword;
    // Set by an operation that closed the document and opened its file again: the road goes on with this one.
    word::Ptr<word::Document> reopened;
    // The run's merge (null while the walk has none).
    MergeRun* merge = nullptr;
    // What the entries that ran on the document, this one included, may change in it, story by story: what a
    // save of the document's own file allows to differ. An operation that finds it changes more (a pair on
    // field codes) adds that here.
    word::Allowance allowed;
};

using Operation = std::function<void(TaskContext&)>;
using OperationTable = std::map<TaskKind, Operation>;

// The operations this program has; every kind not in it is reported as not provided.
OperationTable BuiltOperations();

// What an entry of `kind` may change in the document it runs on, per story and per class: a saved copy may
// differ from the original there only (formatting is never compared). Kinds that leave the document as it is
// change nothing.
word::Allowance ChangesOf(TaskKind kind);

// Writes the open document over its own file through the verified save, allowing `c.allowed`. Returns the
// problem-line message when the file was not written (a copy that would lose something, a failed save): the
// file is then as it was. A document with no change since it was opened or saved is not written: "".
std::string SaveOwnFile(TaskContext& c);

// The arguments every document of a run opens with: hidden, not read-only, with the run's open and
// modify passwords (txtOpenPwd(0) and (1)), each the dummy password when its box is empty.
word::OpenArgs RunOpenArgs(const form::MainWindow& mw, const std::string& path);

// The message of the line for an operation this program does not provide yet (the task word
// stands before it).
inline constexpr const char* kNotProvided = "   × 此操作在本版本中尚未提供，未处理！";

}  // namespace engine
