// XML by namespace URI: any prefix, each alternate content once, no document type, written back whole.
#include "word/ooxml/xml.h"

#include <gtest/gtest.h>

#include "word/ooxml/zip_builder.h"

namespace ooxml {
namespace {

using ooxml_test::kWNs;

// Counts over Walk, so the result is what a reader of the document meets and not what the raw tree
// holds; elements in a branch that Walk passes over are not counted.
int Count(XmlDoc& doc, Ns ns, std::string_view local) {
    int n = 0;
    Walk(doc.Root(), [&](xmlNode* node) {
        if (Is(node, ns, local)) ++n;
        // True after a match as well, since a matching element can hold another: the text box
        // paragraph in the next test lies inside a w:p and both must count.
        return true;
    });
    return n;
}

TEST(Xml, NamesGoByNamespaceUriNotByPrefix) {
    // Three bindings at once: ns0 and a default namespace both stand for the Word URI, while the
    // familiar w prefix is bound to something else.
    const std::string xml = std::string("<ns0:document xmlns:ns0=\"") + kWNs +
                            "\" xmlns:w=\"http://example.com/not-word\"><ns0:body>"
                            "<ns0:p><ns0:pPr><ns0:jc ns0:val=\"center\" val=\"plain\"/></ns0:pPr><ns0:r><ns0:t>一</ns0:t></ns0:r></ns0:p>"
                            "<w:p><w:r><w:t>不是</w:t></w:r></w:p>"
                            "<p xmlns=\"" + kWNs + "\"><r><t>二</t></r></p>"
                            "</ns0:body></ns0:document>";
    auto doc = XmlDoc::Parse(xml);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(Is(doc->Root(), Ns::W, "document"));
    // Of the three p elements, the ns0 one and the unprefixed one count; the w:p does not, and its
    // text is left out of the next count too.
    EXPECT_EQ(Count(*doc, Ns::W, "p"), 2);
    EXPECT_EQ(Count(*doc, Ns::W, "t"), 2);
    xmlNode* jc = nullptr;
    Walk(doc->Root(), [&](xmlNode* n) {
        if (Is(n, Ns::W, "jc")) jc = n;
        return true;
    });
    ASSERT_TRUE(jc);
    EXPECT_EQ(Attr(jc, Ns::W, "val"), "center");
    // An attribute without a prefix takes no namespace from its element, so the two val attributes
    // are distinct and each lookup must find its own.
    EXPECT_EQ(Attr(jc, Ns::Other, "val"), "plain");
    EXPECT_EQ(Attr(jc, Ns::R, "val"), "");
    // Attr gives an empty string for an absent attribute, so only HasAttr can tell absent from
    // empty.
    EXPECT_FALSE(HasAttr(jc, Ns::R, "val"));
}

TEST(Xml, AlternateContentIsReadOnceThroughItsChosenBranch) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    // Choice and Fallback carry the same text, so reading both would give 框 twice. The second
    // block has no Choice and must fall through to its Fallback.
    const std::string xml =
        std::string("<w:body xmlns:w=\"") + kWNs + "\" xmlns:mc=\"" + mc + "\" xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx><w:p><w:r><w:t>框</w:t></w:r></w:p></wps:txbx></w:drawing></mc:Choice>"
        "<mc:Fallback><w:pict><w:p><w:r><w:t>框</w:t></w:r></w:p></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>"
        "<mc:AlternateContent><mc:Fallback><w:p><w:r><w:t>后</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>"
        "</w:body>";
    auto doc = XmlDoc::Parse(xml);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(doc->Root()), "框后");
    // The outer paragraph, the one in the text box and the one in the lone Fallback; a fourth,
    // under w:pict, belongs to the branch not chosen.
    EXPECT_EQ(Count(*doc, Ns::W, "p"), 3);
    EXPECT_EQ(Count(*doc, Ns::W, "drawing"), 1);
    EXPECT_EQ(Count(*doc, Ns::W, "pict"), 0);
    EXPECT_EQ(Count(*doc, Ns::MC, "AlternateContent"), 0);
    const auto children = Children(doc->Root());
    // Stops the test before children[1] is indexed. The alternate content counts as one child
    // here, through what it holds.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(Text(children[1]), "后");
    EXPECT_EQ(ChosenBranch(nullptr), nullptr);
}

TEST(Xml, ADocumentTypeDeclarationMakesAPartUnreadable) {
    // The declaration follows an XML declaration and a comment, so a check of the first bytes
    // alone would miss it.
    const std::string entity =
        "<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><d>&e;</d>";
    EXPECT_TRUE(DeclaresDocumentType(entity));
    EXPECT_FALSE(XmlDoc::Parse(entity));
    EXPECT_TRUE(DeclaresDocumentType("<!DOCTYPE d SYSTEM \"http://127.0.0.1/x.dtd\"><d/>"));
    // UTF-16 with its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<!DOCTYPE d><d/>")) {
        // Each character is followed by a zero byte, as UTF-16 little-endian has it, so a plain
        // byte search for the keyword finds nothing.
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    EXPECT_TRUE(DeclaresDocumentType(utf16));
    // The same keyword inside a comment declares nothing.
    EXPECT_FALSE(DeclaresDocumentType("<?xml version=\"1.0\"?><d><!-- <!DOCTYPE x> --></d>"));
    EXPECT_FALSE(DeclaresDocumentType("not xml"));
    EXPECT_FALSE(XmlDoc::Parse("<d><unclosed></d>"));
    EXPECT_FALSE(XmlDoc::Parse(""));
}

TEST(Xml, SerializeKeepsDeclarationPrefixesAndEveryTextNode) {
    const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
                            "<ns0:document xmlns:ns0=\"" + kWNs +
                            "\" xmlns:x=\"urn:x\" x:a=\"1 &amp; &quot;2&quot;\"><ns0:t xml:space=\"preserve\">  甲 &lt;乙&gt;  </ns0:t>"
                            "<ns0:t>\xF0\x9F\x98\x80</ns0:t></ns0:document>";
    auto doc = XmlDoc::Parse(xml);
    ASSERT_TRUE(doc);
    const std::string out = doc->Serialize();
    EXPECT_NE(out.find("standalone=\"yes\""), std::string::npos);
    auto again = XmlDoc::Parse(out);
    ASSERT_TRUE(again);
    EXPECT_EQ(Text(again->Root()), "  甲 <乙>  \xF0\x9F\x98\x80");
    // x:a lies in urn:x. Ns::Other found the unprefixed val in the first test but does not find
    // this one.
    EXPECT_EQ(Attr(again->Root(), Ns::Other, "a"), "");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again->Root()->ns->prefix)), "ns0");
    // Writing is stable: a second round trip gives the same bytes as the first.
    EXPECT_EQ(again->Serialize(), out);
}

}  // namespace
}  // namespace ooxml
