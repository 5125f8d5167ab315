// Watermarks in the program as main() composes it, with its office backend, played as a user plays
// it: the panel filled in, the operation queued, the documents added and the run started. Real .docx
// and .doc files of one section and of several; every document is reopened through the engine and,
// for .docx, its header parts are read from the package. The first page of some is rendered through
// the engine into build/screenshots/watermark/ to be looked at.
#include <gtest/gtest.h>

#include <set>

#include "headfoot/watermark.h"
#include "office_run.h"
#include "support/hand_made_docx.h"
#include "test_png.h"
#include "word/office/office_rtf_parts.h"

namespace {

using namespace headfoot_testing;

constexpr const char* kText = "14、水印--设置文字水印";
constexpr const char* kPicture = "15、水印--设置图片水印";
constexpr const char* kClear = "16、水印--清除水印";

struct Marks {
    int texts = 0, pictures = 0;
    std::set<std::string> anchors;  // the header paragraphs they stand in
    Strings others;                 // names of the header shapes that are no watermark
};

Marks Read(const word::Ptr<word::Document>& d) {
    Marks m;
    auto shapes = d->Sections()->Item(1)->Headers()->Item(1)->Shapes();
    for (long i = 1; i <= shapes->Count(); ++i) {
        auto s = shapes->Item(i);
        const long type = s->Type();
        if (!headfoot::IsWatermark(type, s->Name())) {
            m.others.push_back(s->Name());
            continue;
        }
        ++(type == word::shape::TextEffect ? m.texts : m.pictures);
        m.anchors.insert(Trim(s->Anchor()->Text()));
    }
    return m;
}

// The first paragraph of each header that a section shows of its own: the primary one, and the first
// page's and even pages' where its layout has them.
std::set<std::string> OwnHeaders(const word::Ptr<word::Document>& d) {
    std::set<std::string> out;
    const long n = d->Sections()->Count();
    for (long s = 1; s <= n; ++s) {
        auto sec = d->Sections()->Item(s);
        for (long item : {word::headerfooter::Primary, word::headerfooter::FirstPage, word::headerfooter::EvenPages}) {
            if (item == word::headerfooter::FirstPage && sec->PageSetup()->DifferentFirstPageHeaderFooter() != word::True)
                continue;
            if (item == word::headerfooter::EvenPages && sec->PageSetup()->OddAndEvenPagesHeaderFooter() != word::True)
                continue;
            auto h = sec->Headers()->Item(item);
            if (s > 1 && h->LinkToPrevious() == word::True) continue;
            const std::string t = h->Range()->Text();
            out.insert(Trim(t.substr(0, t.find('\r'))));
        }
    }
    return out;
}

fs::path ShotFolder() {
    const char* build = std::getenv("ORVANTA_BINARY_DIR");
    fs::path p = fs::path(build ? build : ".") / "screenshots" / "watermark";
    fs::create_directories(p);
    return p;
}

struct WatermarkRun : HeaderRun {
    // A document as the user has them: three sections (the second with a header of its own), or one.
    Strings Documents() {
        Strings all;
        all.push_back(MakeSections("三节.docx", word::format::XmlDocument));
        all.push_back(MakeSections("三节.doc", word::format::Document97));
        all.push_back(MakeSections("一节.docx", word::format::XmlDocument, 1));
        all.push_back(Copy("DiffFirstPageHeadFoot.doc"));
        all.push_back(Copy("headerPic.docx"));
        all.push_back(Copy("watermark.doc"));
        return all;
    }
    // Page one through the engine's PDF export and the rasteriser.
    void Render(const std::string& path, const std::string& shot) {
        auto d = Open(path);
        ASSERT_TRUE(d);
        const std::string pdf = (folder / (shot + ".pdf")).string();
        d->ExportAsFixedFormat(pdf, word::exportformat::Pdf);
        d->Close(word::savechanges::DoNotSave);
        const std::string out = (ShotFolder() / shot).string();
        testing_support::ShellOutput("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf + "' '" + out + "'");
        EXPECT_TRUE(fs::exists(out + ".png")) << out;
    }
};

// Sets one watermark over `paths`, queued alone.
void SetWatermark(WatermarkRun& f, const Strings& paths, const char* entry,
                  const std::function<void(WatermarkRun&)>& panel = {}) {
    f.list("lstPatchOpt", 1).Clear();
    f.list("lstFilePath").Clear();
    f.Choose(entry);
    if (panel) panel(f);
    if (entry != kClear) f.Click("cmdTxtTihuan", entry == kText ? 16 : 5);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{entry});
    f.RunOn(paths);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
}

TEST(WatermarkOffice, TextPictureAndClearingOnRealDocumentsOfOneAndSeveralSections) {
    WatermarkRun f;
    auto& maker = f;
    const Strings all = f.Documents();
    std::map<std::string, Strings> othersBefore;
    for (const auto& path : all) {
        auto d = maker.Open(path);
        ASSERT_TRUE(d) << path;
        othersBefore[path] = Read(d).others;
        d->Close(word::savechanges::DoNotSave);
    }
    {
        // The fixture's own watermark is known by its markup.
        auto d = maker.Open(all.back());
        const Marks own = Read(d);
        d->Close(word::savechanges::DoNotSave);
        ASSERT_EQ(own.texts + own.pictures, 1);
    }

    SetWatermark(f, all, kText, [](WatermarkRun& f) {
        f.get<ui::TextBox>("txtShuiY", 0).userType("奥凡达机密");
        f.dialogs.answerColor(0x0000C0);
        f.Click("cmdColor", 0);
    });
    for (const auto& path : all) {
        SCOPED_TRACE(path);
        auto d = maker.Open(path);
        ASSERT_TRUE(d);
        const Marks m = Read(d);
        EXPECT_EQ(m.pictures, 0);
        EXPECT_EQ(m.anchors, OwnHeaders(d));
        EXPECT_GE(m.texts, static_cast<int>(m.anchors.size()));
        EXPECT_EQ(m.others, othersBefore[path]);
        auto s = d->Sections()->Item(1)->Headers()->Item(1)->Shapes();
        for (long i = 1; i <= s->Count(); ++i) {
            auto shape = s->Item(i);
            if (shape->Type() != word::shape::TextEffect) continue;
            EXPECT_EQ(shape->TextEffect()->Text(), "奥凡达机密");
            EXPECT_EQ(shape->Fill()->ForeColor()->RGB(), 0x0000C0);
            EXPECT_FLOAT_EQ(shape->Fill()->Transparency(), 0.5f);
            EXPECT_FLOAT_EQ(shape->Rotation(), 315.0f);
            // Writer reads a .docx text effect of a page it has not laid out in its text's size; the
            // package's markup is checked below.
            if (fs::path(path).extension() != ".docx") EXPECT_NEAR(shape->Width(), 501.73f, 0.1f);
        }
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            const std::string headers = PackageText(path, R"(word/header\d*\.xml)");
            EXPECT_EQ(Count(headers, "<v:shape id=\"PowerPlusWaterMarkObject"), static_cast<std::size_t>(m.texts))
                << headers;
            EXPECT_EQ(Count(headers, "width:501.7pt"), static_cast<std::size_t>(m.texts));
            EXPECT_EQ(Count(headers, "rotation:315"), static_cast<std::size_t>(m.texts));
            EXPECT_NE(headers.find("奥凡达机密"), std::string::npos);
            EXPECT_EQ(headers.find("WordPictureWatermark"), std::string::npos);
        }
    }
    maker.Render(all[0], "text-docx-three-sections");
    maker.Render(all[1], "text-doc-three-sections");
    maker.Render(all[3], "text-doc-first-page");

