// Documents to page pictures or PDF on the in-memory word processor, whose PDF export lays pages out
// with bars for text and coloured bars for the header and footer each page shows. In both runs: the
// page pictures in every format, the cut of each content option, the header of every page variant,
// the document of pictures, the output names that never replace a file, and every way a page or a
// file is not made giving its line.
#include "pictures/page_pictures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>

#include "controls/option_button.h"
#include "engine/folder_walk.h"
#include "engine_fixture.h"
#include "pictures/operations.h"
#include "pictures/page_render.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;

// 100 paragraphs: three pages of the stand-in layout (46 lines a page).
std::string ThreePages() {
    // Fills two pages and part of a third: 46 + 46 + 8 = 100 lines. The last paragraph gets no
    // "\r" because the document supplies its own final paragraph mark; another one would add an
    // empty paragraph.
    std::string t;
    for (int i = 1; i <= 100; ++i) t += "第" + std::to_string(i) + "段正文" + (i < 100 ? "\r" : "");
    return t;
}

// A decoded picture as rows of three-byte pixels without padding. Both sizes stay 0 when the file
// could not be read, so size checks fail instead of the reader.
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Gives the pixel as 0xRRGGBB. There is no range check, so callers keep x and y inside the
    // picture. At width 100, pixel (50, 5) starts at byte (5 * 100 + 50) * 3 = 1650.
    uint32_t at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};
Png ReadPng(const fs::path& p) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    Png out;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return out;
    // The format is chosen after the header is read, which fills in the file's own, and before the
    // buffer is sized, because PNG_IMAGE_SIZE depends on it.
    img.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    // A failed decode returns a fresh empty Png, so a half-filled buffer never leaves with a size.
    if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    return out;
}

// One setup for both kinds of run. Source() puts each document in the source folder and in the
// file list, so the same test body works whether Walk() goes through the list or the folder.
struct Fixture : EngineFixture {
    bool folderRun;
    fs::path src, out;
    std::vector<std::string> statuses;
    explicit Fixture(bool folderMode) : folderRun(folderMode) {
        pictures::AddOperations(services.operations);
        src = folder / "源";
        out = folder / "图片";
        fs::create_directories(src);
        fs::create_directories(out);
        Queue({"7、word转图片或PDF"});
        get("cmdPatch", 0).setEnabled(false);
        // Both folder boxes hold a path with its closing slash, the form in which the
        // missing-folder line below quotes it.
        SetText("txtDirPath", -1, src.string() + "/");
        SetText("txtDirPathSave", -1, out.string() + "/");
        // The progress text is overwritten as the run goes on, so it is sampled at each pump call;
        // tests search these samples for messages already gone from the bar when the run ends.
        pump.each([this](int) { statuses.push_back(get<controls::ProgressBar>("pBar").Text()); });
    }
    // The name may contain a subfolder, as in "二/报告.doc"; the caller creates that folder first.
    // The "源/" prefix has to match src, or a folder run would not meet the document.
    std::string Source(const std::string& name, const std::string& text = ThreePages(),
                       const std::function<void(word::Document&)>& setup = {}) {
        const std::string path = MakeDoc("源/" + name, text, setup);
        list("lstFilePath").AddItem(path);
        return path;
    }
    // Values set from code change only the button they are set on.
    void PerPage(int format) {
        get<controls::OptionButton>("optPicSave", 0).setValue(false);
        get<controls::OptionButton>("optPicSave", 1).setValue(true);
        // Visits all five buttons so that the earlier choice is cleared and one stays set. Indices
        // 0 to 4 stand for png, jpg, gif, bmp and wmf, the order PictureExtension uses.
        for (int i = 0; i < 5; ++i) get<controls::OptionButton>("optPicFormat", i).setValue(i == format);
    }
    // Hides the base Walk(), which still serves the list run; the folder run starts from the
    // source folder instead of the list.
    void Walk() {
        if (!folderRun) return EngineFixture::Walk();
        std::string strPath = src.string() + "/";
        engine::CheckFolder(mw, services, strPath);
    }
    // Lists the whole tree with folders marked by a closing slash, so comparing with an exact list
    // also catches leftover files and empty folders.
    std::vector<std::string> Files(const fs::path& root) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root))
            names.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
        // Directory iteration has no fixed order. The sort is by bytes, which puts "报告 (2).pdf"
        // before "报告.pdf", since a space comes before a dot.
        std::sort(names.begin(), names.end());
        return names;
    }
};

