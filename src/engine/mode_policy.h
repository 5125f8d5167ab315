#pragma once
// Where the two runs differ, as data the walks, the road and the operations read: the list run
// (CheckListWord) and the folder run (CheckFolder) share every step but these. The walk hands its
// policy to the road, which passes it to each operation in its context.
namespace engine {

struct ModePolicy {
    enum class Walk { List, Folder };
    Walk walk = Walk::List;
    // An error outside the steps that ignore errors ends the walk after a box; in the folder run
    // every failure is one problem line and the walk goes on.
    bool errorEndsWalk = true;
    // The merge target is one per run, or one per folder level.
    bool mergePerFolderLevel = false;
    // The merge entries only mark the run; the whole list is merged once after the walk.
    bool mergeAfterWalk = true;
    // The closing steps move each processed document into the move-to folder's parallel tree.
    bool moveToFolder = false;
    // A task that fails under the document error mode ends the document's road: it is closed
    // unsaved. Otherwise the next queue entry runs and the document is still saved.
    bool failedTaskLeavesDocument = false;
    // Pause and stop are seen after every queue entry, not only between documents.
    bool pauseAfterEachTask = false;
    // After the road removed a document's protection, failing steps are passed over for the rest
    // of its queue.
    bool ignoreErrorsAfterUnprotect = true;
    // Content replace may write one copy of the document per pair (chkReplace(2)).
    bool replacePerPairFiles = true;
    // The format task: a left or right indent of 0 characters keeps the indent in points (the folder
    // run clears that too); the folder run puts screen updating back on once it has the selection,
    // and collapses the selection when the task ends.
    bool formatZeroIndentKeepsPoints = true;
    bool formatScreenUpdatingBack = false;
    bool formatCollapseSelection = false;
};

// The list run.
inline constexpr ModePolicy kListMode{};

// The folder run. A protection removed by the road does not hide later failures: the document
// then gets its line and is not saved as if processed.
inline constexpr ModePolicy kFolderMode{
    .walk = ModePolicy::Walk::Folder,
    .errorEndsWalk = false,
    .mergePerFolderLevel = false,  // one merge target for the whole run, as in the list run
    .mergeAfterWalk = false,
    .moveToFolder = true,
    .failedTaskLeavesDocument = true,
    .pauseAfterEachTask = true,
    .ignoreErrorsAfterUnprotect = false,
    .replacePerPairFiles = false,
    .formatZeroIndentKeepsPoints = false,
    .formatScreenUpdatingBack = true,
    .formatCollapseSelection = true,
};

}  // namespace engine
