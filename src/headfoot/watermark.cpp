#include "headfoot/watermark.h"

#include <string_view>

#include "controls/check_box.h"
#include "engine/picture_file.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "headfoot/header_footer.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace headfoot {

namespace {

using word::Ptr;
using Op = WatermarkWalk::Op;

// 2.95 cm and 17.7 cm, as single-precision points.
constexpr float kTextHeight = 83.62205f;
constexpr float kTextWidth = 501.7323f;
constexpr float kPictureHeightCm = 10.98f;
constexpr float kPictureWidthCm = 14.65f;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string SelectedEntry(const form::MainWindow& mw) {
    const auto& queue = mw.get<ui::ListBox>("lstPatchOpt", 1);
    return queue.List(queue.ListIndex());
}

int Check(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chkBack", index).Value();
}

Op OpOf(const std::string& optTask) {
    if (optTask == "文字水印") return Op::Text;
    if (optTask == "图片水印") return Op::Picture;
    if (optTask == "清除水印") return Op::Clear;
    return Op::None;
}

using engine::PictureUsable;

// Deletes the watermarks of a header's shape collection (which holds those of every header and
// footer), last first so that the walk does not skip one after a deletion.
void RemoveWatermarks(const Ptr<word::Shapes>& shapes) {
    for (long i = shapes->Count(); i >= 1; --i) {
        Ptr<word::Shape> s = shapes->Item(i);
        if (IsWatermark(s->Type(), s->Name())) s->Delete();
    }
}

// One section's call.
struct SectionCall {
    engine::TaskContext& c;
    const Ptr<word::Document>& doc;
    const Ptr<word::Section>& sec;
    WatermarkWalk& walk;
    long secIndex = 0;
    // From the picture's brightness and contrast on, failing steps are passed over (and noted).
    bool passOver = false;
    Ptr<word::Shape> current;

    word::Application& app() { return c.app; }

    template <class F>
    void step(F&& f) {
        if (!passOver) return f();
        if (!c.E.step(std::forward<F>(f))) walk.failed = true;
    }
    template <class F>
    bool test(F&& cond) {
        if (!passOver) return static_cast<bool>(cond());
        bool met = true;
        if (!c.E.step([&] { met = static_cast<bool>(cond()); })) walk.failed = true;
        return met;
    }

    void seek() {
        step([&] { doc->ActiveWindow()->ActivePane()->View()->SeekView(word::seek::CurrentPageHeader); });
    }
    bool unlinked(const Ptr<word::HeaderFooter>& hf) {
        return test([&] { return hf->LinkToPrevious() == word::False; });
    }
    Ptr<word::HeaderFooter> header(long n) {
        Ptr<word::HeaderFooter> hf;
        step([&] { hf = sec->Headers()->Item(n); });
        return hf;
    }
    // The section whose header n this section shows: itself, or the one its links lead back to.
    long owner(long n) {
        long k = secIndex;
        auto sections = doc->Range()->Sections();
        while (k > 1 && sections->Item(k)->Headers()->Item(n)->LinkToPrevious() != word::False) --k;
        return k;
    }

    void TextBlock(const Ptr<word::HeaderFooter>& hf, bool selectAgain) {
        auto& mw = c.mw;
        const auto& box = mw.get<ui::TextBox>("txtShuiY", 0);
        const ui::Font& f = box.font();
        if (selectAgain) hf->Range()->Select();
        Ptr<word::Shape> s = hf->Shapes()->AddTextEffect(0, box.Text(), f.Name, 1.0f, f.Bold ? word::True : word::False,
                                                         f.Italic ? word::True : word::False, 0.0f, 0.0f);
        // Named as the file formats name a text watermark, so other word processors and later runs know it.
        s->Name(kTextWatermarkName + std::to_string(++walk.named));
        s->Select();
        s->TextEffect()->NormalizedHeight(word::False);
        s->Line()->Visible(word::False);
        s->Fill()->Visible(word::True);
        s->Fill()->Solid();
        s->Fill()->ForeColor()->RGB(static_cast<long>(box.ForeColor()));
        s->Fill()->Transparency(Check(mw, 0) == 1 ? 0.5f : 0.0f);
        s->Rotation(Check(mw, 1) == 1 ? 315.0f : 0.0f);
        s->LockAspectRatio(word::True);
        s->Height(kTextHeight);
        s->Width(kTextWidth);
        s->WrapFormat()->AllowOverlap(word::True);
        s->WrapFormat()->Side(word::wrapside::Largest);
        s->WrapFormat()->Type(word::wraptype::None);
        s->RelativeHorizontalPosition(word::relh::Margin);
        s->RelativeVerticalPosition(word::relv::Margin);
        s->Left(word::shapepos::Center);
        s->Top(word::shapepos::Center);
    }

    void PictureBlock(const Ptr<word::HeaderFooter>& hf) {
        auto& mw = c.mw;
        step([&] { hf->Range()->Select(); });
        step([&] { hf->Range()->Select(); });
        const std::string file = mw.get<ui::TextBox>("txtShuiY", 1).Text();
        step([&] {
            current = hf->Shapes()->AddPicture(file, word::False, word::True);
            current->Name(kPictureWatermarkName + std::to_string(++walk.named));
        });
        step([&] { current->Select(); });
        const bool washout = Check(mw, 2) == 1;
        step([&] { current->PictureFormat()->Brightness(washout ? 0.85f : 0.5f); });
        step([&] { current->PictureFormat()->Contrast(washout ? 0.15f : 0.5f); });
        passOver = true;
        step([&] { current->LockAspectRatio(word::True); });
        step([&] { current->Height(app().CentimetersToPoints(kPictureHeightCm)); });
        step([&] { current->Width(app().CentimetersToPoints(kPictureWidthCm)); });
        step([&] { current->WrapFormat()->AllowOverlap(word::True); });
        step([&] { current->WrapFormat()->Side(word::wrapside::Largest); });
        step([&] { current->WrapFormat()->Type(word::wraptype::None); });
        step([&] { current->RelativeHorizontalPosition(word::relh::Margin); });
        step([&] { current->RelativeVerticalPosition(word::relv::Margin); });
        step([&] { current->Left(word::shapepos::Center); });
        step([&] { current->Top(word::shapepos::Center); });
    }

