/*
 * Builds small Word packages from XML strings and reads their parts back, with the shell's zip and
 * unzip doing the archive work. Fragment builders return runs, paragraphs, relationships or whole
 * parts as plain strings; a caller joins them and hands them to one of two package writers, which
 * lay the parts out as loose files in a folder beside the target, zip that folder and delete it.
 * The strings are pasted together without XML escaping, so texts, alternative texts and targets
 * must arrive already escaped. Relationship ids tie the pieces together: an id used in a part has
 * to appear in that part's own relationships.
 */
#pragma once
// .docx packages written by hand, as other programs write them (parts the office engine never makes
// itself), and their parts read back from a saved package.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace testing_support {

// Runs `cmd` through the shell and returns its standard output, byte for byte. The exit status is
// dropped, and a command that cannot be started gives "", the same as one that prints nothing.
inline std::string ShellOutput(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // Waits for the command to end, so a caller may delete the command's input files as soon
        // as this function returns.
        pclose(p);
    }
    return out;
}

// One part of a zip package ("" when it has none).
inline std::string PackagePart(const std::string& file, const std::string& part) {
    // -p sends the member's bare bytes to standard output, without file names or progress lines,
    // and the redirection keeps unzip's complaint about an absent member out of the test's output.
    // Both names stand in single quotes, so neither may contain one.
    return ShellOutput("unzip -p '" + file + "' '" + part + "' 2>/dev/null");
}

// The text of a WordprocessingML part: the contents of its w:t elements (not w:delText).
inline std::string PartText(const std::string& xml) {
    // Texts are joined with nothing between runs or paragraphs, and entities stay as written: a
    // text stored as "a&amp;b" comes back in that form.
    std::string out;
    for (std::size_t at = 0; (at = xml.find("<w:t", at)) != std::string::npos;) {
        const std::size_t open = xml.find('>', at);
        // The search for "<w:t" also stops at w:tbl, w:tc, w:tab and the like. The fifth character
        // decides: only ">" or a space after the "t" makes it a text element.
        if (xml.compare(at, 5, "<w:t>") != 0 && xml.compare(at, 5, "<w:t ") != 0) {
            at = open;
            continue;
        }
        const std::size_t close = xml.find("</w:t>", open);
        // For "<w:t>ab</w:t>" the tag's end is at 4 and the closing tag at 7, so this takes 7 - 4
        // - 1 = 2 characters from position 5.
        out += xml.substr(open + 1, close - open - 1);
        at = close;
    }
    return out;
}

