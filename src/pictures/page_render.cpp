/*
 * Reads a PDF through poppler and turns single pages into rasters. A successful Open leaves a
 * document in doc_, and Count, Size and Render work from it, giving zero or an empty raster when
 * there is none. Page indexes start at 0. RenderFile opens a document of its own, so it shares no
 * state with an open PdfPages.
 */
#include "pictures/page_render.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cstring>

#include "imaging/page_compose.h"

namespace pictures {

PdfPages::PdfPages() = default;
// Defined here, where poppler::document is a complete type, as the unique_ptr needs that to delete
// it.
PdfPages::~PdfPages() = default;

bool PdfPages::Open(const std::string& path) {
    doc_.reset(poppler::document::load_from_file(path));
    // A locked document is dropped, so a non-null doc_ means the pages can be read.
    if (doc_ && doc_->is_locked()) doc_.reset();
    return doc_ != nullptr;
}

int PdfPages::Count() const {
    return doc_ ? doc_->pages() : 0;
}

void PdfPages::Size(int index0, float& width, float& height) const {
    width = height = 0;
    if (!doc_ || index0 < 0 || index0 >= doc_->pages()) return;
    std::unique_ptr<poppler::page> page(doc_->create_page(index0));
    if (!page) return;
    const poppler::rectf r = page->page_rect(poppler::media_box);
    // The box is that of the unturned page, so a quarter turn swaps the sides: 595 x 842 points
    // becomes 842 x 595.
    const bool turned = page->orientation() == poppler::page::landscape || page->orientation() == poppler::page::seascape;
    width = static_cast<float>(turned ? r.height() : r.width());
    height = static_cast<float>(turned ? r.width() : r.height());
}

imaging::Raster PdfPages::Render(int index0, int scalePercent) const {
    if (!doc_ || index0 < 0 || index0 >= doc_->pages() || scalePercent <= 0) return {};
    std::unique_ptr<poppler::page> page(doc_->create_page(index0));
    if (!page) return {};
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_image_format(poppler::image::format_argb32);
    // A point is 1/72 inch, so 100 per cent gives 96 dpi and 200 per cent 192.
    const double dpi = imaging::PixelsPerPoint(scalePercent) * 72.0;
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) return {};
    imaging::Raster out(image.width(), image.height());
    const char* data = image.const_data();
    for (int y = 0; y < out.height; ++y) {
        // bytes_per_row may include padding, so rows are found by bytes and not by width.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * image.bytes_per_row());
        // On white paper the page is opaque: the colour channels are the picture.
        for (int x = 0; x < out.width; ++x) out.at(x, y) = row[x] & 0xFFFFFF;
    }
    return out;
}

imaging::Raster PdfPages::RenderFile(const std::string& path, int index0, int scalePercent) {
    PdfPages own;
    return own.Open(path) ? own.Render(index0, scalePercent) : imaging::Raster{};
}

}  // namespace pictures
