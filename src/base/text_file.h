#pragma once
// The program's own text files (lists, records, run-state files).
// Reading: UTF-8 (a BOM is skipped), or CP936 through iconv when the bytes are not valid UTF-8.
// A line ends at CR LF, CR or LF (a lone LF ends a line too, since files made on Linux use it);
// empty lines are skipped.
// Writing: UTF-8 without BOM, CR LF after every line, and the file is replaced by writing a
// temporary file beside it and renaming it over the old one, so a crash never leaves half a file.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file's whole text decoded to UTF-8 (BOM skipped, CP936 fallback). Throws FileError when the
// file cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);
// Decodes bytes as ReadTextFile does.
std::string DecodeText(std::string_view bytes);

// Splits decoded text into its non-empty lines (CR LF, CR or LF end a line).
std::vector<std::string> SplitLines(std::string_view text);

// ReadTextFile + SplitLines.
std::vector<std::string> ReadLines(const std::filesystem::path& path);
// nullopt when the file does not exist (other read failures still throw).
std::optional<std::vector<std::string>> ReadLinesIfExists(const std::filesystem::path& path);

struct WriteOptions {
    bool trailingEmptyLine = false;  // one more CR LF at the end, as the list formats ask
    // Flushed to the disk before it replaces the old file, so that it survives a crash of the
    // system. Off: the rename alone keeps the file whole when the program crashes, at a fraction
    // of the cost (for files rewritten very often).
    bool durable = true;
};

// Writes each line followed by CR LF, atomically (temporary file + rename). Throws FileError.
void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, WriteOptions options = {});
// Writes bytes as they are, atomically. Throws FileError.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, bool durable = true);

}  // namespace base