    // A header's shapes are those of every header and footer: once one clear went through, the later
    // headers have no watermark left, and walking the shapes again would only read them all once more.
    void ClearBlock(const Ptr<word::HeaderFooter>& hf) {
        hf->Range()->Select();
        if (walk.cleared) return;
        RemoveWatermarks(hf->Shapes());
        walk.cleared = true;
    }

    // One chosen header: reached by index (selected again for the text block), or by the selection.
    void Block(const Ptr<word::HeaderFooter>& hf, long n, bool indexed) {
        if (walk.op == Op::Clear) return ClearBlock(hf);
        // A header already given one through another section's link gets no second.
        long owns = secIndex;
        if (n == word::headerfooter::FirstPage && passOver) {
            if (!c.E.step([&] { owns = owner(n); })) walk.failed = true;
        } else if (n == word::headerfooter::FirstPage) {
            owns = owner(n);
        }
        if (!walk.given.insert({owns, n}).second) return;
        if (walk.op == Op::Text) return TextBlock(hf, indexed && n != word::headerfooter::FirstPage);
        PictureBlock(hf);
    }

    void Indexed(long n, bool always) {
        Ptr<word::HeaderFooter> hf = header(n);
        if (!always && !unlinked(hf)) return;
        Block(hf, n, true);
    }

    void SelectionRoute() {
        auto sel = [&] { return app().Selection()->HeaderFooter(); };
        if (!test([&] { return sel()->LinkToPrevious() == word::False; })) return;
        step([&] { sec->Range()->Select(); });
        seek();
        if (!test([&] { return sel()->LinkToPrevious() == word::False; })) return;
        seek();
        Ptr<word::HeaderFooter> hf;
        step([&] { hf = sel(); });
        step([&] { hf->Range()->Select(); });
        Block(hf, word::headerfooter::Primary, false);
    }

    void Run() {
        using word::headerfooter::EvenPages;
        using word::headerfooter::FirstPage;
        using word::headerfooter::Primary;
        secIndex = sec->Index();
        seek();
        const bool oddEven = sec->PageSetup()->OddAndEvenPagesHeaderFooter() == word::True;
        const bool firstPage = sec->PageSetup()->DifferentFirstPageHeaderFooter() == word::True;
        // Clearing passes over a linked first-page header like every other linked one.
        const bool firstAlways = walk.op != Op::Clear;
        if (oddEven) {
            Indexed(Primary, false);
            Indexed(EvenPages, false);
        } else {
            SelectionRoute();
        }
        if (firstPage) Indexed(FirstPage, firstAlways);
    }
};

}  // namespace

bool IsWatermark(long type, const std::string& name) {
    if (type != word::shape::TextEffect && type != word::shape::Picture) return false;
    return StartsWith(name, kTextWatermarkName) || StartsWith(name, kPictureWatermarkName);
}

WatermarkWalk StartWatermarks(engine::TaskContext& c, const Ptr<word::Document>& doc, const std::string& optTask) {
    WatermarkWalk walk;
    if (SelectedEntry(c.mw).find("水印") == std::string::npos) return walk;
    walk.op = OpOf(optTask);
    if (walk.op == Op::None) return walk;
    auto shapes = [&] { return doc->Range()->Sections()->Item(1)->Headers()->Item(1)->Shapes(); };
    if (walk.op == Op::Clear) {
        // A document without watermarks is left as it is: the header walk would give a page without a
        // header an empty one.
        long found = 0;
        const bool read = c.E.block([&] {
            auto all = shapes();
            for (long i = all->Count(); i >= 1; --i) {
                Ptr<word::Shape> s = all->Item(i);
                if (IsWatermark(s->Type(), s->Name())) ++found;
            }
        });
        if (read && found == 0) walk.op = Op::None;
        return walk;
    }
    if (walk.op == Op::Picture && !PictureUsable(c.mw.get<ui::TextBox>("txtShuiY", 1).Text())) {
        // The document keeps its old watermark.
        walk.refused = true;
        engine::LogDocError(c.mw.paths, engine::ProblemLine(c.file.Path, c.task.taskWord, kWatermarkPictureUnusable));
        c.failed = true;
        return walk;
    }
    // Once for the document: the sections' new watermarks then stay.
    const bool removed = c.E.block([&] { RemoveWatermarks(shapes()); });
    if (!removed) {
        // A new watermark beside an old one would be two.
        walk.failed = true;
        walk.refused = true;
    }
    return walk;
}

void tSY(engine::TaskContext& c, const Ptr<word::Document>& doc, const std::string&, const std::string&,
         const Ptr<word::Section>& docSec, WatermarkWalk& walk) {
    if (walk.op == Op::None || walk.refused) return;
    SectionCall call{c, doc, docSec, walk};
    if (!c.E.block([&] { call.Run(); })) walk.failed = true;
}

void EndWatermarks(engine::TaskContext& c, const WatermarkWalk& walk) {
    if (!walk.failed) return;
    engine::LogDocError(c.mw.paths, engine::ProblemLine(c.file.Path, c.task.taskWord,
                                                        walk.op == Op::Clear ? kWatermarkNotCleared : kWatermarkNotSet));
    c.failed = true;
}

}  // namespace headfoot
