#pragma once
// The fixed catalogue of 31 operations: the texts of lstPatchOpt(0), the kind word each text is
// recognised by, the panel it brings to the front, its title label and its add button.
#include <array>
#include <string_view>

namespace form {

struct CatalogueItem {
    int number;                  // 1..31, the number the text begins with
    std::string_view text;       // the catalogue text, also the queue entry
    std::string_view kindWord;   // the word the navigator and the engines test for
    int panel;                   // picOLE index
    int titleLabel;              // Label33 index of the panel's title
    int addButton;               // cmdTxtTihuan index, -1 for the three clear operations
    std::string_view taskWord;   // what the engines show and log for the operation
    std::string_view settingsExtension;  // of its task-settings file, "" when it has none
    std::string_view settingsSection;    // INI section of that file
};

inline constexpr int kCatalogueCount = 31;

const std::array<CatalogueItem, kCatalogueCount>& Catalogue();

// The item whose text contains the first kind word found in `text`, in the navigator's order of
// testing; nullptr when none is contained.
const CatalogueItem* FindByText(std::string_view text);

// The panel of the document list, not a catalogue panel.
inline constexpr int kDocumentListPanel = 29;
// The panel shared by the three clear operations.
inline constexpr int kClearPanel = 24;
// Panel inside the picture panel that groups the picture-feature option buttons.
inline constexpr int kPictureFeaturePanel = 26;
inline constexpr int kPanelCount = 31;  // picOLE(0) .. picOLE(30)

}  // namespace form
