#pragma once
// The whole screen of an X display into a PNG file (kept apart: Xlib's macros clash with the rest).
#include <filesystem>
#include <string>

namespace testing_support {
bool Screenshot(const std::string& display, const std::filesystem::path& file);
// Whether a client can open the display now.
bool Accepts(const std::string& display);
}
