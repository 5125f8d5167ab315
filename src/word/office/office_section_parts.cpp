/*
 * Fills in section settings that a saved file lacks, in the main part of a Word package or in RTF
 * text. The package functions go through RewriteMainPart and edit w:pgMar attributes on the parsed
 * tree; the RTF ones read the file, insert control words straight after \sectd and hand the result
 * to RewriteFile. FileEdgeDistances reads header and footer distances out of either format, one
 * entry per section, in the form the edge distance functions take as own. Those entries are
 * matched by position, so order and count must agree.
 */
#include "word/office/office_section_parts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "word/office/office_package.h"
#include "word/office/office_rtf_parts.h"
#include "word/ooxml/xml.h"

namespace word::office {

using ooxml::Is;
using ooxml::Ns;

namespace {

// The sections of a main part in order: each w:sectPr that is no tracked earlier one (inside a w:sectPrChange),
// through every branch.
std::vector<xmlNode*> Sections(const ooxml::XmlDoc& doc) {
    std::vector<xmlNode*> out;
    ooxml::WalkAll(doc.Root(), [&](xmlNode* n) {
        if (Is(n, Ns::W, "sectPrChange")) return false;
        if (Is(n, Ns::W, "sectPr")) out.push_back(n);
        return true;
    });
    return out;
}

// The main part of the package at `path` rewritten by `rewrite`; true when nothing needed writing.
bool RewriteMainPart(const std::string& path, const std::function<std::string(const std::string&)>& rewrite) {
    auto package = ooxml::Package::Open(path);
    if (!package || package->MainPart().empty()) return true;
    // The name is kept in a string of its own because the package is released before
    // RewritePackageMembers works on the same path.
    const std::string main = package->MainPart();
    package.reset();
    return RewritePackageMembers(path, {main}, rewrite);
}

void SetAttr(xmlNode* element, const char* local, const std::string& value) {
    // The attribute exists (it is only ever given a new value), so its namespace is the element's own.
    for (xmlAttr* a = element->properties; a; a = a->next)
        if (std::string_view(reinterpret_cast<const char*>(a->name)) == local && a->ns &&
            ooxml::NsOfUri(reinterpret_cast<const char*>(a->ns->href)) == Ns::W) {
            // Passing the attribute's own namespace and name makes libxml2 replace its value
            // instead of adding a second attribute. An absent attribute is not created.
            xmlSetNsProp(element, a->ns, a->name, reinterpret_cast<const xmlChar*>(value.c_str()));
            return;
        }
}

}  // namespace

std::string WithSectionGutters(const std::string& document) {
    auto doc = ooxml::XmlDoc::Parse(document);
    if (!doc) return document;
    bool changed = false;
    std::optional<std::string> before;  // the gutter of the section before
    for (xmlNode* section : Sections(*doc)) {
        // A section with its earlier properties tracked holds a section of its own: left as it stands.
        xmlNode* margins = ooxml::Child(section, Ns::W, "pgMar");
        if (ooxml::Child(section, Ns::W, "sectPrChange") || !margins || !ooxml::HasAttr(margins, Ns::W, "gutter")) {
            // With no usable gutter here the chain is broken, so the next section cannot take one
            // from further back.
            before.reset();
            continue;
        }
        std::string value = ooxml::Attr(margins, Ns::W, "gutter");
        xmlNode* type = ooxml::Child(section, Ns::W, "type");
        const bool continuous = type && ooxml::Attr(type, Ns::W, "val") == "continuous";
        // Only a continuous section with gutter 0 takes the one before it, and then passes it on.
        // Gutters 720, 0 continuous, 0 on a new page, 0 continuous become 720, 720, 0, 0.
        if (continuous && value == "0" && before && *before != "0") {
            SetAttr(margins, "gutter", *before);
            value = *before;
            changed = true;
        }
        before = value;
    }
    return changed ? doc->Serialize() : document;
}

bool CompleteSectionGutters(const std::string& package) { return RewriteMainPart(package, WithSectionGutters); }

// Puts \titlepg into each section that lacks it, a section being the text from one \sectd to the
// next. Text without \sectd comes back as it was.
std::string WithTitlePages(const std::string& rtf) {
    const std::vector<std::size_t> sections = ControlWords(rtf, "\\sectd"), marks = ControlWords(rtf, "\\titlepg");
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t from = sections[i], to = i + 1 < sections.size() ? sections[i + 1] : rtf.size();
        const bool marked = std::any_of(marks.begin(), marks.end(), [&](std::size_t m) { return m > from && m < to; });
        if (marked) continue;
        const std::size_t after = from + 6;
        out += rtf.substr(copied, after - copied) + "\\titlepg";
        copied = after;
    }
    return out + rtf.substr(copied);
}

