#include "word/office/office_section_parts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "word/office/office_package.h"

namespace word::office {

namespace {

const std::string kMainPart = R"(word/document\.xml)";

// The value of `attribute` in the element at [from, to) of `xml`: its position and length, if it has one.
std::optional<std::pair<std::size_t, std::size_t>> AttributeValue(const std::string& xml, std::size_t from,
                                                                   std::size_t to, const std::string& attribute) {
    const std::string key = " " + attribute + "=\"";
    const std::size_t at = xml.find(key, from);
    if (at == std::string::npos || at >= to) return std::nullopt;
    const std::size_t value = at + key.size();
    const std::size_t close = xml.find('"', value);
    if (close == std::string::npos || close > to) return std::nullopt;
    return std::pair{value, close - value};
}

// Where the control word `word` (with its backslash) stands in an RTF text, not as escaped text and not as
// the start of a longer word.
std::vector<std::size_t> ControlWords(const std::string& rtf, const std::string& word) {
    std::vector<std::size_t> out;
    for (std::size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1)) {
        std::size_t slashes = 0;
        while (at > slashes && rtf[at - slashes - 1] == '\\') ++slashes;
        const std::size_t after = at + word.size();
        if (slashes % 2 == 0 && (after == rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[after]))))
            out.push_back(at);
    }
    return out;
}

// The whole text of a file; nullopt when it cannot be read.
std::optional<std::string> FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes `text` over a file when it differs from what the file held.
bool RewriteFile(const std::string& path, const std::string& before, const std::string& text) {
    if (text == before) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::string WithSectionGutters(const std::string& document) {
    std::string out = document;
    std::optional<std::string> before;  // the gutter of the section before
    for (std::size_t at = out.find("<w:sectPr"); at != std::string::npos; at = out.find("<w:sectPr", at + 1)) {
        const char next = at + 9 < out.size() ? out[at + 9] : '\0';
        if (next != '>' && next != ' ' && next != '/') continue;  // w:sectPrChange
        const std::size_t end = out.find("</w:sectPr>", at);
        if (end == std::string::npos) break;
        // A section with its earlier properties tracked holds a section of its own: left as it stands.
        const std::size_t change = out.find("<w:sectPrChange", at);
        if (change != std::string::npos && change < end) {
            before.reset();
            at = out.find("</w:sectPrChange>", change);
            if (at == std::string::npos) break;
            continue;
        }
        const std::size_t margins = out.find("<w:pgMar", at);
        if (margins == std::string::npos || margins > end) {
            before.reset();
            continue;
        }
        const std::size_t marginsEnd = out.find('>', margins);
        const auto gutter = AttributeValue(out, margins, marginsEnd, "w:gutter");
        if (!gutter) {
            before.reset();
            continue;
        }
        const std::size_t type = out.find("<w:type w:val=\"continuous\"", at);
        const bool continuous = type != std::string::npos && type < end;
        std::string value = out.substr(gutter->first, gutter->second);
        if (continuous && value == "0" && before && *before != "0") {
            out.replace(gutter->first, gutter->second, *before);
            value = *before;
        }
        before = value;
    }
    return out;
}

bool CompleteSectionGutters(const std::string& package) {
    return RewritePackageMembers(package, kMainPart, WithSectionGutters);
}

std::string WithTitlePages(const std::string& rtf) {
    const std::vector<std::size_t> sections = ControlWords(rtf, "\\sectd"), marks = ControlWords(rtf, "\\titlepg");
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t from = sections[i], to = i + 1 < sections.size() ? sections[i + 1] : rtf.size();
        const bool marked = std::any_of(marks.begin(), marks.end(), [&](std::size_t m) { return m > from && m < to; });
        if (marked) continue;
        const std::size_t after = from + 6;
        out += rtf.substr(copied, after - copied) + "\\titlepg";
        copied = after;
    }
    return out + rtf.substr(copied);
}

bool CompleteTitlePages(const std::string& path) {
    const std::optional<std::string> rtf = FileText(path);
    return rtf && RewriteFile(path, *rtf, WithTitlePages(*rtf));
}

std::string WithEdgeDistances(const std::string& document, const EdgeDistances& distances) {
    std::string out = document;
    for (std::size_t at = out.find("<w:sectPr"); at != std::string::npos; at = out.find("<w:sectPr", at + 1)) {
        const char next = at + 9 < out.size() ? out[at + 9] : '\0';
        if (next != '>' && next != ' ' && next != '/') {
            // Tracked earlier section properties: the section inside is left as it stands.
            if (out.compare(at, 15, "<w:sectPrChange") == 0 && (at = out.find("</w:sectPrChange>", at)) == std::string::npos)
                break;
            continue;
        }
        // Up to its end or to a section inside it, whichever comes first.
        const std::size_t end = std::min(out.find("</w:sectPr", at), out.find("<w:sectPr", at + 1));
        const std::size_t margins = out.find("<w:pgMar", at);
        if (margins == std::string::npos || margins > end) continue;
        for (const auto& [attribute, value] :
             {std::pair{"w:header", distances.header}, std::pair{"w:footer", distances.footer}}) {
            if (!value) continue;
            const auto written = AttributeValue(out, margins, out.find('>', margins), attribute);
            if (written && out.compare(written->first, written->second, "0") == 0)
                out.replace(written->first, written->second, std::to_string(*value));
        }
    }
    return out;
}

bool CompleteEdgeDistances(const std::string& package, const EdgeDistances& distances) {
    return !distances.any() || RewritePackageMembers(package, kMainPart, [&](const std::string& xml) {
        return WithEdgeDistances(xml, distances);
    });
}

std::string WithRtfEdgeDistances(const std::string& rtf, const EdgeDistances& distances) {
    const std::vector<std::size_t> sections = ControlWords(rtf, "\\sectd");
    auto has = [&](const std::string& word, std::size_t from, std::size_t to) {
        // \headeryN: the word followed by its number, so it is sought as a prefix.
        for (std::size_t at = rtf.find(word, from); at != std::string::npos && at < to; at = rtf.find(word, at + 1)) {
            std::size_t slashes = 0;
            while (at > slashes && rtf[at - slashes - 1] == '\\') ++slashes;
            const std::size_t after = at + word.size();
            if (slashes % 2 == 0 && after < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[after])) ||
                                                            rtf[after] == '-'))
                return true;
        }
        return false;
    };
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t from = sections[i], to = i + 1 < sections.size() ? sections[i + 1] : rtf.size();
        std::string added;
        if (distances.header && !has("\\headery", from, to)) added += "\\headery" + std::to_string(*distances.header);
        if (distances.footer && !has("\\footery", from, to)) added += "\\footery" + std::to_string(*distances.footer);
        if (added.empty()) continue;
        const std::size_t after = from + 6;
        out += rtf.substr(copied, after - copied) + added;
        copied = after;
    }
    return out + rtf.substr(copied);
}

bool CompleteRtfEdgeDistances(const std::string& path, const EdgeDistances& distances) {
    if (!distances.any()) return true;
    const std::optional<std::string> rtf = FileText(path);
    return rtf && RewriteFile(path, *rtf, WithRtfEdgeDistances(*rtf, distances));
}

}  // namespace word::office
