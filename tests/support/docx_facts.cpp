/*
 * Reads a word-processing package, a zip of XML parts, into a Facts record, and compares two such
 * records to list in Chinese what the second one lost. ReadPackage follows the root relationships
 * to the main part and sends its body through a Walker, which fills a Story with text, counts,
 * links and fields and notes the sections it meets. Headers, footers, notes, comments and settings
 * come next, each found through the main part's relationships. Sections are resolved after those,
 * because they need the parsed header parts and the odd/even setting. Differences then works on
 * two finished records and opens no file itself.
 */
#include "support/docx_facts.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace facts {

namespace {

// Elements and attributes are matched on these namespace URIs, not on prefixes, so a document may
// bind any prefix it likes to them.
constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char* kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char* kV = "urn:schemas-microsoft-com:vml";
// The common start of relationship types. It ends in a slash so that a plain word such as "header"
// or "footnotes" can be joined straight onto it.
constexpr const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A member larger than this is not read: no real document's part comes near it.
constexpr zip_uint64_t kMemberCap = 512ull << 20;

// A null node, a text node and an element with no namespace all give false, so callers can pass
// the result of a failed lookup.
bool Is(const xmlNode* n, const char* ns, const char* name) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// Gives an empty string both for a missing attribute and for an empty one. A null `ns` asks for an
// attribute without a namespace, as in relationship parts, while attributes of the main markup
// need their namespace passed. libxml2 returns an allocated copy, so it is copied into a string
// and freed here.
std::string Attr(const xmlNode* n, const char* ns, const char* name) {
    xmlChar* v = ns ? xmlGetNsProp(n, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(ns))
                    : xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// Joins the text of the node and everything below it, whatever the elements in between. The buffer
// from libxml2 belongs to the caller and is freed after the copy.
std::string Content(const xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    if (!v) return {};
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// The first descendant element named so, or null.
const xmlNode* Find(const xmlNode* n, const char* ns, const char* name) {
    // Depth first in document order: a child is tested, then its whole subtree, before the next
    // sibling. `n` itself is not tested, and a null `n` gives null.
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (Is(c, ns, name)) return c;
        if (const xmlNode* d = Find(c, ns, name)) return d;
    }
    return nullptr;
}

// Counts matches at every depth, including matches nested in other matches, but not `n` itself.
int CountAll(const xmlNode* n, const char* ns, const char* name) {
    int k = 0;
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        k += (Is(c, ns, name) ? 1 : 0) + CountAll(c, ns, name);
    return k;
}

// Elements of `parent` in W with an on/off value that is on.
bool On(const xmlNode* parent, const char* name) {
    // Looks at direct children only, and the first one with the name decides. A bare element with
    // no val counts as on, so <w:titlePg/> is true, while val="0" or an absent element is false.
    for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (Is(c, kW, name)) {
            const std::string v = Attr(c, kW, "val");
            return v.empty() || v == "1" || v == "true" || v == "on";
        }
    return false;
}

// Encodes a code of up to 16 bits as one, two or three UTF-8 bytes. The shift binds tighter than
// the bitwise or, so 0xE0 | code >> 12 takes the top four bits first: 0xF046 becomes EF 81 86.
std::string Utf8(unsigned code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | code >> 6);
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | code >> 12);
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Splits a field instruction at blanks and tabs, except inside double quotes. The quotes are
// dropped and backslashes are kept, so HYPERLINK "a b" \l "c" gives HYPERLINK, a b, \l and c. An
// empty pair of quotes yields no word.
Strings Words(const std::string& instr) {
    Strings words;
    std::string w;
    bool quoted = false;
    for (char c : instr) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

// The kind is the first word in upper case, so "page" and "PAGE" are counted together and match
// the upper-case names tested below. An empty instruction gives "?", as for a complex field that
// has just begun.
std::string KindOf(const std::string& instr) {
    const Strings w = Words(instr);
    return w.empty() ? std::string("?") : Upper(w.front());
}

// Index 0 is the field's kind, so the scan starts at 1. An address wins over an anchor: HYPERLINK
// "x" \l "y" gives x, and HYPERLINK \l "y" gives #y. The hyperlink element in Walker::Node is
// written in the same form, so the two ways of making a link can be compared.
std::string LinkOf(const std::string& instr) {
    const Strings w = Words(instr);
    std::string address, anchor;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "\\l" && i + 1 < w.size())
            anchor = w[++i];
        else if (w[i].size() == 2 && w[i][0] == '\\')
            ++i;  // a switch with its value
        else if (address.empty())
            address = w[i];
    }
    return address.empty() ? "#" + anchor : address;
}

// Kinds whose result any refresh rewrites: page numbers, dates, the document's own figures and properties.
bool Refreshed(const std::string& kind) {
    // Names must be in upper case, as KindOf returns them. Walker::Hidden drops the stored result
    // of these kinds, so a new date or page number does not look like changed text.
    static const std::set<std::string> kinds{
        "PAGE",     "NUMPAGES", "SECTIONPAGES", "SECTION",     "DATE",     "TIME",        "SAVEDATE", "PRINTDATE",
        "EDITTIME", "FILENAME", "FILESIZE",     "NUMWORDS",    "NUMCHARS", "DOCPROPERTY", "TITLE",    "AUTHOR",
        "SUBJECT",  "KEYWORDS", "COMMENTS",     "LASTSAVEDBY", "INFO",     "USERNAME"};
    return kinds.count(kind) > 0;
}