    const std::string picture = (maker.folder / "标志.png").string();
    testing_support::WritePng(picture, 120, 60);
    SetWatermark(f, all, kPicture, [&](WatermarkRun& f) {
        f.dialogs.answerOpen(picture);
        f.Click("cmdOpenDlg", 3);
    });
    for (const auto& path : all) {
        SCOPED_TRACE(path);
        auto d = maker.Open(path);
        ASSERT_TRUE(d);
        const Marks m = Read(d);
        EXPECT_EQ(m.texts, 0);
        EXPECT_EQ(m.anchors, OwnHeaders(d));
        EXPECT_EQ(m.others, othersBefore[path]);
        auto s = d->Sections()->Item(1)->Headers()->Item(1)->Shapes();
        for (long i = 1; i <= s->Count(); ++i) {
            auto shape = s->Item(i);
            if (!headfoot::IsWatermark(shape->Type(), shape->Name())) continue;
            EXPECT_FLOAT_EQ(shape->PictureFormat()->Brightness(), 0.85f);
            EXPECT_NEAR(shape->Width(), 14.65f * 72 / 2.54f, 0.1f);
            EXPECT_NEAR(shape->Height(), shape->Width() / 2, 0.1f);
        }
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            const std::string headers = PackageText(path, R"(word/header\d*\.xml)");
            // Every header part that shows one holds it, washed out (a part may show a shared header again).
            const std::size_t parts = Count(headers, "id=\"WordPictureWatermark");
            EXPECT_GE(parts, static_cast<std::size_t>(m.pictures)) << headers;
            EXPECT_EQ(Count(headers, "<a:lum bright=\"70000\" contrast=\"-70000\"/>"), parts);
            EXPECT_EQ(headers.find("PowerPlusWaterMarkObject"), std::string::npos);
        }
    }
    maker.Render(all[0], "picture-docx-three-sections");
    maker.Render(all[1], "picture-doc-three-sections");

    SetWatermark(f, all, kClear);
    for (const auto& path : all) {
        SCOPED_TRACE(path);
        auto d = maker.Open(path);
        ASSERT_TRUE(d);
        const Marks m = Read(d);
        EXPECT_EQ(m.texts + m.pictures, 0);
        EXPECT_EQ(m.others, othersBefore[path]);
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            const std::string headers = PackageText(path, R"(word/header\d*\.xml)");
            EXPECT_EQ(headers.find("WordPictureWatermark"), std::string::npos);
            EXPECT_EQ(headers.find("PowerPlusWaterMarkObject"), std::string::npos);
        }
    }
}

