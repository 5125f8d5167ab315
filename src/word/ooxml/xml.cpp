/*
 * Wraps libxml2 for reading package XML by namespace and local name. A document is first scanned
 * up to its root element and refused if it declares a document type; after that it is parsed into
 * a tree that XmlDoc owns. Transitional and strict namespace URIs map to one Ns value, so callers
 * need not tell the formats apart. Children, Child, Walk and Text see through markup-compatibility
 * blocks by putting the content of one chosen branch in their place. The nodes and string views
 * handed out point into the tree and end with its XmlDoc.
 */
#include "word/ooxml/xml.h"

#include <libxml/parser.h>

#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace ooxml {

namespace {

// Initializes libxml2 once for the process, even when several threads parse their first document
// together.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// An error handler that drops its message, so that the prolog scan prints nothing.
void Quiet(void*, xmlErrorPtr) {}

// The view does not copy and lives as long as the libxml2 string behind it. Null becomes an empty
// view, because building a string_view from a null pointer is undefined.
std::string_view Sv(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }

// Each namespace with its transitional and strict URIs (and the few variants writers use).
constexpr std::array<std::pair<std::string_view, Ns>, 34> kUris{{
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", Ns::W},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", Ns::W},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", Ns::R},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", Ns::R},
    {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", Ns::WP},
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing", Ns::WP},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", Ns::A},
    {"http://purl.oclc.org/ooxml/drawingml/main", Ns::A},
    {"http://schemas.openxmlformats.org/drawingml/2006/picture", Ns::Pic},
    {"http://purl.oclc.org/ooxml/drawingml/picture", Ns::Pic},
    {"urn:schemas-microsoft-com:vml", Ns::V},
    {"urn:schemas-microsoft-com:office:office", Ns::O},
    {"urn:schemas-microsoft-com:office:word", Ns::W10},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", Ns::MC},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingShape", Ns::Wps},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup", Ns::Wpg},
    {"http://schemas.microsoft.com/office/word/2010/wordml", Ns::W14},
    {"http://schemas.openxmlformats.org/package/2006/relationships", Ns::Rel},
    {"http://schemas.openxmlformats.org/package/2006/content-types", Ns::CT},
    {"http://schemas.openxmlformats.org/package/2006/metadata/core-properties", Ns::CP},
    {"http://purl.org/dc/elements/1.1/", Ns::DC},
    {"http://purl.org/dc/terms/", Ns::DCTerms},
    {"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties", Ns::EP},
    {"http://purl.oclc.org/ooxml/officeDocument/extendedProperties", Ns::EP},
    {"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties", Ns::Custom},
    {"http://purl.oclc.org/ooxml/officeDocument/customProperties", Ns::Custom},
    {"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes", Ns::VT},
    {"http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes", Ns::VT},
    {"http://schemas.openxmlformats.org/officeDocument/2006/math", Ns::M},
    {"http://purl.oclc.org/ooxml/officeDocument/math", Ns::M},
    // Strict drawings of shapes and groups, and the core properties under the office document's own root.
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingShape", Ns::Wps},
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingGroup", Ns::Wpg},
    {"http://schemas.openxmlformats.org/officedocument/2006/relationships", Ns::R},
    {"http://schemas.openxmlformats.org/officeDocument/2006/metadata/core-properties", Ns::CP},
}};

// Visit and VisitChildren call each other, so one has to be declared first.
void Visit(xmlNode* node, const std::function<bool(xmlNode*)>& enter);

void VisitChildren(const xmlNode* parent, const std::function<bool(xmlNode*)>& enter) {
    for (xmlNode* c = parent->children; c; c = c->next) Visit(c, enter);
}

void Visit(xmlNode* node, const std::function<bool(xmlNode*)>& enter) {
    // Neither the AlternateContent element nor its branch is handed to `enter`; the branch's
    // children are visited as if they stood here. Without a branch the block counts as empty.
    if (node->type == XML_ELEMENT_NODE && Is(node, Ns::MC, "AlternateContent")) {
        if (const xmlNode* branch = ChosenBranch(node)) VisitChildren(branch, enter);
        return;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE) return;
    // Parents come before their children, in document order. Returning false from `enter` skips
    // the children of that element but does not stop the walk.
    if (enter(node) && node->type == XML_ELEMENT_NODE) VisitChildren(node, enter);
}

