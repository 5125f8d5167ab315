#include "word/package_replace.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "word/error.h"
#include "word/ooxml/xml.h"
#include "word/wildcards.h"

namespace word {

namespace {

using ooxml::Ns;

// A drawing canvas, which the namespaces of the package model do not name.
constexpr std::string_view kWpc = "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas";

bool Named(const xmlNode* n, std::string_view local) {
    return n && n->type == XML_ELEMENT_NODE && ooxml::LocalName(n) == local;
}
bool W(const xmlNode* n, std::string_view local) { return ooxml::Is(n, Ns::W, local); }
bool Wp(const xmlNode* n, std::string_view local) { return ooxml::Is(n, Ns::WP, local); }
bool Mc(const xmlNode* n, std::string_view local) { return ooxml::Is(n, Ns::MC, local); }
bool Canvas(const xmlNode* n) {
    return n && n->ns && n->ns->href && kWpc == reinterpret_cast<const char*>(n->ns->href);
}
std::string Attr(const xmlNode* n, const char* local) { return ooxml::Attr(n, Ns::W, local); }

std::string Content(const xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// An on/off property element (w:vanish …) that is on: no w:val, or one that is not false.
bool On(const xmlNode* prop) {
    const std::string v = Attr(prop, "val");
    return v != "0" && v != "false" && v != "off";
}

xmlNode* Child(const xmlNode* n, std::string_view local) { return n ? ooxml::Child(n, Ns::W, local) : nullptr; }

bool Contains(const xmlNode* n, const std::function<bool(const xmlNode*)>& is) {
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (is(c) || Contains(c, is)) return true;
    }
    return false;
}

// ---- the text of a story ----

// Where a character came from: text of a w:t (or w:instrText) node, one element that stands for one character
// (a tab, a break), something no replace may touch (opaque), or the mark between two paragraphs.
struct Atom {
    enum Kind { Text, Element, Opaque, Mark };
    Kind kind;
    xmlNode* node;
    int32_t start;
    int32_t length;
    // Matches stay within one context: the element around (hyperlink, content control, simple field) and the
    // complex field the character belongs to.
    std::pair<int, int> context;
};

struct Story {
    icu::UnicodeString text;
    std::vector<Atom> atoms;
    std::vector<int> atomAt;  // per UTF-16 unit
    // Codes of simple fields and hyperlinks that a pair on field codes would see but that live in attributes or
    // relationships: a match in one of them is left to the engine.
    std::vector<std::string> hiddenCodes;
    bool fieldsInDeletions = false;
};

constexpr UChar kOpaque = 0xFFFC;

class StoryBuilder {
public:
    StoryBuilder(Story& s, bool codes, const std::map<std::string, std::string>& links)
        : s_(s), codes_(codes), links_(links) {}

    // Block content: paragraphs, tables, content controls; text boxes are stories of their own.
    void Block(xmlNode* n) {
        for (xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (W(c, "p")) {
                Paragraph(c);
            } else if (W(c, "sdt")) {
                if (xmlNode* content = Child(c, "sdtContent")) Block(content);
            } else if (W(c, "tbl") || W(c, "tr") || W(c, "tc") || W(c, "customXml") || W(c, "ins") ||
                       W(c, "moveTo") || W(c, "smartTag")) {
                Block(c);
            } else if (W(c, "del") || W(c, "moveFrom") || Mc(c, "AlternateContent") || W(c, "altChunk")) {
                // Not a paragraph anyone reads as one: nothing in it can be replaced here.
                Push(Atom::Opaque, c, 1);
                Push(Atom::Mark, c, 1);
            }
        }
    }

private:
    void Push(Atom::Kind kind, xmlNode* node, int32_t length, const icu::UnicodeString* text = nullptr) {
        if (length <= 0) return;
        Atom a{kind, node, s_.text.length(), length, Context()};
        const int index = static_cast<int>(s_.atoms.size());
        if (text) {
            s_.text.append(*text);
        } else {
            const UChar ch = kind == Atom::Mark ? u'\r' : kind == Atom::Opaque ? kOpaque : elementChar_;
            for (int32_t i = 0; i < length; ++i) s_.text.append(ch);
        }
        s_.atoms.push_back(a);
        s_.atomAt.insert(s_.atomAt.end(), static_cast<std::size_t>(length), index);
    }
    void PushElement(xmlNode* node, UChar ch) {
        elementChar_ = ch;
        Push(Atom::Element, node, 1);
    }
    void PushText(xmlNode* node) {
        const icu::UnicodeString t = icu::UnicodeString::fromUTF8(Content(node));
        Push(Atom::Text, node, t.length(), &t);
    }

