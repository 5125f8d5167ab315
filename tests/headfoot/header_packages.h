/*
 * Builds word-processor documents from strings and picks saved or rendered ones apart again for
 * checking. Docx and Rtf each take a list of sections, write one file at the given path and return
 * that path; Para, Table and Watermark supply XML content for Docx, while Rtf takes plain text.
 * PartsBySection collects the header and footer references of each section of a package, and
 * ShownParts filters them by the first-page flag and by EvenAndOdd. RenderPages takes the other
 * route, through a PDF, and returns text and pixels page by page. Calls share no state but the
 * files on disk; zip, soffice, pdfinfo, pdftotext and pdftoppm are run as commands.
 */
#pragma once
// .docx packages with headers and footers written by hand, as another word processor writes them
// (several sections, odd and even pages, first-page headers, tables and watermarks in headers), the
// header and footer parts a saved package shows, and the pages of a document rendered by an office
// process of the test's own.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/hand_made_docx.h"

namespace headfoot_testing {

namespace hand {

// Declares the prefixes that the fragments below use, and goes on the root element of the
// document, the settings and each header or footer part. A fragment that brings in a new prefix
// needs it added here, or the part is no longer well-formed XML.
inline const std::string kNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

inline std::string Para(const std::string& text) {
    return testing_support::Para(text);
}

// A table of one row and one cell holding `text`, and the paragraph a header needs after a table.
inline std::string Table(const std::string& text) {
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/>"
           "<w:bottom w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/>"
           "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>" +
           Para(text) + "</w:tc></w:tr></w:tbl><w:p/>";
}

// A text watermark as the other word processor writes it (its shape type in the same part).
inline std::string Watermark(const std::string& text, int number = 1) {
    // The shape finds its shape type through "#_x0000_t136", so both are written into one
    // paragraph and the part is complete by itself. `number` ends the shape's name and sets its
    // id: 1 gives PowerPlusWaterMarkObject1 and _x0000_s2050. Watermarks in one document take
    // different numbers to stay distinct. `text` lands unescaped in an attribute value.
    return "<w:p><w:r><w:pict><v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" "
           "adj=\"10800\" path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:formulas><v:f eqn=\"sum #0 0 10800\"/>"
           "<v:f eqn=\"prod #0 2 1\"/><v:f eqn=\"sum 21600 0 @1\"/><v:f eqn=\"sum 0 0 @2\"/>"
           "<v:f eqn=\"sum 21600 0 @3\"/><v:f eqn=\"if @0 @3 0\"/><v:f eqn=\"if @0 21600 @1\"/>"
           "<v:f eqn=\"if @0 0 @2\"/><v:f eqn=\"if @0 @4 21600\"/><v:f eqn=\"mid @5 @6\"/><v:f eqn=\"mid @8 @5\"/>"
           "<v:f eqn=\"mid @7 @8\"/><v:f eqn=\"mid @6 @7\"/><v:f eqn=\"sum @6 0 @5\"/></v:formulas>"
           "<v:path textpathok=\"t\" o:connecttype=\"custom\" o:connectlocs=\"@9,0;@10,10800;@11,21600;@12,10800\" "
           "o:connectangles=\"270,180,90,0\"/><v:textpath on=\"t\" fitshape=\"t\"/><v:handles>"
           "<v:h position=\"#0,bottomRight\" xrange=\"6629,14971\"/></v:handles><o:lock v:ext=\"edit\" "
           "text=\"t\" shapetype=\"t\"/></v:shapetype><v:shape id=\"PowerPlusWaterMarkObject" +
           std::to_string(number) +
           "\" o:spid=\"_x0000_s" + std::to_string(2049 + number) +
           "\" type=\"#_x0000_t136\" style=\"position:absolute;margin-left:0;margin-top:0;width:400pt;"
           "height:100pt;rotation:315;z-index:-251657216;mso-position-horizontal:center;"
           "mso-position-horizontal-relative:margin;mso-position-vertical:center;"
           "mso-position-vertical-relative:margin\" o:allowincell=\"f\" fillcolor=\"silver\" stroked=\"f\">"
           "<v:fill opacity=\".5\"/><v:textpath style=\"font-family:&quot;SimSun&quot;;font-size:1pt\" string=\"" +
           text + "\"/><w10:wrap anchorx=\"margin\" anchory=\"margin\"/></v:shape></w:pict></w:r></w:p>";
}

// One header or footer part of a section: "default", "even" or "first", and its content.
struct Part {
    // True makes a header, false a footer.
    bool header;
    std::string type;
    // Raw XML, put as it stands inside the part's root element, so it has to be whole paragraphs
    // or tables.
    std::string content;
};

struct Section {
    std::string body;  // paragraphs
    std::vector<Part> parts;
    // Gives the section a distinct first page. A "first" part is written without it too, but then
    // the section's pages do not show that part.
    bool titlePage = false;
    int pages = 1;  // the body fills this many pages (page breaks between)
};

// Writes a package of `sections`; `evenAndOdd` puts the odd-and-even setting into its settings.
inline std::string Docx(const std::filesystem::path& path, const std::vector<Section>& sections, bool evenAndOdd) {
    namespace fs = std::filesystem;
    // The parts are laid out in a folder next to the result, named after it ("a.docx" uses
    // "a-parts"), and the folder is removed once zipped.
    const fs::path dir = path.parent_path() / (path.stem().string() + "-parts");
    auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before zip reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    // The content types and relationships start with the fixed parts and stay open; the loop adds
    // one entry to each for every header or footer part, and the closing tags follow after it.
    std::string types = xml +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
                        "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
                        "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
                        "document.main+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";
    std::string rels = xml +
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rIdSettings\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                       "2006/relationships/settings\" Target=\"settings.xml\"/>";
    std::string body;
    // Counts through all sections and through headers and footers together, so no two parts share
    // a file name or id: a footer that comes fourth is footer4.xml with rId104.
    int part = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const Section& sec = sections[s];
        std::string sectPr = "<w:sectPr>";
        for (const Part& p : sec.parts) {
            const std::string kind = p.header ? "header" : "footer";
            const std::string name = kind + std::to_string(++part) + ".xml";
            const std::string id = "rId" + std::to_string(100 + part);
            write("word/" + name, xml + "<w:" + std::string(p.header ? "hdr " : "ftr ") + kNamespaces + ">" +
                                      p.content + "</w:" + std::string(p.header ? "hdr" : "ftr") + ">");
            types += "<Override PartName=\"/word/" + name +
                     "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." + kind +
                     "+xml\"/>";
            rels += "<Relationship Id=\"" + id +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind +
                    "\" Target=\"" + name + "\"/>";
            sectPr += "<w:" + kind + "Reference w:type=\"" + p.type + "\" r:id=\"" + id + "\"/>";
        }
        // This says how the section itself begins, so the first one needs none. The schema fixes
        // the order of the children here: references, type, page size, margins, then titlePg.
        if (s > 0) sectPr += "<w:type w:val=\"nextPage\"/>";
        sectPr += "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
                  "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>";
        if (sec.titlePage) sectPr += "<w:titlePg/>";
        sectPr += "</w:sectPr>";
        std::string text;
        // With pages = 3 this gives body, break, body, break, body: the same text on each page,
        // provided one body fits on a page.
        for (int page = 1; page <= sec.pages; ++page) {
            if (page > 1) text += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
            text += sec.body;
        }
        // A section's properties sit in the last paragraph of that section, except for the last
        // section, whose properties stand directly at the end of the body. Of two sections, the
        // first gets an extra empty paragraph to carry them and the second does not.
        if (s + 1 < sections.size())
            body += text + "<w:p><w:pPr>" + sectPr + "</w:pPr></w:p>";
        else
            body += text + sectPr;
    }
    types += "</Types>";
    rels += "</Relationships>";
    write("[Content_Types].xml", types);
    write("_rels/.rels", xml +
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    write("word/_rels/document.xml.rels", rels);
    write("word/settings.xml", xml + "<w:settings " + kNamespaces + ">" +
                                   std::string(evenAndOdd ? "<w:evenAndOddHeaders/>" : "") + "</w:settings>");
    write("word/document.xml", xml + "<w:document " + kNamespaces + "><w:body>" + body + "</w:body></w:document>");
    // zip adds to an archive that is already there, so an earlier file at this path would leave
    // its old entries in the new package.
    std::filesystem::remove(path);
    // zip runs inside the parts folder so that entry names begin at the package root; `path` must
    // therefore be absolute. The quotes keep the shell from reading the brackets as a pattern.
    testing_support::ShellOutput("cd '" + dir.string() + "' && zip -q -r '" + path.string() +
                                 "' '[Content_Types].xml' _rels word");
    fs::remove_all(dir);
    return path.string();
}

// Text as RTF writes what lies beyond ASCII: \uN? for each UTF-16 unit.
inline std::string RtfText(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        int extra = 0;
        // The lead byte tells how many bytes follow and holds the top bits. For 页 (E9 A1 B5), E9
        // leaves 9 with two to come; adding six bits from each gives 0x261, then 0x9875.
        if (c >= 0xF0) cp = c & 0x07, extra = 3;
        else if (c >= 0xE0) cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0) cp = c & 0x1F, extra = 1;
        // A sequence cut off by the end of the string stops here instead of reading past it, and
        // the step below then ends the outer loop.
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += 1 + extra;
        auto unit = [&](unsigned u) { out += "\\u" + std::to_string(static_cast<short>(u)) + "?"; };
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            unit(cp);
        } else {
            // Beyond 16 bits the character becomes a surrogate pair: 0x1F600 leaves 0xF600, which
            // gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

// The same sections as an .rtf (plain paragraphs; a part's content is its text): "default" is the
// right-hand (odd) pages' header, "even" the left-hand ones', "first" the first page's.
struct RtfPart {
    bool header;
    std::string type;
    std::string text;
};
struct RtfSection {
    std::string body;
    std::vector<RtfPart> parts;
    bool titlePage = false;
    int pages = 1;
};
inline std::string Rtf(const std::filesystem::path& path, const std::vector<RtfSection>& sections, bool evenAndOdd) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}";
    rtf += "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440";
    // Odd and even pages are a setting of the whole document, so it stands before the first
    // section.
    if (evenAndOdd) rtf += "\\facingp";
    rtf += "\n";
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const RtfSection& sec = sections[s];
        // \sect ends the section before it, hence none ahead of the first. The \sectd that follows
        // resets the section's properties, so a \titlepg does not carry over into the next
        // section.
        if (s > 0) rtf += "\\sect";
        rtf += "\\sectd\\sbkpage\\headery851\\footery992";
        if (sec.titlePage) rtf += "\\titlepg";
        rtf += "\n";
        for (const RtfPart& p : sec.parts) {
            const std::string kind = p.header ? "header" : "footer";
            // The suffix picks the pages: l for left-hand, f for first, r for right-hand. Without
            // odd and even pages a "default" part takes no suffix and serves them all.
            const std::string side = p.type == "even" ? "l" : p.type == "first" ? "f" : (evenAndOdd ? "r" : "");
            rtf += "{\\" + kind + side + "\\pard\\plain " + RtfText(p.text) + "\\par}\n";
        }
        for (int page = 1; page <= sec.pages; ++page) {
            if (page > 1) rtf += "\\page ";
            rtf += "\\pard\\plain " + RtfText(sec.body) + "\\par\n";
        }
    }
    rtf += "}";
    std::ofstream(path, std::ios::binary) << rtf;
    return path.string();
}

}  // namespace hand

