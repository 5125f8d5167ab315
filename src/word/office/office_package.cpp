#include "word/office/office_package.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

namespace word::office {

namespace {

// A zip package whose central directory is whole and names the main document part.
bool SoundWordPackage(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size < 22) return false;
    const std::streamoff tail = std::min<std::streamoff>(size, 65557);
    std::string buf(static_cast<size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(buf.data(), tail);
    for (std::streamoff i = tail - 22; i >= 0; --i) {
        const auto* p = reinterpret_cast<const unsigned char*>(buf.data() + i);
        if (p[0] == 0x50 && p[1] == 0x4b && p[2] == 0x05 && p[3] == 0x06) {
            auto u32 = [&](int o) {
                return static_cast<std::uint32_t>(p[o] | p[o + 1] << 8 | p[o + 2] << 16 |
                                                  static_cast<std::uint32_t>(p[o + 3]) << 24);
            };
            const std::uint32_t cdSize = u32(12), cdOffset = u32(16);
            if (static_cast<std::streamoff>(cdOffset) + cdSize > size - (tail - i)) return false;
            std::string cd(cdSize, '\0');
            in.clear();
            in.seekg(cdOffset);
            in.read(cd.data(), cdSize);
            return in.gcount() == static_cast<std::streamsize>(cdSize) && cd.find("word/") != std::string::npos;
        }
    }
    return false;
}

// Whether the prolog of one XML part, read from `f` as far as needed, holds a document type declaration.
// UTF-16 parts are read as their ASCII markup with the zero bytes left out.
bool PrologDeclaresDocumentType(zip_file_t* f) {
    constexpr std::size_t kLimit = 16u << 20;
    std::string xml;
    std::size_t at = 0;
    char chunk[16384];
    auto more = [&] {
        if (xml.size() >= kLimit) return false;
        const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
        if (n <= 0) return false;
        for (zip_int64_t i = 0; i < n; ++i)
            if (chunk[i] != '\0') xml.push_back(chunk[i]);
        return true;
    };
    auto need = [&](std::size_t n) {
        while (xml.size() < at + n)
            if (!more()) return false;
        return true;
    };
    // Skips to past `end`, reading on as needed; false when the part ends first.
    auto skipPast = [&](const char* end) {
        for (;;) {
            const std::size_t found = xml.find(end, at);
            if (found != std::string::npos) {
                at = found + std::strlen(end);
                return true;
            }
            if (!more()) return false;
        }
    };
    for (;;) {
        while (need(1) && (xml[at] != '<')) ++at;  // a byte-order mark, blanks
        if (!need(2)) return false;
        if (xml[at + 1] == '?') {
            if (!skipPast("?>")) return false;
        } else if (need(4) && xml.compare(at, 4, "<!--") == 0) {
            if (!skipPast("-->")) return false;
        } else if (need(9) && xml.compare(at, 9, "<!DOCTYPE") == 0) {
            return true;
        } else {
            return false;  // the root element: the prolog is over
        }
    }
}

}  // namespace

bool PackageDeclaresDocumentType(const std::string& package) {
    int error = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!z) return false;
    bool declares = false;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && !declares; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        const std::string member = name;
        auto endsWith = [&](const char* e) {
            const std::size_t len = std::strlen(e);
            return member.size() >= len && member.compare(member.size() - len, len, e) == 0;
        };
        if (!endsWith(".xml") && !endsWith(".rels") && !endsWith(".XML") && !endsWith(".RELS")) continue;
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            declares = PrologDeclaresDocumentType(f);
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return declares;
}

bool EngineMayReadPackage(const std::string& path) {
    return SoundWordPackage(path) && !PackageDeclaresDocumentType(path);
}

namespace {

// The patterns are a handful of constants, asked for at every save: each is compiled once (per thread).
const std::regex& MemberPattern(const std::string& pattern) {
    thread_local std::map<std::string, std::regex> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) it = compiled.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}

// The names in the open package that match the pattern, in its order.
std::vector<std::string> MatchingNames(zip_t* z, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex& part = MemberPattern(pattern);
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0); name && std::regex_match(name, part))
            out.push_back(name);
    return out;
}

