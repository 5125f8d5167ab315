/*
 * Repairs VML shape type references across the headers and footers of a saved package.
 * CompleteHeaderShapeTypes reads those parts into memory, then rewrites each through
 * WithShapeTypes with the whole set as sources. WithShapeTypes gathers the definitions by id,
 * clones the ones its part lacks into that part's tree and normalises the references.
 */
#include "word/office/office_header_parts.h"

#include <libxml/tree.h>

#include <map>
#include <memory>
#include <set>

#include "word/office/office_package.h"
#include "word/ooxml/xml.h"

namespace word::office {

using ooxml::Ns;

namespace {

// The shape type definitions of a part, by id (the first of each id).
std::map<std::string, xmlNode*> ShapeTypes(const ooxml::XmlDoc& doc) {
    std::map<std::string, xmlNode*> out;
    for (xmlNode* n : ooxml::Descendants(doc.Root(), Ns::V, "shapetype"))
        if (const std::string id = ooxml::Attr(n, Ns::Other, "id"); !id.empty()) out.emplace(id, n);
    return out;
}

}  // namespace

std::string WithShapeTypes(const std::string& part, const std::vector<std::string>& sources) {
    auto doc = ooxml::XmlDoc::Parse(part);
    if (!doc) return part;
    std::vector<xmlNode*> shapes;
    for (xmlNode* shape : ooxml::Descendants(doc->Root(), Ns::V, "shape"))
        if (ooxml::HasAttr(shape, Ns::Other, "type")) shapes.push_back(shape);
    if (shapes.empty()) return part;
    // Owns the source trees: `known` holds bare node pointers into them, so they must outlive the
    // loop below.
    std::vector<std::unique_ptr<ooxml::XmlDoc>> parsed;
    std::map<std::string, xmlNode*> known;
    for (const std::string& source : sources)
        if (auto s = ooxml::XmlDoc::Parse(source)) {
            // merge keeps entries already there, so for an id defined in several sources the
            // earliest source wins.
            known.merge(ShapeTypes(*s));
            parsed.push_back(std::move(s));
        }
    // Taken before any insertion and covering the whole part, so a definition standing after its
    // shape still counts as present.
    const std::map<std::string, xmlNode*> have = ShapeTypes(*doc);
    std::set<std::string> placed;
    bool changed = false;
    for (xmlNode* shape : shapes) {
        const std::string type = ooxml::Attr(shape, Ns::Other, "type");
        // A shape refers to its type as "#id"; the engine's writer leaves the "#" out after the first part.
        const bool hash = !type.empty() && type[0] == '#';
        const std::string id = hash ? type.substr(1) : type;
        const auto definition = known.find(id);
        // An unknown id leaves the reference untouched, as does an empty one, since ShapeTypes
        // records no empty ids.
        if (definition == known.end()) continue;
        // The definition goes just before the first shape that refers to it, inside the same picture.
        if (!have.count(id) && placed.insert(id).second) {
            xmlNode* copy = nullptr;
            if (xmlDOMWrapCloneNode(nullptr, definition->second->doc, definition->second, &copy, doc->Doc(),
                                    shape->parent, 1, 0) != 0 ||
                !copy)
                return part;
            // The copy must be linked in before its namespaces are reconciled against the
            // ancestors it now has.
            xmlAddPrevSibling(shape, copy);
            xmlDOMWrapReconcileNamespaces(nullptr, copy, 0);
            changed = true;
        }
        // With "t1" known, type="t1" becomes "#t1", even when the part already held the
        // definition.
        if (!hash) {
            xmlSetProp(shape, reinterpret_cast<const xmlChar*>("type"),
                       reinterpret_cast<const xmlChar*>(("#" + id).c_str()));
            changed = true;
        }
    }
    return changed ? doc->Serialize() : part;
}

bool CompleteHeaderShapeTypes(const std::string& package) {
    const std::vector<std::string> parts = MainPartRelated(package, {ooxml::RelType::Header, ooxml::RelType::Footer});
    std::vector<std::string> sources;
    for (auto& [name, xml] : ReadPackageMembers(package, parts)) sources.push_back(std::move(xml));
    if (sources.empty()) return true;
    return RewritePackageMembers(package, parts, [&](const std::string& xml) { return WithShapeTypes(xml, sources); });
}

}  // namespace word::office
