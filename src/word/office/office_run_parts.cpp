#include "word/office/office_run_parts.h"

#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "word/office/office_package.h"
#include "word/ooxml/xml.h"

namespace word::office {

using ooxml::Is;
using ooxml::Ns;

namespace {

// The children of a w:rPr in the order the format asks (a paragraph mark's own marks first, the revision last).
constexpr std::array<std::string_view, 44> kOrder{
    "ins",       "del",       "moveFrom", "moveTo",  "rStyle",    "rFonts",           "b",
    "bCs",       "i",         "iCs",      "caps",    "smallCaps", "strike",           "dstrike",
    "outline",   "shadow",    "emboss",   "imprint", "noProof",   "snapToGrid",       "vanish",
    "webHidden", "color",     "spacing",  "w",       "kern",      "position",         "sz",
    "szCs",      "highlight", "u",        "effect",  "bdr",       "shd",              "fitText",
    "vertAlign", "rtl",       "cs",       "em",      "lang",      "eastAsianLayout",  "specVanish",
    "oMath",     "rPrChange"};

int Rank(const xmlNode* n) {
    if (ooxml::NsOf(n) != Ns::W) return -1;
    const auto at = std::find(kOrder.begin(), kOrder.end(), ooxml::LocalName(n));
    return at == kOrder.end() ? -1 : static_cast<int>(at - kOrder.begin());
}

// What makes two properties the same: the namespace and the local name.
std::string KeyOf(const xmlNode* n) {
    return std::string(n->ns ? reinterpret_cast<const char*>(n->ns->href) : "") + " " +
           std::string(ooxml::LocalName(n));
}

// The element children of a node, or nothing when it holds anything else (text, comments): such a w:rPr is left
// as it stands.
std::optional<std::vector<xmlNode*>> Elements(const xmlNode* parent) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = parent->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// Stable order by rank; an element of another namespace keeps its place after the one before it.
void Order(std::vector<xmlNode*>& children) {
    std::vector<std::pair<int, xmlNode*>> ranked;
    int last = -1;
    for (xmlNode* c : children) {
        const int r = Rank(c);
        if (r >= 0) last = r;
        ranked.emplace_back(r >= 0 ? r : last, c);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    children.clear();
    for (auto& [r, c] : ranked) children.push_back(c);
}

// Each property once: the first kept, the later ones handed back.
std::vector<xmlNode*> Deduplicate(std::vector<xmlNode*>& children) {
    std::vector<xmlNode*> kept, later;
    std::set<std::string> seen;
    for (xmlNode* c : children) (seen.insert(KeyOf(c)).second ? kept : later).push_back(c);
    children = std::move(kept);
    return later;
}

// Puts `children` under `parent` in that order, when they are not so already; whether anything moved.
bool Arrange(xmlNode* parent, const std::vector<xmlNode*>& children) {
    std::vector<xmlNode*> now;
    for (xmlNode* c = parent->children; c; c = c->next) now.push_back(c);
    if (now == children) return false;
    for (xmlNode* c : children) xmlUnlinkNode(c);
    for (xmlNode* c : children) xmlAddChild(parent, c);
    return true;
}

// One w:rPr made sound; whether it changed. Left as it stands (false) where it holds anything but elements or
// its revision is not the one old w:rPr the format allows.
bool MakeSound(xmlNode* rpr) {
    auto children = Elements(rpr);
    if (!children) return false;
    xmlNode* revision = nullptr;
    std::vector<xmlNode*> props;
    for (xmlNode* c : *children) {
        if (!revision && Is(c, Ns::W, "rPrChange"))
            revision = c;
        else
            props.push_back(c);
    }
    xmlNode* oldProps = nullptr;
    std::vector<xmlNode*> old;
    if (revision) {
        auto inner = Elements(revision);
        if (!inner || inner->size() > 1 || (inner->size() == 1 && !Is(inner->front(), Ns::W, "rPr"))) return false;
        if (!inner->empty()) {
            oldProps = inner->front();
            auto o = Elements(oldProps);
            if (!o) return false;
            old = std::move(*o);
        }
    }
    bool changed = false;
    std::vector<xmlNode*> leaked = Deduplicate(props);
    Order(props);
    if (revision) props.push_back(revision);
    for (xmlNode* c : leaked) xmlUnlinkNode(c);
    changed = Arrange(rpr, props) || !leaked.empty();
    if (!revision) {
        for (xmlNode* c : leaked) xmlFreeNode(c);
        return changed;
    }
    for (xmlNode* c : Deduplicate(old)) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
        changed = true;
    }
    std::set<std::string> have;
    for (xmlNode* c : old) have.insert(KeyOf(c));
    for (xmlNode* c : leaked) {
        if (have.insert(KeyOf(c)).second) {
            old.push_back(c);
        } else {
            xmlFreeNode(c);
        }
    }
    Order(old);
    if (!oldProps) {
        // A revision without old properties gets an empty one.
        oldProps = xmlNewDocNode(rpr->doc, revision->ns, reinterpret_cast<const xmlChar*>("rPr"), nullptr);
        xmlAddChild(revision, oldProps);
        changed = true;
    }
    return Arrange(oldProps, old) || changed;
}

}  // namespace

std::string WithSoundRunProperties(const std::string& part) {
    auto doc = ooxml::XmlDoc::Parse(part);
    if (!doc) return part;
    // The outer w:rPr of each run or paragraph mark: a revision's own is mended with it.
    std::vector<xmlNode*> outer;
    ooxml::WalkAll(doc->Root(), [&](xmlNode* n) {
        if (!Is(n, Ns::W, "rPr")) return true;
        outer.push_back(n);
        return false;
    });
    bool changed = false;
    for (xmlNode* rpr : outer) changed = MakeSound(rpr) || changed;
    return changed ? doc->Serialize() : part;
}

bool CompleteRunProperties(const std::string& package) {
    using ooxml::RelType;
    const std::vector<std::string> stories =
        MainPartRelated(package,
                        {RelType::Header, RelType::Footer, RelType::Footnotes, RelType::Endnotes, RelType::Comments,
                         RelType::Styles},
                        true);
    return RewritePackageMembers(package, stories, WithSoundRunProperties);
}

}  // namespace word::office
