/*
 * Mends a saved RTF file by plain text edits: it takes the SHAPE field off a watermark shape and
 * gives a gutter to sections that have none. The two functions that take a path read the file with
 * FileText, pass the text to a string function and hand old and new text to RewriteFile, which
 * writes only on a difference. The edits find their places by control word or brace matching and
 * copy the text between them byte for byte.
 */
#include "word/office/office_rtf_parts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace word::office {

namespace {

// The end (one past its closing brace) of the group that opens at `open`; npos when it never closes. Escaped
// braces and backslashes are text, not grouping.
std::size_t GroupEnd(const std::string& rtf, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            // Skips the character after a backslash, so \{ and \} do not count, while in \\} the
            // second backslash is skipped and the brace still closes a group.
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

bool NamesWatermark(const std::string& group) {
    for (const char* name : {"{\\sv PowerPlusWaterMarkObject", "{\\sv WordPictureWatermark"})
        if (group.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace

std::vector<std::size_t> ControlWords(const std::string& rtf, const std::string& word) {
    std::vector<std::size_t> out;
    for (std::size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1)) {
        // The backslashes before the match decide whether it is real: in \\sectd the match has one
        // before it, an odd count, so it is text; in \\\sectd it has two, an escaped backslash,
        // and the word counts.
        std::size_t slashes = 0;
        while (at > slashes && rtf[at - slashes - 1] == '\\') ++slashes;
        const std::size_t after = at + word.size();
        // A letter after the word means a longer word, so \sect does not match \sectd, while a
        // digit or the end of the text is accepted.
        if (slashes % 2 == 0 && (after == rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[after]))))
            out.push_back(at);
    }
    return out;
}

std::optional<std::string> FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool RewriteFile(const std::string& path, const std::string& before, const std::string& text) {
    if (text == before) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a late write error shows in the state tested
    // next.
    out.close();
    return static_cast<bool>(out);
}

std::string WithoutWatermarkShapeFields(const std::string& rtf) {
    static const std::string kField = "{\\field{\\*\\fldinst SHAPE", kResult = "{\\fldrslt";
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = rtf.find(kField); at != std::string::npos; at = rtf.find(kField, at + 1)) {
        if (at > 0 && rtf[at - 1] == '\\') continue;  // an escaped brace
        const std::size_t end = GroupEnd(rtf, at);
        if (end == std::string::npos) break;
        // {\field is 7 characters long, so at + 7 is the brace that opens the instruction group.
        const std::size_t instEnd = GroupEnd(rtf, at + 7);
        const std::size_t result = rtf.find(kResult, at);
        // A result found at or past end belongs to a later field, so this one has none and is
        // kept.
        if (instEnd == std::string::npos || result == std::string::npos || result >= end) continue;
        // The instruction is SHAPE alone (its switches aside), and the result one shape group.
        const std::string inst = rtf.substr(at + kField.size(), instEnd - 1 - (at + kField.size()));
        if (!inst.empty() && inst[0] != ' ') continue;
        const std::size_t resultEnd = GroupEnd(rtf, result);
        if (resultEnd == std::string::npos || resultEnd > end) continue;
        const std::string inner = rtf.substr(result + kResult.size(), resultEnd - 1 - (result + kResult.size()));
        if (inner.rfind("{\\shp", 0) != 0 || GroupEnd(inner, 0) != inner.size() || !NamesWatermark(inner)) continue;
        out.append(rtf, copied, at - copied);
        out += inner;
        copied = end;
        // The loop searches on from at + 1, which is now end, so a field inside the shape just
        // copied is not examined.
        at = end - 1;
    }
    if (copied == 0) return rtf;
    out.append(rtf, copied, std::string::npos);
    return out;
}

bool UnwrapWatermarkShapeFields(const std::string& path) {
    const std::optional<std::string> before = FileText(path);
    return before && RewriteFile(path, *before, WithoutWatermarkShapeFields(*before));
}

std::string WithRtfSectionGutters(const std::string& rtf, long twips) {
    const std::vector<std::size_t> sections = ControlWords(rtf, "\\sectd"), own = ControlWords(rtf, "\\guttersxn");
    const std::string value = "\\guttersxn" + std::to_string(twips);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t from = sections[i], to = i + 1 < sections.size() ? sections[i + 1] : rtf.size();
        if (std::any_of(own.begin(), own.end(), [&](std::size_t g) { return g > from && g < to; })) continue;
        // 6 is the length of \sectd; with 720 twips, \sectd\pard becomes \sectd\guttersxn720\pard.
        const std::size_t after = from + 6;
        out.append(rtf, copied, after - copied);
        out += value;
        copied = after;
    }
    out.append(rtf, copied, std::string::npos);
    return out;
}

bool CompleteRtfSectionGutters(const std::string& path, long twips) {
    const std::optional<std::string> before = FileText(path);
    return before && RewriteFile(path, *before, WithRtfSectionGutters(*before, twips));
}

}  // namespace word::office
