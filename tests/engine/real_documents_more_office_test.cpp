// Content replace through the program as main() composes it, on the real engine, over documents of
// kinds a user brings from elsewhere: comments, floating tables, tracked changes, old .doc files with
// their text in tables and fields, and text files replaced in two runs of one session. Each kind goes
// through a pair that matches nothing (the saved text stays) and pairs that match (only the matches change).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup.h"
#include "controls/command_button.h"
#include "engine/document_road.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HandMadeDocx;
using testing_support::OfficeMaker;
using testing_support::PackagePart;
using testing_support::Para;
using testing_support::PartText;
using testing_support::ProgramFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

struct Session : ProgramFixture {
    fs::path docs = folder / "文档";
    Session() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    // One run of content replace with the pairs over the documents; the problem lines of the run come back.
    Strings Replace(const Strings& pairs, const Strings& paths) {
        const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        list("lstTxtRpc").Clear();
        for (const std::string& p : pairs) list("lstTxtRpc").AddItem(p);
        if (list("lstPatchOpt", 1).ListCount() == 0) Click("cmdTxtTihuan", 1);
        list("lstFilePath").Clear();
        for (const std::string& p : paths) list("lstFilePath").AddItem(p);
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        list("lstLog").Clear();
        Click("cmdPatch", 0);
        return list("lstLog").items();
    }
};

// A .doc as the engine writes it, made from a hand-made package; and a .doc's main text read back through
// a package written by the maker's engine.
std::string DocFrom(OfficeMaker& maker, const fs::path& docx, const fs::path& doc) {
    word::OpenArgs o;
    o.FileName = docx.string();
    auto d = maker->Documents()->Open(o);
    word::SaveAsArgs a;
    a.FileName = doc.string();
    a.FileFormat = word::format::Document97;
    d->SaveAs(a);
    d->Close(word::savechanges::DoNotSave);
    fs::remove(docx);
    return doc.string();
}
std::string MainTextOf(OfficeMaker& maker, const std::string& doc, const fs::path& scratch) {
    word::OpenArgs o;
    o.FileName = doc;
    o.ReadOnly = word::True;
    auto d = maker->Documents()->Open(o);
    word::SaveAsArgs a;
    a.FileName = scratch.string();
    a.FileFormat = word::format::XmlDocument;
    d->SaveAs(a);
    d->Close(word::savechanges::DoNotSave);
    return PartText(PackagePart(scratch.string(), "word/document.xml"));
}
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

const Strings kNoMatch{"不存在的词;甲", "nothing;else"};
const Strings kMatch{"the;THE", "的;之"};

TEST(RealDocumentsMoreOffice, CommentsAreKeptAndOnlyTheMainTextMatchesChange) {
    const std::string body =
        Para("第一段 the 文字") +
        "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t xml:space=\"preserve\">被批注的 the 文字</w:t></w:r>"
        "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>";
    const std::string comment =
        "<w:comment w:id=\"0\" w:author=\"张三\" w:date=\"2020-01-01T00:00:00Z\" w:initials=\"ZS\"><w:p><w:r>"
        "<w:t xml:space=\"preserve\">这是一条 the 批注</w:t></w:r></w:p></w:comment>";
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "matching pairs" : "pairs that match nothing");
        Session s;
        const std::string doc = HandMadeDocx(s.docs / "批注.docx", body, comment);
        EXPECT_EQ(s.Replace(match ? kMatch : kNoMatch, {doc}), Strings{});
        const std::string xml = PackagePart(doc, "word/document.xml");
        EXPECT_EQ(PartText(xml), match ? "第一段 THE 文字被批注之 THE 文字" : "第一段 the 文字被批注的 the 文字");
        for (const char* mark : {"<w:commentRangeStart", "<w:commentRangeEnd", "<w:commentReference"})
            EXPECT_NE(xml.find(mark), std::string::npos) << mark;
        // The comment is no part of the main text: it keeps its text either way.
        EXPECT_EQ(PartText(PackagePart(doc, "word/comments.xml")), "这是一条 the 批注");
    }
}