    std::pair<int, int> Context() const { return {elements_.back(), fields_.empty() ? 0 : fields_.back().id}; }

    // Inside a complex field: its code (before the separator) or its result.
    bool InCode() const { return !fields_.empty() && fields_.back().code; }
    bool InResult() const { return !fields_.empty() && !fields_.back().code; }
    // What the find sees here: the codes with field codes shown, the results otherwise.
    bool Visible() const {
        for (const Field& f : fields_)
            if (codes_ == !f.code) return false;
        return true;
    }

    void Paragraph(xmlNode* p) {
        Inline(p);
        Push(Atom::Mark, p, 1);
    }

    void Inline(xmlNode* n) {
        for (xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (W(c, "r")) {
                Run(c);
            } else if (W(c, "ins") || W(c, "moveTo")) {
                Inline(c);
            } else if (W(c, "hyperlink") || W(c, "smartTag") || W(c, "customXml") || W(c, "dir") ||
                       W(c, "bdo")) {
                if (codes_ && W(c, "hyperlink")) HyperlinkCode(c);
                Nested(c);
            } else if (W(c, "sdt")) {
                if (xmlNode* content = Child(c, "sdtContent")) Nested(content);
            } else if (W(c, "fldSimple")) {
                if (codes_) {
                    s_.hiddenCodes.push_back(Attr(c, "instr"));
                    Push(Atom::Opaque, c, 1);
                } else {
                    // Its runs are the field's result.
                    fields_.push_back({++lastContext_, false});
                    Inline(c);
                    fields_.pop_back();
                }
            } else if (W(c, "del") || W(c, "moveFrom")) {
                if (Contains(c, [](const xmlNode* x) { return W(x, "fldChar"); })) s_.fieldsInDeletions = true;
                Push(Atom::Opaque, c, 1);
            } else if (W(c, "pPr") || W(c, "bookmarkStart") || W(c, "bookmarkEnd") || W(c, "commentRangeStart") ||
                       W(c, "commentRangeEnd") || W(c, "proofErr") || W(c, "permStart") || W(c, "permEnd") ||
                       W(c, "moveFromRangeStart") || W(c, "moveFromRangeEnd") || W(c, "moveToRangeStart") ||
                       W(c, "moveToRangeEnd") || W(c, "rPr") || W(c, "sdtPr") || W(c, "sdtEndPr")) {
                // Marks without characters.
            } else {
                Push(Atom::Opaque, c, 1);  // math, ruby, anything else: not text a replace may change
            }
        }
    }

    void Nested(xmlNode* n) {
        elements_.push_back(++lastContext_);
        Inline(n);
        elements_.pop_back();
    }

    void HyperlinkCode(xmlNode* h) {
        std::string code = "HYPERLINK";
        const std::string id = ooxml::Attr(h, Ns::R, "id");
        if (!id.empty()) {
            auto it = links_.find(id);
            code += " \"" + (it == links_.end() ? std::string() : it->second) + "\"";
        }
        const std::string anchor = Attr(h, "anchor");
        if (!anchor.empty()) code += " \\l \"" + anchor + "\"";
        s_.hiddenCodes.push_back(code);
    }

    void Run(xmlNode* r) {
        const xmlNode* rPr = Child(r, "rPr");
        const xmlNode* vanish = Child(rPr, "vanish");
        const bool hidden = vanish && On(vanish);
        for (xmlNode* c = r->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || W(c, "rPr") || W(c, "lastRenderedPageBreak")) continue;
            if (W(c, "fldChar")) {
                const std::string type = Attr(c, "fldCharType");
                if (type == "begin") {
                    fields_.push_back({++lastContext_, true});
                } else if (type == "separate") {
                    if (!fields_.empty()) fields_.back().code = false;
                } else if (type == "end") {
                    if (!fields_.empty()) fields_.pop_back();
                }
                continue;
            }
            const bool instr = W(c, "instrText");
            if (instr ? !(codes_ && InCode() && Visible()) : !Visible()) continue;
            if (hidden) {
                Push(Atom::Opaque, c, 1);
            } else if (W(c, "t") || instr) {
                PushText(c);
            } else if (W(c, "tab")) {
                PushElement(c, u'\t');
            } else if (W(c, "br")) {
                const std::string type = Attr(c, "type");
                PushElement(c, type == "page" ? u'\f' : type == "column" ? u'\x0E' : u'\v');
            } else if (W(c, "noBreakHyphen")) {
                PushElement(c, u'\x1E');
            } else if (W(c, "softHyphen")) {
                PushElement(c, u'\x1F');
            } else if (W(c, "drawing") || Mc(c, "AlternateContent") || W(c, "pict")) {
                // A floating object is anchored between characters, not one of them; an inline one is a character.
                if (SitsInLine(c)) Push(Atom::Opaque, c, 1);
            } else {
                Push(Atom::Opaque, c, 1);
            }
        }
    }

