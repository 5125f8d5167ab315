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
    // The closing steps move each processed document into the move-to folder's parallel tree.
    bool moveToFolder = false;
};

// The list run.
inline constexpr ModePolicy kListMode{};

}  // namespace engine
