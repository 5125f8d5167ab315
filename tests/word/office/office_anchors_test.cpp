// Real Word packages made by hand, with the things an engine anchors in text (pictures, bookmarks, drawings,
// comments, section breaks, tables, links), run through the office backend; every result is read from the
// saved package's XML, never back through the backend that wrote it.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../headfoot/test_png.h"
#include "base/text.h"
#include "office_test_support.h"
#include "support/hand_made_docx.h"
#include "word/office/office_application.h"

namespace {

namespace fs = std::filesystem;
using namespace word;
using office_test::TempFolder;
using testing_support::PackagePart;
using testing_support::ShellOutput;
using word::office::OfficeApplication;

// A 2x2 red PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02"
    "\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\x10"
    "\x0a\x00\x1f\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

const char* const kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";

// A Word package as another program writes it: the main text, optional headers, comments, the picture
// (rId10 embeds it) and external links (rId20, rId21, ... in the order given).
struct Package {
    std::string body;                // the paragraphs and tables of the main text, without the last sectPr
    std::string lastSection = "<w:sectPr/>";
    std::map<std::string, std::string> headers;  // relationship id -> paragraphs
    std::string comments;
    std::vector<std::string> links;

    std::string Write(const fs::path& path) const {
        const fs::path dir = path.parent_path() / (path.stem().string() + "-parts");
        auto write = [&](const std::string& name, const std::string& text) {
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name, std::ios::binary) << text;
        };
        std::string types =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
            "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension="
            "\"png\" ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
        std::string rels =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
            "package/2006/relationships\"><Relationship Id=\"rId10\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/image\" Target=\"media/image1.png\"/>";
        for (std::size_t i = 0; i < links.size(); ++i)
            rels += "<Relationship Id=\"rId" + std::to_string(20 + i) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                    "Target=\"" + links[i] + "\" TargetMode=\"External\"/>";
        for (const auto& [id, paras] : headers) {
            types += "<Override PartName=\"/word/" + id + ".xml\" ContentType=\"application/vnd.openxmlformats-"
                     "officedocument.wordprocessingml.header+xml\"/>";
            rels += "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/header\" Target=\"" + id + ".xml\"/>";
            write("word/" + id + ".xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr " + std::string(kNs) +
                                            ">" + paras + "</w:hdr>");
        }
        if (!comments.empty()) {
            types += "<Override PartName=\"/word/comments.xml\" ContentType=\"application/vnd.openxmlformats-"
                     "officedocument.wordprocessingml.comments+xml\"/>";
            rels += "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/comments\" Target=\"comments.xml\"/>";
            write("word/comments.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:comments " + std::string(kNs) +
                                           ">" + comments + "</w:comments>");
        }
        write("[Content_Types].xml", types + "</Types>");
        write("_rels/.rels",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
              "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
        write("word/_rels/document.xml.rels", rels + "</Relationships>");
        write("word/media/image1.png", kPng);
        write("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + std::string(kNs) +
                                       "><w:body>" + body + lastSection + "</w:body></w:document>");
        ShellOutput("cd '" + dir.string() + "' && zip -q -r '" + path.string() + "' '[Content_Types].xml' _rels word");
        fs::remove_all(dir);
        return path.string();
    }
};

std::string R(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string P(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}
// The picture inline in its line; `link`: the relationship of a link on it.
std::string InlinePicture(int id, const std::string& link = "") {
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"381000\" cy=\"381000\"/><wp:docPr id=\"" + std::to_string(id) +
           "\" name=\"Picture " + std::to_string(id) + "\">" +
           (link.empty() ? "" : "<a:hlinkClick r:id=\"" + link + "\"/>") +
           "</wp:docPr><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image1.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
           "<a:blip r:embed=\"rId10\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off "
           "x=\"0\" y=\"0\"/><a:ext cx=\"381000\" cy=\"381000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
           "</a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}
// The picture floating on the page; `xfrm` holds the attributes of its transform (rotation, flips).
std::string FloatingPicture(int id, bool behind, int z, const std::string& link = "", const std::string& xfrm = "") {
    return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
           "relativeHeight=\"" + std::to_string(z) + "\" behindDoc=\"" + (behind ? "1" : "0") +
           "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
           "relativeFrom=\"page\"><wp:posOffset>" + std::to_string(900000 + 400000 * id) +
           "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>900000</wp:posOffset>"
           "</wp:positionV><wp:extent cx=\"762000\" cy=\"762000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
           "<wp:wrapNone/><wp:docPr id=\"" + std::to_string(id) + "\" name=\"Picture " + std::to_string(id) + "\">" +
           (link.empty() ? "" : "<a:hlinkClick r:id=\"" + link + "\"/>") +
           "</wp:docPr><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image1.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
           "<a:blip r:embed=\"rId10\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm " + xfrm +
           "><a:off x=\"0\" y=\"0\"/><a:ext cx=\"762000\" cy=\"762000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
           "</a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}
std::string TextBox(const std::string& text) {
    return "<w:r><w:pict><v:shape id=\"box\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:200pt;"
           "margin-top:0;width:120pt;height:40pt;z-index:1\"><v:textbox><w:txbxContent>" + P(R(text)) +
           "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>";
}
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::string t = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
    for (std::size_t i = 0; i < rows.front().size(); ++i) t += "<w:gridCol w:w=\"2000\"/>";
    t += "</w:tblGrid>";
    for (const auto& row : rows) {
        t += "<w:tr>";
        for (const auto& cell : row) t += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + cell + "</w:tc>";
        t += "</w:tr>";
    }
    return t + "</w:tbl>";
}
std::string Link(const std::string& rel, const std::string& text) {
    return "<w:hyperlink r:id=\"" + rel + "\">" + R(text) + "</w:hyperlink>";
}

// The paragraphs of the main text of a saved package, in order (those of table cells and text boxes too, each
// where it stands in the XML), each as the text of its runs.
std::vector<std::string> SavedParagraphs(const std::string& file, const std::string& part = "word/document.xml") {
    const std::string xml = PackagePart(file, part);
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = xml.find("<w:p", at)) != std::string::npos) {
        if (xml.compare(at, 5, "<w:p>") != 0 && xml.compare(at, 5, "<w:p ") != 0) {
            ++at;
            continue;
        }
        const std::size_t self = xml.find('>', at);
        if (xml[self - 1] == '/') {
            out.emplace_back();
            at = self;
            continue;
        }
        // Up to the paragraph's own end: a text box inside holds paragraphs of its own.
        int depth = 0;
        std::size_t end = at;
        for (std::size_t k = at; k < xml.size(); ++k) {
            if (xml.compare(k, 5, "<w:p>") == 0 || xml.compare(k, 5, "<w:p ") == 0) {
                const std::size_t close = xml.find('>', k);
                if (xml[close - 1] != '/') ++depth;
            } else if (xml.compare(k, 6, "</w:p>") == 0 && --depth == 0) {
                end = k;
                break;
            }
        }
        std::string inner = xml.substr(at, end - at);
        // Text boxes are read as their own paragraphs, where the loop meets them.
        std::string own;
        for (std::size_t k = 0; k < inner.size();) {
            const std::size_t box = inner.find("<w:txbxContent", k);
            own += inner.substr(k, box == std::string::npos ? std::string::npos : box - k);
            if (box == std::string::npos) break;
            const std::size_t close = inner.find("</w:txbxContent>", box);
            k = close == std::string::npos ? inner.size() : close + 16;
        }
        out.push_back(testing_support::PartText(own));
        at = at + 4;
    }
    return out;
}

class OfficeAnchors : public ::testing::Test {
protected:
    void SetUp() override { app = OfficeApplication::Create(); }
    void TearDown() override {
        if (app) app->Quit(savechanges::DoNotSave);
    }
    Ptr<Document> Open(const std::string& path) {
        OpenArgs a;
        a.FileName = path;
        a.ReadOnly = False;
        a.Visible = False;
        return app->Documents()->Open(a);
    }
    // A document of one paragraph with a primary header of one, opened.
    Ptr<Document> OpenWithHeader(const std::string& name) {
        Package p;
        p.body = P(R("正文"));
        p.headers["rIdH1"] = P(R("页眉"));
        p.lastSection = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/></w:sectPr>";
        return Open(p.Write(tmp.path() / name));
    }
    // A target of one paragraph, open with the caret at its end, as a merge begins.
    Ptr<Document> OpenMergeTarget(Ptr<Selection>& sel) {
        Package target;
        target.body = P(R("目标"));
        auto doc = Open(target.Write(tmp.path() / "target.docx"));
        if (!doc) return doc;
        doc->Activate();
        sel = app->Selection();
        sel->EndKey(unit::Story);
        return doc;
    }
    std::string SaveAs(const Ptr<Document>& doc, const std::string& name) {
        SaveAsArgs a;
        a.FileName = tmp / name;
        a.FileFormat = format::XmlDocument;
        doc->SaveAs(a);
        return *a.FileName;
    }
    long ReplaceAll(const Ptr<Document>& doc, const std::string& find, const std::string& repl) {
        doc->Activate();
        auto sel = app->Selection();
        sel->HomeKey(unit::Story);
        auto f = sel->Find();
        f->ClearFormatting();
        f->Text(find);
        f->Replacement()->Text(repl);
        f->Forward(True);
        f->Wrap(wrap::Continue);
        f->MatchWildcards(False);
        FindExecuteArgs a;
        a.Replace = replace::All;
        return f->Execute(a);
    }
    std::shared_ptr<OfficeApplication> app;
    TempFolder tmp;
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A picture in the line is a character of its paragraph, as the in-memory engine has it ("\x01"); a bookmark is
// none. The clean-up of spaces at paragraph edges then takes the spaces and nothing else.
TEST_F(OfficeAnchors, SpacesAtParagraphEdgesGoWhateverStandsBesideTheText) {
    Package p;
    const std::string bookmarks =
        "<w:bookmarkStart w:id=\"1\" w:name=\"a1\"/><w:bookmarkEnd w:id=\"1\"/><w:bookmarkStart w:id=\"2\" "
        "w:name=\"a2\"/><w:bookmarkEnd w:id=\"2\"/><w:bookmarkStart w:id=\"3\" w:name=\"a3\"/><w:bookmarkEnd "
        "w:id=\"3\"/><w:bookmarkStart w:id=\"4\" w:name=\"a4\"/><w:bookmarkEnd w:id=\"4\"/>";
    p.body = P(R("前文") + InlinePicture(1) + R("灵活的配置 ")) + P(bookmarks + R("  书签开头 ")) +
             P(R("有") + InlinePicture(2) + R("图 ")) + P(R(" 末段"));
    auto doc = Open(p.Write(tmp.path() / "spaces.docx"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Paragraphs()->Item(1)->Range()->Text(), "前文\x01灵活的配置 \r");
    EXPECT_EQ(doc->Paragraphs()->Item(2)->Range()->Text(), "  书签开头 \r");
    ReplaceAll(doc, "^p^w", "^p");
    ReplaceAll(doc, "^w^p", "^p");
    const std::string saved = SaveAs(doc, "spaces-out.docx");
    doc->Close(savechanges::DoNotSave);
    EXPECT_EQ(SavedParagraphs(saved), (std::vector<std::string>{"前文灵活的配置", "书签开头", "有图", "末段"}));
    const std::string xml = PackagePart(saved, "word/document.xml");
    EXPECT_EQ(Count(xml, "<pic:pic"), 2u);
}

// The empty-paragraph clean-up reads each paragraph's text: a paragraph that holds only a picture is not empty,
// and neither is one whose mark carries a section break.
TEST_F(OfficeAnchors, PictureOnlyAndSectionEndingParagraphsAreNotEmpty) {
    Package p;
    p.body = P(R("甲")) + P("") + P(InlinePicture(1)) + P(R("节前")) + P("") + P("<w:pPr><w:sectPr/></w:pPr>") +
             P(R("节后")) + P("") + P(R("乙"));
    auto doc = Open(p.Write(tmp.path() / "empty.docx"));
    ASSERT_NE(doc, nullptr);
    auto paras = doc->Paragraphs();
    const long n = paras->Count();
    std::vector<std::string> texts;
    for (long i = n; i >= 1; --i) {
        auto r = paras->Item(i)->Range();
        const std::string t = r->Text();
        texts.insert(texts.begin(), t);
        if (t == "\r") r->Delete();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"甲\r", "\r", "\x01\r", "节前\r", "\f", "节后\r", "\r", "乙\r"}));
    const std::string saved = SaveAs(doc, "empty-out.docx");
    doc->Close(savechanges::DoNotSave);
    const std::string xml = PackagePart(saved, "word/document.xml");
    EXPECT_EQ(Count(xml, "<pic:pic"), 1u);
    EXPECT_EQ(Count(xml, "<w:sectPr"), 2u);
    EXPECT_EQ(SavedParagraphs(saved), (std::vector<std::string>{"甲", "", "节前", "", "节后", "乙"}));
}

// Documents with tables, text boxes, two sections and a header, inserted one after another at the end as a
// merge inserts them: each comes whole after the one before.
TEST_F(OfficeAnchors, InsertedDocumentsFollowEachOtherWhole) {
    std::vector<std::string> parts;
    std::vector<std::string> expected = {"目标"};
    for (const std::string k : {"一", "二", "三"}) {
        Package p;
        p.links = {"http://" + std::string(k == "一" ? "a" : k == "二" ? "b" : "c") + ".example/"};
        p.headers["rIdH1"] = P(R(k + "页眉"));
        p.lastSection = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/></w:sectPr>";
        p.body = P(R(k + "开头") + InlinePicture(1)) + Table({{P(R(k + "格1")), P(R(k + "格2"))}}) +
                 P(R(k + "中间") + TextBox(k + "框")) + P("<w:pPr><w:sectPr/></w:pPr>" + R(k + "节末")) +
                 P(Link("rId20", k + "链接")) + P(R(k + "结尾"));
        parts.push_back(p.Write(tmp.path() / ("part" + std::to_string(parts.size()) + ".docx")));
        for (const std::string& t : {k + "开头", k + "格1", k + "格2", k + "中间", k + "框", k + "节末", k + "链接", k + "结尾"})
            expected.push_back(t);
    }
    Ptr<Selection> sel;
    auto doc = OpenMergeTarget(sel);
    ASSERT_NE(doc, nullptr);
    for (const auto& part : parts) {
        const long at = sel->Start();
        if (at > 0 && doc->Range(at - 1, at)->Text() != "\r") sel->TypeParagraph();
        InsertFileArgs a;
        a.FileName = part;
        sel->InsertFile(a);
    }
    const std::string saved = SaveAs(doc, "merged.docx");
    doc->Close(savechanges::DoNotSave);
    std::vector<std::string> got;
    for (const auto& t : SavedParagraphs(saved))
        if (!t.empty()) got.push_back(t);
    EXPECT_EQ(got, expected);
}

// The caret after an inserted document, a typed paragraph and a page break, as a merge moves it, stands where
// the engine counts it: documents whose text and steps differ (a picture in line, a line break, a link), a
// plain text file, and a document with a table, after which the main text's offsets count its cells.
TEST_F(OfficeAnchors, CaretOffsetAfterInsertedDocumentsIsTheWalkedOne) {
    Package plain;
    plain.body = P(R("第一段")) + P(R("第二段"));
    Package mixed;
    mixed.links = {"http://a.example/"};
    mixed.body = P(R("图前") + InlinePicture(1) + R("图后")) + P(R("上行") + "<w:r><w:br/></w:r>" + R("下行")) +
                 P(Link("rId20", "链接"));
    Package sections;
    sections.body = P(R("节一")) + P("<w:pPr><w:sectPr/></w:pPr>" + R("节一末")) + P(R("节二"));
    Package table;
    table.body = P(R("表前")) + Table({{P(R("格1")), P(R("格2"))}}) + P(R("表后"));
    Package tableFirst;
    tableFirst.body = Table({{P(R("首格1")), P(R("首格2"))}, {P(R("首格3")), P(R("首格4"))}}) + P(R("表后"));
    const fs::path text = tmp.path() / "part.txt";
    std::ofstream(text, std::ios::binary) << "文本一\n文本二\n";
    const std::vector<std::string> parts = {plain.Write(tmp.path() / "plain.docx"),
                                            mixed.Write(tmp.path() / "mixed.docx"), text.string(),
                                            mixed.Write(tmp.path() / "mixed2.docx"),
                                            sections.Write(tmp.path() / "sections.docx"),
                                            tableFirst.Write(tmp.path() / "table-first.docx"),
                                            table.Write(tmp.path() / "table.docx"),
                                            plain.Write(tmp.path() / "plain2.docx")};
    Ptr<Selection> sel;
    auto doc = OpenMergeTarget(sel);
    ASSERT_NE(doc, nullptr);
    // The selection's own answer beside one counted again over a range of it, and, until a table comes in, the
    // text before the caret beside the text of a range the engine places anew.
    bool tables = false;
    auto expectCounted = [&](const std::string& after) {
        const long start = sel->Start();
        EXPECT_EQ(start, sel->Range()->Start()) << after;
        EXPECT_EQ(sel->End(), start) << after;
        for (long back : {1L, 2L}) {
            if (tables) break;
            if (start < back) continue;
            auto placed = sel->Range();
            placed->Start(start - back);
            const std::string expected = placed->Text();
            auto r = doc->Range(start - back, start);
            EXPECT_EQ(r->Text(), expected) << after << ", " << back << " back";
            EXPECT_EQ(r->Start(), start - back) << after;
            EXPECT_EQ(r->End(), start) << after;
        }
    };
    expectCounted("the end key");
    for (const auto& part : parts) {
        const long at = sel->Start();
        if (doc->Range(at - 1, at)->Text() != "\r") {
            sel->TypeParagraph();
            expectCounted("a paragraph typed before " + part);
        }
        InsertFileArgs a;
        a.FileName = part;
        sel->InsertFile(a);
        tables = tables || part.find("table") != std::string::npos;
        expectCounted(part);
        sel->InsertBreak(brk::Page);
        expectCounted("the page break after " + part);
    }
    // Text typed at the caret lands where the count says.
    sel->TypeText("尾");
    const long end = sel->Start();
    EXPECT_EQ(doc->Range(end - 1, end)->Text(), "尾");
    doc->Close(savechanges::DoNotSave);
}

// Documents inserted one after another with nothing asked between, then a break and typing: the caret's offset
// is where the main text read whole puts the typed character.
TEST_F(OfficeAnchors, CaretAfterInsertionsAskedNothingBetweenStandsWhereTheTextSays) {
    Package plain;
    plain.body = P(R("第一段")) + P(R("第二段"));
    Package breaks;
    breaks.body = P(R("上行") + "<w:r><w:br/></w:r>" + R("下行")) + P(R("末段"));
    const fs::path text = tmp.path() / "asked-nothing.txt";
    std::ofstream(text, std::ios::binary) << "文本一\n文本二\n";
    const std::string a = plain.Write(tmp.path() / "asked-nothing-plain.docx"),
                      b = breaks.Write(tmp.path() / "asked-nothing-breaks.docx");
    const std::vector<std::vector<std::string>> runs = {{a, text.string(), b}, {text.string()}, {b, a}};
    for (const auto& run : runs) {
        std::string names;
        for (const auto& part : run) names += fs::path(part).filename().string() + " ";
        Ptr<Selection> sel;
        auto doc = OpenMergeTarget(sel);
        ASSERT_NE(doc, nullptr);
        sel->Start();  // the caret known from here on
        for (const auto& part : run) {
            InsertFileArgs args;
            args.FileName = part;
            sel->InsertFile(args);
        }
        sel->InsertBreak(brk::Page);
        sel->TypeText("尾");
        const long end = sel->Start();
        const std::string all = doc->Range()->Text();
        const size_t found = all.find("尾");
        ASSERT_NE(found, std::string::npos) << names;
        // Characters, not bytes: every one of these takes one step.
        EXPECT_EQ(end, static_cast<long>(base::Len(std::string_view(all).substr(0, found))) + 1) << names << all;
        doc->Close(savechanges::DoNotSave);
    }
}

// Links in table cells are links of the document like any other: read, given a new address, taken off.
TEST_F(OfficeAnchors, LinksInTableCellsAreReplacedAndCleared) {
    Package p;
    p.links = {"http://old.example/", "http://old.example/", "http://old.example/"};
    p.body = P(Link("rId20", "正文链接")) + Table({{P(Link("rId21", "格中链接")), Table({{P(Link("rId22", "嵌套链接"))}}) + P("")}});
    const std::string path = p.Write(tmp.path() / "cells.docx");
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    auto links = doc->Hyperlinks();
    ASSERT_EQ(links->Count(), 3);
    for (long i = 1; i <= 3; ++i) links->Item(i)->Address("http://new.example/");
    std::string saved = SaveAs(doc, "cells-new.docx");
    std::string rels = PackagePart(saved, "word/_rels/document.xml.rels");
    EXPECT_EQ(Count(rels, "old.example"), 0u) << rels;
    EXPECT_EQ(Count(PackagePart(saved, "word/document.xml"), "<w:hyperlink"), 3u);
    for (long i = 3; i >= 1; --i) doc->Hyperlinks()->Item(i)->Delete();
    EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
    saved = SaveAs(doc, "cells-cleared.docx");
    doc->Close(savechanges::DoNotSave);
    const std::string xml = PackagePart(saved, "word/document.xml");
    EXPECT_EQ(Count(xml, "<w:hyperlink"), 0u);
    EXPECT_EQ(testing_support::PartText(xml), "正文链接格中链接嵌套链接");
}

// A link deleted with its text leaves nothing that would take in the text after it.
TEST_F(OfficeAnchors, LinkDeletedWithItsTextLeavesNoLinkOnWhatFollows) {
    Package p;
    p.links = {"http://gone.example/"};
    p.body = P(R("前") + Link("rId20", "链接文字") + R("后面的字")) + P(R("下一段"));
    auto doc = Open(p.Write(tmp.path() / "gone.docx"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Hyperlinks()->Count(), 1);
    doc->Hyperlinks()->Item(1)->Range()->Delete();
    EXPECT_EQ(doc->Hyperlinks()->Count(), 0);
    const std::string docx = SaveAs(doc, "gone-out.docx");
    SaveAsArgs a;
    a.FileName = tmp / "gone-out.rtf";
    a.FileFormat = format::Rtf;
    doc->SaveAs(a);
    doc->Close(savechanges::DoNotSave);
    const std::string xml = PackagePart(docx, "word/document.xml");
    EXPECT_EQ(Count(xml, "<w:hyperlink"), 0u) << xml;
    EXPECT_EQ(Count(xml, "HYPERLINK"), 0u);
    EXPECT_EQ(SavedParagraphs(docx), (std::vector<std::string>{"前后面的字", "下一段"}));
    EXPECT_EQ(Count(office_test::ReadFile(*a.FileName), "HYPERLINK"), 0u);
}

// The link on a floating picture is read and replaced however the picture is turned or flipped.
TEST_F(OfficeAnchors, LinkOnATurnedPictureIsReadAndReplaced) {
    for (const std::string xfrm : {"rot=\"5400000\"", "flipH=\"1\"", "rot=\"1800000\" flipV=\"1\""}) {
        SCOPED_TRACE(xfrm);
        Package p;
        p.links = {"http://turned.example/"};
        p.body = P(R("图") + FloatingPicture(1, false, 1, "rId20", xfrm));
        auto doc = Open(p.Write(tmp.path() / "turned.docx"));
        ASSERT_NE(doc, nullptr);
        auto links = doc->Hyperlinks();
        ASSERT_EQ(links->Count(), 1);
        auto link = links->Item(1);
        EXPECT_EQ(link->Type(), hyperlinktype::Shape);
        EXPECT_EQ(link->Address(), "http://turned.example/");
        links->Add(link->Shape(), std::string("http://new.example/"), std::string());
        const std::string saved = SaveAs(doc, "turned-out.docx");
        doc->Close(savechanges::DoNotSave);
        const std::string rels = PackagePart(saved, "word/_rels/document.xml.rels");
        EXPECT_EQ(Count(rels, "new.example"), 1u) << rels;
        EXPECT_EQ(Count(rels, "turned.example"), 0u) << rels;
        fs::remove(tmp.path() / "turned.docx");
    }
}

// A picture behind the text, replaced as the picture operation replaces it, stays behind the text (its place
// in the stack: PicturesOffice.AReplacedPictureKeepsItsPlaceInTheStackAndItsSideOfTheText).
TEST_F(OfficeAnchors, PictureBehindTheTextReplacedStaysBehindInItsPlace) {
    Package p;
    p.body = P(R("正文") + FloatingPicture(1, true, 1) + FloatingPicture(2, true, 2) + FloatingPicture(3, false, 3));
    auto doc = Open(p.Write(tmp.path() / "behind.docx"));
    ASSERT_NE(doc, nullptr);
    const std::string file = tmp.write("new.png", kPng).string();
    auto shapes = doc->Shapes();
    ASSERT_EQ(shapes->Count(), 3);
    auto old = shapes->Item(1);
    ASSERT_EQ(old->WrapFormat()->Type(), wraptype::Behind);
    const long stack = old->ZOrderPosition();
    auto added = shapes->AddPicture(file, False, True, old->Anchor());
    added->WrapFormat()->Type(wraptype::Behind);
    old->Delete();
    for (int i = 0; i < 4 && added->ZOrderPosition() > stack; ++i) added->ZOrder(zorder::SendBackward);
    const std::string saved = SaveAs(doc, "behind-out.docx");
    doc->Close(savechanges::DoNotSave);
    const std::string xml = PackagePart(saved, "word/document.xml");
    // The anchors as the file keeps them: behind the text or not, their stacking, their picture's name.
    struct Anchor {
        bool behind;
        long height;
        bool replaced;
    };
    std::vector<Anchor> anchors;
    for (std::size_t at = xml.find("<wp:anchor"); at != std::string::npos; at = xml.find("<wp:anchor", at + 1)) {
        const std::string tag = xml.substr(at, xml.find('>', at) - at);
        const auto h = tag.find("relativeHeight=\"");
        const std::size_t end = xml.find("</wp:anchor>", at);
        const std::string whole = xml.substr(at, end - at);
        anchors.push_back({tag.find("behindDoc=\"1\"") != std::string::npos,
                           h == std::string::npos ? -1 : std::stol(tag.substr(h + 16)),
                           whole.find("Picture 1\"") == std::string::npos &&
                               whole.find("Picture 2\"") == std::string::npos &&
                               whole.find("Picture 3\"") == std::string::npos});
    }
    ASSERT_EQ(anchors.size(), 3u) << xml;
    const auto replaced = std::find_if(anchors.begin(), anchors.end(), [](const Anchor& a) { return a.replaced; });
    ASSERT_NE(replaced, anchors.end()) << xml;
    EXPECT_TRUE(replaced->behind);
    EXPECT_EQ(std::count_if(anchors.begin(), anchors.end(), [](const Anchor& a) { return a.behind; }), 2);
}

// What a header's text effect and pictures were made with reaches the saved package: the text effect's place,
// size, font and font size (the engine's writer keeps no weight or slant on a text path), a picture's
// brightness and contrast, and the washed-out pair as washout.
TEST_F(OfficeAnchors, HeaderDrawingsCarryWhatTheyWereMadeWith) {
    auto doc = OpenWithHeader("drawings.docx");
    ASSERT_NE(doc, nullptr);
    const std::string file = tmp.write("mark.png", kPng).string();
    auto shapes = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes();
    auto effect = shapes->AddTextEffect(0, "机密", "黑体", 36, True, True, 0, 0);
    EXPECT_EQ(effect->Type(), shape::TextEffect);
    EXPECT_THROW(effect->PictureFormat(), Error);
    auto looks = shapes->AddPicture(file, False, True);
    EXPECT_EQ(looks->Type(), shape::Picture);
    EXPECT_THROW(looks->TextEffect(), Error);
    looks->PictureFormat()->Brightness(0.7f);
    looks->PictureFormat()->Contrast(0.3f);
    EXPECT_FLOAT_EQ(looks->PictureFormat()->Brightness(), 0.7f);
    EXPECT_FLOAT_EQ(looks->PictureFormat()->Contrast(), 0.3f);
    auto washed = shapes->AddPicture(file, False, True);
    washed->PictureFormat()->Brightness(0.85f);
    washed->PictureFormat()->Contrast(0.15f);
    const std::string saved = SaveAs(doc, "drawings-out.docx");
    doc->Close(savechanges::DoNotSave);
    std::string headers;
    for (const char* part : {"word/header1.xml", "word/header2.xml", "word/header3.xml"}) {
        const std::string xml = PackagePart(saved, part);
        if (xml.find("<v:textpath") != std::string::npos || xml.find("<a:lum") != std::string::npos) headers += xml;
    }
    const std::size_t path = headers.find("<v:textpath");
    ASSERT_NE(path, std::string::npos) << headers;
    const std::string textpath = headers.substr(path, headers.find('>', path) - path);
    // Where it was put, in the size of its text: the text set into it did not grow it or move it.
    const std::size_t shape = headers.rfind("<v:shape ", path);
    ASSERT_NE(shape, std::string::npos) << headers;
    EXPECT_NE(headers.substr(shape, path - shape).find("margin-left:0pt;margin-top:0pt;width:71.95pt;height:35.95pt"),
              std::string::npos)
        << headers.substr(shape, path - shape);
    EXPECT_NE(textpath.find("黑体"), std::string::npos) << textpath;
    EXPECT_NE(textpath.find("font-size:36pt"), std::string::npos) << textpath;
    EXPECT_NE(textpath.find("string=\"机密\""), std::string::npos) << textpath;
    EXPECT_EQ(Count(headers, "<a:lum bright=\"40000\" contrast=\"-40000\"/>"), 1u) << headers;
    EXPECT_EQ(Count(headers, "<a:lum bright=\"70000\" contrast=\"-70000\"/>"), 1u) << headers;
}

// A picture file serves the pictures made of it while it holds the same bytes: made again, in the same document
// or in another one still open after the first has closed, it is not asked for again; the file written anew is
// read anew, for a header drawing and a picture in the line alike.
TEST_F(OfficeAnchors, PictureFileReadAgainOnlyOnceItsBytesChange) {
    const fs::path file = tmp.path() / "mark.png";
    testing_support::WritePng(file, 40, 20);
    auto first = OpenWithHeader("first.docx");
    auto second = OpenWithHeader("second.docx");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto header = [](const Ptr<Document>& d) { return d->Sections()->Item(1)->Headers()->Item(headerfooter::Primary); };
    header(first)->Shapes();
    header(second)->Shapes();
    std::uint64_t trips = app->EngineRoundTrips();
    auto made = header(first)->Shapes()->AddPicture(file.string(), False, True);
    const std::uint64_t read = app->EngineRoundTrips() - trips;
    EXPECT_NEAR(made->Width(), 30.0f, 0.5f);
    first->Close(savechanges::DoNotSave);
    trips = app->EngineRoundTrips();
    auto again = header(second)->Shapes()->AddPicture(file.string(), False, True);
    EXPECT_LT(app->EngineRoundTrips() - trips, read);
    again->Name("kept");
    testing_support::WritePng(file, 20, 40);
    auto rewritten = header(second)->Shapes()->AddPicture(file.string(), False, True);
    rewritten->Name("rewritten");
    auto inLine = header(second)->Range()->InlineShapes()->AddPicture(file.string(), False, True);
    EXPECT_NEAR(inLine->Width(), 15.0f, 0.5f);
    EXPECT_NEAR(inLine->Height(), 30.0f, 0.5f);
    auto reopened = Open(SaveAs(second, "second-out.docx"));
    second->Close(savechanges::DoNotSave);
    ASSERT_NE(reopened, nullptr);
    auto shapes = header(reopened)->Shapes();
    // The picture in the line comes back among the header's drawings too: the two are found by name.
    std::map<std::string, std::pair<float, float>> sizes;
    for (long i = 1; i <= shapes->Count(); ++i)
        sizes[shapes->Item(i)->Name()] = {shapes->Item(i)->Width(), shapes->Item(i)->Height()};
    ASSERT_EQ(sizes.count("kept") + sizes.count("rewritten"), 2u);
    EXPECT_NEAR(sizes["kept"].first, 30.0f, 0.5f);
    EXPECT_NEAR(sizes["kept"].second, 15.0f, 0.5f);
    EXPECT_NEAR(sizes["rewritten"].first, 15.0f, 0.5f);
    EXPECT_NEAR(sizes["rewritten"].second, 30.0f, 0.5f);
}

// Looks set in a row, back and forth and again to what stands, end as the same looks set once each: in the
// saved package, and read back from the engine through the collection. Fills likewise, made solid after being
// hidden or shown.
// The elements of a saved package's headers from each `open` to the `close` after it, in order.
std::vector<std::string> HeaderElements(const std::string& saved, const std::string& open, const std::string& close) {
    std::vector<std::string> out;
    for (const char* part : {"word/header1.xml", "word/header2.xml", "word/header3.xml"}) {
        const std::string xml = PackagePart(saved, part);
        for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1))
            out.push_back(xml.substr(at, xml.find(close, at) - at));
    }
    return out;
}

