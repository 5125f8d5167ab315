#pragma once
// How many pages a PDF file has, read by the poppler library: the print operation sends no job for a
// document that has no page in the chosen page set.
#include <optional>
#include <string>

namespace platform {

// nullopt when the file is no PDF the library can read.
std::optional<int> PdfPageCount(const std::string& path);

}  // namespace platform