void WithHeader(word::Document& d) {
    auto s = d.Sections()->Item(1);
    s->Headers()->Item(word::headerfooter::Primary)->Range()->Text("页眉");
    s->Footers()->Item(word::headerfooter::Primary)->Range()->Text("页脚");
}

// The parameter goes to Fixture as folderMode: false runs the file list, true the folder walk, so
// each TEST_P body has to hold for both.
class PagePictures : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Runs, PagePictures, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Folder" : "List"; });

TEST(PagePictureNames, BaseNameExtensionAndTheFirstFreeName) {
    // Only the last extension is cut.
    EXPECT_EQ(pictures::OutputBaseName("report.final.doc"), "report.final");
    EXPECT_EQ(pictures::OutputBaseName("无扩展名"), "无扩展名");
    // Cutting at the leading dot would leave an empty name, so the letters after it become the
    // name.
    EXPECT_EQ(pictures::OutputBaseName(".doc"), "doc");
    const char* exts[] = {".png", ".jpg", ".gif", ".bmp", ".wmf"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pictures::PictureExtension(i), exts[i]);
    testing_support::TempFolder t;
    EXPECT_EQ(pictures::FreeOutputPath(t.path(), "报告", ".pdf"), t / "报告.pdf");
    t.write("报告.pdf");
    t.write("报告 (2).pdf");
    // Numbering starts at 2 and passes over taken names: the plain name and (2) exist, so (3) is
    // the first free one.
    EXPECT_EQ(pictures::FreeOutputPath(t.path(), "报告", ".pdf"), t / "报告 (3).pdf");
    fs::create_directory(t / "报告");
    // With no extension the name is that of a folder. The existing folder counts as taken, while
    // "报告 (2).pdf" does not block "报告 (2)", because names are compared with their extension.
    EXPECT_EQ(pictures::FreeOutputPath(t.path(), "报告", ""), t / "报告 (2)");
}

TEST_P(PagePictures, EachPageBecomesAPictureInTheChosenFormatInANewFolderNamedAfterTheDocument) {
    struct Case {
        int format;
        const char* ext;
        // The first bytes a file of this format must have. Its length decides how much of the file
        // is compared, so a picture merely renamed to the extension fails.
        std::string magic;
    };
    const Case cases[] = {{0, ".png", "\x89PNG"}, {1, ".jpg", "\xFF\xD8\xFF"}, {2, ".gif", "GIF8"},
                          {3, ".bmp", "BM"},      {4, ".wmf", "\xD7\xCD\xC6\x9A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        Fixture f(GetParam());
        f.Source("报告.doc", ThreePages(), WithHeader);
        f.PerPage(c.format);
        // A metafile holds the body alone, so the header and margin boxes are both cleared for it.
        if (c.format == 4) {
            f.Tick("chkPicSave", 0, 0);
            f.Tick("chkPicSave", 1, 0);
        }
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{});
        const std::string e = c.ext;
        // The exact list also shows that no fourth page and no intermediate file is left in the
        // output folder.
        EXPECT_EQ(f.Files(f.out), (std::vector<std::string>{"报告/", "报告/1" + e, "报告/2" + e, "报告/3" + e}));
        for (int page = 1; page <= 3; ++page)
            EXPECT_EQ(testing_support::TempFolder::read(f.out / "报告" / (std::to_string(page) + e)).substr(0, c.magic.size()),
                      c.magic);
        const std::string last = "  第3页生成图片，成功！";
        ASSERT_FALSE(f.statuses.empty());
        EXPECT_TRUE(std::any_of(f.statuses.begin(), f.statuses.end(), [&](const std::string& s) {
            // Compares the end of the text, since other text comes before the page message; the
            // length test comes first so that the subtraction cannot wrap below zero.
            return s.size() >= last.size() && s.compare(s.size() - last.size(), last.size(), last) == 0;
        }));
    }
}

