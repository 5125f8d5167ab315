// Content replace on a main part's XML: what a pair changes, where it keeps the formatting, which stories it
// reaches and which matches it leaves to the engine. The parts are read back as text by plain string search,
// not through the product's XML code.
#include "word/package_replace.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <regex>
#include <string>

#include "support/hand_made_docx.h"
#include "word/package_xml.h"

namespace {

using testing_support::Para;
using testing_support::WordNamespaces;

struct Result {
    word::PackageReplace r;
    std::string xml;
};

std::string MainPart(const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") +
           WordNamespaces() + "><w:body>" + body + "<w:sectPr/></w:body></w:document>";
}

Result Replace(const std::string& body, const std::string& find, const std::string& with, bool fieldCodes = false,
               bool wildcards = false, const std::map<std::string, std::string>& links = {}) {
    Result out;
    word::XmlPtr doc = word::ParseXml(MainPart(body));
    EXPECT_TRUE(doc);
    out.r = word::ReplaceInMainPart(doc->Root(), {find, with, fieldCodes, wildcards}, links);
    out.xml = doc->Serialize();
    return out;
}

// The text of every w:t of the part, in order (w:instrText and w:delText left out; an empty one written
// self-closed).
std::string Text(const std::string& xml) {
    static const std::regex t("<w:t(?:\\s[^>]*?)?(?:/>|>([^<]*)</w:t>)");
    std::string out;
    for (std::sregex_iterator it(xml.begin(), xml.end(), t), end; it != end; ++it) out += (*it)[1].str();
    return out;
}

std::string FormattedRun(const std::string& props, const std::string& text) {
    return "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

TEST(PackageReplace, AMatchAcrossThreeRunsTakesTheFirstCharactersFormattingAndKeepsEveryRun) {
    const Result res = Replace("<w:p>" + FormattedRun("<w:b/>", "甲乙") + FormattedRun("<w:i/>", "丙丁") +
                                   FormattedRun("<w:u w:val=\"single\"/>", "戊己") + "</w:p>",
                               "乙丙丁戊", "新");
    ASSERT_FALSE(res.r.needsEngine) << res.r.why;
    EXPECT_EQ(res.r.replaced, 1);
    EXPECT_EQ(Text(res.xml), "甲新己");
    // The replacement sits in the bold run; the italic run is empty but still there, the underlined keeps "己".
    EXPECT_NE(res.xml.find("<w:b/></w:rPr><w:t xml:space=\"preserve\">甲新</w:t>"), std::string::npos) << res.xml;
    EXPECT_NE(res.xml.find("<w:i/></w:rPr><w:t xml:space=\"preserve\"/>"), std::string::npos) << res.xml;
    EXPECT_NE(res.xml.find("<w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">己</w:t>"), std::string::npos);
}

TEST(PackageReplace, PlainPairsAreCaseInsensitiveNotWholeWordAndEveryMatchGoes) {
    const Result res = Replace(Para("Apple pineAPPLE apple") + Para("苹果&lt;apple&gt;"), "APPLE", "梨&<");
    ASSERT_FALSE(res.r.needsEngine);
    EXPECT_EQ(res.r.replaced, 4);
    EXPECT_EQ(Text(res.xml), "梨&amp;&lt; pine梨&amp;&lt; 梨&amp;&lt;苹果&lt;梨&amp;&lt;&gt;");
}

TEST(PackageReplace, TextBoxesInBothBranchesOfAnAlternateContentAfterTheMainText) {
    const std::string box =
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:docPr id=\"5\" "
        "name=\"Box\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
        "wordprocessingShape\"><wps:wsp><wps:txbx><w:txbxContent>" +
        Para("框内旧字") +
        "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
        "<mc:Fallback><w:pict><v:shape style=\"position:absolute\"><v:textbox><w:txbxContent>" +
        Para("框内旧字") + "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>"
        "<w:r><w:t>正文旧字</w:t></w:r></w:p>";
    const Result res = Replace(box, "旧字", "新字");
    ASSERT_FALSE(res.r.needsEngine) << res.r.why;
    EXPECT_EQ(res.r.replaced, 3);
    // Document order of the part: the Choice box, the Fallback box, then the main text's run.
    EXPECT_EQ(Text(res.xml), "框内新字框内新字正文新字");
    // The anchored drawing is no character of the main text: a match around it still counts.
    EXPECT_EQ(Replace(box, "文旧", "X").r.replaced, 1);
}

TEST(PackageReplace, InlineOrGroupedTextBoxesWithAMatchAreLeftToTheEngine) {
    const std::string inlineBox =
        "<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"5\" name=\"Box\"/><a:graphic><a:graphicData><wps:wsp>"
        "<wps:txbx><w:txbxContent>" +
        Para("框内旧字") + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>" +
        Para("正文");
    EXPECT_TRUE(Replace(inlineBox, "旧字", "新").r.needsEngine);
    // Nothing to replace in it: the package way does the rest.
    const Result res = Replace(inlineBox, "正文", "新");
    EXPECT_FALSE(res.r.needsEngine);
    EXPECT_EQ(Text(res.xml), "框内旧字新");
}

TEST(PackageReplace, WildcardsUseTheTranslatorWithGroupsAndMatchCase) {
    const Result res = Replace(Para("2023年 2024年 abc ABC"), "(<[0-9]{4})年", "\\1 年", false, true);
    ASSERT_FALSE(res.r.needsEngine);
    EXPECT_EQ(Text(res.xml), "2023 年 2024 年 abc ABC");
    // Wildcard searches match case.
    EXPECT_EQ(Text(Replace(Para("abc ABC"), "[A-C]@", "x", false, true).xml), "abc x");
    // A pattern the translator refuses is the engine's (it writes the line).
    EXPECT_TRUE(Replace(Para("abc"), "(abc", "x", false, true).r.needsEngine);
}

TEST(PackageReplace, TabsAndTheWholeMatchInTheReplacement) {
    const std::string body = "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b c</w:t></w:r></w:p>";
    // A match over a tab element: the tab goes with it; ^& puts the match back with its tab.
    Result res = Replace(body, "a^tb", "[^&]");
    ASSERT_FALSE(res.r.needsEngine) << res.r.why;
    EXPECT_NE(res.xml.find("<w:t>[a</w:t><w:tab/><w:t>b]</w:t><w:t xml:space=\"preserve\"> c</w:t>"), std::string::npos)
        << res.xml;
    // ^t in the replacement makes a tab element in the run, ^^ a caret.
    res = Replace(Para("x-y"), "-", "^t^^");
    EXPECT_NE(res.xml.find("<w:t xml:space=\"preserve\">x</w:t><w:tab/><w:t>^y</w:t>"),
              std::string::npos)
        << res.xml;
}

TEST(PackageReplace, FieldCodesAreSearchedOnlyWithTheFieldMarker) {
    const std::string field =
        "<w:p><w:r><w:t>前 </w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
        "xml:space=\"preserve\"> MERGEFIELD 姓名 </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/>"
        "</w:r><w:r><w:t>«姓名»</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t> 姓名</w:t></w:r></w:p>";
    Result res = Replace(field, "姓名", "名字", true);
    ASSERT_FALSE(res.r.needsEngine) << res.r.why;
    // With codes shown the code and the text outside change, the result (hidden behind the code) does not.
    EXPECT_NE(res.xml.find("> MERGEFIELD 名字 </w:instrText>"), std::string::npos) << res.xml;
    EXPECT_EQ(Text(res.xml), "前 «姓名» 名字");
    // Without it the code is not searched; a match in the result is the engine's (it knows its fields).
    res = Replace(field, "前", "后");
    EXPECT_EQ(res.r.replaced, 1);
    EXPECT_NE(res.xml.find("> MERGEFIELD 姓名 </w:instrText>"), std::string::npos);
    EXPECT_EQ(Text(res.xml), "后 «姓名» 姓名");
    EXPECT_TRUE(Replace(field, "姓名", "名字").r.needsEngine);
    EXPECT_TRUE(Replace("<w:p><w:fldSimple w:instr=\" DATE \"><w:r><w:t>2010</w:t></w:r></w:fldSimple></w:p>", "0", "x")
                    .r.needsEngine);
    // A match from the text into a field's result crosses the field: the engine's.
    EXPECT_TRUE(Replace(field, "前 «", "x").r.needsEngine);
    // A hyperlink's address is a code too: with the marker, a match in it is the engine's.
    const std::string link = "<w:p><w:hyperlink r:id=\"rL\"><w:r><w:t>站点</w:t></w:r></w:hyperlink></w:p>";
    EXPECT_TRUE(Replace(link, "example", "x", true, false, {{"rL", "http://example.com/"}}).r.needsEngine);
    EXPECT_FALSE(Replace(link, "example", "x", false, false, {{"rL", "http://example.com/"}}).r.needsEngine);
}

TEST(PackageReplace, DeletionsHiddenTextAndObjectsAreNeverMatched) {
    // Tracked deletion and hidden run: their text is not found, and a match cannot reach over them.
    const std::string body = "<w:p><w:r><w:t>甲</w:t></w:r><w:del w:id=\"1\" w:author=\"a\"><w:r><w:delText>乙"
                              "</w:delText></w:r></w:del><w:r><w:t>丙</w:t></w:r>" +
                              FormattedRun("<w:vanish/>", "丁") + "</w:p>";
    Result res = Replace(body, "乙", "X");
    EXPECT_FALSE(res.r.needsEngine);
    EXPECT_EQ(res.r.replaced, 0);
    EXPECT_EQ(Replace(body, "丁", "X").r.replaced, 0);
    EXPECT_EQ(Replace(body, "甲丙", "X").r.replaced, 0);
    // A wildcard that would swallow the deletion is the engine's.
    EXPECT_TRUE(Replace(body, "甲?丙", "X", false, true).r.needsEngine);
    // A run hidden by a property turned off is text like any other.
    EXPECT_EQ(Replace("<w:p>" + FormattedRun("<w:vanish w:val=\"0\"/>", "丁") + "</w:p>", "丁", "X").r.replaced, 1);
}

TEST(PackageReplace, ParagraphMarksAreTheEngines) {
    const std::string body = Para("一段") + Para("二段");
    EXPECT_TRUE(Replace(body, "段^p二", "x").r.needsEngine);
    EXPECT_TRUE(Replace(body, "一", "x^py").r.needsEngine);
    // A negated class that would run over the paragraph mark.
    EXPECT_TRUE(Replace(body, "段[!x]二", "x", false, true).r.needsEngine);
    // Not found, nothing to do.
    EXPECT_EQ(Replace(body, "", "x").r.replaced, 0);
}

TEST(PackageReplace, StylesThatHideTextAreTold) {
    auto styles = [](const std::string& inner) {
        return word::ParseXml(std::string("<w:styles ") + WordNamespaces() + ">" + inner + "</w:styles>");
    };
    EXPECT_TRUE(word::StylesHideText(
        styles("<w:style w:styleId=\"h\"><w:rPr><w:vanish/></w:rPr></w:style>")->Root()));
    EXPECT_FALSE(word::StylesHideText(
        styles("<w:style w:styleId=\"h\"><w:rPr><w:vanish w:val=\"false\"/></w:rPr></w:style>")->Root()));
}

}  // namespace