// A paragraph of one run.
inline std::string Para(const std::string& text) {
    // Without xml:space a reader may drop spaces at either end of the text.
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// Writes `path` with `body` as the main text and, when given, `comments` as its comments part.
inline std::string HandMadeDocx(const std::filesystem::path& path, const std::string& body,
                                const std::string& comments = "") {
    namespace fs = std::filesystem;
    // The loose parts of /t/a.docx go into /t/a-parts, so two packages of one stem in one folder
    // must not be written at the same time.
    const fs::path dir = path.parent_path() / (path.stem().string() + "-parts");
    // Only the w prefix is declared, so `body` and `comments` can hold no drawings or relationship
    // ids; HandMadePackage is for those.
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    auto write = [&](const std::string& name, const std::string& text) {
        // An output stream does not create folders, so the part's folder has to be there first.
        fs::create_directories((dir / name).parent_path());
        // The temporary stream closes at the end of this statement, which puts the whole part on
        // disk before zip reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    // A comments part takes three matching pieces: its content type, its relationship from the
    // main part and the part itself. This one flag governs all three, so they appear or stay away
    // together.
    const bool withComments = !comments.empty();
    // The extension defaults call every .xml part plain XML; the override by part name is what
    // marks a part as the main document or as comments.
    write("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
          "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
          "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
          "xml\"/>" +
              std::string(withComments ? "<Override PartName=\"/word/comments.xml\" ContentType=\"application/"
                                         "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/>"
                                       : "") +
              "</Types>");
    // A reader finds the main part by this relationship, not by its file name.
    write("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    // Written without comments too, as an empty list. Targets are relative to the word folder,
    // hence "comments.xml" without a path.
    write("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\">" +
              std::string(withComments ? "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                                         "officeDocument/2006/relationships/comments\" Target=\"comments.xml\"/>"
                                       : "") +
              "</Relationships>");
    // The closing w:sectPr is added here as the body's last element, so `body` must not end with
    // one of its own.
    write("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + ns + "><w:body>" + body +
                                   "<w:sectPr/></w:body></w:document>");
    if (withComments)
        write("word/comments.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:comments " + ns + ">" + comments + "</w:comments>");
    // Entry names must start at the package root, so zip runs inside the parts folder. `path`
    // therefore has to be absolute, or it would be taken relative to that folder. The quotes stop
    // the shell from reading the brackets as a pattern, and naming the content types first puts
    // them first in the archive.
    ShellOutput("cd '" + dir.string() + "' && zip -q -r '" + path.string() + "' '[Content_Types].xml' _rels word");
    fs::remove_all(dir);
    return path.string();
}

// A Word package of any parts: `document` is the body's inner XML (its w:sectPr included), `rels` the main
// part's relationships (Relationship elements), `parts` further parts by name ("word/header1.xml" …) with
// their whole XML. The main part declares the namespaces these tests use.
struct PackageParts {
    // Goes into w:body as it stands; unlike HandMadeDocx, the writer adds no w:sectPr.
    std::string document;
    // The ids here are the ones `document` refers to. A header or note with pictures needs its own
    // .rels entry in `parts`.
    std::string rels;
    // Names run from the package root without a leading slash. The contents may be binary, such as
    // a picture's bytes.
    std::vector<std::pair<std::string, std::string>> parts;
};

// Shared by the main part and WordPart, so a fragment can move between them unchanged. The text
// has no leading space; whoever pastes it after an element name supplies one. The wps prefix must
// be declared for a further reason: mc:Choice names it in its Requires attribute.
inline const char* WordNamespaces() {
    return "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
           "xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\"";
}

// Writes the caller's parts first, gathering a content type for each name it recognises, then the
// four parts it makes itself. A caller's part with the name of one of those four is overwritten.
inline std::string HandMadePackage(const std::filesystem::path& path, const PackageParts& p) {
    namespace fs = std::filesystem;
    const fs::path dir = path.parent_path() / (path.stem().string() + "-parts");
    auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    // Picks the content type by a word in the part's name, the first match winning:
    // "word/header1.xml" becomes a header. An empty answer means no override, which leaves the
    // part to its extension's default, as with "word/media/image1.png".
    auto type = [](const std::string& name) -> std::string {
        const std::string base = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
        if (name.find("header") != std::string::npos) return base + "header+xml";
        if (name.find("footer") != std::string::npos) return base + "footer+xml";
        if (name.find("footnotes") != std::string::npos) return base + "footnotes+xml";
        if (name.find("endnotes") != std::string::npos) return base + "endnotes+xml";
        // Has to come before the test for "comments", which this name contains as well.
        if (name.find("commentsExtended") != std::string::npos)
            return "application/vnd.openxmlformats-officedocument.wordprocessingml.commentsExtended+xml";
        if (name.find("comments") != std::string::npos) return base + "comments+xml";
        if (name.find("settings") != std::string::npos) return base + "settings+xml";
        return "";
    };
    std::string overrides;
    for (const auto& [name, text] : p.parts) {
        const std::string t = type(name);
        // Content types name a part by its absolute name, hence the slash put before it.
        if (!t.empty()) overrides += "<Override PartName=\"/" + name + "\" ContentType=\"" + t + "\"/>";
        write(name, text);
    }
    write("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
          "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
          "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
              overrides + "</Types>");
    write("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    write("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\">" +
              p.rels + "</Relationships>");
    write("word/document.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") +
                                   WordNamespaces() + "><w:body>" + p.document + "</w:body></w:document>");
    // zip updates an archive that already exists, so parts of an earlier package at this path
    // would otherwise survive in the new one.
    fs::remove(path);
    // Takes the whole folder, since `parts` may put files anywhere in the package. As above,
    // `path` must be absolute because of the cd.
    ShellOutput("cd '" + dir.string() + "' && zip -q -r '" + path.string() + "' .");
    fs::remove_all(dir);
    return path.string();
}

// A relationship of the main part: `type` is the last word of its type ("header", "comments", "image" …).
inline std::string Rel(const std::string& id, const std::string& type, const std::string& target,
                       bool external = false) {
    // Only types under this base address can be made here; a relationship type from another schema
    // has to be written out by the caller. With `external` the target is an address outside the
    // package instead of a part.
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/" + type + "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") +
           "/>";
}

// A field of the complex form, its instruction and its result, as runs of a paragraph.
inline std::string ComplexField(const std::string& instr, const std::string& result) {
    // Five runs in fixed order: begin, instruction, separator, result, end. A reader shows what
    // stands between separator and end until the field is refreshed. The runs belong inside a w:p.
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" + result +
           "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// A whole part whose root element is `root` (w:hdr, w:comments …) around `inner`.
inline std::string WordPart(const std::string& root, const std::string& inner) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + root + " " + WordNamespaces() + ">" + inner +
           "</" + root + ">";
}

// What a repair of whole parts makes of a fragment: `repair` is given `inner` inside a whole part whose root is
// `root` (WordPart), and the inner XML of the part it gives back is returned (the whole part when it has no such
// root any more).
inline std::string RepairedInPart(const std::string& root, const std::string& inner,
                                  const std::function<std::string(const std::string&)>& repair) {
    const std::string out = repair(WordPart(root, inner));
    // The space after the name keeps "w:comments" from matching "w:commentsExtended". WordPart
    // always writes attributes after the root's name, so its own output matches.
    const std::size_t start = out.find("<" + root + " ");
    const std::size_t open = start == std::string::npos ? start : out.find('>', start);
    // The last closing tag is taken, so a like-named element inside the content does not cut it
    // short.
    const std::size_t close = out.rfind("</" + root + ">");
    // A repair that leaves the root self-closed, or drops it, has no closing tag to find; the
    // whole part then comes back so that a failing test shows it.
    if (open == std::string::npos || close == std::string::npos || close < open) return out;
    return out.substr(open + 1, close - open - 1);
}

// An inline picture of the image behind relationship `rid`, with its alternative text.
inline std::string InlinePicture(const std::string& rid, const std::string& descr = "", int id = 1) {
    // The size is 952500 EMU, 75 points at 12700 to the point, and is given twice: for the place
    // in the line and for the picture itself. `rid` is looked up in the relationships of the part
    // that holds the run, so the same fragment in a header needs the id there too.
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"" + std::to_string(id) +
           "\" name=\"Picture " + std::to_string(id) + "\" descr=\"" + descr +
           "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"" + std::to_string(id) + "\" name=\"p" + std::to_string(id) +
           "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + rid +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
           "cx=\"952500\" cy=\"952500\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
           "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

// A picture of the image behind relationship `rid` floating on the page, `x` EMU from its left edge, in front of
// or behind the text, at stacking height `z`, with its alternative text.
inline std::string FloatingPicture(const std::string& rid, int id, bool behind, int z, long x,
                                   const std::string& descr = "") {
    // With wrapNone the text runs on as if the picture were not there, so `behind` alone decides
    // which covers the other, while `z` orders pictures among themselves. Each is 60 points square
    // and 2.5 cm (900000 EMU) below the page's top, so two whose `x` differ by less than 762000
    // overlap.
    return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
           "relativeHeight=\"" + std::to_string(z) + "\" behindDoc=\"" + (behind ? "1" : "0") +
           "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
           "relativeFrom=\"page\"><wp:posOffset>" + std::to_string(x) + "</wp:posOffset></wp:positionH>"
           "<wp:positionV relativeFrom=\"page\"><wp:posOffset>900000</wp:posOffset></wp:positionV><wp:extent "
           "cx=\"762000\" cy=\"762000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>"
           "<wp:docPr id=\"" + std::to_string(id) + "\" name=\"Picture " + std::to_string(id) + "\" descr=\"" + descr +
           "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"" + std::to_string(id) + "\" name=\"p" + std::to_string(id) +
           "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + rid +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
           "cx=\"762000\" cy=\"762000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
           "</pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}

// The bytes of a small PNG picture (one red pixel).
inline std::string SmallPng() {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng);
}

// A text box floating on the page whose text is `inner` (paragraphs), as a newer writer leaves it: the drawing
// shape with its older fallback.
inline std::string FloatingTextBox(const std::string& inner, int id) {
    // One number serves as the drawing's id, its stacking height and the fallback's z-index, so
    // boxes with higher ids lie on top.
    const std::string n = std::to_string(id);
    // `inner` is written twice, once in the choice and once in the fallback. A reader uses one of
    // them, but a plain text search such as PartText finds both. The fallback repeats the geometry
    // in points: 3000000 EMU is about 236 and 1400000 about 110.
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" distB=\"0\" "
           "distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"" + n + "\" behindDoc=\"0\" "
           "locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
           "relativeFrom=\"column\"><wp:posOffset>3000000</wp:posOffset></wp:positionH><wp:positionV "
           "relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"1400000\" "
           "cy=\"1400000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
           "<wp:docPr id=\"" + n + "\" name=\"Text Box " + n + "\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr "
           "txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1400000\" cy=\"1400000\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx><w:txbxContent>" + inner +
           "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
           "</mc:Choice><mc:Fallback><w:pict><v:shape id=\"Text Box " + n + "\" style=\"position:absolute;"
           "margin-left:236pt;margin-top:0;width:110pt;height:110pt;z-index:" + n + "\" type=\"#_x0000_t202\">"
           "<v:textbox><w:txbxContent>" + inner + "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback>"
           "</mc:AlternateContent></w:r>";
}

// A document of two sections, each with odd and even page headers, whose paragraphs `texts` (at least two; the
// first section ends after the first half) are each followed by a floating text box that holds a picture.
inline std::string TwoSectionsOddEvenTextBoxes(const std::filesystem::path& path, const std::vector<std::string>& texts) {
    PackageParts p;
    std::string rels = Rel("rIdImg", "image", "media/image1.png") + Rel("rIdSet", "settings", "settings.xml");
    // Section properties for section `s`, naming its headers rIdE1 and rIdO1, or rIdE2 and rIdO2;
    // the loop over the headers below must use the same ids. The "default" header serves the odd
    // pages.
    auto sect = [&](int s) {
        const std::string n = std::to_string(s);
        return "<w:sectPr><w:headerReference w:type=\"even\" r:id=\"rIdE" + n +
               "\"/><w:headerReference w:type=\"default\" r:id=\"rIdO" + n +
               "\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
               "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>";
    };
    // Five texts give 2, so the second paragraph ends the first section and three remain for the
    // second. With a single text this would be 0 and no paragraph would end a section.
    const std::size_t half = texts.size() / 2;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Boxes count from 10 and pictures from 100, while the headers use 21, 22 and 201, 202. Up
        // to eleven texts the body's numbers stay clear of the headers'.
        const std::string box = FloatingTextBox("<w:p>" + InlinePicture("rIdImg", "", 100 + static_cast<int>(i)) +
                                                    "</w:p>", 10 + static_cast<int>(i));
        const std::string run = "<w:r><w:t xml:space=\"preserve\">" + texts[i] + "</w:t></w:r>";
        // A section other than the last is closed by properties inside its final paragraph, and
        // w:pPr has to be that paragraph's first child, before the box and the text.
        if (i + 1 == half)
            p.document += "<w:p><w:pPr>" + sect(1) + "</w:pPr>" + box + run + "</w:p>";
        else
            p.document += "<w:p>" + box + run + "</w:p>";
    }
    // The last section's properties stand directly in the body, after all paragraphs.
    p.document += sect(2);
    for (int s = 1; s <= 2; ++s) {
        const std::string n = std::to_string(s);
        // Targets are relative to the word folder, so "header1e.xml" here is the part
        // "word/header1e.xml" below.
        rels += Rel("rIdE" + n, "header", "header" + n + "e.xml") + Rel("rIdO" + n, "header", "header" + n + "o.xml");
        const std::string box = FloatingTextBox("<w:p>" + InlinePicture("rIdImg", "", 200 + s) + "</w:p>", 20 + s);
        p.parts.push_back({"word/header" + n + "e.xml", WordPart("w:hdr", "<w:p>" + box + "<w:r><w:t>偶数页页眉" + n + "</w:t></w:r></w:p>")});
        p.parts.push_back({"word/header" + n + "o.xml", WordPart("w:hdr", "<w:p>" + box + "<w:r><w:t>奇数页页眉" + n + "</w:t></w:r></w:p>")});
        // Ids are resolved per part, so the main part's rIdImg means nothing inside a header. Each
        // header repeats it in its own relationships, all leading to the one stored image.
        p.parts.push_back({"word/_rels/header" + n + "e.xml.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + Rel("rIdImg", "image", "media/image1.png") + "</Relationships>"});
        p.parts.push_back({"word/_rels/header" + n + "o.xml.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + Rel("rIdImg", "image", "media/image1.png") + "</Relationships>"});
    }
    // Without this setting a reader ignores the even headers and shows the default one on every
    // page.
    p.parts.push_back({"word/settings.xml", WordPart("w:settings", "<w:evenAndOddHeaders/>")});
    p.parts.push_back({"word/media/image1.png", SmallPng()});
    p.rels = rels;
    return HandMadePackage(path, p);
}

}  // namespace testing_support
