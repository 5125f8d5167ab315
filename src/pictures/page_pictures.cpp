#include "pictures/page_pictures.h"

#include <stdlib.h>

#include <cmath>
#include <future>
#include <system_error>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "engine/properties.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "imaging/picture_saver.h"
#include "pictures/page_render.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace pictures {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtensions[5] = {".png", ".jpg", ".gif", ".bmp", ".wmf"};
constexpr int kPagesAhead = 2;  // pages drawn ahead of the one being saved

void Log(engine::TaskContext& c, const std::string& message) {
    engine::LogDocError(c.mw.paths, engine::ProblemLine(c.file.Path, c.task.taskWord, message));
    c.failed = true;
}

std::string Key(const fs::path& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal().string() : p.string();
}

// A private folder for the exported PDF and, for the document of pictures, its page pictures; removed
// when the operation ends.
class TempFolder {
public:
    TempFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "orvanta-pages-XXXXXX").string();
        if (ec) pattern = "/tmp/orvanta-pages-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

imaging::PageGeometry ReadGeometry(word::ErrorModes& E, const word::Ptr<word::PageSetup>& ps) {
    imaging::PageGeometry g;
    if (!ps) return g;
    g.width = E.value(g.width, [&] { return ps->PageWidth(); });
    g.height = E.value(g.height, [&] { return ps->PageHeight(); });
    g.top = E.value(g.top, [&] { return ps->TopMargin(); });
    g.bottom = E.value(g.bottom, [&] { return ps->BottomMargin(); });
    g.left = E.value(g.left, [&] { return ps->LeftMargin(); });
    g.right = E.value(g.right, [&] { return ps->RightMargin(); });
    g.headerDistance = E.value(g.headerDistance, [&] { return ps->HeaderDistance(); });
    g.footerDistance = E.value(g.footerDistance, [&] { return ps->FooterDistance(); });
    return g;
}

// The page setup of every section, in order; an unreadable value keeps the default.
std::vector<imaging::PageGeometry> SectionGeometries(engine::TaskContext& c) {
    word::ErrorModes& E = c.E;
    std::vector<imaging::PageGeometry> out;
    word::Ptr<word::Sections> sections;
    E.step([&] { sections = c.doc->Sections(); });
    const long count = sections ? E.value(0L, [&] { return sections->Count(); }) : 0;
    for (long i = 1; i <= count; ++i) {
        word::Ptr<word::PageSetup> ps;
        E.step([&] { ps = sections->Item(i)->PageSetup(); });
        out.push_back(ReadGeometry(E, ps));
    }
    if (out.empty()) out.emplace_back();
    return out;
}

bool SameSize(const imaging::PageGeometry& g, float w, float h) {
    return std::fabs(g.width - w) < 2 && std::fabs(g.height - h) < 2;
}

// The section a page belongs to, found by walking the sections in page order: a page keeps the current
// section while its size matches, otherwise it belongs to the next section whose size it has. The page's
// own size always wins over the page setup's.
imaging::PageGeometry GeometryOfPage(const std::vector<imaging::PageGeometry>& sections, size_t& current, float w,
                                     float h) {
    if (!SameSize(sections[current], w, h)) {
        for (size_t k = current + 1; k < sections.size(); ++k)
            if (SameSize(sections[k], w, h)) {
                current = k;
                break;
            }
    }
    imaging::PageGeometry g = sections[current];
    if (w > 0 && h > 0) {
        g.width = w;
        g.height = h;
    }
    return g;
}

// The page setup of each page. The document's own page setup (its first section's) serves while the pages
// have its size; the sections are read only when a page of another size shows that they differ, as the
// engine reads a section's page setup far more slowly than the document's.
class PageGeometries {
public:
    explicit PageGeometries(engine::TaskContext& c) : c_(c) {
        word::Ptr<word::PageSetup> ps;
        c.E.step([&] { ps = c.doc->PageSetup(); });
        first_ = ReadGeometry(c.E, ps);
    }
    imaging::PageGeometry Of(float w, float h) {
        if (sections_.empty() && (SameSize(first_, w, h) || w <= 0 || h <= 0)) {
            imaging::PageGeometry g = first_;
            if (w > 0 && h > 0) g.width = w, g.height = h;
            return g;
        }
        if (sections_.empty()) sections_ = SectionGeometries(c_);
        return GeometryOfPage(sections_, current_, w, h);
    }

private:
    engine::TaskContext& c_;
    imaging::PageGeometry first_;
    std::vector<imaging::PageGeometry> sections_;
    size_t current_ = 0;
};

bool ExistingFolder(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(fs::path(folder), ec);
}

