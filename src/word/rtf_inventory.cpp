// The inventory of an .rtf file, read from its own control words: the main text, each header and footer with
// its section and pages, the notes and the comments, with what stands in each.
#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "word/inventory.h"
#include "word/inventory_text.h"

namespace word {

using inventory::AppendUtf8;
using inventory::Fold;
using inventory::HyperlinkFieldAddress;

// RTF

namespace {

// Maps a font's \fcharset number to the code page its bytes are written in. A charset not in the
// list, such as 0, gives 0, and FlushBytes then falls back to the document's own code page.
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

// Turns raw file bytes into UTF-8 through an ICU converter whose name is built from the number:
// 932 gives "ibm-932", 1251 gives "windows-1251", 10000 gives "macintosh". If that name does not
// open, "cp" plus the number is tried. When no converter opens or the conversion fails, the bytes
// come back unchanged, so the caller gets something for every non-empty run.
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
        // Characters beyond U+FFFF arrive as two UTF-16 units and must be joined before they are
        // written as UTF-8. For 0xD83D 0xDE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Reads the RTF in one pass with a stack of groups. Run splits the input into braces, control
// words and plain bytes; ControlWord parses one word and Apply acts on it; bytes gather in
// pending_ until FlushBytes decodes them and Text sends them to where the current group points.
// Much of the counting waits for CloseGroup, because a field or shape can be judged only when its
// content is complete. A reader serves one file: call Run once, then ask SectionBreaks and
// FirstPage.
class RtfReader {
public:
    RtfReader(std::string rtf, Inventory& inv) : s_(std::move(rtf)), inv_(inv) {}

