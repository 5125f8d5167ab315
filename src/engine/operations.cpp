#include "engine/operations.h"

namespace engine {

OperationTable BuiltOperations() {
    OperationTable table;
    // Each operation enters here as it is built.
    return table;
}

}  // namespace engine