std::optional<std::string> ReadMember(zip_t* z, const std::string& member) {
    std::optional<std::string> out;
    zip_stat_t st;
    if (zip_stat(z, member.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* f = zip_fopen(z, member.c_str(), 0)) {
            std::string bytes(static_cast<size_t>(st.size), '\0');
            if (zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) out = std::move(bytes);
            zip_fclose(f);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> ReadPackageMember(const std::string& package, const std::string& member) {
    int error = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!z) return std::nullopt;
    std::optional<std::string> out = ReadMember(z, member);
    zip_discard(z);
    return out;
}

std::vector<std::pair<std::string, std::string>> ReadPackageMembers(const std::string& package,
                                                                    const std::string& pattern) {
    std::vector<std::pair<std::string, std::string>> out;
    int error = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!z) return out;
    for (std::string& name : MatchingNames(z, pattern))
        if (std::optional<std::string> bytes = ReadMember(z, name))
            out.emplace_back(std::move(name), std::move(*bytes));
    zip_discard(z);
    return out;
}

std::optional<std::vector<int>> SectionStartsInMainPart(const std::string& xml) {
    // Each of these either holds paragraphs the engine lists elsewhere, wraps main-text paragraphs, or may
    // make the engine split, merge or give a page style to a paragraph.
    for (const char* mark : {"<w:sdt", "customXml", "txbx", "textbox", "framePr", "tblpPr", "AlternateContent",
                             "<w:pict", "<w:object", "altChunk", "subDoc", "sectPrChange", "pPrChange", "<w:del ",
                             "<w:del>", "<w:ins ", "<w:ins>", "moveFrom", "moveTo", "pageBreakBefore", "<mc:"})
        if (xml.find(mark) != std::string::npos) return std::nullopt;
    const size_t body = xml.find("<w:body>");
    if (body == std::string::npos) return std::nullopt;
    std::vector<int> starts;
    std::vector<bool> isTable;       // each element of the main text
    std::vector<int> sectionEnds;    // the paragraphs that end a section
    int tables = 0;                  // the depth of tables the scan stands in
    bool inPara = false, paraHasRun = false, paraEndsSection = false;
    for (size_t at = xml.find('<', body + 1); at != std::string::npos; at = xml.find('<', at + 1)) {
        size_t end = at + 1;
        while (end < xml.size() && xml[end] != ' ' && xml[end] != '/' && xml[end] != '>') ++end;
        if (end == at + 1 && xml[end] == '/') {  // a closing tag
            size_t e = end + 1;
            while (e < xml.size() && xml[e] != '>') ++e;
            const std::string name = xml.substr(end + 1, e - end - 1);
            if (name == "w:tbl") {
                --tables;
            } else if (name == "w:p" && tables == 0 && inPara) {
                inPara = false;
                if (paraEndsSection) {
                    if (!paraHasRun) return std::nullopt;
                    sectionEnds.push_back(static_cast<int>(isTable.size()) - 1);
                }
            }
            continue;
        }
        const std::string name = xml.substr(at + 1, end - at - 1);
        const size_t close = xml.find('>', at);
        if (close == std::string::npos) return std::nullopt;
        const bool empty = xml[close - 1] == '/';
        if (name == "w:tbl") {
            if (tables == 0) isTable.push_back(true);
            if (!empty) ++tables;
        } else if (name == "w:p" && tables == 0) {
            isTable.push_back(false);
            inPara = !empty;
            paraHasRun = paraEndsSection = false;
        } else if (name == "w:r" && inPara) {
            paraHasRun = true;
        } else if (name == "w:br") {
            const std::string tag = xml.substr(at, close - at);
            if (tag.find("w:type=\"page\"") != std::string::npos) return std::nullopt;
        } else if (name == "w:sectPr") {
            if (tables != 0) return std::nullopt;
            if (inPara) paraEndsSection = true;
        }
    }
    if (tables != 0 || inPara) return std::nullopt;
    for (int e : sectionEnds) {
        const int start = e + 1;
        // The engine may add or drop a paragraph where a table meets a section break.
        if (start >= static_cast<int>(isTable.size()) || isTable[start] || (e > 0 && isTable[e - 1]))
            return std::nullopt;
        starts.push_back(start);
    }
    return starts;
}

namespace {

// The characters of a w:t element as the engine keeps them; nothing for an entity or a character whose width
// the engine's cursor may count otherwise than its text does (only ASCII and the common CJK blocks pass).
bool AppendPlainText(const std::string& xml, size_t from, size_t to, std::u16string& out) {
    for (size_t i = from; i < to;) {
        const unsigned char c = static_cast<unsigned char>(xml[i]);
        if (c == '&') {
            static const std::pair<const char*, char16_t> kEntities[] = {
                {"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
            bool known = false;
            for (const auto& [name, ch] : kEntities)
                if (xml.compare(i, std::strlen(name), name) == 0) {
                    out += ch;
                    i += std::strlen(name);
                    known = true;
                    break;
                }
            if (!known) return false;
            continue;
        }
        char32_t cp = 0;
        int len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(len) > to) return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(xml[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        const bool plain = (cp >= 0x20 && cp <= 0x7E) || (cp >= 0x3000 && cp <= 0x303F) ||
                           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF01 && cp <= 0xFF5E);
        if (!plain) return false;
        out += static_cast<char16_t>(cp);
        i += static_cast<size_t>(len);
    }
    return true;
}

}  // namespace

std::optional<SectionOffsets> SectionOffsetsInMainPart(const std::string& xml, const std::vector<int>& starts) {
    if (starts.empty()) return std::nullopt;
    const size_t body = xml.find("<w:body>");
    if (body == std::string::npos) return std::nullopt;
    SectionOffsets out;
    int element = 0;  // the index of the top-level element the scan is in or comes to next
    size_t next = 0;  // the next start to place
    auto tagEnd = [&](size_t at) { return xml.find('>', at); };
    for (size_t at = xml.find('<', body + 1); at != std::string::npos && next < starts.size();) {
        if (element == starts[next]) {
            out.at.push_back(static_cast<int>(out.before.size()));
            ++next;
            continue;
        }
        // Only paragraphs stand before the last start: a table's cells would be read out otherwise.
        if (xml.compare(at, 5, "<w:p>") != 0 && xml.compare(at, 5, "<w:p ") != 0 && xml.compare(at, 6, "<w:p/>") != 0)
            return std::nullopt;
        const size_t open = tagEnd(at);
        if (open == std::string::npos) return std::nullopt;
        size_t pos = open + 1;
        if (xml[open - 1] != '/') {
            for (;;) {
                const size_t lt = xml.find('<', pos);
                if (lt == std::string::npos) return std::nullopt;
                const size_t gt = tagEnd(lt);
                if (gt == std::string::npos) return std::nullopt;
                size_t nameEnd = lt + 1;
                while (nameEnd < gt && xml[nameEnd] != ' ' && xml[nameEnd] != '/') ++nameEnd;
                if (xml[lt + 1] == '/') nameEnd = gt;
                const std::string name = xml.substr(lt + 1, nameEnd - lt - 1);
                const std::string tag = xml.substr(lt, gt - lt + 1);
                const bool empty = xml[gt - 1] == '/';
                pos = gt + 1;
                if (name == "/w:p") break;
                if (name == "w:pPr" || name == "w:rPr") {
                    if (empty) continue;
                    const std::string close = "</" + name + ">";
                    const size_t c = xml.find(close, pos);
                    if (c == std::string::npos) return std::nullopt;
                    pos = c + close.size();
                } else if (name == "w:t") {
                    if (empty) continue;
                    const size_t c = xml.find("</w:t>", pos);
                    if (c == std::string::npos) return std::nullopt;
                    const size_t from = out.before.size();
                    if (!AppendPlainText(xml, pos, c, out.before)) return std::nullopt;
                    // Spaces at the ends of an unpreserved text may be dropped by the reader.
                    if (out.before.size() > from && tag.find("xml:space=\"preserve\"") == std::string::npos &&
                        (out.before[from] == u' ' || out.before.back() == u' '))
                        return std::nullopt;
                    pos = c + 6;
                } else if (name == "w:tab") {
                    out.before += u'\t';
                } else if (name == "w:br") {
                    if (tag.find("w:type=") != std::string::npos && tag.find("w:type=\"textWrapping\"") == std::string::npos)
                        return std::nullopt;
                    out.before += u'\n';
                } else if (name == "w:cr") {
                    out.before += u'\n';
                } else if (name != "w:r" && name != "/w:r" && name != "w:hyperlink" && name != "/w:hyperlink" &&
                           name != "w:bookmarkStart" && name != "w:bookmarkEnd" && name != "w:proofErr" &&
                           name != "w:lastRenderedPageBreak") {
                    return std::nullopt;
                }
            }
        }
        out.before += u'\n';
        ++element;
        at = xml.find('<', pos);
    }
    // The cursor is moved by a count the engine holds in 16 bits.
    if (next != starts.size() || out.before.size() > 32767) return std::nullopt;
    return out;
}

std::optional<std::vector<int>> LinkParagraphsInMainPart(const std::string& xml) {
    const size_t body = xml.find("<w:body>");
    if (body == std::string::npos) return std::nullopt;
    std::vector<int> out;
    int index = 0;
    for (size_t at = xml.find('<', body + 1); at != std::string::npos; ++index) {
        if (xml.compare(at, 9, "<w:sectPr") == 0 || xml.compare(at, 9, "</w:body>") == 0) return out;
        if (xml.compare(at, 6, "<w:p/>") == 0) {
            at = xml.find('<', at + 6);
            continue;
        }
        if (xml.compare(at, 5, "<w:p>") != 0 && xml.compare(at, 5, "<w:p ") != 0) return std::nullopt;
        const size_t end = xml.find("</w:p>", at);
        if (end == std::string::npos) return std::nullopt;
        const std::string para = xml.substr(at + 5, end - at - 5);
        // A paragraph within one (a text box's) would end this one early.
        if (para.find("<w:p>") != std::string::npos || para.find("<w:p ") != std::string::npos) return std::nullopt;
        if (para.find("<w:hyperlink") != std::string::npos || para.find("HYPERLINK") != std::string::npos)
            out.push_back(index);
        at = xml.find('<', end + 6);
    }
    return std::nullopt;
}

PackageText ScanPackageText(const std::string& package) {
    // Past this the main part is not read through: the document takes the search that checks every match.
    constexpr zip_uint64_t kMainPartLimit = 4u << 20;
    int error = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!z) return {};
    auto read = [&](zip_uint64_t index, zip_uint64_t size, std::string& out) {
        out.assign(static_cast<size_t>(size), '\0');
        zip_file_t* f = zip_fopen_index(z, index, 0);
        if (!f) return false;
        const bool ok = zip_fread(f, out.data(), size) == static_cast<zip_int64_t>(size);
        zip_fclose(f);
        return ok;
    };
    bool may = false, sawMain = false, drawings = true, anchors = true, lineBreaks = true;
    int sections = 0;
    std::optional<std::vector<int>> sectionStarts;
    std::optional<SectionOffsets> sectionOffsets;
    std::optional<std::vector<int>> linkParagraphs;
    bool headerDrawings = false, headersRead = true;
    // A table in any story the engine reads from the package, or text brought in whole from another format.
    bool tables = false, storiesRead = true;
    bool deletions = false, settingsRead = false, mainRead = false, notes = false;
    auto holdsTable = [](const std::string& xml) {
        for (const char* mark : {":tbl>", ":tbl ", "<tbl>", "<tbl ", "altChunk"})
            if (xml.find(mark) != std::string::npos) return true;
        return false;
    };
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::string bytes;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            may = true;
            headersRead = false;
            storiesRead = false;
            break;
        }
        const std::string name = st.name;
        if (name.rfind("word/", 0) != 0 || name.find('/', 5) != std::string::npos) continue;
        const bool main = name == "word/document.xml";
        const bool story = name.rfind("word/header", 0) == 0 || name.rfind("word/footer", 0) == 0 ||
                           name == "word/footnotes.xml" || name == "word/endnotes.xml";
        const bool settings = name == "word/settings.xml";
        if (!main && !story && !settings) continue;
        const bool headerOrFooter = name.rfind("word/header", 0) == 0 || name.rfind("word/footer", 0) == 0;
        // Once text beside the main text is found, only the headers' and footers' drawings and the settings are left
        // to learn.
        if (may && sawMain && !headerOrFooter && !settings) {
            if (story) storiesRead = false;
            continue;
        }
        if (main) sawMain = true;
        if (st.size > kMainPartLimit || !read(static_cast<zip_uint64_t>(i), st.size, bytes)) {
            may = true;
            headersRead = false;
            storiesRead = false;
            break;
        }
        if ((main || story) && holdsTable(bytes)) tables = true;
        if (name == "word/footnotes.xml" || name == "word/endnotes.xml") {
            // Every package has its separator notes (typed); a note without a type is the user's.
            const std::string tag = name == "word/footnotes.xml" ? "<w:footnote" : "<w:endnote";
            for (size_t at = bytes.find(tag); at != std::string::npos && !may; at = bytes.find(tag, at + 1)) {
                const char after = at + tag.size() < bytes.size() ? bytes[at + tag.size()] : '\0';
                if (after != ' ' && after != '>') continue;
                const size_t end = bytes.find('>', at);
                may = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at).find("w:type=") ==
                      std::string::npos;
            }
        } else if (story) {
            if (headerOrFooter)
                for (const char* mark : {"<w:drawing", "<w:pict", "<w:object", "AlternateContent", "<v:", "<w:control",
                                         "txbx", "textbox", "framePr", "tblpPr"})
                    if (bytes.find(mark) != std::string::npos) headerDrawings = true;
            // A header or footer with a run (text, a field, a symbol) or a simple field.
            may = may || bytes.find("<w:r>") != std::string::npos || bytes.find("<w:r ") != std::string::npos ||
                  bytes.find("fldSimple") != std::string::npos;
        } else if (settings) {
            // Tracked, a replacement leaves the replaced text behind as a deletion.
            settingsRead = true;
            deletions = deletions || bytes.find("<w:trackRevisions") != std::string::npos;
            may = may || deletions;
        } else {
            // Text boxes, frames, floating tables; deleted or moved-away text that the search still reads.
            for (const char* mark : {"txbx", "textbox", "framePr", "tblpPr", "<w:del ", "<w:del>", "<w:moveFrom"})
                if (bytes.find(mark) != std::string::npos) may = true;
            mainRead = true;
            for (const char* mark : {"<w:del ", "<w:del>", "<w:moveFrom"})
                if (bytes.find(mark) != std::string::npos) deletions = true;
            bool anyDrawing = false;
            for (const char* mark : {"<w:drawing", "<w:pict", "<w:object", "AlternateContent", "<v:", "<w:control"})
                if (bytes.find(mark) != std::string::npos) anyDrawing = true;
            anchors = anyDrawing;
            // Pictures in the line (a drawing that is inline, every one of them) anchor nothing that floats.
            auto count = [&](const char* mark) {
                std::size_t n = 0;
                for (size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) ++n;
                return n;
            };
            drawings = false;
            for (const char* mark : {"<w:pict", "<w:object", "AlternateContent", "<v:", "<w:control", "<wp:anchor",
                                     "txbx", "textbox"})
                if (bytes.find(mark) != std::string::npos) drawings = true;
            if (count("<w:drawing") != count("<wp:inline")) drawings = true;
            notes = bytes.find("footnoteReference") != std::string::npos ||
                    bytes.find("endnoteReference") != std::string::npos;
            if (notes) anchors = true;
            for (const char* mark : {"fldChar", "fldSimple", "commentReference", "<w:tbl>", "<w:tbl ", "<w:sym"})
                if (bytes.find(mark) != std::string::npos) anchors = true;
            // A change of section properties tracked counts as one more: the count is then too high, never too low.
            for (size_t at = bytes.find("<w:sectPr"); at != std::string::npos; at = bytes.find("<w:sectPr", at + 1))
                ++sections;
            // A page or column break becomes no character; any other break and a carriage return are line breaks.
            lineBreaks = bytes.find("<w:cr/>") != std::string::npos || bytes.find("<w:cr ") != std::string::npos ||
                         bytes.find("<w:cr>") != std::string::npos;
            for (size_t at = bytes.find("<w:br"); at != std::string::npos && !lineBreaks; at = bytes.find("<w:br", at + 1)) {
                const char after = at + 5 < bytes.size() ? bytes[at + 5] : '\0';
                if (after != ' ' && after != '/' && after != '>') continue;
                const size_t end = bytes.find('>', at);
                const std::string tag = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
                lineBreaks = tag.find("w:type=\"page\"") == std::string::npos &&
                             tag.find("w:type=\"column\"") == std::string::npos;
            }
            sectionStarts = SectionStartsInMainPart(bytes);
            if (sectionStarts && !sectionStarts->empty())
                sectionOffsets = SectionOffsetsInMainPart(bytes, *sectionStarts);
            linkParagraphs = LinkParagraphsInMainPart(bytes);
            const size_t firstSection = bytes.find("<w:sectPr");
            if (firstSection != std::string::npos && bytes.find("<w:sectPr", firstSection + 1) != std::string::npos)
                anchors = true;
        }
    }
    zip_discard(z);
    if (!sawMain) return {};
    return {may,
            drawings,
            anchors,
            sections,
            headerDrawings || !headersRead,
            lineBreaks,
            std::move(sectionStarts),
            std::move(sectionOffsets),
            std::move(linkParagraphs),
            tables || !storiesRead,
            deletions || !settingsRead || !mainRead,
            notes || !mainRead};
}

