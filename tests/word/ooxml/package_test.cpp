// The package as its relationships describe it, on small packages made here.
#include "word/ooxml/package.h"

#include <gtest/gtest.h>

#include "word/ooxml/xml.h"
#include "word/ooxml/zip_builder.h"

namespace ooxml {
namespace {

using namespace ooxml_test;

const std::string kDoc = std::string("<w:document xmlns:w=\"") + kWNs + "\"><w:body><w:p><w:r><w:t>正文</w:t></w:r></w:p></w:body></w:document>";
const std::string kCustom =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\"/>";
const std::string kApp =
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"/>";

// Whatever order the root relationships come in, the main part is the one of the exact officeDocument type: the
// property parts, whose types contain "/officeDocument" too, never are.
TEST(Package, TheMainPartIsTheExactOfficeDocumentTypeInAnyOrder) {
    // Each relationship is given as id, type and target; a fourth field, used further down, is the
    // target mode.
    const std::vector<std::string> main{"rId1", std::string(kT) + "officeDocument", "word/document.xml"};
    const std::vector<std::string> app{"rId2", std::string(kT) + "extended-properties", "docProps/app.xml"};
    const std::vector<std::string> custom{"rId3", std::string(kT) + "custom-properties", "docProps/custom.xml"};
    // The main part stands first, last and in the middle, so neither taking the first relationship
    // nor letting the last one win would pass all three.
    const std::vector<std::vector<std::vector<std::string>>> orders{
        {main, app, custom}, {custom, app, main}, {app, main, custom}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0][0] + order[1][0] + order[2][0]);
        const std::string path = WriteFile(
            "order.docx",
            PackageBytes(Rels(order), {{"word/document.xml", kDoc}, {"docProps/app.xml", kApp}, {"docProps/custom.xml", kCustom}}));
        auto p = Package::Open(path);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->MainPart(), "word/document.xml");
        EXPECT_FALSE(p->Strict());
        // An empty source name stands for the package itself, so these are the relationships of
        // _rels/.rels.
        EXPECT_EQ(p->RelatedParts("", RelType::ExtendedProperties), std::vector<std::string>{"docProps/app.xml"});
        EXPECT_EQ(p->RelatedParts("", RelType::CustomProperties), std::vector<std::string>{"docProps/custom.xml"});
        auto doc = XmlDoc::Parse(p->Read(p->MainPart()).value_or(""));
        ASSERT_TRUE(doc);
        EXPECT_EQ(Text(doc->Root()), "正文");
    }
}

