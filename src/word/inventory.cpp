#include "word/inventory.h"

#include <unicode/ucnv.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace word {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Text helpers

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// White space of every kind (tabs, breaks, no-break spaces) folded to one blank and trimmed: writers differ in
// how they keep it, and none of it is content a user would miss.
std::string Fold(const std::string& s) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if (c >= 0xC2 && c < 0xF0) {
            // The code point of a two- or three-byte sequence: spaces of every width count as blanks, and the
            // invisible ones (soft hyphen, zero widths, byte-order mark) as nothing.
            const bool three = c >= 0xE0;
            if (i + (three ? 2 : 1) < s.size()) {
                const std::uint32_t cp =
                    three ? ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                                (static_cast<unsigned char>(s[i + 2]) & 0x3F)
                          : ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
                len = three ? 3 : 2;
                if (cp == 0xAD || (cp >= 0x200B && cp <= 0x200D) || cp == 0xFEFF || cp == 0x2060) {
                    i += len;
                    continue;
                }
                space = cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
                        cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0x85;
            }
        }
        // A symbol font's characters, which writers keep either as the font's own code or moved to U+F0xx.
        if (c == 0xEF && i + 2 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0x80) {
            const std::uint32_t cp = 0xF000 | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                                     (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            if (cp >= 0xF020 && cp <= 0xF0FF) {
                std::string low;
                AppendUtf8(low, cp & 0xFF);
                if (cp == 0xF020) {
                    blank = true;
                } else {
                    if (blank && !out.empty()) out.push_back(' ');
                    blank = false;
                    out += low;
                }
                i += 3;
                continue;
            }
        }
        if (space) {
            blank = true;
        } else {
            if (blank && !out.empty()) out.push_back(' ');
            blank = false;
            out.append(s, i, len);
        }
        i += len;
    }
    return out;
}

// How many of `before` have no partner in `after` (each partner used once).
int MissingFrom(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::map<std::string, int> have;
    for (const auto& a : after) ++have[Fold(a)];
    int missing = 0;
    for (const auto& b : before) {
        const std::string key = Fold(b);
        if (key.empty()) continue;
        auto it = have.find(key);
        if (it != have.end() && it->second > 0) {
            --it->second;
        } else {
            ++missing;
        }
    }
    return missing;
}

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

// Relationship id → target of one part's relationships.
std::map<std::string, std::string> Relationships(const std::string& rels) {
    std::map<std::string, std::string> out;
    ScanXml(
        rels,
        [&](const Tag& t) {
            if (!t.end && (t.name == "Relationship" || t.name.size() > 13 &&
                                                           t.name.compare(t.name.size() - 13, 13, ":Relationship") == 0))
                out[Attr(t.attrs, "Id")] = Attr(t.attrs, "Target");
        },
        [](std::string_view) {});
    return out;
}

// The address a field's instruction links to ("" when it is no HYPERLINK field).
std::string HyperlinkFieldAddress(const std::string& instr) {
    std::istringstream in(instr);
    std::string word;
    in >> word;
    std::string upper = word;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "HYPERLINK") return "";
    std::string rest;
    std::getline(in, rest, '\0');
    std::string address, anchor;
    // Arguments: a quoted or bare address, and switches (\l "anchor" names a place in the document).
    size_t i = 0;
    auto next = [&]() -> std::string {
        while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
        if (i >= rest.size()) return "";
        std::string out;
        if (rest[i] == '"') {
            const size_t close = rest.find('"', i + 1);
            out = rest.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? rest.size() : close + 1;
        } else {
            const size_t start = i;
            while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
            out = rest.substr(start, i - start);
        }
        return out;
    };
    for (std::string a = next(); !a.empty(); a = next()) {
        if (a == "\\l") {
            anchor = next();
        } else if (a.size() == 2 && a[0] == '\\') {
            if (a == "\\o" || a == "\\t" || a == "\\*") next();
        } else if (address.empty()) {
            address = a;
        }
    }
    if (!anchor.empty()) address += "#" + anchor;
    return address;
}

// A SYMBOL field: one character written through a font, which writers may keep as the character itself.
bool IsSymbolField(const std::string& instr) {
    std::istringstream in(instr);
    std::string word;
    in >> word;
    for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word == "SYMBOL";
}

// What the reader keeps while walking one story part.
struct StoryWalk {
    enum class Kind { Main, HeaderFooter, Notes, Comments };
    Kind kind;
    Inventory& inv;
    const std::map<std::string, std::string>& rels;
    std::string storyText;  // the whole part's text (headers and footers)

    int fallback = 0;     // inside mc:Fallback: the same content again, for older readers
    int delText = 0;      // inside a tracked deletion's text
    int fieldDepth = 0;   // complex fields open
    std::vector<bool> fieldResult;  // per open complex field: past its separator
    int simpleField = 0;  // inside a w:fldSimple (its result)
    bool inT = false;
    bool inInstr = false;
    std::string instr;
    std::string para;
    std::vector<std::string> boxParas;
    // The text so far of each paragraph a text box stands in, outermost first: inside a text box's content while
    // not empty (the box's own paragraphs come between).
    std::vector<std::string> heldParas;
    // The drawing open (w:drawing or w:pict): what it holds, to class it at its end.
    int drawingDepth = 0;
    int drawingPictures = 0, drawingBoxes = 0;
    int vmlShapeDepth = 0;
    bool sectionMark = false;  // the open paragraph carries a section break

