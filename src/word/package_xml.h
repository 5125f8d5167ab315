#pragma once
// The two package-level parts a package edit may have to extend (a part's relationships, the content types),
// and what decides whether a package may be edited without the engine.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <libxml/tree.h>

#include "word/ooxml/xml.h"
#include "word/package_properties.h"

namespace word {

using XmlPtr = std::unique_ptr<ooxml::XmlDoc>;
// Null for anything that is not well-formed XML, or that declares a document type.
inline XmlPtr ParseXml(const std::string& text) { return ooxml::XmlDoc::Parse(text); }

// The relationships of one part ("" the package itself).
class PackageRels {
public:
    PackageRels(const PartReader& read, const std::string& source);
    bool read = false;  // false: the relationships part is there but unreadable
    bool changed = false;
    std::string partName;  // "_rels/.rels", "word/_rels/document.xml.rels" …
    // The part an internal relationship of `type` points to, as a part name ("" when there is none).
    std::string Target(const std::string& type) const;
    // Every relationship of `type` in order: id → target as written (external ones too).
    std::map<std::string, std::string> All(const std::string& type) const;
    void Add(const std::string& type, const std::string& partName);
    std::string Serialize() const { return doc_->Serialize(); }

private:
    std::string source_;
    XmlPtr doc_;
};

class ContentTypes {
public:
    explicit ContentTypes(const PartReader& read);
    bool read = false;
    bool changed = false;
    // An override for `partName` unless it has one.
    void Override(const std::string& partName, const std::string& type);
    std::string Serialize() const { return doc_->Serialize(); }

private:
    XmlPtr doc_;
};

}  // namespace word

namespace word {

// What decides whether a package may be edited here, read from its main part's neighbours.
struct PackageGuards {
    bool readable = false;       // a transitional package with a main part that parses
    std::string main;            // the main part's name
    bool protection = false;     // editing restrictions enforced
    bool writeProtection = false;  // a modify password or read-only recommended
    bool tracking = false;       // changes are tracked: an edit would have to be a revision
    bool stylesHide = false;     // a style hides text
    std::map<std::string, std::string> links;  // the main part's hyperlink relationships: id → address
};
PackageGuards ReadPackageGuards(const PartReader& read);

}  // namespace word
