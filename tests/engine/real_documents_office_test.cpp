// Content replace through the window on the real engine over documents of kinds nobody here writes
// through the engine: a floating table, tracked changes, comments, and text files in every encoding.
// Each goes through a pair that matches nothing (the saved bytes or package keep their text) and a pair
// that matches (only the matches change).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "controls/command_button.h"
#include "engine/document_road.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

using testing_support::PartText;
std::string ShellOutput(const std::string& cmd) {
    return testing_support::ShellOutput(cmd);
}
std::string PackagePart(const std::string& file, const std::string& member) {
    return testing_support::PackagePart(file, member);
}

// Binary mode keeps CR LF and encoding marks byte for byte, and an existing file is overwritten.
// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the next step reads it. The folder must already exist.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
// A .docx written by hand, as other programs write them.
std::string Docx(const fs::path& path, const std::string& body, const std::string& comments = "") {
    // The parts are laid out beside the target under its stem, so 批注.docx is built from 批注-parts.
    // The path has to be absolute, because the zip step below changes into that folder before it
    // names the target.
    const fs::path dir = path.parent_path() / (path.stem().string() + "-parts");
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    // Part names may hold folders of their own, as word/_rels does, so the parent is created for
    // each part.
    auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        WriteBytes((dir / name).string(), text);
    };
    // A comments part needs three things that agree: this content type, the relationship in
    // document.xml.rels and word/comments.xml itself. All three hang on the same test of comments
    // being empty.
    write("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
          "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
          "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
          "xml\"/>" +
              std::string(comments.empty() ? ""
                                           : "<Override PartName=\"/word/comments.xml\" ContentType=\"application/"
                                             "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/>") +
              "</Types>");
    write("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    // This is written even without comments, and then holds an empty relationship list.
    write("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
          "2006/relationships\">" +
              std::string(comments.empty() ? ""
                                           : "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                                             "officeDocument/2006/relationships/comments\" Target=\"comments.xml\"/>") +
              "</Relationships>");
    // The body goes in as raw markup, so callers pass well-formed paragraphs and tables. The
    // section properties must stay the last child of w:body.
    write("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + ns + "><w:body>" + body +
                                   "<w:sectPr/></w:body></w:document>");
    if (!comments.empty())
        write("word/comments.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:comments " + ns + ">" + comments + "</w:comments>");
    // Zipping from inside the folder makes the member names relative to the package root, as a
    // .docx requires. The single quotes keep spaces and brackets from the shell, so a path must
    // hold no single quote itself.
    ShellOutput("cd '" + dir.string() + "' && zip -q -r '" + path.string() + "' '[Content_Types].xml' _rels word");
    fs::remove_all(dir);
    return path.string();
}
// The text is not escaped, so it must be free of & and <. It stays in one run, so no word to be
// matched is split between runs, and xml:space keeps blanks at its ends.
std::string P(const std::string& t) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r></w:p>";
}

// The w:tblpPr element is what makes the table float. "the" stands in the paragraph before, in the
// first cell and in the paragraph after; "的" stands in the second cell and in the last paragraph.
const std::string kFloating =
    P("正文 the 开头") +
    "<w:tbl><w:tblPr><w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"180\" w:vertAnchor=\"text\" "
    "w:horzAnchor=\"margin\" w:tblpY=\"200\"/><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol "
    "w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>"
    "</w:tcPr>" +
    P("表格 the 甲") + "</w:tc><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + P("的 乙") +
    "</w:tc></w:tr></w:tbl>" + P("结尾的 the 段落");
// Inserted text sits in w:t and deleted text in w:delText. Both hold "的", so the pair for it meets
// a tracked insertion as well as a tracked deletion.
const std::string kTracked =
    P("第一段 the 文字") +
    "<w:p><w:r><w:t xml:space=\"preserve\">保留 </w:t></w:r><w:ins w:id=\"1\" w:author=\"李四\" "
    "w:date=\"2020-01-01T00:00:00Z\"><w:r><w:t>插入的文字</w:t></w:r></w:ins><w:del w:id=\"2\" w:author=\"李四\" "
    "w:date=\"2020-01-01T00:00:00Z\"><w:r><w:delText>删除的文字</w:delText></w:r></w:del></w:p>";