    bool InFieldResult() const {
        if (simpleField > 0) return true;
        for (bool r : fieldResult)
            if (r) return true;
        return false;
    }

    void Picture() {
        ++inv.pictures;
        if (kind == Kind::HeaderFooter) ++inv.headerFooterPictures;
        ++drawingPictures;
    }

    void Tag(const word::Tag& t) {
        const std::string& n = t.name;
        if (n == "mc:Fallback") {
            if (t.empty) return;
            fallback += t.end ? -1 : 1;
            return;
        }
        if (fallback > 0) return;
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
                ++inv.textBoxes;
                ++drawingBoxes;
                std::string text;
                for (const auto& p : boxParas) {
                    if (!text.empty()) text += "\n";
                    text += p;
                }
                inv.textBoxTexts.push_back(text);
            }
            return;
        }
        if (n == "w:p") {
            if (t.end || t.empty) {
                if (!heldParas.empty()) {
                    boxParas.push_back(para);
                } else if (kind == Kind::Main && sectionMark && Fold(para).empty()) {
                    // An empty paragraph that carries a section break is the break, and the empty ones just
                    // before it are where writers differ (one merges them into the break): none is counted.
                    while (!inv.paragraphs.empty() && Fold(inv.paragraphs.back()).empty()) inv.paragraphs.pop_back();
                } else if (kind == Kind::Main) {
                    inv.paragraphs.push_back(para);
                }
                sectionMark = false;
                if (kind == Kind::HeaderFooter && heldParas.empty()) {
                    if (!storyText.empty()) storyText += "\n";
                    storyText += para;
                }
                para.clear();
            } else {
                para.clear();
            }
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
        if ((n == "w:tab" || n == "w:ptab") && !t.end && !InFieldResult()) {
            para += "\t";
            return;
        }
        if ((n == "w:br" || n == "w:cr") && !t.end && !InFieldResult()) {
            para += "\n";
            return;
        }
        if (n == "w:tbl" && !t.end && !t.empty) {
            ++inv.tables;
            return;
        }
        if (n == "w:fldSimple") {
            if (!t.end) {
                ++inv.fields;
                const std::string a = HyperlinkFieldAddress(Attr(t.attrs, "w:instr"));
                if (!a.empty()) inv.hyperlinks.push_back(a);
            }
            if (!t.empty) simpleField += t.end ? -1 : 1;
            return;
        }
        if (n == "w:fldChar" && !t.end) {
            const std::string type = Attr(t.attrs, "w:fldCharType");
            if (type == "begin") {
                ++inv.fields;
                fieldResult.push_back(false);
                instr.clear();
            } else if (type == "separate") {
                if (!fieldResult.empty()) {
                    if (!fieldResult.back()) {
                        const std::string a = HyperlinkFieldAddress(instr);
                        if (!a.empty()) inv.hyperlinks.push_back(a);
                    }
                    fieldResult.back() = true;
                }
            } else if (type == "end") {
                if (!fieldResult.empty()) {
                    if (!fieldResult.back()) {
                        const std::string a = HyperlinkFieldAddress(instr);
                        if (!a.empty()) inv.hyperlinks.push_back(a);
                    }
                    fieldResult.pop_back();
                }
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
                address = it != rels.end() ? it->second : "";
            }
            const std::string anchor = Attr(t.attrs, "w:anchor");
            if (!anchor.empty()) address += "#" + anchor;
            if (!address.empty()) inv.hyperlinks.push_back(address);
            return;
        }
        if (n == "w:drawing" || n == "w:pict" || n == "w:object") {
            if (t.empty) return;
            if (!t.end) {
                if (drawingDepth++ == 0) drawingPictures = drawingBoxes = 0;
            } else if (--drawingDepth == 0 && drawingPictures == 0 && drawingBoxes == 0) {
                ++inv.drawings;  // a shape, a chart, an object: neither picture nor text box
            }
            return;
        }
        if (n == "pic:pic" && !t.end) {
            Picture();
            return;
        }
        if (n == "v:imagedata" && !t.end) {
            Picture();
            return;
        }
        if (n == "wp:docPr" && !t.end) {
            const std::string d = Attr(t.attrs, "descr");
            if (!d.empty()) inv.altTexts.push_back(d);
            return;
        }
        if ((n == "v:shape" || n == "v:rect" || n == "v:roundrect") && !t.end) {
            const std::string d = Attr(t.attrs, "alt");
            if (!d.empty()) inv.altTexts.push_back(d);
            return;
        }
        if (n == "w:sectPr" && !t.end && kind == Kind::Main) {
            ++inv.sections;
            sectionMark = heldParas.empty();
            return;
        }
        if (n == "w:titlePg" && !t.end && kind == Kind::Main) {
            if (On(t)) ++inv.firstPageSections;
            return;
        }
        if (n == "w:pPrChange" || n == "w:sectPrChange" || n == "w:rPrChange") {
            // Former properties of a tracked change: not what the document shows. Counted back below.
            return;
        }
    }

    void Text(std::string_view s) {
        if (fallback > 0) return;
        if (inInstr) {
            instr += DecodeEntities(std::string(s));
            return;
        }
        if (!inT || delText || InFieldResult()) return;
        para += DecodeEntities(std::string(s));
    }
};