// The results of these kinds are kept in refResults, where Errors later searches them for the
// messages that a broken reference leaves behind.
bool ShowsReference(const std::string& kind) {
    return kind == "REF" || kind == "PAGEREF" || kind == "NOTEREF" || kind == "SEQ";
}

struct FreeXml {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Xml = std::unique_ptr<xmlDoc, FreeXml>;

// Owns one zip handle, opened read-only, for as long as the object lives. A failed open leaves the
// handle null; the readers then return empty results, so ok() is what tells a bad file from an
// empty archive.
class Package {
public:
    explicit Package(const fs::path& path) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    }
    ~Package() {
        if (zip_) zip_close(zip_);
    }
    // A copy would hold the same handle, and both destructors would close it.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    bool ok() const { return zip_ != nullptr; }

    // Returns a member's unpacked bytes, matching the name without regard to case. An empty return
    // can mean an empty member or a failure, and `found` tells the two apart: it is cleared first
    // and set only once the data has been read.
    std::string Read(const std::string& name, bool* found = nullptr) const {
        if (found) *found = false;
        if (!zip_) return {};
        const zip_int64_t at = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        zip_stat_t st;
        // The size field means something only when libzip marks it valid. It is checked against
        // the cap before the buffer is allocated, so a huge declared size costs no memory.
        if (at < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(at), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size > kMemberCap)
            return {};
        zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(at), 0);
        if (!f) return {};
        std::string data(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t n = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
        zip_fclose(f);
        if (n < 0) return {};
        // The read may deliver fewer bytes than the declared size. Without the resize the string
        // would end in zero bytes and the XML parser would see them.
        data.resize(static_cast<std::size_t>(n));
        if (found) *found = true;
        return data;
    }

