// Files of the in-memory engine: its own line format (every format but plain text) and plain text.
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "word/sim/internal.h"

namespace word::sim {

namespace {

// LoadFile recognises the native format by this prefix, whatever the file's extension, and
// ParseNative then skips the line without testing it again.
constexpr const char* kSignature = "ORVANTA-SIM-DOC 1";
// The last line of a native file. ParseNative rejects data without it, which catches a file cut
// off between two lines.
constexpr const char* kEnd = "end-of-document";

// Tokens are separated by blanks; a text escapes "%", blanks and control characters as %HH.
std::string Enc(const std::string& s) {
    // An empty text needs a visible token, since splitting at blanks would lose it and shift each
    // later value by one. A real "%-" is written as "%25-", so the two cannot be confused.
    if (s.empty()) return "%-";
    std::string out;
    // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up don't compare as negative and
    // get escaped; they pass through unchanged. "a b" becomes "a%20b".
    for (unsigned char c : s) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses Enc. Returns false on a cut-off or non-hex escape, and out may then hold the part
// decoded so far.
bool Dec(const std::string& t, std::string& out) {
    out.clear();
    if (t == "%-") return true;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') {
            out += t[i];
            continue;
        }
        // Both hex digits must be present: "%4" has size 2 and fails at i = 0 (2 >= 2), while
        // "%41" has size 3 and passes.
        if (i + 2 >= t.size()) return false;
        const std::string hex = t.substr(i + 1, 2);
        if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
            return false;
        out += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 2;
    }
    return true;
}

// Nine significant digits are enough for a float to come back unchanged through Reader::real.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Collects the output text and the number given to each story. The ids must be filled in before
// sections and shapes are written, because those refer to stories by number.
struct Writer {
    std::ostringstream o;
    std::map<const Story*, int> ids;
    // Gives -1 for a story without an id. Ids start at 0, so -1 can never name a written story.
    int story(const Story* st) {
        auto it = ids.find(st);
        return it == ids.end() ? -1 : it->second;
    }
    // The order of the values is the format: Reader::cf reads them by position, so a field added
    // or moved here must change there too.
    void cf(const CharFmt& f) {
        o << Enc(f.name.str()) << ' ' << Num(f.size) << ' ' << f.bold << ' ' << f.italic << ' ' << f.underline << ' '
          << f.color << ' ' << (f.sectionBreak ? 1 : 0);
    }
    // Paired by position with Reader::pf. The borders come last and without a count, so both sides
    // rely on the same array size.
    void pf(const ParaFmt& p) {
        o << Enc(p.style.str()) << ' ' << p.alignment << ' ' << p.lineSpacingRule << ' ' << Num(p.lineSpacing) << ' '
          << Num(p.leftIndent) << ' ' << Num(p.rightIndent) << ' ' << Num(p.firstLineIndent) << ' ' << Num(p.cuLeft)
          << ' ' << Num(p.cuRight) << ' ' << Num(p.cuFirst) << ' ' << Num(p.spaceBefore) << ' ' << Num(p.spaceAfter)
          << ' ' << p.spaceBeforeAuto << ' ' << p.spaceAfterAuto << ' ' << Num(p.lineUnitBefore) << ' '
          << Num(p.lineUnitAfter);
        for (long b : p.borders) o << ' ' << b;
    }
    // Writes the text first, then the formats, then the records that point into the text. The
    // reader needs this order, since it sizes the format arrays from the text and checks offsets
    // against it.
    void writeStory(const Story& st, int id) {
        o << "story " << id << ' ' << Enc(U8(st.text)) << '\n';
        // Neighbouring characters with equal formats share one line holding the run length. Five
        // characters, three plain and two bold, give a "cf 3" line and a "cf 2" line.
        for (long i = 0; i < st.length();) {
            long j = i;
            while (j < st.length() && st.cf[j] == st.cf[i]) ++j;
            o << "cf " << (j - i) << ' ';
            cf(st.cf[i]);
            o << '\n';
            i = j;
        }
        // Paragraph formats are also stored per character, and their runs are independent of the
        // character runs above.
        for (long i = 0; i < st.length();) {
            long j = i;
            while (j < st.length() && st.pf[j] == st.pf[i]) ++j;
            o << "pf " << (j - i) << ' ';
            pf(st.pf[i]);
            o << '\n';
            i = j;
        }
        for (const auto& f : st.fields)
            o << "field " << f.type << ' ' << f.span->start << ' ' << f.span->end << ' ' << (f.showingCode ? 1 : 0)
              << ' ' << Enc(U8(f.code)) << ' ' << Enc(U8(f.result)) << '\n';
        for (const auto& r : st.inlines)
            o << "inline " << r.span->start << ' ' << Enc(r.file) << ' ' << Num(r.width) << ' ' << Num(r.height) << ' '
              << r.lockAspect << '\n';
        // A second pass, after every "inline" line of the story, because the reader finds the
        // picture by its start offset and must already have it. Pictures that have no alternative
        // text and aren't linked get no line.
        for (const auto& r : st.inlines)
            if (!r.altText.empty() || r.linked)
                o << "inlinelink " << r.span->start << ' ' << Enc(r.altText) << ' ' << (r.linked ? 1 : 0) << ' '
                  << Enc(r.link) << ' ' << Enc(r.linkSub) << '\n';
    }
};

// Reads the tokens of one line in order. A missing or malformed token clears ok, which is never
// set again, so callers can read a whole record and test ok once at the end; until then the values
// may be placeholders.
struct Reader {
    std::vector<std::string> tok;
    size_t i = 0;
    bool ok = true;
    std::string str() {
        std::string out;
        // The bounds test comes first, so tok is not indexed past its end; a bad escape clears ok
        // as well.
        if (i >= tok.size() || !Dec(tok[i++], out)) ok = false;
        return out;
    }
    long num() {
        if (i >= tok.size()) {
            ok = false;
            return 0;
        }
        // std::stol throws when the token has no leading number or the value doesn't fit a long;
        // both become ok = false instead of leaving the parser as an exception.
        try {
            return std::stol(tok[i++]);
        } catch (...) {
            ok = false;
            return 0;
        }
    }
    float real() {
        if (i >= tok.size()) {
            ok = false;
            return 0;
        }
        try {
            return std::stof(tok[i++]);
        } catch (...) {
            ok = false;
            return 0;
        }
    }
    // Each value is read in its own statement, which fixes the order to the one Writer::cf uses.
    CharFmt cf() {
        CharFmt f;
        f.name = str();
        f.size = real();
        f.bold = num();
        f.italic = num();
        f.underline = num();
        f.color = num();
        f.sectionBreak = num() != 0;
        return f;
    }
    ParaFmt pf() {
        ParaFmt p;
        p.style = str();
        p.alignment = num();
        p.lineSpacingRule = num();
        p.lineSpacing = real();
        p.leftIndent = real();
        p.rightIndent = real();
        p.firstLineIndent = real();
        p.cuLeft = real();
        p.cuRight = real();
        p.cuFirst = real();
        p.spaceBefore = real();
        p.spaceAfter = real();
        p.spaceBeforeAuto = num();
        p.spaceAfterAuto = num();
        p.lineUnitBefore = real();
        p.lineUnitAfter = real();
        for (auto& b : p.borders) b = num();
        return p;
    }
};

// Runs of blanks count as one separator and give no empty tokens, which is why Enc has a token for
// the empty text.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// Numbers all stories first, then writes the lines in an order ParseNative can follow: stories
// with their contents, sections, shapes, extra shape data, styles and properties, and the end
// marker.
std::string NativeText(const DocModel& m) {
    Writer w;
    int next = 0;
    // The main story must get id 0, because ParseNative takes story 0 as the document's body.
    w.ids[m.main.get()] = next++;
    for (const auto& s : m.sections)
        for (const auto& h : s.hf) w.ids[h.story.get()] = next++;
    // Only shapes with a frame own a story; the others are written with frame id -1.
    for (const auto& sh : m.shapes)
        if (sh.frame) w.ids[sh.frame.get()] = next++;

    w.o << kSignature << '\n';
    w.o << "doc " << Enc(m.attachedTemplate) << ' ' << m.docType << ' ' << m.readOnlyRecommended << ' '
        << m.embedLinguisticData << ' ' << m.protection << ' ' << m.enforceStyle << ' ' << Enc(m.openPasswordHash)
        << ' ' << Enc(m.writePasswordHash) << ' ' << Enc(m.protectionPasswordHash) << ' ' << m.backgroundTexture << ' '
        << m.nextShapeId << ' ' << m.backgroundVisible << ' ' << m.backgroundSolid << ' ' << m.backgroundColour << '\n';
    // Stories in id order.
    std::vector<std::pair<int, const Story*>> order;
    // The map is ordered by pointer, which can differ from run to run. Sorting by id gives the
    // same model the same file each time.
    for (const auto& [st, id] : w.ids) order.push_back({id, st});
    std::sort(order.begin(), order.end());
    for (const auto& [id, st] : order) w.writeStory(*st, id);
    for (const auto& s : m.sections) {
        const auto& p = s.ps;
        // A section stores the offset of the break that ends it, or -1 if it has none. On reading,
        // only the last section may lack one.
        w.o << "section " << (s.brk ? s.brk->start : -1) << ' ' << p.orientation << ' ' << Num(p.top) << ' '
            << Num(p.bottom) << ' ' << Num(p.left) << ' ' << Num(p.right) << ' ' << Num(p.gutter) << ' ' << Num(p.width)
            << ' ' << Num(p.height) << ' ' << Num(p.headerDistance) << ' ' << Num(p.footerDistance) << ' ' << p.oddEven
            << ' ' << p.differentFirst << ' ' << p.gutterPos;
        for (const auto& h : s.hf) {
            // The number of page-number pairs precedes them, so the reader knows where the next
            // header or footer begins on the same line.
            w.o << ' ' << h.link << ' ' << w.story(h.story.get()) << ' ' << h.pageNumbers.size();
            for (const auto& [a, f] : h.pageNumbers) w.o << ' ' << a << ' ' << f;
        }
        w.o << '\n';
    }
    for (const auto& sh : m.shapes)
        w.o << "shape " << sh.id << ' ' << sh.type << ' ' << Enc(sh.name) << ' ' << w.story(sh.anchor.get()) << ' '
            << (sh.frame ? w.story(sh.frame.get()) : -1) << ' ' << Num(sh.left) << ' ' << Num(sh.top) << ' '
            << Num(sh.width) << ' ' << Num(sh.height) << ' ' << sh.relH << ' ' << sh.relV << ' ' << sh.wrap << ' '
            << sh.lockAspect << ' ' << Enc(sh.picture) << ' ' << sh.texture << '\n';
    // These lines name their shape by id and follow all "shape" lines. The same holds for
    // "shapelink", which is written only for shapes with alternative text or a link.
    for (const auto& sh : m.shapes)
        w.o << "shapefx " << sh.id << ' ' << Enc(sh.effectText) << ' ' << Enc(sh.effectFont) << ' ' << sh.effectBold
            << ' ' << sh.effectItalic << ' ' << sh.normalizedHeight << ' ' << sh.fillVisible << ' ' << sh.fillSolid
            << ' ' << sh.fillColour << ' ' << sh.lineVisible << ' ' << Num(sh.transparency) << ' '
            << Num(sh.rotation) << ' ' << sh.allowOverlap << ' ' << sh.side << ' ' << Num(sh.brightness) << ' '
            << Num(sh.contrast) << '\n';
    for (const auto& sh : m.shapes)
        if (!sh.altText.empty() || sh.linked)
            w.o << "shapelink " << sh.id << ' ' << Enc(sh.altText) << ' ' << (sh.linked ? 1 : 0) << ' '
                << Enc(sh.link) << ' ' << Enc(sh.linkSub) << '\n';
    for (const auto& [name, st] : m.styles) {
        w.o << "style " << Enc(name) << ' ';
        // Paragraph format before character format, as the reader expects; with no labels between
        // them, swapping the two would misread both.
        w.pf(st.pf);
        w.o << ' ';
        w.cf(st.cf);
        w.o << '\n';
    }
    for (const auto& p : m.builtin) w.o << "builtin " << Enc(p.name) << ' ' << p.type << ' ' << Enc(p.value) << '\n';
    for (const auto& p : m.custom) w.o << "custom " << Enc(p.name) << ' ' << p.type << ' ' << Enc(p.value) << '\n';
    w.o << kEnd << '\n';
    return w.o.str();
}

// Builds a model in two passes: stories, styles and properties are filled in line by line, while
// section and shape lines are kept until every story is known. Returns null on an unknown line, a
// bad value or a broken reference; exceptions are left to LoadFile.
std::unique_ptr<DocModel> ParseNative(const std::string& data) {
    auto m = std::make_unique<DocModel>();
    // Drops whatever a new model starts with in these lists, so that they hold just what the file
    // lists. Without it, the built-in properties would be appended to existing ones and the count
    // check at the end could fail.
    m->sections.clear();
    m->styles.clear();
    m->builtin.clear();
    std::map<long, std::shared_ptr<Story>> stories;
    std::shared_ptr<Story> cur;
    long cfPos = 0, pfPos = 0;
    bool ended = false;
    std::vector<std::pair<long, std::vector<std::string>>> sectionLines;
    std::vector<std::vector<std::string>> shapeLines, effectLines, linkLines;
    std::istringstream in(data);
    std::string line;
    // Skips the signature line, which LoadFile has already matched.
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line == kEnd) {
            ended = true;
            break;
        }
        Reader r{Split(line)};
        // A blank line is an error; the test also has to come before tok[0] is read.
        if (r.tok.empty()) return nullptr;
        const std::string kind = r.tok[0];
        r.i = 1;
        if (kind == "doc") {
            m->attachedTemplate = r.str();
            m->docType = r.num();
            m->readOnlyRecommended = r.num();
            m->embedLinguisticData = r.num();
            m->protection = r.num();
            m->enforceStyle = r.num();
            m->openPasswordHash = r.str();
            m->writePasswordHash = r.str();
            m->protectionPasswordHash = r.str();
            m->backgroundTexture = r.num();
            m->nextShapeId = r.num();
            m->backgroundVisible = r.num();
            m->backgroundSolid = r.num();
            m->backgroundColour = r.num();
        } else if (kind == "story") {
            const long id = r.num();
            // The new story becomes the target of the cf, pf, field and inline lines that follow,
            // up to the next "story" line.
            cur = std::make_shared<Story>();
            cur->text = U16(r.str());
            // Each story must end with a paragraph mark. Testing for empty first keeps back() from
            // being called on an empty string.
            if (cur->text.empty() || cur->text.back() != u'\r') return nullptr;
            // One format entry per UTF-16 unit, created before the runs arrive because they only
            // overwrite entries. Characters that no run covers keep the default format.
            cur->cf.assign(cur->text.size(), CharFmt{});
            cur->pf.assign(cur->text.size(), ParaFmt{});
            cfPos = pfPos = 0;
            stories[id] = cur;
        } else if (kind == "cf" || kind == "pf") {
            if (!cur) return nullptr;
            const long n = r.num();
            // cf and pf runs each advance their own position, so their lines could even be mixed.
            long& pos = kind == "cf" ? cfPos : pfPos;
            // Checked before the fill so that it stays within the arrays. With 10 characters and
            // pos 8, a run of 2 fits, while a run of 3 makes the file invalid.
            if (n <= 0 || pos + n > cur->length()) return nullptr;
            if (kind == "cf") {
                const CharFmt f = r.cf();
                std::fill(cur->cf.begin() + pos, cur->cf.begin() + pos + n, f);
            } else {
                const ParaFmt p = r.pf();
                std::fill(cur->pf.begin() + pos, cur->pf.begin() + pos + n, p);
            }
            pos += n;
        } else if (kind == "field") {
            if (!cur) return nullptr;
            FieldRec f;
            f.type = r.num();
            const long s = r.num(), e = r.num();
            f.showingCode = r.num() != 0;
            f.code = U16(r.str());
            f.result = U16(r.str());
            // The span may be empty or end at the story's length, but must not run backwards or
            // past the text. The check comes before track() is given the offsets.
            if (s < 0 || e < s || e > cur->length()) return nullptr;
            f.span = cur->track(s, e);
            cur->fields.push_back(f);
        } else if (kind == "inline") {
            if (!cur) return nullptr;
            InlineRec x;
            const long s = r.num();
            x.file = r.str();
            x.width = r.real();
            x.height = r.real();
            x.lockAspect = r.num();
            // An inline picture occupies one character, so unlike a field's end its start must lie
            // strictly before the story's end.
            if (s < 0 || s >= cur->length()) return nullptr;
            x.span = cur->track(s, s + 1);
            cur->inlines.push_back(x);
        } else if (kind == "inlinelink") {
            if (!cur) return nullptr;
            const long s = r.num();
            auto it = std::find_if(cur->inlines.begin(), cur->inlines.end(),
                                   [&](const InlineRec& x) { return x.span->start == s; });
            if (it == cur->inlines.end()) return nullptr;
            it->altText = r.str();
            it->linked = r.num() != 0;
            it->link = r.str();
            it->linkSub = r.str();
        } else if (kind == "section") {
            // Sections and shapes refer to stories by id, so their tokens are kept until the loop
            // has read all stories. The 0 in the pair is not used later.
            sectionLines.push_back({0, r.tok});
        } else if (kind == "shape") {
            shapeLines.push_back(r.tok);
        } else if (kind == "shapefx") {
            effectLines.push_back(r.tok);
        } else if (kind == "shapelink") {
            linkLines.push_back(r.tok);
        } else if (kind == "style") {
            const std::string name = r.str();
            StyleRec s;
            s.pf = r.pf();
            s.cf = r.cf();
            m->styles[name] = s;
        } else if (kind == "builtin" || kind == "custom") {
            PropRec p;
            p.name = r.str();
            p.type = r.num();
            p.value = r.str();
            (kind == "builtin" ? m->builtin : m->custom).push_back(p);
        } else {
            return nullptr;
        }
        // One test covers every value read from this line. For the lines set aside above it proves
        // nothing about their values, which are tested when they are parsed below.
        if (!r.ok) return nullptr;
    }
    // Without the end marker or story 0 there is no complete document, so this must hold before
    // stories[0] is used, which would otherwise create an empty entry.
    if (!ended || !stories.count(0)) return nullptr;
    m->main = stories[0];
    // Turns an id into its story, or null if the file has none by that id; each caller decides
    // whether null is acceptable.
    auto storyOf = [&](long id) -> std::shared_ptr<Story> {
        auto it = stories.find(id);
        return it == stories.end() ? nullptr : it->second;
    };
    for (auto& [unused, tok] : sectionLines) {
        Reader r{tok};
        r.i = 1;
        SectionRec s;
        const long brk = r.num();
        auto& p = s.ps;
        p.orientation = r.num();
        p.top = r.real();
        p.bottom = r.real();
        p.left = r.real();
        p.right = r.real();
        p.gutter = r.real();
        p.width = r.real();
        p.height = r.real();
        p.headerDistance = r.real();
        p.footerDistance = r.real();
        p.oddEven = r.num();
        p.differentFirst = r.num();
        p.gutterPos = r.num();
        // The header and footer slots come in array order, without a slot number, just as
        // NativeText writes them.
        for (auto& h : s.hf) {
            h.link = r.num();
            h.story = storyOf(r.num());
            const long n = r.num();
            // Testing r.ok ends the loop once the tokens run out, so a wrong, very large count
            // cannot keep adding pairs.
            for (long k = 0; k < n && r.ok; ++k) {
                const long a = r.num();
                // The first number of the pair is read in its own statement above, then the second
                // one here.
                h.pageNumbers.push_back({a, r.num()});
            }
            if (!h.story) return nullptr;
        }
        if (!r.ok) return nullptr;
        if (brk >= 0) {
            // The break must lie on a form feed in the body text; the bounds test comes first so
            // that text[brk] is valid.
            if (brk >= m->main->length() || m->main->text[brk] != u'\f') return nullptr;
            s.brk = m->main->track(brk, brk + 1);
        }
        m->sections.push_back(std::move(s));
    }
    // There is at least one section, and the last one ends with the document instead of at a
    // break.
    if (m->sections.empty() || m->sections.back().brk) return nullptr;
    for (auto& tok : shapeLines) {
        Reader r{tok};
        r.i = 1;
        ShapeRec s;
        s.id = r.num();
        s.type = r.num();
        s.name = r.str();
        s.anchor = storyOf(r.num());
        const long frame = r.num();
        // A negative id means no frame. An id of 0 or more that names no story also gives null
        // here, and the check after the reads rejects it.
        s.frame = frame >= 0 ? storyOf(frame) : nullptr;
        s.left = r.real();
        s.top = r.real();
        s.width = r.real();
        s.height = r.real();
        s.relH = r.num();
        s.relV = r.num();
        s.wrap = r.num();
        s.lockAspect = r.num();
        s.picture = r.str();
        s.texture = r.num();
        if (!r.ok || !s.anchor || (frame >= 0 && !s.frame)) return nullptr;
        m->shapes.push_back(s);
    }
    for (auto& tok : effectLines) {
        Reader r{tok};
        r.i = 1;
        const long id = r.num();
        // Effects and links attach to a shape already in the list, so both loops must run after
        // the shapes are built. An unknown id makes the file invalid.
        auto it = std::find_if(m->shapes.begin(), m->shapes.end(), [&](const ShapeRec& x) { return x.id == id; });
        if (it == m->shapes.end()) return nullptr;
        ShapeRec& s = *it;
        s.effectText = r.str();
        s.effectFont = r.str();
        s.effectBold = r.num();
        s.effectItalic = r.num();
        s.normalizedHeight = r.num();
        s.fillVisible = r.num();
        s.fillSolid = r.num();
        s.fillColour = r.num();
        s.lineVisible = r.num();
        s.transparency = r.real();
        s.rotation = r.real();
        s.allowOverlap = r.num();
        s.side = r.num();
        s.brightness = r.real();
        s.contrast = r.real();
        if (!r.ok) return nullptr;
    }
    for (auto& tok : linkLines) {
        Reader r{tok};
        r.i = 1;
        const long id = r.num();
        auto it = std::find_if(m->shapes.begin(), m->shapes.end(), [&](const ShapeRec& x) { return x.id == id; });
        if (it == m->shapes.end()) return nullptr;
        it->altText = r.str();
        it->linked = r.num() != 0;
        it->link = r.str();
        it->linkSub = r.str();
        if (!r.ok) return nullptr;
    }
    // A file must carry exactly as many built-in properties as this engine knows; the names
    // themselves are not compared.
    if (m->builtin.size() != BuiltinNames().size()) return nullptr;
    m->sourceFormat = format::DocumentDefault;
    return m;
}

