#include "word/office/office_section_parts.h"

#include <optional>

#include "word/office/office_package.h"

namespace word::office {

namespace {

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
    const std::optional<std::string> xml = ReadPackageMember(package, "word/document.xml");
    if (!xml) return true;
    const std::string whole = WithSectionGutters(*xml);
    return whole == *xml || ReplacePackageMember(package, "word/document.xml", whole);
}

}  // namespace word::office
