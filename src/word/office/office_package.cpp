#include "word/office/office_package.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "word/ooxml/xml.h"

namespace word::office {

using ooxml::Is;
using ooxml::Ns;
using ooxml::ReadError;

namespace {

bool EndsWithXmlName(const std::string& name) {
    auto endsWith = [&](std::string_view e) {
        if (name.size() < e.size()) return false;
        for (std::size_t i = 0; i < e.size(); ++i) {
            char c = name[name.size() - e.size() + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != e[i]) return false;
        }
        return true;
    };
    return endsWith(".xml") || endsWith(".rels");
}

// Whether the XML member declares a document type, read through the capped reader: the prolog is parsed as far as
// the root element, the rest is read on only when `whole` asks (to prove the member within the caps). TooLarge or
// Damaged when the member cannot be read so far.
ReadError ScanXmlMember(const ooxml::ZipReader& zip, const std::string& name, bool whole, bool& declares) {
    ooxml::DocumentTypeScan scan;
    ReadError error = ReadError::None;
    zip.ReadChunks(name, [&](std::string_view chunk) {
        scan.Feed(chunk);
        return whole || !scan.Decided();
    }, &error);
    declares = scan.Finish();
    return error;
}

}  // namespace

bool PackageDeclaresDocumentType(const std::string& package) {
    auto zip = ooxml::ZipReader::Open(package);
    if (!zip) return false;
    for (const std::string& name : zip->Names()) {
        if (!EndsWithXmlName(name)) continue;
        bool declares = false;
        ScanXmlMember(*zip, name, false, declares);
        if (declares) return true;
    }
    return false;
}

ReadError PackageFault(const std::string& path) {
    ReadError error = ReadError::None;
    auto package = ooxml::Package::Open(path, &error);
    if (!package) return error == ReadError::None ? ReadError::NotAZip : error;
    const ooxml::ZipReader& zip = package->Zip();
    // Claims first: a member that says it is over a cap is not inflated at all.
    for (const std::string& name : zip.Names())
        if (const ReadError claim = zip.CheckClaim(name); claim == ReadError::TooLarge) return claim;
    if (package->MainPart().empty()) return ReadError::Damaged;
    // Every XML part the engine will parse is read through once under the caps: a claim may lie.
    for (const std::string& name : zip.Names()) {
        if (!EndsWithXmlName(name)) continue;
        bool declares = false;
        const ReadError read = ScanXmlMember(zip, name, true, declares);
        if (read == ReadError::TooLarge) return read;
        if (declares) return ReadError::Damaged;
    }
    return ReadError::None;
}

std::optional<std::string> ReadPackageMember(const std::string& package, const std::string& member,
                                             ReadError* error) {
    auto zip = ooxml::ZipReader::Open(package, error);
    if (!zip) return std::nullopt;
    return zip->Read(member, error);
}

std::vector<std::pair<std::string, std::string>> ReadPackageMembers(const std::string& package,
                                                                    const std::vector<std::string>& members) {
    std::vector<std::pair<std::string, std::string>> out;
    auto zip = ooxml::ZipReader::Open(package);
    if (!zip) return out;
    for (const std::string& name : members)
        if (std::optional<std::string> bytes = zip->Read(name)) out.emplace_back(name, std::move(*bytes));
    return out;
}

std::vector<std::string> MainPartRelated(const ooxml::Package& package, const std::vector<ooxml::RelType>& types,
                                         bool withMain) {
    std::vector<std::string> out;
    const std::string& main = package.MainPart();
    if (main.empty()) return out;
    if (withMain) out.push_back(main);
    for (ooxml::RelType type : types)
        for (std::string& part : package.RelatedParts(main, type))
            if (std::find(out.begin(), out.end(), part) == out.end()) out.push_back(std::move(part));
    return out;
}

std::vector<std::string> MainPartRelated(const std::string& path, const std::vector<ooxml::RelType>& types,
                                         bool withMain) {
    auto package = ooxml::Package::Open(path);
    return package ? MainPartRelated(*package, types, withMain) : std::vector<std::string>{};
}

bool ReplacePackageMember(const std::string& package, const std::string& member, const std::string& bytes) {
    auto zip = ooxml::ZipReader::Open(package);
    if (!zip || !zip->Has(member)) return false;
    zip.reset();
    return ooxml::ReplaceMembers(package, {{member, bytes}});
}

bool RewritePackageMembers(const std::string& package, const std::vector<std::string>& members,
                           const std::function<std::string(const std::string& bytes)>& rewrite) {
    std::map<std::string, std::string> changed;
    for (const auto& [name, bytes] : ReadPackageMembers(package, members)) {
        std::string rewritten = rewrite(bytes);
        if (rewritten != bytes) changed.emplace(name, std::move(rewritten));
    }
    return changed.empty() || ooxml::ReplaceMembers(package, changed);
}

// ---- what a main part says about its sections and links ----

namespace {

// The body of a main part, nullptr when it has none.
xmlNode* BodyOf(const ooxml::XmlDoc& doc) {
    return Is(doc.Root(), Ns::W, "document") ? ooxml::Child(doc.Root(), Ns::W, "body") : nullptr;
}

// Any element of the part, through every branch, for which `test` holds.
bool AnyElement(xmlNode* root, const std::function<bool(const xmlNode*)>& test) {
    bool found = false;
    ooxml::WalkAll(root, [&](xmlNode* n) {
        if (n->type == XML_ELEMENT_NODE && test(n)) found = true;
        return !found;
    });
    return found;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A text box of any of the three kinds (WordprocessingML, shape, VML).
bool IsTextBox(const xmlNode* n) {
    return Is(n, Ns::W, "txbxContent") || Is(n, Ns::Wps, "txbx") || Is(n, Ns::V, "textbox");
}

// The w:type of a break, "" for none.
std::string BreakType(const xmlNode* br) { return ooxml::Attr(br, Ns::W, "type"); }

}  // namespace

std::optional<std::vector<int>> SectionStartsInMainPart(const std::string& xml) {
    auto doc = ooxml::XmlDoc::Parse(xml);
    if (!doc) return std::nullopt;
    // Each of these either holds paragraphs the engine lists elsewhere, wraps main-text paragraphs, or may
    // make the engine split, merge or give a page style to a paragraph.
    const bool unsure = AnyElement(doc->Root(), [](const xmlNode* n) {
        if (ooxml::NsOf(n) == Ns::MC || IsTextBox(n)) return true;
        if (ooxml::NsOf(n) != Ns::W) return false;
        const std::string_view local = ooxml::LocalName(n);
        for (const char* name : {"sdt", "customXml", "framePr", "tblpPr", "pict", "object", "altChunk", "subDoc",
                                 "sectPrChange", "pPrChange", "del", "ins", "pageBreakBefore"})
            if (local == name) return true;
        return StartsWith(local, "moveFrom") || StartsWith(local, "moveTo") ||
               (local == "br" && BreakType(n) == "page");
    });
    xmlNode* body = BodyOf(*doc);
    if (unsure || !body) return std::nullopt;
    std::vector<bool> isTable;     // each element of the main text
    std::vector<int> sectionEnds;  // the paragraphs that end a section
    for (xmlNode* c = body->children; c; c = c->next) {
        if (Is(c, Ns::W, "tbl")) {
            if (AnyElement(c, [](const xmlNode* n) { return Is(n, Ns::W, "sectPr"); })) return std::nullopt;
            isTable.push_back(true);
        } else if (Is(c, Ns::W, "p")) {
            isTable.push_back(false);
            if (!ooxml::Descendants(c, Ns::W, "sectPr").empty()) {
                if (ooxml::Descendants(c, Ns::W, "r").empty()) return std::nullopt;
                sectionEnds.push_back(static_cast<int>(isTable.size()) - 1);
            }
        }
    }
    std::vector<int> starts;
    for (int e : sectionEnds) {
        const int start = e + 1;
        // The engine may add or drop a paragraph where a table meets a section break.
        if (start >= static_cast<int>(isTable.size()) || isTable[start] || (e > 0 && isTable[e - 1]))
            return std::nullopt;
        starts.push_back(start);
    }
    return starts;
}

namespace {

// The characters of a text as the engine keeps them; false for a character whose width the engine's cursor may
// count otherwise than its text does (only ASCII and the common CJK blocks pass).
bool AppendPlainText(std::string_view text, std::u16string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        std::size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else {
            return false;
        }
        if (i + len > text.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        const bool plain = (cp >= 0x20 && cp <= 0x7E) || (cp >= 0x3000 && cp <= 0x303F) ||
                           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF01 && cp <= 0xFF5E);
        if (!plain) return false;
        out += static_cast<char16_t>(cp);
        i += len;
    }
    return true;
}

// The text of a paragraph's content as the engine reads it out; false for anything but plain runs, tabs, line
// breaks, links and marks that stand for nothing.
bool AppendParagraphContent(const xmlNode* parent, std::u16string& out) {
    for (xmlNode* n = parent->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (ooxml::NsOf(n) != Ns::W) return false;
        const std::string_view local = ooxml::LocalName(n);
        if (local == "pPr" || local == "rPr" || local == "bookmarkStart" || local == "bookmarkEnd" ||
            local == "proofErr" || local == "lastRenderedPageBreak") {
            continue;
        } else if (local == "r" || local == "hyperlink") {
            if (!AppendParagraphContent(n, out)) return false;
        } else if (local == "t") {
            const std::size_t from = out.size();
            if (!AppendPlainText(ooxml::Text(n), out)) return false;
            // Spaces at the ends of an unpreserved text may be dropped by the reader.
            if (out.size() > from && !ooxml::PreservesSpace(n) && (out[from] == u' ' || out.back() == u' '))
                return false;
        } else if (local == "tab") {
            out += u'\t';
        } else if (local == "br") {
            if (ooxml::HasAttr(n, Ns::W, "type") && BreakType(n) != "textWrapping") return false;
            out += u'\n';
        } else if (local == "cr") {
            out += u'\n';
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<SectionOffsets> SectionOffsetsInMainPart(const std::string& xml, const std::vector<int>& starts) {
    if (starts.empty()) return std::nullopt;
    auto doc = ooxml::XmlDoc::Parse(xml);
    xmlNode* body = doc ? BodyOf(*doc) : nullptr;
    if (!body) return std::nullopt;
    SectionOffsets out;
    std::size_t next = 0;  // the next start to place
    int element = 0;       // the index of the element the scan comes to
    for (xmlNode* c = body->children; c && next < starts.size(); c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        while (next < starts.size() && element == starts[next]) {
            out.at.push_back(static_cast<int>(out.before.size()));
            ++next;
        }
        if (next == starts.size()) break;
        // Only paragraphs stand before the last start: a table's cells would be read out otherwise.
        if (!Is(c, Ns::W, "p") || !AppendParagraphContent(c, out.before)) return std::nullopt;
        out.before += u'\n';
        ++element;
    }
    while (next < starts.size() && element == starts[next]) {
        out.at.push_back(static_cast<int>(out.before.size()));
        ++next;
    }
    // The cursor is moved by a count the engine holds in 16 bits.
    if (next != starts.size() || out.before.size() > 32767) return std::nullopt;
    return out;
}

std::optional<std::vector<int>> LinkParagraphsInMainPart(const std::string& xml) {
    auto doc = ooxml::XmlDoc::Parse(xml);
    xmlNode* body = doc ? BodyOf(*doc) : nullptr;
    if (!body) return std::nullopt;
    std::vector<int> out;
    int index = 0;
    for (xmlNode* c = body->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (Is(c, Ns::W, "sectPr")) return out;
        if (!Is(c, Ns::W, "p")) return std::nullopt;
        // A paragraph within one (a text box's) would end this one early.
        if (!ooxml::Descendants(c, Ns::W, "p").empty()) return std::nullopt;
        const bool link = AnyElement(c, [](const xmlNode* n) {
            if (Is(n, Ns::W, "hyperlink")) return true;
            const std::string code = Is(n, Ns::W, "instrText")   ? ooxml::Text(n)
                                     : Is(n, Ns::W, "fldSimple") ? ooxml::Attr(n, Ns::W, "instr")
                                                                 : std::string();
            return code.find("HYPERLINK") != std::string::npos;
        });
        if (link) out.push_back(index);
        ++index;
    }
    return out;
}

// ---- what the parts of a package say about its document ----

namespace {

bool IsDrawing(const xmlNode* n) {
    return Is(n, Ns::W, "drawing") || Is(n, Ns::W, "pict") || Is(n, Ns::W, "object") || Is(n, Ns::W, "control") ||
           ooxml::NsOf(n) == Ns::V;
}

// What one walk over a part finds.
struct PartMarks {
    bool drawing = false, floating = false, textBox = false, frame = false, table = false, deletion = false;
    bool run = false, field = false, noteMark = false, otherAnchor = false, lineBreak = false, picture = false;
    int drawings = 0, inline_ = 0, sections = 0;
};

PartMarks MarksOf(xmlNode* root) {
    PartMarks m;
    ooxml::Walk(root, [&](xmlNode* n) {
        if (n->type != XML_ELEMENT_NODE) return true;
        if (IsDrawing(n)) m.drawing = true;
        if (IsDrawing(n) && !Is(n, Ns::W, "drawing")) m.picture = true;
        if (Is(n, Ns::W, "drawing")) ++m.drawings;
        if (Is(n, Ns::WP, "inline")) ++m.inline_;
        if (Is(n, Ns::WP, "anchor")) m.floating = true;
        if (IsTextBox(n)) m.textBox = true;
        if (Is(n, Ns::W, "framePr") || Is(n, Ns::W, "tblpPr")) m.frame = true;
        if (Is(n, Ns::W, "tbl") || Is(n, Ns::W, "altChunk")) m.table = true;
        if (Is(n, Ns::W, "del") || Is(n, Ns::W, "moveFrom")) m.deletion = true;
        if (Is(n, Ns::W, "r")) m.run = true;
        if (Is(n, Ns::W, "fldChar") || Is(n, Ns::W, "fldSimple")) m.field = true;
        if (Is(n, Ns::W, "footnoteReference") || Is(n, Ns::W, "endnoteReference")) m.noteMark = true;
        if (Is(n, Ns::W, "commentReference") || Is(n, Ns::W, "sym")) m.otherAnchor = true;
        if (Is(n, Ns::W, "cr")) m.lineBreak = true;
        if (Is(n, Ns::W, "br") && BreakType(n) != "page" && BreakType(n) != "column") m.lineBreak = true;
        return true;
    });
    // Sections are counted through every branch, and a tracked change of section properties counts as one more:
    // the count is then too high, never too low.
    m.sections = static_cast<int>(ooxml::Descendants(root, Ns::W, "sectPr").size()) + (Is(root, Ns::W, "sectPr") ? 1 : 0);
    return m;
}

// A switch element that is on: present, without a value that turns it off.
bool SwitchOn(const xmlNode* n) {
    if (!n) return false;
    const std::string v = ooxml::Attr(n, Ns::W, "val");
    return v != "0" && v != "false" && v != "off";
}

}  // namespace

PackageText ScanPackageText(const std::string& package) {
    // Past this a part is not read through: the document takes the search that checks every match.
    constexpr std::uint64_t kPartLimit = 4u << 20;
    auto p = ooxml::Package::Open(package);
    if (!p || p->MainPart().empty()) return {};
    using ooxml::RelType;
    const std::string main = p->MainPart();
    auto read = [&](const std::string& part) -> std::optional<std::string> {
        const auto claimed = p->Zip().ClaimedSize(p->Member(part));
        if (!claimed || *claimed > kPartLimit) return std::nullopt;
        return p->Read(part);
    };
    auto parse = [&](const std::string& part) -> std::unique_ptr<ooxml::XmlDoc> {
        const auto bytes = read(part);
        return bytes ? ooxml::XmlDoc::Parse(*bytes) : nullptr;
    };
    const auto mainXml = read(main);
    const auto mainDoc = mainXml ? ooxml::XmlDoc::Parse(*mainXml) : nullptr;
    if (!mainDoc) return {};
    PackageText out;
    const PartMarks body = MarksOf(mainDoc->Root());
    bool may = body.textBox || body.frame || body.deletion;
    bool tables = body.table, headerDrawings = false, deletions = body.deletion;
    // Headers and footers: text (a run or a simple field) is text beside the main text; drawings, text boxes and
    // frames are what the header drawings tell.
    for (const std::string& part : MainPartRelated(*p, {RelType::Header, RelType::Footer})) {
        const auto doc = parse(part);
        if (!doc) return {};
        const PartMarks m = MarksOf(doc->Root());
        may = may || m.run || m.field;
        headerDrawings = headerDrawings || m.drawing || m.textBox || m.frame;
        tables = tables || m.table;
    }
    // Every package has its separator notes (typed); a note without a type is the user's.
    for (const std::string& part : MainPartRelated(*p, {RelType::Footnotes, RelType::Endnotes})) {
        const auto doc = parse(part);
        if (!doc) return {};
        for (xmlNode* note : ooxml::Children(doc->Root()))
            if ((Is(note, Ns::W, "footnote") || Is(note, Ns::W, "endnote")) && !ooxml::HasAttr(note, Ns::W, "type"))
                may = true;
        tables = tables || MarksOf(doc->Root()).table;
    }
    // Tracked, a replacement leaves the replaced text behind as a deletion.
    bool settingsRead = false;
    for (const std::string& part : MainPartRelated(*p, {RelType::Settings})) {
        const auto doc = parse(part);
        if (!doc) continue;
        settingsRead = true;
        if (SwitchOn(ooxml::Child(doc->Root(), Ns::W, "trackRevisions"))) deletions = true;
    }
    may = may || (settingsRead && deletions);
    out.textBesideBody = may;
    // Pictures in the line (a drawing that is inline, every one of them) anchor nothing that floats.
    out.drawings = body.floating || body.textBox || body.picture || body.drawings != body.inline_;
    out.notes = body.noteMark;
    out.anchors = body.drawing || body.noteMark || body.field || body.otherAnchor || body.table || body.sections > 1;
    out.sections = body.sections;
    out.headerDrawings = headerDrawings;
    out.lineBreaks = body.lineBreak;
    out.sectionStarts = SectionStartsInMainPart(*mainXml);
    if (out.sectionStarts && !out.sectionStarts->empty())
        out.sectionOffsets = SectionOffsetsInMainPart(*mainXml, *out.sectionStarts);
    out.linkParagraphs = LinkParagraphsInMainPart(*mainXml);
    out.tables = tables;
    out.deletions = deletions || !settingsRead;
    return out;
}

// ---- settings ----

std::string XmlAttr(const std::string& v) {
    std::string out;
    for (char c : v) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// The namespace and local name of a "w:name" asked for; any other prefix is taken as no namespace.
std::pair<Ns, std::string> NameOf(const std::string& name) {
    if (name.rfind("w:", 0) == 0) return {Ns::W, name.substr(2)};
    return {Ns::Other, name};
}

std::string AttributeKey(const xmlAttr* a) {
    const std::string local = reinterpret_cast<const char*>(a->name);
    if (!a->ns) return local;
    if (ooxml::NsOfUri(reinterpret_cast<const char*>(a->ns->href)) == Ns::W) return "w:" + local;
    return (a->ns->prefix ? reinterpret_cast<const char*>(a->ns->prefix) + std::string(":") : std::string()) + local;
}

xmlNode* FirstElement(xmlNode* root, Ns ns, const std::string& local) {
    xmlNode* found = nullptr;
    ooxml::WalkAll(root, [&](xmlNode* n) {
        if (!found && Is(n, ns, local)) found = n;
        return !found;
    });
    return found;
}

}  // namespace

std::map<std::string, std::string> ElementAttributes(const std::string& xml, const std::string& name) {
    std::map<std::string, std::string> out;
    auto doc = ooxml::XmlDoc::Parse(xml);
    if (!doc) return out;
    const auto [ns, local] = NameOf(name);
    xmlNode* element = FirstElement(doc->Root(), ns, local);
    if (!element) return out;
    for (const xmlAttr* a = element->properties; a; a = a->next) {
        xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
        out[AttributeKey(a)] = v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
    }
    return out;
}

std::optional<std::string> WithWriteProtection(const std::string& settings,
                                               const std::map<std::string, std::string>& hash) {
    auto doc = ooxml::XmlDoc::Parse(settings);
    if (!doc || !Is(doc->Root(), Ns::W, "settings")) return std::nullopt;
    xmlNode* root = doc->Root();
    std::string recommended;
    bool hadRecommendation = false;
    for (xmlNode* old : ooxml::Descendants(root, Ns::W, "writeProtection")) {
        if (!hadRecommendation && ooxml::HasAttr(old, Ns::W, "recommended")) {
            recommended = ooxml::Attr(old, Ns::W, "recommended");
            hadRecommendation = true;
        }
        xmlUnlinkNode(old);
        xmlFreeNode(old);
    }
    auto* element = xmlNewDocNode(doc->Doc(), root->ns, reinterpret_cast<const xmlChar*>("writeProtection"), nullptr);
    auto set = [&](const std::string& name, const std::string& value) {
        xmlNewNsProp(element, root->ns, reinterpret_cast<const xmlChar*>(name.c_str()),
                     reinterpret_cast<const xmlChar*>(value.c_str()));
    };
    if (hadRecommendation) set("recommended", recommended);
    for (const char* name :
         {"cryptProviderType", "cryptAlgorithmClass", "cryptAlgorithmType", "cryptAlgorithmSid", "cryptSpinCount",
          "hash", "salt", "algorithmName", "hashValue", "saltValue", "spinCount"}) {
        auto it = hash.find(name);
        if (it != hash.end() && !it->second.empty()) set(name, it->second);
    }
    if (!element->properties) {
        xmlFreeNode(element);
    } else if (root->children) {
        xmlAddPrevSibling(root->children, element);
    } else {
        xmlAddChild(root, element);
    }
    return doc->Serialize();
}

}  // namespace word::office
