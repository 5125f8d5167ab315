// The package readers and the repairs of saved parts of the office backend, without the engine: small parts and
// packages made here, results read back with libxml2 directly (not through the package model).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hand_made_docx.h"
#include "support/xml_text_nodes.h"
#include "word/office/office_header_parts.h"
#include "word/office/office_package.h"
#include "word/office/office_run_parts.h"
#include "word/office/office_section_parts.h"
#include "word/ooxml/zip_builder.h"

namespace word::office {
namespace {

using namespace ooxml_test;
using testing_support::WordPart;

std::optional<std::vector<std::string>> TextNodes(const std::string& xml) { return testing_support::XmlTextNodes(xml); }

std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

const std::string kType = "<v:shapetype id=\"_x0000_t136\" o:spt=\"136\"><v:path textpathok=\"t\"/></v:shapetype>";

// A header part whose shape carries a 60 KB attribute: the pattern the repair once used recursed per character and
// took the program down; the repair now mends the part and keeps every text node.
TEST(SavedPartRepairs, AHeaderWithALongShapeTagIsMendedWithEveryTextKept) {
    const std::string longStyle(60 * 1024, 'x');
    const std::string part = WordPart(
        "w:hdr", "<w:p><w:r><w:t>页眉一</w:t></w:r><w:r><w:pict><v:shape id=\"PowerPlusWaterMarkObject\" type=\"_x0000_t136\" "
                 "style=\"" + longStyle + "\"><v:textpath string=\"水印\"/></v:shape></w:pict></w:r><w:r><w:t>页眉二</w:t>"
                 "</w:r></w:p>");
    const std::string out = WithShapeTypes(part, {WordPart("w:hdr", kType)});
    const auto before = TextNodes(part), after = TextNodes(out);
    ASSERT_TRUE(before);
    ASSERT_TRUE(after) << "the mended part is well-formed";
    EXPECT_EQ(*after, *before);
    EXPECT_EQ(Count(out, "<v:shapetype id=\"_x0000_t136\""), 1u);
    EXPECT_EQ(Count(out, "type=\"#_x0000_t136\""), 1u);
    EXPECT_NE(out.find(longStyle), std::string::npos);
    EXPECT_LT(out.find("<v:shapetype"), out.find("<v:shape "));
}

// Shapes in both branches of an alternate content are each mended (the part keeps both copies); other prefixes
// for the same namespaces are the same names.
TEST(SavedPartRepairs, ShapeTypesReachEveryBranchAndAnyPrefix) {
    const std::string vml = "urn:schemas-microsoft-com:vml";
    const std::string part =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<ns0:hdr xmlns:ns0=\"") + kWNs +
        "\" xmlns:vv=\"" + vml + "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
        "<ns0:p><ns0:r><mc:AlternateContent><mc:Choice Requires=\"vv\"><ns0:pict><vv:shape id=\"a\" type=\"_x0000_t136\"/>"
        "</ns0:pict></mc:Choice><mc:Fallback><ns0:pict><vv:shape id=\"b\" type=\"#_x0000_t136\"/></ns0:pict></mc:Fallback>"
        "</mc:AlternateContent></ns0:r></ns0:p><ns0:p><ns0:r><ns0:t>文字</ns0:t></ns0:r></ns0:p></ns0:hdr>";
    const std::string out = WithShapeTypes(part, {WordPart("w:hdr", kType)});
    ASSERT_TRUE(TextNodes(out));
    EXPECT_EQ(*TextNodes(out), *TextNodes(part));
    EXPECT_EQ(Count(out, "type=\"#_x0000_t136\""), 2u);
    // The definition takes the part's own prefix; a namespace the part lacks comes declared with it.
    EXPECT_EQ(Count(out, "<vv:shapetype xmlns:o=\"urn:schemas-microsoft-com:office:office\" id=\"_x0000_t136\""), 1u)
        << out;
    // Nothing to mend: the part comes back byte for byte, and so does a part that is not well-formed.
    const std::string plain = WordPart("w:hdr", "<w:p><w:r><w:t>页眉</w:t></w:r></w:p>");
    EXPECT_EQ(WithShapeTypes(plain, {WordPart("w:hdr", kType)}), plain);
    EXPECT_EQ(WithShapeTypes("<w:hdr><v:shape type=\"_x0000_t136\">", {WordPart("w:hdr", kType)}),
              "<w:hdr><v:shape type=\"_x0000_t136\">");
}

TEST(SavedPartRepairs, RunPropertiesAreMendedByNamespaceWithTextKept) {
    const std::string part = std::string("<ns0:document xmlns:ns0=\"") + kWNs + "\"><ns0:body><ns0:p><ns0:r><ns0:rPr>"
                             "<ns0:sz ns0:val=\"44\"/><ns0:rFonts ns0:ascii=\"黑体\"/><ns0:rFonts ns0:ascii=\"Arial\"/>"
                             "<ns0:rPrChange ns0:id=\"0\" ns0:author=\"A\"/></ns0:rPr><ns0:t xml:space=\"preserve\"> 甲 </ns0:t>"
                             "</ns0:r></ns0:p></ns0:body></ns0:document>";
    const std::string out = WithSoundRunProperties(part);
    ASSERT_TRUE(TextNodes(out));
    EXPECT_EQ(*TextNodes(out), *TextNodes(part));
    EXPECT_NE(out.find("<ns0:rPr><ns0:rFonts ns0:ascii=\"黑体\"/><ns0:sz ns0:val=\"44\"/><ns0:rPrChange ns0:id=\"0\" "
                       "ns0:author=\"A\"><ns0:rPr><ns0:rFonts ns0:ascii=\"Arial\"/></ns0:rPr></ns0:rPrChange></ns0:rPr>"),
              std::string::npos)
        << out;
}

TEST(SavedPartRepairs, SectionValuesAreMendedByNamespace) {
    const std::string sect = std::string("<x:document xmlns:x=\"") + kWNs + "\"><x:body>"
                             "<x:p><x:pPr><x:sectPr><x:pgMar x:header=\"0\" x:footer=\"0\" x:gutter=\"283\"/></x:sectPr></x:pPr>"
                             "<x:r><x:t>一</x:t></x:r></x:p><x:sectPr><x:type x:val=\"continuous\"/>"
                             "<x:pgMar x:header=\"0\" x:footer=\"500\" x:gutter=\"0\"/></x:sectPr></x:body></x:document>";
    const std::string gutters = WithSectionGutters(sect);
    EXPECT_EQ(Count(gutters, "x:gutter=\"283\""), 2u) << gutters;
    const std::string edges = WithEdgeDistances(sect, {680, std::nullopt});
    EXPECT_EQ(Count(edges, "x:header=\"680\""), 2u) << edges;
    EXPECT_EQ(Count(edges, "x:footer=\"0\""), 1u);
    EXPECT_EQ(Count(edges, "x:footer=\"500\""), 1u);
    for (const std::string& out : {gutters, edges}) EXPECT_EQ(TextNodes(out), TextNodes(sect));
}

TEST(SavedPartRepairs, RtfEdgeDistancesGoToSectionsWithoutThem) {
    struct Case {
        const char* rtf;
        EdgeDistances set;
        std::vector<EdgeDistances> own;
        const char* expected;
    };
    const Case cases[] = {
        {"{\\rtf1\\sectd a\\sect\\sectd\\headery500 b}", {680, 567}, {},
         "{\\rtf1\\sectd\\headery680\\footery567 a\\sect\\sectd\\footery567\\headery500 b}"},
        {"{\\rtf1\\sectd a\\sect\\sectd b}", {}, {{851, 992}, {1134, 1247}},
         "{\\rtf1\\sectd\\headery851\\footery992 a\\sect\\sectd\\headery1134\\footery1247 b}"},
        {"{\\rtf1\\sectd a\\sect\\sectd b}", {}, {{851, 992}}, "{\\rtf1\\sectd a\\sect\\sectd b}"},
        {"{\\rtf1\\\\sectd \\sectdefaultcl a}", {680, 567}, {}, "{\\rtf1\\\\sectd \\sectdefaultcl a}"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithRtfEdgeDistances(c.rtf, c.set, c.own), c.expected) << c.rtf;
}

std::string Body(const std::string& inner, const std::string& prefix = "w") {
    return "<" + prefix + ":document xmlns:" + prefix + "=\"" + kWNs + "\"><" + prefix + ":body>" + inner + "</" +
           prefix + ":body></" + prefix + ":document>";
}

TEST(MainPartReading, SectionStartsAndLinksByNamespaceNotPrefix) {
    auto para = [](const std::string& p, const std::string& text, bool breaks = false) {
        return "<" + p + ":p>" + (breaks ? "<" + p + ":pPr><" + p + ":sectPr/></" + p + ":pPr>" : "") + "<" + p +
               ":r><" + p + ":t>" + text + "</" + p + ":t></" + p + ":r></" + p + ":p>";
    };
    for (const std::string p : {"w", "ns0"}) {
        SCOPED_TRACE(p);
        const std::string xml = Body(para(p, "甲") + para(p, "乙", true) + para(p, "丙") + "<" + p + ":sectPr/>", p);
        EXPECT_EQ(SectionStartsInMainPart(xml), std::vector<int>{2});
        const auto offsets = SectionOffsetsInMainPart(xml, {2});
        ASSERT_TRUE(offsets);
        EXPECT_EQ(offsets->at, std::vector<int>{4});
        EXPECT_TRUE(offsets->before == u"甲\n乙\n");
        const std::string linked = Body(para(p, "甲") + "<" + p + ":p><" + p + ":hyperlink><" + p + ":r><" + p +
                                            ":t>链</" + p + ":t></" + p + ":r></" + p + ":hyperlink></" + p + ":p>" +
                                            "<" + p + ":sectPr/>",
                                        p);
        EXPECT_EQ(LinkParagraphsInMainPart(linked), std::vector<int>{1});
    }
    // A part in another vocabulary, or one that is not well-formed, tells nothing.
    EXPECT_EQ(SectionStartsInMainPart("<document xmlns=\"urn:other\"><body/></document>"), std::nullopt);
    EXPECT_EQ(SectionStartsInMainPart("<w:document><w:body>"), std::nullopt);
    // Alternate content in the main text (here a page break in a fallback) leaves the count to the engine.
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string alternate = "<w:document xmlns:w=\"" + std::string(kWNs) + "\" xmlns:mc=\"" + mc +
                                  "\"><w:body><w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"w\"><w:t>甲</w:t>"
                                  "</mc:Choice><mc:Fallback><w:br w:type=\"page\"/></mc:Fallback></mc:AlternateContent>"
                                  "</w:r></w:p><w:sectPr/></w:body></w:document>";
    EXPECT_EQ(SectionStartsInMainPart(alternate), std::nullopt);
}

TEST(SettingsParts, WriteProtectionIsFoundAndWrittenByNamespace) {
    const std::string settings = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
                                 "<s:settings xmlns:s=\"" + kWNs + "\"><s:zoom s:percent=\"100\"/>"
                                 "<s:writeProtection s:recommended=\"1\" s:hash=\"old\"/></s:settings>";
    const auto attrs = ElementAttributes(settings, "w:writeProtection");
    EXPECT_EQ(attrs.count("w:recommended"), 1u);
    EXPECT_EQ(attrs.at("w:hash"), "old");
    const auto out = WithWriteProtection(settings, {{"hashValue", "new&\"value"}, {"spinCount", "100000"}});
    ASSERT_TRUE(out);
    EXPECT_EQ(TextNodes(*out).has_value(), true);
    EXPECT_NE(out->find("<s:settings xmlns:s=\"" + std::string(kWNs) + "\"><s:writeProtection s:recommended=\"1\" "
                        "s:hashValue=\"new&amp;&quot;value\" s:spinCount=\"100000\"/><s:zoom"),
              std::string::npos)
        << *out;
    EXPECT_EQ(Count(*out, "writeProtection"), 1u);
    EXPECT_FALSE(WithWriteProtection("<w:document xmlns:w=\"" + std::string(kWNs) + "\"/>", {}));
}

// ---- packages ----

const std::string kCustom =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\"><property "
    "name=\"MarkAsFinal\"><vt:bool xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "true</vt:bool></property></Properties>";

// The main part listed before the property parts (whose types contain "/officeDocument" too): the readers take the
// main part, never the custom properties.
std::string MainFirstPackage(const std::string& name, const std::string& body) {
    return WriteFile(name, PackageBytes(Rels({{"rId1", std::string(kT) + "officeDocument", "word/main.xml"},
                                              {"rId2", std::string(kT) + "extended-properties", "docProps/app.xml"},
                                              {"rId3", std::string(kT) + "custom-properties", "docProps/custom.xml"}}),
                                        {{"word/main.xml", WordPart("w:document", "<w:body>" + body + "</w:body>")},
                                         {"word/_rels/main.xml.rels", Rels({})},
                                         {"docProps/app.xml", "<Properties xmlns=\"http://schemas.openxmlformats.org/"
                                                              "officeDocument/2006/extended-properties\"/>"},
                                         {"docProps/custom.xml", kCustom}}));
}

TEST(PackageReading, TheMainPartIsReadNotThePropertiesListedAfterIt) {
    const std::string rpr = "<w:rPr><w:b/><w:b/></w:rPr>";
    const std::string path = MainFirstPackage(
        "main.docx", "<w:p><w:r>" + rpr + "<w:t>正文</w:t></w:r></w:p><w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>二</w:t>"
                     "</w:r></w:p><w:p><w:r><w:t>三</w:t></w:r></w:p><w:sectPr/>");
    EXPECT_EQ(PackageFault(path), ooxml::ReadError::None);
    const PackageText t = ScanPackageText(path);
    EXPECT_EQ(t.sections, 2);
    EXPECT_EQ(t.sectionStarts, std::vector<int>{2});
    EXPECT_FALSE(t.textBesideBody);
    ASSERT_TRUE(CompleteRunProperties(path));
    const std::string main = ReadPackageMember(path, "word/main.xml").value_or("");
    EXPECT_EQ(Count(main, "<w:b/>"), 1u) << main;
    EXPECT_EQ(ReadPackageMember(path, "docProps/custom.xml").value_or(""), kCustom);
    EXPECT_EQ(MainPartRelated(path, {}, true), std::vector<std::string>{"word/main.xml"});
}

TEST(PackageReading, AMemberOverTheCapsMakesThePackageUnreadable) {
    const std::string rels = Rels({{"rId1", std::string(kT) + "officeDocument", "word/document.xml"}});
    const std::string doc = WordPart("w:document", "<w:body><w:p/></w:body>");
    // A claim of 4 GB in the central directory.
    std::vector<std::size_t> central;
    std::string claimed = ZipBytes({Deflated("_rels/.rels", rels), Deflated("word/document.xml", doc),
                                    Deflated("word/settings.xml", WordPart("w:settings", ""))},
                                   &central);
    for (int i = 0; i < 4; ++i) claimed[central[2] + 24 + i] = static_cast<char>(0xF0 | (i ? 0xFF : 0));
    const std::string claim = WriteFile("claim.docx", claimed);
    // A bomb: 300 MB of zeros in a well-formed part.
    const std::string bomb =
        WriteFile("bomb.docx", ZipBytes({Deflated("_rels/.rels", rels), Deflated("word/document.xml", doc),
                                         DeflatedZeros("word/settings.xml", 300ull << 20)}));
    for (const std::string& path : {claim, bomb}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PackageFault(path), ooxml::ReadError::TooLarge);
        EXPECT_FALSE(EngineMayReadPackage(path));
        ooxml::ReadError error = ooxml::ReadError::None;
        EXPECT_FALSE(ReadPackageMember(path, "word/settings.xml", &error));
        EXPECT_EQ(error, ooxml::ReadError::TooLarge);
    }
    // No main part by the exact type, or a document type declared: damaged, not too large.
    const std::string noMain = WriteFile(
        "nomain.docx", PackageBytes(Rels({{"rId1", std::string(kT) + "custom-properties", "docProps/custom.xml"}}),
                                    {{"docProps/custom.xml", kCustom}, {"word/document.xml", doc}}));
    EXPECT_EQ(PackageFault(noMain), ooxml::ReadError::Damaged);
    const std::string dtd = WriteFile(
        "dtd.docx", PackageBytes(rels, {{"word/document.xml", "<!DOCTYPE w:document [<!ENTITY e \"x\">]>" + doc}}));
    EXPECT_EQ(PackageFault(dtd), ooxml::ReadError::Damaged);
    EXPECT_TRUE(PackageDeclaresDocumentType(dtd));
    EXPECT_EQ(PackageFault(WriteFile("none.docx", "not a zip")), ooxml::ReadError::NotAZip);
}

}  // namespace
}  // namespace word::office