    // Whether a drawing (or the chosen branch of one) sits in the line as a character.
    static bool SitsInLine(const xmlNode* n) {
        if (Mc(n, "AlternateContent")) {
            for (const xmlNode* c = n->children; c; c = c->next)
                if (Mc(c, "Choice") || Mc(c, "Fallback")) return SitsInLine(c);
            return true;
        }
        if (Contains(n, [](const xmlNode* x) { return Wp(x, "anchor"); })) return false;
        if (Contains(n, [](const xmlNode* x) { return Wp(x, "inline"); })) return true;
        // VML: floating when absolutely positioned.
        const bool absolute = Contains(n, [](const xmlNode* x) {
            if (ooxml::NsOf(x) != Ns::V) return false;
            xmlChar* style = xmlGetProp(x, reinterpret_cast<const xmlChar*>("style"));
            const bool abs = style && std::strstr(reinterpret_cast<const char*>(style), "position:absolute");
            xmlFree(style);
            return abs;
        });
        return !absolute;
    }

    struct Field {
        int id;
        bool code;
    };
    Story& s_;
    bool codes_;
    const std::map<std::string, std::string>& links_;
    std::vector<int> elements_{0};
    std::vector<Field> fields_;
    int lastContext_ = 0;
    UChar elementChar_ = 0;
};

// ---- the replace ----

struct Matcher {
    FindRegex re;
    std::vector<ReplacementPiece> pieces;
    std::unique_ptr<icu::RegexPattern> pattern;
};

// The replacement's characters split where one is an element of its own.
struct Token {
    bool element;
    icu::UnicodeString text;  // the text, or the element's one character
};

bool ElementChar(UChar c) { return c == u'\t' || c == u'\v' || c == u'\f' || c == 0x0E || c == 0x1E || c == 0x1F; }

// A character the package cannot hold as text or as one of the elements above.
bool Unwritable(UChar c) { return (c < 0x20 && !ElementChar(c)) || c == kOpaque || c == 0xFFFE || c == 0xFFFF; }

std::vector<Token> Tokens(const icu::UnicodeString& s) {
    std::vector<Token> out;
    for (int32_t i = 0; i < s.length(); ++i) {
        const UChar c = s.charAt(i);
        if (ElementChar(c)) {
            out.push_back({true, icu::UnicodeString(c)});
        } else {
            if (out.empty() || out.back().element) out.push_back({false, {}});
            out.back().text.append(c);
        }
    }
    return out;
}

struct Edit {
    int32_t start, end;
    icu::UnicodeString insert;
};

std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

void SetText(xmlNode* n, const icu::UnicodeString& text) {
    xmlNodeSetContent(n, nullptr);
    const std::string t = Utf8(text);
    // Added as text, never parsed: an "&" stays an ampersand.
    xmlNodeAddContent(n, reinterpret_cast<const xmlChar*>(t.c_str()));
    const bool edges = !t.empty() && (t.front() == ' ' || t.back() == ' ' || t.find("  ") != std::string::npos);
    if (edges) xmlNodeSetSpacePreserve(n, 1);
}

xmlNode* NewElement(xmlNode* like, UChar c) {
    const char* name = c == u'\t' ? "tab" : c == 0x1E ? "noBreakHyphen" : c == 0x1F ? "softHyphen" : "br";
    xmlNode* e = xmlNewDocNode(like->doc, like->ns, reinterpret_cast<const xmlChar*>(name), nullptr);
    if (c == u'\f' || c == 0x0E)
        xmlNewNsProp(e, like->ns, reinterpret_cast<const xmlChar*>("type"),
                     reinterpret_cast<const xmlChar*>(c == u'\f' ? "page" : "column"));
    return e;
}

// New nodes for `tokens`: elements in the namespace of `like`, text as elements of the name of `textLike` (a
// w:t or w:instrText; a w:t when there is none).
std::vector<xmlNode*> NewNodes(xmlNode* textLike, xmlNode* like, const std::vector<Token>& tokens) {
    std::vector<xmlNode*> out;
    for (const Token& t : tokens) {
        if (t.element) {
            out.push_back(NewElement(like, t.text.charAt(0)));
        } else {
            xmlNode* n = xmlNewDocNode(like->doc, like->ns, textLike ? textLike->name : reinterpret_cast<const xmlChar*>("t"),
                                       nullptr);
            SetText(n, t.text);
            out.push_back(n);
        }
    }
    return out;
}

// Applies the edits (sorted, not overlapping) to the atoms of the story.
void Apply(Story& s, const std::vector<Edit>& edits) {
    std::size_t e = 0;
    for (Atom& a : s.atoms) {
        while (e < edits.size() && edits[e].end <= a.start) ++e;
        if (e >= edits.size()) break;
        const int32_t aEnd = a.start + a.length;
        if (edits[e].start >= aEnd) continue;
        if (a.kind == Atom::Element) {
            // Matched: the element goes; the replacement comes before it when the match starts here.
            const Edit& ed = edits[e];
            if (ed.start == a.start) {
                for (xmlNode* n : NewNodes(nullptr, a.node, Tokens(ed.insert))) xmlAddPrevSibling(a.node, n);
            }
            xmlUnlinkNode(a.node);
            xmlFreeNode(a.node);
            continue;
        }
        // A text atom: its characters with the edits that fall in it.
        std::vector<Token> tokens;
        auto addText = [&](const icu::UnicodeString& t) {
            if (tokens.empty() || tokens.back().element) tokens.push_back({false, {}});
            tokens.back().text.append(t);
        };
        int32_t pos = a.start;
        for (std::size_t k = e; k < edits.size() && edits[k].start < aEnd; ++k) {
            const Edit& ed = edits[k];
            if (ed.start > pos) addText(s.text.tempSubStringBetween(pos, ed.start));
            if (ed.start >= a.start)
                for (const Token& t : Tokens(ed.insert)) {
                    if (t.element)
                        tokens.push_back(t);
                    else
                        addText(t.text);
                }
            pos = std::max(pos, std::min(ed.end, aEnd));
        }
        if (pos < aEnd) addText(s.text.tempSubStringBetween(pos, aEnd));
        // The node keeps the first text; whatever follows comes after it in the same run.
        icu::UnicodeString first;
        std::size_t from = 0;
        if (!tokens.empty() && !tokens.front().element) {
            first = tokens.front().text;
            from = 1;
        }
        SetText(a.node, first);
        xmlNode* after = a.node;
        for (xmlNode* n : NewNodes(a.node, a.node, std::vector<Token>(tokens.begin() + from, tokens.end())))
            after = xmlAddNextSibling(after, n);
    }
}

// One story: every match found, checked, replaced. False (with `why`) when the engine must do it.
bool ReplaceInStory(Story& s, const Matcher& m, bool replaceable, long& count, std::string& why) {
    UErrorCode st = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> rm(m.pattern->matcher(s.text, st));
    if (U_FAILURE(st)) {
        why = "matcher";
        return false;
    }
    std::vector<Edit> edits;
    while (rm->find()) {
        const int32_t b = rm->start(st), e = rm->end(st);
        if (b == e) continue;
        if (!replaceable) {
            why = "a match in a text box the engine reaches otherwise";
            return false;
        }
        const std::pair<int, int> context = s.atoms[s.atomAt[b]].context;
        // A field's result is what the engine shows of a field, not text of the document: whether it is replaced
        // depends on the field, and only the engine knows its fields.
        if (context.second != 0 && !W(s.atoms[s.atomAt[b]].node, "instrText")) {
            why = "a match in a field's result";
            return false;
        }
        for (int32_t i = b; i < e; ++i) {
            const Atom& a = s.atoms[s.atomAt[i]];
            if (a.kind == Atom::Mark) {
                why = "a match across paragraphs";
                return false;
            }
            if (a.kind == Atom::Opaque) {
                why = "a match over an object";
                return false;
            }
            if (a.context != context) {
                why = "a match across a field or link boundary";
                return false;
            }
        }
        icu::UnicodeString insert;
        for (const ReplacementPiece& p : m.pieces) {
            if (p.kind == ReplacementPiece::Literal) {
                insert.append(icu::UnicodeString::fromUTF8(p.text));
            } else if (p.group <= rm->groupCount()) {
                insert.append(rm->group(p.group, st));
            }
        }
        const bool code = W(s.atoms[s.atomAt[b]].node, "instrText");
        for (int32_t i = 0; i < insert.length(); ++i) {
            const UChar c = insert.charAt(i);
            if (c == u'\r' || Unwritable(c) || (code && ElementChar(c))) {
                why = "a replacement the package cannot hold";
                return false;
            }
        }
        edits.push_back({b, e, insert});
    }
    if (U_FAILURE(st)) {
        why = "matcher";
        return false;
    }
    Apply(s, edits);
    count += static_cast<long>(edits.size());
    return true;
}

bool Matches(const Matcher& m, const std::string& text) {
    UErrorCode st = U_ZERO_ERROR;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> rm(m.pattern->matcher(u, st));
    while (U_SUCCESS(st) && rm->find())
        if (rm->start(st) != rm->end(st)) return true;
    return false;
}

// A text box the engine's shape walk replaces in: floating, on its own (no group, canvas or outer text box).
// Both branches of an mc:AlternateContent are the same shape.
bool FloatingOwnBox(const xmlNode* box) {
    bool anchored = false, vmlAbsolute = false;
    for (const xmlNode* a = box->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
        const Ns ns = ooxml::NsOf(a);
        if (ns == Ns::Wpg || Canvas(a) || (ns == Ns::V && Named(a, "group")) || W(a, "txbxContent") ||
            Wp(a, "inline"))
            return false;
        if (Wp(a, "anchor")) anchored = true;
        if (ns == Ns::V && !vmlAbsolute) {
            xmlChar* style = xmlGetProp(a, reinterpret_cast<const xmlChar*>("style"));
            vmlAbsolute = style && std::strstr(reinterpret_cast<const char*>(style), "position:absolute");
            xmlFree(style);
        }
        if (Mc(a, "AlternateContent")) {
            // The shape is what its first branch says it is.
            for (const xmlNode* c = a->children; c; c = c->next)
                if (Mc(c, "Choice")) {
                    if (Contains(c, [](const xmlNode* x) {
                            return ooxml::NsOf(x) == Ns::Wpg || Canvas(x) || Wp(x, "inline");
                        }))
                        return false;
                    return Contains(c, [](const xmlNode* x) { return Wp(x, "anchor"); });
                }
        }
        if (W(a, "body")) break;
    }
    return anchored || vmlAbsolute;
}

void CollectBoxes(xmlNode* n, std::vector<xmlNode*>& boxes) {
    for (xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (W(c, "txbxContent")) boxes.push_back(c);
        CollectBoxes(c, boxes);
    }
}

}  // namespace

