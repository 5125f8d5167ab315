/*
 * Keeps one handler for each mode other than Ignore and, when a block fails, calls the one for the
 * mode in force at that moment. Ignore neither stores a handler nor calls one.
 */
#include "word/error_modes.h"

namespace word {

void ErrorModes::onError(ErrorMode m, Handler h) {
    switch (m) {
        case ErrorMode::DocumentHandler:
            document_ = std::move(h);
            break;
        case ErrorMode::RenameHandler:
            rename_ = std::move(h);
            break;
        case ErrorMode::ProtectionHandler:
            protection_ = std::move(h);
            break;
        case ErrorMode::Ignore:
            break;
    }
}

void ErrorModes::dispatch(const Error& e) {
    const Handler* h = nullptr;
    switch (mode_) {
        case ErrorMode::DocumentHandler:
            h = &document_;
            break;
        case ErrorMode::RenameHandler:
            h = &rename_;
            break;
        case ErrorMode::ProtectionHandler:
            h = &protection_;
            break;
        case ErrorMode::Ignore:
            return;
    }
    // A mode with no handler set holds an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (*h) (*h)(e);
}

}  // namespace word