bool CompleteTitlePages(const std::string& path) {
    const std::optional<std::string> rtf = FileText(path);
    return rtf && RewriteFile(path, *rtf, WithTitlePages(*rtf));
}

namespace {

// The whole text as a number, or nothing. Nine characters at most, so the value, up to 999999999,
// fits a 32-bit long; 12pt fails because std::stol uses only 2 of its 4 characters, and text
// without digits ends in the catch.
std::optional<long> Twips(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t used = 0;
    try {
        const long v = std::stol(text, &used);
        return used == text.size() ? std::optional<long>(v) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The distances for section `i` of `count`: each side set on the document, else the section's own.
EdgeDistances ForSection(const EdgeDistances& set, const std::vector<EdgeDistances>& own, std::size_t i,
                         std::size_t count) {
    EdgeDistances out = set;
    // A list of another length cannot be matched to the sections by index, so only the document's
    // settings apply. With equal lengths, a set header of 500 and an own entry of 700 and 360 give
    // 500 and 360.
    if (own.size() != count) return out;
    if (!out.header) out.header = own[i].header;
    if (!out.footer) out.footer = own[i].footer;
    return out;
}

// Where the control word `word`, followed by its number, stands in [from, to) of an RTF text; npos when nowhere.
std::size_t NumberedWord(const std::string& rtf, const std::string& word, std::size_t from, std::size_t to) {
    for (std::size_t at = rtf.find(word, from); at != std::string::npos && at < to; at = rtf.find(word, at + 1)) {
        std::size_t slashes = 0;
        while (at > slashes && rtf[at - slashes - 1] == '\\') ++slashes;
        const std::size_t after = at + word.size();
        if (slashes % 2 == 0 && after < rtf.size() &&
            (std::isdigit(static_cast<unsigned char>(rtf[after])) || rtf[after] == '-'))
            return at;
    }
    return std::string::npos;
}

// Reads an optional minus and the digits after the word: \headery-360 gives -360. A lone minus or
// more than nine characters gives nothing.
std::optional<long> RtfNumber(const std::string& rtf, std::size_t at, const std::string& word) {
    std::size_t end = at + word.size();
    if (end < rtf.size() && rtf[end] == '-') ++end;
    while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end]))) ++end;
    return Twips(rtf.substr(at + word.size(), end - at - word.size()));
}

std::vector<EdgeDistances> RtfEdgeDistances(const std::string& rtf) {
    // A section's properties follow the break that ends the section before it.
    std::vector<std::size_t> starts{0};
    // \sect is 5 characters, and ControlWords does not take \sectd for it. Two breaks give three
    // starts, the 0 included, and so three entries.
    for (std::size_t at : ControlWords(rtf, "\\sect")) starts.push_back(at + 5);
    std::vector<EdgeDistances> out;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : rtf.size();
        // 720 holds where the section names no distance; a word whose number Twips rejects
        // replaces it with nothing.
        EdgeDistances d{720, 720};
        if (const std::size_t at = NumberedWord(rtf, "\\headery", from, to); at != std::string::npos)
            d.header = RtfNumber(rtf, at, "\\headery");
        if (const std::size_t at = NumberedWord(rtf, "\\footery", from, to); at != std::string::npos)
            d.footer = RtfNumber(rtf, at, "\\footery");
        out.push_back(d);
    }
    return out;
}

}  // namespace

