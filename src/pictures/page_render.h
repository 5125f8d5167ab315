#pragma once
// The pages of a PDF file as pictures, through the poppler rasteriser. The page-image operation
// exports a document to a private PDF file and draws each page from it, so every page shows exactly
// what the engine lays out: its own header and footer, floating shapes and background included.
#include <memory>
#include <string>

#include "imaging/picture_saver.h"

namespace poppler {
class document;
}

namespace pictures {

class PdfPages {
public:
    // False when the file is no PDF the rasteriser can read (or is locked).
    bool Open(const std::string& path);
    int Count() const;
    // Page size in points; 0 x 0 for a page that does not exist.
    void Size(int index0, float& width, float& height) const;
    // The whole page at the scale in percent (100: one pixel per 1/96 inch) on white paper; an empty
    // raster when the page cannot be drawn.
    imaging::Raster Render(int index0, int scalePercent) const;
    // The same from the file at `path`, opened for the call alone: a page drawn on another thread than the one
    // that holds an open PdfPages.
    static imaging::Raster RenderFile(const std::string& path, int index0, int scalePercent);

    PdfPages();
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

private:
    std::unique_ptr<poppler::document> doc_;
};

}  // namespace pictures
