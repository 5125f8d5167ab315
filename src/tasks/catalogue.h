#pragma once
// What the navigator and the add buttons need of the catalogue (form/catalogue.h holds the table):
// lookups, and the texts of the three clear operations, which share one panel.
#include <string_view>

#include "form/catalogue.h"

namespace tasks {

using form::Catalogue;
using form::CatalogueItem;
using form::kCatalogueCount;
using form::kClearPanel;
using form::kDocumentListPanel;

inline bool IsClear(const CatalogueItem& item) {
    return item.addButton < 0;
}
// The item whose kind word, in the navigator's order of testing, text contains first.
inline const CatalogueItem* ItemForText(std::string_view text) {
    return form::FindByText(text);
}
// The catalogue item an add button queues; nullptr for other indexes.
const CatalogueItem* ItemForAddButton(int index);

struct ClearOperation {
    std::string_view word;
    std::string_view question;
    std::string_view queuedStatus;
    std::string_view waitingStatus;
};
const ClearOperation* ClearOperationFor(std::string_view word);

}  // namespace tasks
