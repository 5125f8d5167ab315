// Page pictures and PDF end to end in the program as main() composes it, with its office backend: the
// panel filled as a user fills it, a real three-page document turned into one picture per page in each
// format, each picture decoded by a reader of its own (libpng, libjpeg, giflib; ImageMagick for BMP and
// WMF) with the size its page setup gives, the document of pictures reopened, and the PDF whose page
// count pdfinfo reads.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "engine/run_state.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

std::string Command(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
    if (!p) return out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
    return out;
}
std::string Quoted(const fs::path& p) {
    std::string q = "'";
    for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Size {
    int width = 0, height = 0;
};
Size PngSize(const fs::path& p) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return {};
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return {};
    return {int(img.width), int(img.height)};
}
Size JpegSize(const fs::path& p) {
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return {};
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    std::vector<uint8_t> row(size_t(c.output_width) * c.output_components);
    while (c.output_scanline < c.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&c, rows, 1);
    }
    Size s{int(c.output_width), int(c.output_height)};
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return s;
}
Size GifSize(const fs::path& p) {
    int error = 0;
    GifFileType* g = DGifOpenFileName(p.c_str(), &error);
    if (!g) return {};
    Size s;
    if (DGifSlurp(g) == GIF_OK && g->ImageCount == 1) s = {g->SWidth, g->SHeight};
    DGifCloseFile(g, &error);
    return s;
}
// A metafile is measured at the 96 units per inch its header records.
Size IdentifySize(const fs::path& p) {
    Size s;
    if (std::sscanf(Command("identify -density 96 -format '%w %h' " + Quoted(p) + " 2>/dev/null").c_str(), "%d %d", &s.width,
                    &s.height) != 2)
        return {};
    return s;
}
int PdfPages(const fs::path& p) {
    const std::string info = Command("pdfinfo " + Quoted(p) + " 2>/dev/null");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

struct OfficeRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";
    fs::path out = folder / "输出";
    float pageWidth = 0, pageHeight = 0, left = 0, right = 0, headerDistance = 0, footerDistance = 0;

    OfficeRun() {
        fs::create_directories(docs);
        fs::create_directories(out);
        app::Form_Load(mw);
    }
    // Three pages of text with a header, saved as .docx; its page setup as the engine reads it.
    std::string ThreePages(const std::string& name) {
        auto d = maker->Documents()->Add();
        std::string text;
        for (int i = 1; i <= 120; ++i) text += "第" + std::to_string(i) + "段：页面图片的正文。" + (i < 120 ? "\r" : "");
        d->Range()->InsertAfter(text);
        d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text("页眉文字");
        auto ps = d->Sections()->Item(1)->PageSetup();
        pageWidth = ps->PageWidth();
        pageHeight = ps->PageHeight();
        left = ps->LeftMargin();
        right = ps->RightMargin();
        headerDistance = ps->HeaderDistance();
        footerDistance = ps->FooterDistance();
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Show() {
        get<ui::TabStrip>("sTab").userSelectTab(1);
        const tasks::CatalogueItem* item = tasks::ItemForText("7、word转图片或PDF");
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void Run(const Strings& paths) {
        list("lstPatchOpt", 1).Clear();
        Show();
        Click("cmdTxtTihuan", 29);
        ASSERT_EQ(list("lstPatchOpt", 1).items(), Strings{"7、word转图片或PDF"});
        auto& l = list("lstFilePath");
        l.Clear();
        for (const auto& p : paths) l.AddItem(p);
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
    Strings Problems() { return list("lstLog").items(); }
};

TEST(PagePicturesOffice, ThreePagesInEachFormatAPdfAndADocumentOfPictures) {
    OfficeRun f;
    const std::string doc = f.ThreePages("三页.docx");
    f.Show();
    f.dialogs.answerFolder(f.out.string());
    f.Click("cmdTxtTihuan", 30);
    ASSERT_EQ(f.get<ui::TextBox>("txtDirPathSave").Text(), f.out.string() + "/");

    // The PDF first: its page count is the number of pictures each format must give.
    f.get<controls::CheckBox>("chkPDF").userClick();
    f.Run({doc});
    EXPECT_EQ(f.Problems(), Strings{});
    ASSERT_TRUE(fs::exists(f.out / "三页.pdf"));
    EXPECT_EQ(PdfPages(f.out / "三页.pdf"), 3);
    f.get<controls::CheckBox>("chkPDF").userClick();

    // One picture per page, the whole page (header and margins): each format decoded on its own.
    f.get<controls::OptionButton>("optPicSave", 1).userClick();
    f.get<controls::CheckBox>("chkPicSave", 1).userClick();
    const double k = 96.0 / 72.0;
    struct Case {
        int option;
        const char* ext;
        Size (*read)(const fs::path&);
    };
    const Case cases[] = {{0, ".png", PngSize}, {1, ".jpg", JpegSize}, {2, ".gif", GifSize}, {3, ".bmp", IdentifySize}};
    int run = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        f.get<controls::OptionButton>("optPicFormat", c.option).userClick();
        f.Run({doc});
        EXPECT_EQ(f.Problems(), Strings{});
        const fs::path folder = f.out / (run == 1 ? std::string("三页") : "三页 (" + std::to_string(run) + ")");
        ++run;
        for (int page = 1; page <= 3; ++page) {
            const Size s = c.read(folder / (std::to_string(page) + c.ext));
            EXPECT_NEAR(s.width, f.pageWidth * k, 2) << page;
            EXPECT_NEAR(s.height, f.pageHeight * k, 2) << page;
        }
        EXPECT_FALSE(fs::exists(folder / (std::string("4") + c.ext)));
        // Kept in the build folder to be looked at.
        if (const char* bin = std::getenv("ORVANTA_BINARY_DIR")) {
            const fs::path shots = fs::path(bin) / "screenshots" / "page_pictures";
            fs::create_directories(shots);
            for (int page = 1; page <= 2; ++page)
                fs::copy_file(folder / (std::to_string(page) + c.ext),
                              shots / ("office_page" + std::to_string(page) + c.ext),
                              fs::copy_options::overwrite_existing);
        }
    }

    // The metafile holds the body alone at its own size; the content boxes are unticked for it.
    f.get<controls::CheckBox>("chkPicSave", 0).userClick();
    f.get<controls::OptionButton>("optPicFormat", 4).userClick();
    f.Run({doc});
    EXPECT_EQ(f.Problems(), Strings{});
    const fs::path wmf = f.out / ("三页 (" + std::to_string(run) + ")");
    for (int page = 1; page <= 3; ++page) {
        const Size s = IdentifySize(wmf / (std::to_string(page) + ".wmf"));
        if (const char* bin = std::getenv("ORVANTA_BINARY_DIR"); bin && page == 1)
            fs::copy_file(wmf / "1.wmf", fs::path(bin) / "screenshots" / "page_pictures" / "office_page1.wmf",
                          fs::copy_options::overwrite_existing);
        EXPECT_GT(s.width, 0) << page;
        EXPECT_NEAR(s.width, (f.pageWidth - f.left - f.right) * k, 3) << page;
    }

    // The document of pictures: the header band of each page, three pictures in the reopened document.
    f.get<controls::OptionButton>("optPicFormat", 0).userClick();
    f.get<controls::CheckBox>("chkPicSave", 0).userClick();
    f.get<controls::OptionButton>("optPicSave", 0).userClick();
    f.Run({doc});
    EXPECT_EQ(f.Problems(), Strings{});
    ASSERT_TRUE(fs::exists(f.out / "三页.doc"));
    word::OpenArgs o;
    o.FileName = (f.out / "三页.doc").string();
    o.Visible = word::False;
    auto d = f.maker->Documents()->Open(o);
    ASSERT_TRUE(d);
    auto pictures = d->Range()->InlineShapes();
    ASSERT_EQ(pictures->Count(), 3);
    EXPECT_NEAR(pictures->Item(1)->Width(), f.pageWidth - f.left - f.right, 3);
    EXPECT_NEAR(pictures->Item(1)->Height(), f.pageHeight - f.headerDistance - f.footerDistance, 3);
    d->Close(word::savechanges::DoNotSave);
    // The source is still the source.
    EXPECT_TRUE(fs::exists(doc));
}

}  // namespace
