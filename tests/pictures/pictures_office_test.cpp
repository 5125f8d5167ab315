// The picture and hyperlink operations through the program as main() composes it, with the office
// backend, on documents made by the test and on real ones from the shared fixtures: every document is
// reopened to read what the run saved, and the .docx packages are read for the links and descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../headfoot/office_run.h"
#include "../headfoot/test_png.h"
#include "controls/option_button.h"
#include "engine/link_address.h"
#include "pictures/picture_set.h"
#include "support/hand_made_docx.h"
#include "ui/standard_controls.h"
#include "word/doc_drawings.h"

namespace {

using namespace headfoot_testing;
using word::Ptr;

constexpr const char* kPictures = "5、图片--替换、设置";
constexpr const char* kHyperlinks = "6、超链接--替换、清除";

float Pt(double cm) {
    return static_cast<float>(cm * 72.0 / 2.54);
}

struct PictureRun : HeaderRun {
    std::string picture = (folder / "旧图.png").string();
    std::string newPicture = (folder / "新图.png").string();
    PictureRun() {
        testing_support::WritePng(picture, 40, 20);
        testing_support::WritePng(newPicture, 96, 48, 0xCC3300);
    }
    // Three paragraphs, a picture in line with the second, two floating pictures (the second behind the
    // text, marked "换"), and a link on the first paragraph's text.
    std::string MakePictures(const std::string& name) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("第一段正文\r第二段正文\r第三段正文");
        auto p2 = d->Paragraphs()->Item(2)->Range();
        p2->End(p2->Start());
        auto in = p2->InlineShapes()->AddPicture(picture, word::False, word::True);
        in->AlternativeText("换");
        auto front = d->Shapes()->AddPicture(picture, word::False, word::True, d->Paragraphs()->Item(1)->Range());
        front->WrapFormat()->Type(word::wraptype::Square);
        front->AlternativeText("留");
        auto behind = d->Shapes()->AddPicture(picture, word::False, word::True, d->Paragraphs()->Item(3)->Range());
        behind->WrapFormat()->Type(word::wraptype::Behind);
        behind->Left(100);
        behind->Top(30);
        behind->AlternativeText("换");
        auto p1 = d->Paragraphs()->Item(1)->Range();
        p1->End(p1->End() - 1);
        d->Hyperlinks()->Add(p1, std::string("http://old.orvanta.test"), std::string());
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    void Option(int i) { get<controls::OptionButton>("optBtn", i).userClick(); }
    void Tick(int i) { get<controls::CheckBox>("chkBtn", i).userClick(); }
    void Text(int i, const std::string& t) { get<ui::TextBox>("txtMatch", i).setText(t); }
    void Add(int button) { Click("cmdTxtTihuan", button); }
    Strings Problems() { return list("lstLog").items(); }
};

TEST(PicturesOffice, ReplacingKeepsWrapAndPlaceAndReSettingSetsSizeTextAndLink) {
    PictureRun r;
    const std::string path = r.MakePictures("图片.docx");
    r.Choose(kPictures);
    // Pictures whose alternative text is "换" are replaced with the new picture, 3 cm wide and 1.5 cm high,
    // described "新" and linked.
    r.Option(5);
    r.Tick(1);
    r.Text(5, "换");
    r.Option(0);
    r.Text(4, r.newPicture);
    r.Tick(5);
    r.Text(2, "3");
    r.Text(3, "1.5");
    r.Tick(3);
    r.Text(7, "新");
    r.Tick(4);
    r.Text(8, "www.orvanta.test/a");
    r.Add(25);
    ASSERT_EQ(r.list("lstPatchOpt", 1).items(), Strings{kPictures});
    r.RunOn({path});
    EXPECT_TRUE(r.Problems().empty()) << r.Problems()[0];

    auto d = r.Open(path);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Shapes()->Count(), 2);
    ASSERT_EQ(d->InlineShapes()->Count(), 1);
    int replaced = 0;
    for (long i = 1; i <= 2; ++i) {
        auto s = d->Shapes()->Item(i);
        if (s->AlternativeText() == "留") {
            EXPECT_EQ(s->WrapFormat()->Type(), word::wraptype::Square);
            continue;
        }
        ++replaced;
        EXPECT_EQ(s->AlternativeText(), "新");
        EXPECT_EQ(s->WrapFormat()->Type(), word::wraptype::Behind);
        EXPECT_NEAR(s->Left(), 100, 1);
        EXPECT_NEAR(s->Top(), 30, 1);
        EXPECT_NEAR(s->Width(), Pt(3), 1);
        EXPECT_NEAR(s->Height(), Pt(1.5), 1);
        EXPECT_EQ(s->Hyperlink()->Address(), "http://www.orvanta.test/a");
    }
    EXPECT_EQ(replaced, 1);
    auto in = d->InlineShapes()->Item(1);
    EXPECT_EQ(in->AlternativeText(), "新");
    EXPECT_NEAR(in->Width(), Pt(3), 1);
    EXPECT_NEAR(in->Height(), Pt(1.5), 1);
    EXPECT_EQ(in->Hyperlink()->Address(), "http://www.orvanta.test/a");
    d->Close(word::savechanges::DoNotSave);
    // The package holds the new descriptions and the link target.
    const std::string body = PackageText(path, "word/document.xml");
    EXPECT_GE(Count(body, "descr=\"新\""), 2u) << body.substr(0, 2000);
    EXPECT_EQ(Count(body, "descr=\"换\""), 0u);
    EXPECT_NE(PackageText(path, "word/_rels/document.xml.rels").find("http://www.orvanta.test"), std::string::npos);
}

