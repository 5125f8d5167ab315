// The inventory of hand-made files: what the readers find in a package and in RTF, and what the comparison
// calls a loss.
#include "word/inventory.h"

#include <gtest/gtest.h>

#include "support/hand_made_docx.h"
#include "support/temp_folder.h"

namespace {

using testing_support::HandMadePackage;
using testing_support::InlinePicture;
using testing_support::PackageParts;
using testing_support::Para;
using testing_support::Rel;
using testing_support::WordPart;
using word::Content;

const std::string kSect = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH1\"/><w:titlePg/></w:sectPr>";

// One package that holds one or more of every class.
PackageParts Rich() {
    PackageParts p;
    const std::string textBox =
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:docPr id=\"5\" "
        "name=\"Box\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
        "wordprocessingShape\"><wps:wsp><wps:txbx><w:txbxContent>" +
        Para("框内文字") +
        "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
        "<mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>" +
        Para("框内文字") + "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
    p.document =
        Para("第一段") + "<w:p><w:pPr><w:sectPr><w:titlePg w:val=\"0\"/></w:sectPr></w:pPr>" +
        "<w:r><w:t>第二段</w:t></w:r>" + InlinePicture("rImg", "一只猫") + "</w:p>" +
        "<w:tbl><w:tr><w:tc>" + Para("格子") + "</w:tc></w:tr></w:tbl>" +
        "<w:p>" + textBox + "<w:hyperlink r:id=\"rLink\"><w:r><w:t>链接</w:t></w:r></w:hyperlink>" +
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> HYPERLINK \"http://b.example/\" "
        "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>结果</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:fldSimple w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r>"
        "</w:fldSimple><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>" +
        kSect;
    p.rels = Rel("rH1", "header", "header1.xml") + Rel("rImg", "image", "media/p.png") +
             Rel("rLink", "hyperlink", "http://a.example/", true) + Rel("rC", "comments", "comments.xml") +
             Rel("rF", "footnotes", "footnotes.xml") + Rel("rS", "settings", "settings.xml");
    p.parts = {
        {"word/media/p.png", testing_support::SmallPng()},
        {"word/header1.xml", WordPart("w:hdr", "<w:p><w:r><w:t>页眉文字</w:t></w:r>" + InlinePicture("rHi") + "</w:p>")},
        {"word/_rels/header1.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships\">" +
             Rel("rHi", "image", "media/p.png") + "</Relationships>"},
        {"word/comments.xml", WordPart("w:comments",
                                       "<w:comment w:id=\"0\" w:author=\"甲\">" + Para("意见") +
                                           "</w:comment><w:comment w:id=\"1\" w:author=\"乙\">" + Para("回复") +
                                           "</w:comment>")},
        {"word/footnotes.xml",
         WordPart("w:footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\">" + Para("") +
                                     "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\">" +
                                     Para("") + "</w:footnote><w:footnote w:id=\"1\">" + Para("脚注") +
                                     "</w:footnote>")},
        {"word/settings.xml", WordPart("w:settings",
                                       "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>"
                                       "<w:evenAndOddHeaders/>")},
    };
    return p;
}

TEST(PackageInventory, ReadsEveryClassOnceAndLeavesOutFallbacksSeparatorsAndFieldResults) {
    testing_support::TempFolder dir;
    const auto inv = word::ReadPackageInventory(HandMadePackage(dir / "rich.docx", Rich()));
    ASSERT_TRUE(inv.read);
    EXPECT_EQ(inv.paragraphs, (std::vector<std::string>{"第一段", "第二段", "格子", "链接"}));
    EXPECT_EQ(inv.pictures, 2);  // the body's and the header's
    EXPECT_EQ(inv.headerFooterPictures, 1);
    EXPECT_EQ(inv.textBoxes, 1);
    EXPECT_EQ(inv.textBoxTexts, std::vector<std::string>{"框内文字"});
    EXPECT_EQ(inv.drawings, 0);
    EXPECT_EQ(inv.tables, 1);
    EXPECT_EQ(inv.sections, 2);
    EXPECT_EQ(inv.firstPageSections, 1);  // w:val="0" switches it off
    EXPECT_TRUE(inv.oddEvenHeaders);
    EXPECT_EQ(inv.headerFooterTexts, std::vector<std::string>{"页眉文字"});
    EXPECT_EQ(inv.comments, 2);
    EXPECT_EQ(inv.footnotes, 1);
    EXPECT_EQ(inv.fields, 2);
    EXPECT_EQ(inv.hyperlinks, (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
    EXPECT_EQ(inv.altTexts, std::vector<std::string>{"一只猫"});
    EXPECT_TRUE(inv.protection);
}

// A text box's paragraphs come inside the paragraph it stands in: the text before the box is that paragraph's
// still, in the main text and in a header alike (it read as lost once, and a loss of it went unseen).
TEST(PackageInventory, TextAroundATextBoxStaysWithItsParagraph) {
    const auto box = [](const std::string& inside) {
        return "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + inside +
               "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    const std::string around = "<w:p><w:r><w:t>前文</w:t></w:r>" +
                               box(Para("框一") + "<w:tbl><w:tr><w:tc>" + Para("框二") + "</w:tc></w:tr></w:tbl>") +
                               "<w:r><w:t>后文</w:t></w:r></w:p>";
    PackageParts p;
    p.document = Para("第一段") + around + Para("末段") +
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH1\"/></w:sectPr>";
    p.rels = Rel("rH1", "header", "header1.xml");
    p.parts = {{"word/header1.xml", WordPart("w:hdr", around)}};
    testing_support::TempFolder dir;
    const auto inv = word::ReadPackageInventory(HandMadePackage(dir / "box.docx", p));
    ASSERT_TRUE(inv.read);
    EXPECT_EQ(inv.paragraphs, (std::vector<std::string>{"第一段", "前文后文", "末段"}));
    EXPECT_EQ(inv.headerFooterTexts, std::vector<std::string>{"前文后文"});
    EXPECT_EQ(inv.textBoxTexts, (std::vector<std::string>{"框一\n框二", "框一\n框二"}));
}

TEST(PackageInventory, NoPackageIsNotRead) {
    testing_support::TempFolder dir;
    EXPECT_FALSE(word::ReadPackageInventory(dir.write("plain.docx", "just text").string()).read);
    const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0');
    const auto encrypted = word::ReadPackageInventory(dir.write("locked.docx", compound).string());
    EXPECT_FALSE(encrypted.read);
    EXPECT_TRUE(encrypted.openPassword);
}

std::string WriteRtf(const testing_support::TempFolder& dir, const std::string& name, const std::string& body) {
    return dir.write(name, "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}"
                           "{\\f1\\fnil\\fcharset0 Arial;}}" + body + "}")
        .string();
}

TEST(RtfInventory, ReadsGroupedTextBoxesHeadersSectionsTablesAndAnnotations) {
    testing_support::TempFolder dir;
    const std::string body =
        "\\facingp\\titlepg{\\headerl \\pard\\plain \\'c5\\'bc\\'ca\\'fd\\'d2\\'b3\\par}"  // 偶数页
        "{\\headerr \\pard\\plain odd\\par}"
        "\\pard\\plain \\f0 \\'b5\\'da\\'d2\\'bb\\par"  // 第一
        "{\\shpgrp{\\*\\shpinst{\\sp{\\sn groupLeft}{\\sv 0}}"
        "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard one\\par}}}"
        "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard two\\par}}}}"
        "{\\shprslt{\\pard one two\\par}}}"
        "\\sect\\sectd\\titlepg "
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
        "\\trowd\\cellx1000\\pard\\intbl c\\cell\\row\\pard after\\par"
        "\\trowd\\cellx1000\\pard\\intbl d\\cell\\row\\pard\\par "
        "x{\\*\\atnid A}{\\*\\atnauthor A}\\chatn{\\*\\annotation \\pard note\\par} y"
        "{\\super\\chftn}{\\footnote \\pard\\plain foot\\par}"
        "{\\footnote\\ftnalt \\pard end\\par}"
        "{\\field{\\*\\fldinst HYPERLINK \"http://c.example/\"}{\\fldrslt link}}"
        "{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv \\u29483?}}}\\pngblip 89504e47}}"
        "{\\nonshppict{\\pict\\wmetafile8 0100}}"
        "\\u20013?\\par";
    const auto inv = word::ReadRtfInventory(WriteRtf(dir, "a.rtf", body));
    ASSERT_TRUE(inv.read);
    EXPECT_EQ(inv.textBoxes, 2);
    EXPECT_EQ(inv.textBoxTexts, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(inv.drawings, 0);
    EXPECT_TRUE(inv.oddEvenHeaders);
    EXPECT_EQ(inv.firstPageSections, 2);
    EXPECT_EQ(inv.sections, 2);
    ASSERT_EQ(inv.headerFooterTexts.size(), 2u);
    EXPECT_EQ(inv.headerFooterTexts[0], "偶数页\n");
    EXPECT_EQ(inv.tables, 2);
    EXPECT_EQ(inv.comments, 1);
    EXPECT_EQ(inv.footnotes, 1);
    EXPECT_EQ(inv.endnotes, 1);
    EXPECT_EQ(inv.fields, 1);
    EXPECT_EQ(inv.hyperlinks, std::vector<std::string>{"http://c.example/"});
    EXPECT_EQ(inv.pictures, 1);
    EXPECT_EQ(inv.altTexts, std::vector<std::string>{"猫"});
    ASSERT_FALSE(inv.paragraphs.empty());
    EXPECT_EQ(inv.paragraphs.front(), "第一");
    EXPECT_EQ(inv.paragraphs.back(), "x y中");
    EXPECT_FALSE(word::ReadRtfInventory(dir.write("no.rtf", "plain").string()).read);
}

TEST(RtfInventory, ProtectionWords) {
    testing_support::TempFolder dir;
    for (const std::string w : {"\\formprot", "\\annotprot", "\\revprot", "\\readprot", "\\enforceprot1"})
        EXPECT_TRUE(word::ReadRtfInventory(WriteRtf(dir, "p.rtf", w + " \\pard a\\par")).protection) << w;
    EXPECT_FALSE(word::ReadRtfInventory(WriteRtf(dir, "p.rtf", "\\enforceprot0 \\pard a\\par")).protection);
}

// Comparison: each class lost alone, and the same change allowed.
TEST(CompareInventories, EachClassIsALossUnlessAllowed) {
    word::Inventory base;
    base.read = true;
    base.paragraphs = {"甲 乙", "丙"};
    base.pictures = 2;
    base.drawings = 1;
    base.textBoxes = 2;
    base.textBoxTexts = {"一", "二"};
    base.tables = 3;
    base.sections = 2;
    base.firstPageSections = 1;
    base.oddEvenHeaders = true;
    base.headerFooterTexts = {"页眉", ""};
    base.headerFooterPictures = 1;
    base.comments = 5;
    base.footnotes = 1;
    base.endnotes = 1;
    base.fields = 2;
    base.hyperlinks = {"http://a/", "http://b/"};
    base.altTexts = {"猫"};
    base.protection = true;
    struct Case {
        const char* name;
        std::function<void(word::Inventory&)> change;
        Content what;
        int count;
        const char* words;
        word::ContentSet allowed = 0;  // what makes it no loss; the class itself when 0
    };
    const std::vector<Case> cases = {
        {"text", [](auto& i) { i.paragraphs[1] = "丁"; }, Content::MainText, 0, "正文文字"},
        {"paragraph split", [](auto& i) { i.paragraphs = {"甲", "乙", "丙"}; }, Content::MainText, 0, "正文文字",
         static_cast<word::ContentSet>(Content::Paragraphs)},
        {"picture", [](auto& i) { i.pictures = 1; }, Content::Pictures, 1, "图片1个"},
        {"drawing", [](auto& i) { i.drawings = 0; }, Content::Drawings, 1, "图形1个"},
        {"box", [](auto& i) { i.textBoxes = 0; i.textBoxTexts.clear(); }, Content::TextBoxes, 2, "文本框2个"},
        {"box text", [](auto& i) { i.textBoxTexts[1] = ""; }, Content::TextBoxes, 1, "文本框1个"},
        {"tables", [](auto& i) { i.tables = 1; }, Content::Tables, 2, "表格2个"},
        {"section", [](auto& i) { i.sections = 1; }, Content::Sections, 1, "分节1处"},
        {"odd/even", [](auto& i) { i.oddEvenHeaders = false; }, Content::Sections, 0, "分节设置"},
        {"first page", [](auto& i) { i.firstPageSections = 0; }, Content::Sections, 0, "分节设置"},
        {"header text", [](auto& i) { i.headerFooterTexts = {"", ""}; }, Content::HeadersFooters, 1, "页眉页脚内容1处"},
        {"header picture", [](auto& i) { i.headerFooterPictures = 0; }, Content::HeadersFooters, 1, "页眉页脚内容1处"},
        {"comments", [](auto& i) { i.comments = 4; }, Content::Comments, 1, "批注1个"},
        {"notes", [](auto& i) { i.endnotes = 0; }, Content::Notes, 1, "脚注尾注1个"},
        {"fields", [](auto& i) { i.fields = 0; }, Content::Fields, 2, "域2个"},
        {"links", [](auto& i) { i.hyperlinks = {"http://b/", "http://c/"}; }, Content::Hyperlinks, 1, "超链接1个"},
        {"alt", [](auto& i) { i.altTexts.clear(); }, Content::AltTexts, 1, "替代文字1处"},
        {"protection", [](auto& i) { i.protection = false; }, Content::Protection, 0, "文档保护或密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        word::Inventory after = base;
        c.change(after);
        const auto losses = word::CompareInventories(base, after, 0);
        ASSERT_EQ(losses.size(), 1u);
        EXPECT_EQ(losses[0].what, c.what);
        EXPECT_EQ(losses[0].count, c.count);
        EXPECT_EQ(word::DescribeLosses(losses), c.words);
        // The one class allowed, the change is no loss.
        const word::ContentSet allowed = c.allowed ? c.allowed : static_cast<word::ContentSet>(c.what);
        EXPECT_TRUE(word::CompareInventories(base, after, allowed).empty());
    }
}

TEST(CompareInventories, WhiteSpaceMoreContentAndEmptyParagraphsAreNoLoss) {
    word::Inventory before;
    before.paragraphs = {"甲\t乙", "", "丙"};
    before.tables = 1;
    word::Inventory after;
    after.paragraphs = {" 甲 \xC2\xA0乙", "", "丙", ""};
    after.tables = 2;
    after.comments = 1;
    EXPECT_TRUE(word::CompareInventories(before, after, 0).empty());
    after.paragraphs = {"甲 乙", "丙"};  // an empty paragraph gone: allowed only where paragraphs may change
    const auto losses = word::CompareInventories(before, after, 0);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].what, Content::Paragraphs);
    EXPECT_TRUE(word::CompareInventories(before, after, static_cast<word::ContentSet>(Content::Paragraphs)).empty());
    EXPECT_EQ(word::DescribeLosses({{Content::Comments, 1}, {Content::Tables, 2}}), "批注1个、表格2个");
    // Blanks taken out between characters: a change of text unless white space may change.
    word::Inventory spaced, packed;
    spaced.paragraphs = {"甲 乙\xE3\x80\x80丙"};
    packed.paragraphs = {"甲乙丙"};
    EXPECT_EQ(word::DescribeLosses(word::CompareInventories(spaced, packed, 0)), "正文文字");
    EXPECT_TRUE(word::CompareInventories(spaced, packed, static_cast<word::ContentSet>(Content::WhiteSpace)).empty());
}

// Where the text may change, a text box's text may change with it; a text box gone is still a loss.
TEST(CompareInventories, TextBoxTextFollowsTheMainTextAllowance) {
    word::Inventory before;
    before.textBoxes = 2;
    before.textBoxTexts = {"草稿", "附件"};
    word::Inventory replaced = before;
    replaced.textBoxTexts = {"定稿", "附件"};
    const auto text = static_cast<word::ContentSet>(Content::MainText);
    EXPECT_EQ(word::DescribeLosses(word::CompareInventories(before, replaced, 0)), "文本框1个");
    EXPECT_TRUE(word::CompareInventories(before, replaced, text).empty());
    word::Inventory dropped = replaced;
    dropped.textBoxes = 1;
    dropped.textBoxTexts = {"定稿"};
    EXPECT_EQ(word::DescribeLosses(word::CompareInventories(before, dropped, text)), "文本框1个");
}

}  // namespace
