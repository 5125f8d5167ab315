#pragma once
// Every text node of a well-formed XML text, in order, read with libxml2 alone (no code of the product's package
// model): what a repair of a part must keep. Nothing when the text is not well-formed.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

inline std::optional<std::vector<std::string>> XmlTextNodes(const std::string& xml) {
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc) return std::nullopt;
    std::vector<std::string> out;
    std::vector<xmlNode*> stack{xmlDocGetRootElement(doc)};
    while (!stack.empty()) {
        xmlNode* n = stack.back();
        stack.pop_back();
        if (!n) continue;
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            out.emplace_back(reinterpret_cast<const char*>(n->content));
        std::vector<xmlNode*> children;
        for (xmlNode* c = n->children; c; c = c->next) children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    xmlFreeDoc(doc);
    return out;
}

}  // namespace testing_support