// The header and footer parts each section of a saved package refers to: by section (from 1), the
// reference's kind ("header default", "footer even" …) and the part's XML. A section's sectPr names
// the parts it shows of its own.
struct SectionParts {
    // A section that names no reference of some kind has no entry for it; nothing is filled in
    // from the section before.
    std::map<std::string, std::string> parts;  // "header default" -> XML
    bool titlePage = false;
};
inline std::vector<SectionParts> PartsBySection(const std::string& package) {
    const std::string document = testing_support::PackagePart(package, "word/document.xml");
    const std::string rels = testing_support::PackagePart(package, "word/_rels/document.xml.rels");
    std::vector<SectionParts> out;
    // The lazy match ends at the nearest closing tag, so two sections never merge into one match.
    // The class after the name keeps out longer element names such as sectPrChange.
    const std::regex sectPr(R"(<w:sectPr[ >][\s\S]*?</w:sectPr>)");
    // The attributes are captured whole and searched one by one, because their order differs
    // between writers.
    const std::regex reference(R"re(<w:(header|footer)Reference ([^>]*)/>)re");
    const std::regex type(R"re(w:type="([a-z]+)")re");
    const std::regex id(R"re(r:id="([^"]+)")re");
    for (std::sregex_iterator it(document.begin(), document.end(), sectPr), end; it != end; ++it) {
        SectionParts s;
        // A named copy, since the inner iterator and its matches point into this string while the
        // loop runs.
        const std::string sp = it->str();
        s.titlePage = sp.find("<w:titlePg/>") != std::string::npos || sp.find("<w:titlePg w:val=\"true\"") !=
                                                                          std::string::npos;
        for (std::sregex_iterator r(sp.begin(), sp.end(), reference); r != end; ++r) {
            const std::string attrs = (*r)[2].str();
            std::smatch t, i, target;
            if (!std::regex_search(attrs, t, type) || !std::regex_search(attrs, i, id)) continue;
            // The quote after the id keeps rId1 from matching rId10, and [^>]* keeps the match
            // inside one Relationship element. The second pattern covers a Target written before
            // the Id.
            const std::regex rel("Id=\"" + i[1].str() + "\"[^>]*Target=\"([^\"]+)\"");
            const std::regex relOtherOrder("Target=\"([^\"]+)\"[^>]*Id=\"" + i[1].str() + "\"");
            // A reference with no matching relationship is left out, so a test sees it as a
            // missing entry in `parts`.
            if (!std::regex_search(rels, target, rel) && !std::regex_search(rels, target, relOtherOrder)) continue;
            s.parts[(*r)[1].str() + " " + t[1].str()] = testing_support::PackagePart(package, "word/" + target[1].str());
        }
        out.push_back(s);
    }
    return out;
}

// The settings part says odd and even pages differ.
inline bool EvenAndOdd(const std::string& package) {
    // One flag for the whole package, unlike titlePage, which each section has for itself.
    const std::string settings = testing_support::PackagePart(package, "word/settings.xml");
    return settings.find("<w:evenAndOddHeaders/>") != std::string::npos ||
           settings.find("<w:evenAndOddHeaders w:val=\"true\"") != std::string::npos;
}

// Every header or footer part the sections of a package show, with its name: the default one, the
// even pages' when odd and even pages differ, the first page's when the section's first page does.
inline std::map<std::string, std::string> ShownParts(const std::string& package, const std::string& kind) {
    std::map<std::string, std::string> out;
    const auto sections = PartsBySection(package);
    const bool evenAndOdd = EvenAndOdd(package);
    for (std::size_t s = 0; s < sections.size(); ++s)
        for (const auto& [name, xml] : sections[s].parts) {
            // A prefix test: "header" keeps headers, and an empty `kind` keeps headers and footers
            // alike.
            if (name.rfind(kind, 0) != 0) continue;
            if (name.find("even") != std::string::npos && !evenAndOdd) continue;
            // If two sections each have default, even and first headers in an odd-and-even
            // document, but only the second has a distinct first page, five remain: two from
            // section 1 and three from section 2.
            if (name.find("first") != std::string::npos && !sections[s].titlePage) continue;
            out["section " + std::to_string(s + 1) + " " + name] = xml;
        }
    return out;
}

// The pages of a document as an office process of the test's own renders them (its own profile, a
// PDF, then the rasteriser): each page's text and its pixels (RGB, `width` by `height`).
struct Page {
    std::string text;
    int width = 0, height = 0;
    // Three bytes per pixel, row after row; empty if the page's image could not be read, and
    // Bluish then returns 0.
    std::vector<unsigned char> rgb;
    // Pixels whose blue stands clearly above their red and green.
    int Bluish() const {
        int n = 0;
        // The sums are done as int, so adding 60 cannot wrap. A half-transparent blue on white
        // (127, 127, 255) counts, since 255 > 187; white does not, since 255 < 315.
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i + 2] > rgb[i] + 60 && rgb[i + 2] > rgb[i + 1] + 60) ++n;
        return n;
    }
};

