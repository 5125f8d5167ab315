#pragma once
// What a document loaded in the engine holds, read through the engine's model: for the formats no other
// reader here reads (a .doc). It trusts the engine's reader, and only it.
#include "word/inventory.h"
#include "word/office/office_model.h"

namespace word::office {

word::Inventory EngineInventory(const DocPtr& d);

}  // namespace word::office
