/*
 * Turns a list of property values into new texts for the package parts that hold them, and reads a
 * single property back. A table maps each known name to a part and an XML element, and both entry
 * points go through it. The edit first checks every name, then opens the parts it needs, changes
 * their trees in memory, and last serializes those that changed along with any relationship and
 * content-type entries for new parts. Nothing is written to the package here: the result is a map
 * from part name to content. Anything that cannot be read or placed ends the edit with
 * `needsEngine`, and the map may by then hold some entries.
 */
#include "word/package_properties.h"

#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "word/package_replace.h"
#include "word/package_xml.h"

namespace word {

namespace {

constexpr const char* kCp = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* kDc = "http://purl.org/dc/elements/1.1/";
constexpr const char* kDcTerms = "http://purl.org/dc/terms/";
constexpr const char* kEp = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* kVt = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr const char* kRelCore = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char* kRelApp =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
constexpr const char* kRelCustom =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
constexpr const char* kRelSettings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr const char* kRelMain = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// Only the core and extended parts can be created, so only they need a content type; the custom
// part is emptied where it exists.
constexpr const char* kCtCore = "application/vnd.openxmlformats-package.core-properties+xml";
constexpr const char* kCtApp = "application/vnd.openxmlformats-officedocument.extended-properties+xml";

// Where a built-in property lives: its part (core or extended), namespace and element.
struct Place {
    std::string_view name;
    bool core;
    const char* ns;
    // Used only when the root has no declaration for `ns` yet; nullptr declares it as the default
    // namespace.
    const char* prefix;
    const char* element;
};
// Property and element names differ in places: "Author" is dc:creator and "Comments" is
// dc:description, while "Keywords" sits in the cp namespace of the same part.
constexpr Place kPlaces[] = {
    {"Title", true, kDc, "dc", "title"},          {"Subject", true, kDc, "dc", "subject"},
    {"Author", true, kDc, "dc", "creator"},       {"Keywords", true, kCp, "cp", "keywords"},
    {"Comments", true, kDc, "dc", "description"}, {"Category", true, kCp, "cp", "category"},
    {"Manager", false, kEp, nullptr, "Manager"},  {"Company", false, kEp, nullptr, "Company"},
    {"Hyperlink base", false, kEp, nullptr, "HyperlinkBase"},
};

// The match is exact, case included. The pointer goes into the static table, so it stays valid;
// nullptr means an unknown name.
const Place* PlaceOf(const std::string& name) {
    for (const Place& p : kPlaces)
        if (p.name == name) return &p;
    return nullptr;
}

// Looks at direct children only and returns the first match. The namespace is compared by its URI,
// so the prefix a writer chose does not matter; a null root gives nullptr.
xmlNode* Element(xmlNode* root, const char* ns, const char* local) {
    for (xmlNode* c = root ? root->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && c->ns && std::strcmp(reinterpret_cast<const char*>(c->ns->href), ns) == 0 &&
            std::strcmp(reinterpret_cast<const char*>(c->name), local) == 0)
            return c;
    return nullptr;
}

// libxml2 returns an allocated copy of the content, which is freed here once the string has its
// own.
std::string Text(const xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// The root declares the namespaces up front, so the lookup by URI in EditProperties finds dc and
// cp and new elements need no declarations of their own.
std::string NewCore() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties xmlns:cp=\"") +
           kCp + "\" xmlns:dc=\"" + kDc + "\" xmlns:dcterms=\"" + kDcTerms +
           "\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"></cp:coreProperties>";
}
std::string NewApp() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties xmlns=\"") + kEp +
           "\" xmlns:vt=\"" + kVt + "\"></Properties>";
}

// One part being edited: read (or made) once, written back only when something in it changed.
struct EditedPart {
    std::string name;
    // Null when the part was not asked for, or when the package has none and none is to be made;
    // later steps test for this.
    XmlPtr doc;
    // A created part also needs a relationship and a content type before the package recognizes
    // it.
    bool created = false;
    bool changed = false;
};

}  // namespace