    Strings Names() const {
        Strings names;
        for (zip_int64_t i = 0; zip_ && i < zip_get_num_entries(zip_, 0); ++i)
            if (const char* n = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(n);
        return names;
    }

    // Returns null when the member cannot be read or libxml2 cannot parse it, so callers test the
    // result before asking for the root.
    Xml Parse(const std::string& name) const {
        bool found = false;
        const std::string data = Read(name, &found);
        if (!found) return Xml();
        // The cast to int holds because Read refuses members over 512 MiB, which is below the int
        // limit. The options forbid network access, keep the parser quiet and lift its built-in
        // size limits.
        return Xml(xmlReadMemory(data.data(), static_cast<int>(data.size()), name.c_str(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
    }

    struct Rel {
        std::string type, target;
        bool external = false;
    };
    // The relationships of `part` by id, their targets resolved against the part's folder.
    std::map<std::string, Rel> Rels(const std::string& part) const {
        // The relationships of word/document.xml are in word/_rels/document.xml.rels. An empty
        // `part` gives _rels/.rels, the relationships of the package itself, which is how
        // ReadPackage finds the main part.
        const auto slash = part.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
        std::map<std::string, Rel> rels;
        Xml doc = Parse(dir + "_rels/" + name + ".rels");
        if (!doc) return rels;
        for (const xmlNode* c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
            if (!Is(c, kRels, "Relationship")) continue;
            Rel r{Attr(c, nullptr, "Type"), Attr(c, nullptr, "Target"), Attr(c, nullptr, "TargetMode") == "External"};
            // External targets are left as written, since they are addresses and not member names.
            // Internal ones become names that Read can look up.
            if (!r.external) r.target = Resolve(dir, r.target);
            rels[Attr(c, nullptr, "Id")] = r;
        }
        return rels;
    }

private:
    // Turns a target into a member name without a leading slash. With dir "word/", the target
    // ../media/a.png becomes media/a.png; /word/a.xml is taken from the package root and becomes
    // word/a.xml. A ".." at the root is ignored.
    static std::string Resolve(const std::string& dir, const std::string& target) {
        Strings parts;
        std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : dir + target, piece;
        // The index runs one past the end on purpose: the end acts as a final slash and pushes the
        // last piece.
        for (std::size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || path[i] == '/') {
                if (piece == "..") {
                    if (!parts.empty()) parts.pop_back();
                } else if (!piece.empty() && piece != ".") {
                    parts.push_back(piece);
                }
                piece.clear();
            } else {
                piece += path[i];
            }
        }
        std::string out;
        for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
        return out;
    }

    zip_t* zip_ = nullptr;
};

// Appends the lists, sums the counters and adds field counts kind by kind. A new member of Story
// has to be added here too, or it is lost for text boxes, notes and headers, whose stories are
// merged this way.
void Add(Story& to, const Story& from) {
    to.paragraphs.insert(to.paragraphs.end(), from.paragraphs.begin(), from.paragraphs.end());
    to.plainText.insert(to.plainText.end(), from.plainText.begin(), from.plainText.end());
    for (const auto& [k, v] : from.fields) to.fields[k] += v;
    for (auto [t, f] : {std::pair{&to.refResults, &from.refResults}, std::pair{&to.hyperlinks, &from.hyperlinks},
                        std::pair{&to.ruby, &from.ruby}, std::pair{&to.altTexts, &from.altTexts},
                        std::pair{&to.bookmarks, &from.bookmarks}})
        t->insert(t->end(), f->begin(), f->end());
    to.pictures += from.pictures;
    to.drawings += from.drawings;
    to.textBoxes += from.textBoxes;
    to.tables += from.tables;
    to.objects += from.objects;
    to.contentControls += from.contentControls;
    to.pageBreaks += from.pageBreaks;
    to.columnBreaks += from.columnBreaks;
}

std::string Joined(const Strings& ps) {
    std::string s;
    for (const std::string& p : ps) s += (s.empty() ? "" : "\n") + p;
    return s;
}

// Walks one part's story, paragraph by paragraph.
class Walker {
public:
    // The walker keeps references, so the stories and the relationship map must outlive it.
    // Passing one Story as both `story` and `boxes` marks a header or footer, and TextBox tests
    // for exactly that.
    Walker(Story& story, Story& boxes, Strings& boxTexts, const std::map<std::string, Package::Rel>& rels)
        : story_(story), boxes_(boxes), boxTexts_(boxTexts), rels_(rels) {}

    // The sections met, in order (the main story's).
    std::vector<const xmlNode*> sections;

    // `n` must not be null. Open fields are not reset between paragraphs, so a field that begins
    // in one and ends in another, such as a table of contents, is followed across them.
    void Paragraphs(const xmlNode* n) {
        for (const xmlNode* c = n->children; c; c = c->next) Node(c);
        if (!text_.empty()) Flush();  // text outside any paragraph (a story that ends in a run)
    }

private:
    struct Field {
        std::string instr, kind, result;
        bool inResult = false;
    };

    // Pushes to both lists together so that the same index in paragraphs and plainText means the
    // same paragraph. An empty paragraph is pushed as well, as an empty string.
    void Flush() {
        story_.paragraphs.push_back(text_);
        story_.plainText.push_back(plain_);
        text_.clear();
        plain_.clear();
    }

    // One open field is enough to hide text: either its instruction is still being read, or its
    // result is of a refreshed kind. The whole stack is searched because a nested field's result
    // may sit inside an outer field's instruction.
    bool Hidden() const {
        for (const Field& f : fields_)
            if (!f.inResult || Refreshed(f.kind)) return true;
        return false;
    }

    // Visible text goes to text_ and to the result of each open field, so an outer field's result
    // includes that of a nested one. plain_ takes only text outside all fields, and a placeholder
    // never goes there.
    void Text(const std::string& t, bool placeholder = false) {
        if (Hidden()) return;
        if (fields_.empty() && !placeholder) plain_ += t;
        text_ += t;
        for (Field& f : fields_) f.result += t;
    }

    void Begin(Field f) {
        f.kind = KindOf(f.instr);
        fields_.push_back(f);
    }

    // An end mark with no open field is ignored. The field is popped first and then counted by
    // kind; the text of its result has already gone into the paragraph through Text.
    void End() {
        if (fields_.empty()) return;
        const Field f = fields_.back();
        fields_.pop_back();
        ++story_.fields[f.kind];
        if (f.kind == "HYPERLINK") story_.hyperlinks.push_back(LinkOf(f.instr));
        if (ShowsReference(f.kind)) story_.refResults.push_back(f.result);
    }

    void Separate() {
        if (fields_.empty()) return;
        Field& f = fields_.back();
        f.kind = KindOf(f.instr);
        f.inResult = true;
        if (Refreshed(f.kind)) {
            fields_.pop_back();
            Text("{" + f.kind + "}", true);
            fields_.push_back(f);
        }
    }

    void TextBox(const xmlNode* content) {
        ++story_.textBoxes;
        // A header's boxes belong to the header; any other story's to the text boxes' story.
        const bool own = &boxes_ == &story_;
        // The box gets its own Story and Walker, so its paragraphs do not mix with the unfinished
        // paragraph around it and fields open outside do not hide its text. The walker shares
        // boxTexts_, so a nested box's text is listed before that of the box around it.
        Story inner;
        Walker w(inner, own ? inner : boxes_, boxTexts_, rels_);
        w.Paragraphs(content);
        // In a header the box's paragraphs are added at once, ahead of the paragraph that holds
        // the box, which is flushed later. Elsewhere they go to the shared story of text boxes,
        // while the count of boxes stays with the story around them.
        Add(boxes_, inner);
        if (!own) boxTexts_.push_back(Joined(inner.paragraphs));
    }

    // A drawing with pictures adds their number, and one with neither picture nor text box adds
    // one to drawings. One that only holds a box adds to neither, since TextBox counts it. The
    // alternative text comes from docPr, or from the first shape in the VML form.
    void Drawing(const xmlNode* n, bool vml) {
        const int pictures = vml ? CountAll(n, kV, "imagedata") : CountAll(n, kPic, "pic");
        const bool box = Find(n, kW, "txbxContent") != nullptr;
        if (pictures > 0)
            story_.pictures += pictures;
        else if (!box)
            ++story_.drawings;
        if (!vml) {
            // This loop runs at most once: it serves as a test for a docPr and a name for it.
            for (const xmlNode* d = Find(n, kWp, "docPr"); d; d = nullptr) {
                const std::string alt = Attr(d, nullptr, "descr");
                if (!alt.empty()) story_.altTexts.push_back(alt);
            }
        } else if (const xmlNode* s = Find(n, kV, "shape")) {
            const std::string alt = Attr(s, nullptr, "alt");
            if (!alt.empty()) story_.altTexts.push_back(alt);
        }
        Boxes(n);
    }

    // The text boxes inside a drawing, outside any fallback copy.
    void Boxes(const xmlNode* n) {
        // The search stops at a box's content, because TextBox walks everything inside it. Going
        // further down here would count nested boxes twice.
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (Is(c, kMc, "Fallback")) continue;
            if (Is(c, kW, "txbxContent"))
                TextBox(c);
            else
                Boxes(c);
        }
    }

    void Node(const xmlNode* n) {
        if (n->type != XML_ELEMENT_NODE) return;
        if (Is(n, kMc, "AlternateContent")) {
            // One of its choices: the first, or the fallback when it has none.
            const xmlNode* pick = nullptr;
            // The choice and the fallback are two forms of the same content, so walking both would
            // double its text, pictures and boxes.
            for (const xmlNode* c = n->children; c && !pick; c = c->next)
                if (Is(c, kMc, "Choice")) pick = c;
            for (const xmlNode* c = n->children; c && !pick; c = c->next)
                if (Is(c, kMc, "Fallback")) pick = c;
            if (pick)
                for (const xmlNode* c = pick->children; c; c = c->next) Node(c);
            return;
        }
        // An element of another namespace is passed through, so main-markup elements wrapped
        // inside it are still found.
        if (!n->ns || std::strcmp(reinterpret_cast<const char*>(n->ns->href), kW) != 0) {
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
            return;
        }
        const char* name = reinterpret_cast<const char*>(n->name);
        auto is = [&](const char* what) { return std::strcmp(name, what) == 0; };
        if (is("p")) {
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
            Flush();
        } else if (is("pPr")) {
            // A section that ends inside the document keeps its properties in its last paragraph,
            // and the last section's stand at the end of the body. Collecting both as they come
            // gives the sections in reading order. The pointers belong to the parsed document, so
            // it must stay alive while they are used.
            if (const xmlNode* s = Find(n, kW, "sectPr")) sections.push_back(s);
        } else if (is("sectPr")) {
            // Inserted and moved-in text has no branch here and reaches the last one, so tracked
            // changes read as if accepted.
            sections.push_back(n);
        } else if (is("rPr") || is("tblPr") || is("trPr") || is("tcPr") || is("sdtPr") || is("delText") ||
                   is("tblGrid") || is("del") || is("moveFrom")) {
            // properties and deleted text: nothing a reader sees as text
        } else if (is("t")) {
            Text(Content(n));
        } else if (is("tab")) {
            Text("\t");
        } else if (is("cr")) {
            Text("\n");
        } else if (is("noBreakHyphen")) {
            Text("-");
        } else if (is("sym")) {
            const unsigned code = static_cast<unsigned>(std::strtoul(Attr(n, kW, "char").c_str(), nullptr, 16));
            // Symbol fonts are addressed both by a plain byte and by the same byte in the private
            // range from 0xF000. Folding them together makes 46 and F046 the same character, so a
            // change of spelling is not a change of text.
            Text(Utf8(code < 0xF000 ? 0xF000 | (code & 0xFF) : code));
        } else if (is("br")) {
            const std::string type = Attr(n, kW, "type");
            if (type == "page")
                ++story_.pageBreaks;
            else if (type == "column")
                ++story_.columnBreaks;
            else
                Text("\n");
        } else if (is("fldChar")) {
            const std::string type = Attr(n, kW, "fldCharType");
            if (type == "begin")
                Begin({});
            else if (type == "separate")
                Separate();
            else if (type == "end")
                End();
        } else if (is("instrText")) {
            // An instruction may be split over several runs, so the pieces are joined: " PA" and
            // "GE " make PAGE. They go to the innermost open field, and only before its separator.
            if (!fields_.empty() && !fields_.back().inResult) fields_.back().instr += Content(n);
        } else if (is("fldSimple")) {
            Field f;
            // The attribute holds the whole instruction, so the field begins and separates at once
            // and its children are the result.
            f.instr = Attr(n, kW, "instr");
            Begin(f);
            Separate();
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
            End();
        } else if (is("hyperlink")) {
            const std::string id = Attr(n, kR, "id"), anchor = Attr(n, kW, "anchor");
            auto rel = rels_.find(id);
            // A relationship target wins over the anchor, as in LinkOf. With no matching id the
            // link is internal and is written as # and the bookmark's name.
            story_.hyperlinks.push_back(rel != rels_.end() ? rel->second.target : "#" + anchor);
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
        } else if (is("ruby")) {
            // The reading above the characters goes to its own list and stays out of the
            // paragraph, while the base characters are walked as normal text.
            for (const xmlNode* c = n->children; c; c = c->next) {
                if (Is(c, kW, "rt"))
                    story_.ruby.push_back(Content(c));
                else if (Is(c, kW, "rubyBase"))
                    Node(c);
            }
        } else if (is("rubyBase")) {
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
        } else if (is("drawing")) {
            Drawing(n, false);
        } else if (is("pict")) {
            Drawing(n, true);
        } else if (is("object")) {
            // The children are not walked, so a preview image or text inside an embedded object is
            // not counted.
            ++story_.objects;
        } else if (is("tbl")) {
            ++story_.tables;
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
        } else if (is("sdt")) {
            ++story_.contentControls;
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
        } else if (is("bookmarkStart")) {
            const std::string b = Attr(n, kW, "name");
            // Word sets _GoBack by itself to remember the last place edited, so its coming and
            // going says nothing about the content.
            if (b != "_GoBack") story_.bookmarks.push_back(b);
        } else if (is("txbxContent")) {
            TextBox(n);
        } else {
            for (const xmlNode* c = n->children; c; c = c->next) Node(c);
        }
    }

    Story& story_;
    Story& boxes_;
    Strings& boxTexts_;
    const std::map<std::string, Package::Rel>& rels_;
    std::string text_, plain_;
    std::vector<Field> fields_;
};

// The notes or comments of a part, one text each; separators are not notes.
void ReadNotes(const Package& pkg, const std::string& part, const char* element, Story& story, Strings& texts,
               Facts& f) {
    Xml doc = pkg.Parse(part);
    if (!doc) return;
    const auto rels = pkg.Rels(part);
    for (const xmlNode* c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
        if (!Is(c, kW, element)) continue;
        const std::string type = Attr(c, kW, "type");
        if (type == "separator" || type == "continuationSeparator" || type == "continuationNotice") continue;
        // A fresh Story for each note gives one joined text per note, in file order. CompareTexts
        // pairs these by index, so skipping the separators also keeps the numbering to real notes.
        Story one;
        Walker w(one, f.textBoxes, f.textBoxTexts, rels);
        w.Paragraphs(c);
        texts.push_back(Joined(one.paragraphs));
        Add(story, one);
    }
}

// Accepts a null node, so a section without a page size gets the paper "×" and one without margins
// gets "///", instead of a crash.
std::string A(const xmlNode* n, const char* name) {
    return n ? Attr(n, kW, name) : std::string();
}

}  // namespace

std::string Story::Text() const {
    return Joined(paragraphs);
}

// Tests the eight signature bytes of an OLE compound file, the container Office uses for a
// document encrypted with an open password. A missing file, or one shorter than eight bytes, gives
// false.
bool IsCompoundFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in.gcount() == 8 && std::memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
}