// A floating table's cells are main text: the engine keeps the table in a frame of its own whose text it
// cannot read as a story, and the cells are replaced all the same, once.
TEST(RealDocumentsMoreOffice, FloatingTableCellsAreReplacedWithTheMainText) {
    const std::string cellProps = "<w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>";
    const std::string body =
        Para("正文 the 开头") +
        "<w:tbl><w:tblPr><w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"180\" w:vertAnchor=\"text\" "
        "w:horzAnchor=\"margin\" w:tblpY=\"200\"/><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>"
        "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>" +
        cellProps + Para("表格 the 甲") + Para("第二段 the") + "</w:tc><w:tc>" + cellProps + Para("的 乙") +
        "</w:tc></w:tr></w:tbl>" + Para("结尾的 the 段落");
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "matching pairs" : "pairs that match nothing");
        Session s;
        const std::string doc = HandMadeDocx(s.docs / "浮动表格.docx", body);
        EXPECT_EQ(s.Replace(match ? kMatch : kNoMatch, {doc}), Strings{});
        const std::string xml = PackagePart(doc, "word/document.xml");
        EXPECT_EQ(PartText(xml), match ? "正文 THE 开头表格 THE 甲第二段 THE之 乙结尾之 THE 段落"
                                       : "正文 the 开头表格 the 甲第二段 the的 乙结尾的 the 段落");
        EXPECT_NE(xml.find("<w:tblpPr"), std::string::npos);  // still a floating table
    }
}

// Tracked changes: the text of a tracked deletion is no part of the document's current text and keeps
// its matches; inserted text is current text and is replaced; both stay tracked.
TEST(RealDocumentsMoreOffice, TrackedDeletionsKeepTheirText) {
    const std::string body =
        Para("第一段 the 文字") +
        "<w:p><w:r><w:t xml:space=\"preserve\">保留 the </w:t></w:r><w:ins w:id=\"1\" w:author=\"李四\" "
        "w:date=\"2020-01-01T00:00:00Z\"><w:r><w:t xml:space=\"preserve\">插入的 the 文字</w:t></w:r></w:ins>"
        "<w:del w:id=\"2\" w:author=\"李四\" w:date=\"2020-01-01T00:00:00Z\"><w:r><w:delText xml:space=\"preserve\">"
        "删除的 the 文字</w:delText></w:r></w:del></w:p>";
    auto deleted = [](const std::string& xml) {
        std::string out;
        for (std::size_t at = 0; (at = xml.find("<w:delText", at)) != std::string::npos;) {
            const std::size_t open = xml.find('>', at), close = xml.find("</w:delText>", open);
            out += xml.substr(open + 1, close - open - 1);
            at = close;
        }
        return out;
    };
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "matching pairs" : "pairs that match nothing");
        Session s;
        const std::string doc = HandMadeDocx(s.docs / "修订.docx", body);
        EXPECT_EQ(s.Replace(match ? kMatch : kNoMatch, {doc}), Strings{});
        const std::string xml = PackagePart(doc, "word/document.xml");
        EXPECT_EQ(PartText(xml),
                  match ? "第一段 THE 文字保留 THE 插入之 THE 文字" : "第一段 the 文字保留 the 插入的 the 文字");
        EXPECT_EQ(deleted(xml), "删除的 the 文字");
        EXPECT_NE(xml.find("<w:ins "), std::string::npos);
        EXPECT_NE(xml.find("<w:del "), std::string::npos);
    }
}