PropertyEdit EditProperties(const PartReader& read, const PropertyWrites& writes) {
    PropertyEdit out;
    PackageRels root(read, "");
    if (!root.read) {
        out.needsEngine = true;
        return out;
    }
    // A part made from `make` where the package has none (nullptr: none is made).
    auto open = [&](const char* relType, const char* fallback, const std::string* make, EditedPart& part) -> bool {
        part.name = root.Target(relType);
        if (part.name.empty()) {
            // Success with `doc` left null: the caller has to check the document, not just the
            // result.
            if (!make) return true;  // nothing to clear where there is no part
            part.name = fallback;
            // A part of that name already there, not as the package's property part: not ours to reuse.
            if (read(part.name)) return false;
            part.doc = ParseXml(*make);
            part.created = true;
            return part.doc != nullptr;
        }
        const auto text = read(part.name);
        if (!text) return false;
        part.doc = ParseXml(*text);
        return part.doc != nullptr;
    };
    static const std::string core = NewCore(), app = NewApp();

    EditedPart corePart, appPart, customPart;
    bool wantCore = false, appValues = false;
    // All names are checked before any part is opened, so one unknown name refuses the whole edit
    // with no parts in the result.
    for (const auto& [name, value] : writes.values) {
        const Place* p = PlaceOf(name);
        if (!p) {
            out.needsEngine = true;
            return out;
        }
        (p->core ? wantCore : appValues) = true;
    }
    // The default template alone opens the extended part but does not create it; only a value to
    // store there does.
    const bool wantApp = appValues || writes.defaultTemplate;
    if ((wantCore && !open(kRelCore, "docProps/core.xml", &core, corePart)) ||
        (wantApp && !open(kRelApp, "docProps/app.xml", appValues ? &app : nullptr, appPart)) ||
        (writes.clearCustom && !open(kRelCustom, "", nullptr, customPart))) {
        out.needsEngine = true;
        return out;
    }

    for (const auto& [name, value] : writes.values) {
        const Place* p = PlaceOf(name);
        EditedPart& part = p->core ? corePart : appPart;
        xmlNode* rootEl = part.doc->Root();
        xmlNode* el = Element(rootEl, p->ns, p->element);
        // An equal value leaves `changed` unset, so a part whose values all match is not
        // serialized again.
        if (el && Text(el) == value) continue;
        if (!el) {
            xmlNs* ns = xmlSearchNsByHref(part.doc->Doc(), rootEl, reinterpret_cast<const xmlChar*>(p->ns));
            if (!ns) ns = xmlNewNs(rootEl, reinterpret_cast<const xmlChar*>(p->ns),
                                   reinterpret_cast<const xmlChar*>(p->prefix));
            el = xmlNewChild(rootEl, ns, reinterpret_cast<const xmlChar*>(p->element), nullptr);
        }
        // Cleared first, then added as plain text: xmlNodeSetContent would parse entity
        // references, so a value such as "R&D" has to go through xmlNodeAddContent.
        xmlNodeSetContent(el, nullptr);
        xmlNodeAddContent(el, reinterpret_cast<const xmlChar*>(value.c_str()));
        part.changed = true;
    }
    if (writes.defaultTemplate && appPart.doc) {
        // The extended part names the template; where it names one of its own, it names the default now.
        xmlNode* t = Element(appPart.doc->Root(), kEp, "Template");
        if (t && Text(t) != "Normal.dotm") {
            xmlNodeSetContent(t, nullptr);
            xmlNodeAddContent(t, reinterpret_cast<const xmlChar*>("Normal.dotm"));
            appPart.changed = true;
        }
    }
    if (writes.defaultTemplate) {
        // The settings' link to an attached template goes.
        const std::string main = root.Target(kRelMain);
        PackageRels mainRels(read, main);
        const std::string settingsName = mainRels.read ? mainRels.Target(kRelSettings) : "";
        // A document without a settings part has no template link to remove, which is no failure;
        // a settings part that is named but unreadable is.
        if (!settingsName.empty()) {
            const auto text = read(settingsName);
            XmlPtr settings = text ? ParseXml(*text) : nullptr;
            if (!settings) {
                out.needsEngine = true;
                return out;
            }
            xmlNode* s = settings->Root();
            for (xmlNode* c = s ? s->children : nullptr; c; c = c->next) {
                if (c->type == XML_ELEMENT_NODE && IsWordNs(c) &&
                    std::strcmp(reinterpret_cast<const char*>(c->name), "attachedTemplate") == 0) {
                    xmlUnlinkNode(c);
                    xmlFreeNode(c);
                    out.parts[settingsName] = settings->Serialize();
                    // `c` is freed by now, so the loop must stop before it steps to `c->next`.
                    break;
                }
            }
        }
    }
    if (customPart.doc) {
        xmlNode* r = customPart.doc->Root();
        for (xmlNode* c = r ? r->children : nullptr; c;) {
            // Taken before the node is freed, since the list is walked while it is being emptied.
            xmlNode* next = c->next;
            if (c->type == XML_ELEMENT_NODE) {
                xmlUnlinkNode(c);
                xmlFreeNode(c);
                customPart.changed = true;
            }
            c = next;
        }
    }

    ContentTypes types(read);
    for (EditedPart* part : {&corePart, &appPart, &customPart}) {
        if (!part->changed) continue;
        out.parts[part->name] = part->doc->Serialize();
        // A part that was already there keeps its existing relationship and content type.
        if (!part->created) continue;
        const bool isCore = part == &corePart;
        root.Add(isCore ? kRelCore : kRelApp, part->name);
        // Unreadable content types matter only here, when a new part has to be registered; edits
        // to existing parts go through without them.
        if (!types.read) {
            out.needsEngine = true;
            return out;
        }
        types.Override(part->name, isCore ? kCtCore : kCtApp);
    }
    if (root.changed) out.parts[root.partName] = root.Serialize();
    if (types.changed) out.parts["[Content_Types].xml"] = types.Serialize();
    return out;
}

// An unknown name, a missing or unreadable part and an absent element all give "", the same as a
// property stored empty.
std::string PackageProperty(const PartReader& read, const std::string& name) {
    const Place* p = PlaceOf(name);
    PackageRels root(read, "");
    if (!p || !root.read) return {};
    const std::string part = root.Target(p->core ? kRelCore : kRelApp);
    const auto text = part.empty() ? std::nullopt : read(part);
    XmlPtr doc = text ? ParseXml(*text) : nullptr;
    if (!doc) return {};
    xmlNode* el = Element(doc->Root(), p->ns, p->element);
    return el ? Text(el) : std::string();
}

}  // namespace word