// Opens and closes the archive for this one call. A missing member, an empty one and an unreadable
// package all come back as an empty string.
std::string Member(const fs::path& package, const std::string& name) {
    return Package(package).Read(name);
}

Strings Members(const fs::path& package) {
    return Package(package).Names();
}

Facts ReadPackage(const fs::path& path) {
    Facts f;
    // Set before the zip is opened, because an encrypted document is not a zip and the function
    // returns just below. The caller then still learns of the password, while f.read, set at the
    // very end, shows that nothing else was read.
    f.openPassword = IsCompoundFile(path);
    const Package pkg(path);
    if (!pkg.ok()) return f;
    std::string main;
    for (const auto& [id, rel] : pkg.Rels(""))
        if (rel.type == std::string(kRelType) + "officeDocument") main = rel.target;
    Xml doc = pkg.Parse(main);
    if (main.empty() || !doc) return f;
    const xmlNode* body = Find(xmlDocGetRootElement(doc.get()), kW, "body");
    if (!body) return f;
    const auto rels = pkg.Rels(main);
    // Here the story and the boxes' story are different objects, so boxes in the body are
    // collected apart from its text.
    Walker walker(f.main, f.textBoxes, f.textBoxTexts, rels);
    walker.Paragraphs(body);
    f.paragraphs = f.main.paragraphs;

    // Every header and footer part, each read once.
    std::map<std::string, Story> parts;
    for (const auto& [id, rel] : rels)
        if (rel.type == std::string(kRelType) + "header" || rel.type == std::string(kRelType) + "footer") {
            Xml part = pkg.Parse(rel.target);
            if (!part) continue;
            Story& s = parts[rel.target];
            const auto partRels = pkg.Rels(rel.target);
            // The same Story is passed twice, which keeps a header's boxes in the header's own
            // text and out of textBoxTexts.
            Walker w(s, s, f.textBoxTexts, partRels);
            w.Paragraphs(xmlDocGetRootElement(part.get()));
            f.headerFooterTexts.push_back(s.Text());
            Add(f.headersFooters, s);
        }

    Xml settings;
    for (const auto& [id, rel] : rels) {
        if (rel.type == std::string(kRelType) + "footnotes")
            ReadNotes(pkg, rel.target, "footnote", f.footnotes, f.footnoteTexts, f);
        else if (rel.type == std::string(kRelType) + "endnotes")
            ReadNotes(pkg, rel.target, "endnote", f.endnotes, f.endnoteTexts, f);
        else if (rel.type == std::string(kRelType) + "comments")
            ReadNotes(pkg, rel.target, "comment", f.comments, f.commentTexts, f);
        else if (rel.type == std::string(kRelType) + "settings")
            settings = pkg.Parse(rel.target);
    }
    if (settings) {
        const xmlNode* root = xmlDocGetRootElement(settings.get());
        f.oddEvenHeaders = On(root, "evenAndOddHeaders");
        if (const xmlNode* p = Find(root, kW, "documentProtection")) {
            const std::string e = Attr(p, kW, "enforcement");
            // A missing enforcement value means not protected, which is why this does not use On,
            // where a missing value means on.
            f.protection = e == "1" || e == "true" || e == "on";
        }
        f.modifyPassword = Find(root, kW, "writeProtection") != nullptr;
    }

    // What each section shows: its own header and footer of each kind, or the previous section's.
    std::map<std::string, std::string> shown;  // "header/default" → part
    int number = 0;
    for (const xmlNode* sect : walker.sections) {
        ++number;
        Section s;
        s.firstPage = On(sect, "titlePg");
        const xmlNode* size = Find(sect, kW, "pgSz");
        s.landscape = size && Attr(size, kW, "orient") == "landscape";
        const xmlNode* margins = Find(sect, kW, "pgMar");
        s.paper = A(size, "w") + "×" + A(size, "h");
        s.margins =
            A(margins, "top") + "/" + A(margins, "right") + "/" + A(margins, "bottom") + "/" + A(margins, "left");
        f.sections.push_back(s);
        // References are stored even when this section does not use them. A first-page header
        // given in section 1 without titlePg is still there for section 2 if that one turns
        // titlePg on.
        for (const xmlNode* c = sect->children; c; c = c->next)
            for (const char* which : {"header", "footer"})
                if (Is(c, kW, (std::string(which) + "Reference").c_str())) {
                    const std::string type = Attr(c, kW, "type");
                    auto rel = rels.find(Attr(c, kR, "id"));
                    if (rel != rels.end())
                        shown[std::string(which) + "/" + (type.empty() ? "default" : type)] = rel->second.target;
                }
        for (const char* which : {"header", "footer"})
            for (const char* type : {"first", "default", "even"}) {
                // First-page parts show only where the section asks for them, and even-page parts
                // only when the settings turn them on for the whole document.
                if ((std::strcmp(type, "first") == 0 && !s.firstPage) ||
                    (std::strcmp(type, "even") == 0 && !f.oddEvenHeaders))
                    continue;
                auto part = shown.find(std::string(which) + "/" + type);
                if (part == shown.end() || !parts.count(part->second)) continue;
                const char* where = std::strcmp(type, "first") == 0  ? "首页"
                                    : std::strcmp(type, "even") == 0 ? "偶数页"
                                    : f.oddEvenHeaders               ? "奇数页"
                                                                     : "各页";
                // A key reads like 第1节页眉（首页）. Differences looks for 页脚 in it to recognise footers
                // and pairs two documents by the whole key, so the wording has to stay the same in
                // both places.
                f.pageHeadersFooters["第" + std::to_string(number) + "节" +
                                     (std::strcmp(which, "header") == 0 ? "页眉" : "页脚") + "（" + where + "）"] =
                    parts[part->second].Text();
            }
    }

    f.pictures = f.main.pictures + f.headersFooters.pictures + f.footnotes.pictures + f.endnotes.pictures +
                 f.comments.pictures + f.textBoxes.pictures;
    f.headerFooterPictures = f.headersFooters.pictures;
    // Links from headers, footers and text boxes are not in this list, though each Story keeps its
    // own. The alternative texts below are gathered from all six stories.
    for (const Story* s : {&f.main, &f.footnotes, &f.endnotes, &f.comments})
        f.hyperlinks.insert(f.hyperlinks.end(), s->hyperlinks.begin(), s->hyperlinks.end());
    for (const Story* s : {&f.main, &f.headersFooters, &f.footnotes, &f.endnotes, &f.comments, &f.textBoxes})
        f.altTexts.insert(f.altTexts.end(), s->altTexts.begin(), s->altTexts.end());
    f.read = true;
    return f;
}