TEST_P(PagePictures, TheContentOptionsCutTheHeaderBandTheBodyOrTheWholePageAtTheScale) {
    struct Case {
        // The header and margin ticks as 0 or 1, and the scale in percent as typed into the box.
        int header, margins, scale;
        double width, height;  // points of the stand-in's A4 page kept
    };
    // Page 595.3 x 841.9, margins 72/72/90/90, header 42.55, footer 49.6.
    const Case cases[] = {
        {1, 0, 100, 595.3 - 180, 841.9 - 42.55 - 49.6},
        {0, 0, 100, 595.3 - 180, 841.9 - 144},
        {1, 1, 100, 595.3, 841.9},
        {1, 1, 50, 595.3, 841.9},
        {1, 0, 200, 595.3 - 180, 841.9 - 42.55 - 49.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.header << c.margins << " " << c.scale);
        Fixture f(GetParam());
        f.Source("a.docx", ThreePages(), WithHeader);
        f.PerPage(0);
        f.Tick("chkPicSave", 0, c.header);
        f.Tick("chkPicSave", 1, c.margins);
        f.SetText("txtPicLen", -1, std::to_string(c.scale));
        f.Walk();
        const Png p = ReadPng(f.out / "a" / "2.png");
        // Pixels per point: 96 pixels to 72 points, times the scale. The first case keeps 415.3 x
        // 749.75 points, about 554 x 1000 pixels at 100; the last doubles that to about 1107 x
        // 1999.
        const double k = c.scale / 100.0 * 96 / 72;
        EXPECT_NEAR(p.width, c.width * k, 2);
        EXPECT_NEAR(p.height, c.height * k, 2);
        // The header bar is in the picture exactly when the header is.
        bool grey = false;
        // Looks through the top 60 points, which reach past the header distance of 42.55 when the
        // whole page is kept. The bound on y keeps the scan inside a shorter picture, and both
        // greys are accepted because half intensity, 127.5, can round either way.
        for (int x = 0; x < p.width && !grey; ++x)
            for (int y = 0; y < std::min(p.height, int(60 * k)); ++y)
                if (p.at(x, y) == 0x7F7F7F || p.at(x, y) == 0x808080) grey = true;
        EXPECT_EQ(grey, c.header == 1);
    }
}

TEST_P(PagePictures, EveryPageShowsItsOwnHeaderVariantNotOnlyThePrimary) {
    Fixture f(GetParam());
    // Three pages are enough to show each variant once: page 1 takes the first-page header, page 2
    // the even one and page 3 the primary one.
    f.Source("首页.doc", ThreePages(), [](word::Document& d) {
        auto s = d.Sections()->Item(1);
        s->PageSetup()->DifferentFirstPageHeaderFooter(word::True);
        s->PageSetup()->OddAndEvenPagesHeaderFooter(word::True);
        s->Headers()->Item(word::headerfooter::Primary)->Range()->Text("奇数页页眉");
        s->Headers()->Item(word::headerfooter::FirstPage)->Range()->Text("首页页眉");
        s->Headers()->Item(word::headerfooter::EvenPages)->Range()->Text("偶数页页眉");
    });
    f.PerPage(0);
    f.Walk();
    // The band from the header distance: its first rows hold the header bar.
    const uint32_t want[] = {0xFF0000, 0x0000FF, 0x7F7F7F};  // first page, even page, primary
    for (int page = 1; page <= 3; ++page) {
        const Png p = ReadPng(f.out / "首页" / (std::to_string(page) + ".png"));
        // Stops before the pixel read below when the picture is missing or too narrow for x = 50.
        ASSERT_GT(p.width, 100);
        const uint32_t got = p.at(50, 5);
        EXPECT_TRUE(got == want[page - 1] || (want[page - 1] == 0x7F7F7F && got == 0x808080))
            << page << " " << std::hex << got;
    }
}