void WalkStory(const std::string& xml, StoryWalk& walk) {
    // Tracked former section properties would be counted as sections: leave those subtrees out.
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
    // The main part as the package names it.
    std::string mainPart = "word/document.xml";
    if (auto rootRels = pkg.Member("_rels/.rels")) {
        std::string found;
        ScanXml(
            *rootRels,
            [&](const Tag& t) {
                if (!t.end && t.name == "Relationship" &&
                    Attr(t.attrs, "Type").find("/officeDocument") != std::string::npos)
                    found = Attr(t.attrs, "Target");
            },
            [](std::string_view) {});
        while (!found.empty() && found[0] == '/') found.erase(0, 1);
        if (!found.empty()) mainPart = found;
    }
    const auto main = pkg.Member(mainPart);
    if (!main) return inv;
    const size_t slash = mainPart.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : mainPart.substr(0, slash + 1);
    const std::string mainName = slash == std::string::npos ? mainPart : mainPart.substr(slash + 1);
    const auto rels = Relationships(pkg.Member(folder + "_rels/" + mainName + ".rels").value_or(""));
    auto partPath = [&](const std::string& target) {
        if (!target.empty() && target[0] == '/') return target.substr(1);
        std::string p = folder + target;
        // "../x" from the main part's folder.
        while (p.find("/../") != std::string::npos) {
            const size_t up = p.find("/../");
            const size_t prev = p.rfind('/', up == 0 ? 0 : up - 1);
            p = (prev == std::string::npos ? "" : p.substr(0, prev + 1)) + p.substr(up + 4);
        }
        return p;
    };
    inv.read = true;

    StoryWalk mainWalk{StoryWalk::Kind::Main, inv, rels};
    WalkStory(*main, mainWalk);

    // Headers and footers in the order the sections name them, each part once.
    std::vector<std::string> storyIds;
    ScanXml(
        *main,
        [&](const Tag& t) {
            if (!t.end && (t.name == "w:headerReference" || t.name == "w:footerReference")) {
                const std::string id = Attr(t.attrs, "r:id");
                if (std::find(storyIds.begin(), storyIds.end(), id) == storyIds.end()) storyIds.push_back(id);
            }
        },
        [](std::string_view) {});
    for (const auto& id : storyIds) {
        auto it = rels.find(id);
        if (it == rels.end()) continue;
        const std::string part = partPath(it->second);
        const auto xml = pkg.Member(part);
        if (!xml) continue;
        const size_t s = part.rfind('/');
        const std::string partRelsName =
            (s == std::string::npos ? "" : part.substr(0, s + 1)) + "_rels/" + part.substr(s + 1) + ".rels";
        const auto partRels = Relationships(pkg.Member(partRelsName).value_or(""));
        StoryWalk walk{StoryWalk::Kind::HeaderFooter, inv, partRels};
        WalkStory(*xml, walk);
        inv.headerFooterTexts.push_back(walk.storyText);
    }

    // Notes and comments: the parts the main part relates to by type.
    std::map<std::string, std::string> byType;
    if (auto relsXml = pkg.Member(folder + "_rels/" + mainName + ".rels")) {
        ScanXml(
            *relsXml,
            [&](const Tag& t) {
                if (t.end || t.name != "Relationship") return;
                const std::string type = Attr(t.attrs, "Type");
                const size_t s = type.rfind('/');
                byType[s == std::string::npos ? type : type.substr(s + 1)] = partPath(Attr(t.attrs, "Target"));
            },
            [](std::string_view) {});
    }
    auto storyRels = [&](const std::string& part) {
        const size_t s = part.rfind('/');
        return Relationships(
            pkg.Member((s == std::string::npos ? "" : part.substr(0, s + 1)) + "_rels/" + part.substr(s + 1) + ".rels")
                .value_or(""));
    };
    for (const char* type : {"footnotes", "endnotes"}) {
        auto it = byType.find(type);
        if (it == byType.end()) continue;
        const auto xml = pkg.Member(it->second);
        if (!xml) continue;
        const std::string tag = std::string("w:") + (std::strcmp(type, "footnotes") == 0 ? "footnote" : "endnote");
        int& count = std::strcmp(type, "footnotes") == 0 ? inv.footnotes : inv.endnotes;
        ScanXml(
            *xml,
            [&](const Tag& t) {
                if (t.end || t.name != tag) return;
                // The separators every package carries have a type; a user's note has none (or "normal").
                const std::string kind = Attr(t.attrs, "w:type");
                if (kind.empty() || kind == "normal") ++count;
            },
            [](std::string_view) {});
        const auto r = storyRels(it->second);
        StoryWalk walk{StoryWalk::Kind::Notes, inv, r};
        WalkStory(*xml, walk);
    }
    if (auto it = byType.find("comments"); it != byType.end()) {
        if (const auto xml = pkg.Member(it->second)) {
            ScanXml(
                *xml,
                [&](const Tag& t) {
                    if (!t.end && t.name == "w:comment") ++inv.comments;
                },
                [](std::string_view) {});
        }
    }
    if (auto it = byType.find("settings"); it != byType.end()) {
        if (const auto xml = pkg.Member(it->second)) {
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
    }
    return inv;
}

// ---------------------------------------------------------------------------------------------------------------
// RTF

namespace {

int CodePageOfCharset(int charset) {
    switch (charset) {
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;  // the document's own code page
    }
}

std::string DecodeBytes(const std::string& bytes, int codePage) {
    if (bytes.empty()) return "";
    const std::string name = codePage == 0       ? "windows-1252"
                             : codePage == 10000 ? "macintosh"
                             : codePage < 1000   ? "ibm-" + std::to_string(codePage)
                                                 : "windows-" + std::to_string(codePage);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        cnv = ucnv_open(("cp" + std::to_string(codePage)).c_str(), &status);
    }
    if (U_FAILURE(status) || !cnv) return bytes;
    std::vector<UChar> u(bytes.size() * 2 + 4);
    const int32_t n = ucnv_toUChars(cnv, u.data(), static_cast<int32_t>(u.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(cnv);
    if (U_FAILURE(status)) return bytes;
    std::string out;
    for (int32_t i = 0; i < n; ++i) {
        std::uint32_t cp = u[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

class RtfReader {
public:
    RtfReader(std::string rtf, Inventory& inv) : s_(std::move(rtf)), inv_(inv) {}

    void Run() {
        Group g;
        stack_.push_back(g);
        size_t i = 0;
        const size_t n = s_.size();
        while (i < n) {
            const char c = s_[i];
            if (c == '{') {
                FlushBytes();
                skipChars_ = 0;
                Group next = stack_.back();
                next.starred = false;
                next.fresh = true;
                next.shape = nullptr;  // set by the shape's own word
                next.opened = {};
                stack_.push_back(next);
                ++i;
                continue;
            }
            if (c == '}') {
                FlushBytes();
                skipChars_ = 0;
                CloseGroup();
                ++i;
                if (stack_.empty()) break;
                continue;
            }
            if (c == '\\') {
                i = ControlWord(i);
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            Group& g2 = stack_.back();
            g2.fresh = false;
            if (g2.skip) {
                ++i;
                continue;
            }
            if (g2.hexData) {
                ++i;
                continue;
            }
            if (skipChars_ > 0) {
                --skipChars_;
                ++i;
                continue;
            }
            pending_.push_back(c);
            ++i;
        }
        FlushBytes();
        while (!stack_.empty()) CloseGroup();
        EndParagraph(true);
    }

private:
    enum class Dest { Main, Header, Note, Comment, TextBox, FieldInst, FontTable, ShapeName, ShapeValue, Skip };
    struct ShapeState {
        bool picture = false;
        bool textBox = false;
        bool group = false;
        std::string text;
    };
    struct Group {
        Dest dest = Dest::Main;
        bool skip = false;     // content that is no text of the document
        bool starred = false;  // \* seen: an optional destination
        bool fresh = true;     // nothing but control words since the brace
        bool hexData = false;  // picture data
        bool duplicate = false;  // what a reader without shapes shows instead of them
        bool fieldResult = false;
        int uc = 1;
        int font = -1;
        bool inTable = false;  // \intbl in force for the paragraph
        int headerIndex = -1;
        std::shared_ptr<ShapeState> shape;    // the shape this group opened
        std::shared_ptr<ShapeState> inShape;  // the shape whose content this is
        std::shared_ptr<std::string> fieldInst;
        std::shared_ptr<std::string> propName;
        std::shared_ptr<std::string> propValue;
        struct Opened {
            bool header = false, note = false, comment = false, textBox = false, field = false, instr = false,
                 fontEntry = false, propName = false, propValue = false, prop = false;
        } opened;
    };

    void Text(const std::string& t) {
        if (t.empty()) return;
        Group& g = stack_.back();
        if (g.skip) return;
        switch (g.dest) {
            case Dest::Main:
                if (!g.fieldResult) mainPara_ += t;
                break;
            case Dest::Header:
                if (!g.fieldResult && g.headerIndex >= 0) inv_.headerFooterTexts[g.headerIndex] += t;
                break;
            case Dest::TextBox:
                if (!g.fieldResult && g.inShape) g.inShape->text += t;
                break;
            case Dest::FieldInst:
                if (g.fieldInst) *g.fieldInst += t;
                break;
            case Dest::FontTable:
                break;
            case Dest::ShapeName:
                if (g.propName) *g.propName += t;
                break;
            case Dest::ShapeValue:
                if (g.propValue) *g.propValue += t;
                break;
            default:
                break;
        }
    }

    void FlushBytes() {
        if (pending_.empty()) return;
        const Group& g = stack_.back();
        int cp = ansiCodePage_;
        if (auto it = fontCodePage_.find(g.font); it != fontCodePage_.end() && it->second != 0) cp = it->second;
        const std::string bytes = std::move(pending_);
        pending_.clear();
        bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char ch) { return (ch & 0x80) == 0; });
        Text(ascii ? bytes : DecodeBytes(bytes, cp));
    }

    void EndParagraph(bool atEnd = false) {
        const Group g = stack_.empty() ? Group{} : stack_.back();
        if (!g.inTable) inTable_ = false;
        if (g.dest == Dest::Main && !g.skip) {
            if (!atEnd || !mainPara_.empty()) inv_.paragraphs.push_back(mainPara_);
            mainPara_.clear();
        } else if (g.dest == Dest::Header && g.headerIndex >= 0 && !g.skip) {
            inv_.headerFooterTexts[g.headerIndex] += "\n";
        } else if (g.dest == Dest::TextBox && g.inShape && !g.skip) {
            g.inShape->text += "\n";
        }
    }

    void CloseGroup() {
        Group g = stack_.back();
        stack_.pop_back();
        const auto& o = g.opened;
        if (o.fontEntry && g.font >= 0) fontCodePage_[g.font] = fontCharsetCodePage_;
        if (o.field) {
            // nothing: counted at its opening
        }
        if (o.instr && g.fieldInst) {
            const std::string a = HyperlinkFieldAddress(*g.fieldInst);
            if (!a.empty()) inv_.hyperlinks.push_back(a);
            if (IsSymbolField(*g.fieldInst) && !stack_.empty()) {
                // The character is the field's: its result may be empty, and writers keep the character alone.
                --inv_.fields;
                std::istringstream in(*g.fieldInst);
                std::string word, code;
                in >> word >> code;
                const long cp = std::strtol(code.c_str(), nullptr, code.rfind("0x", 0) == 0 ? 16 : 10);
                std::string ch;
                if (cp > 0) AppendUtf8(ch, static_cast<std::uint32_t>(cp));
                Text(ch);
            }
        }
        if (o.prop && g.propName && g.propValue && !g.duplicate) {
            if (*g.propName == "wzDescription" && !g.propValue->empty()) inv_.altTexts.push_back(*g.propValue);
            if (*g.propName == "pib" && g.inShape) g.inShape->picture = true;
            if (*g.propName == "fPseudoInline" && g.inShape) g.inShape->picture = true;
        }
        if (g.shape) {
            auto& sh = *g.shape;
            if (sh.group) {
                // a group counts by its members
            } else if (sh.textBox) {
                ++inv_.textBoxes;
                std::string text = sh.text;
                while (!text.empty() && text.back() == '\n') text.pop_back();
                inv_.textBoxTexts.push_back(text);
            } else if (sh.picture) {
                ++inv_.pictures;
                if (g.dest == Dest::Header || headerDepth_ > 0) ++inv_.headerFooterPictures;
            } else {
                ++inv_.drawings;
            }
        }
        if (o.header) --headerDepth_;
    }

    // A picture outside shapes ({\*\shppict{\pict …}} or a bare \pict).
    void LoosePicture() {
        Group& g = stack_.back();
        if (g.inShape) {
            g.inShape->picture = true;
            return;
        }
        ++inv_.pictures;
        if (headerDepth_ > 0) ++inv_.headerFooterPictures;
    }

    size_t ControlWord(size_t i) {
        const size_t n = s_.size();
        if (i + 1 >= n) return n;
        const char c = s_[i + 1];
        Group& g = stack_.back();
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            // Control symbols.
            if (c == '\'') {
                if (i + 3 < n + 0 && !g.skip && !g.hexData) {
                    const std::string hex = s_.substr(i + 2, 2);
                    if (skipChars_ > 0) {
                        --skipChars_;
                    } else {
                        pending_.push_back(static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)));
                    }
                }
                return i + 4;
            }
            FlushBytes();
            if (c == '*') {
                g.starred = true;
                return i + 2;
            }
            if (c == '~') Text(" ");
            if (c == '\\' || c == '{' || c == '}') {
                if (skipChars_ > 0) {
                    --skipChars_;
                } else {
                    Text(std::string(1, c));
                }
            }
            if (c == '\n' || c == '\r') EndParagraph();
            if (c == '_') Text("-");
            return i + 2;
        }
        size_t j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(s_[j]))) ++j;
        const std::string word = s_.substr(i + 1, j - i - 1);
        bool hasParam = false;
        long param = 0;
        if (j < n && (s_[j] == '-' || std::isdigit(static_cast<unsigned char>(s_[j])))) {
            size_t k = j + (s_[j] == '-' ? 1 : 0);
            while (k < n && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
            param = std::strtol(s_.substr(j, k - j).c_str(), nullptr, 10);
            hasParam = true;
            j = k;
        }
        if (j < n && s_[j] == ' ') ++j;
        if (word == "bin" && hasParam) return std::min(n, j + static_cast<size_t>(std::max(0L, param)));
        if (word != "u") FlushBytes();
        Apply(word, hasParam, param);
        return j;
    }

    void Destination(Dest d) {
        Group& g = stack_.back();
        g.dest = d;
    }

    void Apply(const std::string& w, bool hasParam, long param) {
        Group& g = stack_.back();
        const bool fresh = g.fresh;
        g.fresh = false;
        // Words that start a destination.
        if (fresh || g.starred) {
            if (w == "fonttbl") {
                g.dest = Dest::FontTable;
                return;
            }
            if (w == "header" || w == "footer" || w == "headerl" || w == "headerr" || w == "headerf" ||
                w == "footerl" || w == "footerr" || w == "footerf") {
                g.dest = Dest::Header;
                g.skip = false;
                g.opened.header = true;
                ++headerDepth_;
                g.headerIndex = static_cast<int>(inv_.headerFooterTexts.size());
                inv_.headerFooterTexts.emplace_back();
                return;
            }
            if (w == "footnote") {
                g.dest = Dest::Note;
                g.opened.note = true;
                ++inv_.footnotes;
                return;
            }
            if (w == "annotation") {
                g.dest = Dest::Comment;
                ++inv_.comments;
                return;
            }
            if (w == "shp" || w == "shpgrp") {
                g.shape = std::make_shared<ShapeState>();
                g.shape->group = w == "shpgrp";
                g.inShape = g.shape;
                return;
            }
            if (w == "shptxt") {
                if (g.inShape) g.inShape->textBox = true;
                g.dest = Dest::TextBox;
                g.skip = false;
                return;
            }
            if (w == "shprslt" || w == "nonshppict") {
                g.duplicate = true;
                g.skip = true;  // what a reader without shapes shows instead: the same content again
                g.dest = Dest::Skip;
                return;
            }
            if (w == "shpinst" || w == "shppict") {
                g.skip = false;
                return;
            }
            if (w == "pict") {
                if (!g.skip) LoosePicture();
                g.hexData = true;
                g.skip = true;
                return;
            }
            if (w == "field") {
                if (!g.skip) ++inv_.fields;
                return;
            }
            if (w == "fldinst") {
                g.dest = Dest::FieldInst;
                g.fieldInst = std::make_shared<std::string>();
                g.opened.instr = !g.skip;
                return;
            }
            if (w == "fldrslt") {
                g.fieldResult = true;
                return;
            }
            if (w == "sp") {
                g.opened.prop = true;
                g.propName = std::make_shared<std::string>();
                g.propValue = std::make_shared<std::string>();
                return;
            }
            if (w == "sn") {
                g.dest = Dest::ShapeName;
                g.skip = false;
                g.hexData = false;
                return;
            }
            if (w == "sv") {
                g.dest = Dest::ShapeValue;
                g.skip = false;
                g.hexData = false;
                return;
            }
            if (w == "info" || w == "stylesheet" || w == "colortbl" || w == "listtable" || w == "listoverridetable" ||
                w == "rsidtbl" || w == "pntext" || w == "listtext" || w == "themedata" || w == "datastore" ||
                w == "latentstyles" || w == "xmlnstbl" || w == "generator" || w == "bkmkstart" || w == "bkmkend" ||
                w == "objdata" || w == "datafield" || w == "ftnsep" || w == "ftnsepc" || w == "aftnsep" ||
                w == "aftnsepc" || w == "atnid" || w == "atnauthor" || w == "atndate" || w == "atnref" ||
                w == "colorschememapping" || w == "pgdsctbl" || w == "revtbl" || w == "userprops" ||
                w == "passwordhash" || w == "password" || w == "mmathPr" || w == "pnseclvl" || w == "template" ||
                w == "wgrffmtfilter" || w == "fchars" || w == "lchars" || w == "xe" || w == "tc" || w == "txe" ||
                w == "formfield" || w == "falt" || w == "panose" || w == "fname" || w == "docvar") {
                g.dest = g.dest == Dest::FontTable ? Dest::FontTable : Dest::Skip;
                g.skip = true;
                return;
            }
            if (g.starred) {
                // An optional destination this reader does not know: not the document's text.
                g.skip = true;
                g.dest = Dest::Skip;
            }
        }
        if (w == "ftnalt" && g.dest == Dest::Note) {
            --inv_.footnotes;
            ++inv_.endnotes;
            return;
        }
        if (g.dest == Dest::FontTable) {
            if (w == "f" && hasParam) {
                g.font = static_cast<int>(param);
                g.opened.fontEntry = true;
                fontCharsetCodePage_ = 0;
            } else if (w == "fcharset" && hasParam) {
                fontCharsetCodePage_ = CodePageOfCharset(static_cast<int>(param));
                if (g.font >= 0) fontCodePage_[g.font] = fontCharsetCodePage_;
            } else if (w == "cpg" && hasParam && g.font >= 0) {
                fontCodePage_[g.font] = static_cast<int>(param);
            }
            return;
        }
        if (w == "mac" || w == "pc" || w == "pca") {
            ansiCodePage_ = w == "mac" ? 10000 : w == "pc" ? 437 : 850;
            return;
        }
        if (w == "ansicpg" && hasParam) {
            ansiCodePage_ = static_cast<int>(param);
            return;
        }
        if (w == "f" && hasParam) {
            g.font = static_cast<int>(param);
            return;
        }
        if (w == "uc" && hasParam) {
            g.uc = static_cast<int>(param);
            return;
        }
        if (w == "u" && hasParam && !g.skip) {
            FlushBytes();
            std::uint32_t cp = static_cast<std::uint32_t>(param < 0 ? param + 65536 : param);
            std::string t;
            if (cp >= 0xD800 && cp < 0xDC00) {
                highSurrogate_ = cp;
            } else if (cp >= 0xDC00 && cp < 0xE000 && highSurrogate_) {
                AppendUtf8(t, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00));
                highSurrogate_ = 0;
            } else {
                AppendUtf8(t, cp);
            }
            Text(t);
            skipChars_ = g.uc;
            return;
        }
        if (g.skip) return;
        if (w == "par" || w == "sect" || w == "cell" || w == "nestcell") {
            EndParagraph();
            if (w == "sect" && g.dest == Dest::Main) ++sectionBreaks_;
            return;
        }
        if (w == "line") {
            Text("\n");
            return;
        }
        if (w == "tab") {
            Text("\t");
            return;
        }
        if (w == "emdash") {
            Text("\xE2\x80\x94");
            return;
        }
        if (w == "endash") {
            Text("\xE2\x80\x93");
            return;
        }
        if (w == "lquote") Text("\xE2\x80\x98");
        if (w == "rquote") Text("\xE2\x80\x99");
        if (w == "ldblquote") Text("\xE2\x80\x9C");
        if (w == "rdblquote") Text("\xE2\x80\x9D");
        if (w == "bullet") Text("\xE2\x80\xA2");
        if (w == "pard") {
            g.inTable = false;
            return;
        }
        if (w == "intbl" || w == "trowd") {
            // Rows that follow one another without a paragraph between them make one table.
            if (w == "intbl") g.inTable = true;
            if (!inTable_) {
                ++inv_.tables;
                inTable_ = true;
            }
            return;
        }
        if (w == "titlepg") {
            ++inv_.firstPageSections;
            return;
        }
        if (w == "facingp") {
            inv_.oddEvenHeaders = true;
            return;
        }
        if (w == "formprot" || w == "revprot" || w == "annotprot" || w == "readprot" ||
            (w == "enforceprot" && hasParam && param != 0)) {
            inv_.protection = true;
            return;
        }
    }

public:
    int SectionBreaks() const { return sectionBreaks_; }

private:
    const std::string s_;
    Inventory& inv_;
    std::vector<Group> stack_;
    std::string pending_;
    std::string mainPara_;
    int skipChars_ = 0;
    int ansiCodePage_ = 1252;
    std::map<int, int> fontCodePage_;
    int fontCharsetCodePage_ = 0;
    std::uint32_t highSurrogate_ = 0;
    int headerDepth_ = 0;
    int sectionBreaks_ = 0;
    bool inTable_ = false;
};

}  // namespace