TEST(WatermarkOffice, AMissingPictureLeavesTheOldWatermarkWithAProblemLine) {
    WatermarkRun f;
    const std::string path = f.Copy("watermark.doc");
    f.Choose(kPicture);
    f.get<ui::TextBox>("txtShuiY", 1).setText((f.folder / "没有.png").string());
    f.Click("cmdTxtTihuan", 5);
    f.RunOn({path});
    EXPECT_EQ(f.list("lstLog").items(),
              Strings{path + "\t图片水印" + headfoot::kWatermarkPictureUnusable});
    auto d = f.Open(path);
    const Marks m = Read(d);
    d->Close(word::savechanges::DoNotSave);
    EXPECT_EQ(m.texts + m.pictures, 1);
}

TEST(WatermarkOffice, ClearingADocumentWithoutWatermarksLeavesItsPagesAlone) {
    WatermarkRun f;
    const std::string path = (f.docs / "无页眉.docx").string();
    {
        auto d = f.maker->Documents()->Add();
        d->Range()->InsertAfter("只有正文");
        word::SaveAsArgs a;
        a.FileName = path;
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    ASSERT_EQ(PackageText(path, R"(word/header\d*\.xml)"), "");
    SetWatermark(f, {path}, kClear);
    // No header was switched on for the page.
    EXPECT_EQ(PackageText(path, R"(word/header\d*\.xml)"), "");
}

// An .rtf given the program's text watermark and then cleared of it: both runs write the file without a line,
// and the file itself (read as text) holds the watermark after the first and no trace of it after the second,
// with no field it did not have.
TEST(WatermarkOffice, AnRtfTakesTheTextWatermarkAndGivesItBack) {
    WatermarkRun f;
    const std::string path = f.MakeSections("一节.rtf", word::format::Rtf, 1);
    auto file = [&] { return testing_support::TempFolder::read(path); };
    const std::size_t fields = Count(file(), "\\field");
    SetWatermark(f, {path}, kText, [](WatermarkRun& f) { f.get<ui::TextBox>("txtShuiY", 0).userType("机密"); });
    const std::string marked = file();
    EXPECT_NE(marked.find(headfoot::kTextWatermarkName), std::string::npos) << marked;
    EXPECT_NE(marked.find("\\u26426"), std::string::npos);  // 机
    EXPECT_EQ(Count(marked, "\\field"), fields) << marked;
    SetWatermark(f, {path}, kClear);
    const std::string cleared = file();
    EXPECT_EQ(cleared.find(headfoot::kTextWatermarkName), std::string::npos) << cleared;
    EXPECT_EQ(cleared.find("\\u26426"), std::string::npos);
    EXPECT_NE(cleared.find("\\u31532"), std::string::npos);  // 第, the text stays
}

// Only a SHAPE field around one of the program's watermarks is taken apart; any other field stays as it is.
TEST(WatermarkOffice, OnlyTheWatermarksShapeFieldsAreWrittenBare) {
    const std::string mark = "{\\shp{\\*\\shpinst{\\sp{\\sn wzName}{\\sv PowerPlusWaterMarkObject1}}}}";
    const std::string box = "{\\shp{\\*\\shpinst{\\sp{\\sn wzName}{\\sv Text Box 1}}}}";
    auto field = [](const std::string& inst, const std::string& result) {
        return "{\\field{\\*\\fldinst " + inst + "}{\\fldrslt" + result + "}}";
    };
    struct Case {
        const char* name;
        std::string rtf, expected;
    } cases[] = {
        {"a watermark", "{\\rtf1 a" + field("SHAPE ", mark) + "b}", "{\\rtf1 a" + mark + "b}"},
        {"two, with switches", field("SHAPE  \\* MERGEFORMAT ", mark) + field("SHAPE ", mark), mark + mark},
        {"another shape", field("SHAPE ", box), field("SHAPE ", box)},
        {"another field", field("PAGE ", "{1}"), field("PAGE ", "{1}")},
        {"more than a shape", field("SHAPE ", mark + "x"), field("SHAPE ", mark + "x")},
        {"escaped text", "\\{\\field{\\*\\fldinst SHAPE }{\\fldrslt" + mark + "}}",
         "\\{\\field{\\*\\fldinst SHAPE }{\\fldrslt" + mark + "}}"},
        {"never closed", "{\\field{\\*\\fldinst SHAPE }{\\fldrslt" + mark, "{\\field{\\*\\fldinst SHAPE }{\\fldrslt" + mark},
    };
    for (const Case& c : cases) EXPECT_EQ(word::office::WithoutWatermarkShapeFields(c.rtf), c.expected) << c.name;
}

}  // namespace