bool HasCjk(const std::string& s) {
    // Three-byte sequences from U+2E80 to U+9FFF.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Lead bytes E3 to E9 cover U+3000 to U+9FFF, and E2 with a second byte from BA covers
        // U+2E80 to U+2FFF. Continuation bytes stay below C0, so testing every position cannot
        // mistake the middle of a character for a start. Kana and the full stop 。 count too.
        if ((c >= 0xE3 && c <= 0xE9) || (c == 0xE2 && static_cast<unsigned char>(s[i + 1]) >= 0xBA)) return true;
    }
    return false;
}

std::string ReplaceAll(std::string s, const std::string& find, const std::string& with) {
    // An empty search text matches at every position, so the loop would never end.
    if (find.empty()) return s;
    // The position moves past the inserted text, so the replacement is not searched again: a to aa
    // turns aba into aabaa and stops.
    for (std::size_t at = 0; (at = s.find(find, at)) != std::string::npos; at += with.size())
        s.replace(at, find.size(), with);
    return s;
}

namespace {

std::string Cut(const std::string& s) {
    if (s.size() <= 48) return "[" + s + "]";
    // Cuts at 48 bytes, then steps back to the start of a character so that none is split. With
    // one ASCII letter before three-byte characters, byte 48 is in the middle of one and the cut
    // moves to 46, leaving the letter and 15 characters.
    std::size_t end = 48;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return "[" + s.substr(0, end) + "…]";
}

// Blanks at a text's ends are not its content.
std::string Trimmed(const std::string& s) {
    // A text of blanks alone becomes empty. Past that test a non-blank exists, so the search from
    // the end must find one.
    const auto begin = s.find_first_not_of(" \t\n");
    return begin == std::string::npos ? std::string() : s.substr(begin, s.find_last_not_of(" \t\n") - begin + 1);
}

// Text that is equal apart from blanks at its ends passes under every rule. Otherwise Same
// refuses, Replaced wants exactly the result of the replacement, and OnlyChinese lets a text
// holding such characters become anything but refuses changes to the rest.
bool MayBecome(const std::string& before, const std::string& after, const TextRule& rule) {
    if (Trimmed(before) == Trimmed(after)) return true;
    switch (rule.rule) {
        case StoryText::Same:
            return false;
        case StoryText::Replaced:
            return ReplaceAll(before, rule.find, rule.with) == after;
        case StoryText::OnlyChinese:
            return HasCjk(before);
    }
    return false;
}

// How many of `before`'s items `after` no longer holds.
int Missing(Strings before, Strings after) {
    // set_difference needs sorted input, and the lists are taken by value so the caller's order
    // survives. Repeats count: a, a, b against a, b gives 1. A changed order or an added item
    // gives 0.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    Strings gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    return static_cast<int>(gone.size());
}

// Counts results that hold an error message, each once however many it holds.
int Errors(const Strings& results) {
    int n = 0;
    for (const std::string& r : results)
        n += r.find("Error!") != std::string::npos || r.find("错误！") != std::string::npos ||
             r.find("Expression is faulty") != std::string::npos;
    return n;
}

// Each flag silences one group of checks and `whole` silences the story. Differences fills these
// by position, and as they are all bool a changed order would compile without a word.
struct StoryAllowance {
    bool fields = false, links = false, altTexts = false, whole = false;
};

void CompareStory(const std::string& name, const Story& b, const Story& a, StoryAllowance may, Strings& out) {
    if (may.whole) return;
    // Only a drop is reported; a story may gain pictures, tables or anything else counted here.
    auto count = [&](const char* what, int before, int after) {
        if (after < before)
            out.push_back(std::string("丢失：") + what + "（" + name + " " + std::to_string(before) + " → " +
                          std::to_string(after) + "）");
    };
    count("图片", b.pictures, a.pictures);
    count("图形", b.drawings, a.drawings);
    count("文本框", b.textBoxes, a.textBoxes);
    count("表格", b.tables, a.tables);
    count("嵌入对象", b.objects, a.objects);
    count("内容控件", b.contentControls, a.contentControls);
    count("分页符", b.pageBreaks, a.pageBreaks);
    count("分栏符", b.columnBreaks, a.columnBreaks);
    count("注音", static_cast<int>(b.ruby.size()), static_cast<int>(a.ruby.size()));
    if (int gone = Missing(b.bookmarks, a.bookmarks))
        out.push_back("丢失：书签（" + name + " " + std::to_string(gone) + "个）");
    for (const auto& [kind, n] : b.fields) {
        // A link made as a field shows up both in the field counts and in the link list, so
        // permission to change links has to cover this kind as well.
        if (may.fields || (kind == "HYPERLINK" && may.links)) continue;
        const auto it = a.fields.find(kind);
        const int now = it == a.fields.end() ? 0 : it->second;
        if (now < n)
            out.push_back("丢失：域（" + name + " " + kind + " " + std::to_string(n) + " → " + std::to_string(now) +
                          "）");
    }
    // Compares the number of errors on each side, so references already broken before are not
    // blamed on the change.
    if (!may.fields && Errors(a.refResults) > Errors(b.refResults))
        out.push_back("丢失：域（" + name + " 引用结果成了错误 " +
                      std::to_string(Errors(a.refResults) - Errors(b.refResults)) + "处）");
    if (!may.links)
        if (int gone = Missing(b.hyperlinks, a.hyperlinks))
            out.push_back("丢失：超链接（" + name + " " + std::to_string(gone) + "个）");
    if (!may.altTexts)
        if (int gone = Missing(b.altTexts, a.altTexts))
            out.push_back("丢失：替代文字（" + name + " " + std::to_string(gone) + "处）");
}

void CompareTexts(const std::string& name, const Strings& b, const Strings& a, const TextRule& rule, Strings& out) {
    // With fewer texts the indexes no longer match, and each later pair would look changed, so
    // only the count is reported.
    if (a.size() < b.size()) {
        out.push_back("丢失：" + name + "（" + std::to_string(b.size()) + " → " + std::to_string(a.size()) + "）");
        return;
    }
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!MayBecome(b[i], a[i], rule)) {
            // Stops at the first text that breaks the rule. Extra texts at the end of `a` are not
            // looked at.
            out.push_back("丢失：" + name + "文字（第" + std::to_string(i + 1) + "个 " + Cut(b[i]) + " 变成 " +
                          Cut(a[i]) + "）");
            return;
        }
}

}  // namespace

