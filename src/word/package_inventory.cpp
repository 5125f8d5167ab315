// The inventory of a Word package (.docx, .docm), read from its XML parts story by story: the main text, each
// header and footer a section names (with its section and pages), the notes and the comments. Parts are found by
// the package's relationships of exact types, names by namespace, an mc:AlternateContent through its chosen
// branch only.
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "word/inventory.h"
#include "word/inventory_text.h"
#include "word/ooxml/package.h"
#include "word/ooxml/xml.h"

namespace word {

namespace {

using inventory::Fold;
using inventory::HyperlinkFieldAddress;
using ooxml::Attr;
using ooxml::Is;
using ooxml::Ns;
using ooxml::RelType;

// An on/off property: present and not switched off.
bool On(const xmlNode* n) {
    const std::string v = Attr(n, Ns::W, "val");
    return v != "0" && v != "false" && v != "off";
}

// A part's relationships by id.
using Rels = std::map<std::string, ooxml::Relationship>;
Rels RelsOf(const ooxml::Package& pkg, const std::string& part) {
    Rels out;
    for (const auto& r : pkg.Relationships(part)) out.emplace(r.id, r);
    return out;
}

// A header or footer a section names.
struct StoryReference {
    StoryKind kind;
    PageKind page;
    int section;
    std::string id;
};

// What the reader keeps while walking one story part.
struct StoryWalk {
    Inventory& inv;
    Story& st;
    const bool main;  // the main text: sections are counted here
    const Rels& rels;
    std::vector<StoryReference>* references = nullptr;  // the main text: the headers and footers sections name
    std::set<int>* firstPageSections = nullptr;

    struct OpenField {
        std::string instr;
        bool result = false;
        size_t index = std::string::npos;  // in st.fields, once its kind is known
    };
    std::vector<OpenField> fields;
    std::string para;
    std::vector<std::string> boxParas;
    // The text so far of each paragraph a text box stands in, outermost first: inside a text box's content while
    // not empty (the box's own paragraphs come between).
    std::vector<std::string> heldParas;
    // The drawing open (w:drawing, w:pict, w:object): what it holds, to class it at its end.
    int drawingDepth = 0;
    int drawingPictures = 0, drawingBoxes = 0, drawingObjects = 0;
    int objectDepth = 0;
    bool sectionMark = false;  // the open paragraph carries a section break
    int section = 0;           // the section whose properties are open (main text)

    // Whether what comes now shows as the story's text: outside fields' results, which writers refresh, or in a
    // link's result, which is the link's own text.
    bool Shown() const {
        for (const auto& f : fields)
            if (f.result && (f.index == std::string::npos || st.fields[f.index].kind != FieldKind::Hyperlink))
                return false;
        return true;
    }

    void Picture() {
        if (objectDepth > 0) return;  // an object's picture is how it shows, not a picture of its own
        ++st.pictures;
        ++drawingPictures;
    }

    // The field's kind is known: it counts, and a HYPERLINK field's address with the links.
    void Record(OpenField& f) {
        if (f.index != std::string::npos) return;
        const std::string a = HyperlinkFieldAddress(f.instr);
        if (!a.empty()) st.hyperlinks.push_back(a);
        f.index = st.fields.size();
        st.fields.push_back({FieldKindOf(f.instr), ""});
    }

    void Characters(const std::string& text) {
        for (const auto& f : fields)
            if (f.result && f.index != std::string::npos) st.fields[f.index].result += text;
        if (Shown()) para += text;
    }

    // An element opens; returns whether what it holds is walked.
    bool Open(const xmlNode* n) {
        if (ooxml::NsOf(n) == Ns::W) return OpenW(n, ooxml::LocalName(n));
        if (Is(n, Ns::O, "OLEObject")) {
            ++st.objects;
            ++drawingObjects;
        } else if (Is(n, Ns::Pic, "pic") || Is(n, Ns::V, "imagedata")) {
            Picture();
        } else if (Is(n, Ns::WP, "docPr")) {
            const std::string d = Attr(n, Ns::Other, "descr");
            if (!d.empty()) st.altTexts.push_back(d);
        } else if (Is(n, Ns::V, "shape") || Is(n, Ns::V, "rect") || Is(n, Ns::V, "roundrect")) {
            const std::string d = Attr(n, Ns::Other, "alt");
            if (!d.empty()) st.altTexts.push_back(d);
        }
        return true;
    }

