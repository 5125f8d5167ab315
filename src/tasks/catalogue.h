#pragma once
// The catalogue of the 31 operations: the texts of lstPatchOpt(0) and, for each, the word the
// navigator recognises it by, the panel it brings to the front, that panel's title label and the
// add button that queues it (-1 for the three clear operations, which the navigator queues).
#include <array>
#include <optional>
#include <string_view>

namespace tasks {

struct CatalogueItem {
    std::string_view text;      // exact text of the catalogue item and of a queue entry
    std::string_view word;      // word the navigator tests for
    int panel;                  // picOLE(panel)
    int titleLabel;             // Label33(titleLabel)
    int addButton;              // cmdTxtTihuan(addButton), -1 when queued by the navigator
    bool isClear() const { return addButton < 0; }
};

constexpr int kCatalogueCount = 31;
constexpr int kClearPanel = 24;       // picOLE(24), shared by the three clear operations
constexpr int kDocumentListPanel = 29;  // picOLE(29)

// In catalogue order (item No. n at index n - 1).
const std::array<CatalogueItem, kCatalogueCount>& Catalogue();

// The words in the order the navigator tests them; each catalogue text contains exactly one.
const std::array<std::string_view, kCatalogueCount>& NavigatorWordOrder();

// The catalogue item whose word is the first (in NavigatorWordOrder) contained in text.
const CatalogueItem* ItemForText(std::string_view text);
// The catalogue item an add button queues.
const CatalogueItem* ItemForAddButton(int index);

// The three clear operations: title, question and the two status texts of the shared panel.
struct ClearOperation {
    std::string_view word;
    std::string_view question;
    std::string_view queuedStatus;
    std::string_view waitingStatus;
};
const ClearOperation* ClearOperationFor(std::string_view word);

}  // namespace tasks