// A type is one of two known prefixes, kT for transitional and kS for strict packages, and then a
// whole, case-sensitive name. Text added after the name or a changed capital makes it another
// type.
TEST(Package, TypesAreMatchedWholeNeverByASubstring) {
    EXPECT_TRUE(IsType(std::string(kT) + "officeDocument", RelType::OfficeDocument));
    EXPECT_TRUE(IsType(std::string(kS) + "officeDocument", RelType::OfficeDocument));
    EXPECT_FALSE(IsType(std::string(kT) + "extended-properties", RelType::OfficeDocument));
    EXPECT_FALSE(IsType(std::string(kT) + "officeDocument/extra", RelType::OfficeDocument));
    EXPECT_FALSE(IsType(std::string(kT) + "officedocument", RelType::OfficeDocument));
    // The two families spell this name differently: extendedProperties after the strict prefix,
    // extended-properties after the transitional one. Mixing the prefix of one with the spelling
    // of the other does not match.
    EXPECT_TRUE(IsType(std::string(kS) + "extendedProperties", RelType::ExtendedProperties));
    EXPECT_FALSE(IsType(std::string(kS) + "extended-properties", RelType::ExtendedProperties));
    // Core properties have their type under the package prefix, not under either office prefix, so
    // they need a match of their own.
    EXPECT_TRUE(IsType("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                       RelType::CoreProperties));
    EXPECT_EQ(TypeOf(std::string(kT) + "header"), RelType::Header);
    // A familiar last segment is not enough: with an unknown prefix the lookup gives no type at
    // all.
    EXPECT_EQ(TypeOf("http://example.com/header"), std::nullopt);

    // A package whose only root relationship of an office type is the extended properties has no main part.
    const std::string path = WriteFile(
        "nomain.docx", PackageBytes(Rels({{"rId1", std::string(kT) + "extended-properties", "docProps/app.xml"}}),
                                    {{"docProps/app.xml", kApp}}));
    // A missing main part does not stop the package from opening. The empty name that comes back
    // is also the name of the root as a relationship source, so a caller has to test for it before
    // asking for the main part's relationships.
    auto p = Package::Open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->MainPart(), "");
}

// Strict files use other namespace addresses for elements, attributes and relationship types. The
// test passes only if both the package and the XML lookups map them to the same RelType and Ns
// values as transitional ones, so that callers need no second code path.
TEST(Package, AStrictPackageIsReadLikeATransitionalOne) {
    const std::string strictW = "http://purl.oclc.org/ooxml/wordprocessingml/main";
    const std::string doc =
        "<w:document xmlns:w=\"" + strictW +
        "\" xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\"><w:body><w:p><w:r><w:t>严格</w:t>"
        "</w:r></w:p><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/></w:sectPr></w:body></w:document>";
    const std::string path = WriteFile(
        "strict.docx",
        PackageBytes(Rels({{"rId1", std::string(kS) + "officeDocument", "/word/document.xml"},
                           {"rId2", std::string(kS) + "extendedProperties", "docProps/app.xml"}}),
                     {{"word/document.xml", doc},
                      {"word/_rels/document.xml.rels", Rels({{"rId7", std::string(kS) + "header", "header1.xml"}})},
                      {"word/header1.xml", "<w:hdr xmlns:w=\"" + strictW + "\"/>"},
                      {"docProps/app.xml", kApp}}));
    auto p = Package::Open(path);
    ASSERT_TRUE(p);
    // The target was written "/word/document.xml"; part names are kept without the leading slash.
    EXPECT_EQ(p->MainPart(), "word/document.xml");
    EXPECT_TRUE(p->Strict());
    // "header1.xml" is relative to the folder of its source part, word/, not to the package root.
    EXPECT_EQ(p->RelatedParts(p->MainPart(), RelType::Header), std::vector<std::string>{"word/header1.xml"});
    auto x = XmlDoc::Parse(p->Read(p->MainPart()).value_or(""));
    ASSERT_TRUE(x);
    xmlNode* body = Child(x->Root(), Ns::W, "body");
    ASSERT_TRUE(body);
    xmlNode* ref = Child(Child(body, Ns::W, "sectPr"), Ns::W, "headerReference");
    // The r:id found here is the id of the header relationship above, which is how a section leads
    // to its header part.
    EXPECT_EQ(Attr(ref, Ns::R, "id"), "rId7");
    EXPECT_EQ(Attr(ref, Ns::W, "type"), "default");
}

TEST(Package, TargetsAreResolvedInsideThePackageOnly) {
    struct Case {
        const char* source;
        const char* target;
        const char* part;
    };
    // A relative target starts in the folder of its source: from word/document.xml,
    // "../customXml/item1.xml" leaves word/ and gives customXml/item1.xml. A leading slash starts
    // at the root instead, and %20 becomes a space. One ".." too many, as in "../../" from word/,
    // gives an empty name rather than being cut off at the root; so do a target ending in a slash
    // and an empty one.
    const Case cases[] = {
        {"word/document.xml", "media/image1.png", "word/media/image1.png"},
        {"word/document.xml", "/word/styles.xml", "word/styles.xml"},
        {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"word/document.xml", "./header%201.xml", "word/header 1.xml"},
        {"", "word/document.xml", "word/document.xml"},
        {"word/document.xml", "../../etc/passwd", ""},
        {"", "../outside.xml", ""},
        {"word/document.xml", "/../x.xml", ""},
        {"word/document.xml", "media/", ""},
        {"word/document.xml", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        EXPECT_EQ(ResolveTarget(c.source, c.target), c.part);
    }
    // The relationships of a part lie in a _rels folder beside it, under its file name with .rels
    // added; the empty source leaves just that ending.
    EXPECT_EQ(RelationshipsPartOf(""), "_rels/.rels");
    EXPECT_EQ(RelationshipsPartOf("word/document.xml"), "word/_rels/document.xml.rels");

    const std::string path = WriteFile(
        "targets.docx",
        PackageBytes(Rels({{"rId1", std::string(kT) + "officeDocument", "word/document.xml"}}),
                     {{"word/document.xml", kDoc},
                      {"word/_rels/document.xml.rels",
                       Rels({{"rId1", std::string(kT) + "image", "../../../etc/passwd"},
                             {"rId2", std::string(kT) + "image", "http://127.0.0.1/x.png", "External"},
                             {"rId3", std::string(kT) + "image", "media/image1.png"},
                             {"rId4", std::string(kT) + "image", "media/missing.png"}})},
                      {"word/media/image1.png", "png"}}));
    auto p = Package::Open(path);
    ASSERT_TRUE(p);
    const auto& rels = p->Relationships("word/document.xml");
    // Four relationships go in and three remain. rId1 climbs above the root and is dropped, so
    // rId2 moves to index 0, while rId4 stays although its part does not exist.
    ASSERT_EQ(rels.size(), 3u);
    EXPECT_EQ(rels[0].id, "rId2");
    EXPECT_TRUE(rels[0].external);
    // An external target is kept as written, not resolved against word/.
    EXPECT_EQ(rels[0].target, "http://127.0.0.1/x.png");
    EXPECT_EQ(rels[1].target, "word/media/image1.png");
    // Only parts that can be read from the package are listed here, which leaves out the external
    // image and the missing one.
    EXPECT_EQ(p->RelatedParts("word/document.xml", RelType::Image), std::vector<std::string>{"word/media/image1.png"});
}

TEST(Package, ContentTypesComeFromOverridesThenDefaultsIgnoringCase) {
    const std::string path = WriteFile(
        "types.docx", PackageBytes(Rels({{"rId1", std::string(kT) + "officeDocument", "word/document.xml"}}),
                                   {{"word/document.xml", kDoc}, {"word/other.xml", "<x/>"}}));
    auto p = Package::Open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ContentType("word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    // Part names compare without regard to case, so this spelling still finds the override for the
    // main part.
    EXPECT_EQ(p->ContentType("WORD/Document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    // No override names this part, so its type comes from the default for the xml extension.
    EXPECT_EQ(p->ContentType("word/other.xml"), "application/xml");
    EXPECT_EQ(p->ContentType("_rels/.rels"), "application/vnd.openxmlformats-package.relationships+xml");
    // A name with neither an override nor a default gives an empty string, not a guess from the
    // extension.
    EXPECT_EQ(p->ContentType("word/media/x.png"), "");
    EXPECT_EQ(p->Read("Word/Other.XML").value_or(""), "<x/>");
}

// The part unpacks to 300 MiB of zeros, which deflate to a small file, so the limit has to apply
// to the unpacked size. The main part is still named, because its name comes from the
// relationships and not from its content.
TEST(Package, AMainPartOverTheCapIsTooLargeToRead) {
    const std::string path = WriteFile(
        "bomb.docx", ZipBytes({Deflated("_rels/.rels", Rels({{"rId1", std::string(kT) + "officeDocument",
                                                             "word/document.xml"}})),
                               DeflatedZeros("word/document.xml", 300ull << 20)}));
    auto p = Package::Open(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->MainPart(), "word/document.xml");
    // Starting from None shows that the reason was set by the read. The pointer is optional, and
    // the other tests leave it out.
    ReadError error = ReadError::None;
    EXPECT_FALSE(p->Read(p->MainPart(), &error));
    EXPECT_EQ(error, ReadError::TooLarge);
}

}  // namespace
}  // namespace ooxml