    bool OpenW(const xmlNode* n, std::string_view name) {
        if (name == "footnote" || name == "endnote") {
            // The separators every package carries have a type; a user's note has none (or "normal").
            const std::string kind = Attr(n, Ns::W, "type");
            if (!kind.empty() && kind != "normal") return false;
            ++(name == "footnote" ? inv.footnotes : inv.endnotes);
        } else if (name == "comment") {
            ++inv.comments;
        } else if (name == "txbxContent") {
            if (heldParas.empty()) boxParas.clear();
            heldParas.push_back(std::move(para));
            para.clear();
        } else if (name == "p") {
            para.clear();
        } else if (name == "t") {
            Characters(ooxml::Text(n));
            return false;
        } else if (name == "instrText") {
            if (!fields.empty()) fields.back().instr += ooxml::Text(n);
            return false;
        } else if (name == "delText" || name == "rt" || name == "sectPrChange" || name == "pPrChange" ||
                   name == "rPrChange") {
            // A tracked deletion, a phonetic guide's own text, former properties: not what the story shows.
            return false;
        } else if (name == "ruby") {
            ++st.ruby;
        } else if (name == "sdt") {
            ++st.contentControls;
        } else if (name == "bookmarkStart") {
            // Names that begin with "_" are the writers' own (the last edit, table-of-contents targets).
            const std::string mark = Attr(n, Ns::W, "name");
            if (!mark.empty() && mark[0] != '_') ++st.bookmarks;
        } else if (name == "pageBreakBefore") {
            if (On(n)) ++st.pageBreaks;
        } else if (name == "tab" || name == "ptab") {
            if (Shown()) para += "\t";
        } else if (name == "br" || name == "cr") {
            if (Shown()) {
                const std::string type = Attr(n, Ns::W, "type");
                if (type == "page") ++st.pageBreaks;
                if (type == "column") ++st.columnBreaks;
                para += "\n";
            }
        } else if (name == "tbl") {
            ++st.tables;
        } else if (name == "fldSimple") {
            OpenField f{Attr(n, Ns::W, "instr"), true};
            Record(f);
            fields.push_back(f);
        } else if (name == "fldChar") {
            const std::string type = Attr(n, Ns::W, "fldCharType");
            if (type == "begin") {
                fields.emplace_back();
            } else if (type == "separate" && !fields.empty()) {
                Record(fields.back());
                fields.back().result = true;
            } else if (type == "end" && !fields.empty()) {
                Record(fields.back());
                fields.pop_back();
            }
        } else if (name == "hyperlink") {
            std::string address;
            const std::string id = Attr(n, Ns::R, "id");
            if (!id.empty()) {
                auto it = rels.find(id);
                if (it != rels.end()) address = it->second.target;
            }
            const std::string anchor = Attr(n, Ns::W, "anchor");
            if (!anchor.empty()) address += "#" + anchor;
            if (!address.empty()) st.hyperlinks.push_back(address);
        } else if (name == "drawing" || name == "pict" || name == "object") {
            if (drawingDepth++ == 0) drawingPictures = drawingBoxes = drawingObjects = 0;
            if (name == "object") ++objectDepth;
        } else if (main && name == "sectPr") {
            section = ++inv.sections;
            sectionMark = heldParas.empty();
        } else if (main && (name == "headerReference" || name == "footerReference") && references) {
            const std::string type = Attr(n, Ns::W, "type");
            const PageKind page = type == "first" ? PageKind::First : type == "even" ? PageKind::Even : PageKind::Odd;
            references->push_back({name == "headerReference" ? StoryKind::Header : StoryKind::Footer, page, section,
                                   Attr(n, Ns::R, "id")});
        } else if (main && name == "titlePg") {
            if (On(n)) {
                ++inv.firstPageSections;
                if (firstPageSections) firstPageSections->insert(section);
            }
        }
        return true;
    }

    void Close(const xmlNode* n) {
        if (ooxml::NsOf(n) != Ns::W) return;
        const std::string_view name = ooxml::LocalName(n);
        if (name == "txbxContent") {
            if (heldParas.empty()) return;
            para = std::move(heldParas.back());
            heldParas.pop_back();
            if (heldParas.empty()) {
                ++st.textBoxes;
                ++drawingBoxes;
                std::string text;
                for (const auto& p : boxParas) {
                    if (!text.empty()) text += "\n";
                    text += p;
                }
                st.textBoxTexts.push_back(text);
            }
        } else if (name == "p") {
            if (!heldParas.empty()) {
                boxParas.push_back(para);
            } else if (main && sectionMark && Fold(para).empty()) {
                // An empty paragraph that carries a section break is the break, and the empty ones just before
                // it are where writers differ (one merges them into the break): none is counted.
                while (!st.paragraphs.empty() && Fold(st.paragraphs.back()).empty()) st.paragraphs.pop_back();
            } else {
                st.paragraphs.push_back(para);
            }
            sectionMark = false;
            para.clear();
        } else if (name == "fldSimple") {
            if (!fields.empty()) fields.pop_back();
        } else if (name == "drawing" || name == "pict" || name == "object") {
            if (name == "object") --objectDepth;
            if (--drawingDepth == 0 && drawingPictures == 0 && drawingBoxes == 0 && drawingObjects == 0)
                ++st.drawings;  // a shape, a chart: neither picture, text box nor object
        }
    }
};

// Every element below `node` in order, an mc:AlternateContent by its chosen branch.
void Visit(const xmlNode* node, StoryWalk& walk) {
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (Is(c, Ns::MC, "AlternateContent")) {
            if (const xmlNode* branch = ooxml::ChosenBranch(c)) Visit(branch, walk);
            continue;
        }
        if (walk.Open(c)) Visit(c, walk);
        walk.Close(c);
    }
}

bool IsCompoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return in.gcount() == 8 && std::memcmp(head, kMagic, 8) == 0;
}