inline std::vector<Page> RenderPages(const std::filesystem::path& document, const std::filesystem::path& work) {
    namespace fs = std::filesystem;
    const fs::path out = work / ("render-" + document.stem().string());
    fs::create_directories(out);
    // The copy is called "doc" whatever the document's name, so the PDF's name is known beforehand
    // and the office process never opens the document under test itself.
    const fs::path copy = out / ("doc" + document.extension().string());
    // Tests render the same document before and after a run into the same folder; without
    // overwriting, the second copy would throw.
    fs::copy_file(document, copy, fs::copy_options::overwrite_existing);
    // A profile of its own keeps this process from handing the job to an office instance that is
    // already running under the user's profile.
    testing_support::ShellOutput("soffice -env:UserInstallation=file://" + (work / "render-profile").string() +
                                 " --headless --norestore --convert-to pdf --outdir '" + out.string() + "' '" +
                                 copy.string() + "' >/dev/null 2>&1");
    const fs::path pdf = out / "doc.pdf";
    std::vector<Page> pages;
    if (!fs::exists(pdf)) return pages;
    const std::string info = testing_support::ShellOutput("pdfinfo '" + pdf.string() + "'");
    std::smatch m;
    const std::regex count(R"(Pages:\s+(\d+))");
    if (!std::regex_search(info, m, count)) return pages;
    const int n = std::stoi(m[1].str());
    for (int p = 1; p <= n; ++p) {
        Page page;
        // Equal -f and -l limit the output to one page, and "-" sends it to standard output.
        // -layout keeps the lines as they stand on the page, which matters to tests that look for
        // a line of its own.
        page.text = testing_support::ShellOutput("pdftotext -layout -f " + std::to_string(p) + " -l " +
                                                 std::to_string(p) + " '" + pdf.string() + "' -");
        const fs::path ppm = out / ("page-" + std::to_string(p));
        // 30 dots per inch is enough for counting coloured pixels: A4 comes to about 248 by 351.
        // With -singlefile the name is exactly page-N.ppm, with no page digits added by the tool.
        testing_support::ShellOutput("pdftoppm -r 30 -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                     " -singlefile '" + pdf.string() + "' '" + ppm.string() + "'");
        std::ifstream in(ppm.string() + ".ppm", std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> page.width >> page.height >> maxValue;
        // Exactly one whitespace byte separates the header from the pixels, and >> leaves it
        // unread. Without this step each colour value would be shifted by one byte.
        in.get();
        if (magic == "P6" && page.width > 0 && page.height > 0) {
            page.rgb.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) * 3);
            in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
        }
        // The page is added even when its image is missing, so the vector's size is the PDF's page
        // count and index p - 1 is page p.
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace headfoot_testing
