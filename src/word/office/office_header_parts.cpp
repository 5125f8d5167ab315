#include "word/office/office_header_parts.h"

#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "word/office/office_package.h"

namespace word::office {

namespace {

// The shape type definitions of a part, by id.
std::map<std::string, std::string> ShapeTypes(const std::string& xml) {
    std::map<std::string, std::string> out;
    static const std::regex id(R"re(\bid="([^"]+)")re");
    for (std::size_t at = 0; (at = xml.find("<v:shapetype", at)) != std::string::npos;) {
        const std::size_t open = xml.find('>', at);
        if (open == std::string::npos) break;
        std::size_t end;
        if (xml[open - 1] == '/') {
            end = open + 1;
        } else {
            end = xml.find("</v:shapetype>", open);
            if (end == std::string::npos) break;
            end += std::strlen("</v:shapetype>");
        }
        const std::string element = xml.substr(at, end - at);
        std::smatch m;
        const std::string head = xml.substr(at, open - at);
        if (std::regex_search(head, m, id)) out.emplace(m[1].str(), element);
        at = end;
    }
    return out;
}

}  // namespace

std::string WithShapeTypes(const std::string& part, const std::string& known) {
    const std::map<std::string, std::string> have = ShapeTypes(part), all = ShapeTypes(known);
    // A shape refers to its type as "#id"; the engine's writer leaves the "#" out after the first part.
    static const std::regex reference(R"re(<v:shape\b[^>]*?\btype=")re");
    std::string out;
    std::set<std::string> placed;
    std::size_t copied = 0;
    for (auto it = std::sregex_iterator(part.begin(), part.end(), reference); it != std::sregex_iterator(); ++it) {
        const std::size_t value = static_cast<std::size_t>(it->position(0) + it->length(0));
        const std::size_t close = part.find('"', value);
        if (close == std::string::npos) break;
        const bool hash = part[value] == '#';
        const std::string id = part.substr(value + (hash ? 1 : 0), close - value - (hash ? 1 : 0));
        const auto definition = all.find(id);
        if (definition == all.end()) continue;
        const std::size_t shape = static_cast<std::size_t>(it->position(0));
        out += part.substr(copied, shape - copied);
        // The definition goes just before the first shape that refers to it, inside the same picture.
        if (!have.count(id) && placed.insert(id).second) out += definition->second;
        out += part.substr(shape, value - shape);
        out += "#" + id;
        copied = close;
    }
    out += part.substr(copied);
    return out;
}

bool CompleteHeaderShapeTypes(const std::string& package) {
    static const std::string kParts = R"(word/(header|footer)\d*\.xml)";
    std::string known;
    for (const auto& [name, xml] : ReadPackageMembers(package, kParts))
        for (const auto& [id, definition] : ShapeTypes(xml)) known += definition;
    if (known.empty()) return true;
    return RewritePackageMembers(package, kParts, [&](const std::string& xml) { return WithShapeTypes(xml, known); });
}

}  // namespace word::office
