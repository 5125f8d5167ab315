/*
 * Opens a zip as an Open Packaging container and answers questions about its parts. Opening reads
 * the content types into two maps, then follows the root relationships to the main part. Later
 * queries go from a part name to its relationships part, parse that once, and keep the result in a
 * cache. Relationship types are compared as whole URIs against fixed tables, and targets are
 * turned into part names before they are looked up. Part names from callers and relationships pass
 * through Member, which gives the spelling stored in the zip.
 */
#include "word/ooxml/package.h"

#include <array>

#include "word/ooxml/xml.h"

namespace ooxml {

namespace {

// Both bases end in "/", so the last segment from kTypes follows directly.
constexpr std::string_view kTransitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships/";

// Two names are needed because the formats differ for some types: "extended-properties" in
// transitional is "extendedProperties" in strict.
struct TypeNames {
    RelType type;
    std::string_view transitional, strict;  // the last segment under each base
};
// Each type has one row, which lets IsType and IsStrictType decide at the first row that matches.
// Core properties and thumbnails are not here; they stand with whole URIs in kPackageTypes.
constexpr std::array<TypeNames, 22> kTypes{{
    {RelType::OfficeDocument, "officeDocument", "officeDocument"},
    {RelType::Header, "header", "header"},
    {RelType::Footer, "footer", "footer"},
    {RelType::Footnotes, "footnotes", "footnotes"},
    {RelType::Endnotes, "endnotes", "endnotes"},
    {RelType::Comments, "comments", "comments"},
    {RelType::Settings, "settings", "settings"},
    {RelType::Styles, "styles", "styles"},
    {RelType::Numbering, "numbering", "numbering"},
    {RelType::FontTable, "fontTable", "fontTable"},
    {RelType::Image, "image", "image"},
    {RelType::Hyperlink, "hyperlink", "hyperlink"},
    {RelType::ExtendedProperties, "extended-properties", "extendedProperties"},
    {RelType::CustomProperties, "custom-properties", "customProperties"},
    {RelType::Theme, "theme", "theme"},
    {RelType::WebSettings, "webSettings", "webSettings"},
    {RelType::OleObject, "oleObject", "oleObject"},
    {RelType::Package, "package", "package"},
    {RelType::Chart, "chart", "chart"},
    {RelType::CustomXml, "customXml", "customXml"},
    {RelType::GlossaryDocument, "glossaryDocument", "glossaryDocument"},
    {RelType::Font, "font", "font"},
}};

// Types of the packaging layer itself, the same in both formats (and one misspelling writers use).
constexpr std::array<std::pair<std::string_view, RelType>, 3> kPackageTypes{{
    {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties", RelType::CoreProperties},
    {"http://schemas.openxmlformats.org/officedocument/2006/relationships/metadata/core-properties",
     RelType::CoreProperties},
    {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail", RelType::Thumbnail},
}};

// Compares without building the joined string. The size check comes first, so both substr calls
// stay in range and a longer URI with the same beginning does not match.
bool Under(std::string_view uri, std::string_view base, std::string_view last) {
    return uri.size() == base.size() + last.size() && uri.substr(0, base.size()) == base &&
           uri.substr(base.size()) == last;
}

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 names outside ASCII stay
// as they are.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" gives 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is kept as written.
// A plain backslash becomes "/", but one written as "%5C" is decoded by the first branch and stays
// a backslash.
std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i] == '\\' ? '/' : s[i]);
        }
    }
    return out;
}

}  // namespace

bool IsType(std::string_view uri, RelType type) {
    // A type can have more than one URI in this table, so a mismatch goes on to the next entry.
    for (const auto& [u, t] : kPackageTypes)
        if (t == type && u == uri) return true;
    for (const TypeNames& t : kTypes)
        if (t.type == type) return Under(uri, kTransitional, t.transitional) || Under(uri, kStrict, t.strict);
    return false;
}

// The URIs in kPackageTypes are shared by both formats, so a type found just there gives false.
bool IsStrictType(std::string_view uri, RelType type) {
    for (const TypeNames& t : kTypes)
        if (t.type == type) return Under(uri, kStrict, t.strict);
    return false;
}

std::optional<RelType> TypeOf(std::string_view uri) {
    for (const auto& [u, t] : kPackageTypes)
        if (u == uri) return t;
    for (const TypeNames& t : kTypes)
        if (Under(uri, kTransitional, t.transitional) || Under(uri, kStrict, t.strict)) return t.type;
    return std::nullopt;
}

