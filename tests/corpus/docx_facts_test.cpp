// The tests' own reader of Word packages, on small hand-made packages: what it reads decides every verdict of
// the corpus test and of the office tests that judge what a save kept, so it is tested apart from them.
#include "support/docx_facts.h"

#include <gtest/gtest.h>

#include "support/hand_made_docx.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

std::string Field(const std::string& instr, const std::string& result) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" + result +
           "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

std::string Section(const std::string& refs, bool firstPage = false) {
    return "<w:sectPr>" + refs + (firstPage ? "<w:titlePg/>" : "") + "</w:sectPr>";
}

std::string HeaderRef(const char* which, const char* type, const char* id) {
    return std::string("<w:") + which + "Reference w:type=\"" + type + "\" r:id=\"" + id + "\"/>";
}

// A text box written twice, as the drawing and as its fallback copy.
std::string TextBox(const std::string& text) {
    const std::string box = "<w:txbxContent>" + Para(text) + "</w:txbxContent>";
    return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:docPr id=\"7\" "
           "name=\"框\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
           "wordprocessingShape\"><wps:wsp><wps:txbx>" +
           box +
           "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback>"
           "<w:pict><v:shape><v:textbox>" +
           box + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
}

struct Reader : ::testing::Test {
    TempFolder tmp;
    int n = 0;
    facts::Facts Read(const PackageParts& p) {
        return facts::ReadPackage(HandMadePackage(tmp.path() / (std::to_string(++n) + ".docx"), p));
    }
    facts::Facts Read(const std::string& body) {
        PackageParts p;
        p.document = body;
        return Read(p);
    }
};

TEST_F(Reader, FieldsByKindTheirResultsAndLinks) {
    const facts::Facts f = Read("<w:p><w:r><w:t xml:space=\"preserve\">第 </w:t></w:r>" + Field(" PAGE ", "3") +
                                Field(" REF _Ref1 \\h ", "表一") + Field(" HYPERLINK \"http://a.test/x\" ", "链接") +
                                "<w:fldSimple w:instr=\" EQ \\o(催,△) \"><w:r><w:t>催</w:t></w:r></w:fldSimple>"
                                "</w:p><w:sectPr/>");
    ASSERT_TRUE(f.read);
    // A page number's result is what any refresh rewrites: it shows as its kind, the others as they read.
    EXPECT_EQ(f.paragraphs, Strings{"第 {PAGE}表一链接催"});
    EXPECT_EQ(f.main.plainText, Strings{"第 "});
    EXPECT_EQ(f.main.fields, (std::map<std::string, int>{{"EQ", 1}, {"HYPERLINK", 1}, {"PAGE", 1}, {"REF", 1}}));
    EXPECT_EQ(f.main.hyperlinks, Strings{"http://a.test/x"});
    EXPECT_EQ(f.main.refResults, Strings{"表一"});
}

TEST_F(Reader, ATextBoxWithItsFallbackIsOneBoxOutsideTheMainText) {
    const facts::Facts f = Read(Para("正文") + TextBox("框中文字") + "<w:sectPr/>");
    ASSERT_TRUE(f.read);
    EXPECT_EQ(f.paragraphs, (Strings{"正文", ""}));
    EXPECT_EQ(f.main.textBoxes, 1);
    EXPECT_EQ(f.textBoxTexts, Strings{"框中文字"});
    EXPECT_EQ(f.main.drawings, 0);
}

TEST_F(Reader, NamesAreReadByTheirNamespaceNotTheirPrefix) {
    PackageParts p;
    p.document = Para("甲") +
                 "<x:p xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><x:r>"
                 "<x:t>乙</x:t></x:r></x:p><w:p><w:r><q:t xmlns:q=\"urn:other\">不是文字</q:t></w:r></w:p>"
                 "<w:sectPr/>";
    const facts::Facts f = Read(p);
    ASSERT_TRUE(f.read);
    EXPECT_EQ(f.paragraphs, (Strings{"甲", "乙", ""}));
}

