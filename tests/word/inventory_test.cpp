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

// This stands at the end of the body in Rich(), so it describes the last section, the second of
// two. It names the default header rH1, and its w:titlePg has no w:val, which counts as switched
// on.
const std::string kSect = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH1\"/><w:titlePg/></w:sectPr>";

// One package that holds one or more of every class.
PackageParts Rich() {
    // The relationship ids in the document, the list of relationships and the parts have to agree
    // by hand: an r:id without its Rel entry, or a target without its part, would take a class out
    // of the package and shift the counts in the test below.
    PackageParts p;
    // The same box is written twice, as DrawingML under mc:Choice and as VML under mc:Fallback,
    // which is how a package serves newer and older readers. A reader that walked both branches
    // would find two boxes and the text 框内文字 twice.
    const std::string textBox =
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:docPr id=\"5\" "
        "name=\"Box\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
        "wordprocessingShape\"><wps:wsp><wps:txbx><w:txbxContent>" +
        Para("框内文字") +
        "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
        "<mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>" +
        Para("框内文字") + "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
    // The first w:sectPr sits in the properties of the second paragraph and ends section 1 there,
    // with its title page switched off by w:val="0". The last paragraph mixes a text box, a link
    // element, a HYPERLINK field made of fldChar runs, a PAGE field as w:fldSimple and a footnote
    // reference, so one paragraph tests what belongs to its text and what does not.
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
    // rLink is the one relationship whose target is an address and not a part of the package,
    // hence the extra true. rHi is missing here on purpose: relationship ids belong to the part
    // that uses them, so the header has its own list below.
    p.rels = Rel("rH1", "header", "header1.xml") + Rel("rImg", "image", "media/p.png") +
             Rel("rLink", "hyperlink", "http://a.example/", true) + Rel("rC", "comments", "comments.xml") +
             Rel("rF", "footnotes", "footnotes.xml") + Rel("rS", "settings", "settings.xml");
    // The header shows the same media/p.png as the main text, through its own .rels part. Of the
    // three footnotes, ids -1 and 0 are the separator lines that carry a w:type, so a single real
    // note remains, id 1. Odd and even headers and the protection are stated in settings.xml,
    // outside the document's text.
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
    // Everything below is checked against this one reading, so an item taken up by two classes, or
    // by the main text and a story at once, shows as a wrong number somewhere.
    const auto inv = word::ReadPackageInventory(HandMadePackage(dir / "rich.docx", Rich()));
    ASSERT_TRUE(inv.read);
    // A link field's result is its text; other results are the fields' own.
    EXPECT_EQ(inv.paragraphs, (std::vector<std::string>{"第一段", "第二段", "格子", "链接结果"}));
    EXPECT_EQ(inv.pictures, 1);  // the main text's: the header's is its own story's
    EXPECT_EQ(word::HeaderFooterPictures(inv), 1);
    // One box from the two copies: the Fallback branch is skipped.
    EXPECT_EQ(inv.textBoxes, 1);
    EXPECT_EQ(inv.textBoxTexts, std::vector<std::string>{"框内文字"});
    // Both the picture and the text box are held in a w:drawing, yet each is counted under its own
    // class and not a second time here.
    EXPECT_EQ(inv.drawings, 0);
    EXPECT_EQ(inv.tables, 1);
    // One w:sectPr inside a paragraph and one at the end of the body make two.
    EXPECT_EQ(inv.sections, 2);
    EXPECT_EQ(inv.firstPageSections, 1);  // w:val="0" switches it off
    // This comes from w:evenAndOddHeaders in settings.xml, so it holds for the whole document and
    // not for one section.
    EXPECT_TRUE(inv.oddEvenHeaders);
    EXPECT_EQ(word::HeaderFooterTexts(inv), std::vector<std::string>{"页眉文字"});
    ASSERT_EQ(inv.stories.size(), 3u);  // the header, the footnotes, the comments
    EXPECT_EQ(inv.stories[0].kind, word::StoryKind::Header);
    // Sections are numbered from 1. The first section names no header, and the reference to rH1
    // stands in the second.
    EXPECT_EQ(inv.stories[0].section, 2);
    EXPECT_EQ(inv.stories[1].kind, word::StoryKind::Footnotes);
    EXPECT_EQ(inv.stories[1].paragraphs, std::vector<std::string>{"脚注"});  // the separators left out
    EXPECT_EQ(inv.stories[2].kind, word::StoryKind::Comments);
    EXPECT_EQ(inv.stories[2].paragraphs, (std::vector<std::string>{"意见", "回复"}));
    // The count is of w:comment elements. It equals the number of comment paragraphs above just
    // because each comment here has one paragraph.
    EXPECT_EQ(inv.comments, 2);
    EXPECT_EQ(inv.footnotes, 1);
    // The document writes a link element, a HYPERLINK field and a PAGE field. The element is not a
    // field, which leaves two, in the order they stand in the text.
    ASSERT_EQ(inv.fields.size(), 2u);
    EXPECT_EQ(inv.fields[0].kind, word::FieldKind::Hyperlink);
    EXPECT_EQ(inv.fields[0].result, "结果");
    EXPECT_EQ(inv.fields[1].kind, word::FieldKind::Page);
    // Both ways of writing a link end in this one list, in text order. The first address is looked
    // up through rLink, the second is taken from the field's instruction.
    EXPECT_EQ(inv.hyperlinks, (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
    EXPECT_EQ(inv.altTexts, std::vector<std::string>{"一只猫"});
    EXPECT_TRUE(inv.protection);
}

// A text box's paragraphs come inside the paragraph it stands in: the text before the box is that paragraph's
// still, in the main text and in a header alike (it read as lost once, and a loss of it went unseen).
TEST(PackageInventory, TextAroundATextBoxStaysWithItsParagraph) {
    // This form has no mc:AlternateContent around it, unlike the box in Rich(), so the reader has
    // to find the box in a bare w:drawing as well.
    const auto box = [](const std::string& inside) {
        return "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + inside +
               "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    // The box holds a paragraph and a table with another paragraph, all inside the outer w:p.
    // After each inner paragraph ends, the reader must still know the outer one, or 前文 is lost or
    // 后文 starts a paragraph of its own.
    const std::string around = "<w:p><w:r><w:t>前文</w:t></w:r>" +
                               box(Para("框一") + "<w:tbl><w:tr><w:tc>" + Para("框二") + "</w:tc></w:tr></w:tbl>") +
                               "<w:r><w:t>后文</w:t></w:r></w:p>";
    PackageParts p;
    p.document = Para("第一段") + around + Para("末段") +
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH1\"/></w:sectPr>";
    p.rels = Rel("rH1", "header", "header1.xml");
    // The header gets exactly the XML used in the main text, so both must give the same paragraph
    // and the same box text.
    p.parts = {{"word/header1.xml", WordPart("w:hdr", around)}};
    testing_support::TempFolder dir;
    const auto inv = word::ReadPackageInventory(HandMadePackage(dir / "box.docx", p));
    ASSERT_TRUE(inv.read);
    EXPECT_EQ(inv.paragraphs, (std::vector<std::string>{"第一段", "前文后文", "末段"}));
    EXPECT_EQ(word::HeaderFooterTexts(inv), std::vector<std::string>{"前文后文"});
    // One entry stands for one box, its paragraphs joined by a line feed. The paragraph in the
    // box's table cell counts among them.
    EXPECT_EQ(inv.textBoxTexts, std::vector<std::string>{"框一\n框二"});
    ASSERT_EQ(inv.stories.size(), 1u);
    EXPECT_EQ(inv.stories[0].textBoxTexts, std::vector<std::string>{"框一\n框二"});
}

TEST(PackageInventory, NoPackageIsNotRead) {
    testing_support::TempFolder dir;
    EXPECT_FALSE(word::ReadPackageInventory(dir.write("plain.docx", "just text").string()).read);
    // The zero bytes are made with std::string(504, '\0') because a plain literal would be cut at
    // its first zero. With the 8 bytes in front the file is 512 bytes long.
    const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0');
    const auto encrypted = word::ReadPackageInventory(dir.write("locked.docx", compound).string());
    EXPECT_FALSE(encrypted.read);
    // Neither file can be read, so read alone does not tell them apart. This flag lets a caller
    // say that a password is needed instead of calling the file broken.
    EXPECT_TRUE(encrypted.openPassword);
}

// Wraps body in one RTF group, so its braces must balance. Font 0, the default, has charset 134
// and the code page is 936: the pairs of \'xx bytes in the bodies are Chinese characters in that
// encoding. Font 1 is there for text in charset 0. Returns the path of the written file.
std::string WriteRtf(const testing_support::TempFolder& dir, const std::string& name, const std::string& body) {
    return dir.write(name, "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}"
                           "{\\f1\\fnil\\fcharset0 Arial;}}" + body + "}")
        .string();
}

TEST(RtfInventory, ReadsGroupedTextBoxesHeadersSectionsTablesAndAnnotations) {
    testing_support::TempFolder dir;
    // Several things are written twice and must count once: \shprslt repeats the text of the
    // grouped boxes for readers without shapes, and \nonshppict repeats the picture in \shppict.
    // Two table rows in a row form one table. The paragraph "after" ends it, so the next \trowd
    // starts a second. \sectd resets the section's settings, which is why \titlepg is written
    // again behind it.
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
    // The two shapes inside \shpgrp count one by one. The paragraph "one two" in \shprslt adds no
    // third box, and the group itself is no drawing, as the zero below shows.
    EXPECT_EQ(inv.textBoxes, 2);
    EXPECT_EQ(inv.textBoxTexts, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(inv.drawings, 0);
    EXPECT_TRUE(inv.oddEvenHeaders);
    EXPECT_EQ(inv.firstPageSections, 2);
    // \sect parts two sections, so one of them gives 2. Both carry \titlepg, hence the same number
    // of first-page sections.
    EXPECT_EQ(inv.sections, 2);
    ASSERT_EQ(inv.stories.size(), 5u);  // two headers, the comments, the footnotes, the endnotes
    // With \facingp, \headerl is the header of left-hand pages, which are the even ones, and
    // \headerr that of right-hand, odd pages.
    EXPECT_EQ(inv.stories[0].page, word::PageKind::Even);
    EXPECT_EQ(inv.stories[0].paragraphs, std::vector<std::string>{"偶数页"});
    EXPECT_EQ(inv.stories[1].page, word::PageKind::Odd);
    EXPECT_EQ(inv.stories[2].kind, word::StoryKind::Comments);
    EXPECT_EQ(inv.stories[2].paragraphs, std::vector<std::string>{"note"});
    EXPECT_EQ(inv.stories[4].kind, word::StoryKind::Endnotes);
    EXPECT_EQ(inv.stories[4].paragraphs, std::vector<std::string>{"end"});
    // The first table has a row of two cells and a row of one. A change in the number of cells
    // does not start a new table, but a paragraph outside the cells does.
    EXPECT_EQ(inv.tables, 2);
    EXPECT_EQ(inv.comments, 1);
    EXPECT_EQ(inv.footnotes, 1);
    // Both notes are \footnote groups. The word \ftnalt inside the second makes it an endnote, so
    // each count is 1 and not 2 and 0.
    EXPECT_EQ(inv.endnotes, 1);
    ASSERT_EQ(inv.fields.size(), 1u);
    EXPECT_EQ(inv.fields[0].kind, word::FieldKind::Hyperlink);
    EXPECT_EQ(inv.fields[0].result, "link");
    EXPECT_EQ(inv.hyperlinks, std::vector<std::string>{"http://c.example/"});
    EXPECT_EQ(inv.pictures, 1);
    EXPECT_EQ(inv.altTexts, std::vector<std::string>{"猫"});
    ASSERT_FALSE(inv.paragraphs.empty());
    // The two headers come earlier in the file than this paragraph, but their text goes to the
    // stories and not to the main text.
    EXPECT_EQ(inv.paragraphs.front(), "第一");
    EXPECT_EQ(inv.paragraphs.back(), "x ylink中");
    EXPECT_FALSE(word::ReadRtfInventory(dir.write("no.rtf", "plain").string()).read);
}

TEST(RtfInventory, ProtectionWords) {
    testing_support::TempFolder dir;
    // Four of the words protect by standing there, while \enforceprot takes a number: 1 switches
    // it on, and the 0 tested after the loop leaves it off.
    for (const std::string w : {"\\formprot", "\\annotprot", "\\revprot", "\\readprot", "\\enforceprot1"})
        EXPECT_TRUE(word::ReadRtfInventory(WriteRtf(dir, "p.rtf", w + " \\pard a\\par")).protection) << w;
    EXPECT_FALSE(word::ReadRtfInventory(WriteRtf(dir, "p.rtf", "\\enforceprot0 \\pard a\\par")).protection);
}

// Comparison: each class lost alone, and the same change allowed.
TEST(CompareInventories, EachClassIsALossUnlessAllowed) {
    // The base holds something of every class the cases take away, since a class that starts at
    // zero cannot be lost.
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
    // The order of the Add calls fixes the indexes the cases use: 0 is the header, 1 the footer, 2
    // the comments. Put a new story behind them, or adjust those cases.
    word::Story& header = base.Add(word::StoryKind::Header, 1);
    header.paragraphs = {"页眉"};
    header.pictures = 1;
    base.Add(word::StoryKind::Footer, 1);  // empty, defined all the same
    base.Add(word::StoryKind::Comments).paragraphs = {"意见"};
    base.ruby = 2;
    base.bookmarks = 1;
    base.contentControls = 3;
    base.objects = 1;
    base.comments = 5;
    base.footnotes = 1;
    base.endnotes = 1;
    // Order matters here too: the "fields" case erases the first two, both of kind Other, and the
    // "reference turned error" case writes to index 2.
    base.fields = {{word::FieldKind::Other, "甲"}, {word::FieldKind::Other, ""}, {word::FieldKind::Ref, "第一章"},
                   {word::FieldKind::Date, "2020年1月1日"}};
    // The "links" case leaves b, drops a and brings in c. The number stays 2, yet one loss is
    // expected, so links are compared by address and not by how many there are.
    base.hyperlinks = {"http://a/", "http://b/"};
    base.altTexts = {"猫"};
    base.protection = true;
    // A count of 0 stands for a loss that has no number, such as changed text or a setting, and
    // its words then carry no figure. The words are the exact text DescribeLosses must give.
    struct Case {
        const char* name;
        std::function<void(word::Inventory&)> change;
        Content what;
        int count;
        const char* words;
        word::ContentSet allowed = 0;  // what makes it no loss; the class itself when 0 (in every story)
    };
    // Each change must touch one class and no other, as the loop demands exactly one loss. Where
    // numbers and texts go together they must not add up: clearing both boxes and their two texts
    // is 2 boxes lost, not 4, and blanking one text with both boxes standing is 1.
    const std::vector<Case> cases = {
        {"text", [](auto& i) { i.paragraphs[1] = "丁"; }, Content::MainText, 0, "正文文字"},
        // The same characters in more paragraphs: the paragraphs changed, not the text.
        {"paragraph split", [](auto& i) { i.paragraphs = {"甲", "乙", "丙"}; }, Content::Paragraphs, 0, "段落"},
        {"picture", [](auto& i) { i.pictures = 1; }, Content::Pictures, 1, "图片1个"},
        {"drawing", [](auto& i) { i.drawings = 0; }, Content::Drawings, 1, "图形1个"},
        {"box", [](auto& i) { i.textBoxes = 0; i.textBoxTexts.clear(); }, Content::TextBoxes, 2, "文本框2个"},
        {"box text", [](auto& i) { i.textBoxTexts[1] = ""; }, Content::TextBoxes, 1, "文本框1个"},
        {"tables", [](auto& i) { i.tables = 1; }, Content::Tables, 2, "表格2个"},
        {"section", [](auto& i) { i.sections = 1; }, Content::Sections, 1, "分节1处"},
        {"odd/even", [](auto& i) { i.oddEvenHeaders = false; }, Content::Sections, 0, "分节设置"},
        {"first page", [](auto& i) { i.firstPageSections = 0; }, Content::Sections, 0, "分节设置"},
        {"header text", [](auto& i) { i.stories[0].paragraphs = {""}; }, Content::MainText, 1, "页眉页脚内容1处"},
        {"header picture", [](auto& i) { i.stories[0].pictures = 0; }, Content::Pictures, 1, "页眉页脚中的图片1个"},
        {"empty footer definition", [](auto& i) { i.stories.erase(i.stories.begin() + 1); }, Content::HeadersFooters,
         1, "页眉页脚定义1个"},
        {"comment text", [](auto& i) { i.stories[2].paragraphs = {""}; }, Content::MainText, 1, "批注文字1处"},
        {"comments", [](auto& i) { i.comments = 4; }, Content::Comments, 1, "批注1个"},
        {"notes", [](auto& i) { i.endnotes = 0; }, Content::Notes, 1, "脚注尾注1个"},
        {"fields", [](auto& i) { i.fields.erase(i.fields.begin(), i.fields.begin() + 2); }, Content::Fields, 2, "域2个"},
        {"reference turned error", [](auto& i) { i.fields[2].result = "错误！未找到引用源。"; }, Content::RefFields, 1,
         "交叉引用域1个"},
        {"ruby", [](auto& i) { i.ruby = 1; }, Content::Ruby, 1, "拼音指南1处"},
        {"bookmark", [](auto& i) { i.bookmarks = 0; }, Content::Bookmarks, 1, "书签1个"},
        {"content control", [](auto& i) { i.contentControls = 2; }, Content::ContentControls, 1, "内容控件1个"},
        {"object", [](auto& i) { i.objects = 0; }, Content::Objects, 1, "嵌入对象1个"},
        {"links", [](auto& i) { i.hyperlinks = {"http://b/", "http://c/"}; }, Content::Hyperlinks, 1, "超链接1个"},
        {"alt", [](auto& i) { i.altTexts.clear(); }, Content::AltTexts, 1, "替代文字1处"},
        {"protection", [](auto& i) { i.protection = false; }, Content::Protection, 0, "文档保护或密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one change does not carry over into the next.
        word::Inventory after = base;
        c.change(after);
        const auto losses = word::CompareInventories(base, after, 0);
        // Exactly one, so a loss must not be named under a second class as well: a picture gone
        // from the header, for example, is a picture lost and not also a header definition lost.
        ASSERT_EQ(losses.size(), 1u);
        EXPECT_EQ(losses[0].what, c.what);
        EXPECT_EQ(losses[0].count, c.count);
        // The words depend on the story as well as the class: MainText reads 正文文字 for the body,
        // 页眉页脚内容 for a header and 批注文字 for comments. Sections likewise has one wording with a
        // count and one for settings.
        EXPECT_EQ(word::DescribeLosses(losses), c.words);
        // The one class allowed, the change is no loss.
        const word::ContentSet allowed = c.allowed ? c.allowed : static_cast<word::ContentSet>(c.what);
        // The value of a class serves as the set that holds just that class, and 0 is the empty
        // set, which allows nothing.
        EXPECT_TRUE(word::CompareInventories(base, after, allowed).empty());
    }
}

TEST(CompareInventories, WhiteSpaceMoreContentAndEmptyParagraphsAreNoLoss) {
    word::Inventory before;
    before.paragraphs = {"甲\t乙", "", "丙"};
    before.tables = 1;
    word::Inventory after;
    // A tab on one side and a space plus a no-break space (the bytes C2 A0) on the other count as
    // the same gap, and the space before 甲 does not matter. The empty paragraph at the end is an
    // addition.
    after.paragraphs = {" 甲 \xC2\xA0乙", "", "丙", ""};
    // One table more and a comment where there was none: the comparison looks for what went away,
    // so gains are not reported.
    after.tables = 2;
    after.comments = 1;
    // Fields that came in with the change, their results errors already (a merged document's references).
    after.fields = {{word::FieldKind::Ref, "Error! Reference source not found."}, {word::FieldKind::Toc, "** "}};
    EXPECT_TRUE(word::CompareInventories(before, after, 0).empty());
    after.paragraphs = {"甲 乙", "丙"};  // an empty paragraph gone: allowed only where paragraphs may change
    const auto losses = word::CompareInventories(before, after, 0);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].what, Content::Paragraphs);
    EXPECT_TRUE(word::CompareInventories(before, after, static_cast<word::ContentSet>(Content::Paragraphs)).empty());
    // Several losses are joined by 、 in the order they are given, with no sorting.
    EXPECT_EQ(word::DescribeLosses({{Content::Comments, 1}, {Content::Tables, 2}}), "批注1个、表格2个");
    // Blanks taken out between characters: a change of text unless white space may change.
    word::Inventory spaced, packed;
    // The bytes E3 80 80 are the full-width space. One blank of each kind goes in packed, so the
    // characters themselves are the same on both sides.
    spaced.paragraphs = {"甲 乙\xE3\x80\x80丙"};
    packed.paragraphs = {"甲乙丙"};
    EXPECT_EQ(word::DescribeLosses(word::CompareInventories(spaced, packed, 0)), "正文文字");
    // Swapping one kind of blank for another passes with nothing allowed, as above, but blanks
    // that vanish need either this allowance or one for the text.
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
    // Two boxes stand on both sides and one text differs, so one box is reported, not both.
    EXPECT_EQ(word::DescribeLosses(word::CompareInventories(before, replaced, 0)), "文本框1个");
    EXPECT_TRUE(word::CompareInventories(before, replaced, text).empty());
    // Built on replaced, so it has the changed text and a box fewer. The allowance for the main
    // text covers the first, and the missing box is still reported, once.
    word::Inventory dropped = replaced;
    dropped.textBoxes = 1;
    dropped.textBoxTexts = {"定稿"};
    EXPECT_EQ(word::DescribeLosses(word::CompareInventories(before, dropped, text)), "文本框1个");
}

}  // namespace

namespace {

using testing_support::ComplexField;

std::string Sdt(const std::string& inner) { return "<w:sdt><w:sdtPr/><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>"; }

// The defaults let a case that needs no relationships or further parts give just its document
// text.
PackageParts Body(const std::string& document, const std::string& rels = "",
                  std::vector<std::pair<std::string, std::string>> parts = {}) {
    PackageParts p;
    p.document = document;
    p.rels = rels;
    p.parts = std::move(parts);
    return p;
}

// Header parts named by the sections as given (each "<w:headerReference …/>" in `sections`' w:sectPr).
PackageParts WithHeader(const std::string& body, const std::string& headerText) {
    // An empty headerText still makes a header part, with one empty paragraph: the definition
    // exists though it shows nothing, which the case of the dropped empty definition relies on.
    // The id rH1 must match the one in kDefaultHeader.
    return Body(body, Rel("rH1", "header", "header1.xml"),
                {{"word/header1.xml", WordPart("w:hdr", headerText.empty() ? "<w:p/>" : Para(headerText))}});
}

const std::string kDefaultHeader = "<w:headerReference w:type=\"default\" r:id=\"rH1\"/>";

}  // namespace

// What a round trip drops, read from hand-made packages, is named by the class really lost; what it only writes
// another way is no loss.
TEST(PackageInventory, WhatACopyDropsIsNamedByItsClass) {
    // The picture in v:imagedata is the preview of the embedded object. The case that uses this
    // keeps the picture and drops the object, and must be told as an object lost, not hidden by
    // the picture that is still there.
    const std::string object =
        "<w:p><w:r><w:object><v:shape id=\"o1\"><v:imagedata r:id=\"rImg\"/></v:shape><o:OLEObject Type=\"Embed\" "
        "ProgID=\"Excel.Sheet.12\" ShapeID=\"o1\" r:id=\"rOle\"/></w:object></w:r></w:p>";
    const std::string imageRels = Rel("rImg", "image", "media/p.png") + Rel("rOle", "package", "embeddings/a.xlsx");
    const std::vector<std::pair<std::string, std::string>> image = {{"word/media/p.png", testing_support::SmallPng()}};
    // Both sections name the same header. In the matching result the second names none, and a
    // section without a reference takes over the header of the one before, so the pages look the
    // same and nothing is lost.
    const std::string twoSections = "<w:p><w:pPr><w:sectPr>" + kDefaultHeader + "</w:sectPr></w:pPr></w:p>" +
                                    Para("乙") + "<w:sectPr>" + kDefaultHeader + "</w:sectPr>";
    // An empty string in losses means the change must be reported as no loss at all.
    struct Case {
        const char* name;
        PackageParts before, after;
        const char* losses;
    };
    // A break inside a paragraph also parts its text. Dropping it turns 甲, break, 乙 into 甲乙, which
    // loses the break and changes the text, hence two losses. Where 乙 starts a new paragraph
    // instead, no change of paragraphs is reported: w:pageBreakBefore keeps the page break too,
    // while the column break is lost. A first-page header is not shown without w:titlePg, so it
    // may go.
    const std::vector<Case> cases = {
        {"content control 3 to 2", Body(Sdt(Para("甲")) + Sdt(Para("乙")) + Sdt(Para("丙"))),
         Body(Sdt(Para("甲")) + Para("乙") + Sdt(Para("丙"))), "内容控件1个"},
        {"page break inside a paragraph dropped, the words run together",
         Body("<w:p><w:r><w:t>甲</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>乙</w:t></w:r></w:p>"),
         Body(Para("甲乙")), "分页符1个、正文文字"},
        {"page break written as the next paragraph's",
         Body("<w:p><w:r><w:t>甲</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>乙</w:t></w:r></w:p>"),
         Body(Para("甲") + "<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>乙</w:t></w:r></w:p>"), ""},
        {"column break written as a paragraph break",
         Body("<w:p><w:r><w:t>甲</w:t></w:r><w:r><w:br w:type=\"column\"/></w:r><w:r><w:t>乙</w:t></w:r></w:p>"),
         Body(Para("甲") + Para("乙")), "分栏符1个"},
        {"embedded object dropped for its picture", Body(object, imageRels, image),
         Body("<w:p>" + testing_support::InlinePicture("rImg") + "</w:p>", imageRels, image), "嵌入对象1个"},
        {"empty header definition dropped", WithHeader(Para("甲") + "<w:sectPr>" + kDefaultHeader + "</w:sectPr>", ""),
         Body(Para("甲") + "<w:sectPr/>"), "页眉页脚定义1个"},
        {"a header a section follows written once", WithHeader(Para("甲") + twoSections, "页眉"),
         WithHeader(Para("甲") + "<w:p><w:pPr><w:sectPr>" + kDefaultHeader + "</w:sectPr></w:pPr></w:p>" + Para("乙") +
                        "<w:sectPr/>",
                    "页眉"),
         ""},
        {"a first-page header no page shows dropped",
         WithHeader(Para("甲") + "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rH1\"/></w:sectPr>", "首页"),
         Body(Para("甲") + "<w:sectPr/>"), ""},
        {"HYPERLINK field written as a link element",
         Body("<w:p>" + ComplexField(" HYPERLINK \"http://a.example/\" ", "链接") + "</w:p>"),
         Body("<w:p><w:hyperlink r:id=\"rL\"><w:r><w:t>链接</w:t></w:r></w:hyperlink></w:p>",
              Rel("rL", "hyperlink", "http://a.example/", true)),
         ""},
        {"dates and page numbers refreshed",
         Body("<w:p>" + ComplexField(" DATE ", "2020-01-01") + ComplexField(" NUMPAGES ", "3") + "</w:p>"),
         Body("<w:p>" + ComplexField(" DATE ", "2026-12-18") + ComplexField(" NUMPAGES ", "4") + "</w:p>"), ""},
        {"cross-reference turned into an error",
         Body("<w:p>" + ComplexField(" REF _Ref1 \\h ", "第一章") + "</w:p>"),
         Body("<w:p>" + ComplexField(" REF _Ref1 \\h ", "Error! Reference source not found.") + "</w:p>"),
         "交叉引用域1个"},
        {"bookmark dropped, the writers' own not counted",
         Body("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"mark\"/><w:bookmarkStart w:id=\"1\" w:name=\"_GoBack\"/>"
              "<w:r><w:t>甲</w:t></w:r></w:p>"),
         Body(Para("甲")), "书签1个"},
    };
    testing_support::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = word::ReadPackageInventory(HandMadePackage(dir / "before.docx", c.before));
        const auto after = word::ReadPackageInventory(HandMadePackage(dir / "after.docx", c.after));
        // Both readings must have worked: two inventories left blank could agree with each other,
        // and the cases that expect no loss would then pass without testing anything.
        ASSERT_TRUE(before.read && after.read);
        EXPECT_EQ(word::DescribeLosses(word::CompareInventories(before, after, 0)), c.losses);
    }
}

// The main part is the one of exactly the main document's type, wherever the root relationships list it: the
// properties' types only begin like it.
TEST(PackageInventory, MainPartByItsExactTypeBeforeThePropertiesParts) {
    testing_support::TempFolder dir;
    // The helper first writes a complete package. Its root relationships are then replaced in
    // place by the zip call further down, so this order must stay.
    const std::string path = HandMadePackage(dir / "props.docx", Body(Para("正文") + "<w:sectPr/>"));
    // The text "officeDocument" is already part of this common beginning, so a search for it would
    // match all three types below. Just the whole type tells the main document from the
    // properties.
    const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const auto parts = dir / "rels";
    std::filesystem::create_directories(parts / "_rels");
    std::filesystem::create_directories(parts / "docProps");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before zip reads them.
    std::ofstream(parts / "_rels/.rels", std::ios::binary)
        << "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships"
           "\"><Relationship Id=\"rId1\" Type=\"" + ns + "officeDocument\" Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"" + ns + "extended-properties\" Target=\"docProps/app.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"" + ns + "custom-properties\" Target=\"docProps/custom.xml\"/>"
           "</Relationships>";
    std::ofstream(parts / "docProps/app.xml", std::ios::binary) << "<Properties/>";
    std::ofstream(parts / "docProps/custom.xml", std::ios::binary) << "<Properties/>";
    // Run from inside the folder so that the entry names come out as _rels/.rels and
    // docProps/app.xml, without a leading path. zip updates an existing archive: the entry of the
    // same name is replaced, the other two are added, and the document stays.
    testing_support::ShellOutput("cd '" + parts.string() + "' && zip -q '" + path + "' _rels/.rels docProps/app.xml "
                                 "docProps/custom.xml");
    const auto inv = word::ReadPackageInventory(path);
    ASSERT_TRUE(inv.read);
    // Text from word/document.xml proves the right part was opened, since the properties parts
    // hold no paragraphs.
    EXPECT_EQ(inv.paragraphs, std::vector<std::string>{"正文"});
    EXPECT_EQ(inv.sections, 1);
}

// The .rtf reader sees the same classes: a phonetic guide (an equation field over its base), an object, breaks,
// bookmarks, each header with its pages.
TEST(RtfInventory, ReadsRubyObjectsBreaksAndBookmarksIntoTheirStories) {
    testing_support::TempFolder dir;
    const std::string body =
        "\\titlepg{\\headerf \\pard first{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
        "\\pard {\\field{\\*\\fldinst EQ \\\\* jc2 \\\\o\\\\ad(\\\\s\\\\up 9(han),\\u28450?)}{\\fldrslt \\u28450?}}"
        "a\\page b\\column c{\\*\\bkmkstart mark}{\\*\\bkmkend mark}{\\*\\bkmkstart _Toc1}"
        "{\\object\\objemb{\\*\\objclass Excel.Sheet.12}{\\*\\objdata 0102}{\\result{\\pict\\pngblip 89504e47}}}"
        "{\\field{\\*\\fldinst EQ \\\\f(1,2)}{\\fldrslt x}}\\par";
    const auto inv = word::ReadRtfInventory(WriteRtf(dir, "r.rtf", body));
    ASSERT_TRUE(inv.read);
    EXPECT_EQ(inv.ruby, 1);
    EXPECT_EQ(inv.objects, 1);
    EXPECT_EQ(inv.pictures, 0);  // the object's picture is how it shows
    EXPECT_EQ(inv.pageBreaks, 1);
    EXPECT_EQ(inv.columnBreaks, 1);
    // Two bookmarks start in the body, but _Toc1 is left out, as _GoBack is in a package.
    EXPECT_EQ(inv.bookmarks, 1);
    // Three fields stand in the file. The guide is counted as ruby and the PAGE field belongs to
    // the header, which leaves the fraction.
    ASSERT_EQ(inv.fields.size(), 1u);
    EXPECT_EQ(inv.fields[0].kind, word::FieldKind::Eq);
    ASSERT_EQ(inv.stories.size(), 1u);
    EXPECT_EQ(inv.stories[0].page, word::PageKind::First);
    // The header is for the first page, and \titlepg at the start gives the section such a page,
    // so it is shown.
    EXPECT_TRUE(inv.stories[0].shown);
    ASSERT_EQ(inv.stories[0].fields.size(), 1u);
    EXPECT_EQ(inv.stories[0].fields[0].kind, word::FieldKind::Page);
}

// Names go by namespace, not by the prefix a writer chose: a main text written with another prefix reads the same,
// and an element of another namespace that happens to use "w:" is not the document's.
TEST(PackageInventory, NamesGoByNamespaceNotByPrefix) {
    const std::string main = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    // The prefix x is declared on the first paragraph itself, and the type of the break is an
    // attribute with that prefix too, so attributes must also be matched by namespace. In the
    // second paragraph q:t has the right local name in a foreign namespace, and its text must stay
    // out.
    PackageParts p = Body("<x:p xmlns:x=\"" + main + "\"><x:r><x:t>甲</x:t></x:r><x:r><x:br x:type=\"page\"/></x:r>"
                          "<x:r><x:t>乙</x:t></x:r></x:p>"
                          "<w:p><w:r><q:t xmlns:q=\"urn:other\">不算</q:t><w:t>丙</w:t></w:r></w:p><w:sectPr/>");
    testing_support::TempFolder dir;
    const auto inv = word::ReadPackageInventory(HandMadePackage(dir / "prefix.docx", p));
    ASSERT_TRUE(inv.read);
    // The page break reads as a line feed within its paragraph, which keeps the words on either
    // side apart. 不算 is missing from the second paragraph because its namespace is not the
    // document's.
    EXPECT_EQ(inv.paragraphs, (std::vector<std::string>{"甲\n乙", "丙"}));
    EXPECT_EQ(inv.pageBreaks, 1);
}