Inventory ReadRtfInventory(const std::string& path) {
    Inventory inv;
    std::ifstream in(path, std::ios::binary);
    if (!in) return inv;
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string rtf = buf.str();
    size_t start = 0;
    while (start < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[start]))) ++start;
    if (rtf.compare(start, 5, "{\\rtf") != 0) return inv;
    RtfReader reader(rtf.substr(start), inv);
    reader.Run();
    inv.sections = reader.SectionBreaks() + 1;
    // A final empty paragraph is how writers close the text, not content.
    while (!inv.paragraphs.empty() && Fold(inv.paragraphs.back()).empty()) inv.paragraphs.pop_back();
    inv.read = true;
    return inv;
}

// ---------------------------------------------------------------------------------------------------------------
// Comparison

std::vector<Loss> CompareInventories(const Inventory& before, const Inventory& after, ContentSet allowed) {
    std::vector<Loss> losses;
    auto fewer = [&](Content what, int b, int a) {
        if (!Has(allowed, what) && a < b) losses.push_back({what, b - a});
    };
    if (!Has(allowed, Content::MainText)) {
        // The text, paragraph by paragraph, with white space folded; where breaks may move (paragraphs allowed),
        // the text as a whole.
        // Where white space may change, it is left out of the comparison altogether.
        const bool spaces = Has(allowed, Content::WhiteSpace);
        auto key = [spaces](const std::string& p) {
            std::string f = Fold(p);
            if (spaces) f.erase(std::remove(f.begin(), f.end(), ' '), f.end());
            return f;
        };
        auto joined = [&](const std::vector<std::string>& ps) {
            std::string all;
            for (const auto& p : ps) {
                const std::string f = key(p);
                if (f.empty()) continue;
                if (!all.empty() && !spaces) all += ' ';
                all += f;
            }
            return all;
        };
        bool same = joined(before.paragraphs) == joined(after.paragraphs);
        if (same && !Has(allowed, Content::Paragraphs)) {
            std::vector<std::string> b, a;
            for (const auto& p : before.paragraphs)
                if (!key(p).empty()) b.push_back(key(p));
            for (const auto& p : after.paragraphs)
                if (!key(p).empty()) a.push_back(key(p));
            same = a == b;
        }
        if (!same) losses.push_back({Content::MainText, 0});
    }
    if (!Has(allowed, Content::Paragraphs) && after.paragraphs.size() < before.paragraphs.size())
        losses.push_back({Content::Paragraphs, static_cast<int>(before.paragraphs.size() - after.paragraphs.size())});
    fewer(Content::Pictures, before.pictures, after.pictures);
    fewer(Content::Drawings, before.drawings, after.drawings);
    if (!Has(allowed, Content::TextBoxes)) {
        // Where the text may change (a replace reaches the text boxes too), a text box counts, not its text.
        const int changed = Has(allowed, Content::MainText) ? 0 : MissingFrom(before.textBoxTexts, after.textBoxTexts);
        const int missing = std::max(before.textBoxes - after.textBoxes, changed);
        if (missing > 0) losses.push_back({Content::TextBoxes, missing});
    }
    fewer(Content::Tables, before.tables, after.tables);
    if (!Has(allowed, Content::Sections)) {
        if (after.sections < before.sections) {
            losses.push_back({Content::Sections, before.sections - after.sections});
        } else if (after.firstPageSections < before.firstPageSections ||
                   (before.oddEvenHeaders && !after.oddEvenHeaders)) {
            losses.push_back({Content::Sections, 0});
        }
    }
    if (!Has(allowed, Content::HeadersFooters)) {
        const int missing = MissingFrom(before.headerFooterTexts, after.headerFooterTexts) +
                            std::max(0, before.headerFooterPictures - after.headerFooterPictures);
        if (missing > 0) losses.push_back({Content::HeadersFooters, missing});
    }
    fewer(Content::Comments, before.comments, after.comments);
    fewer(Content::Notes, before.footnotes + before.endnotes, after.footnotes + after.endnotes);
    fewer(Content::Fields, before.fields, after.fields);
    if (!Has(allowed, Content::Hyperlinks)) {
        // "http://host" and "http://host/" are one address.
        auto addresses = [](std::vector<std::string> v) {
            for (auto& a : v)
                while (a.size() > 1 && a.back() == '/') a.pop_back();
            return v;
        };
        const int missing = MissingFrom(addresses(before.hyperlinks), addresses(after.hyperlinks));
        if (missing > 0) losses.push_back({Content::Hyperlinks, missing});
    }
    if (!Has(allowed, Content::AltTexts)) {
        const int missing = MissingFrom(before.altTexts, after.altTexts);
        if (missing > 0) losses.push_back({Content::AltTexts, missing});
    }
    if (!Has(allowed, Content::Protection) &&
        ((before.protection && !after.protection) || (before.openPassword && !after.openPassword) ||
         (before.modifyPassword && !after.modifyPassword)))
        losses.push_back({Content::Protection, 0});
    return losses;
}

