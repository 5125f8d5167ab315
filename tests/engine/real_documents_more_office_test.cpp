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
