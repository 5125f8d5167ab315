#include "word/package_xml.h"

#include "word/ooxml/package.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "word/package_replace.h"

namespace word {

namespace {

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kCtNs = "http://schemas.openxmlformats.org/package/2006/content-types";

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

std::string Prop(const xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, X(name));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

bool Is(const xmlNode* n, const char* ns, const char* local) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0;
}

}  // namespace

PackageRels::PackageRels(const PartReader& reader, const std::string& source) : source_(source) {
    partName = ooxml::RelationshipsPartOf(source);
    const auto text = reader(partName);
    if (!text) {
        doc_ = ParseXml(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                                    "xmlns=\"") + kRelNs + "\"/>");
        read = true;
        return;
    }
    doc_ = ParseXml(*text);
    read = doc_ && Is(doc_->Root(), kRelNs, "Relationships");
}

std::string PackageRels::Target(const std::string& type) const {
    if (!read) return {};
    for (const xmlNode* c = doc_->Root()->children; c; c = c->next) {
        if (!Is(c, kRelNs, "Relationship") || Prop(c, "Type") != type) continue;
        if (Prop(c, "TargetMode") == "External") continue;
        return ooxml::ResolveTarget(source_, Prop(c, "Target"));
    }
    return {};
}

std::map<std::string, std::string> PackageRels::All(const std::string& type) const {
    std::map<std::string, std::string> out;
    if (!read) return out;
    for (const xmlNode* c = doc_->Root()->children; c; c = c->next)
        if (Is(c, kRelNs, "Relationship") && Prop(c, "Type") == type) out[Prop(c, "Id")] = Prop(c, "Target");
    return out;
}

void PackageRels::Add(const std::string& type, const std::string& target) {
    xmlNode* root = doc_->Root();
    // An id no relationship of the part has.
    std::string id;
    for (int i = 1;; ++i) {
        id = "rIdP" + std::to_string(i);
        bool taken = false;
        for (const xmlNode* c = root->children; c && !taken; c = c->next) taken = Is(c, kRelNs, "Relationship") && Prop(c, "Id") == id;
        if (!taken) break;
    }
    xmlNode* r = xmlNewChild(root, root->ns, X("Relationship"), nullptr);
    xmlNewProp(r, X("Id"), X(id.c_str()));
    xmlNewProp(r, X("Type"), X(type.c_str()));
    // Written from the package root, whatever the source.
    xmlNewProp(r, X("Target"), X(("/" + target).c_str()));
    changed = true;
}

ContentTypes::ContentTypes(const PartReader& reader) {
    const auto text = reader("[Content_Types].xml");
    if (text) doc_ = ParseXml(*text);
    read = doc_ && Is(doc_->Root(), kCtNs, "Types");
}

void ContentTypes::Override(const std::string& partName, const std::string& type) {
    xmlNode* root = doc_->Root();
    const std::string name = "/" + partName;
    for (const xmlNode* c = root->children; c; c = c->next)
        if (Is(c, kCtNs, "Override") && Prop(c, "PartName") == name) return;
    xmlNode* o = xmlNewChild(root, root->ns, X("Override"), nullptr);
    xmlNewProp(o, X("PartName"), X(name.c_str()));
    xmlNewProp(o, X("ContentType"), X(type.c_str()));
    changed = true;
}

}  // namespace word

namespace word {

namespace {

constexpr const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

bool OnOff(const xmlNode* n, const char* attr) {
    for (const xmlAttr* a = n->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), attr) != 0) continue;
        xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
        const std::string s = v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
        return s != "0" && s != "false" && s != "off";
    }
    return false;
}

}  // namespace

PackageGuards ReadPackageGuards(const PartReader& read) {
    PackageGuards g;
    PackageRels root(read, "");
    if (!root.read) return g;
    g.main = root.Target(std::string(kRelBase) + "officeDocument");
    const auto mainText = g.main.empty() ? std::nullopt : read(g.main);
    XmlPtr main = mainText ? ParseXml(*mainText) : nullptr;
    // A strict package names its relationships and elements otherwise: not edited here.
    if (!main || !IsWordNs(main->Root()) ||
        std::strcmp(reinterpret_cast<const char*>(main->Root()->ns->href),
                    "http://schemas.openxmlformats.org/wordprocessingml/2006/main") != 0)
        return g;
    PackageRels rels(read, g.main);
    if (!rels.read) return g;
    g.links = rels.All(std::string(kRelBase) + "hyperlink");
    const std::string settingsName = rels.Target(std::string(kRelBase) + "settings");
    if (!settingsName.empty()) {
        const auto text = read(settingsName);
        XmlPtr settings = text ? ParseXml(*text) : nullptr;
        if (!settings) return g;
        for (const xmlNode* c = settings->Root()->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || !IsWordNs(c)) continue;
            const std::string_view name(reinterpret_cast<const char*>(c->name));
            if (name == "documentProtection" && OnOff(c, "enforcement")) g.protection = true;
            if (name == "writeProtection") g.writeProtection = true;
            if (name == "trackRevisions" && (!c->properties || OnOff(c, "val"))) g.tracking = true;
        }
    }
    const std::string stylesName = rels.Target(std::string(kRelBase) + "styles");
    if (!stylesName.empty()) {
        const auto text = read(stylesName);
        XmlPtr styles = text ? ParseXml(*text) : nullptr;
        if (!styles) return g;
        g.stylesHide = StylesHideText(styles->Root());
    }
    g.readable = true;
    return g;
}

}  // namespace word
