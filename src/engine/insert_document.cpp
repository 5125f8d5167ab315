#include "engine/insert_document.h"

#include <filesystem>
#include <system_error>

#include "base/number.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

bool Selected(const form::MainWindow& mw, int index) {
    return mw.get<controls::OptionButton>("optInsert", index).Value();
}

// Two names of one file (a link, another spelling of the folder) count as the same file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

}  // namespace

void InsertDocument(TaskContext& ctx) {
    form::MainWindow& mw = ctx.mw;
    word::ErrorModes& E = ctx.E;
    const std::string insert = mw.get<ui::TextBox>("txtInsertFile").Text();
    mw.get<ui::Label>("lblCurrentFile").setCaption(ctx.file.Path);
    // A document inserted into itself would double on every run.
    if (SameFile(insert, ctx.file.Path)) {
        LogDocError(mw.paths, ProblemLine(ctx.file.Path, msg::kInsertItself));
        return;
    }
    word::Document& doc = *ctx.doc;
    E.step([&] { doc.Activate(); });
    word::Ptr<word::Selection> sel;
    E.step([&] { sel = doc.Application()->Selection(); });
    if (!sel) return;
    auto paragraphCount = [&] { return E.value(0L, [&] { return doc.Paragraphs()->Count(); }); };
    // The caret goes behind paragraph n: the paragraph selected whole, then collapsed to its end.
    auto behindParagraph = [&](long n) {
        E.step([&] { doc.Paragraphs()->Item(n)->Range()->Select(); });
        E.step([&] { sel->MoveRight(word::unit::Character, 1); });
    };
    auto atStart = [&] {
        E.step([&] { sel->MoveLeft(word::unit::Character, 1); });
        E.step([&] { sel->HomeKey(word::unit::Story); });
    };
    if (Selected(mw, 0)) atStart();
    if (Selected(mw, 1)) {
        E.step([&] { sel->MoveRight(word::unit::Character, 1); });
        E.step([&] { sel->EndKey(word::unit::Story); });
        E.step([&] { sel->TypeParagraph(); });
    }
    if (Selected(mw, 2)) {
        long n = base::CInt(base::Val(mw.get<ui::TextBox>("txtBNum").Text()));
        const long count = paragraphCount();
        if (n > count) n = count;
        behindParagraph(n);
    }
    if (Selected(mw, 3)) {
        const long count = paragraphCount();
        const long k = base::CInt(static_cast<double>(count) - base::Val(mw.get<ui::TextBox>("txtENum").Text()));
        // Counted from the end, a number at or past the paragraph count names the first paragraph: the
        // content goes before it.
        if (k < 1)
            atStart();
        else
            behindParagraph(k > count ? count : k);
    }
    if (mw.get<controls::CheckBox>("optInsertFile").Value() == 1)
        E.step([&] { sel->InsertBreak(word::brk::SectionContinuous); });
    word::InsertFileArgs args;
    args.FileName = insert;
    args.Range = "";
    args.ConfirmConversions = word::False;
    args.Link = word::False;
    args.Attachment = word::False;
    // A document that cannot be read is never passed over silently, whatever the mode in force.
    const word::ErrorMode mode = E.mode();
    E.set(word::ErrorMode::Ignore);
    const bool inserted = E.step([&] { sel->InsertFile(args); });
    E.set(mode);
    if (!inserted) {
        LogDocError(mw.paths, ProblemLine(ctx.file.Path, msg::kInsertUnreadable));
        ctx.failed = true;
    }
}

}  // namespace engine
