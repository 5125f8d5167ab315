#pragma once
// The fixed catalogue of 31 operations, keyed by task kind: the texts of lstPatchOpt(0), the kind
// word each text is recognised by, the task word the engines show and log, the panel it brings to
// the front, its title label, its add button and its task-settings section. Every other place
// (navigator, add buttons, dispatch, the per-document road) reads this one table.
#include <array>
#include <string_view>

namespace form {

enum class TaskKind {
    ContentReplace,
    Format,
    PageSetup,
    Properties,
    Pictures,
    Hyperlinks,
    PageImages,
    TextHeader,
    PictureHeader,
    ClearHeader,
    TextFooter,
    PictureFooter,
    ClearFooter,
    TextWatermark,
    PictureWatermark,
    ClearWatermark,
    Print,
    InsertDocument,
    MergeDocuments,
    ConvertType,
    TraditionalSimplified,
    SetOpenPassword,
    SetModifyPassword,
    SetProtectionPassword,
    ClearOpenPassword,
    ClearModifyPassword,
    ClearProtectionPassword,
    RenameReplaceText,
    RenameChangeCase,
    RenameInsertText,
    RenameDeleteText,
};

// Where the per-document road carries a kind out.
enum class TaskFamily {
    Password,  // the open and modify passwords, before the per-task prologue
    Regular,   // every other operation on the open document
    Rename,    // on the closed file, before the document is opened
};

struct CatalogueItem {
    int number;  // 1..31, the number the text begins with
    TaskKind kind;
    std::string_view text;               // the catalogue text, also the queue entry
    std::string_view kindWord;           // the word the navigator and the engines test for
    int panel;                           // picOLE index
    int titleLabel;                      // Label33 index of the panel's title
    int addButton;                       // cmdTxtTihuan index, -1 for the three clear operations
    std::string_view taskWord;           // what the engines show and log for the operation
    std::string_view settingsExtension;  // of its task-settings file, "" when it has none
    std::string_view settingsSection;    // INI section of that file

    constexpr TaskFamily family() const {
        switch (kind) {
            case TaskKind::SetOpenPassword:
            case TaskKind::ClearOpenPassword:
            case TaskKind::SetModifyPassword:
            case TaskKind::ClearModifyPassword:
                return TaskFamily::Password;
            case TaskKind::RenameReplaceText:
            case TaskKind::RenameChangeCase:
            case TaskKind::RenameInsertText:
            case TaskKind::RenameDeleteText:
                return TaskFamily::Rename;
            default:
                return TaskFamily::Regular;
        }
    }
};

inline constexpr int kCatalogueCount = 31;

const std::array<CatalogueItem, kCatalogueCount>& Catalogue();

// The item of a kind.
const CatalogueItem& ItemFor(TaskKind kind);
// The item whose text contains the first kind word found in `text`, in the navigator's order of
// testing; nullptr when none is contained.
const CatalogueItem* FindByText(std::string_view text);
// The item a queue entry names: the entry is its catalogue text, or holds its kind word (an entry
// from an older list); nullptr for any other text.
const CatalogueItem* ItemForEntry(std::string_view entry);

// The panel of the document list, not a catalogue panel.
inline constexpr int kDocumentListPanel = 29;
// The panel shared by the three clear operations.
inline constexpr int kClearPanel = 24;
// Panel inside the picture panel that groups the picture-feature option buttons.
inline constexpr int kPictureFeaturePanel = 26;
inline constexpr int kPanelCount = 31;  // picOLE(0) .. picOLE(30)

}  // namespace form