// Drops a UTF-8 byte order mark, decodes as UTF-8 and, if that leaves replacement characters,
// decodes the same bytes again as GB18030.
std::u16string DecodeText(const std::string& raw) {
    std::string bytes = raw;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    UErrorCode st = U_ZERO_ERROR;
    icu::UnicodeString u(bytes.data(), static_cast<int32_t>(bytes.size()), "UTF-8");
    // Not UTF-8: the Chinese Windows code page.
    bool valid = true;
    // ICU doesn't fail on malformed UTF-8 but puts U+FFFD in its place, so finding that character
    // is the test for a wrong encoding.
    for (int32_t i = 0; i < u.length(); ++i)
        if (u.charAt(i) == 0xFFFD) valid = false;
    if (!valid) u = icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), "GB18030");
    (void)st;
    // The length is passed explicitly because ICU's buffer need not end with a zero.
    return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<size_t>(u.length()));
}

// Turns each kind of line end into a single paragraph mark: "a\r\nb\nc" becomes "a\rb\rc\r".
std::unique_ptr<DocModel> ParseText(const std::string& raw) {
    const std::u16string t = DecodeText(raw);
    std::u16string text;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r') {
            text += u'\r';
            // Skips the line feed of a CR LF pair, which would otherwise add an empty paragraph
            // after each line.
            if (i + 1 < t.size() && t[i + 1] == u'\n') ++i;
        } else if (t[i] == u'\n') {
            text += u'\r';
        } else {
            text += t[i];
        }
    }
    if (text.empty() || text.back() != u'\r') text += u'\r';
    auto m = std::make_unique<DocModel>();
    // The new model's story keeps its own final mark: everything before it is replaced by the text
    // without its last mark. An empty file thus gives one empty paragraph.
    m->main->replace(0, m->main->length() - 1, text.substr(0, text.size() - 1));
    m->sourceFormat = format::Text;
    return m;
}