// Four overlapping floating pictures stacked from the bottom: in front of the text (x 1), behind it (x 2), in
// front (x 3), behind (x 4), x being the picture's place on the page in 0.3 cm steps. The one at `marked`
// (0-based, bottom first) is 2 cm square, the others a little larger.
constexpr long kSquare = 720000, kOther = 762000;  // EMU
std::string StackedPictures(const fs::path& path, int marked) {
    testing_support::PackageParts p;
    std::string runs = "<w:r><w:t>正文</w:t></w:r>";
    const int heights[] = {3, 5, 7, 9};
    for (int k : {2, 0, 3, 1}) {  // written out of order: the stacking comes from the heights
        std::string picture =
            testing_support::FloatingPicture("rImg", k + 1, k % 2 == 1, heights[k], 900000 + 108000 * (k + 1));
        if (k == marked)
            for (auto at = picture.find("762000"); at != std::string::npos; at = picture.find("762000", at))
                picture.replace(at, 6, "720000");
        runs += picture;
    }
    p.document = "<w:p>" + runs + "</w:p><w:p><w:r><w:t>第二段</w:t></w:r></w:p><w:sectPr/>";
    p.rels = testing_support::Rel("rImg", "image", "media/p.png");
    p.parts = {{"word/media/p.png", testing_support::SmallPng()}};
    return testing_support::HandMadePackage(path, p);
}

