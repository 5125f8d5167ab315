#include "pictures/operations.h"

#include "pictures/page_pictures.h"

namespace pictures {

// One line per operation of this folder.
void AddOperations(engine::OperationTable& table) {
    table[engine::TaskKind::PageImages] = DocSavePageAsPic;
}

}  // namespace pictures
