#include "engine/document_road.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "engine/folder_scan.h"
#include "engine/renames.h"
#include "engine/run_state.h"
#include "engine/verified_save.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "platform/file_times.h"
#include "platform/folders.h"
#include "platform/zip_archive.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Entries that read the document and write elsewhere (a printer, pictures or a PDF, the merge target) or
// save a copy and close it themselves. A document only these ran on is closed unsaved: a save through the
// engine would rewrite the user's file in the engine's own way for nothing.
bool LeavesDocumentAsItIs(TaskKind kind) {
    return kind == TaskKind::Print || kind == TaskKind::PageImages || kind == TaskKind::MergeDocuments ||
           kind == TaskKind::ConvertType;
}

bool OwnerCanWrite(const fs::path& p, std::error_code& ec) {
    const fs::file_status st = fs::status(p, ec);
    return (st.permissions() & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

bool CanSaveInPlace(const std::string& path, const AccessCheck& check) {
    const fs::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    return check(path, W_OK) && check(folder, W_OK);
}

std::string msg::NoAnswer(int seconds) {
    return "   × 文字处理引擎在" + std::to_string(seconds) + "秒内没有响应，此文档未处理！";
}

bool QueueNeedsEngine(form::MainWindow& mw) {
    auto& queue = mw.get<ui::ListBox>("lstPatchOpt", 1);
    if (queue.ListCount() == 0) return true;
    const bool firstLine = mw.get<controls::CheckBox>("chkOptFileName").Value() == 1;
    for (int i = 0; i < queue.ListCount(); ++i) {
        const TaskEntry* task = FindTask(queue.List(i));
        if (!task || task->family() != TaskFamily::Rename) return true;
        if (task->kind == TaskKind::RenameReplaceText && firstLine) return true;
    }
    return false;
}

void EngineServices::fillDefaults() {
    if (!getFileTime)
        getFileTime = [](const std::string& path, std::string& text) { return platform::GetFileTimeText(path, text); };
    if (!getWriteTime)
        getWriteTime = [](const std::string& path, timespec& time) { return platform::GetLastWriteTime(path, time); };
    if (!setWriteTime)
        setWriteTime = [](const std::string& path, const timespec& time) {
            return platform::SetLastWriteTime(path, time);
        };
    if (!zip)
        zip = [](const std::string& archive, const std::string& document, const std::string& root) {
            return platform::CreateZipArchive(2, archive, {"xzaeec", document}, 1, 0, 0, 0, root);
        };
    if (!access) access = [](const std::string& path, int mode) { return ::access(path.c_str(), mode) == 0; };
    if (!firstLineRename) firstLineRename = FirstLineRename;
    if (!listFolder)
        listFolder = [](const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders) {
            FolderListing listing;
            if (!ListFolder(folder, listing)) return false;
            files = std::move(listing.files);
            folders = std::move(listing.folders);
            return true;
        };
    if (!restartDue) restartDue = [] { return false; };
}

DocumentRoad::DocumentRoad(form::MainWindow& mw, EngineServices& services, const ModePolicy& mode)
    : mw_(mw), services_(services), mode_(mode) {
    services_.fillDefaults();
    E.onError(word::ErrorMode::DocumentHandler,
              [this](const word::Error&) { LogTask(taskWord_, msg::kDocumentError); });
    E.onError(word::ErrorMode::RenameHandler,
              [this](const word::Error& e) { LogTask(taskWord_, "   × " + e.Description() + msg::kRenameSuffix); });
}

bool DocumentRoad::Ticked(const char* name, int index) const {
    return mw_.get<controls::CheckBox>(name, index).Value() == 1;
}

void DocumentRoad::Log(const std::string& message) {
    engine::LogDocError(mw_.paths, engine::ProblemLine(file_.Path, message));
}

void DocumentRoad::LogTask(const std::string& taskWord, const std::string& message) {
    engine::LogDocError(mw_.paths, engine::ProblemLine(file_.Path, taskWord, message));
}

// ---- progress ----

int DocumentRoad::RunPercentage() const {
    const int queue = std::max(1, mw_.get<ui::ListBox>("lstPatchOpt", 1).ListCount());
    if (progress.docsTotal <= 0) return 0;
    const double done = static_cast<double>(progress.docsDone) * queue + std::min(progress.tasksDone, queue);
    const int pct = static_cast<int>(std::floor(done / (static_cast<double>(queue) * progress.docsTotal) * 100.0));
    return std::clamp(pct, 0, 100);
}

void DocumentRoad::ShowProgress() {
    auto& bar = mw_.get<controls::ProgressBar>("pBar");
    if (mw_.state.FoundWordCount == 0) {
        // A folder run that did not count its documents: how many are done, no bar.
        bar.setText("当前操作任务：" + taskWord_ + " 完成文件数量：" + std::to_string(mw_.state.ProcessedCount) + " ");
        return;
    }
    // Shown at every step of every document: a bar that did not move is not drawn again.
    const int percentage = RunPercentage();
    const std::string text = "当前操作：" + taskWord_ + " " + std::to_string(mw_.state.ProcessedCount) + " of " +
                             std::to_string(mw_.state.FoundWordCount);
    if (bar.Value() != percentage) bar.setValue(percentage);
    if (bar.Text() != text) bar.setText(text);
}

void DocumentRoad::MinimisedCaption() {
    if (mw_.Minimised()) {
        mw_.pump.DoEvents();
        if (mw_.state.FoundWordCount != 0)
            mw_.w.Caption = "(" + std::to_string(RunPercentage()) + "%)" + std::string(form::settings::kProgramTitle);
    } else {
        mw_.pump.DoEvents();
        mw_.w.Caption = std::string(form::settings::kProgramTitle);
    }
}

void DocumentRoad::TaskStart() {
    mw_.pump.DoEvents();
    ShowProgress();
}

void DocumentRoad::TaskTail() {
    mw_.pump.DoEvents();
    ++progress.tasksDone;
    ShowProgress();
    MinimisedCaption();
}

// ---- the road ----

DocumentRoad::Exit DocumentRoad::Run(const std::string& entry) {
    Exit exit = Exit::Next;
    bool fault = false;
    try {
        const auto engineAtHand = [&] {
            // No engine to be had is a lost one: the walk says so and ends.
            if (!app_ && engineOnDemand && !engineOnDemand()) throw word::EngineLost("no engine");
            return true;
        };
        if (CheckFile(entry) && RenamePrePass() && !PackageRoad(exit) && engineAtHand() && OpenDocument()) {
            exit = QueueWalk();
            // A document that left the road unprocessed gets none of the end: nothing to protect,
            // save, rename or zip; only its attribute goes back (below).
            if (exit == Exit::Next && inHand_ && !leftRoad_) AfterQueue();
        }
    } catch (const word::EngineLost& lost) {
        EngineLostOnDocument(lost);
        NoteDocumentPath();
        throw;
    } catch (...) {
        // Anything else (a reader out of memory among others) costs this document only: it is closed unsaved.
        fault = true;
    }
    if (fault) {
        Log(msg::kUnexpected);
        try {
            if (inHand_) CloseUnsaved();
        } catch (const word::EngineLost&) {
            // The document has its line already: the walk replaces the engine and goes on with the next one.
            RestoreFileState();
            doc_.reset();
            inHand_ = false;
            lossLogged_ = true;
            NoteDocumentPath();
            throw;
        } catch (...) {
        }
        exit = Exit::Next;
    }
    if (exit != Exit::EndWalk) RestoreFileState();
    // Its lines may name it under a new name or the folder it was moved to.
    NoteDocumentPath();
    inHand_ = false;
    return exit;
}

bool DocumentRoad::CheckFile(const std::string& entry) {
    E.set(word::ErrorMode::Ignore);
    doc_.reset();
    readOnlyMark_ = closedMark_ = protectionCleared_ = protectionLifted_ = writeTimeKept_ = leftRoad_ = edited_ = false;
    allowed_ = {};
    openPassword_.reset();
    renamesDone_ = 0;
    pathBefore_.clear();
    progress.tasksDone = 0;
    mw_.state.OrigFileTime.clear();
    // A. 1-2: the file object is this entry's, never the previous document's.
    file_ = DocumentFile{entry, fs::path(entry).filename().string()};
    counted_ = false;
    std::error_code ec;
    if (entry.empty() || !fs::is_regular_file(fs::path(entry), ec)) {
        // A document the run could not take up is one of its documents all the same.
        CountDocument();
        Log(msg::kMissing);
        return false;
    }
    file_.Path = fs::absolute(fs::path(entry), ec).lexically_normal().string();
    if (ec) file_.Path = entry;
    pathBefore_ = file_.Path;
    // 3. Type.
    if (!IsWordDocumentName(file_.Name)) return false;
    const std::string upper = base::UCase(file_.Name);
    // Counted once it is known to be a document, so that one refused by a check below counts too.
    if (upper.rfind("~$", 0) != 0) CountDocument();
    // A link is processed in place of its target only where the run was sent; elsewhere nothing is touched,
    // not even the target's attribute.
    if (!InsideRunFolders(file_.Path)) {
        if (upper.rfind("~$", 0) != 0) Log(msg::kLinkOutside);
        return false;
    }
    const bool docx = base::Right(upper, 5) == ".DOCX", docm = base::Right(upper, 5) == ".DOCM";
    // 4. Version (a lost engine leaves the road here, not as a version line).
    auto tooOld = [&] { return app_ && E.test([&] { return base::Val(app_->Version()) < 12; }); };
    if (docx && tooOld()) {
        Log(msg::kDocxVersion);
        return false;
    }
    if (docm && tooOld()) {
        Log(msg::kDocmVersion);
        return false;
    }
    // 5. Read-only: the owner's write permission.
    if (!OwnerCanWrite(file_.Path, ec)) {
        fs::permissions(file_.Path, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec) {
            Log(msg::kAttributeNotCleared);
            return false;
        }
        readOnlyMark_ = true;
    }
    inHand_ = true;
    // 6. Size limit.
    if (Ticked("chkOpenPWD", 5)) {
        const double limit = base::Val(mw_.get<ui::TextBox>("txtFileSize").Text()) * 1024 * 1024;
        const auto size = fs::file_size(file_.Path, ec);
        if (!ec && static_cast<double>(size) > limit) {
            Log(msg::kTooLarge);
            return false;
        }
    }
    // 7. Owner files.
    if (upper.rfind("~$", 0) == 0) return false;
    // 8-9.
    mw_.get<ui::Label>("lblCurrentFile").setCaption(file_.Path);
    engine::WriteCurrentFile(mw_.paths, file_.Path);
    return true;
}

bool DocumentRoad::InsideRunFolders(const std::string& path) const {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    // No link on the way: the walk found the file where it is.
    if (real == fs::path(path).lexically_normal()) return true;
    auto within = [](const fs::path& folder, const fs::path& file) {
        auto f = folder.begin(), p = file.begin();
        for (; f != folder.end() && !f->empty(); ++f, ++p)
            if (p == file.end() || *f != *p) return false;
        return true;
    };
    if (mode_.walk == ModePolicy::Walk::Folder) {
        const fs::path root = fs::canonical(mw_.get<ui::TextBox>("txtDirPath").Text(), ec);
        return !ec && within(root, real);
    }
    const auto& list = mw_.get<ui::ListBox>("lstFilePath");
    for (int i = 0; i < list.ListCount(); ++i) {
        const fs::path folder = fs::canonical(fs::absolute(fs::path(list.List(i)), ec).parent_path(), ec);
        if (!ec && folder == real.parent_path()) return true;
    }
    return false;
}

void DocumentRoad::CountDocument() {
    if (counted_) return;
    counted_ = true;
    ++mw_.state.ProcessedCount;
    documentNumber_ = mw_.state.ProcessedCount;
    NoteDocumentPath();
}

void DocumentRoad::NoteDocumentPath() {
    if (!counted_) return;
    auto& paths = mw_.state.RunDocuments;
    for (const std::string& p : {file_.Path, pathBefore_})
        if (!p.empty()) paths[p] = documentNumber_;
}

void DocumentRoad::Uncount() {
    if (!counted_) return;
    counted_ = false;
    --mw_.state.ProcessedCount;
}

bool DocumentRoad::RenamePrePass() {
    E.set(word::ErrorMode::RenameHandler);
    renamesDone_ = 0;
    auto& queue = mw_.get<ui::ListBox>("lstPatchOpt", 1);
    const int count = queue.ListCount();
    for (int i = 0; i < count && i < queue.ListCount(); ++i) {
        const std::string text = queue.List(i);
        const TaskEntry* rename = FindTask(text);
        if (!rename || rename->family() != TaskFamily::Rename) continue;
        // The first-line rename works on the open document, after the queue.
        if (rename->kind == TaskKind::RenameReplaceText && Ticked("chkOptFileName", -1) && services_.firstLineRename)
            continue;
        taskWord_ = std::string(rename->taskWord);
        auto op = services_.operations.find(rename->kind);
        if (op == services_.operations.end() || !op->second) {
            LogTask(taskWord_, kNotProvided);
            continue;
        }
        // A rename that fails has its line and still counts: the document is not opened for it.
        ++renamesDone_;
        // Without an engine the renames get an application with no members: they never call one.
        static word::Application noEngine;
        TaskContext ctx{mw_, app_ ? *app_ : noEngine, nullptr, file_, *rename, E, mode_};
        E.block([&] { op->second(ctx); });
    }
    E.set(word::ErrorMode::Ignore);
    return !(count > 0 && renamesDone_ == count);
}

bool DocumentRoad::OpenDocument() {
    E.set(word::ErrorMode::Ignore);
    doc_.reset();
    if (!app_) return false;
    const word::OpenArgs args = RunOpenArgs(mw_, file_.Path);
    if (!CanSaveInPlace(file_.Path, services_.access)) {
        Log(msg::kNoWriteAccess);
        return false;
    }
    E.clearError();
    E.step([&] { doc_ = app_->Documents()->Open(args); });
    if (!doc_) {
        // The open's error number tells a document held by another program, a lost engine, an unreadable
        // text file and a package over the read caps from a password or damage.
        const long number = E.lastError();
        Log(number == word::errnum::FileInUse         ? msg::kInUse
            : number == word::errnum::EngineGone      ? msg::kEngineLost
            : number == word::errnum::TextNotLossless ? msg::kTextNotLossless
            : number == word::errnum::TooLargeToRead  ? msg::kDamagedOrTooLarge
            : number == word::errnum::OpenDocumentInside ? msg::kOpenDocumentInside
                                                      : msg::kOpenFailed);
        return false;
    }
    closedMark_ = false;
    keptProtection_ = E.value(word::protection::None, [&] { return doc_->ProtectionType(); });
    keptEnforceStyle_ = E.value(word::False, [&] { return doc_->EnforceStyle(); });
    E.set(word::ErrorMode::DocumentHandler);
    mw_.pump.DoEvents();
    std::string time;
    mw_.state.OrigFileTime = services_.getFileTime(file_.Path, time) ? time : std::string();
    writeTimeKept_ = services_.getWriteTime(file_.Path, keptWriteTime_);
    return true;
}

void DocumentRoad::CloseUnsaved() {
    E.set(word::ErrorMode::Ignore);
    if (doc_ && !closedMark_) E.step([&] { doc_->Close(word::savechanges::DoNotSave); });
    closedMark_ = true;
    leftRoad_ = true;
}

bool DocumentRoad::RunOperation(const TaskEntry& entry) {
    if (!LeavesDocumentAsItIs(entry.kind)) edited_ = true;
    auto op = services_.operations.find(entry.kind);
    if (op == services_.operations.end() || !op->second) {
        LogTask(taskWord_, kNotProvided);
        return false;
    }
    allowed_ |= services_.changesOf(entry.kind);
    TaskContext ctx{mw_, *app_, doc_, file_, entry, E, mode_};
    ctx.merge = services_.mergeRun;
    ctx.allowed = allowed_;
    ctx.openPassword = openPassword_;
    // What the operation found it may change counts also when it ends at a failure.
    struct Widen {
        word::Allowance& into;
        const word::Allowance& from;
        ~Widen() { into |= from; }
    } widen{allowed_, ctx.allowed};
    op->second(ctx);
    if (ctx.closed) closedMark_ = true;
    if (ctx.reopened) {
        doc_ = ctx.reopened;
        closedMark_ = false;
    }
    if (ctx.protectionCleared) protectionCleared_ = true;
    if (ctx.openPassword) openPassword_ = ctx.openPassword;
    if (ctx.failed) taskFailed_ = true;
    return ctx.endWalk;
}

DocumentRoad::Exit DocumentRoad::QueueWalk() {
    enum class Next { Entry, LeaveDocument, EndQueue, EndWalk };
    auto& queue = mw_.get<ui::ListBox>("lstPatchOpt", 1);
    const int count = queue.ListCount();
    for (int qi = 0; qi < count; ++qi) {
        mw_.pump.DoEvents();
        const int now = queue.ListCount();
        if (now == 0) break;
        queue.setListIndex(std::min(qi, now - 1));
        const std::string text = queue.Text();
        Next next = Next::Entry;
        bool tail = false;
        const bool ran = E.block([&] {
            E.step([&] { doc_->Activate(); });
            const TaskEntry* task = FindTask(text);
            if (task && task->family() == TaskFamily::Password) {
                taskWord_ = std::string(task->taskWord);
                TaskStart();
                tail = true;
                if (RunOperation(*task)) next = Next::EndWalk;
                return;
            }
            const TaskEntry* regular = task && task->family() == TaskFamily::Regular ? task : nullptr;
            // Per-task prologue.
            if (E.test([&] { return doc_->ReadOnlyRecommended() == word::True; })) {
                LogTask(regular ? std::string(regular->taskWord) : taskWord_, msg::kReadOnlyRecommended);
                E.set(word::ErrorMode::Ignore);
                E.step([&] { doc_->Close(word::savechanges::DoNotSave); });
                closedMark_ = true;
                next = Next::LeaveDocument;
                return;
            }
            if (E.test([&] { return doc_->ProtectionType() != word::protection::None; })) {
                E.set(word::ErrorMode::Ignore);
                const std::string pwd = mw_.get<ui::TextBox>("txtOpenPwd", 2).Text();
                const long unchanged = E.value(word::False, [&] { return doc_->Saved(); });
                if (!E.step([&] { doc_->Unprotect(pwd); })) {
                    Log(pwd.empty() ? msg::kProtectedNoPassword : msg::kProtectedWrongPassword);
                    E.step([&] { doc_->Close(word::savechanges::DoNotSave); });
                    closedMark_ = true;
                    next = Next::LeaveDocument;
                    return;
                }
                allowed_.AllowDocument(static_cast<word::ContentSet>(word::Content::Protection));
                protectionLifted_ = true;
                // Lifting it is no change by itself: a document the queue leaves as it was keeps its bytes and its
                // protection; one the queue changes (as its own change mark says) is saved without it unless it is
                // to be put back.
                if (unchanged == word::True) E.step([&] { doc_->Saved(word::True); });
                if (!mode_.ignoreErrorsAfterUnprotect) E.set(word::ErrorMode::DocumentHandler);
            }
            if (E.test([&] { return doc_->EnforceStyle() == word::True; }))
                E.step([&] { doc_->EnforceStyle(word::False); });
            E.step([&] { doc_->Activate(); });
            E.step([&] { app_->Selection()->MoveLeft(); });
            if (regular) {
                taskWord_ = std::string(regular->taskWord);
                TaskStart();
                tail = true;
                if (RunOperation(*regular)) next = Next::EndWalk;
                return;
            }
            if (task && task->kind == TaskKind::RenameReplaceText && Ticked("chkOptFileName", -1) && qi == count - 1)
                next = Next::EndQueue;
        });
        if (!ran || taskFailed_) {
            taskFailed_ = false;
            // The document error line is written. Either the next entry follows on the same
            // document, or the document leaves the road unsaved.
            if (mode_.failedTaskLeavesDocument) {
                CloseUnsaved();
                return Exit::Next;
            }
            tail = true;
        }
        if (next == Next::LeaveDocument) {
            leftRoad_ = true;
            return Exit::Next;
        }
        if (next == Next::EndWalk) return Exit::EndWalk;
        if (tail) TaskTail();
        if (mode_.pauseAfterEachTask && pauseAndStop && pauseAndStop()) {
            CloseUnsaved();
            return Exit::Stop;
        }
        if (next == Next::EndQueue) break;
        // An operation closed the document for good: no later entry has a document to work on.
        if (closedMark_) break;
    }
    return Exit::Next;
}

void DocumentRoad::AfterQueue() {
    E.set(word::ErrorMode::Ignore);
    // The queue lifted the protection for good: a change, even where the prologue's own lifting was not one. A
    // document that had none has nothing to clear and is not written for it.
    if (protectionCleared_ && protectionLifted_) E.step([&] { doc_->Saved(word::False); });
    // 1. Protection again.
    if (Ticked("chkOpenPWD", 2)) {
        if (!protectionCleared_ && E.test([&] { return doc_->ProtectionType() == word::protection::None; })) {
            word::ProtectArgs p;
            p.Type = keptProtection_;
            p.NoReset = word::False;
            p.Password = mw_.get<ui::TextBox>("txtOpenPwd", 2).Text();
            p.UseIRM = word::False;
            p.EnforceStyleLock = keptEnforceStyle_;
            const long unchanged = E.value(word::False, [&] { return doc_->Saved(); });
            // The protection it had when it was opened: a document nothing else changed is still unchanged.
            if (E.step([&] { doc_->Protect(p); }) && unchanged == word::True && keptProtection_ != word::protection::None)
                E.step([&] { doc_->Saved(word::True); });
        }
        protectionCleared_ = false;
    }
    // 2. The first-line rename, which may save and close the document itself.
    if (services_.firstLineRename && Ticked("chkOptFileName", -1)) {
        auto& queue = mw_.get<ui::ListBox>("lstPatchOpt", 1);
        for (int i = 0; i < queue.ListCount(); ++i) {
            const TaskEntry* entry = FindTask(queue.List(i));
            if (!entry || entry->kind != TaskKind::RenameReplaceText) continue;
            TaskContext ctx{mw_, *app_, doc_, file_, *entry, E, mode_};
            ctx.allowed = allowed_;
            E.step([&] { services_.firstLineRename(ctx); });
            if (ctx.closed) closedMark_ = true;
            break;
        }
    }
    // 3. Closing save. The save option is set directly: nothing is typed into any window. A document that
    // nothing changed (no changing member succeeded since the open) is not written at all.
    if (!closedMark_ && edited_ && E.value(word::False, [&] { return doc_->Saved(); }) == word::True) edited_ = false;
    if (!closedMark_ && !edited_) {
        E.step([&] { doc_->Close(word::savechanges::DoNotSave); });
        if (mode_.moveToFolder && Ticked("chkSet", 0)) MoveToParallelTree();
        closedMark_ = true;
    }
    if (!closedMark_) {
        if (Ticked("chkOpenPWD", 4) && E.test([&] { return base::Val(doc_->Application()->Version()) < 12; }))
            E.step([&] { doc_->EmbedLinguisticData(word::False); });
        E.step([&] { doc_->Activate(); });
        // Written to a copy beside the file, which replaces it only when it kept all the queue did not change.
        const VerifiedSave saved =
            SaveThroughCopy(*app_, *doc_, file_.Path, allowed_, RunOpenArgs(mw_, file_.Path), E, openPassword_);
        const bool closed = E.step([&] { doc_->Close(word::savechanges::DoNotSave); });
        if (saved.result == VerifiedSave::Result::Lost) {
            Log(LossMessage(saved.losses));
        } else if (saved.result == VerifiedSave::Result::SaveFailed) {
            Log(saved.copyUnreadable                                 ? msg::kCopyUnreadable
                : saved.error == word::errnum::ProtectionNotKept ? msg::kProtectionNotKept
                                                                 : msg::kSaveFailed);
        } else if (!closed) {
            Log(msg::kCloseFailed);
        } else if (mode_.moveToFolder && Ticked("chkSet", 0)) {
            MoveToParallelTree();
        }
        closedMark_ = true;
    }
    // 4-5. File time and read-only attribute.
    RestoreFileState();
    // 6. Zip.
    ZipDocument();
}

void DocumentRoad::ZipDocument() {
    if (!Ticked("chkOpenPWD", 3)) return;
    const std::size_t dot = file_.Path.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : file_.Path.substr(dot);
    std::string base = file_.Name;
    if (!ext.empty())
        for (std::size_t at; (at = base.find(ext)) != std::string::npos;) base.erase(at, ext.size());
    const std::string folder = mw_.w.get("cmdTxtTihuan", 28).ToolTipText();
    const std::string archive = folder + (base::Right(folder, 1) == "/" ? "" : "/") + base + ".zip";
    if (services_.zip(archive, file_.Path, folder) != 0) Log(msg::kZipFailed);
}

void DocumentRoad::MoveToParallelTree() {
    // The parallel tree: the source folder's root replaced once, at the front, by the move-to root.
    // A document outside the root (the root typed in another letter case) stays where it is.
    auto withSlash = [](std::string s) { return s.empty() || s.back() == '/' ? s : s + "/"; };
    const std::string root = withSlash(fs::path(mw_.get<ui::TextBox>("txtDirPath").Text()).lexically_normal().string());
    const std::string moveRoot = withSlash(mw_.get<ui::TextBox>("txtPathDir", 0).Text());
    const std::string folder = withSlash(fs::path(file_.Path).parent_path().string());
    if (root.size() <= 1 || moveRoot.size() <= 1 || folder.rfind(root, 0) != 0) return;
    const std::string target = moveRoot + folder.substr(root.size());
    std::string moved;
    try {
        platform::CreateNewDirectory(target);
        moved = platform::MoveFileIntoFolder(file_.Path, target);
    } catch (const std::exception&) {
        Log(msg::kMoveFailed);
        return;
    }
    // The moved file is the document from here on: its time, its attribute and its archive.
    file_.Path = moved;
    file_.Name = fs::path(moved).filename().string();
}

void DocumentRoad::RestoreFileState() {
    if (writeTimeKept_) {
        // Setting the time of a file nothing was written to would still change it (its change
        // time, a lost sub-second part): such a file is left alone.
        timespec now{};
        if (!services_.getWriteTime(file_.Path, now) || now.tv_sec != keptWriteTime_.tv_sec ||
            now.tv_nsec != keptWriteTime_.tv_nsec)
            services_.setWriteTime(file_.Path, keptWriteTime_);
        writeTimeKept_ = false;
    }
    mw_.state.OrigFileTime.clear();
    if (readOnlyMark_) {
        std::error_code ec;
        fs::permissions(file_.Path, fs::perms::owner_write, fs::perm_options::remove, ec);
        if (ec) Log(msg::kAttributeNotRestored);
        readOnlyMark_ = false;
    }
}

void DocumentRoad::FinishHeldDocument() {
    if (!doc_ || closedMark_) return;
    AfterQueue();
    NoteDocumentPath();
}

void DocumentRoad::EngineLostOnDocument(const word::EngineLost& lost) {
    lossLogged_ = inHand_;
    if (inHand_) {
        Log(lost.unansweredSeconds() > 0 ? msg::NoAnswer(lost.unansweredSeconds()) : std::string(msg::kEngineLost));
        RestoreFileState();
    }
    doc_.reset();
    inHand_ = false;
}

}  // namespace engine
