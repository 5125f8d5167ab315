#include "engine/operations.h"

#include "engine/content_replace.h"

namespace engine {

OperationTable BuiltOperations() {
    OperationTable table;
    // Each operation enters here as it is built.
    table[TaskKind::ContentReplace] = ContentReplace;
    return table;
}

}  // namespace engine