// The id 0 on the range marks and the reference must equal the id in kComment, or the comment is
// not tied to this text.
const std::string kCommented =
    P("第一段 the 文字") +
    "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>被批注的文字</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
    "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>";
const std::string kComment =
    "<w:comment w:id=\"0\" w:author=\"张三\" w:date=\"2020-01-01T00:00:00Z\" w:initials=\"ZS\"><w:p><w:r><w:t>"
    "这是一条批注</w:t></w:r></w:p></w:comment>";

// The program as a user starts it.
struct RealRun : ProgramFixture {
    fs::path docs = folder / "文档";
    // WriteBytes makes no folder, so the documents' folder is created here before a test writes
    // into it.
    RealRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    // One run of content replace with the pairs over the documents; the problem lines come back.
    Strings Replace(const Strings& pairs, const Strings& paths) {
        // The row to select is the item's position in the catalogue, found by pointer difference.
        // This holds only while ItemForText returns a pointer into the storage of Catalogue().
        const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
        list("lstTxtRpc").Clear();
        for (const std::string& p : pairs) list("lstTxtRpc").AddItem(p);
        // The button is clicked only while the second list is empty, so another call in the same
        // session does not click it again.
        if (list("lstPatchOpt", 1).ListCount() == 0) Click("cmdTxtTihuan", 1);
        list("lstFilePath").Clear();
        for (const std::string& p : paths) list("lstFilePath").AddItem(p);
        // The tag and the flag are set after the list is filled, so the run starts with
        // ListChanged false whatever the filling did to it.
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        Click("cmdPatch", 0);
        // The log is not cleared before the run, so lines from an earlier call could come back
        // too. The tests here call Replace once per RealRun.
        return list("lstLog").items();
    }
};

TEST(RealDocumentsOffice, FloatingTableAndTrackedChangesRunEveryPairWithoutALine) {
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "matching pairs" : "pairs that match nothing");
        // Each round gets a fresh session and newly written documents, so the matching pairs never
        // start from files the first round has saved.
        RealRun f;
        const std::string floating = Docx(f.docs / "浮动表格.docx", kFloating);
        const std::string tracked = Docx(f.docs / "修订.docx", kTracked);
        const Strings pairs = match ? Strings{"the;THE", "的;之"} : Strings{"不存在的词;甲", "nothing;else"};
        // The floating table's frame, whose text the engine cannot read, costs no line and no pair.
        EXPECT_EQ(f.Replace(pairs, {floating, tracked}), Strings{});
        const std::string floatingText = PartText(PackagePart(floating, "word/document.xml"));
        const std::string trackedXml = PackagePart(tracked, "word/document.xml");
        // With no match the whole text is compared. The deleted words are looked up in the raw
        // XML, because the text PartText returns does not include them.
        if (!match) {
            EXPECT_EQ(floatingText, "正文 the 开头表格 the 甲的 乙结尾的 the 段落");
            EXPECT_EQ(PartText(trackedXml), "第一段 the 文字保留 插入的文字");
            EXPECT_NE(trackedXml.find("删除的文字"), std::string::npos);
            EXPECT_NE(trackedXml.find("<w:ins "), std::string::npos);
        } else {
            // rfind with position 0 is a prefix test: it gives 0 only when the text begins with
            // these words. The tracked text must change up to and including the insertion, where
            // 插入的文字 becomes 插入之文字.
            EXPECT_EQ(floatingText.rfind("正文 THE 开头", 0), 0u) << floatingText;
            EXPECT_NE(floatingText.find("结尾之 THE 段落"), std::string::npos) << floatingText;
            EXPECT_EQ(PartText(trackedXml).rfind("第一段 THE 文字保留 插入之文字", 0), 0u) << PartText(trackedXml);
        }
    }
}