bool IsWordNs(const xmlNode* node) { return ooxml::NsOf(node) == Ns::W; }

bool StylesHideText(xmlNode* styles) {
    return styles && Contains(styles, [](const xmlNode* x) { return W(x, "vanish") && On(x); });
}

PackageReplace ReplaceInMainPart(xmlNode* document, const PackagePair& pair, const std::map<std::string, std::string>& links) {
    PackageReplace out;
    auto engine = [&](std::string why) {
        out.needsEngine = true;
        out.why = std::move(why);
        return out;
    };
    // The engine finds nothing for an empty text.
    if (pair.find.empty()) return out;
    Matcher m;
    try {
        m.re = TranslateFind({pair.find, false, false, pair.wildcards});
        m.pieces = TranslateReplacement(pair.replacement, pair.wildcards);
    } catch (const Error&) {
        return engine("a pattern the translator refuses");  // the engine path gives its own line
    }
    UErrorCode st = U_ZERO_ERROR;
    m.pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(m.re.pattern),
                                               m.re.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, st));
    if (U_FAILURE(st)) return engine("a pattern ICU refuses");
    for (const ReplacementPiece& p : m.pieces)
        if (p.kind == ReplacementPiece::Literal && p.text.find('\r') != std::string::npos)
            return engine("a paragraph mark in the replacement");

    xmlNode* body = Child(document, "body");
    if (!body || !W(document, "document")) return engine("no main story");
    // The main story first, then each text box, both branches of a shape alike.
    Story main;
    StoryBuilder(main, pair.fieldCodes, links).Block(body);
    std::vector<Story> stories(1);
    std::vector<bool> replaceable{true};
    stories[0] = std::move(main);
    std::vector<xmlNode*> boxes;
    CollectBoxes(body, boxes);
    for (xmlNode* box : boxes) {
        stories.emplace_back();
        StoryBuilder(stories.back(), pair.fieldCodes, links).Block(box);
        replaceable.push_back(FloatingOwnBox(box));
    }
    for (const Story& s : stories) {
        if (s.fieldsInDeletions) return engine("a field in a tracked deletion");
        for (const std::string& code : s.hiddenCodes)
            if (Matches(m, code)) return engine("a match in a field code kept in an attribute");
    }
    long count = 0;
    std::string why;
    // Checking and applying are one pass per story: a refusal in a later story leaves earlier ones edited, so
    // a part that needs the engine is thrown away whole (the header says so).
    for (std::size_t i = 0; i < stories.size(); ++i)
        if (!ReplaceInStory(stories[i], m, replaceable[i], count, why)) return engine(why);
    out.replaced = count;
    return out;
}

}  // namespace word
