#pragma once
// The picture, hyperlink and page-picture operations, entered into the run's operation table.
#include "engine/operations.h"

namespace pictures {

void AddOperations(engine::OperationTable& table);

}  // namespace pictures