void PdfBranch(engine::TaskContext& c, const PagePictureSettings& s) {
    word::ErrorModes& E = c.E;
    // An engine that names its version and is older than the first with a PDF export.
    const std::string version = E.value(std::string(), [&] { return c.doc->Application()->Version(); });
    if (!version.empty() && base::Val(version) < 12) {
        c.mw.get<ui::ListBox>("lstLog").AddItem(c.file.Name + "\t" + msg::kVersionTooLow);
        return;
    }
    const fs::path out = FreeOutputPath(s.folder, OutputBaseName(c.file.Name), ".pdf");
    E.step([&] { c.doc->ExportAsFixedFormat(out.string(), word::exportformat::Pdf); });
    std::error_code ec;
    if (!fs::is_regular_file(out, ec) || fs::file_size(out, ec) == 0) Log(c, msg::kPdfFailed + out.string() + "！");
}

// The document of pictures: the pages in order, one picture each, in a new document whose page setup
// is that of the last page with the top and bottom margins brought inside the header and footer
// distances, saved as a Word 97 document.
void BuildPictureDocument(engine::TaskContext& c, const std::vector<fs::path>& pictures,
                          const imaging::PageGeometry& last, const fs::path& out) {
    word::ErrorModes& E = c.E;
    word::Ptr<word::Document> d;
    E.step([&] { d = c.app.Documents()->Add(); });
    if (!d) {
        Log(c, msg::kPictureDocFailed + out.string() + "！");
        return;
    }
    word::Ptr<word::PageSetup> ps;
    E.step([&] { ps = d->PageSetup(); });
    if (ps) {
        E.step([&] { ps->PageWidth(last.width); });
        E.step([&] { ps->PageHeight(last.height); });
        E.step([&] { ps->LeftMargin(last.left); });
        E.step([&] { ps->RightMargin(last.right); });
        E.step([&] { ps->TopMargin(last.top > last.headerDistance ? last.headerDistance - 5 : last.top); });
        E.step([&] { ps->BottomMargin(last.bottom > last.footerDistance ? last.footerDistance - 5 : last.bottom); });
    }
    // Each picture goes to the start of the text, so the last page goes in first.
    bool placed = true;
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
        placed &= E.step([&] { d->Range()->InlineShapes()->AddPicture(it->string(), word::False, word::True); });
    word::SaveAsArgs a;
    a.FileName = out.string();
    a.FileFormat = word::format::Document97;
    a.LockComments = word::False;
    a.Password = "";
    a.AddToRecentFiles = word::False;
    a.WritePassword = "";
    a.ReadOnlyRecommended = word::False;
    a.EmbedTrueTypeFonts = word::False;
    a.SaveNativePictureFormat = word::False;
    a.SaveFormsData = word::False;
    a.SaveAsAOCELetter = word::False;
    const bool saved = placed && E.step([&] { d->SaveAs(a); });
    E.step([&] { d->Close(word::savechanges::DoNotSave); });
    E.step([&] { c.doc->Activate(); });
    std::error_code ec;
    if (!saved || !fs::is_regular_file(out, ec)) {
        Log(c, msg::kPictureDocFailed + out.string() + "！");
        return;
    }
    // A folder run does not take the new document up as one of its own.
    c.mw.state.ConvertedFiles.insert(Key(out));
}

