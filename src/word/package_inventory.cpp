// The inventory of a Word package (.docx, .docm), read from its XML parts story by story: the main text, each
// header and footer a section names (with its section and pages), the notes and the comments.
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <set>

#include "word/inventory.h"
#include "word/inventory_text.h"

namespace word {

namespace {

using inventory::AppendUtf8;
using inventory::Fold;
using inventory::HyperlinkFieldAddress;

// ---------------------------------------------------------------------------------------------------------------
// XML: a forward scan over tags and text, enough for the WordprocessingML parts.

struct Tag {
    std::string name;  // prefixed as written
    std::string attrs;
    bool end = false;    // </name>
    bool empty = false;  // <name/>
};

std::string DecodeEntities(const std::string& s) {
    if (s.find('&') == std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out.push_back(s[i]);
            continue;
        }
        const size_t semi = s.find(';', i);
        if (semi == std::string::npos || semi - i > 12) {
            out.push_back('&');
            continue;
        }
        const std::string e = s.substr(i + 1, semi - i - 1);
        if (e == "amp") out.push_back('&');
        else if (e == "lt") out.push_back('<');
        else if (e == "gt") out.push_back('>');
        else if (e == "quot") out.push_back('"');
        else if (e == "apos") out.push_back('\'');
        else if (!e.empty() && e[0] == '#') {
            const bool hex = e.size() > 1 && (e[1] == 'x' || e[1] == 'X');
            const std::uint32_t cp =
                static_cast<std::uint32_t>(std::strtoul(e.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
            AppendUtf8(out, cp);
        } else {
            out.append(s, i, semi - i + 1);
        }
        i = semi;
    }
    return out;
}

std::string Attr(const std::string& attrs, const std::string& name) {
    for (size_t at = 0; (at = attrs.find(name, at)) != std::string::npos; at += name.size()) {
        if (at > 0 && !std::isspace(static_cast<unsigned char>(attrs[at - 1]))) continue;
        size_t p = at + name.size();
        while (p < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[p]))) ++p;
        if (p >= attrs.size() || attrs[p] != '=') continue;
        ++p;
        while (p < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[p]))) ++p;
        if (p >= attrs.size() || (attrs[p] != '"' && attrs[p] != '\'')) continue;
        const char q = attrs[p];
        const size_t close = attrs.find(q, p + 1);
        if (close == std::string::npos) return "";
        return DecodeEntities(attrs.substr(p + 1, close - p - 1));
    }
    return "";
}

// An on/off property: present and not switched off.
bool On(const Tag& t) {
    const std::string v = Attr(t.attrs, "w:val");
    return v != "0" && v != "false" && v != "off";
}