// The floating pictures of a package from the bottom of the stack up: each one's place on the page in the
// steps above (0 when it is not one of them), whether it lies behind the text and whether it is a new picture
// (in neither of the sizes above).
struct Stacked {
    int x;
    bool behind;
    bool added;
    bool operator==(const Stacked& o) const { return x == o.x && behind == o.behind && added == o.added; }
};
std::vector<Stacked> StackOf(const std::string& xml) {
    std::vector<std::pair<long, Stacked>> found;
    for (auto at = xml.find("<wp:anchor"); at != std::string::npos; at = xml.find("<wp:anchor", at + 1)) {
        const std::string tag = xml.substr(at, xml.find('>', at) - at);
        const auto h = tag.find("relativeHeight=\"");
        const long x = std::atol(xml.c_str() + xml.find("<wp:posOffset>", at) + 14);
        const long step = (x - 900000 + 54000) / 108000;
        const long cx = std::atol(xml.c_str() + xml.find("<wp:extent cx=\"", at) + 15);
        found.push_back({h == std::string::npos ? -1 : std::atol(tag.c_str() + h + 16),
                         {std::abs(x - 900000 - 108000 * step) < 20000 ? static_cast<int>(step) : 0,
                          tag.find("behindDoc=\"1\"") != std::string::npos,
                          std::abs(cx - kSquare) > 20000 && std::abs(cx - kOther) > 20000}});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Stacked> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// A file in another format as a separate engine writes it ("doc", "docx"), in its own folder under `work`.
std::string Converted(const std::string& file, const std::string& format, const fs::path& work) {
    const fs::path out = work / ("as-" + format + "-" + fs::path(file).filename().string());
    fs::create_directories(out);
    const std::string filter = format == "docx" ? "docx:\"MS Word 2007 XML\"" : "doc:\"MS Word 97\"";
    testing_support::ShellOutput("soffice -env:UserInstallation=file://" + (work / "convert-profile").string() +
                                 " --headless --norestore --convert-to " + filter + " --outdir '" + out.string() +
                                 "' '" + file + "' >/dev/null 2>&1");
    return (out / (fs::path(file).stem().string() + "." + format)).string();
}

// Replaced pictures keep their places in the stack and their side of the text, read from each saved package
// (a .doc as a separate engine reads it). The engine's .rtf writer keeps neither side nor stacking of a
// picture, so an .rtf is not tried.
TEST(PicturesOffice, AReplacedPictureKeepsItsPlaceInTheStackAndItsSideOfTheText) {
    PictureRun r;
    const fs::path work = r.folder / "work";
    fs::create_directories(work);
    struct Case {
        std::string path;
        int marked;
        std::vector<Stacked> before;
    };
    std::vector<Case> cases;
    for (int marked = 0; marked < 4; ++marked) {
        const std::string path = StackedPictures(r.docs / ("叠放" + std::to_string(marked) + ".docx"), marked);
        cases.push_back({path, marked, StackOf(PackageText(path, "word/document.xml"))});
    }
    for (int marked : {1, 3}) {
        const std::string doc =
            Converted(StackedPictures(work / ("叠放" + std::to_string(marked) + ".docx"), marked), "doc", work);
        ASSERT_TRUE(fs::exists(doc)) << doc;
        const fs::path to = r.docs / fs::path(doc).filename();
        fs::copy_file(doc, to);
        cases.push_back({to.string(), marked, StackOf(PackageText(Converted(doc, "docx", work), "word/document.xml"))});
    }
    // The 2 cm square picture is replaced with the new picture.
    r.Choose(kPictures);
    r.Option(5);
    r.Tick(0);
    r.Text(1, "2");
    r.Text(0, "2");
    r.Option(0);
    r.Text(4, r.newPicture);
    r.Add(25);
    std::vector<std::string> paths;
    for (const Case& c : cases) paths.push_back(c.path);
    r.RunOn(paths);
    EXPECT_TRUE(r.Problems().empty()) << r.Problems()[0];

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(c.before.size(), 4u);
        std::vector<Stacked> expected = c.before;
        for (Stacked& s : expected) s.added = s.x == c.marked + 1;
        const std::string saved = fs::path(c.path).extension() == ".doc" ? Converted(c.path, "docx", r.folder / "after")
                                                                         : c.path;
        const std::string xml = PackageText(saved, "word/document.xml");
        EXPECT_TRUE(StackOf(xml) == expected) << xml;
    }
}

TEST(PicturesOffice, AnUnusableFileLeavesTheDocumentAndDeletingTakesEveryPicture) {
    PictureRun r;
    const std::string path = r.MakePictures("图片.docx");
    const std::string escher = r.Copy("pictures_escher.doc");
    r.Choose(kPictures);
    r.Text(4, (r.folder / "没有.png").string());
    r.Add(25);
    r.RunOn({path});
    ASSERT_EQ(r.Problems().size(), 1u);
    EXPECT_NE(r.Problems()[0].find(pictures::kPictureFileUnusable), std::string::npos);
    {
        auto d = r.Open(path);
        EXPECT_EQ(d->Shapes()->Count(), 2);
        EXPECT_EQ(d->InlineShapes()->Count(), 1);
        d->Close(word::savechanges::DoNotSave);
    }
    r.get<ui::TabStrip>("sTab").userSelectTab(1);  // a run with problems ends on the processing record
    r.Option(3);
    r.list("lstFilePath").Clear();
    r.RunOn({path, escher});
    EXPECT_TRUE(r.Problems().empty());
    for (const std::string& p : {path, escher}) {
        SCOPED_TRACE(p);
        auto d = r.Open(p);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Shapes()->Count(), 0);
        EXPECT_EQ(d->InlineShapes()->Count(), 0);
        d->Close(word::savechanges::DoNotSave);
    }
}