bool ReplacePackageMember(const std::string& package, const std::string& member, const std::string& bytes) {
    int error = 0;
    zip_t* z = zip_open(package.c_str(), 0, &error);
    if (!z) return false;
    const zip_int64_t index = zip_name_locate(z, member.c_str(), 0);
    // The source owns a copy: libzip reads it only when the archive is closed.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    if (index < 0 || !copy) {
        std::free(copy);
        zip_discard(z);
        return false;
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
    if (!src) {
        std::free(copy);
        zip_discard(z);
        return false;
    }
    if (zip_file_replace(z, static_cast<zip_uint64_t>(index), src, 0) != 0) {
        zip_source_free(src);
        zip_discard(z);
        return false;
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

bool RewritePackageMembers(const std::string& package, const std::string& pattern,
                           const std::function<std::string(const std::string& bytes)>& rewrite) {
    bool written = true;
    for (const auto& [name, bytes] : ReadPackageMembers(package, pattern)) {
        const std::string rewritten = rewrite(bytes);
        if (rewritten != bytes && !ReplacePackageMember(package, name, rewritten)) written = false;
    }
    return written;
}

std::string XmlAttr(const std::string& v) {
    std::string out;
    for (char c : v) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {


// Where the element starts and the position just past its end; npos when absent.
std::pair<size_t, size_t> ElementSpan(const std::string& xml, const std::string& name) {
    for (size_t at = xml.find("<" + name); at != std::string::npos; at = xml.find("<" + name, at + 1)) {
        const char next = at + 1 + name.size() < xml.size() ? xml[at + 1 + name.size()] : '\0';
        if (next != ' ' && next != '/' && next != '>') continue;  // a longer name
        const size_t close = xml.find('>', at);
        if (close == std::string::npos) return {std::string::npos, std::string::npos};
        if (xml[close - 1] == '/') return {at, close + 1};
        const size_t end = xml.find("</" + name + ">", close);
        return {at, end == std::string::npos ? close + 1 : end + name.size() + 3};
    }
    return {std::string::npos, std::string::npos};
}

}  // namespace

std::map<std::string, std::string> ElementAttributes(const std::string& xml, const std::string& name) {
    std::map<std::string, std::string> out;
    const auto [at, end] = ElementSpan(xml, name);
    if (at == std::string::npos) return out;
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    for (size_t i = 1 + name.size(); i < tag.size();) {
        const size_t eq = tag.find('=', i);
        if (eq == std::string::npos || eq + 1 >= tag.size()) break;
        const char quote = tag[eq + 1];
        const size_t close = tag.find(quote, eq + 2);
        if (close == std::string::npos) break;
        size_t start = i;
        while (start < eq && tag[start] == ' ') ++start;
        out[tag.substr(start, eq - start)] = tag.substr(eq + 2, close - eq - 2);
        i = close + 1;
    }
    return out;
}

std::optional<std::string> WithWriteProtection(const std::string& settings,
                                               const std::map<std::string, std::string>& hash) {
    const size_t open = ElementSpan(settings, "w:settings").first;
    if (open == std::string::npos) return std::nullopt;
    std::string out = settings;
    const auto old = ElementAttributes(out, "w:writeProtection");
    const auto [at, end] = ElementSpan(out, "w:writeProtection");
    if (at != std::string::npos) out.erase(at, end - at);
    std::string element;
    auto recommended = old.find("w:recommended");
    if (recommended != old.end()) element += " w:recommended=\"" + XmlAttr(recommended->second) + "\"";
    for (const char* name :
         {"cryptProviderType", "cryptAlgorithmClass", "cryptAlgorithmType", "cryptAlgorithmSid", "cryptSpinCount",
          "hash", "salt", "algorithmName", "hashValue", "saltValue", "spinCount"}) {
        auto it = hash.find(name);
        if (it != hash.end() && !it->second.empty())
            element += std::string(" w:") + name + "=\"" + XmlAttr(it->second) + "\"";
    }
    // The element erased above stood after the opening tag, so the tag is where it was.
    if (!element.empty()) out.insert(out.find('>', open) + 1, "<w:writeProtection" + element + "/>");
    return out;
}

}  // namespace word::office
