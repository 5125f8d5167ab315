#include "pictures/operations.h"

#include "pictures/hyperlink_set.h"
#include "pictures/page_pictures.h"
#include "pictures/picture_set.h"

namespace pictures {

// One line per operation of this folder.
void AddOperations(engine::OperationTable& table) {
    table[form::TaskKind::Pictures] = PictureTask;
    table[form::TaskKind::Hyperlinks] = HyperlinkTask;
    table[engine::TaskKind::PageImages] = DocSavePageAsPic;
}

}  // namespace pictures