// On an engine installed without its Writer interface files, a document with comments takes the engine
// down as soon as it is laid out: the line says so (not a password), and the file is left as it was.
TEST(RealDocumentsOffice, CommentsEitherKeptOrTheEngineLineAndTheFileUntouched) {
    RealRun f;
    const std::string commented = Docx(f.docs / "批注.docx", kCommented, kComment);
    // The bytes are taken before the run, since the branch for a lost engine compares the file
    // with them.
    const std::string before = TempFolder::read(commented);
    // Only "the" is replaced here, so the "的" in the commented words has to survive in the
    // expected text.
    const Strings lines = f.Replace({"the;THE"}, {commented});
    if (lines.empty()) {
        EXPECT_EQ(PartText(PackagePart(commented, "word/document.xml")), "第一段 THE 文字被批注的文字");
        EXPECT_EQ(PartText(PackagePart(commented, "word/comments.xml")), "这是一条批注");
    } else {
        EXPECT_EQ(lines, Strings{commented + "\t" + engine::msg::kEngineLost});
        EXPECT_EQ(TempFolder::read(commented), before);
        // An engine that goes down could leave its lock file beside the document, which would then
        // look open to a later run.
        EXPECT_FALSE(fs::exists(f.docs / ".~lock.批注.docx#"));
    }
}

TEST(RealDocumentsOffice, TextFilesKeepTheirEncodingMarkAndLineEnds) {
    struct Case {
        const char* name;
        std::string before, after;  // bytes
    };
    const std::string text = "第一行 the 文字\r\n第二行的内容";
    const std::string changed = "第一行 THE 文字\r\n第二行之内容";
    // iconv writes no mark when the byte order is named, so the mark is put in front by hand. A
    // "t" becomes 74 00 in little endian and 00 74 in big endian. printf '%s' adds no line end and
    // leaves percent signs alone; the text must hold no single quote.
    auto utf16 = [](const std::string& utf8, bool le) {
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        std::string conv =
            ShellOutput("printf '%s' '" + utf8 + "' | iconv -f UTF-8 -t " + (le ? "UTF-16LE" : "UTF-16BE"));
        return out + conv;
    };
    auto gbk = [](const std::string& utf8) {
        return ShellOutput("printf '%s' '" + utf8 + "' | iconv -f UTF-8 -t GBK");
    };
    // The expected bytes go through the same conversion as the input, so one comparison covers
    // encoding, mark, line ends and replaced words together.
    const Case cases[] = {
        {"utf-8 without mark, LF, no final line end", "第一行 the 文字\n第二行的内容", "第一行 THE 文字\n第二行之内容"},
        {"utf-8 with mark, CR LF, final line end", "\xEF\xBB\xBF" + text + "\r\n", "\xEF\xBB\xBF" + changed + "\r\n"},
        {"utf-16 LE with mark", utf16(text, true), utf16(changed, true)},
        {"utf-16 BE with mark", utf16(text, false), utf16(changed, false)},
        {"gbk", gbk(text + "\r\n"), gbk(changed + "\r\n")},
    };
    // A pair that matches nothing, then the two pairs that match, each run on its own files.
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "matching pairs" : "a pair that matches nothing");
        RealRun f;
        Strings paths;
        int n = 0;
        for (const Case& c : cases) {
            // If iconv yielded nothing, the gbk case would be empty before and after, and its
            // comparison would pass without testing anything.
            ASSERT_FALSE(c.before.empty()) << c.name;
            // Files are numbered in the order of the cases, 文本1.txt for the first, so paths[i]
            // belongs to cases[i] in the comparison below.
            paths.push_back((f.docs / ("文本" + std::to_string(++n) + ".txt")).string());
            WriteBytes(paths.back(), c.before);
        }
        // Latin-1 bytes are no GBK: the file is not read, and left as it is.
        const std::string latin = (f.docs / "latin.txt").string();
        // E9 opens a two-byte GBK character, but the blank after it, 20, cannot be a second byte.
        // The text holds "the", so a file wrongly read would be changed in the matching round.
        WriteBytes(latin, "caf\xE9 the r\xE9sum\xE9\r\n");
        Strings all = paths;
        all.push_back(latin);
        const Strings pairs = match ? Strings{"the;THE", "的;之"} : Strings{"不存在的词;甲"};
        // The Latin-1 file gives the one line in both rounds, even when no pair matches, and the
        // five readable files give none.
        EXPECT_EQ(f.Replace(pairs, all), Strings{latin + "\t" + engine::msg::kTextNotLossless});
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(TempFolder::read(paths[i]), match ? cases[i].after : cases[i].before) << cases[i].name;
        EXPECT_EQ(TempFolder::read(latin), "caf\xE9 the r\xE9sum\xE9\r\n");
    }
}

}  // namespace