    void Run() {
        Group g;
        // A base group lies beneath the file's own outer one, so stack_.back() is valid from the
        // first byte. Only a closing brace too many removes it, and reading stops there.
        stack_.push_back(g);
        size_t i = 0;
        const size_t n = s_.size();
        while (i < n) {
            const char c = s_[i];
            if (c == '{') {
                // Bytes must be decoded before the group changes, since FlushBytes takes the font
                // from the top of the stack.
                FlushBytes();
                skipChars_ = 0;
                // A new group inherits its parent's state by copy: destination, skip, font, story
                // and the shared pointers. What marks a group as the opener of something is
                // cleared, or a nested group would count the same shape or field again when it
                // closes.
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
            // Line ends in the file are only layout of the source. They neither become text nor
            // use up a fallback character, and they do not split a run of pending bytes.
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
        // Groups still open when the input ends are closed as if their braces were there, so that
        // their fields, shapes and notes are counted. The last main paragraph is ended afterwards.
        FlushBytes();
        while (!stack_.empty()) CloseGroup();
        EndParagraph(true);
    }

private:
    // Says where Text puts the characters of a group. FontTable and Skip have no case there, so
    // their text is dropped.
    enum class Dest { Main, Story, TextBox, FieldInst, FontTable, ShapeName, ShapeValue, Bookmark, Skip };
    // What is learnt about one shape while its content is read. The groups inside share it through
    // inShape, and CloseGroup files it once, when the group that holds it in shape closes.
    struct ShapeState {
        bool picture = false;
        bool textBox = false;
        bool group = false;
        std::string text;
    };
    // One field, shared by its \fldinst and \fldrslt groups. hyperlink is set when the instruction
    // group closes, so it is known by the time a result that follows is read.
    struct FieldState {
        std::string instr;
        std::string result;
        bool hyperlink = false;
    };
    // The state in force between one pair of braces. Closing the group restores the parent's
    // values simply by popping the copy.
    struct Group {
        Dest dest = Dest::Main;
        bool skip = false;     // content that is no text of the document
        bool starred = false;  // \* seen: an optional destination
        bool fresh = true;     // nothing but control words since the brace
        bool hexData = false;  // picture data
        bool duplicate = false;  // what a reader without shapes shows instead of them
        bool fieldResult = false;
        bool inObject = false;   // an object's content: its result is the object's picture
        int uc = 1;
        int font = -1;
        bool inTable = false;  // \intbl in force for the paragraph
        int story = -1;        // the story the content stands in: an index into the stories, -1 the main text
        std::shared_ptr<ShapeState> shape;    // the shape this group opened
        std::shared_ptr<ShapeState> inShape;  // the shape whose content this is
        std::shared_ptr<FieldState> field;    // the field whose instruction or result this is
        std::shared_ptr<std::string> fieldInst;
        std::shared_ptr<std::string> propName;
        std::shared_ptr<std::string> propValue;
        // Marks what this very group opened. Pointers such as field and propName are inherited by
        // inner groups, so they alone cannot tell whose closing brace completes the field or
        // property.
        struct Opened {
            bool story = false, field = false, instr = false, fontEntry = false, prop = false, bookmark = false;
        } opened;
    };

    // The inventory is itself the Story of the main text. Groups keep an index and not a
    // reference, so that it still holds after more stories are added.
    Story& Where(const Group& g) { return g.story < 0 ? static_cast<Story&>(inv_) : inv_.stories[g.story]; }

    // The story that a header, footer, note or comment group opens (notes and comments: one story each).
    int OpenStory(StoryKind kind, PageKind page = PageKind::Odd) {
        // Each header or footer group gets a story of its own. Its section is the number of breaks
        // read so far plus one: after two \sect words the next header belongs to section 3.
        if (kind == StoryKind::Header || kind == StoryKind::Footer) {
            inv_.Add(kind, sectionBreaks_ + 1, page);
            return static_cast<int>(inv_.stories.size()) - 1;
        }
        // -1 means that no story of this kind exists yet. The first note or comment creates it and
        // later ones reuse its index.
        int& at = shared_[static_cast<int>(kind)];
        if (at < 0) {
            inv_.Add(kind);
            at = static_cast<int>(inv_.stories.size()) - 1;
        }
        return at;
    }

    // The way by which decoded text reaches the inventory. The destination of the current group
    // selects the target, and skipped groups give nothing.
    void Text(const std::string& t) {
        if (t.empty()) return;
        Group& g = stack_.back();
        if (g.skip) return;
        if (g.fieldResult && g.field && (g.dest == Dest::Main || g.dest == Dest::Story || g.dest == Dest::TextBox)) {
            // The result is kept with the field in any case. CloseField hands it on, so text that
            // does not show in the paragraph is not lost.
            g.field->result += t;
            // Writers refresh results: only a link's shows as the story's own text.
            if (!g.field->hyperlink) return;
        }
        switch (g.dest) {
            case Dest::Main:
                mainPara_ += t;
                break;
            case Dest::Story:
                storyPara_[g.story] += t;
                break;
            case Dest::TextBox:
                if (g.inShape) g.inShape->text += t;
                break;
            case Dest::FieldInst:
                if (g.fieldInst) *g.fieldInst += t;
                break;
            case Dest::ShapeName:
            case Dest::Bookmark:
                if (g.propName) *g.propName += t;
                break;
            case Dest::ShapeValue:
                if (g.propValue) *g.propValue += t;
                break;
            default:
                break;
        }
    }

    // Decodes the gathered bytes with the code page of the current font, or the document's when
    // the font has none. It has to run before anything that changes font, group or destination.
    // Pure ASCII runs skip the converter.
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

    // Moves the story's open paragraph into its list and forgets it. With nothing gathered, an
    // empty paragraph is recorded, as for a \par on an empty line.
    void EndStoryParagraph(int story) {
        auto it = storyPara_.find(story);
        inv_.stories[story].paragraphs.push_back(it == storyPara_.end() ? std::string() : it->second);
        if (it != storyPara_.end()) storyPara_.erase(it);
    }

    // Ends the paragraph of whatever the current group writes to. In a text box this is only a
    // line feed in the shape's text. In the main text an empty paragraph counts, except at the end
    // of the file, where atEnd keeps it out.
    void EndParagraph(bool atEnd = false) {
        // Run's last call comes with an empty stack. The default Group then stands for the main
        // text, unskipped, so what is left in mainPara_ is still stored.
        const Group g = stack_.empty() ? Group{} : stack_.back();
        // A paragraph outside a table ends the run of rows, so the next \intbl or \trowd counts a
        // new table.
        if (!g.inTable) inTable_ = false;
        if (g.skip) return;
        if (g.dest == Dest::Main) {
            if (!atEnd || !mainPara_.empty()) inv_.paragraphs.push_back(mainPara_);
            mainPara_.clear();
        } else if (g.dest == Dest::Story) {
            EndStoryParagraph(g.story);
        } else if (g.dest == Dest::TextBox && g.inShape) {
            g.inShape->text += "\n";
        }
    }

    // Settles what the group opened. The group is copied and popped first, so text written from
    // here, such as the character of a SYMBOL field, goes to the enclosing group.
    void CloseGroup() {
        Group g = stack_.back();
        stack_.pop_back();
        const auto& o = g.opened;
        if (o.fontEntry && g.font >= 0) fontCodePage_[g.font] = fontCharsetCodePage_;
        // The instruction is complete only now, as inner groups may have added pieces to the same
        // string. Text relies on the hyperlink flag while reading the result, so it must be set
        // here and not when the field closes.
        if (o.instr && g.fieldInst && g.field) {
            g.field->instr = *g.fieldInst;
            g.field->hyperlink = FieldKindOf(g.field->instr) == FieldKind::Hyperlink;
        }
        if (o.field && g.field && !g.skip) CloseField(g);
        if (o.bookmark && g.propName && !g.propName->empty() && (*g.propName)[0] != '_') {
            // Names that begin with "_" are the writers' own (the last edit, table-of-contents targets).
            if (!stack_.empty()) ++Where(stack_.back()).bookmarks;
        }
        // The \sn and \sv groups have filled the two strings by the time their \sp closes.
        // Properties in a duplicate are ignored, or a picture's description would be listed twice.
        if (o.prop && g.propName && g.propValue && !g.duplicate) {
            if (*g.propName == "wzDescription" && !g.propValue->empty()) Where(g).altTexts.push_back(*g.propValue);
            if (*g.propName == "pib" && g.inShape) g.inShape->picture = true;
            if (*g.propName == "fPseudoInline" && g.inShape) g.inShape->picture = true;
        }
        if (g.shape) {
            auto& sh = *g.shape;
            Story& st = Where(g);
            // The order decides the kind: a group counts nothing itself, a shape with a text box
            // is a text box even if it also holds a picture, and what has neither is a drawing.
            if (sh.group) {
                // a group counts by its members
            } else if (sh.textBox) {
                ++st.textBoxes;
                // Each paragraph end in the box left a line feed, so "A\nB\n" is stored as "A\nB".
                std::string text = sh.text;
                while (!text.empty() && text.back() == '\n') text.pop_back();
                st.textBoxTexts.push_back(text);
            } else if (sh.picture) {
                if (!g.inObject) ++st.pictures;
            } else {
                ++st.drawings;
            }
        }
        // Closes a last paragraph that had no \par. If the text ended with \par, the entry is
        // already gone from storyPara_ and no empty paragraph is added.
        if (o.story && g.story >= 0 && storyPara_.count(g.story)) EndStoryParagraph(g.story);
    }

    // A field ends: it counts in the story it stands in, by its kind.
    void CloseField(const Group& g) {
        Story& st = Where(g);
        const std::string& instr = g.field->instr;
        const std::string word = inventory::FieldWord(instr);
        if (word == "SYMBOL") {
            // The character is the field's: its result may be empty, and writers keep the character alone.
            std::istringstream in(instr);
            std::string w, code;
            in >> w >> code;
            // The code may be decimal or hexadecimal: "SYMBOL 183" and "SYMBOL 0xB7" both give
            // U+00B7. A code that is no number reads as 0 and yields no character.
            const long cp = std::strtol(code.c_str(), nullptr, code.rfind("0x", 0) == 0 ? 16 : 10);
            std::string ch;
            if (cp > 0) AppendUtf8(ch, static_cast<std::uint32_t>(cp));
            Text(ch);
            return;
        }
        // A link with an address is listed twice on purpose of the two lists: its address here,
        // and its kind and result among the fields below.
        const std::string a = HyperlinkFieldAddress(instr);
        if (!a.empty()) st.hyperlinks.push_back(a);
        const FieldKind kind = FieldKindOf(instr);
        // A phonetic guide is written as an equation field over its base characters.
        if (kind == FieldKind::Eq && instr.find("\\o") != std::string::npos &&
            instr.find("\\s\\up") != std::string::npos) {
            ++st.ruby;
            return;
        }
        st.fields.push_back({kind, g.field->result});
    }

    // A picture outside shapes ({\*\shppict{\pict …}} or a bare \pict).
    void LoosePicture() {
        // Inside a shape the picture only marks the shape, which is then counted at its closing
        // brace; counting here too would give two. An object's picture is left out because the
        // object has its own count.
        Group& g = stack_.back();
        if (g.inShape) {
            g.inShape->picture = true;
            return;
        }
        if (!g.inObject) ++Where(g).pictures;
    }
    // Parses the control word or symbol at the backslash at i and returns the index where reading
    // goes on. Letters form the name, an optional signed number the parameter, and one following
    // space is swallowed as delimiter: "\li-360 x" gives "li" and -360, and reading resumes at x.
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
                        // The byte joins the plain ones without a flush, because a character may
                        // take two bytes: in code page 936, \'c4\'e3 is one character and must
                        // reach the converter whole.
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
            // A backslash at the end of a source line means the same as \par.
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
        // Raw bytes follow this word and may contain braces or backslashes, so they are jumped
        // over without being parsed. A negative length counts as 0, and the jump stops at the end
        // of the input.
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
        // The first word clears the flag just as plain text does. So a word opens a destination
        // only directly after the brace or after \*; elsewhere the same name goes on to the tests
        // below.
        const bool fresh = g.fresh;
        g.fresh = false;
        // The star marks the one word after it: the words inside the destination are its content.
        const bool starred = g.starred;
        g.starred = false;
        // Words that start a destination.
        if (fresh || starred) {
            if (w == "fonttbl") {
                g.dest = Dest::FontTable;
                return;
            }
            if (w == "header" || w == "footer" || w == "headerl" || w == "headerr" || w == "headerf" ||
                w == "footerl" || w == "footerr" || w == "footerf") {
                const StoryKind kind = w[0] == 'h' ? StoryKind::Header : StoryKind::Footer;
                // The last letter tells the pages: \headerl is even, \headerf is first, while
                // \headerr and plain \header both end in "r" and give odd.
                const char last = w.back();
                const PageKind page = last == 'l' ? PageKind::Even : last == 'f' ? PageKind::First : PageKind::Odd;
                g.dest = Dest::Story;
                g.skip = false;
                g.opened.story = true;
                g.story = OpenStory(kind, page);
                return;
            }
            if (w == "footnote") {
                g.dest = Dest::Story;
                g.opened.story = true;
                g.story = OpenStory(StoryKind::Footnotes);
                ++inv_.footnotes;
                return;
            }
            if (w == "annotation") {
                g.dest = Dest::Story;
                g.opened.story = true;
                g.story = OpenStory(StoryKind::Comments);
                ++inv_.comments;
                return;
            }
            if (w == "object") {
                if (!g.skip) ++Where(g).objects;
                g.inObject = true;
                return;
            }
            if (w == "bkmkstart") {
                // In skipped content the word is not counted; it falls through to the list below,
                // which skips its name as well.
                if (!g.skip) {
                    g.dest = Dest::Bookmark;
                    g.propName = std::make_shared<std::string>();
                    g.opened.bookmark = true;
                    return;
                }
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
                // The mark is inherited by the groups inside. It is needed beside skip, because
                // \sn and \sv turn skip off again and CloseGroup must still know that the property
                // is a repeat.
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
                // In a \nonshppict group skip is already set, so the second copy of a picture is
                // not counted.
                if (!g.skip) LoosePicture();
                g.hexData = true;
                g.skip = true;
                return;
            }
            if (w == "field") {
                g.field = std::make_shared<FieldState>();
                g.opened.field = true;
                g.fieldResult = false;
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
                // Properties can stand inside a picture, where \pict has set skip and hexData.
                // Both are lifted for the name, and likewise for the value, or the description of
                // a picture would never be read.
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
                // Font names and the like stand within the font table. Keeping that destination
                // sends the words inside them to the font table's branch, while skip drops their
                // text.
                g.dest = g.dest == Dest::FontTable ? Dest::FontTable : Dest::Skip;
                g.skip = true;
                return;
            }
            if (starred) {
                // An optional destination this reader does not know: not the document's text.
                g.skip = true;
                g.dest = Dest::Skip;
            }
        }
        // An endnote is written as a \footnote group that contains \ftnalt, so it was first
        // counted as a footnote and is now recounted. opened.story limits this to the note's own
        // group.
        if (w == "ftnalt" && g.opened.story && g.story >= 0 && inv_.stories[g.story].kind == StoryKind::Footnotes) {
            --inv_.footnotes;
            ++inv_.endnotes;
            // What the note held before the word is moved along.
            auto it = storyPara_.find(g.story);
            const std::string held = it == storyPara_.end() ? std::string() : it->second;
            if (it != storyPara_.end()) storyPara_.erase(it);
            g.story = OpenStory(StoryKind::Endnotes);
            if (!held.empty()) storyPara_[g.story] += held;
            return;
        }
        if (g.dest == Dest::FontTable) {
            if (w == "f" && hasParam) {
                g.font = static_cast<int>(param);
                g.opened.fontEntry = true;
                fontCharsetCodePage_ = 0;
            } else if (w == "fcharset" && hasParam) {
                fontCharsetCodePage_ = CodePageOfCharset(static_cast<int>(param));
                // Stored at once, so a table that lists its entries without braces of their own
                // still records the charset of each.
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
            // Only breaks in the main text move the section number, on which the sections of later
            // headers and footers depend.
            if (w == "sect" && g.dest == Dest::Main) ++sectionBreaks_;
            return;
        }
        if (w == "page" || w == "column") {
            Story& st = Where(g);
            ++(w == "page" ? st.pageBreaks : st.columnBreaks);
            Text("\n");
            return;
        }
        if (w == "pagebb") {
            ++Where(g).pageBreaks;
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
            // inTable_ stays set from row to row, so many \trowd and \intbl words count one table
            // until EndParagraph sees a paragraph outside it.
            if (!inTable_) {
                ++Where(g).tables;
                inTable_ = true;
            }
            return;
        }
        if (w == "titlepg") {
            ++inv_.firstPageSections;
            firstPageSections_.insert(sectionBreaks_ + 1);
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
    bool FirstPage(int section) const { return firstPageSections_.count(section) > 0; }

private:
    const std::string s_;
    Inventory& inv_;
    std::vector<Group> stack_;
    std::string pending_;
    // Kept apart from storyPara_, so a note opened in mid-sentence leaves the main paragraph
    // untouched and its text goes on after the note.
    std::string mainPara_;
    int skipChars_ = 0;
    int ansiCodePage_ = 1252;
    std::map<int, int> fontCodePage_;
    int fontCharsetCodePage_ = 0;
    std::uint32_t highSurrogate_ = 0;
    std::map<int, std::string> storyPara_;  // the open paragraph of each story but the main text
    std::array<int, kStoryKinds> shared_{-1, -1, -1, -1, -1, -1};  // the notes' and comments' stories
    std::set<int> firstPageSections_;
    int sectionBreaks_ = 0;
    bool inTable_ = false;
};

}  // namespace

// Reads the whole file and then settles what only the complete text can tell. A file that cannot
// be opened, or does not begin with "{\rtf" after white space, returns early without setting read.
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
    // Decided after the run, because \titlepg may come after the header it concerns. First-page
    // stories show only in sections with that word, even-page ones only if \facingp was seen.
    for (Story& st : inv.stories)
        if (st.page == PageKind::First) st.shown = reader.FirstPage(st.section);
        else if (st.page == PageKind::Even) st.shown = inv.oddEvenHeaders;
    // A final empty paragraph is how writers close the text, not content.
    while (!inv.paragraphs.empty() && Fold(inv.paragraphs.back()).empty()) inv.paragraphs.pop_back();
    inv.read = true;
    return inv;
}


}  // namespace word
