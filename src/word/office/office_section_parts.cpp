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

namespace {

// The section properties of the main part's XML, in order, each as the position of its w:pgMar element (npos
// when it has none). Tracked earlier section properties are no section of their own.
std::vector<std::size_t> SectionMargins(const std::string& xml) {
    std::vector<std::size_t> out;
    for (std::size_t at = xml.find("<w:sectPr"); at != std::string::npos; at = xml.find("<w:sectPr", at + 1)) {
        const char next = at + 9 < xml.size() ? xml[at + 9] : '\0';
        if (next != '>' && next != ' ' && next != '/') {
            if (xml.compare(at, 15, "<w:sectPrChange") == 0 && (at = xml.find("</w:sectPrChange>", at)) == std::string::npos)
                break;
            continue;
        }
        // Up to its end or to a section inside it, whichever comes first.
        const std::size_t end = std::min(xml.find("</w:sectPr", at), xml.find("<w:sectPr", at + 1));
        const std::size_t margins = xml.find("<w:pgMar", at);
        out.push_back(margins != std::string::npos && margins < end ? margins : std::string::npos);
    }
    return out;
}

std::optional<long> Twips(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t used = 0;
    try {
        const long v = std::stol(text, &used);
        return used == text.size() ? std::optional<long>(v) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The distances for section `i` of `count`: each side set on the document, else the section's own.
EdgeDistances ForSection(const EdgeDistances& set, const std::vector<EdgeDistances>& own, std::size_t i,
                         std::size_t count) {
    EdgeDistances out = set;
    if (own.size() != count) return out;
    if (!out.header) out.header = own[i].header;
    if (!out.footer) out.footer = own[i].footer;
    return out;
}

// Where the control word `word`, followed by its number, stands in [from, to) of an RTF text; npos when nowhere.
std::size_t NumberedWord(const std::string& rtf, const std::string& word, std::size_t from, std::size_t to) {
    for (std::size_t at = rtf.find(word, from); at != std::string::npos && at < to; at = rtf.find(word, at + 1)) {
        std::size_t slashes = 0;
        while (at > slashes && rtf[at - slashes - 1] == '\\') ++slashes;
        const std::size_t after = at + word.size();
        if (slashes % 2 == 0 && after < rtf.size() &&
            (std::isdigit(static_cast<unsigned char>(rtf[after])) || rtf[after] == '-'))
            return at;
    }
    return std::string::npos;
}

std::optional<long> RtfNumber(const std::string& rtf, std::size_t at, const std::string& word) {
    std::size_t end = at + word.size();
    if (end < rtf.size() && rtf[end] == '-') ++end;
    while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end]))) ++end;
    return Twips(rtf.substr(at + word.size(), end - at - word.size()));
}

std::vector<EdgeDistances> RtfEdgeDistances(const std::string& rtf) {
    // A section's properties follow the break that ends the section before it.
    std::vector<std::size_t> starts{0};
    for (std::size_t at : ControlWords(rtf, "\\sect")) starts.push_back(at + 5);
    std::vector<EdgeDistances> out;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : rtf.size();
        EdgeDistances d{720, 720};
        if (const std::size_t at = NumberedWord(rtf, "\\headery", from, to); at != std::string::npos)
            d.header = RtfNumber(rtf, at, "\\headery");
        if (const std::size_t at = NumberedWord(rtf, "\\footery", from, to); at != std::string::npos)
            d.footer = RtfNumber(rtf, at, "\\footery");
        out.push_back(d);
    }
    return out;
}

}  // namespace

std::vector<EdgeDistances> FileEdgeDistances(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    in.close();
    if (std::string(head, 5) == "{\\rtf") {
        const std::optional<std::string> rtf = FileText(path);
        return rtf ? RtfEdgeDistances(*rtf) : std::vector<EdgeDistances>{};
    }
    if (std::string(head, 4) != "PK\x03\x04") return {};
    const std::optional<std::string> xml = ReadPackageMember(path, "word/document.xml");
    if (!xml) return {};
    std::vector<EdgeDistances> out;
    for (std::size_t margins : SectionMargins(*xml)) {
        EdgeDistances d;
        if (margins != std::string::npos) {
            const std::size_t end = xml->find('>', margins);
            if (const auto v = AttributeValue(*xml, margins, end, "w:header"))
                d.header = Twips(xml->substr(v->first, v->second));
            if (const auto v = AttributeValue(*xml, margins, end, "w:footer"))
                d.footer = Twips(xml->substr(v->first, v->second));
        }
        out.push_back(d);
    }
    return out;
}

std::string WithEdgeDistances(const std::string& document, const EdgeDistances& set,
                              const std::vector<EdgeDistances>& own) {
    std::string out = document;
    const std::vector<std::size_t> sections = SectionMargins(out);
    // From the last section back, so that a value written leaves the places before it where they are.
    for (std::size_t i = sections.size(); i-- > 0;) {
        const std::size_t margins = sections[i];
        if (margins == std::string::npos) continue;
        const EdgeDistances d = ForSection(set, own, i, sections.size());
        for (const auto& [attribute, value] : {std::pair{"w:footer", d.footer}, std::pair{"w:header", d.header}}) {
            if (!value) continue;
            const auto written = AttributeValue(out, margins, out.find('>', margins), attribute);
            if (written && out.compare(written->first, written->second, "0") == 0)
                out.replace(written->first, written->second, std::to_string(*value));
        }
    }
    return out;
}

bool CompleteEdgeDistances(const std::string& package, const EdgeDistances& set,
                           const std::vector<EdgeDistances>& own) {
    return (!set.any() && own.empty()) || RewritePackageMembers(package, kMainPart, [&](const std::string& xml) {
               return WithEdgeDistances(xml, set, own);
           });
}

std::string WithRtfEdgeDistances(const std::string& rtf, const EdgeDistances& set,
                                 const std::vector<EdgeDistances>& own) {
    const std::vector<std::size_t> sections = ControlWords(rtf, "\\sectd");
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t from = sections[i], to = i + 1 < sections.size() ? sections[i + 1] : rtf.size();
        const EdgeDistances d = ForSection(set, own, i, sections.size());
        std::string added;
        if (d.header && NumberedWord(rtf, "\\headery", from, to) == std::string::npos)
            added += "\\headery" + std::to_string(*d.header);
        if (d.footer && NumberedWord(rtf, "\\footery", from, to) == std::string::npos)
            added += "\\footery" + std::to_string(*d.footer);
        if (added.empty()) continue;
        const std::size_t after = from + 6;
        out += rtf.substr(copied, after - copied) + added;
        copied = after;
    }
    return out + rtf.substr(copied);
}

bool CompleteRtfEdgeDistances(const std::string& path, const EdgeDistances& set,
                              const std::vector<EdgeDistances>& own) {
    if (!set.any() && own.empty()) return true;
    const std::optional<std::string> rtf = FileText(path);
    return rtf && RewriteFile(path, *rtf, WithRtfEdgeDistances(*rtf, set, own));
}

}  // namespace word::office
