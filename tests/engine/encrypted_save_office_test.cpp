// An open password set, then cleared, through the program as main() composes it, with its office backend: each
// run either keeps the document whole or leaves it as it was with a line. The saved copies are encrypted, and
// the check reads them with their new password: a document whose tables the engine's writer drops is refused
// although its copy is encrypted. Contents are counted from the package XML by the test itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/startup.h"
#include "support/fixtures.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Encrypted(const std::string& path) {
    return Bytes(path).rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0;
}

std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

// What a reader sees, counted here: the main text, tables, fields, and each header's and footer's text.
std::string Contents(const std::string& path) {
    const std::string body = PackagePart(path, "word/document.xml");
    std::string out = "text:" + PartText(body) + "|tables:" + std::to_string(Count(body, "<w:tbl>")) +
                      "|fields:" + std::to_string(Count(body, "<w:fldSimple") + Count(body, "w:fldCharType=\"begin\""));
    std::string names = ShellOutput("unzip -Z1 '" + path + "' 2>/dev/null");
    Strings stories;
    for (std::size_t at = 0, end; at < names.size(); at = end + 1) {
        end = names.find('\n', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        if (name.rfind("word/header", 0) == 0 || name.rfind("word/footer", 0) == 0) {
            const std::string text = PartText(PackagePart(path, name));
            if (!text.empty()) stories.push_back(text);
        }
    }
    std::sort(stories.begin(), stories.end());
    for (const auto& s : stories) out += "|story:" + s;
    return out;
}

std::string Table(const std::string& inner) {
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
           "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>" +
           inner + "</w:tc></w:tr></w:tbl>";
}

// A report with a continued-contents header, a formula field, and tables where the engine's writer drops them
// (in a text box, nested, in a content control).
std::string Report(const fs::path& path) {
    PackageParts p;
    p.document =
        Para("报告正文") +
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> = 1 + 0 "
        "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r><w:r>"
        "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" distB=\"0\" "
        "distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
        "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
        "</wp:positionV><wp:extent cx=\"2000000\" cy=\"1000000\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr "
        "id=\"3\" name=\"框\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
        "wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
        "cx=\"2000000\" cy=\"1000000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>"
        "<wps:txbx><w:txbxContent>" +
        Table(Para("框中表格")) + Para("") +
        "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
        "</mc:Choice></mc:AlternateContent></w:r></w:p>" +
        Table(Table(Para("嵌套")) + Para("")) + "<w:sdt><w:sdtPr><w:id w:val=\"5\"/></w:sdtPr><w:sdtContent>" +
        Table(Para("控件中表格")) + "</w:sdtContent></w:sdt>" + Para("报告结尾") +
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>";
    p.rels = Rel("rH", "header", "header1.xml");
    p.parts = {{"word/header1.xml", WordPart("w:hdr", Para("CONTENTS (Continued)"))}};
    return HandMadePackage(path, p);
}

struct Window : ProgramFixture {
    Window() { app::Form_Load(mw); }
    std::map<std::string, std::string> LineOf() {
        std::map<std::string, std::string> out;
        for (const auto& l : Lines()) out[l.substr(0, l.find('\t'))] = l.substr(l.find('\t') + 1);
        return out;
    }
};

TEST(EncryptedSaveOffice, OpenPasswordSetThenClearedKeepsEachDocumentOrLeavesItWithALine) {
    TempFolder docsFolder;
    const fs::path dir = docsFolder.path() / "文档";
    fs::create_directories(dir);
    const std::string report = Report(dir / "报告.docx");
    const Strings paths = {report, [&] {
                               fs::copy_file(FixtureDocuments() / "Headers.docx", dir / "Headers.docx");
                               return (dir / "Headers.docx").string();
                           }(),
                           [&] {
                               fs::copy_file(FixtureDocuments() / "FieldCodes.docx", dir / "FieldCodes.docx");
                               return (dir / "FieldCodes.docx").string();
                           }()};
    std::map<std::string, std::string> original, contents;
    for (const auto& p : paths) {
        original[p] = Bytes(p);
        contents[p] = Contents(p);
        ASSERT_NE(contents[p].find("text:"), std::string::npos);
    }
    const std::string password = "开门ab12";

    // Set.
    std::map<std::string, std::string> locked;
    {
        Window w;
        w.Queue("22、权限--设置打开密码", [&] {
            w.get<ui::TextBox>("txtPwd", 0).userSetText(password);
            w.get<ui::TextBox>("txtPwd", 1).userSetText(password);
        });
        w.Run(paths);
        const auto lines = w.LineOf();
        for (const auto& p : paths) {
            SCOPED_TRACE(p);
            if (lines.count(p)) {
                EXPECT_EQ(Bytes(p), original[p]) << lines.at(p);
            } else {
                EXPECT_TRUE(Encrypted(p));
                locked[p] = Bytes(p);
            }
        }
        // The engine's writer drops tables from the report: its encrypted copy is read back and refused.
        ASSERT_TRUE(lines.count(report));
        EXPECT_NE(lines.at(report).find("表格"), std::string::npos) << lines.at(report);
        EXPECT_FALSE(locked.empty());
    }

    // Cleared, on what the first run encrypted.
    {
        Window w;
        w.Queue("25、权限--清除打开密码", [&] { w.get<ui::TextBox>("txtPwd", 6).userSetText(password); });
        w.get<ui::TextBox>("txtOpenPwd", 0).userSetText(password);
        Strings again;
        for (const auto& [p, bytes] : locked) again.push_back(p);
        w.Run(again);
        const auto lines = w.LineOf();
        for (const auto& [p, bytes] : locked) {
            SCOPED_TRACE(p);
            if (lines.count(p)) {
                EXPECT_EQ(Bytes(p), bytes) << lines.at(p);
            } else {
                EXPECT_FALSE(Encrypted(p));
                EXPECT_EQ(Contents(p), contents[p]);
            }
        }
    }
}

}  // namespace