// Old .doc files: the main text in tables (the first paragraph already in one), in a table of contents
// and in the headings it lists, and a long one; every match of the main text is replaced. The table of
// contents' shown text changes with the headings it was made from, as an update would make it.
TEST(RealDocumentsMoreOffice, DocFilesWithTablesTableOfContentsAndManyParagraphs) {
    Session s;
    OfficeMaker maker{s.folder / "maker"};
    auto cell = [](const std::string& t) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + Para(t) + "</w:tc>";
    };
    auto table = [&](const std::string& a, const std::string& b) {
        return "<w:tbl><w:tblPr><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
               "<w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" +
               cell(a) + cell(b) + "</w:tr></w:tbl>";
    };
    auto heading = [](const std::string& t) {
        return "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" + t +
               "</w:t></w:r></w:p>";
    };
    const std::string toc =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> TOC \\o "
        "\"1-3\" \\h \\z \\u </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t "
        "xml:space=\"preserve\">第一章 the 开始</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">第二章 the 结束"
        "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    const std::string tables = DocFrom(
        maker,
        HandMadeDocx(s.docs / "t.docx", table("全表 the 1", "全表的 2") + table("第二表 the", "第二表的") + Para("")),
        s.docs / "表格.doc");
    const std::string contents = DocFrom(
        maker,
        HandMadeDocx(s.docs / "c.docx", Para("正文 the 开头") + toc + heading("第一章 the 开始") + Para("内容的 the") +
                                            table("表 the", "格的") + heading("第二章 the 结束") + Para("尾 the")),
        s.docs / "目录.doc");
    std::string many;
    for (int i = 0; i < 3000; ++i) many += Para("第" + std::to_string(i) + "段 the 文字的内容");
    const std::string large =
        DocFrom(maker, HandMadeDocx(s.docs / "l.docx", many + table("末表 the", "的")), s.docs / "长文档.doc");

    EXPECT_EQ(s.Replace(kNoMatch, {tables, contents, large}), Strings{});
    EXPECT_EQ(MainTextOf(maker, tables, s.folder / "1.docx"), "全表 the 1全表的 2第二表 the第二表的");
    EXPECT_EQ(s.Replace(kMatch, {tables, contents, large}), Strings{});
    EXPECT_EQ(MainTextOf(maker, tables, s.folder / "2.docx"), "全表 THE 1全表之 2第二表 THE第二表之");
    const std::string text = MainTextOf(maker, contents, s.folder / "3.docx");
    EXPECT_EQ(Count(text, "the") + Count(text, "的"), 0u) << text;
    EXPECT_EQ(Count(text, "第一章 THE 开始"), 2u) << text;  // the table of contents and the heading
    EXPECT_EQ(Count(text, "第二章 THE 结束"), 2u) << text;
    EXPECT_NE(PackagePart((s.folder / "3.docx").string(), "word/document.xml").find("TOC \\"), std::string::npos);
    const std::string long_ = MainTextOf(maker, large, s.folder / "4.docx");
    EXPECT_EQ(Count(long_, "the") + Count(long_, "的"), 0u);
    EXPECT_EQ(Count(long_, "THE"), 3001u);
    EXPECT_EQ(Count(long_, "之"), 3001u);
}

// A user runs content replace twice in one session: the second run applies its own pair to every kind
// of document, text files included.
TEST(RealDocumentsMoreOffice, SecondRunInOneSessionAppliesItsPair) {
    Session s;
    OfficeMaker maker{s.folder / "maker"};
    const std::string txt = s.folder.write("文档/文本.txt", "第一行 the 文字\r\n第二行的内容\r\n").string();
    const std::string gbk =
        s.folder.write("文档/旧文本.txt", "\xB5\xDA\xD2\xBB the\r\n").string();  // "第一 the" in GBK
    const std::string docx = HandMadeDocx(s.docs / "文档.docx", Para("第一段 the 文字的"));
    const Strings all{txt, gbk, docx};
    EXPECT_EQ(s.Replace({"the;THE"}, all), Strings{});
    EXPECT_EQ(TempFolder::read(txt), "第一行 THE 文字\r\n第二行的内容\r\n");
    EXPECT_EQ(TempFolder::read(gbk), "\xB5\xDA\xD2\xBB THE\r\n");
    EXPECT_EQ(PartText(PackagePart(docx, "word/document.xml")), "第一段 THE 文字的");
    EXPECT_EQ(s.Replace({"THE;an", "的;之"}, all), Strings{});
    EXPECT_EQ(TempFolder::read(txt), "第一行 an 文字\r\n第二行之内容\r\n");
    EXPECT_EQ(TempFolder::read(gbk), "\xB5\xDA\xD2\xBB an\r\n");
    EXPECT_EQ(PartText(PackagePart(docx, "word/document.xml")), "第一段 an 文字之");
}

}  // namespace