TEST_P(PagePictures, APageOfALaterSectionIsCutByThatSectionsPageSetup) {
    Fixture f(GetParam());
    f.Source("两节.doc", "第一节", [](word::Document& d) {
        // The selection belongs to the application, not to the document, so the document is made
        // active before the break and the text are typed at its end.
        d.Activate();
        auto sel = d.Application()->Selection();
        sel->EndKey(word::unit::Story);
        sel->InsertBreak(word::brk::SectionNextPage);
        sel->TypeText("第二节");
        auto ps = d.Sections()->Item(2)->PageSetup();
        // The second section is turned to landscape with a left margin of its own, so a cut using
        // the first section's setup gives other sizes.
        ps->PageWidth(841.9f);
        ps->PageHeight(595.3f);
        ps->LeftMargin(40);
    });
    f.PerPage(0);
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{});
    const double k = 96.0 / 72;
    const Png one = ReadPng(f.out / "两节" / "1.png"), two = ReadPng(f.out / "两节" / "2.png");
    EXPECT_NEAR(one.width, (595.3 - 180) * k, 2);
    // 841.9 - 40 - 90 = 711.9 points, about 949 pixels. With the first section's left margin of 90
    // it would be about 883, well outside the tolerance.
    EXPECT_NEAR(two.width, (841.9 - 40 - 90) * k, 2);
    EXPECT_NEAR(two.height, (595.3 - 42.55 - 49.6) * k, 2);
}

TEST_P(PagePictures, TheDocumentOfPicturesHoldsThePagesInOrderAndLeavesNoPictureFiles) {
    Fixture f(GetParam());
    // The save options stay at their initial values, which choose the document of pictures with
    // the header band.
    f.Source("合同.doc", ThreePages(), WithHeader);
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{});
    EXPECT_EQ(f.Files(f.out), std::vector<std::string>{"合同.doc"});
    // A second application opens the saved file, so the checks see what was written to disk.
    auto reader = word::sim::CreateApplication();
    word::OpenArgs o;
    o.FileName = (f.out / "合同.doc").string();
    auto d = reader->Documents()->Open(o);
    ASSERT_TRUE(d);
    auto shapes = d->InlineShapes();
    ASSERT_EQ(shapes->Count(), 3);
    // Each picture is as wide as the text and as high as the band from header to footer.
    EXPECT_NEAR(shapes->Item(1)->Width(), 595.3 - 180, 2);
    // 841.9 - 42.55 - 49.6 = 749.75 points. The reduced margins checked next leave 10 points more
    // than this on a page of the same height, so each picture fits on its own page.
    EXPECT_NEAR(shapes->Item(3)->Height(), 841.9 - 42.55 - 49.6, 2);
    // The top and bottom margins come inside the header and footer distances.
    EXPECT_NEAR(d->PageSetup()->TopMargin(), 42.55 - 5, 0.01);
    EXPECT_NEAR(d->PageSetup()->BottomMargin(), 49.6 - 5, 0.01);
    d->Close();
    EXPECT_TRUE(std::any_of(f.statuses.begin(), f.statuses.end(),
                            [](const std::string& s) { return s.find("  第3页生成图片，成功！") != std::string::npos; }));
}

TEST_P(PagePictures, OutputsWithTheSameBaseNameNeverReplaceEachOtherOrTheSource) {
    Fixture f(GetParam());
    fs::create_directories(f.src / "二");
    // The three sources differ in folder or extension but share the base name "报告", so all of them
    // ask for the same PDF name.
    const std::string first = f.Source("报告.doc", "一");
    const std::string second = f.Source("二/报告.doc", "二");
    f.Source("报告.docx", "三");
    f.Tick("chkPDF", -1, 1);
    f.Walk();
    EXPECT_EQ(f.ErrLines(), std::vector<std::string>{});
    EXPECT_EQ(f.Files(f.out), (std::vector<std::string>{"报告 (2).pdf", "报告 (3).pdf", "报告.pdf"}));
    // Each is the real PDF of its own document.
    std::vector<std::string> texts;
    for (const char* n : {"报告.pdf", "报告 (2).pdf", "报告 (3).pdf"}) {
        pictures::PdfPages pages;
        ASSERT_TRUE(pages.Open((f.out / n).string())) << n;
        EXPECT_EQ(pages.Count(), 1);
        const std::string bytes = testing_support::TempFolder::read(f.out / n);
        // Takes the text after the ten characters of the marker; one of these Chinese characters
        // is three bytes in UTF-8.
        texts.push_back(bytes.substr(bytes.find("stand-in: ") + 10, 3));
    }
    // Which document gets which number depends on the order of the run, so the texts are compared
    // as a sorted set. Byte order puts "三" before "二".
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"一", "三", "二"}));

    // The document of pictures written into the source's own folder: the source stays.
    Fixture g(GetParam());
    const std::string source = g.Source("协议.doc", "原文");
    // The output name "协议.doc" is already taken by the source here, so the result has to move on
    // to "协议 (2).doc".
    g.SetText("txtDirPathSave", -1, g.src.string() + "/");
    g.Walk();
    EXPECT_EQ(g.ErrLines(), std::vector<std::string>{});
    EXPECT_EQ(g.DocText(source), "原文\r");
    EXPECT_TRUE(fs::exists(g.src / "协议 (2).doc"));
    // One entry for one source: the document written into the folder being walked is not counted
    // as a further source.
    EXPECT_EQ(g.state.ConvertedFiles.size(), 1u);
}