bool EndsWithTxt(const std::string& path) {
    // Without this test, size() - 4 would wrap around for a shorter path and substr would throw.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".txt";
}

}  // namespace

// Builds all the data before opening the file, so an error while converting leaves an existing
// file as it was. Throws FileError if the file can't be opened or written.
void SaveFile(const DocModel& m, const std::string& path, long fileFormat) {
    std::string data;
    if (fileFormat == format::Text) {
        std::u16string out;
        for (char16_t c : m.main->text) {
            // Paragraph marks and vertical tabs both become CR LF, so a vertical tab comes back as
            // a paragraph mark when the text is loaded. Characters with code 1 are left out.
            if (c == u'\r' || c == u'\v')
                out += u"\r\n";
            else if (c != u'\x01')
                out += c;
        }
        data = U8(out);
    } else {
        data = NativeText(m);
    }
    // Binary mode keeps Windows from turning the "\n" in "\r\n" into another "\r\n", which would
    // give "\r\r\n".
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw Error(errnum::FileError, "无法写入文件：" + path);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    f.close();
    // Tested again after close(), because buffered data may reach the disk only then and a full
    // disk would show up no earlier.
    if (!f) throw Error(errnum::FileError, "无法写入文件：" + path);
}

// Returns null for a file that can't be opened, is damaged or has an unknown format, without
// saying which. The signature is tested before the extension, so a native file named .txt is still
// read as native.
std::unique_ptr<DocModel> LoadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (data.compare(0, std::string(kSignature).size(), kSignature) == 0) {
        // A library call may still throw on bad data; callers get null here as for any other
        // damaged file.
        try {
            return ParseNative(data);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    if (EndsWithTxt(path)) return ParseText(data);
    return nullptr;
}

}  // namespace word::sim