std::unique_ptr<ooxml::XmlDoc> ParsePart(const ooxml::Package& pkg, const std::string& part, bool& unreadable) {
    if (part.empty()) return nullptr;
    ooxml::ReadError error = ooxml::ReadError::None;
    const auto bytes = pkg.Read(part, &error);
    if (!bytes) {
        if (error != ooxml::ReadError::Missing) unreadable = true;
        return nullptr;
    }
    auto doc = ooxml::XmlDoc::Parse(*bytes);
    if (!doc || !doc->Root()) unreadable = true;
    return doc;
}

std::string FirstRelated(const ooxml::Package& pkg, const std::string& part, RelType type) {
    const auto parts = pkg.RelatedParts(part, type);
    return parts.empty() ? std::string() : parts.front();
}

}  // namespace

Inventory ReadPackageInventory(const std::string& path) {
    Inventory inv;
    if (IsCompoundFile(path)) {
        // An encrypted package is a compound file around the package: only its password says what it holds.
        inv.openPassword = true;
        return inv;
    }
    const auto pkg = ooxml::Package::Open(path);
    if (!pkg || pkg->MainPart().empty()) return inv;
    const std::string& mainPart = pkg->MainPart();
    // A part of the document's stories over the caps or not well-formed: the package is not read here at all,
    // so that what it holds is not taken for lost (or for nothing).
    bool unreadable = false;
    const auto main = ParsePart(*pkg, mainPart, unreadable);
    if (!main) return inv;
    const Rels rels = RelsOf(*pkg, mainPart);

    if (const auto settings = ParsePart(*pkg, FirstRelated(*pkg, mainPart, RelType::Settings), unreadable)) {
        ooxml::Walk(settings->Root(), [&](xmlNode* n) {
            if (Is(n, Ns::W, "evenAndOddHeaders") && On(n)) inv.oddEvenHeaders = true;
            if (Is(n, Ns::W, "documentProtection")) {
                const std::string e = Attr(n, Ns::W, "enforcement");
                if (e == "1" || e == "true" || e == "on") inv.protection = true;
            }
            if (Is(n, Ns::W, "writeProtection") &&
                (!Attr(n, Ns::W, "hashValue").empty() || !Attr(n, Ns::W, "hash").empty()))
                inv.modifyPassword = true;
            return true;
        });
    }

    std::vector<StoryReference> references;
    std::set<int> firstPage;
    StoryWalk mainWalk{inv, inv, true, rels, &references, &firstPage};
    Visit(main->Root(), mainWalk);

    // Each header and footer a section names, in the sections' order; a part named twice is read once.
    std::map<std::string, Story> read;
    for (const auto& ref : references) {
        auto it = rels.find(ref.id);
        if (it == rels.end() || it->second.external ||
            !ooxml::IsType(it->second.type, ref.kind == StoryKind::Header ? RelType::Header : RelType::Footer))
            continue;
        const std::string& part = it->second.target;
        auto have = read.find(part);
        if (have == read.end()) {
            const auto xml = ParsePart(*pkg, part, unreadable);
            if (!xml) continue;
            const Rels partRels = RelsOf(*pkg, part);
            Story st;
            StoryWalk walk{inv, st, false, partRels};
            Visit(xml->Root(), walk);
            have = read.emplace(part, std::move(st)).first;
        }
        Story& st = inv.stories.emplace_back(have->second);
        st.kind = ref.kind;
        st.section = ref.section;
        st.page = ref.page;
        st.shown = ref.page == PageKind::First ? firstPage.count(ref.section) > 0
                   : ref.page == PageKind::Even ? inv.oddEvenHeaders
                                                : true;
    }

    // The notes and the comments, each part one story.
    for (const auto& [type, story] : {std::pair{RelType::Footnotes, StoryKind::Footnotes},
                                      std::pair{RelType::Endnotes, StoryKind::Endnotes},
                                      std::pair{RelType::Comments, StoryKind::Comments}}) {
        const std::string part = FirstRelated(*pkg, mainPart, type);
        const auto xml = ParsePart(*pkg, part, unreadable);
        if (!xml) continue;
        const Rels partRels = RelsOf(*pkg, part);
        Story& st = inv.Add(story);
        StoryWalk walk{inv, st, false, partRels};
        Visit(xml->Root(), walk);
    }
    if (unreadable) return Inventory{};
    inv.read = true;
    return inv;
}

}  // namespace word
