#pragma once
// XML parts of a package on libxml2: parsed without the network, without entity substitution and without loading
// a DTD (a part that declares a document type is refused); names compared by namespace URI, never by the prefix a
// writer chose; the strict and transitional URIs of one vocabulary are the same namespace here. An
// mc:AlternateContent counts once: only its chosen branch is walked.
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ooxml {

class XmlDoc {
public:
    // Nothing when the text is not well-formed XML or declares a document type.
    static std::unique_ptr<XmlDoc> Parse(std::string_view xml);
    ~XmlDoc();
    XmlDoc(const XmlDoc&) = delete;
    XmlDoc& operator=(const XmlDoc&) = delete;

    xmlNode* Root() const;
    xmlDoc* Doc() const { return doc_; }
    // The document as UTF-8 with its declaration (standalone kept), namespaces, every element, attribute and text.
    std::string Serialize() const;

private:
    explicit XmlDoc(xmlDoc* doc) : doc_(doc) {}
    xmlDoc* doc_;
};

// Whether the prolog of an XML text declares a document type; read as far as the root element only.
bool DeclaresDocumentType(std::string_view xml);
// The same, over a text handed in chunks: `next` fills its argument with the next chunk and returns false at the end.
bool DeclaresDocumentType(const std::function<bool(std::string&)>& next);

enum class Ns { Other, W, R, WP, A, Pic, V, O, W10, MC, Wps, Wpg, W14, Rel, CT, CP, DC, DCTerms, EP, Custom, VT, M };

// The namespace of a URI (Other for none or an unknown one).
Ns NsOfUri(std::string_view uri);
// The namespace of an element or attribute node.
Ns NsOf(const xmlNode* node);
// An element of that namespace and local name.
bool Is(const xmlNode* node, Ns ns, std::string_view local);
// The element's local name ("" for a non-element).
std::string_view LocalName(const xmlNode* node);
// The attribute's value by namespace and local name ("" when absent); Ns::Other names an unqualified attribute.
std::string Attr(const xmlNode* node, Ns ns, std::string_view local);
bool HasAttr(const xmlNode* node, Ns ns, std::string_view local);
// The text of a node and everything below it (chosen branches only).
std::string Text(const xmlNode* node);

// The branch of an mc:AlternateContent that counts: its first mc:Choice, else its mc:Fallback; nullptr for none.
const xmlNode* ChosenBranch(const xmlNode* alternateContent);
// The element children of a node in order, an mc:AlternateContent replaced by the children of its chosen branch.
std::vector<xmlNode*> Children(const xmlNode* node);
// The first element child of that name (chosen branches looked through), nullptr for none.
xmlNode* Child(const xmlNode* node, Ns ns, std::string_view local);
// Walks `node` and its descendants in document order; `enter` is called for each element and text node and
// returns whether to descend into it. An mc:AlternateContent is not handed to `enter`: its chosen branch's
// children are walked in its place.
void Walk(xmlNode* node, const std::function<bool(xmlNode*)>& enter);

}  // namespace ooxml
