/*
 * Loads the document just to count its pages; one still locked by a password gives no count.
 */
#include "platform/pdf_pages.h"

#include <memory>

#include <poppler-document.h>

namespace platform {

std::optional<int> PdfPageCount(const std::string& path) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc || doc->is_locked()) return std::nullopt;
    return doc->pages();
}

}  // namespace platform
