/*
 * Parses INI text into one flat list of lines, each tagged plain, section or key, edits that list
 * in place and joins it back into text. A section is not an object of its own: it is the run of
 * lines from its header to the next header, so lookups find the header's index first and then scan
 * that run. Indexes go stale on an insert or erase, so each edit looks them up afresh. Loading
 * decodes the file and parses it, and changes stay in memory until Save.
 */
#include "base/ini_file.h"

#include <stdexcept>

#include "base/text.h"
#include "base/text_file.h"

namespace base {
namespace {

constexpr std::size_t npos = std::string::npos;

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualsText(a, b, Compare::Text);
}

// A line break inside a name or value would come back as extra lines when the saved text is parsed
// again.
void CheckOneLine(std::string_view s) {
    if (s.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("an INI name or value cannot hold a line break");
}

// At most `limit` bytes, never ending inside a UTF-8 sequence.
std::string CutBytes(std::string s, std::size_t limit) {
    if (s.size() <= limit) return s;
    // s[n] is the first byte to be dropped. While it is a continuation byte the cut would split a
    // character, so n steps back to the lead byte. With limit 1023 and a three-byte character at
    // bytes 1022 to 1024, n goes from 1023 to 1022 and the whole character is left out.
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

}  // namespace

IniFile IniFile::FromText(std::string_view text) {
    IniFile f;
    std::size_t start = 0;
    // A text that ends in a line break gets one more pass with start equal to its size. That pass
    // sees an empty last piece, which is dropped, so "a=1" with CR LF gives one line and not two.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        const bool last = end == text.size();
        if (!(last && raw.empty())) {
            Line line;
            std::string_view t = TrimBlanks(raw);
            std::size_t eq = raw.find('=');
            // The header test comes before the search for '=', so "[a=b]" is a section. Without a
            // closing bracket the rest of the line is the name.
            if (!t.empty() && t.front() == '[') {
                std::size_t close = t.find(']');
                line.kind = Line::Section;
                line.text = std::string(TrimBlanks(t.substr(1, close == std::string_view::npos ? npos : close - 1)));
            } else if (eq != std::string_view::npos) {
                line.kind = Line::Key;
                line.text = std::string(TrimBlanks(raw.substr(0, eq)));
                // The value keeps its blanks here and is trimmed only when read, so saving writes
                // it back unchanged.
                line.value = std::string(raw.substr(eq + 1));
            } else {
                line.text = std::string(raw);
            }
            f.lines_.push_back(std::move(line));
        }
        if (last) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return f;
}

IniFile IniFile::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    return FromText(ReadTextFile(path));
}

// The first match wins; a later header with the same name is not reached.
std::size_t IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && SameName(lines_[i].text, section)) return i;
    return npos;
}

std::size_t IniFile::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return i;
}

// header must be a real index: npos + 1 wraps to 0 and the scan would start at the top of the
// file.
std::size_t IniFile::findKey(std::size_t header, std::string_view key) const {
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Key && SameName(lines_[i].text, key)) return i;
    return npos;
}

bool IniFile::HasSection(std::string_view section) const {
    return findSection(section) != npos;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    const std::size_t h = findSection(section);
    return h != npos && findKey(h, key) != npos;
}

std::string IniFile::GetKey(std::string_view section, std::string_view key, std::string_view def) const {
    const std::size_t h = findSection(section);
    const std::size_t k = h == npos ? npos : findKey(h, key);
    // The default is trimmed and cut just like a stored value. Trimming comes first, so outer
    // spaces do not use up the limit.
    return CutBytes(Trim(k == npos ? def : std::string_view(lines_[k].value)), kIniValueLimit);
}

void IniFile::WriteKey(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    if (section.empty() || key.empty()) return;
    // All checks run before the first change, so a throw leaves the lines as they were.
    CheckOneLine(section);
    CheckOneLine(key);
    if (value) CheckOneLine(*value);
    std::size_t h = findSection(section);
    if (h == npos) {
        // Deleting from a missing section must not create its header.
        if (!value) return;
        lines_.push_back({Line::Section, std::string(section), {}});
        h = lines_.size() - 1;
    }
    const std::size_t k = findKey(h, key);
    if (!value) {
        if (k != npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
        return;
    }
    if (k != npos) {
        lines_[k].value = std::string(*value);
        return;
    }
    // After the section's last key, so that plain lines closing the section stay behind it.
    std::size_t at = h + 1;
    // With the header at 0, keys at 1 and 2 and an empty line at 3, at ends as 3 and the empty
    // line moves to 4. A section without keys gets the new one right under its header.
    for (std::size_t i = h + 1; i < sectionEnd(h); ++i)
        if (lines_[i].kind == Line::Key) at = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{Line::Key, std::string(key), std::string(*value)});
}

void IniFile::DeleteSection(std::string_view section) {
    const std::size_t h = findSection(section);
    if (h == npos) return;
    // Plain lines inside the section go with it, up to the next header.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                 lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(h)));
}

void IniFile::AddPlainLine(std::string_view text) {
    CheckOneLine(text);
    // The line goes to the very end, so it stands ahead of the sections only when added before
    // them.
    lines_.push_back({Line::Plain, std::string(text), {}});
}

std::string IniFile::Text() const {
    std::string out;
    for (const Line& l : lines_) {
        switch (l.kind) {
            case Line::Plain:
                out += l.text;
                break;
            case Line::Section:
                out += "[" + l.text + "]";
                break;
            case Line::Key:
                out += l.text + "=" + l.value;
                break;
        }
        out += "\r\n";
    }
    return out;
}

void IniFile::Save(const std::filesystem::path& path) const {
    WriteFileAtomic(path, Text());
}

}  // namespace base
