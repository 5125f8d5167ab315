#pragma once
// The dispatch: which operation a queue entry (a catalogue text) names, and the task word the run
// shows and writes for it, both read from the one catalogue (form/catalogue.h). One lookup serves
// both runs; the family of the kind says where the road carries it out.
#include <string_view>

#include "form/catalogue.h"

namespace engine {

using form::TaskFamily;
using form::TaskKind;
using TaskEntry = form::CatalogueItem;

// The catalogue item a queue entry names; nullptr when it names no operation.
inline const TaskEntry* FindTask(std::string_view entry) {
    return form::ItemForEntry(entry);
}

}  // namespace engine