// Recursion handles an AlternateContent directly inside a chosen branch, so the list holds no such
// wrapper at any depth. Text and comments are left out.
void Flatten(const xmlNode* parent, std::vector<xmlNode*>& out) {
    for (xmlNode* c = parent->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (Is(c, Ns::MC, "AlternateContent")) {
            if (const xmlNode* branch = ChosenBranch(c)) Flatten(branch, out);
        } else {
            out.push_back(c);
        }
    }
}

// Shared by the scan loop and the two callbacks: `declares` is the answer, `done` ends the
// feeding. The callbacks need `ctxt` to stop the parser.
struct PrologState {
    xmlParserCtxtPtr ctxt = nullptr;
    bool declares = false;
    bool done = false;
};

// libxml2 calls this on meeting a DOCTYPE, which settles the answer.
void OnSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* s = static_cast<PrologState*>(ctx);
    s->declares = true;
    s->done = true;
    xmlStopParser(s->ctxt);
}

// A DOCTYPE has to stand before the root element, so reaching the root without one settles the
// answer as no, and the rest need not be read.
void OnRoot(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
            const xmlChar**) {
    auto* s = static_cast<PrologState*>(ctx);
    s->done = true;
    xmlStopParser(s->ctxt);
}

}  // namespace

std::unique_ptr<XmlDoc> XmlDoc::Parse(std::string_view xml) {
    InitOnce();
    // xmlReadMemory takes its length as an int, so the size is checked before the cast below. The
    // prolog scan runs ahead of the full parse, so a declared document type is refused before a
    // tree is built.
    if (xml.size() > static_cast<std::size_t>(INT32_MAX) || DeclaresDocumentType(xml)) return nullptr;
    // No entity substitution, no DTD loading, no network; errors are the caller's to judge, not printed.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return nullptr;
    // Checked again on the finished tree, which is freed here because no XmlDoc owns it yet.
    if (doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return std::unique_ptr<XmlDoc>(new XmlDoc(doc));
}

XmlDoc::~XmlDoc() { xmlFreeDoc(doc_); }

xmlNode* XmlDoc::Root() const { return xmlDocGetRootElement(doc_); }

// libxml2 allocates the buffer, so it is copied into the string and given back with xmlFree. If
// the dump yields no buffer, the result is empty.
std::string XmlDoc::Serialize() const {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc_, &mem, &size, "UTF-8");
    std::string out(mem ? reinterpret_cast<const char*>(mem) : "", mem ? static_cast<std::size_t>(size) : 0);
    xmlFree(mem);
    return out;
}