std::string DescribeLosses(const std::vector<Loss>& losses) {
    std::string out;
    for (const auto& l : losses) {
        const char* name = "";
        const char* unit = "个";
        switch (l.what) {
            case Content::MainText: name = "正文文字"; break;
            case Content::Paragraphs: name = "段落"; break;
            case Content::Formatting: name = "格式"; break;
            case Content::Pictures: name = "图片"; break;
            case Content::Drawings: name = "图形"; break;
            case Content::TextBoxes: name = "文本框"; break;
            case Content::Tables: name = "表格"; break;
            case Content::Sections: name = l.count > 0 ? "分节" : "分节设置"; unit = "处"; break;
            case Content::PageSetup: name = "页面设置"; break;
            case Content::HeadersFooters: name = "页眉页脚内容"; unit = "处"; break;
            case Content::Comments: name = "批注"; break;
            case Content::Notes: name = "脚注尾注"; break;
            case Content::Fields: name = "域"; break;
            case Content::Hyperlinks: name = "超链接"; break;
            case Content::AltTexts: name = "替代文字"; unit = "处"; break;
            case Content::Protection: name = "文档保护或密码"; break;
            case Content::Properties: name = "文档属性"; break;
            case Content::WhiteSpace: name = "空白字符"; break;
        }
        if (!out.empty()) out += "、";
        out += name;
        if (l.count > 0) out += std::to_string(l.count) + unit;
    }
    return out;
}

}  // namespace word
