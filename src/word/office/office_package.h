#pragma once
// Members of a saved Word package (.docx, .docm) read and replaced in place: for settings the engine's own
// writer leaves out.
#include <optional>
#include <string>

namespace word::office {

// The bytes of one member, or nothing when the file is no readable zip package or lacks the member.
std::optional<std::string> ReadPackageMember(const std::string& package, const std::string& member);

// Replaces one existing member with `bytes`; false when the package cannot be opened or written.
bool ReplacePackageMember(const std::string& package, const std::string& member, const std::string& bytes);

// Whether a search over the whole of a Word package's document may find text other than the current main text:
// a header, footer, footnote or endnote with text, a frame, a floating table or a text box, a tracked deletion,
// or changes being tracked. True as well when the package cannot be read or is too large to look through quickly.
bool PackageMayHoldTextOutsideBody(const std::string& package);

}  // namespace word::office
