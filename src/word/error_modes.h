#pragma once
// Error modes as one mechanism. A document's operations run under one mode at a time; the mode decides what
// a failing member call (word::Error) costs:
//   - Ignore: the failing statement is passed over and the next one runs; a failing test counts as met;
//   - DocumentHandler / RenameHandler / ProtectionHandler: the first failure leaves the enclosing block, whose
//     handler for that mode is called (it writes the problem line), and the caller goes on after the block.
// word::EngineLost is never caught here: it always reaches the run.
//
// Operations write no try/catch around single calls; they write
//   E.step([&] { sel->MoveLeft(); });                  // one statement
//   if (E.test([&] { return hf->LinkToPrevious() == False; })) { … }   // a guarded test
//   E.block([&] { …the operation… });                 // ends at its first failure that the mode does not ignore
// A caller that tells failures of a deciding call apart clears the last error, makes the call as a step and
// reads lastError() (the number of the last failure passed over, 0 when none).

#include <functional>
#include <utility>

#include "word/error.h"

namespace word {

enum class ErrorMode { Ignore, DocumentHandler, RenameHandler, ProtectionHandler };

class ErrorModes {
public:
    using Handler = std::function<void(const Error&)>;

    ErrorMode mode() const { return mode_; }
    void set(ErrorMode m) { mode_ = m; }
    bool ignoring() const { return mode_ == ErrorMode::Ignore; }
    long lastError() const { return lastError_; }
    void clearError() { lastError_ = 0; }

    // The handler that a block calls for a failure under mode m (not used for Ignore).
    void onError(ErrorMode m, Handler h);

    // One statement. Under Ignore a failure is passed over (returns false); under a handler mode the error
    // leaves the statement for the enclosing block. Returns true when the statement ran through.
    template <class F>
    bool step(F&& f) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const Error& e) {
            if (!ignoring()) throw;
            lastError_ = e.Number();
            return false;
        }
    }

    // A guarded test: under Ignore, a test whose evaluation fails counts as met, so its guarded steps run.
    template <class F>
    bool test(F&& cond) {
        try {
            return static_cast<bool>(std::forward<F>(cond)());
        } catch (const Error& e) {
            if (!ignoring()) throw;
            lastError_ = e.Number();
            return true;
        }
    }

    // A value read with a fallback: under Ignore a failing read gives the fallback.
    template <class T, class F>
    T value(T fallback, F&& read) {
        try {
            return std::forward<F>(read)();
        } catch (const Error& e) {
            if (!ignoring()) throw;
            lastError_ = e.Number();
            return fallback;
        }
    }

    // A block of work that ends at its first failure not passed over by the mode in force at that moment.
    // The handler of that mode is called; under Ignore (a failure outside any step) nothing is called.
    // Returns true when the block ran through.
    template <class F>
    bool block(F&& f) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const Error& e) {
            dispatch(e);
            return false;
        }
    }

private:
    void dispatch(const Error& e);

    ErrorMode mode_ = ErrorMode::Ignore;
    long lastError_ = 0;
    Handler document_;
    Handler rename_;
    Handler protection_;
};

}  // namespace word