void PictureBranch(engine::TaskContext& c, const PagePictureSettings& first) {
    word::ErrorModes& E = c.E;
    form::MainWindow& mw = c.mw;
    const std::string statusText = mw.get<controls::ProgressBar>("pBar").Text();
    TempFolder temp;
    if (temp.path().empty()) {
        Log(c, msg::kPagesFailed);
        return;
    }
    const fs::path pdf = temp.path() / "pages.pdf";
    E.step([&] { c.doc->ExportAsFixedFormat(pdf.string(), word::exportformat::Pdf); });
    PdfPages pages;
    if (!pages.Open(pdf.string()) || pages.Count() == 0) {
        Log(c, msg::kPagesFailed);
        return;
    }
    PageGeometries geometries(c);
    const std::string base = OutputBaseName(c.file.Name);

    // One picture per page goes into a new folder of the output folder; the pictures of the document of
    // pictures stay in the private folder.
    fs::path pageFolder;
    if (first.documentOfPictures) {
        pageFolder = temp.path() / "pages";
    } else {
        pageFolder = FreeOutputPath(first.folder, base, "");
    }
    std::error_code ec;
    if (!fs::create_directory(pageFolder, ec) || ec) {
        Log(c, msg::kPageFolderFailed + pageFolder.string() + "！");
        return;
    }

    // Drawing a page is most of a page's time: the next pages are drawn ahead, each on a thread of its own
    // from the file, at the scale the panel shows when they are started. A page whose scale changed by its turn
    // is drawn again. Held after the private folder, so every drawing is through before the folder goes.
    const int count = pages.Count();
    auto scaleOf = [](const PagePictureSettings& s) { return s.format == 4 ? 100 : s.scale; };
    struct Ahead {
        int scale = 0;
        std::future<imaging::Raster> raster;
    };
    std::vector<Ahead> ahead(static_cast<size_t>(count));
    auto drawAhead = [&](int i, int scale) {
        if (i >= count) return;
        ahead[static_cast<size_t>(i)] = {scale, std::async(std::launch::async, [file = pdf.string(), i, scale] {
                                             return PdfPages::RenderFile(file, i, scale);
                                         })};
    };

    std::vector<fs::path> written;
    imaging::PageGeometry last;
    for (int i = 0; i < count; ++i) {
        // The panel may change while the pages are saved: each page takes the settings of its moment.
        const PagePictureSettings s = ReadPagePictureSettings(mw);
        for (int k = i + 1; k <= i + kPagesAhead; ++k)
            if (k < count && !ahead[static_cast<size_t>(k)].raster.valid()) drawAhead(k, scaleOf(s));
        float w = 0, h = 0;
        pages.Size(i, w, h);
        last = geometries.Of(w, h);
        const bool vector = s.format == 4;
        // The metafile holds the body alone, at its own size.
        imaging::PageCut cut = vector ? imaging::PageCut{false, false} : s.cut;
        Ahead& mine = ahead[static_cast<size_t>(i)];
        imaging::Raster drawn = mine.raster.valid() ? mine.raster.get() : imaging::Raster{};
        const imaging::Raster render =
            mine.scale == scaleOf(s) && drawn.width > 0 ? std::move(drawn) : pages.Render(i, scaleOf(s));
        const imaging::Raster picture = imaging::ComposePagePicture(render, last, cut);
        const std::string_view ext = PictureExtension(s.format);
        const fs::path file = pageFolder / (std::to_string(i + 1) + std::string(ext));
        const uint8_t quality = ext == ".jpg" ? 100 : 80;
        // The pictures of the document of pictures are read once by the engine and thrown away: written fast.
        const int32_t level = first.documentOfPictures ? 1 : 6;
        const imaging::SaveStatus status = imaging::SavePictureAsFormat(picture, file, ext, quality, 24, level);
        mw.pump.DoEvents();
        if (status == imaging::SaveStatus::Ok) {
            written.push_back(file);
            mw.Status(statusText + "  第" + std::to_string(i + 1) + "页生成图片，成功！");
        } else {
            Log(c, msg::kPageNotSaved + file.string() + "！");
        }
        mw.pump.DoEvents();
    }

    // The kind of output is the one the document began with: its pictures were written for it.
    if (first.documentOfPictures) {
        if (written.size() == static_cast<size_t>(pages.Count()))
            BuildPictureDocument(c, written, last, FreeOutputPath(first.folder, base, ".doc"));
        else
            Log(c, msg::kPictureDocFailed + FreeOutputPath(first.folder, base, ".doc").string() + "！");
    }
}

}  // namespace

PagePictureSettings ReadPagePictureSettings(const form::MainWindow& mw) {
    PagePictureSettings s;
    s.pdf = mw.get<controls::CheckBox>("chkPDF").Value() == 1;
    s.documentOfPictures = mw.get<controls::OptionButton>("optPicSave", 0).Value();
    s.format = 0;
    for (int i = 0; i < 5; ++i)
        if (mw.get<controls::OptionButton>("optPicFormat", i).Value()) {
            s.format = i;
            break;
        }
    s.cut.headerFooter = mw.get<controls::CheckBox>("chkPicSave", 0).Value() == 1;
    s.cut.margins = mw.get<controls::CheckBox>("chkPicSave", 1).Value() == 1;
    const double scale = base::Val(mw.get<ui::TextBox>("txtPicLen").Text());
    s.scale = scale <= 0 ? 0 : scale >= kMaxPictureScale ? kMaxPictureScale : static_cast<int>(std::lround(scale));
    s.folder = mw.get<ui::TextBox>("txtDirPathSave").Text();
    return s;
}

std::string_view PictureExtension(int format) {
    return format >= 0 && format < 5 ? kExtensions[format] : kExtensions[0];
}

std::string OutputBaseName(std::string_view fileName) {
    std::string base = engine::BaseName(fileName);
    if (base.empty() && fileName.size() > 1) base = std::string(fileName.substr(1));
    return base;
}

fs::path FreeOutputPath(const fs::path& folder, const std::string& stem, std::string_view extension) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string name = stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + std::string(extension);
        const fs::path p = folder / name;
        if (!fs::exists(fs::symlink_status(p, ec))) return p;
    }
}

void DocSavePageAsPic(engine::TaskContext& c) {
    word::ErrorModes& E = c.E;
    c.mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    const word::ErrorMode mode = E.mode();
    E.set(word::ErrorMode::Ignore);
    const PagePictureSettings s = ReadPagePictureSettings(c.mw);
    if (base::Trim(s.folder).empty()) {
        Log(c, msg::kNoOutputFolder);
    } else if (!ExistingFolder(s.folder)) {
        Log(c, msg::kOutputFolderMissing + s.folder + "！");
    } else if (s.pdf) {
        PdfBranch(c, s);
    } else if (s.scale <= 0) {
        Log(c, msg::kNoScale);
    } else {
        PictureBranch(c, s);
    }
    E.set(mode);
}

}  // namespace pictures
