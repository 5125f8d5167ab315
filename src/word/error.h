#pragma once
// Failures that cross the document automation interface.

#include <stdexcept>
#include <string>

namespace word {

// A member call that failed: the error number and text as the engine reports them.
// Any member of the interface may throw it; the error modes (error_modes.h) decide what it costs.
class Error : public std::runtime_error {
public:
    Error(long number, const std::string& description)
        : std::runtime_error(description), number_(number), description_(description) {}
    long Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }

private:
    long number_;
    std::string description_;
};

// The engine cannot be had (it is gone and cannot be started again). Deliberately not a word::Error,
// so that no error mode ever swallows it as one failed step: it reaches the run, which ends plainly.
class EngineLost : public std::runtime_error {
public:
    explicit EngineLost(const std::string& what, int unansweredSeconds = 0)
        : std::runtime_error(what), unansweredSeconds_(unansweredSeconds) {}
    // The engine was ended because a call had no answer for this many seconds; 0 when it ended by itself or
    // could not be had. A slow engine is not a broken document: the run says which it was.
    int unansweredSeconds() const noexcept { return unansweredSeconds_; }

private:
    int unansweredSeconds_;
};

// Numbers used by our own routines and by the in-memory engine.
namespace errnum {
constexpr long InvalidArgument = 5;  // invalid procedure call or argument
constexpr long Overflow = 6;
constexpr long NotAvailable = 4198;       // the member or operation is not available
constexpr long BadPassword = 5408;        // the password is not correct
constexpr long NoSuchItem = 5941;         // the requested member of the collection does not exist
constexpr long BadPattern = 5560;         // the find pattern is not valid
constexpr long FileError = 5174;          // the file cannot be found or read
constexpr long Protected = 4605;          // not available while the document is protected
constexpr long FileInUse = 70;            // permission denied: another program holds the document open
constexpr long EngineGone = -2147023174;  // the engine ended or hung during the call: the document is lost
constexpr long TextNotLossless = 5478;    // a text file whose encoding cannot be read and written back unchanged
constexpr long ProtectionNotKept = 9101;  // our own: the file's format cannot keep the document's protection
constexpr long FormatNotWritable = 9102;  // our own: the engine has no writer for the file format asked for
constexpr long TooLargeToRead = 9103;     // our own: a member of the package is over the read caps (or a bomb)
constexpr long OpenDocumentInside = 9104; // our own: the file is an OpenDocument text under a Word file's name
}  // namespace errnum

}  // namespace word
