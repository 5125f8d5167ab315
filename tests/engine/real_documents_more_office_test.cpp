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

const Strings kNoMatch{"不存在的词;甲", "nothing;else"};
const Strings kMatch{"the;THE", "的;之"};

TEST(RealDocumentsMoreOffice, CommentsAreKeptAndOnlyTheMainTextMatchesChange) {
    const std::string body = Para("第一段 the 文字") +
                             "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t xml:space=\"preserve\">被批注的 the 文字"
                             "</w:t></w:r><w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>";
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
        EXPECT_EQ(PartText(xml), match ? "第一段 THE 文字保留 THE 插入之 THE 文字" : "第一段 the 文字保留 the 插入的 the 文字");
        EXPECT_EQ(deleted(xml), "删除的 the 文字");
        EXPECT_NE(xml.find("<w:ins "), std::string::npos);
        EXPECT_NE(xml.find("<w:del "), std::string::npos);
    }
}

// A user runs content replace twice in one session: the second run applies its own pair to every kind
// of document, text files included.
TEST(RealDocumentsMoreOffice, SecondRunInOneSessionAppliesItsPair) {
    Session s;
    OfficeMaker maker{s.folder / "maker"};
    const std::string txt = s.folder.write("文档/文本.txt", "第一行 the 文字\r\n第二行的内容\r\n").string();
    const std::string gbk = s.folder.write("文档/旧文本.txt", "\xB5\xDA\xD2\xBB the\r\n").string();  // "第一 the" in GBK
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