// Calls `onTag` for every element tag and `onText` for the text between tags, in order.
template <class OnTag, class OnText>
void ScanXml(const std::string& xml, OnTag onTag, OnText onText) {
    size_t i = 0;
    const size_t n = xml.size();
    while (i < n) {
        if (xml[i] != '<') {
            const size_t next = xml.find('<', i);
            const size_t stop = next == std::string::npos ? n : next;
            onText(std::string_view(xml).substr(i, stop - i));
            i = stop;
            continue;
        }
        if (xml.compare(i, 4, "<!--") == 0) {
            const size_t e = xml.find("-->", i + 4);
            i = e == std::string::npos ? n : e + 3;
            continue;
        }
        if (xml.compare(i, 9, "<![CDATA[") == 0) {
            const size_t e = xml.find("]]>", i + 9);
            const size_t stop = e == std::string::npos ? n : e;
            onText(std::string_view(xml).substr(i + 9, stop - i - 9));
            i = e == std::string::npos ? n : e + 3;
            continue;
        }
        if (i + 1 < n && (xml[i + 1] == '?' || xml[i + 1] == '!')) {
            const size_t e = xml.find('>', i);
            i = e == std::string::npos ? n : e + 1;
            continue;
        }
        // Find the tag's end outside quoted attribute values.
        size_t j = i + 1;
        char quote = 0;
        for (; j < n; ++j) {
            if (quote) {
                if (xml[j] == quote) quote = 0;
            } else if (xml[j] == '"' || xml[j] == '\'') {
                quote = xml[j];
            } else if (xml[j] == '>') {
                break;
            }
        }
        if (j >= n) break;
        Tag t;
        size_t p = i + 1;
        if (xml[p] == '/') {
            t.end = true;
            ++p;
        }
        size_t nameEnd = p;
        while (nameEnd < j && !std::isspace(static_cast<unsigned char>(xml[nameEnd])) && xml[nameEnd] != '/')
            ++nameEnd;
        t.name = xml.substr(p, nameEnd - p);
        size_t attrEnd = j;
        if (attrEnd > nameEnd && xml[attrEnd - 1] == '/') {
            t.empty = true;
            --attrEnd;
        }
        t.attrs = xml.substr(nameEnd, attrEnd > nameEnd ? attrEnd - nameEnd : 0);
        onTag(t);
        i = j + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The package

struct Package {
    zip_t* z = nullptr;
    ~Package() {
        if (z) zip_discard(z);
    }
    std::optional<std::string> Member(const std::string& name) const {
        zip_stat_t st;
        if (zip_stat(z, name.c_str(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
        zip_file_t* f = zip_fopen(z, name.c_str(), ZIP_FL_NOCASE);
        if (!f) return std::nullopt;
        std::string bytes(static_cast<size_t>(st.size), '\0');
        const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(st.size)) return std::nullopt;
        return bytes;
    }
};


// The relationship types this reader follows, transitional and strict, by their last segment; "" for any type
// outside the two namespaces (a type only ends like one of them).
std::string RelKind(const std::string& type) {
    static const char* const kPrefixes[] = {
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
        "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    };
    for (const char* p : kPrefixes) {
        const size_t n = std::strlen(p);
        if (type.size() > n && type.compare(0, n, p) == 0 && type.find('/', n) == std::string::npos)
            return type.substr(n);
    }
    return "";
}

struct Rel {
    std::string kind;  // RelKind of its type
    std::string target;
};
using Rels = std::map<std::string, Rel>;

// One part's relationships by id.
Rels Relationships(const std::string& rels) {
    Rels out;
    ScanXml(
        rels,
        [&](const Tag& t) {
            if (!t.end && (t.name == "Relationship" || (t.name.size() > 13 &&
                                                        t.name.compare(t.name.size() - 13, 13, ":Relationship") == 0)))
                out[Attr(t.attrs, "Id")] = {RelKind(Attr(t.attrs, "Type")), Attr(t.attrs, "Target")};
        },
        [](std::string_view) {});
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

    int fallback = 0;    // inside mc:Fallback: the same content again, for older readers
    int delText = 0;     // inside a tracked deletion's text
    int rubyText = 0;    // inside a phonetic guide's own text (w:rt): not the story's characters
    int separator = 0;   // inside a note separator, which every package carries
    struct OpenField {
        std::string instr;
        bool result = false;
        size_t index = std::string::npos;  // in st.fields, once its kind is known
    };
    std::vector<OpenField> fields;
    bool inT = false;
    bool inInstr = false;
    std::string para;
    std::vector<std::string> boxParas;
    // The text so far of each paragraph a text box stands in, outermost first: inside a text box's content while
    // not empty (the box's own paragraphs come between).
    std::vector<std::string> heldParas;
    // The drawing open (w:drawing, w:pict, w:object): what it holds, to class it at its end.
    int drawingDepth = 0;
    int drawingPictures = 0, drawingBoxes = 0, drawingObjects = 0;
    bool inObject = false;
    bool sectionMark = false;  // the open paragraph carries a section break
    int section = 0;           // the section whose properties are open (main text)

    bool InFieldResult() const {
        for (const auto& f : fields)
            if (f.result) return true;
        return false;
    }

    void Picture() {
        if (inObject) return;  // an object's picture is how it shows, not a picture of its own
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

    void Tag(const word::Tag& t) {
        const std::string& n = t.name;
        if (n == "mc:Fallback") {
            if (t.empty) return;
            fallback += t.end ? -1 : 1;
            return;
        }
        if (fallback > 0) return;
        if (n == "w:footnote" || n == "w:endnote") {
            if (t.empty) return;
            if (t.end) {
                separator = 0;
                return;
            }
            const std::string kind = Attr(t.attrs, "w:type");
            separator = !kind.empty() && kind != "normal";
            if (!separator) ++(n == "w:footnote" ? inv.footnotes : inv.endnotes);
            return;
        }
        if (separator) return;
        if (n == "w:comment" && !t.end) {
            ++inv.comments;
            return;
        }
        if (n == "w:txbxContent") {
            if (t.empty) return;
            if (!t.end) {
                if (heldParas.empty()) boxParas.clear();
                heldParas.push_back(std::move(para));
                para.clear();
                return;
            }
            if (heldParas.empty()) return;  // an end without its start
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
            return;
        }
        if (n == "w:p") {
            if (t.end || t.empty) {
                if (!heldParas.empty()) {
                    boxParas.push_back(para);
                } else if (main && sectionMark && Fold(para).empty()) {
                    // An empty paragraph that carries a section break is the break, and the empty ones just
                    // before it are where writers differ (one merges them into the break): none is counted.
                    while (!st.paragraphs.empty() && Fold(st.paragraphs.back()).empty()) st.paragraphs.pop_back();
                } else {
                    st.paragraphs.push_back(para);
                }
                sectionMark = false;
            }
            para.clear();
            return;
        }
        if (n == "w:t") {
            inT = !t.end && !t.empty;
            return;
        }
        if (n == "w:delText") {
            delText = !t.end && !t.empty;
            return;
        }
        if (n == "w:rt") {
            if (!t.empty) rubyText += t.end ? -1 : 1;
            return;
        }
        if (n == "w:ruby" && !t.end) {
            ++st.ruby;
            return;
        }
        if (n == "w:sdt" && !t.end && !t.empty) {
            ++st.contentControls;
            return;
        }
        if (n == "w:bookmarkStart" && !t.end) {
            // Names that begin with "_" are the writers' own (the last edit, table-of-contents targets).
            const std::string name = Attr(t.attrs, "w:name");
            if (!name.empty() && name[0] != '_') ++st.bookmarks;
            return;
        }
        if (n == "w:pageBreakBefore" && !t.end) {
            if (On(t)) ++st.pageBreaks;
            return;
        }
        if ((n == "w:tab" || n == "w:ptab") && !t.end && !InFieldResult()) {
            para += "\t";
            return;
        }
        if ((n == "w:br" || n == "w:cr") && !t.end && !InFieldResult()) {
            const std::string type = Attr(t.attrs, "w:type");
            if (type == "page") ++st.pageBreaks;
            if (type == "column") ++st.columnBreaks;
            para += "\n";
            return;
        }
        if (n == "w:tbl" && !t.end && !t.empty) {
            ++st.tables;
            return;
        }
        if (n == "w:fldSimple") {
            if (!t.end) {
                OpenField f{Attr(t.attrs, "w:instr"), true};
                Record(f);
                if (!t.empty) fields.push_back(f);
            } else if (!fields.empty()) {
                fields.pop_back();
            }
            return;
        }
        if (n == "w:fldChar" && !t.end) {
            const std::string type = Attr(t.attrs, "w:fldCharType");
            if (type == "begin") {
                fields.emplace_back();
            } else if (type == "separate" && !fields.empty()) {
                Record(fields.back());
                fields.back().result = true;
            } else if (type == "end" && !fields.empty()) {
                Record(fields.back());
                fields.pop_back();
            }
            return;
        }
        if (n == "w:instrText") {
            inInstr = !t.end && !t.empty;
            return;
        }
        if (n == "w:hyperlink" && !t.end) {
            std::string address;
            const std::string id = Attr(t.attrs, "r:id");
            if (!id.empty()) {
                auto it = rels.find(id);
                address = it != rels.end() ? it->second.target : "";
            }
            const std::string anchor = Attr(t.attrs, "w:anchor");
            if (!anchor.empty()) address += "#" + anchor;
            if (!address.empty()) st.hyperlinks.push_back(address);
            return;
        }
        if (n == "w:drawing" || n == "w:pict" || n == "w:object") {
            if (t.empty) return;
            if (!t.end) {
                if (drawingDepth++ == 0) drawingPictures = drawingBoxes = drawingObjects = 0;
                if (n == "w:object") inObject = true;
            } else {
                if (n == "w:object") inObject = false;
                if (--drawingDepth == 0 && drawingPictures == 0 && drawingBoxes == 0 && drawingObjects == 0)
                    ++st.drawings;  // a shape, a chart: neither picture, text box nor object
            }
            return;
        }
        if (n == "o:OLEObject" && !t.end) {
            ++st.objects;
            ++drawingObjects;
            return;
        }
        if ((n == "pic:pic" || n == "v:imagedata") && !t.end) {
            Picture();
            return;
        }
        if (n == "wp:docPr" && !t.end) {
            const std::string d = Attr(t.attrs, "descr");
            if (!d.empty()) st.altTexts.push_back(d);
            return;
        }
        if ((n == "v:shape" || n == "v:rect" || n == "v:roundrect") && !t.end) {
            const std::string d = Attr(t.attrs, "alt");
            if (!d.empty()) st.altTexts.push_back(d);
            return;
        }
        if (!main) return;
        if (n == "w:sectPr" && !t.end) {
            section = ++inv.sections;
            sectionMark = heldParas.empty();
            return;
        }
        if ((n == "w:headerReference" || n == "w:footerReference") && !t.end && references) {
            const std::string type = Attr(t.attrs, "w:type");
            const PageKind page = type == "first" ? PageKind::First : type == "even" ? PageKind::Even : PageKind::Odd;
            references->push_back({n == "w:headerReference" ? StoryKind::Header : StoryKind::Footer, page, section,
                                   Attr(t.attrs, "r:id")});
            return;
        }
        if (n == "w:titlePg" && !t.end) {
            if (On(t)) {
                ++inv.firstPageSections;
                if (firstPageSections) firstPageSections->insert(section);
            }
            return;
        }
    }

    void Text(std::string_view s) {
        if (fallback > 0 || separator) return;
        if (inInstr) {
            if (!fields.empty()) fields.back().instr += DecodeEntities(std::string(s));
            return;
        }
        if (!inT || delText || rubyText) return;
        if (InFieldResult()) {
            // Writers refresh results: a field's result is its own, not the story's text.
            const std::string text = DecodeEntities(std::string(s));
            for (const auto& f : fields)
                if (f.result && f.index != std::string::npos) st.fields[f.index].result += text;
            return;
        }
        para += DecodeEntities(std::string(s));
    }
};

void WalkStory(const std::string& xml, StoryWalk& walk) {
    // Tracked former properties would be counted as sections: leave those subtrees out.
    int change = 0;
    ScanXml(
        xml,
        [&](const Tag& t) {
            if (t.name == "w:sectPrChange" || t.name == "w:pPrChange") {
                if (!t.empty) change += t.end ? -1 : 1;
                return;
            }
            if (change > 0) return;
            walk.Tag(t);
        },
        [&](std::string_view s) {
            if (change == 0) walk.Text(s);
        });
}

bool IsCompoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return in.gcount() == 8 && std::memcmp(head, kMagic, 8) == 0;
}

// A part's name from a target relative to the part `from` (or absolute), inside the package.
std::string PartName(const std::string& from, const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    const size_t slash = from.rfind('/');
    std::string p = (slash == std::string::npos ? "" : from.substr(0, slash + 1)) + target;
    while (p.find("/../") != std::string::npos) {
        const size_t up = p.find("/../");
        const size_t prev = p.rfind('/', up == 0 ? 0 : up - 1);
        p = (prev == std::string::npos ? "" : p.substr(0, prev + 1)) + p.substr(up + 4);
    }
    return p;
}

std::string RelsName(const std::string& part) {
    const size_t s = part.rfind('/');
    return (s == std::string::npos ? "" : part.substr(0, s + 1)) + "_rels/" + part.substr(s + 1) + ".rels";
}

}  // namespace

Inventory ReadPackageInventory(const std::string& path) {
    Inventory inv;
    if (IsCompoundFile(path)) {
        // An encrypted package is a compound file around the package: only its password says what it holds.
        inv.openPassword = true;
        return inv;
    }
    Package pkg;
    int error = 0;
    pkg.z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!pkg.z) return inv;
    // The main part: the root relationship of exactly the main document's type (the properties' types only
    // begin like it).
    std::string mainPart;
    for (const auto& [id, rel] : Relationships(pkg.Member("_rels/.rels").value_or("")))
        if (rel.kind == "officeDocument") mainPart = PartName("", rel.target);
    if (mainPart.empty()) mainPart = "word/document.xml";
    const auto main = pkg.Member(mainPart);
    if (!main) return inv;
    const Rels rels = Relationships(pkg.Member(RelsName(mainPart)).value_or(""));
    auto related = [&](const std::string& kind) {
        for (const auto& [id, rel] : rels)
            if (rel.kind == kind) return PartName(mainPart, rel.target);
        return std::string();
    };
    inv.read = true;

    if (const auto xml = pkg.Member(related("settings"))) {
        ScanXml(
            *xml,
            [&](const Tag& t) {
                if (t.end) return;
                if (t.name == "w:evenAndOddHeaders" && On(t)) inv.oddEvenHeaders = true;
                if (t.name == "w:documentProtection") {
                    const std::string e = Attr(t.attrs, "w:enforcement");
                    if (e == "1" || e == "true" || e == "on") inv.protection = true;
                }
                if (t.name == "w:writeProtection" &&
                    (!Attr(t.attrs, "w:hashValue").empty() || !Attr(t.attrs, "w:hash").empty()))
                    inv.modifyPassword = true;
            },
            [](std::string_view) {});
    }

    std::vector<StoryReference> references;
    std::set<int> firstPage;
    StoryWalk mainWalk{inv, inv, true, rels, &references, &firstPage};
    WalkStory(*main, mainWalk);

    // Each header and footer a section names, in the sections' order; a part named twice is read once.
    std::map<std::string, Story> read;
    for (const auto& ref : references) {
        auto it = rels.find(ref.id);
        if (it == rels.end() || (it->second.kind != "header" && it->second.kind != "footer")) continue;
        const std::string part = PartName(mainPart, it->second.target);
        auto have = read.find(part);
        if (have == read.end()) {
            const auto xml = pkg.Member(part);
            if (!xml) continue;
            const Rels partRels = Relationships(pkg.Member(RelsName(part)).value_or(""));
            Story st;
            StoryWalk walk{inv, st, false, partRels};
            WalkStory(*xml, walk);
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
    for (const auto& [kind, story] : {std::pair{"footnotes", StoryKind::Footnotes},
                                      std::pair{"endnotes", StoryKind::Endnotes},
                                      std::pair{"comments", StoryKind::Comments}}) {
        const std::string part = related(kind);
        if (part.empty()) continue;
        const auto xml = pkg.Member(part);
        if (!xml) continue;
        const Rels partRels = Relationships(pkg.Member(RelsName(part)).value_or(""));
        Story& st = inv.Add(story);
        StoryWalk walk{inv, st, false, partRels};
        WalkStory(*xml, walk);
    }
    return inv;
}

}  // namespace word