// Each section shows its own header, or the one before it; a first-page header only where the first page differs.
TEST_F(Reader, HeadersAsEachSectionShowsThem) {
    PackageParts p;
    p.document = Para("一") + "<w:p><w:pPr>" +
                 Section(HeaderRef("header", "default", "rH1") + HeaderRef("header", "first", "rH2"), true) +
                 "</w:pPr></w:p>" + Para("二") + Section(HeaderRef("footer", "default", "rF"));
    p.rels =
        Rel("rH1", "header", "header1.xml") + Rel("rH2", "header", "header2.xml") + Rel("rF", "footer", "footer1.xml");
    p.parts = {{"word/header1.xml", WordPart("w:hdr", Para("每页页眉"))},
               {"word/header2.xml", WordPart("w:hdr", Para("首页页眉"))},
               {"word/footer1.xml", WordPart("w:ftr", Para("页脚"))}};
    const facts::Facts f = Read(p);
    ASSERT_TRUE(f.read);
    ASSERT_EQ(f.sections.size(), 2u);
    EXPECT_TRUE(f.sections[0].firstPage);
    EXPECT_FALSE(f.sections[1].firstPage);
    EXPECT_EQ(f.pageHeadersFooters, (std::map<std::string, std::string>{{"第1节页眉（各页）", "每页页眉"},
                                                                        {"第1节页眉（首页）", "首页页眉"},
                                                                        {"第2节页眉（各页）", "每页页眉"},
                                                                        {"第2节页脚（各页）", "页脚"}}));
}

// What a copy lost is named by its class and story; what the operation may change is not a loss.
TEST_F(Reader, DifferencesNameWhatWasLostStoryByStory) {
    PackageParts was;
    was.document = "<w:p>" + Field(" EQ \\o(催,△) ", "催") + Field(" REF _Ref1 ", "表一") +
                   "<w:hyperlink r:id=\"rL\"><w:r><w:t>链接</w:t></w:r></w:hyperlink></w:p>" + TextBox("框") +
                   "<w:p><w:pPr>" + Section(HeaderRef("footer", "first", "rF"), true) + "</w:pPr></w:p>" + Para("二") +
                   Section("");
    was.rels = Rel("rL", "hyperlink", "http://a.test/", true) + Rel("rF", "footer", "footer1.xml");
    was.parts = {{"word/footer1.xml", WordPart("w:ftr", Para("首页页脚"))}};
    PackageParts lost;
    lost.document = "<w:p>" + Field(" FILLIN ", "") + Field(" REF _Ref1 ", "Error! Reference source not found.") +
                    "<w:r><w:t>链接</w:t></w:r></w:p>" + Para("") + "<w:p><w:pPr>" + Section("") + "</w:pPr></w:p>" +
                    Para("二") + Section("");
    const facts::Facts before = Read(was), after = Read(lost);
    ASSERT_TRUE(before.read && after.read);
    const Strings all = facts::Differences(before, after, 0);
    for (const char* expected :
         {"丢失：域（正文 EQ 1 → 0）", "丢失：域（正文 引用结果成了错误 1处）", "丢失：超链接（正文 1个）",
          "丢失：文本框（正文 1 → 0）", "丢失：文本框（1 → 0）", "丢失：分节设置（第1节 首页不同）",
          "丢失：页眉页脚内容（第1节页脚（首页） [首页页脚]）"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << ::testing::PrintToString(all);
    }
    // Allowed: the main story's fields, the links, the headers and footers; what stays is the text box and the
    // first page.
    EXPECT_EQ(facts::Differences(before, after, facts::MainFields | facts::Links | facts::HeadersFooters),
              (Strings{"丢失：文本框（正文 1 → 0）", "丢失：文本框（1 → 0）", "丢失：分节设置（第1节 首页不同）"}));
    EXPECT_EQ(facts::Differences(before, before, 0), Strings{});
}

TEST_F(Reader, WhatIsNoPackageIsNotRead) {
    std::ofstream(tmp.path() / "x.docx") << "{\\rtf1 text}";
    EXPECT_FALSE(facts::ReadPackage(tmp.path() / "x.docx").read);
    EXPECT_FALSE(facts::ReadPackage(tmp.path() / "none.docx").read);
}

}  // namespace