// The engine writes no alternative text into a Word 97 file: setting one there would report a success the file
// does not hold. The checked save sees the text missing in its copy; the .doc stays byte for byte with its line,
// the .docx of the same run gets its texts.
TEST(PicturesOffice, AnAlternativeTextAWord97FileCannotHoldIsRefusedWithItsLine) {
    PictureRun r;
    const std::string docx = r.MakePictures("图片.docx");
    const std::string escher = r.Copy("pictures_escher.doc");
    std::ifstream in(escher, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(word::ReadDocDrawings(escher).altTexts.empty());
    r.Choose(kPictures);
    r.Option(2);
    r.Tick(3);
    r.Text(7, "新");
    r.Add(25);
    r.RunOn({docx, escher});
    ASSERT_EQ(r.Problems().size(), 1u);
    EXPECT_NE(r.Problems()[0].find(escher), std::string::npos) << r.Problems()[0];
    EXPECT_NE(r.Problems()[0].find("   × 文字处理引擎保存此文档会丢失替代文字"), std::string::npos) << r.Problems()[0];
    EXPECT_NE(r.Problems()[0].find("，未保存！"), std::string::npos) << r.Problems()[0];
    std::ifstream again(escher, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
    EXPECT_GE(Count(PackageText(docx, "word/document.xml"), "descr=\"新\""), 3u);
}

TEST(HyperlinksOffice, ReplacedAndClearedLinksReadBack) {
    PictureRun r;
    const std::string made = r.MakePictures("链接.docx");
    const std::string real = r.Copy("hyperlink.doc");
    r.Choose(kHyperlinks);
    r.Tick(7);
    r.Option(6);
    r.Text(10, "www.orvanta.test/b");
    r.Add(26);
    r.RunOn({made, real});
    EXPECT_TRUE(r.Problems().empty());
    for (const std::string& p : {made, real}) {
        SCOPED_TRACE(p);
        auto d = r.Open(p);
        ASSERT_TRUE(d);
        ASSERT_GE(d->Hyperlinks()->Count(), 1);
        for (long i = 1; i <= d->Hyperlinks()->Count(); ++i)
            EXPECT_EQ(d->Hyperlinks()->Item(i)->Address(), "http://www.orvanta.test/b");
        d->Close(word::savechanges::DoNotSave);
    }
    // Clearing keeps the text.
    const std::string before = [&] {
        auto d = r.Open(real);
        std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        return t;
    }();
    r.Option(7);
    r.list("lstFilePath").Clear();
    r.RunOn({made, real});
    for (const std::string& p : {made, real}) {
        SCOPED_TRACE(p);
        auto d = r.Open(p);
        EXPECT_EQ(d->Hyperlinks()->Count(), 0);
        if (p == real) EXPECT_EQ(d->Range()->Text(), before);
        d->Close(word::savechanges::DoNotSave);
    }
    EXPECT_EQ(PackageText(made, "word/_rels/document.xml.rels").find("orvanta.test"), std::string::npos);
}

}  // namespace