TEST_P(PagePictures, APageNotWrittenGivesItsLineAndIsNeverReportedDone) {
    Fixture f(GetParam());
    const std::string doc = f.Source("坏页.doc");
    f.PerPage(0);
    // Once page 1 is saved, the name of page 2 is taken by a folder that is not empty.
    f.pump.each([&](int) {
        f.statuses.push_back(f.get<controls::ProgressBar>("pBar").Text());
        // A folder with something in it cannot be replaced by a file, so saving page 2 must fail.
        // It is made only after page 1 exists because the output folder has to be created by the
        // run itself.
        if (fs::exists(f.out / "坏页" / "1.png")) fs::create_directories(f.out / "坏页" / "2.png" / "x");
    });
    f.Walk();
    const auto lines = f.ErrLines();
    // One failed page gives one line, and the last check shows that the pages after it are still
    // made.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], doc + "\tword转图片" + pictures::msg::kPageNotSaved + (f.out / "坏页" / "2.png").string() + "！");
    for (const std::string& s : f.statuses) EXPECT_EQ(s.find("第2页生成图片，成功！"), std::string::npos) << s;
    EXPECT_TRUE(fs::exists(f.out / "坏页" / "3.png"));
}

TEST_P(PagePictures, ARunThatCannotWriteSaysWhyForEachDocument) {
    {  // no output folder
        Fixture f(GetParam());
        const std::string doc = f.Source("a.doc", "x");
        f.SetText("txtDirPathSave", -1, (f.folder / "不存在").string() + "/");
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\tword转图片" + pictures::msg::kOutputFolderMissing +
                                                         (f.folder / "不存在").string() + "/！"});
    }
    {  // a scale of 0 from a loaded settings file
        Fixture f(GetParam());
        const std::string doc = f.Source("a.doc", "x");
        f.SetText("txtPicLen", -1, "0");
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\tword转图片" + pictures::msg::kNoScale});
        // The scale is refused before anything is created, so not even the document's folder
        // appears.
        EXPECT_EQ(f.Files(f.out), std::vector<std::string>{});
    }
    {  // an engine too old for PDF: the line goes straight to the problem list
        Fixture f(GetParam());
        f.version = "11.0";
        f.Source("旧.doc", "x");
        f.Tick("chkPDF", -1, 1);
        f.Walk();
        // This line carries the file name alone, not the full path the other failures give, and is
        // read from the list on the form instead of ErrLines().
        EXPECT_EQ(f.list("lstLog").items(), std::vector<std::string>{std::string("旧.doc\t") + pictures::msg::kVersionTooLow});
        EXPECT_EQ(f.Files(f.out), std::vector<std::string>{});
    }
    {  // an export the engine refuses
        Fixture f(GetParam());
        // Makes the engine's export call fail. Page pictures are made from that export, so a
        // picture run fails as well as a PDF run.
        f.onCreate = [](word::sim::SimApplication& app) { app.engine().failCall("Document.ExportAsFixedFormat"); };
        const std::string doc = f.Source("b.doc", "x");
        f.PerPage(0);
        f.Walk();
        EXPECT_EQ(f.ErrLines(), std::vector<std::string>{doc + "\tword转图片" + pictures::msg::kPagesFailed});
        // The failure leaves no empty folder named after the document.
        EXPECT_EQ(f.Files(f.out), std::vector<std::string>{});
    }
}

}  // namespace