// An empty result means no loss was found. The text of the body's paragraphs is not compared here;
// `text` governs notes, comments, text boxes and page headers and footers.
Strings Differences(const Facts& before, const Facts& after, Allowed allowed, const TextRule& text) {
    Strings out;
    const bool headers = allowed & HeadersFooters, footers = allowed & Footers;
    CompareStory("正文", before.main, after.main,
                 {(allowed & MainFields) != 0, (allowed & Links) != 0, (allowed & AltTexts) != 0, false}, out);
    // Headers and footers share one story, so permission for either skips its counts. The loop
    // over pageHeadersFooters below still tells them apart by text.
    CompareStory("页眉页脚", before.headersFooters, after.headersFooters,
                 {false, false, (allowed & AltTexts) != 0, headers || footers}, out);
    for (auto [name, b, a] :
         {std::tuple{"脚注", &before.footnotes, &after.footnotes},
          std::tuple{"尾注", &before.endnotes, &after.endnotes}, std::tuple{"批注", &before.comments, &after.comments},
          std::tuple{"文本框", &before.textBoxes, &after.textBoxes}})
        CompareStory(name, *b, *a, {false, false, (allowed & AltTexts) != 0, false}, out);
    CompareTexts("脚注", before.footnoteTexts, after.footnoteTexts, text, out);
    CompareTexts("尾注", before.endnoteTexts, after.endnoteTexts, text, out);
    CompareTexts("批注", before.commentTexts, after.commentTexts, text, out);
    CompareTexts("文本框", before.textBoxTexts, after.textBoxTexts, text, out);

    for (const auto& [where, was] : before.pageHeadersFooters) {
        const bool footer = where.find("页脚") != std::string::npos;
        // HeadersFooters excuses both kinds, while Footers excuses the footers and leaves the
        // headers checked.
        if (headers || (footer && footers)) continue;
        const auto now = after.pageHeadersFooters.find(where);
        if (now == after.pageHeadersFooters.end())
            out.push_back("丢失：页眉页脚内容（" + where + " " + Cut(was) + "）");
        else if (!MayBecome(was, now->second, text))
            out.push_back("丢失：页眉页脚内容（" + where + " " + Cut(was) + " 变成 " + Cut(now->second) + "）");
    }

    if (after.sections.size() < before.sections.size()) {
        out.push_back("丢失：分节（" + std::to_string(before.sections.size()) + " → " +
                      std::to_string(after.sections.size()) + "）");
    } else {
        // Sections are paired by position, which works because `after` has at least as many here.
        // Added sections at the end are not checked.
        for (std::size_t i = 0; i < before.sections.size(); ++i) {
            const Section &b = before.sections[i], &a = after.sections[i];
            if (b.firstPage && !a.firstPage)
                out.push_back("丢失：分节设置（第" + std::to_string(i + 1) + "节 首页不同）");
            // One message per section at most for page setup: a changed paper or orientation hides
            // a change of margins. Margins are also excused when headers or footers may change,
            // but the paper is not.
            if (!(allowed & PageValues) && (b.paper != a.paper || b.landscape != a.landscape))
                out.push_back("丢失：页面设置（第" + std::to_string(i + 1) + "节 纸张 " + b.paper + " 变成 " + a.paper +
                              "）");
            else if (!(allowed & (PageValues | HeadersFooters | Footers)) && b.margins != a.margins)
                out.push_back("丢失：页面设置（第" + std::to_string(i + 1) + "节 页边距 " + b.margins + " 变成 " +
                              a.margins + "）");
        }
    }
    if (before.oddEvenHeaders && !after.oddEvenHeaders) out.push_back("丢失：分节设置（奇偶页不同）");
    // Losing any of the three protections gives one shared message, and gaining one is not
    // reported.
    if (!(allowed & Protection) &&
        ((before.protection && !after.protection) || (before.modifyPassword && !after.modifyPassword) ||
         (before.openPassword && !after.openPassword)))
        out.push_back("丢失：文档保护或密码");
    return out;
}

}  // namespace facts
