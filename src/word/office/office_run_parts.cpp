#include "word/office/office_run_parts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <regex>
#include <set>
#include <string_view>
#include <vector>

#include "word/office/office_package.h"

namespace word::office {

namespace {

// The children of a w:rPr in the order the format asks (a paragraph mark's own marks first, the revision last).
constexpr std::array<std::string_view, 44> kOrder{
    "w:ins",      "w:del",     "w:moveFrom",  "w:moveTo", "w:rStyle",   "w:rFonts",          "w:b",
    "w:bCs",      "w:i",       "w:iCs",       "w:caps",   "w:smallCaps", "w:strike",         "w:dstrike",
    "w:outline",  "w:shadow",  "w:emboss",    "w:imprint", "w:noProof", "w:snapToGrid",      "w:vanish",
    "w:webHidden", "w:color",  "w:spacing",   "w:w",      "w:kern",     "w:position",        "w:sz",
    "w:szCs",     "w:highlight", "w:u",       "w:effect", "w:bdr",      "w:shd",             "w:fitText",
    "w:vertAlign", "w:rtl",    "w:cs",        "w:em",     "w:lang",     "w:eastAsianLayout", "w:specVanish",
    "w:oMath",    "w:rPrChange"};

int Rank(const std::string& name) {
    const auto at = std::find(kOrder.begin(), kOrder.end(), name);
    return at == kOrder.end() ? -1 : static_cast<int>(at - kOrder.begin());
}

struct Child {
    std::string name, xml;
};

// The child elements of `inner` (an element's content), or nothing when it holds anything else (text,
// comments) or does not parse: such a w:rPr is left as it stands.
std::optional<std::vector<Child>> Children(std::string_view inner) {
    std::vector<Child> out;
    std::size_t at = 0;
    while (at < inner.size()) {
        if (inner[at] != '<' || at + 1 >= inner.size() || inner[at + 1] == '/' || inner[at + 1] == '!' ||
            inner[at + 1] == '?')
            return std::nullopt;
        std::size_t nameEnd = at + 1;
        while (nameEnd < inner.size() && inner[nameEnd] != ' ' && inner[nameEnd] != '/' && inner[nameEnd] != '>')
            ++nameEnd;
        const std::string name(inner.substr(at + 1, nameEnd - at - 1));
        const std::size_t open = inner.find('>', nameEnd);
        if (open == std::string_view::npos) return std::nullopt;
        std::size_t end;
        if (inner[open - 1] == '/') {
            end = open + 1;
        } else {
            const std::string close = "</" + name + ">";
            const std::size_t c = inner.find(close, open);
            if (c == std::string_view::npos) return std::nullopt;
            end = c + close.size();
        }
        out.push_back({name, std::string(inner.substr(at, end - at))});
        at = end;
    }
    return out;
}

// Stable order by rank; an element of another namespace keeps its place after the one before it.
void Order(std::vector<Child>& children) {
    std::vector<std::pair<int, Child>> ranked;
    int last = -1;
    for (auto& c : children) {
        const int r = Rank(c.name);
        if (r >= 0) last = r;
        ranked.emplace_back(r >= 0 ? r : last, std::move(c));
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    children.clear();
    for (auto& [r, c] : ranked) children.push_back(std::move(c));
}

std::string Join(const std::vector<Child>& children) {
    std::string out;
    for (const auto& c : children) out += c.xml;
    return out;
}

// Each property once: the first kept, the later ones handed back.
std::vector<Child> Deduplicate(std::vector<Child>& children) {
    std::vector<Child> kept, later;
    std::set<std::string> seen;
    for (auto& c : children) (seen.insert(c.name).second ? kept : later).push_back(std::move(c));
    children = std::move(kept);
    return later;
}

// The revision with `leaked` given back to its old properties; nothing when it does not parse.
std::optional<std::string> SoundRevision(const std::string& revision, std::vector<Child> leaked) {
    const std::size_t open = revision.find('>');
    std::string head = revision.substr(0, open + 1);
    std::vector<Child> old;
    if (revision[open - 1] == '/') {
        head.erase(head.size() - 2, 1);  // "<w:rPrChange …/>" opened
    } else {
        const std::string_view content(revision.data() + open + 1,
                                       revision.size() - open - 1 - std::string_view("</w:rPrChange>").size());
        auto inner = Children(content);
        if (!inner || inner->size() > 1 || (inner->size() == 1 && inner->front().name != "w:rPr")) return std::nullopt;
        if (inner->size() == 1) {
            const std::string& rpr = inner->front().xml;
            if (rpr.back() == '>' && rpr[rpr.size() - 2] != '/') {
                const std::size_t o = rpr.find('>');
                auto props = Children(std::string_view(rpr).substr(o + 1, rpr.size() - o - 1 - 8));
                if (!props) return std::nullopt;
                old = std::move(*props);
            }
        }
    }
    Deduplicate(old);
    std::set<std::string> have;
    for (const auto& c : old) have.insert(c.name);
    for (auto& c : leaked)
        if (have.insert(c.name).second) old.push_back(std::move(c));
    Order(old);
    return head + "<w:rPr>" + Join(old) + "</w:rPr></w:rPrChange>";
}

// One w:rPr's content made sound; nothing when it is left as it stands.
std::optional<std::string> SoundProperties(std::string_view content) {
    auto children = Children(content);
    if (!children) return std::nullopt;
    std::optional<Child> revision;
    std::vector<Child> props;
    for (auto& c : *children) {
        if (c.name == "w:rPrChange" && !revision)
            revision = std::move(c);
        else
            props.push_back(std::move(c));
    }
    std::vector<Child> leaked = Deduplicate(props);
    Order(props);
    std::string out = Join(props);
    if (revision) {
        auto sound = SoundRevision(revision->xml, std::move(leaked));
        if (!sound) return std::nullopt;
        out += *sound;
    }
    return out;
}

}  // namespace

std::string WithSoundRunProperties(const std::string& part) {
    static const std::string kOpen = "<w:rPr>", kClose = "</w:rPr>";
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = part.find(kOpen); at != std::string::npos; at = part.find(kOpen, at)) {
        // The matching end: a revision inside holds one w:rPr of its own.
        std::size_t end = at + kOpen.size();
        int depth = 1;
        while (depth > 0) {
            const std::size_t o = part.find(kOpen, end), c = part.find(kClose, end);
            if (c == std::string::npos) return out + part.substr(copied);
            if (o != std::string::npos && o < c) {
                ++depth;
                end = o + kOpen.size();
            } else {
                --depth;
                end = c + kClose.size();
            }
        }
        const std::size_t from = at + kOpen.size(), to = end - kClose.size();
        const std::string_view content(part.data() + from, to - from);
        if (auto sound = SoundProperties(content); sound && *sound != content) {
            out += part.substr(copied, from - copied);
            out += *sound;
            copied = to;
        }
        at = end;
    }
    return out + part.substr(copied);
}

bool CompleteRunProperties(const std::string& package) {
    static const std::string kStories =
        R"(word/(document|header\d*|footer\d*|footnotes|endnotes|comments|styles)\.xml)";
    return RewritePackageMembers(package, kStories, [](const std::string& xml) {
        return xml.find("<w:rPr>") == std::string::npos ? xml : WithSoundRunProperties(xml);
    });
}

}  // namespace word::office
