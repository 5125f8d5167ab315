#pragma once
// INI files with the private-profile rules: sections of "key=value" lines, found by name with
// letter case ignored; a read gives the stored value trimmed of spaces, or the default when the
// file, the section or the key is missing, and at most kIniValueLimit bytes of it (cut on a
// character boundary); a write replaces a key's value in place (its line keeps its place, so the
// keys stay in the order they were first written), adds a missing key at the end of its section
// and a missing section at the end of the file; no value deletes a key, no key deletes a section.
// Lines that are neither a section header nor a key (the empty first line of a task-settings
// file, comments) are kept as they stand.
// The file is read as UTF-8, or as CP936 when its bytes are not UTF-8 (files made on Windows), and
// written as UTF-8 with CR LF after every line, through a new file renamed over the old one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A read gives at most this many bytes of a value, as a 1,024-byte buffer with its closing NUL.
inline constexpr std::size_t kIniValueLimit = 1023;

class IniFile {
public:
    IniFile() = default;
    // The lines of an already decoded text.
    static IniFile FromText(std::string_view text);
    // The file's lines; a missing file gives an empty IniFile. Throws FileError when it exists but
    // cannot be read.
    static IniFile Load(const std::filesystem::path& path);

    // The value trimmed of spaces and cut to kIniValueLimit bytes; `def` when missing.
    std::string GetKey(std::string_view section, std::string_view key, std::string_view def = {}) const;
    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;

    // nullopt value: deletes the key. A key or section name that is empty is not stored.
    void WriteKey(std::string_view section, std::string_view key, std::optional<std::string_view> value);
    void DeleteKey(std::string_view section, std::string_view key) { WriteKey(section, key, std::nullopt); }
    void DeleteSection(std::string_view section);

    // Adds a line that is neither a section nor a key (the leading empty line of a settings file).
    void AddPlainLine(std::string_view text);

    // The file's bytes: every line followed by CR LF.
    std::string Text() const;
    // Writes Text() atomically. Throws FileError.
    void Save(const std::filesystem::path& path) const;

private:
    struct Line {
        enum Kind { Plain, Section, Key } kind = Plain;
        std::string text;   // Plain: the line; Section: the name; Key: the key
        std::string value;  // Key only
    };
    // Index of the section's header line, or npos.
    std::size_t findSection(std::string_view section) const;
    // End of the section that starts at header: the index of the next header, or the line count.
    std::size_t sectionEnd(std::size_t header) const;
    std::size_t findKey(std::size_t header, std::string_view key) const;
    std::vector<Line> lines_;
};

}  // namespace base
