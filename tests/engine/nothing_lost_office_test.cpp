// Nothing lost through the real engine, played through the window: hand-made documents of each kind the
// engine's writers are known to damage go through a replace that matches nothing and one that matches.
// A pair that matches nothing leaves every file as it was, byte for byte and to the nanosecond of its time;
// a pair that matches either replaces the file with a copy that kept everything but the replaced text, or
// leaves the file untouched with one line naming what the engine's save would have lost. Each file, before and
// after, is made into a Word package by an office process of the test's own and read by the tests' own reader:
// nothing of the program's readers or comparison judges it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/startup.h"
#include "controls/command_button.h"
#include "support/hand_made_doc.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "support/docx_facts.h"
#include "support/office_conversion.h"
#include "word/doc_drawings.h"
#include "word/office/office_application.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

struct Window : ProgramFixture {
    Window() { app::Form_Load(mw); }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Replace(const std::string& find, const std::string& replacement) {
        const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        get<ui::TextBox>("txtFind").userType(find);
        get<ui::TextBox>("txtReplace").userType(replacement);
        Click("cmdAdd");
        Click("cmdTxtTihuan", 1);
    }
    void Start(const Strings& docs) {
        for (const std::string& p : docs) list("lstFilePath").AddItem(p);
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        Click("cmdPatch", 0);
    }
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

timespec WriteTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

// The files' facts, each read from the package an office process of the test's own made of it.
std::map<std::string, facts::Facts> Read(const Strings& paths, const fs::path& work) {
    const auto copies = ConvertToDocx(std::vector<fs::path>(paths.begin(), paths.end()), work);
    std::map<std::string, facts::Facts> read;
    for (const std::string& p : paths) {
        auto copy = copies.find(p);
        if (copy != copies.end()) read[p] = facts::ReadPackage(copy->second);
    }
    return read;
}

std::string Table(const std::string& inner) {
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
           "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>" +
           inner + "</w:tc></w:tr></w:tbl>";
}

// The documents, written afresh for each pass.
Strings MakeDocuments(const fs::path& dir, OfficeMaker& maker) {
    Strings paths;
    const fs::path png = dir / "标志.png";
    std::ofstream(png, std::ios::binary) << SmallPng();
    {
        // A Word 97 file with a picture in line (its alternative text does not reach the file: the engine
        // writes none into a .doc).
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("合同正文");
        auto pic = d->InlineShapes()->AddPicture(png.string(), word::False, word::True, d->Range(0, 0));
        pic->AlternativeText(std::string("公司标志"));
        word::SaveAsArgs a;
        a.FileName = (dir / "图片.doc").string();
        a.FileFormat = word::format::Document97;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        paths.push_back(*a.FileName);
    }
    {
        // A Word 97 file whose floating picture carries an alternative text, as another writer leaves it.
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("合同正文");
        d->Shapes()->AddPicture(png.string(), word::False, word::True, d->Paragraphs()->Item(1)->Range());
        const fs::path made = dir / "made.doc";
        word::SaveAsArgs a;
        a.FileName = made.string();
        a.FileFormat = word::format::Document97;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        const auto described = WithFloatingPictureAltText(Bytes(made.string()), "公司标志");
        fs::remove(made);
        EXPECT_TRUE(described);
        const fs::path path = dir / "替代文字.doc";
        std::ofstream(path, std::ios::binary) << described.value_or("");
        paths.push_back(path.string());
    }
    {
        // The first file again, its picture in line described by another writer.
        const auto described = WithInlinePictureAltText(Bytes(paths[0]), "公司标志");
        EXPECT_TRUE(described);
        const fs::path path = dir / "行内替代文字.doc";
        std::ofstream(path, std::ios::binary) << described.value_or("");
        paths.push_back(path.string());
    }
    fs::remove(png);
    {
        PackageParts p;
        p.document =
            "<w:p><w:commentRangeStart w:id=\"0\"/><w:commentRangeStart w:id=\"1\"/><w:r><w:t>合同正文</w:t></w:r>"
            "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r><w:commentRangeEnd "
            "w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r></w:p><w:sectPr/>";
        p.rels = Rel("rC", "comments", "comments.xml") +
                 "<Relationship Id=\"rCx\" Type=\"http://schemas.microsoft.com/office/2011/relationships/"
                 "commentsExtended\" Target=\"commentsExtended.xml\"/>";
        p.parts = {
            {"word/comments.xml",
             WordPart("w:comments",
                      "<w:comment w:id=\"0\" w:author=\"甲\" w:initials=\"J\"><w:p w14:paraId=\"11111111\"><w:r>"
                      "<w:t>请核对</w:t></w:r></w:p></w:comment><w:comment w:id=\"1\" w:author=\"乙\" w:initials=\"Y\">"
                      "<w:p w14:paraId=\"22222222\"><w:r><w:t>已核对</w:t></w:r></w:p></w:comment>")},
            {"word/commentsExtended.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w15:commentsEx xmlns:w15=\"http://schemas.microsoft.com/"
             "office/word/2012/wordml\"><w15:commentEx w15:paraId=\"11111111\" w15:done=\"0\"/><w15:commentEx "
             "w15:paraId=\"22222222\" w15:paraIdParent=\"11111111\" w15:done=\"0\"/></w15:commentsEx>"}};
        paths.push_back(HandMadePackage(dir / "批注回复.docx", p));
    }
    {
        PackageParts p;
        p.document = Para("合同正文") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>";
        p.rels = Rel("rH", "header", "header1.xml");
        p.parts = {{"word/header1.xml", WordPart("w:hdr", "<w:p><w:r><w:t>公司页眉</w:t></w:r>" +
                                                              InlinePicture("rI", "标志") + "</w:p>")},
                   {"word/_rels/header1.xml.rels",
                    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\">" +
                        Rel("rI", "image", "media/logo.png") + "</Relationships>"},
                   {"word/media/logo.png", SmallPng()}};
        paths.push_back(HandMadePackage(dir / "页眉图文.docx", p));
    }
    {
        // Tables where the engine's reader or writer drops them: in a text box, nested, in a content control.
        PackageParts p;
        p.document =
            Para("合同正文") +
            "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" "
            "distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" "
            "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
            "relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
            "relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"2000000\" "
            "cy=\"1000000\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"3\" name=\"框\"/><a:graphic>"
            "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
            "<wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2000000\" "
            "cy=\"1000000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx>"
            "<w:txbxContent>" +
            Table(Para("框中表格")) + Para("") +
            "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
            "</w:drawing></mc:Choice></mc:AlternateContent></w:r></w:p>" +
            Table(Table(Para("嵌套")) + Para("")) + "<w:sdt><w:sdtPr><w:id w:val=\"5\"/></w:sdtPr><w:sdtContent>" +
            Table(Para("控件中表格")) + "</w:sdtContent></w:sdt>" + Para("合同结尾") + "<w:sectPr/>";
        paths.push_back(HandMadePackage(dir / "表格.docx", p));
    }
    auto rtf = [&](const std::string& name, const std::string& body) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
                                                 "SimSun;}}\n"
                                              << body << "}\n";
        paths.push_back(path.string());
    };
    // 合同正文 / 框一 / 框二 / 合同结尾, in the file's own code page.
    rtf("文本框组.rtf",
        "\\pard\\plain \\f0 \\'ba\\'cf\\'cd\\'ac\\'d5\\'fd\\'ce\\'c4\\par\n"
        "{\\shpgrp{\\*\\shpinst\\shpleft0\\shptop0\\shpright4000\\shpbottom2000\\shpfhdr0\\shpbxcolumn\\shpbypara"
        "\\shpwr3\\shpz0{\\sp{\\sn groupLeft}{\\sv 0}}{\\sp{\\sn groupTop}{\\sv 0}}{\\sp{\\sn groupRight}{\\sv 4000}}"
        "{\\sp{\\sn groupBottom}{\\sv 2000}}\n"
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom2000\\shpfhdr0\\shpz1{\\sp{\\sn shapeType}"
        "{\\sv 202}}{\\sp{\\sn relLeft}{\\sv 0}}{\\sp{\\sn relTop}{\\sv 0}}{\\sp{\\sn relRight}{\\sv 2000}}{\\sp{\\sn "
        "relBottom}{\\sv 2000}}{\\shptxt \\pard\\plain \\f0 \\'bf\\'f2\\'d2\\'bb\\par}}}\n"
        "{\\shp{\\*\\shpinst\\shpleft2000\\shptop0\\shpright4000\\shpbottom2000\\shpfhdr0\\shpz2{\\sp{\\sn "
        "shapeType}{\\sv 202}}{\\sp{\\sn relLeft}{\\sv 2000}}{\\sp{\\sn relTop}{\\sv 0}}{\\sp{\\sn relRight}{\\sv "
        "4000}}{\\sp{\\sn relBottom}{\\sv 2000}}{\\shptxt \\pard\\plain \\f0 \\'bf\\'f2\\'b6\\'fe\\par}}}\n"
        "}}\n"
        "\\pard\\plain \\f0 \\'ba\\'cf\\'cd\\'ac\\'bd\\'e1\\'ce\\'b2\\par\n");
    // Odd and even headers, a distinct first page, two sections: 偶数页页眉 / 奇数页页眉 / 首页页眉.
    rtf("奇偶页眉.rtf",
        "\\facingp\\titlepg\n"
        "\\sectd\\titlepg{\\headerl \\pard\\plain \\f0 \\'c5\\'bc\\'ca\\'fd\\'d2\\'b3\\'d2\\'b3\\'c3\\'bc\\par}"
        "{\\headerr \\pard\\plain \\f0 \\'c6\\'e6\\'ca\\'fd\\'d2\\'b3\\'d2\\'b3\\'c3\\'bc\\par}{\\headerf "
        "\\pard\\plain \\f0 \\'ca\\'d7\\'d2\\'b3\\'d2\\'b3\\'c3\\'bc\\par}\n"
        "\\pard\\plain \\f0 \\'b5\\'da\\'d2\\'bb\\'bd\\'da\\'ba\\'cf\\'cd\\'ac\\par\n"
        "\\sect\\sectd\\sbkpage\n"
        "\\pard\\plain \\f0 \\'b5\\'da\\'b6\\'fe\\'bd\\'da\\'ba\\'cf\\'cd\\'ac\\par\n");
    return paths;
}

TEST(NothingLostOffice, EachDocumentIsKeptWholeOrLeftUntouchedWithItsLine) {
    TempFolder folder;
    const fs::path dir = folder.path() / "文档";
    fs::create_directories(dir);
    OfficeMaker maker(folder.path() / "读");
    struct Pass {
        const char* find;
        bool matches;
    } passes[] = {{"不存在的词", false}, {"合同", true}};
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.find);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) fs::remove(e.path());
        const Strings paths = MakeDocuments(dir, maker);
        std::map<std::string, std::string> bytes;
        std::map<std::string, timespec> times;
        for (const auto& p : paths) {
            bytes[p] = Bytes(p);
            times[p] = WriteTime(p);
        }
        std::map<std::string, facts::Facts> before = Read(paths, folder.path() / (std::string("读前") + pass.find));
        for (const auto& p : paths) ASSERT_TRUE(before[p].read) << p;
        // The Word 97 files hold their pictures; the second and third ones carry an alternative text in their
        // drawing records, where the engine does not read it.
        EXPECT_EQ(before[paths[0]].pictures, 1);
        EXPECT_TRUE(word::ReadDocDrawings(paths[0]).altTexts.empty());
        for (int i : {1, 2}) {
            EXPECT_EQ(before[paths[i]].pictures, 1);
            EXPECT_EQ(word::ReadDocDrawings(paths[i]).altTexts, Strings{"公司标志"});
        }
        Window w;
        w.Replace(pass.find, "协议");
        w.Start(paths);
        std::map<std::string, std::string> lines;
        for (const auto& l : w.list("lstLog").items()) lines[l.substr(0, l.find('\t'))] = l.substr(l.find('\t') + 1);
        Strings written;
        for (const auto& p : paths)
            if (Bytes(p) != bytes[p]) written.push_back(p);
        std::map<std::string, facts::Facts> after = Read(written, folder.path() / (std::string("读后") + pass.find));
        for (const auto& p : paths) {
            SCOPED_TRACE(p);
            const bool untouched = Bytes(p) == bytes[p];
            if (!pass.matches || lines.count(p)) {
                // Not written: the file as it was, to the nanosecond.
                EXPECT_TRUE(untouched);
                EXPECT_EQ(WriteTime(p).tv_sec, times[p].tv_sec);
                EXPECT_EQ(WriteTime(p).tv_nsec, times[p].tv_nsec);
            }
            if (!pass.matches) {
                EXPECT_EQ(lines.count(p), 0u) << lines[p];
                continue;
            }
            // The engine's .doc writer drops an alternative text: that file is refused, with it named.
            if (p == paths[1] || p == paths[2]) {
                EXPECT_EQ(lines[p], "   × 文字处理引擎保存此文档会丢失替代文字1处，未保存！");
            }
            if (lines.count(p)) {
                // Refused: the line names what would have been lost.
                EXPECT_EQ(lines[p].rfind("   × 文字处理引擎保存此文档会丢失", 0), 0u) << lines[p];
                std::cout << "[ refused  ] " << fs::path(p).filename().string() << ": " << lines[p] << "\n";
            } else {
                // Kept whole: replaced, and nothing else lost.
                EXPECT_FALSE(untouched);
                ASSERT_TRUE(after[p].read);
                std::string text;
                for (const auto& s : after[p].paragraphs) text += s;
                EXPECT_NE(text.find("协议"), std::string::npos) << text;
                EXPECT_EQ(facts::Differences(before[p], after[p], 0, {facts::StoryText::Replaced, "合同", "协议"}),
                          Strings{});
                // The main story's paragraphs: each as it was, or with the pair replaced in it.
                ASSERT_EQ(after[p].paragraphs.size(), before[p].paragraphs.size());
                for (std::size_t i = 0; i < before[p].paragraphs.size(); ++i) {
                    std::string expected = before[p].paragraphs[i];
                    for (std::size_t at; (at = expected.find("合同")) != std::string::npos;) expected.replace(at, 6, "协议");
                    EXPECT_EQ(after[p].paragraphs[i], expected);
                }
                std::cout << "[ kept     ] " << fs::path(p).filename().string() << "\n";
            }
            // No copy is left beside it.
            for (const auto& e : fs::directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().rfind("~$", 0), std::string::npos) << e.path();
        }
    }
}

}  // namespace
