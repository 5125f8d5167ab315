#include "pictures/operations.h"

namespace pictures {

// One line per operation of this folder.
void AddOperations(engine::OperationTable& table) {
    (void)table;
}

}  // namespace pictures
