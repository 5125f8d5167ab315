/*
 * Helpers that bring text and field instructions into one comparable form, and the basic
 * operations on inventories and allowances. Text is folded so that two spellings of the same
 * visible content compare equal. A field instruction is reduced to its first word, which gives the
 * field's kind and from that its content class, while a link's arguments are reduced to one
 * address. An inventory gathers its side stories in a vector that the header and footer queries
 * walk in order. An allowance is an array of bit sets, one slot per story kind and a last one for
 * the document, and its methods only ever add bits.
 */
#include "word/inventory.h"

#include <cctype>
#include <sstream>

#include "word/inventory_text.h"

namespace word {

namespace inventory {

// Expects a code point up to U+10FFFF; neither the range nor surrogates are checked. The lead byte
// carries the length and top bits, each later byte six more: 0xB7 becomes C2 B7.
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
    // A blank is only remembered here and written when a visible character follows, so runs shrink
    // to one and both ends are trimmed without a second pass.
    bool blank = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        // Lead bytes of four-byte sequences, and sequences cut off by the end of the string, keep
        // `len` at 1 and are copied byte by byte, unchanged.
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
                // `blank` stays as it was, so a space, a zero width space and another space
                // between "a" and "b" still fold to "a b".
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

// The address a field's instruction links to ("" when it is no HYPERLINK field).
std::string HyperlinkFieldAddress(const std::string& instr) {
    std::istringstream in(instr);
    std::string word;
    in >> word;
    std::string upper = word;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "HYPERLINK") return "";
    std::string rest;
    // Reading up to a NUL instead of a line end keeps arguments that stand after a line break.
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
            // A quote that is never closed takes the rest of the instruction.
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

std::string FieldWord(const std::string& instr) {
    std::istringstream in(instr);
    std::string word;
    in >> word;
    // toupper is undefined for negative values, hence the cast for bytes above 0x7F.
    for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

}  // namespace inventory

// Only the first word decides, in upper or lower case: " page \* MERGEFORMAT" is a Page. An empty
// instruction gives an empty word and so Other.
FieldKind FieldKindOf(const std::string& instruction) {
    const std::string w = inventory::FieldWord(instruction);
    if (w == "HYPERLINK") return FieldKind::Hyperlink;
    if (w == "PAGE" || w == "NUMPAGES" || w == "SECTIONPAGES" || w == "SECTION") return FieldKind::Page;
    if (w == "REF" || w == "PAGEREF" || w == "NOTEREF") return FieldKind::Ref;
    if (w == "EQ") return FieldKind::Eq;
    if (w == "SEQ") return FieldKind::Seq;
    if (w == "TOC") return FieldKind::Toc;
    if (w == "DATE" || w == "TIME" || w == "SAVEDATE" || w == "PRINTDATE" || w == "CREATEDATE" || w == "EDITTIME")
        return FieldKind::Date;
    return FieldKind::Other;
}

// With no default label, a compiler can warn when a new kind is left out; Other leaves the switch
// and counts as plain Fields.
Content ContentOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Hyperlink: return Content::Hyperlinks;
        case FieldKind::Page: return Content::PageFields;
        case FieldKind::Ref: return Content::RefFields;
        case FieldKind::Eq: return Content::EqFields;
        case FieldKind::Seq: return Content::SeqFields;
        case FieldKind::Toc: return Content::TocFields;
        case FieldKind::Date: return Content::DateFields;
        case FieldKind::Other: break;
    }
    return Content::Fields;
}

// The reference points into `stories`, so it holds only until the next Add, which may move the
// elements. Fill one story before adding another.
Story& Inventory::Add(StoryKind kind, int section, PageKind page) {
    Story& s = stories.emplace_back();
    s.kind = kind;
    s.section = section;
    s.page = page;
    return s;
}

std::vector<std::string> HeaderFooterTexts(const Inventory& inv) {
    std::vector<std::string> out;
    for (const Story& s : inv.stories) {
        if (s.kind != StoryKind::Header && s.kind != StoryKind::Footer) continue;
        std::string text;
        // The break depends on text gathered so far, so leading empty paragraphs leave no trace:
        // "", "a" gives "a", while "a", "", "b" keeps its empty line.
        for (const auto& p : s.paragraphs) text += (text.empty() ? "" : "\n") + p;
        out.push_back(text);
    }
    return out;
}

// Stories are counted whether or not pages show them, as `shown` is not consulted.
int HeaderFooterPictures(const Inventory& inv) {
    int n = 0;
    for (const Story& s : inv.stories)
        if (s.kind == StoryKind::Header || s.kind == StoryKind::Footer) n += s.pictures;
    return n;
}

// Fills the document slot too, not just the story kinds.
Allowance::Allowance(ContentSet everywhere) { in_.fill(everywhere); }

Allowance& Allowance::Allow(StoryKind kind, ContentSet set) {
    // The enum's value is the index, so StoryKind must stay numbered from 0 without gaps and in
    // step with kStoryKinds.
    in_[static_cast<int>(kind)] |= set;
    return *this;
}

Allowance& Allowance::AllowDocument(ContentSet set) {
    // The slot after the last story kind belongs to the document as a whole.
    in_[kStoryKinds] |= set;
    return *this;
}

Allowance& Allowance::AllowOtherStories(ContentSet set) {
    // Starts at 1 because Main is 0, and stops before the document slot, which stays untouched.
    for (int k = 1; k < kStoryKinds; ++k) in_[k] |= set;
    return *this;
}

Allowance& Allowance::operator|=(const Allowance& o) {
    // Slot by slot, the document's included, so what one side allows in headers never spreads to
    // the main text.
    for (size_t k = 0; k < in_.size(); ++k) in_[k] |= o.in_[k];
    return *this;
}

}  // namespace word