// Pulls chunks from `next` until it returns false or the answer is known, so a large part need not
// be held in memory whole. Input that is empty or breaks off with a parse error before a DOCTYPE
// gives false; judging whether it is well formed is left to the real parse.
bool DeclaresDocumentType(const std::function<bool(std::string&)>& next) {
    InitOnce();
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    // Without this mark libxml2 treats the handler as SAX1 and would call neither startElementNs
    // nor serror.
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = OnSubset;
    sax.startElementNs = OnRoot;
    sax.serror = Quiet;
    PrologState state;
    std::string chunk;
    if (!next(chunk)) return false;
    // The first bytes go in with the context so that the encoding (UTF-16 among others) is told from them.
    const std::size_t head = std::min<std::size_t>(chunk.size(), 4);
    state.ctxt = xmlCreatePushParserCtxt(&sax, &state, chunk.data(), static_cast<int>(head), nullptr);
    if (!state.ctxt) return false;
    xmlCtxtUseOptions(state.ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The head is already in the parser, so the first chunk goes on after it; later chunks start
    // at 0. A chunk of 100,000 bytes goes in as 4, then 65,536, then 34,460.
    std::size_t from = head;
    for (;;) {
        // Chunks of at most 64 KB: a chunk handed in whole is parsed whole before the stop is seen.
        while (from < chunk.size() && !state.done) {
            const std::size_t n = std::min<std::size_t>(chunk.size() - from, 64 * 1024);
            if (xmlParseChunk(state.ctxt, chunk.data() + from, static_cast<int>(n), 0) != 0) state.done = true;
            from += n;
        }
        if (state.done) break;
        from = 0;
        if (!next(chunk)) {
            // The closing call with no data tells the parser that the input has ended, so it
            // handles what it still held back.
            xmlParseChunk(state.ctxt, nullptr, 0, 1);
            break;
        }
    }
    const bool declares = state.declares;
    xmlFreeParserCtxt(state.ctxt);
    return declares;
}

bool DeclaresDocumentType(std::string_view xml) {
    bool given = false;
    // Serves the whole text as a single chunk, then reports the end.
    return DeclaresDocumentType([&](std::string& chunk) {
        if (given) return false;
        given = true;
        chunk.assign(xml);
        return true;
    });
}

Ns NsOfUri(std::string_view uri) {
    for (const auto& [u, ns] : kUris)
        if (u == uri) return ns;
    return Ns::Other;
}

Ns NsOf(const xmlNode* node) {
    if (!node || (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) || !node->ns) return Ns::Other;
    return NsOfUri(Sv(node->ns->href));
}

// Ns::Other asks for an element with no namespace at all. An element in an unknown namespace does
// not match it, although NsOf returns Other for both.
bool Is(const xmlNode* node, Ns ns, std::string_view local) {
    return node && node->type == XML_ELEMENT_NODE && Sv(node->name) == local &&
           (ns == Ns::Other ? node->ns == nullptr : NsOf(node) == ns);
}

std::string_view LocalName(const xmlNode* node) {
    return node && node->type == XML_ELEMENT_NODE ? Sv(node->name) : std::string_view();
}

namespace {
// Ns::Other again means an attribute without a prefix, as XML gives those no namespace, not even
// the element's own.
const xmlAttr* FindAttr(const xmlNode* node, Ns ns, std::string_view local) {
    if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (Sv(a->name) != local) continue;
        if (ns == Ns::Other ? a->ns == nullptr : (a->ns && NsOfUri(Sv(a->ns->href)) == ns)) return a;
    }
    return nullptr;
}
}  // namespace

// An absent attribute and an empty one both give ""; HasAttr tells them apart. xmlNodeGetContent
// returns a fresh copy, which has to be freed here.
std::string Attr(const xmlNode* node, Ns ns, std::string_view local) {
    const xmlAttr* a = FindAttr(node, ns, local);
    if (!a) return "";
    xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
    std::string out(Sv(v));
    xmlFree(v);
    return out;
}

bool HasAttr(const xmlNode* node, Ns ns, std::string_view local) { return FindAttr(node, ns, local) != nullptr; }

std::string Text(const xmlNode* node) {
    std::string out;
    if (!node) return out;
    // Walk wants a non-const node, but the callback just reads. Joins text and CDATA in document
    // order, leaving out branches that were not chosen.
    Walk(const_cast<xmlNode*>(node), [&](xmlNode* n) {
        if (n->type != XML_ELEMENT_NODE) out += Sv(n->content);
        return true;
    });
    return out;
}

// The first Choice wins, even when a Fallback stands before it; its attributes are not looked at.
// The first Fallback serves when there is no Choice, and null means the block has neither.
const xmlNode* ChosenBranch(const xmlNode* alternateContent) {
    if (!alternateContent) return nullptr;
    const xmlNode* fallback = nullptr;
    for (const xmlNode* c = alternateContent->children; c; c = c->next) {
        if (Is(c, Ns::MC, "Choice")) return c;
        if (!fallback && Is(c, Ns::MC, "Fallback")) fallback = c;
    }
    return fallback;
}

std::vector<xmlNode*> Children(const xmlNode* node) {
    std::vector<xmlNode*> out;
    if (node) Flatten(node, out);
    return out;
}

// Searches the flattened children, so an element inside a chosen branch is found as if it were a
// direct child.
xmlNode* Child(const xmlNode* node, Ns ns, std::string_view local) {
    for (xmlNode* c : Children(node))
        if (Is(c, ns, local)) return c;
    return nullptr;
}

void Walk(xmlNode* node, const std::function<bool(xmlNode*)>& enter) {
    if (node) Visit(node, enter);
}

}  // namespace ooxml
