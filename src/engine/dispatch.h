#pragma once
// The dispatch by kind word: which operation a queue entry (a catalogue text) names, and the task
// word the run shows and writes for it. One table serves both runs.
#include <string_view>

namespace engine {

enum class TaskFamily {
    Password,  // the four password kinds, carried out before the per-task prologue
    Regular,   // every other operation on the open document
    Rename,    // carried out on the closed file before the document is opened
};

enum class TaskKind {
    SetOpenPassword, ClearOpenPassword, SetModifyPassword, ClearModifyPassword,
    ContentReplace, Format,
    TextHeader, PictureHeader, ClearHeader, TextFooter, PictureFooter, ClearFooter,
    TextWatermark, PictureWatermark, ClearWatermark,
    Pictures, Hyperlinks, PageSetup, Print, Properties, InsertDocument, MergeDocuments,
    ConvertType, TraditionalSimplified, SetProtectionPassword, ClearProtectionPassword, PageImages,
    RenameReplaceText, RenameChangeCase, RenameInsertText, RenameDeleteText,
};

struct TaskEntry {
    TaskKind kind;
    TaskFamily family;
    std::string_view kindWord;  // tested as an exact substring of the entry, in table order
    std::string_view taskWord;  // what the status line and the problem lines name
};

inline constexpr int kTaskEntryCount = 31;

// The table in the order of testing: the four password kinds, the other operations, the renames.
const TaskEntry (&TaskTable())[kTaskEntryCount];

// The first entry of the given families whose kind word `text` contains; nullptr when none.
const TaskEntry* FindTask(std::string_view text, bool passwords, bool regular, bool renames);
// Any family.
inline const TaskEntry* FindTask(std::string_view text) { return FindTask(text, true, true, true); }

}  // namespace engine