TEST_F(OfficeAnchors, HeaderDrawingLooksSetInARowEndAsSetOneAtATime) {
    struct Row {
        const char* name;
        std::vector<std::pair<bool, float>> sets;  // (brightness?, value), in order
        float brightness, contrast;                // what they end as, set once each on the twin
    };
    const Row rows[] = {
        {"washed", {{true, 0.85f}, {false, 0.15f}}, 0.85f, 0.15f},
        {"washed-then-not", {{true, 0.85f}, {false, 0.15f}, {false, 0.3f}}, 0.85f, 0.3f},
        {"standing", {{true, 0.5f}, {false, 0.5f}, {true, 0.5f}}, 0.5f, 0.5f},
        {"out-of-washout", {{true, 0.85f}, {false, 0.15f}, {true, 0.7f}, {false, 0.3f}}, 0.7f, 0.3f},
        {"same-twice", {{false, 0.3f}, {true, 0.7f}, {true, 0.7f}, {false, 0.3f}}, 0.7f, 0.3f},
        {"back-to-plain", {{true, 0.85f}, {false, 0.15f}, {true, 0.5f}, {false, 0.5f}}, 0.5f, 0.5f},
    };
    auto doc = OpenWithHeader("looks.docx");
    ASSERT_NE(doc, nullptr);
    const std::string file = tmp.write("mark.png", kPng).string();
    auto shapes = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes();
    for (const Row& row : rows) {
        auto inRow = shapes->AddPicture(file, False, True);
        inRow->Name(std::string("row-") + row.name);
        for (const auto& [brightness, v] : row.sets) {
            if (brightness)
                inRow->PictureFormat()->Brightness(v);
            else
                inRow->PictureFormat()->Contrast(v);
        }
        auto once = shapes->AddPicture(file, False, True);
        once->Name(std::string("once-") + row.name);
        once->PictureFormat()->Brightness(row.brightness);
        once->PictureFormat()->Contrast(row.contrast);
    }
    // Fills: hidden then made solid, shown then made solid, made solid twice.
    const long fillRows[][2] = {{False, True}, {True, True}, {True, False}};
    for (const auto& [visible, solid] : fillRows) {
        auto effect = shapes->AddTextEffect(0, "机密", "宋体", 36, False, False, 0, 0);
        effect->Fill()->Visible(visible);
        effect->Fill()->Solid();
        if (solid) effect->Fill()->Solid();
    }
    std::map<std::string, std::pair<float, float>> read;
    long fills = 0;
    for (long i = 1; i <= shapes->Count(); ++i) {
        auto s = shapes->Item(i);
        if (s->Type() == shape::TextEffect) {
            EXPECT_EQ(s->Fill()->Visible(), True) << i;
            ++fills;
            continue;
        }
        read[s->Name()] = {s->PictureFormat()->Brightness(), s->PictureFormat()->Contrast()};
    }
    EXPECT_EQ(fills, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto inRow = read[std::string("row-") + row.name];
        EXPECT_FLOAT_EQ(inRow.first, row.brightness);
        EXPECT_FLOAT_EQ(inRow.second, row.contrast);
        EXPECT_EQ(inRow, read[std::string("once-") + row.name]);
    }
    const std::string saved = SaveAs(doc, "looks-out.docx");
    doc->Close(savechanges::DoNotSave);
    // Each picture's looks as saved: its <a:lum> (none when plain), by its name.
    std::map<std::string, std::string> lum;
    for (const std::string& drawing : HeaderElements(saved, "<w:drawing>", "</w:drawing>")) {
        const std::size_t name = drawing.find("name=\"");
        if (name == std::string::npos) continue;
        const std::string n = drawing.substr(name + 6, drawing.find('"', name + 6) - name - 6);
        const std::size_t l = drawing.find("<a:lum");
        lum[n] = l == std::string::npos ? "" : drawing.substr(l, drawing.find('>', l) - l);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(lum.count(std::string("row-") + row.name), 1u);
        ASSERT_EQ(lum.count(std::string("once-") + row.name), 1u);
        EXPECT_EQ(lum[std::string("row-") + row.name], lum[std::string("once-") + row.name]);
    }
    EXPECT_NE(lum["row-washed"], lum["row-washed-then-not"]);
    EXPECT_EQ(lum["row-standing"], "");
    EXPECT_EQ(lum["row-back-to-plain"], "");
}

