#include "engine/merge_documents.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "engine/run_state.h"
#include "engine/verified_save.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/constants.h"
#include "word/inventory.h"

namespace fs = std::filesystem;

namespace engine {

std::string msg::MergeIntoItself(const std::string& target) {
    return "   × 不能把文档合并到" + target + "文件自身！";
}

namespace {

// Two names of one file (a link, another spelling of the folder) count as the same file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

// What identifies an inserted text: its first few lines with more than blanks in them, each cut short. Any one
// of them found is enough: a line may begin with a field whose result the engine writes anew.
std::vector<std::string> ProbesOf(const std::string& inserted) {
    std::vector<std::string> out;
    std::string line;
    auto take = [&] {
        const std::string t = base::Trim(line);
        line.clear();
        if (t.empty()) return;
        std::u32string chars = base::ToUtf32(t);
        if (chars.size() > 16) chars.resize(16);
        out.push_back(base::FromUtf32(chars));
    };
    for (char ch : inserted) {
        if (out.size() == 3) return out;
        // Paragraph, page and line marks, cell ends, tabs and the engine's object marks end a line.
        if (static_cast<unsigned char>(ch) < 0x20)
            take();
        else
            line += ch;
    }
    if (out.size() < 3) take();
    return out;
}

// The member's own file holds text, by the readers that need no engine (Word packages and .rtf files); a
// format only the engine reads is taken at its word.
bool FileHoldsText(const std::string& path) {
    word::Inventory inv = word::ReadPackageInventory(path);
    if (!inv.read) inv = word::ReadRtfInventory(path);
    if (!inv.read) return false;
    return std::any_of(inv.paragraphs.begin(), inv.paragraphs.end(),
                       [](const std::string& p) { return !base::Trim(p).empty(); });
}

bool OwnerCanWrite(const std::string& path) {
    std::error_code ec;
    return (fs::status(path, ec).permissions() & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

MergeRun::MergeRun(form::MainWindow& mw, EngineServices& services, DocumentRoad& road)
    : mw_(mw), services_(services), road_(road) {
    E.set(word::ErrorMode::Ignore);
    savedBatch_ = services_.mergeBatch;
    savedTarget_ = services_.mergeTarget;
    savedRun_ = services_.mergeRun;
    services_.mergeRun = this;
    // Hooks a caller set itself stay in place.
    if (!services_.mergeBatch)
        services_.mergeBatch = [this](const std::function<bool()>& replaceEngine) { Batch(replaceEngine); };
    auto& t = services_.mergeTarget;
    if (!t.isOpen) t.isOpen = [this] { return IsOpen(); };
    if (!t.saveAndClose) t.saveAndClose = [this] { SaveAndClose(); };
    if (!t.reopen) t.reopen = [this] { Reopen(); };
    if (!t.holds) t.holds = [this](const std::string& path) { return Holds(path); };
    if (!t.lost) t.lost = [this] { EngineLost(); };
}

MergeRun::~MergeRun() {
    services_.mergeBatch = savedBatch_;
    services_.mergeTarget = savedTarget_;
    services_.mergeRun = savedRun_;
}

void MergeDocuments(TaskContext& ctx) {
    if (ctx.merge) {
        ctx.merge->Entry(ctx);
        return;
    }
    // Without a run's merge only the mark is left.
    ctx.mw.state.MergePending = -1;
}

void MergeRun::Status(const std::string& text) {
    mw_.get<controls::ProgressBar>("pBar").setText(text);
}

bool MergeRun::TargetChecks(const std::string& target, bool listRun) {
    auto line = [&](const char* message) { LogDocError(mw_.paths, ProblemLine(target, message)); };
    std::error_code ec;
    if (target.empty() || !fs::is_regular_file(fs::path(target), ec)) {
        line(listRun ? msg::kMissing : msg::kMergeTargetMissing);
        return false;
    }
    const std::string upper = base::UCase(target);
    const std::string last4 = base::Right(upper, 4), last5 = base::Right(upper, 5);
    if (last4 != ".DOC" && last4 != ".RTF" && last4 != ".TXT" && last5 != ".DOCX" && last5 != ".DOCM") return true;
    word::Application* app = road_.application();
    auto tooOld = [&] { return app && E.test([&] { return base::Val(app->Version()) < 12; }); };
    if (last5 == ".DOCX" && tooOld()) {
        line(listRun ? msg::kDocxVersion : msg::kMergeDocxVersion);
        return false;
    }
    if (last5 == ".DOCM" && tooOld()) {
        line(listRun ? msg::kDocmVersion : msg::kMergeDocmVersion);
        return false;
    }
    if (listRun && fs::path(target).filename().string().starts_with("~$")) {
        line(msg::kMergeIntoOwnerFile);
        return false;
    }
    return true;
}

void MergeRun::RestoreTargetFile() {
    if (timeKept_) services_.setWriteTime(path_, keptTime_);
    if (readOnlyMark_) {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_write, fs::perm_options::remove, ec);
        if (ec) LogDocError(mw_.paths, ProblemLine(path_, msg::kAttributeNotRestored));
        readOnlyMark_ = false;
    }
}

bool MergeRun::OpenTarget(const std::string& target) {
    word::Application* app = road_.application();
    if (!app) return false;
    if (path_ != target) timeKept_ = false;
    path_ = target;
    // Its own time, read once: a reopen after the run's own save must not take the save's time.
    if (!timeKept_) timeKept_ = services_.getWriteTime(target, keptTime_);
    if (!OwnerCanWrite(target)) {
        std::error_code ec;
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec) {
            LogDocError(mw_.paths, ProblemLine(target, msg::kAttributeNotCleared));
            return false;
        }
        readOnlyMark_ = true;
    }
    E.step([&] { target_ = app->Documents()->Open(RunOpenArgs(mw_, target)); });
    if (!target_) {
        // Nothing was written to it: its attribute goes back at once.
        RestoreTargetFile();
        return false;
    }
    // The documents follow the target's own content, also after a reopen.
    word::Ptr<word::Selection> sel;
    E.step([&] { target_->Activate(); });
    E.step([&] { sel = app->Selection(); });
    if (sel) E.step([&] { sel->EndKey(word::unit::Story); });
    // Documents an engine took with it go in again, in their order.
    std::vector<std::string> again;
    again.swap(refill_);
    for (const std::string& path : again)
        if (!InsertMember(path)) LogDocError(mw_.paths, ProblemLine(path, msg::kNotMerged));
    return true;
}

bool MergeRun::InsertMember(const std::string& path) {
    word::Application* app = road_.application();
    if (!app || !target_) return false;
    word::Ptr<word::Selection> sel;
    E.step([&] { target_->Activate(); });
    E.step([&] { sel = app->Selection(); });
    if (!sel) return false;
    // Each document begins a paragraph of its own, whatever the one before it ended with.
    const long at = E.value(0L, [&] { return sel->Start(); });
    if (at > 0) {
        const std::string before = E.value(std::string("\r"), [&] { return target_->Range(at - 1, at)->Text(); });
        if (before != "\r" && before != "\f") E.step([&] { sel->TypeParagraph(); });
    }
    const long from = E.value(-1L, [&] { return sel->Start(); });
    word::InsertFileArgs args;
    args.FileName = path;
    args.Range = "";
    args.ConfirmConversions = word::False;
    args.Link = word::False;
    args.Attachment = word::False;
    if (!E.step([&] { sel->InsertFile(args); })) return false;
    const long to = E.value(-1L, [&] { return sel->Start(); });
    std::string inserted;
    if (from >= 0 && to > from) E.step([&] { inserted = target_->Range(from, to)->Text(); });
    std::vector<std::string> probes = ProbesOf(inserted);
    // An engine that takes a document in without a word may have taken none of it.
    if (probes.empty() && FileHoldsText(path)) {
        LogDocError(mw_.paths, ProblemLine(path, msg::kMergedTextMissing));
        return true;
    }
    sinceSave_.push_back({path, std::move(probes)});
    const bool page = mw_.get<controls::CheckBox>("chkFileOne", 1).Value() == 1;
    const bool section = mw_.get<controls::CheckBox>("chkFileOne", 2).Value() == 1;
    if (page) E.step([&] { sel->InsertBreak(word::brk::Page); });
    if (section) E.step([&] { sel->InsertBreak(word::brk::SectionNextPage); });
    return true;
}

bool MergeRun::Holds(const std::string& path) const {
    return target_ && SameFile(path, path_);
}

void MergeRun::EngineLost() {
    if (!target_) return;
    target_.reset();
    for (const Member& m : sinceSave_) refill_.push_back(m.path);
    sinceSave_.clear();
}

void MergeRun::CheckMembersPresent() {
    std::string text;
    if (!E.step([&] { text = target_->Range()->Text(); })) return;
    std::size_t at = 0;
    for (const Member& m : sinceSave_) {
        if (m.probes.empty()) continue;
        std::size_t found = std::string::npos, size = 0;
        for (const std::string& p : m.probes) {
            const std::size_t f = text.find(p, at);
            if (f < found) {
                found = f;
                size = p.size();
            }
        }
        if (found == std::string::npos) {
            LogDocError(mw_.paths, ProblemLine(m.path, msg::kMergedTextMissing));
            continue;
        }
        at = found + size;
    }
}

void MergeRun::Abandon() {
    target_.reset();
    sinceSave_.clear();
    refill_.clear();
    RestoreTargetFile();
}

void MergeRun::SaveAndClose() {
    if (!target_ && !refill_.empty() && !OpenTarget(path_)) {
        // The documents lost with the engine could not be put back.
        for (const std::string& path : refill_) LogDocError(mw_.paths, ProblemLine(path, msg::kNotMerged));
        refill_.clear();
        return;
    }
    if (!target_) return;
    E.step([&] { target_->Activate(); });
    CheckMembersPresent();
    // The target is the user's file: written through a copy that must keep what was in it before.
    word::Application* app = road_.application();
    VerifiedSave saved;
    if (app)
        saved = SaveThroughCopy(*app, *target_, path_,
                                // The merged documents bring their own stories (notes, headers of their
                                // sections): text and paragraphs may grow in any of them.
                                word::Allowance(word::Content::MainText | word::Content::Paragraphs |
                                                word::Content::Formatting),
                                RunOpenArgs(mw_, path_), E);
    const bool closed = E.step([&] { target_->Close(word::savechanges::DoNotSave); });
    if (saved.result == VerifiedSave::Result::Lost) {
        LogDocError(mw_.paths, ProblemLine(path_, LossMessage(saved.losses)));
    } else if (saved.result == VerifiedSave::Result::SaveFailed) {
        LogDocError(mw_.paths, ProblemLine(path_, saved.copyUnreadable ? msg::kCopyUnreadable : msg::kSaveFailed));
    } else {
        if (!closed) LogDocError(mw_.paths, ProblemLine(path_, msg::kCloseFailed));
        sinceSave_.clear();
    }
    target_.reset();
    RestoreTargetFile();
}

void MergeRun::Entry(TaskContext& ctx) {
    mw_.state.MergePending = -1;
    if (ctx.mode.mergeAfterWalk) {
        // Merged after the walk; a queue of this entry alone needs no walk.
        if (mw_.get<ui::ListBox>("lstPatchOpt", 1).ListCount() == 1) ctx.endWalk = true;
        return;
    }
    const std::string target = mw_.get<ui::TextBox>("txtFileOne").Text();
    if (!TargetChecks(target, false)) return;
    if (SameFile(ctx.file.Path, target)) {
        LogDocError(mw_.paths, ProblemLine(target, msg::MergeIntoItself(target)));
        return;
    }
    // A target changed on the panel during the run: the one before is finished first.
    if (target_ && !SameFile(path_, target)) SaveAndClose();
    if (!target_ && !OpenTarget(target)) {
        LogDocError(mw_.paths, ProblemLine(target, msg::kMergeTargetOpenFailed));
        return;
    }
    if (!InsertMember(ctx.file.Path)) LogDocError(mw_.paths, ProblemLine(ctx.file.Path, msg::kNotMerged));
}

void MergeRun::Batch(const std::function<bool()>& replaceEngine) {
    E.set(word::ErrorMode::Ignore);
    mw_.state.MergePending = 0;
    const std::string target = mw_.get<ui::TextBox>("txtFileOne").Text();
    if (!TargetChecks(target, true)) return;
    if (!OpenTarget(target)) {
        LogDocError(mw_.paths, ProblemLine(target, msg::kOpenFailed));
        return;
    }
    mw_.pump.DoEvents();
    Status("当前操作：文档批量合并。请稍候…");
    auto& list = mw_.get<ui::ListBox>("lstFilePath");
    const int total = std::min(static_cast<int>(mw_.state.FoundWordCount), list.ListCount());
    auto& bar = mw_.get<controls::ProgressBar>("pBar");
    for (int i = 0; i < total; ++i) {
        const std::string entry = list.List(i);
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(entry), ec)) {
            LogDocError(mw_.paths, ProblemLine(entry, msg::kMissing));
        } else if (!SameFile(entry, target)) {
            bool merged = false;
            try {
                merged = InsertMember(entry);
            } catch (const word::EngineLost&) {
                // The document took the engine with it: it has its line, and a new engine takes up the target
                // with what went into it since its last save; the batch goes on.
                if (!replaceEngine) throw;
                EngineLost();
                if (!replaceEngine()) {
                    LogDocError(mw_.paths, ProblemLine(entry, msg::kNotMerged));
                    LogDocError(mw_.paths, ProblemLine(target, msg::kEngineLost));
                    Abandon();
                    return;
                }
                if (!OpenTarget(target)) LogDocError(mw_.paths, ProblemLine(target, msg::kOpenFailed));
            }
            if (!merged) LogDocError(mw_.paths, ProblemLine(entry, msg::kNotMerged));
        }
        mw_.pump.DoEvents();
        bar.setValue(static_cast<int>(std::floor((i + 1) * 100.0 / total)));
        Status("当前操作：文档批量合并" + std::to_string(i + 1) + " of " + std::to_string(total));
    }
    SaveAndClose();
}

}  // namespace engine