std::vector<EdgeDistances> FileEdgeDistances(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Zeroed, so an unreadable or very short file matches neither signature and yields an empty
    // list.
    char head[5] = {};
    in.read(head, 5);
    in.close();
    if (std::string(head, 5) == "{\\rtf") {
        const std::optional<std::string> rtf = FileText(path);
        return rtf ? RtfEdgeDistances(*rtf) : std::vector<EdgeDistances>{};
    }
    if (std::string(head, 4) != "PK\x03\x04") return {};
    auto package = ooxml::Package::Open(path);
    const std::optional<std::string> xml =
        package && !package->MainPart().empty() ? package->Read(package->MainPart()) : std::nullopt;
    auto doc = xml ? ooxml::XmlDoc::Parse(*xml) : nullptr;
    if (!doc) return {};
    std::vector<EdgeDistances> out;
    for (xmlNode* section : Sections(*doc)) {
        EdgeDistances d;
        if (xmlNode* margins = ooxml::Child(section, Ns::W, "pgMar")) {
            if (ooxml::HasAttr(margins, Ns::W, "header")) d.header = Twips(ooxml::Attr(margins, Ns::W, "header"));
            if (ooxml::HasAttr(margins, Ns::W, "footer")) d.footer = Twips(ooxml::Attr(margins, Ns::W, "footer"));
        }
        // Added even without w:pgMar, with both sides empty, so entry i stays section i and the
        // size equals the section count that ForSection checks.
        out.push_back(d);
    }
    return out;
}

std::string WithEdgeDistances(const std::string& document, const EdgeDistances& set,
                              const std::vector<EdgeDistances>& own) {
    auto doc = ooxml::XmlDoc::Parse(document);
    if (!doc) return document;
    const std::vector<xmlNode*> sections = Sections(*doc);
    bool changed = false;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        xmlNode* margins = ooxml::Child(sections[i], Ns::W, "pgMar");
        if (!margins) continue;
        const EdgeDistances d = ForSection(set, own, i, sections.size());
        for (const auto& [attribute, value] : {std::pair{"header", d.header}, std::pair{"footer", d.footer}}) {
            // Only a distance that is present and reads 0 is filled in; another value in the file
            // stands.
            if (value && ooxml::HasAttr(margins, Ns::W, attribute) && ooxml::Attr(margins, Ns::W, attribute) == "0") {
                SetAttr(margins, attribute, std::to_string(*value));
                changed = true;
            }
        }
    }
    return changed ? doc->Serialize() : document;
}

bool CompleteEdgeDistances(const std::string& package, const EdgeDistances& set,
                           const std::vector<EdgeDistances>& own) {
    return (!set.any() && own.empty()) ||
           RewriteMainPart(package, [&](const std::string& xml) { return WithEdgeDistances(xml, set, own); });
}

// Unlike the package version, this one fills in a distance that is absent and leaves a written one
// alone, even 0. With a header of 500, \sectd\footery360 becomes \sectd\headery500\footery360.
std::string WithRtfEdgeDistances(const std::string& rtf, const EdgeDistances& set,
                                 const std::vector<EdgeDistances>& own) {
    const std::vector<std::size_t> sections = ControlWords(rtf, "\\sectd");
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t from = sections[i], to = i + 1 < sections.size() ? sections[i + 1] : rtf.size();
        // The count here is that of \sectd, while RtfEdgeDistances counts \sect breaks plus one;
        // where the two differ, ForSection leaves own out.
        const EdgeDistances d = ForSection(set, own, i, sections.size());
        std::string added;
        if (d.header && NumberedWord(rtf, "\\headery", from, to) == std::string::npos)
            added += "\\headery" + std::to_string(*d.header);
        if (d.footer && NumberedWord(rtf, "\\footery", from, to) == std::string::npos)
            added += "\\footery" + std::to_string(*d.footer);
        if (added.empty()) continue;
        const std::size_t after = from + 6;
        out += rtf.substr(copied, after - copied) + added;
        copied = after;
    }
    return out + rtf.substr(copied);
}

bool CompleteRtfEdgeDistances(const std::string& path, const EdgeDistances& set,
                              const std::vector<EdgeDistances>& own) {
    // Returns before the file is read, so an unreadable path is no failure when there is nothing
    // to apply.
    if (!set.any() && own.empty()) return true;
    const std::optional<std::string> rtf = FileText(path);
    return rtf && RewriteFile(path, *rtf, WithRtfEdgeDistances(*rtf, set, own));
}

}  // namespace word::office