// A drawing resized right after it was made takes its size from what was set, not asked: it ends as the twin
// asked afresh (a member that counts, Shape.Anchor, stands between), in the engine and in the saved package,
// for sizes that twips round (1001 and 2003 hundredths of a millimetre do), turned or not, in proportion or not.
TEST_F(OfficeAnchors, HeaderDrawingResizedAfterMakingEndsAsOneAskedAfresh) {
    struct Case {
        const char* name;
        bool picture;
        float fontSize, rotation, height, width;
        long lock;
    };
    const float odd = 1001 * 72.0f / 2540, wide = 2003 * 72.0f / 2540;
    const Case cases[] = {
        {"plain", false, odd, 0, wide, odd, False},
        {"locked", false, odd, 0, odd, wide, True},
        {"turned", false, odd, 315, wide, wide, True},
        {"turned-free", false, 36, 315, odd, wide, False},
        {"picture", true, 0, 0, odd, wide, True},
        {"picture-free", true, 0, 0, wide, odd, False},
    };
    auto doc = OpenWithHeader("resized.docx");
    ASSERT_NE(doc, nullptr);
    const fs::path file = tmp.path() / "odd.png";
    testing_support::WritePng(file, 37, 23);
    auto shapes = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes();
    // Trips of each Height: kept, asked.
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> trips;
    for (const Case& c : cases) {
        for (bool afresh : {false, true}) {
            auto s = c.picture ? shapes->AddPicture(file.string(), False, True)
                               : shapes->AddTextEffect(0, "机密文件", "宋体", c.fontSize, False, False, 0, 0);
            s->Name(std::string(afresh ? "asked-" : "kept-") + c.name);
            if (c.rotation != 0) s->Rotation(c.rotation);
            s->LockAspectRatio(c.lock);
            if (afresh) s->Anchor();
            const std::uint64_t before = app->EngineRoundTrips();
            s->Height(c.height);
            (afresh ? trips[c.name].second : trips[c.name].first) = app->EngineRoundTrips() - before;
            s->Width(c.width);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(trips[c.name].first, trips[c.name].second);
    }
    std::map<std::string, std::pair<float, float>> read;
    for (long i = 1; i <= shapes->Count(); ++i) read[shapes->Item(i)->Name()] = {shapes->Item(i)->Width(), shapes->Item(i)->Height()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(read.count(std::string("kept-") + c.name), 1u);
        EXPECT_EQ(read[std::string("kept-") + c.name], read[std::string("asked-") + c.name]);
        EXPECT_NEAR(read[std::string("kept-") + c.name].first, c.width, 0.1f);
    }
    const std::string saved = SaveAs(doc, "resized-out.docx");
    doc->Close(savechanges::DoNotSave);
    // Each drawing's size as saved, by its name: the VML style's width and height, or the extent of the picture.
    std::map<std::string, std::string> size;
    for (const char* part : {"word/header1.xml", "word/header2.xml", "word/header3.xml"}) {
        const std::string xml = PackagePart(saved, part);
        for (const Case& c : cases) {
            for (const char* which : {"kept-", "asked-"}) {
                const std::string name = which + std::string(c.name);
                const std::size_t at = xml.find("\"" + name + "\"");
                if (at == std::string::npos) continue;
                const std::size_t extent = xml.find("<wp:extent", at > 600 ? at - 600 : 0);
                const std::size_t style = xml.rfind("style=\"", xml.find('>', at));
                if (c.picture && extent != std::string::npos)
                    size[name] = xml.substr(extent, xml.find('>', extent) - extent);
                else if (!c.picture && style != std::string::npos)
                    size[name] = xml.substr(style, xml.find('"', style + 7) - style);
            }
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(size.count(std::string("kept-") + c.name), 1u) << PackagePart(saved, "word/header1.xml");
        EXPECT_EQ(size[std::string("kept-") + c.name], size[std::string("asked-") + c.name]);
    }
}

// A text effect's line, fill, transparency and turn set right after it was made, to what the engine's defaults
// left or to something else, end as on the twin asked afresh (Shape.Anchor counts, and stands between): in the
// engine and in the saved package; and a set of the turn that stands costs no trip. The first effect made
// reads the outline the engine's defaults give it, its twin and every later one take it as read then.
TEST_F(OfficeAnchors, TextEffectLooksSetAfterMakingEndAsOnesAskedAfresh) {
    struct Case {
        long line, fill;
        float transparency, rotation;
    };
    const Case cases[] = {
        {False, True, 0, 0}, {True, True, 0.5f, 315}, {False, False, 0.5f, 0}, {True, False, 0, 90},
        {False, True, 0, 315},
    };
    auto doc = OpenWithHeader("looks-made.docx");
    ASSERT_NE(doc, nullptr);
    auto shapes = doc->Sections()->Item(1)->Headers()->Item(headerfooter::Primary)->Shapes();
    auto set = [&](const Ptr<Shape>& s, const Case& c) {
        s->Line()->Visible(c.line);
        s->Fill()->Visible(c.fill);
        s->Fill()->Solid();
        s->Fill()->Transparency(c.transparency);
        s->Rotation(c.rotation);
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (const char* which : {"kept-", "asked-"}) {
            auto s = shapes->AddTextEffect(0, "机密", "宋体", 36, False, False, 0, 0);
            s->Name(which + std::to_string(i));
            if (std::string(which) == "asked-") s->Anchor();
            set(s, cases[i]);
        }
    }
    // The standing turn is set again without a trip, and a turn set here is known as it was set.
    auto again = shapes->AddTextEffect(0, "机密", "宋体", 36, False, False, 0, 0);
    again->Name("again");
    const std::uint64_t before = app->EngineRoundTrips();
    again->Rotation(0);
    EXPECT_EQ(app->EngineRoundTrips(), before);
    again->Rotation(30);
    again->Rotation(30);
    again->Rotation(0);
    EXPECT_FLOAT_EQ(again->Rotation(), 0.0f);
    std::map<std::string, std::vector<float>> read;
    for (long i = 1; i <= shapes->Count(); ++i) {
        auto s = shapes->Item(i);
        read[s->Name()] = {float(s->Line()->Visible()), float(s->Fill()->Visible()), s->Fill()->Transparency(),
                           s->Rotation()};
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Solid shows the fill it was hidden or not.
        const std::vector<float> want{float(cases[i].line), float(True), cases[i].transparency, cases[i].rotation};
        EXPECT_EQ(read["kept-" + std::to_string(i)], want);
        EXPECT_EQ(read["asked-" + std::to_string(i)], want);
    }
    const std::string saved = SaveAs(doc, "looks-made-out.docx");
    doc->Close(savechanges::DoNotSave);
    // Each effect's VML as saved, by its name, its name and ids taken out.
    std::map<std::string, std::string> vml;
    for (std::string shape : HeaderElements(saved, "<v:shape ", "</v:shape>")) {
        std::string name;
        for (std::size_t i = 0; i < std::size(cases) && name.empty(); ++i)
            for (const std::string n : {"kept-" + std::to_string(i), "asked-" + std::to_string(i)})
                if (shape.find("\"" + n + "\"") != std::string::npos) name = n;
        if (name.empty()) continue;
        for (const char* attribute : {" ID=\"", " id=\"", " o:spid=\"", " alt=\"", " title=\""}) {
            for (std::size_t a = shape.find(attribute); a != std::string::npos; a = shape.find(attribute, a))
                shape.erase(a, shape.find('"', a + std::strlen(attribute)) + 1 - a);
        }
        vml[name] = shape;
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(vml.count("kept-" + std::to_string(i)), 1u) << PackagePart(saved, "word/header1.xml");
        EXPECT_EQ(vml["kept-" + std::to_string(i)], vml["asked-" + std::to_string(i)]);
    }
    EXPECT_NE(vml["kept-0"], vml["kept-1"]);
}

// A drawing just made in the even-page header is no longer shown once odd and even pages share their header:
// selecting it fails as for any drawing of a header kept aside.
TEST_F(OfficeAnchors, DrawingOfAHeaderThenKeptAsideCannotBeSelected) {
    Package p;
    p.body = P(R("正文"));
    auto doc = Open(p.Write(tmp.path() / "aside.docx"));
    ASSERT_NE(doc, nullptr);
    auto sec = doc->Sections()->Item(1);
    sec->PageSetup()->OddAndEvenPagesHeaderFooter(True);
    auto even = sec->Headers()->Item(headerfooter::EvenPages);
    even->Range()->Text("偶数页");
    auto effect = even->Shapes()->AddTextEffect(0, "机密", "宋体", 36, False, False, 0, 0);
    effect->Name("even-mark");
    EXPECT_NO_THROW(effect->Select());
    sec->PageSetup()->OddAndEvenPagesHeaderFooter(False);
    EXPECT_THROW(effect->Select(), Error);
    EXPECT_THROW(effect->Anchor(), Error);
    doc->Close(savechanges::DoNotSave);
}

}  // namespace

namespace {

// A header's pictures in line with its text are its inline pictures, not among its floating shapes: as made, and
// as read again from the saved package, which holds one of each kind.
TEST_F(OfficeAnchors, AHeadersInlinePictureIsNoneOfItsFloatingShapes) {
    const fs::path file = tmp.path() / "mark.png";
    testing_support::WritePng(file, 40, 20);
    auto doc = OpenWithHeader("inline.docx");
    ASSERT_NE(doc, nullptr);
    auto header = [](const Ptr<Document>& d) { return d->Sections()->Item(1)->Headers()->Item(headerfooter::Primary); };
    header(doc)->Range()->InlineShapes()->AddPicture(file.string(), False, True);
    header(doc)->Shapes()->AddPicture(file.string(), False, True)->Name("floating");
    auto counts = [&](const Ptr<Document>& d) {
        auto shapes = header(d)->Shapes();
        EXPECT_EQ(shapes->Count(), 1);
        if (shapes->Count() >= 1) EXPECT_EQ(shapes->Item(1)->Name(), "floating");
        EXPECT_EQ(header(d)->Range()->InlineShapes()->Count(), 1);
    };
    {
        SCOPED_TRACE("as made");
        counts(doc);
    }
    const std::string saved = SaveAs(doc, "inline-out.docx");
    doc->Close(savechanges::DoNotSave);
    const std::string xml = PackagePart(saved, "word/header1.xml");
    EXPECT_NE(xml.find("<wp:inline"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<wp:anchor"), std::string::npos) << xml;
    auto again = Open(saved);
    ASSERT_NE(again, nullptr);
    {
        SCOPED_TRACE("read again");
        counts(again);
    }
    again->Close(savechanges::DoNotSave);
}

}  // namespace
