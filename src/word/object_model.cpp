/*
 * Turns a member's name into the word::Error that its default body throws.
 */
#include "word/object_model.h"

namespace word {

void NotAvailable(const char* member) {
    throw Error(errnum::NotAvailable, std::string("此引擎不支持 ") + member);
}

}  // namespace word
