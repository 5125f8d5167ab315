// Pages per second of the page-image operation's two outputs on the real engine: documents of three
// pages each (made first, not timed), then for every document open, export and close:
//   PDF: the engine's PDF export into the output folder;
//   PNG: the export to a private PDF, each page rasterised at scale 100, cut to the header band and
//        written as PNG through the picture saver.
//   page_pictures_bench [documents=50]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../bench_load.h"
#include "imaging/page_compose.h"
#include "imaging/picture_saver.h"
#include "pictures/page_render.h"
#include "word/constants.h"
#include "word/office/office_application.h"

namespace fs = std::filesystem;

namespace {

// The steady clock never runs backwards, so a change of the system time during the bench cannot
// distort a figure.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The caller closes the returned document. Both timed loops do so without saving, so the PNG loop
// opens the same files as the PDF loop.
word::Ptr<word::Document> Open(word::Application& app, const fs::path& p) {
    word::OpenArgs o;
    o.FileName = p.string();
    o.Visible = word::False;
    return app.Documents()->Open(o);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 50;
    // The process id in the name keeps two benches running at once out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("orvanta_page_pictures_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "docs");
    fs::create_directories(root / "pdf");
    fs::create_directories(root / "png");
    // One engine makes the documents and serves both loops, so its start falls in neither timing.
    auto app = word::office::OfficeApplication::Create();

    std::string text;
    // The last paragraph gets no "\r": a new document already ends in a paragraph mark, and one
    // more would leave an empty paragraph.
    for (int i = 1; i <= 120; ++i) text += "第" + std::to_string(i) + "段：页面图片的正文。" + (i < 120 ? "\r" : "");
    for (int i = 0; i < n; ++i) {
        auto d = app->Documents()->Add();
        d->Range()->InsertAfter(text);
        d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text("页眉");
        word::SaveAsArgs a;
        a.FileName = (root / "docs" / ("d" + std::to_string(i) + ".docx")).string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }

    long pdfPages = 0;
    bench_load::Load pdfLoad = bench_load::Load::Starting();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        auto d = Open(*app, root / "docs" / ("d" + std::to_string(i) + ".docx"));
        const fs::path out = root / "pdf" / ("d" + std::to_string(i) + ".pdf");
        d->ExportAsFixedFormat(out.string(), word::exportformat::Pdf);
        d->Close(word::savechanges::DoNotSave);
        // Pages are counted from the exported file itself, so a PDF that cannot be opened adds
        // none. This reading is inside the timed span.
        pictures::PdfPages pages;
        if (pages.Open(out.string())) pdfPages += pages.Count();
    }
    const double pdfSeconds = Seconds(t0);
    pdfLoad.Ended();

    long pngPages = 0;
    double exportSeconds = 0, setupSeconds = 0, pictureSeconds = 0;
    bench_load::Load pngLoad = bench_load::Load::Starting();
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        auto d = Open(*app, root / "docs" / ("d" + std::to_string(i) + ".docx"));
        // Every document exports to this one path, so its pages must be rendered before the next
        // round writes there.
        const fs::path pdf = root / "png" / "pages.pdf";
        // The clock restarts for each step. Opening and closing the document fall between steps,
        // so the three sums come to less than the PNG total.
        auto phase = std::chrono::steady_clock::now();
        d->ExportAsFixedFormat(pdf.string(), word::exportformat::Pdf);
        exportSeconds += Seconds(phase);
        phase = std::chrono::steady_clock::now();
        // The geometry has to be read while the document is open; after the close, the picture
        // step works from the PDF and these numbers alone.
        auto ps = d->PageSetup();
        imaging::PageGeometry g;
        g.width = ps->PageWidth(), g.height = ps->PageHeight(), g.top = ps->TopMargin();
        g.bottom = ps->BottomMargin(), g.left = ps->LeftMargin(), g.right = ps->RightMargin();
        g.headerDistance = ps->HeaderDistance(), g.footerDistance = ps->FooterDistance();
        setupSeconds += Seconds(phase);
        d->Close(word::savechanges::DoNotSave);
        phase = std::chrono::steady_clock::now();
        pictures::PdfPages pages;
        // A skipped document adds no pages and nothing to the picture time, but its time stays in
        // the PNG total.
        if (!pages.Open(pdf.string())) continue;
        const fs::path folder = root / "png" / ("d" + std::to_string(i));
        fs::create_directories(folder);
        for (int p = 0; p < pages.Count(); ++p) {
            // Render counts pages from 0 and the file names from 1, so a three-page document gives
            // 1.png to 3.png.
            const imaging::Raster picture = imaging::ComposePagePicture(pages.Render(p, 100), g, {true, false});
            // Only pictures saved with Ok count, so failed saves lower the pages per second.
            if (imaging::SavePictureAsFormat(picture, folder / (std::to_string(p + 1) + ".png"), ".png") ==
                imaging::SaveStatus::Ok)
                ++pngPages;
        }
        pictureSeconds += Seconds(phase);
    }
    const double pngSeconds = Seconds(t0);
    pngLoad.Ended();

    std::printf("documents: %d\n", n);
    std::printf("PDF: %ld pages in %.2f s, %.1f pages/s, %s\n", pdfPages, pdfSeconds, pdfPages / pdfSeconds,
                pdfLoad.Text().c_str());
    std::printf("PNG: %ld pages in %.2f s, %.1f pages/s, %s\n", pngPages, pngSeconds, pngPages / pngSeconds,
                pngLoad.Text().c_str());
    std::printf("  of which export %.2f s, page setup %.2f s, render+cut+save %.2f s\n", exportSeconds, setupSeconds,
                pictureSeconds);
    app->Quit();
    // With an error code, a failed clean-up does not throw, and the bench still returns 0.
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
