#pragma once
// A Word package as its relationships describe it: the main part is the target of the root relationship whose type
// is exactly the officeDocument type (transitional or strict), never a part whose type merely contains that word;
// related parts by exact relationship types; content types from [Content_Types].xml. A relationship target is
// resolved to a part name inside the package; one that would leave it is dropped. Every member is read under the
// caps of the zip reader.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/ooxml/zip_reader.h"

namespace ooxml {

struct Relationship {
    std::string id, type;
    // An internal target as a part name ("word/header1.xml", no leading "/"); an external one as written.
    std::string target;
    bool external = false;
};

enum class RelType {
    OfficeDocument,
    Header,
    Footer,
    Footnotes,
    Endnotes,
    Comments,
    Settings,
    Styles,
    Numbering,
    FontTable,
    Image,
    Hyperlink,
    CoreProperties,
    ExtendedProperties,
    CustomProperties,
    Theme,
    WebSettings,
    OleObject,
    Package,
    Chart,
    CustomXml,
    GlossaryDocument,
    Font,
    Thumbnail,
};

// Whether `uri` is exactly the transitional or the strict type URI of `type`.
bool IsType(std::string_view uri, RelType type);
// Whether `uri` is exactly the strict type URI of `type`.
bool IsStrictType(std::string_view uri, RelType type);
// The type of a URI, nothing for one not in RelType.
std::optional<RelType> TypeOf(std::string_view uri);

// The part that holds the relationships of `part` ("" = the package root: "_rels/.rels").
std::string RelationshipsPartOf(const std::string& part);
// A relationship target of `source` (a part name, "" for the root) resolved to a part name; "" when it would leave
// the package or names no part.
std::string ResolveTarget(const std::string& source, std::string_view target);

class Package {
public:
    // Nothing with `error` set when the file is no zip; a zip without relationships opens (MainPart() is "").
    static std::unique_ptr<Package> Open(const std::string& path, ReadError* error = nullptr, Caps caps = {});

    const ZipReader& Zip() const { return *zip_; }
    // The main document part by the exact officeDocument type; "" when there is none or it names no member.
    const std::string& MainPart() const { return main_; }
    // A strict-format package: its main part is related by the strict type.
    bool Strict() const { return strict_; }
    // The relationships of a part, in their order ("" = the package root); none when it has no readable ones.
    const std::vector<Relationship>& Relationships(const std::string& part) const;
    // The internal targets of the part's relationships of that type that name a member, in order, each once.
    std::vector<std::string> RelatedParts(const std::string& part, RelType type) const;
    // The content type of a part: its Override, else the Default of its extension; "" when none.
    std::string ContentType(const std::string& part) const;
    // A member's bytes under the caps (a part name matched as stored, else ignoring ASCII case).
    std::optional<std::string> Read(const std::string& part, ReadError* error = nullptr) const;
    // The member name as stored for a part name ("" when none).
    std::string Member(const std::string& part) const;

private:
    Package() = default;
    std::unique_ptr<ZipReader> zip_;
    std::string main_;
    bool strict_ = false;
    std::map<std::string, std::string> overrides_;  // lower-case part name → type
    std::map<std::string, std::string> defaults_;   // lower-case extension → type
    mutable std::map<std::string, std::vector<Relationship>> rels_;
};

}  // namespace ooxml
