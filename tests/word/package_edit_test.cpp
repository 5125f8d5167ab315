// Properties written into a package's parts: the parts that change, read back as text.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/hand_made_docx.h"
#include "support/temp_folder.h"
#include "word/ooxml/package.h"
#include "word/package_properties.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HandMadePackage;
using testing_support::PackagePart;
using testing_support::PackageParts;
using testing_support::Para;

// A base package with a picture and settings but no docProps part among its parts, so a test that
// wants existing properties adds them itself.
PackageParts WithPicture() {
    PackageParts p;
    p.document = Para("正文") + "<w:sectPr/>";
    // The target is relative to the word folder, so media/p.png leads to the part word/media/p.png
    // listed below.
    p.rels = testing_support::Rel("rImg", "image", "media/p.png");
    p.parts = {{"word/media/p.png", testing_support::SmallPng()},
               {"word/settings.xml", testing_support::WordPart("w:settings", "<w:zoom w:percent=\"100\"/>")}};
    return p;
}

// The lambda shares ownership of the package, which therefore stays open as long as the reader or
// a copy of it lives. Each call opens the file anew and so sees what is on disk at that moment.
// The path must name a package that opens.
word::PartReader ReaderOf(const std::string& path) {
    auto pkg = std::shared_ptr<ooxml::Package>(ooxml::Package::Open(path));
    return [pkg](const std::string& name) -> std::optional<std::string> {
        // Asking Has first turns an absent part into nullopt, which is how the editor learns that
        // it has to create one.
        return pkg->Zip().Has(name) ? pkg->Read(name) : std::nullopt;
    };
}

TEST(PackageProperties, AMissingPropertyPartIsCreatedWithItsRelationshipAndContentType) {
    testing_support::TempFolder tmp;
    const std::string path = HandMadePackage(tmp / "a.docx", WithPicture());
    // Title belongs to the core part and Company to the extended one, so this single edit has to
    // create both. The title carries an ampersand and angle brackets to show that values are
    // escaped.
    const word::PropertyEdit e =
        word::EditProperties(ReaderOf(path), {{{"Title", "标题 & <一>"}, {"Company", "某单位"}}, false, false});
    // The parts are looked at only when the edit could be made here, so a true flag ends the test.
    ASSERT_FALSE(e.needsEngine);
    // Checked with ASSERT because at() below throws for a part that is not there.
    ASSERT_EQ(e.parts.count("docProps/core.xml"), 1u);
    ASSERT_EQ(e.parts.count("docProps/app.xml"), 1u);
    EXPECT_NE(e.parts.at("docProps/core.xml").find("<dc:title>标题 &amp; &lt;一&gt;</dc:title>"), std::string::npos)
        << e.parts.at("docProps/core.xml");
    EXPECT_NE(e.parts.at("docProps/app.xml").find("<Company>某单位</Company>"), std::string::npos);
    const std::string rels = e.parts.at("_rels/.rels");
    // New relationships use targets from the package root, with a leading slash, while the
    // existing one to the document keeps its relative form.
    EXPECT_NE(rels.find("relationships/metadata/core-properties\" Target=\"/docProps/core.xml\""), std::string::npos)
        << rels;
    EXPECT_NE(rels.find("relationships/extended-properties\" Target=\"/docProps/app.xml\""), std::string::npos);
    EXPECT_NE(rels.find("officeDocument\" Target=\"word/document.xml\""), std::string::npos);  // kept
    const std::string types = e.parts.at("[Content_Types].xml");
    // A new part needs its own Override, because the default for its extension would give only a
    // general type.
    EXPECT_NE(types.find("PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package."
                         "core-properties+xml\""),
              std::string::npos)
        << types;
    // The override that was there before must survive the rewrite of the part.
    EXPECT_NE(types.find("PartName=\"/word/document.xml\""), std::string::npos);
}

TEST(PackageProperties, ExistingPartsKeepTheirOtherElementsAndCustomPropertiesAreCleared) {
    testing_support::TempFolder tmp;
    PackageParts p = WithPicture();
    // Creator and created date are not part of the edit; they stand after the title so that a loss
    // or a change of order would show.
    const std::string core =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties xmlns:cp=\"http://"
        "schemas.openxmlformats.org/package/2006/metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/"
        "1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dc:title>旧标题</dc:title><dc:creator>甲</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">"
        "2020-01-01T00:00:00Z</dcterms:created></cp:coreProperties>";
    const std::string custom =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Properties xmlns=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/custom-properties\" xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "docPropsVTypes\"><property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"客户\">"
        "<vt:lpwstr>乙</vt:lpwstr></property></Properties>";
    // Adding the parts does not relate them to the package; the block below does that once the
    // file exists.
    p.parts.push_back({"docProps/core.xml", core});
    p.parts.push_back({"docProps/custom.xml", custom});
    const std::string path = HandMadePackage(tmp / "a.docx", p);
    // The package's own relationships name the parts.
    {
        const std::string dir = (tmp / "x").string();
        // zip replaces an entry of the same name in an existing archive, so only _rels/.rels
        // changes. The cd makes the stored name exactly that. The XML holds double quotes only and
        // passes through the shell's single quotes whole; the paths must hold no single quote
        // either.
        testing_support::ShellOutput("mkdir -p '" + dir + "/_rels' && cd '" + dir + "' && printf '%s' '" +
                                     "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                     "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                                     "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\""
                                     "word/document.xml\"/><Relationship Id=\"rId2\" Type=\"http://schemas."
                                     "openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                                     "Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" Type=\"http://schemas."
                                     "openxmlformats.org/officeDocument/2006/relationships/custom-properties\" "
                                     "Target=\"docProps/custom.xml\"/></Relationships>' > _rels/.rels && zip -q '" +
                                     path + "' _rels/.rels");
    }
    // Shows that the old title can be read through the new relationships, so the edit starts from
    // a part that is found.
    EXPECT_EQ(word::PackageProperty(ReaderOf(path), "Title"), "旧标题");
    // The first flag asks for the custom properties to be cleared. The result holds new part texts
    // only and the file stays as it was, which is why the last check can ask for the old title and
    // expect no parts at all.
    const word::PropertyEdit e = word::EditProperties(ReaderOf(path), {{{"Title", "新标题"}}, true, false});
    ASSERT_FALSE(e.needsEngine);
    const std::string c = e.parts.at("docProps/core.xml");
    // One search over the joined text proves three things: the title is replaced in place, its
    // neighbours are untouched, and their order holds.
    EXPECT_NE(c.find("<dc:title>新标题</dc:title><dc:creator>甲</dc:creator><dcterms:created "
                     "xsi:type=\"dcterms:W3CDTF\">2020-01-01T00:00:00Z</dcterms:created>"),
              std::string::npos)
        << c;
    // The custom part is still handed back, rewritten without its property, and not dropped from
    // the package; at() would throw if it were absent.
    EXPECT_EQ(e.parts.at("docProps/custom.xml").find("客户"), std::string::npos);
    // Nothing new to relate or type.
    EXPECT_EQ(e.parts.count("_rels/.rels"), 0u);
    EXPECT_EQ(e.parts.count("[Content_Types].xml"), 0u);
    // The same value again changes nothing.
    EXPECT_TRUE(word::EditProperties(ReaderOf(path), {{{"Title", "旧标题"}}, false, false}).parts.empty());
}

}  // namespace