// "word/document.xml" gives "word/_rels/document.xml.rels"; a part at the root, "a.xml", gives
// "_rels/a.xml.rels".
std::string RelationshipsPartOf(const std::string& part) {
    if (part.empty()) return "_rels/.rels";
    const auto slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

std::string ResolveTarget(const std::string& source, std::string_view target) {
    // The fragment is cut before decoding, so an encoded "%23" stays part of the name. Decoding
    // comes before the split below, so "%2E%2E" counts as ".." too. A target that is just a
    // fragment leaves an empty path and names no part.
    std::string path = PercentDecoded(target.substr(0, target.find('#')));
    if (path.empty()) return "";
    std::string base;
    // A target starting with "/" counts from the package root; any other from the folder of its
    // source.
    if (path[0] != '/') {
        const auto slash = source.rfind('/');
        if (slash != std::string::npos) base = source.substr(0, slash + 1);
    }
    const std::string joined = base + path;
    std::vector<std::string> segments;
    std::size_t from = 0;
    // From "word/document.xml", the target "../customXml/item1.xml" joins to
    // "word/../customXml/item1.xml"; ".." takes "word" off again, which leaves
    // "customXml/item1.xml". Empty segments are skipped, and with them the leading "/".
    while (from <= joined.size()) {
        std::size_t to = joined.find('/', from);
        if (to == std::string::npos) to = joined.size();
        const std::string seg = joined.substr(from, to - from);
        if (seg == "..") {
            if (segments.empty()) return "";  // above the package root
            segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        from = to + 1;
    }
    std::string out;
    for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
    // A target naming a folder (ending in "/") names no part.
    if (!joined.empty() && joined.back() == '/') return "";
    return out;
}

std::unique_ptr<Package> Package::Open(const std::string& path, ReadError* error, Caps caps) {
    std::unique_ptr<ZipReader> zip = ZipReader::Open(path, error, caps);
    if (!zip) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Package> p(new Package);
    p->zip_ = std::move(zip);
    // A missing or unparsable content types part does not stop the opening; the maps just stay
    // empty.
    if (auto types = p->Read("[Content_Types].xml")) {
        if (auto doc = XmlDoc::Parse(*types)) {
            for (xmlNode* c : Children(doc->Root())) {
                if (Is(c, Ns::CT, "Override")) {
                    std::string name = Attr(c, Ns::Other, "PartName");
                    if (!name.empty() && name[0] == '/') name.erase(0, 1);
                    // PartName starts with "/" and part names here do not, so it is taken off for
                    // ContentType to find the key. With emplace the first entry for a name stays
                    // and later duplicates are ignored.
                    p->overrides_.emplace(Lower(name), Attr(c, Ns::Other, "ContentType"));
                } else if (Is(c, Ns::CT, "Default")) {
                    p->defaults_.emplace(Lower(Attr(c, Ns::Other, "Extension")), Attr(c, Ns::Other, "ContentType"));
                }
            }
        }
    }
    // The zip must be in place by now, since this reads through it. The first internal
    // relationship of the right type that names a stored member wins, and it alone decides whether
    // the package is strict.
    for (const Relationship& r : p->Relationships("")) {
        if (r.external || !IsType(r.type, RelType::OfficeDocument)) continue;
        const std::string member = p->Member(r.target);
        if (member.empty()) continue;
        p->main_ = member;
        p->strict_ = IsStrictType(r.type, RelType::OfficeDocument);
        break;
    }
    if (error) *error = ReadError::None;
    return p;
}

// An empty result is cached as well, so a part without relationships is not looked up again. The
// returned reference stays valid while the package lives, because std::map does not move its
// entries. The cache is filled from a const method, so calls from several threads need a lock
// around them.
const std::vector<Relationship>& Package::Relationships(const std::string& part) const {
    auto it = rels_.find(part);
    if (it != rels_.end()) return it->second;
    std::vector<Relationship> out;
    if (auto bytes = Read(RelationshipsPartOf(part))) {
        if (auto doc = XmlDoc::Parse(*bytes)) {
            for (xmlNode* c : Children(doc->Root())) {
                if (!Is(c, Ns::Rel, "Relationship")) continue;
                Relationship r{Attr(c, Ns::Other, "Id"), Attr(c, Ns::Other, "Type"), Attr(c, Ns::Other, "Target"),
                               Attr(c, Ns::Other, "TargetMode") == "External"};
                if (!r.external) {
                    r.target = ResolveTarget(part, r.target);
                    if (r.target.empty()) continue;  // would leave the package
                }
                out.push_back(std::move(r));
            }
        }
    }
    return rels_.emplace(part, std::move(out)).first->second;
}

std::vector<std::string> Package::RelatedParts(const std::string& part, RelType type) const {
    std::vector<std::string> out;
    for (const Relationship& r : Relationships(part)) {
        if (r.external || !IsType(r.type, type)) continue;
        const std::string member = Member(r.target);
        if (member.empty()) continue;
        // Compared by stored name, so two targets spelled differently but naming one member give
        // one entry.
        bool seen = false;
        for (const std::string& o : out) seen = seen || o == member;
        if (!seen) out.push_back(member);
    }
    return out;
}

std::string Package::ContentType(const std::string& part) const {
    const std::string key = Lower(part);
    if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    const auto slash = key.rfind('/');
    const auto dot = key.rfind('.');
    // A dot before the last slash belongs to a folder and is no extension. For "_rels/.rels" the
    // dot follows the slash, so the extension is "rels".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    if (auto it = defaults_.find(key.substr(dot + 1)); it != defaults_.end()) return it->second;
    return "";
}

std::string Package::Member(const std::string& part) const { return zip_->StoredName(part); }

std::optional<std::string> Package::Read(const std::string& part, ReadError* error) const {
    const std::string member = Member(part);
    if (member.empty()) {
        if (error) *error = ReadError::Missing;
        return std::nullopt;
    }
    return zip_->Read(member, error);
}

}  // namespace ooxml
