#include "engine/document_road.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "app/main_window.h"
#include "app/settings.h"
#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "platform/file_times.h"
#include "platform/folders.h"
#include "platform/zip_archive.h"
#include "run/folder_scan.h"
#include "run/run_state.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr long kTrue = -1;
constexpr long kFalse = 0;
constexpr long kNoProtection = -1;
constexpr long kDoNotSaveChanges = 0;

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The leading decimal number of a text, 0 when there is none.
double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    bool digits = false, dot = false;
    while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || (text[j] == '.' && !dot))) {
        if (text[j] == '.') dot = true; else digits = true;
        ++j;
    }
    if (!digits) return 0;
    try {
        return std::stod(std::string(text.substr(i, j - i)));
    } catch (...) {
        return 0;
    }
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
    if (!minimised) minimised = [] { return false; };
    if (!access) access = [](const std::string& path, int mode) { return ::access(path.c_str(), mode) == 0; };
    if (!listFolder)
        listFolder = [](const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders) {
            run::FolderListing listing;
            if (!run::ListFolder(folder, listing)) return false;
            files = std::move(listing.files);
            folders = std::move(listing.folders);
            return true;
        };
    if (!restartDue) restartDue = [] { return false; };
}

DocumentRoad::DocumentRoad(app::MainWindow& mw, EngineServices& services, const ModePolicy& mode)
    : mw_(mw), services_(services), mode_(mode) {
    services_.fillDefaults();
    E.onError(word::ErrorMode::DocumentHandler, [this](const word::Error&) { LogTask(taskWord_, msg::kDocumentError); });
    E.onError(word::ErrorMode::RenameHandler, [this](const word::Error& e) {
        LogTask(taskWord_, "   × " + e.Description() + msg::kRenameSuffix);
    });
}

bool DocumentRoad::Ticked(const char* name, int index) const {
    return mw_.get<controls::CheckBox>(name, index).Value() == 1;
}

void DocumentRoad::Log(const std::string& message) {
    run::LogDocError(mw_.paths, run::ProblemLine(file_.Path, message));
}

void DocumentRoad::LogTask(const std::string& taskWord, const std::string& message) {
    run::LogDocError(mw_.paths, run::ProblemLine(file_.Path, taskWord, message));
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
    bar.setValue(RunPercentage());
    bar.setText("当前操作：" + taskWord_ + " " + std::to_string(mw_.state.ProcessedCount) + " of " +
                std::to_string(mw_.state.FoundWordCount));
}

void DocumentRoad::MinimisedCaption() {
    if (services_.minimised()) {
        mw_.pump.DoEvents();
        if (mw_.state.FoundWordCount != 0)
            mw_.w.Caption = "(" + std::to_string(RunPercentage()) + "%)" + std::string(app::settings::kProgramTitle);
    } else {
        mw_.pump.DoEvents();
        mw_.w.Caption = std::string(app::settings::kProgramTitle);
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
    try {
        if (CheckFile(entry) && RenamePrePass() && OpenDocument()) {
            exit = QueueWalk();
            // A document that left the road unprocessed gets none of the end: nothing to protect,
            // save, rename or zip; only its attribute goes back (below).
            if (exit == Exit::Next && inHand_ && !leftRoad_) AfterQueue();
        }
    } catch (const word::EngineLost&) {
        EngineLostOnDocument();
        throw;
    }
    if (exit != Exit::EndWalk) RestoreFileState();
    inHand_ = false;
    return exit;
}

bool DocumentRoad::CheckFile(const std::string& entry) {
    E.set(word::ErrorMode::Ignore);
    doc_.reset();
    readOnlyMark_ = closedMark_ = protectionCleared_ = writeTimeKept_ = leftRoad_ = false;
    renamesDone_ = 0;
    progress.tasksDone = 0;
    mw_.state.OrigFileTime.clear();
    // A. 1-2: the file object is this entry's, never the previous document's.
    file_ = DocumentFile{entry, fs::path(entry).filename().string()};
    std::error_code ec;
    if (entry.empty() || !fs::is_regular_file(fs::path(entry), ec)) {
        Log(msg::kMissing);
        return false;
    }
    file_.Path = fs::absolute(fs::path(entry), ec).lexically_normal().string();
    if (ec) file_.Path = entry;
    // 3. Type.
    const std::string upper = Upper(file_.Name);
    const bool docx = EndsWith(upper, ".DOCX"), docm = EndsWith(upper, ".DOCM");
    if (!(EndsWith(upper, ".DOC") || EndsWith(upper, ".RTF") || EndsWith(upper, ".TXT") || docx || docm))
        return false;
    // 4. Version (a lost engine leaves the road here, not as a version line).
    auto tooOld = [&] { return E.test([&] { return LeadingNumber(app_->Version()) < 12; }); };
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
        const double limit = LeadingNumber(mw_.get<ui::TextBox>("txtFileSize").Text()) * 1024 * 1024;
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
    run::WriteCurrentFile(mw_.paths, file_.Path);
    ++mw_.state.ProcessedCount;
    return true;
}

bool DocumentRoad::RenamePrePass() {
    E.set(word::ErrorMode::RenameHandler);
    renamesDone_ = 0;
    auto& queue = mw_.get<ui::ListBox>("lstPatchOpt", 1);
    const int count = queue.ListCount();
    for (int i = 0; i < count && i < queue.ListCount(); ++i) {
        const std::string text = queue.List(i);
        const TaskEntry* rename = FindTask(text, false, false, true);
        if (!rename || FindTask(text, true, true, false)) continue;
        // The first-line rename works on the open document, after the queue.
        if (rename->kind == TaskKind::RenameReplaceText && Ticked("chkOptFileName", -1) && services_.firstLineRename)
            continue;
        taskWord_ = std::string(rename->taskWord);
        auto op = services_.operations.find(rename->kind);
        if (op == services_.operations.end() || !op->second) {
            LogTask(taskWord_, kNotProvided);
            continue;
        }
        TaskContext ctx{mw_, *app_, nullptr, file_, *rename, E, mode_};
        if (E.block([&] { op->second(ctx); })) ++renamesDone_;
    }
    E.set(word::ErrorMode::Ignore);
    return !(count > 0 && renamesDone_ == count);
}

bool DocumentRoad::OpenDocument() {
    E.set(word::ErrorMode::Ignore);
    doc_.reset();
    auto password = [&](int index) {
        const std::string& t = mw_.get<ui::TextBox>("txtOpenPwd", index).Text();
        return t.empty() ? std::string(app::settings::kDummyOpenPassword) : t;
    };
    word::OpenArgs args;
    args.FileName = file_.Path;
    args.ReadOnly = kFalse;
    args.PasswordDocument = password(0);
    args.Revert = kTrue;
    args.WritePasswordDocument = password(1);
    args.Visible = kFalse;
    if (!CanSaveInPlace(file_.Path, services_.access)) {
        Log(msg::kNoWriteAccess);
        return false;
    }
    E.clearError();
    E.step([&] { doc_ = app_->Documents()->Open(args); });
    if (!doc_) {
        // The open's error number tells a document held by another program, a lost engine and an unreadable
        // text file from a password or damage.
        const long number = E.lastError();
        Log(number == word::errnum::FileInUse         ? msg::kInUse
            : number == word::errnum::EngineGone      ? msg::kEngineLost
            : number == word::errnum::TextNotLossless ? msg::kTextNotLossless
                                                      : msg::kOpenFailed);
        return false;
    }
    closedMark_ = false;
    keptProtection_ = E.value(kNoProtection, [&] { return doc_->ProtectionType(); });
    keptEnforceStyle_ = E.value(kFalse, [&] { return doc_->EnforceStyle(); });
    E.set(word::ErrorMode::DocumentHandler);
    mw_.pump.DoEvents();
    std::string time;
    mw_.state.OrigFileTime = services_.getFileTime(file_.Path, time) ? time : std::string();
    writeTimeKept_ = services_.getWriteTime(file_.Path, keptWriteTime_);
    return true;
}

void DocumentRoad::CloseUnsaved() {
    E.set(word::ErrorMode::Ignore);
    if (doc_ && !closedMark_) E.step([&] { doc_->Close(kDoNotSaveChanges); });
    closedMark_ = true;
    leftRoad_ = true;
}

bool DocumentRoad::RunOperation(const TaskEntry& entry) {
    auto op = services_.operations.find(entry.kind);
    if (op == services_.operations.end() || !op->second) {
        LogTask(taskWord_, kNotProvided);
        return false;
    }
    TaskContext ctx{mw_, *app_, doc_, file_, entry, E, mode_};
    op->second(ctx);
    if (ctx.closed) closedMark_ = true;
    if (ctx.protectionCleared) protectionCleared_ = true;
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
            if (const TaskEntry* pw = FindTask(text, true, false, false)) {
                taskWord_ = std::string(pw->taskWord);
                TaskStart();
                tail = true;
                if (RunOperation(*pw)) next = Next::EndWalk;
                return;
            }
            const TaskEntry* regular = FindTask(text, false, true, false);
            // Per-task prologue.
            if (E.test([&] { return doc_->ReadOnlyRecommended() == kTrue; })) {
                LogTask(regular ? std::string(regular->taskWord) : taskWord_, msg::kReadOnlyRecommended);
                E.set(word::ErrorMode::Ignore);
                E.step([&] { doc_->Close(kDoNotSaveChanges); });
                closedMark_ = true;
                next = Next::LeaveDocument;
                return;
            }
            if (E.test([&] { return doc_->ProtectionType() != kNoProtection; })) {
                E.set(word::ErrorMode::Ignore);
                const std::string pwd = mw_.get<ui::TextBox>("txtOpenPwd", 2).Text();
                if (!E.step([&] { doc_->Unprotect(pwd); })) {
                    Log(pwd.empty() ? msg::kProtectedNoPassword : msg::kProtectedWrongPassword);
                    E.step([&] { doc_->Close(kDoNotSaveChanges); });
                    closedMark_ = true;
                    next = Next::LeaveDocument;
                    return;
                }
                if (!mode_.ignoreErrorsAfterUnprotect) E.set(word::ErrorMode::DocumentHandler);
            }
            if (E.test([&] { return doc_->EnforceStyle() == kTrue; })) E.step([&] { doc_->EnforceStyle(kFalse); });
            E.step([&] { doc_->Activate(); });
            E.step([&] { app_->Selection()->MoveLeft(); });
            if (regular) {
                taskWord_ = std::string(regular->taskWord);
                TaskStart();
                tail = true;
                if (RunOperation(*regular)) next = Next::EndWalk;
                return;
            }
            if (text.find("更名--替换文字") != std::string::npos && Ticked("chkOptFileName", -1) && qi == count - 1)
                next = Next::EndQueue;
        });
        if (!ran) {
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
    }
    return Exit::Next;
}

void DocumentRoad::AfterQueue() {
    E.set(word::ErrorMode::Ignore);
    // 1. Protection again.
    if (Ticked("chkOpenPWD", 2)) {
        if (!protectionCleared_ && E.test([&] { return doc_->ProtectionType() == kNoProtection; })) {
            word::ProtectArgs p;
            p.Type = keptProtection_;
            p.NoReset = kFalse;
            p.Password = mw_.get<ui::TextBox>("txtOpenPwd", 2).Text();
            p.UseIRM = kFalse;
            p.EnforceStyleLock = keptEnforceStyle_;
            E.step([&] { doc_->Protect(p); });
        }
        protectionCleared_ = false;
    }
    // 2. The first-line rename, which may save and close the document itself.
    if (services_.firstLineRename && Ticked("chkOptFileName", -1)) {
        auto& queue = mw_.get<ui::ListBox>("lstPatchOpt", 1);
        for (int i = 0; i < queue.ListCount(); ++i) {
            if (queue.List(i).find("更名--替换文字") == std::string::npos) continue;
            const TaskEntry* entry = FindTask(queue.List(i), false, false, true);
            TaskContext ctx{mw_, *app_, doc_, file_, *entry, E, mode_};
            E.step([&] { services_.firstLineRename(ctx); });
            if (ctx.closed) closedMark_ = true;
            break;
        }
    }
    // 3. Closing save. The save option is set directly: nothing is typed into any window.
    if (!closedMark_) {
        if (Ticked("chkOpenPWD", 4) &&
            E.test([&] { return LeadingNumber(doc_->Application()->Version()) < 12; }))
            E.step([&] { doc_->EmbedLinguisticData(kFalse); });
        E.step([&] { doc_->Activate(); });
        // Marked changed so that the save writes, without an edit: an edit at the cursor can take a field,
        // a content control or a shape anchored there with it.
        E.step([&] { doc_->Saved(kFalse); });
        if (!E.step([&] { doc_->Save(); })) {
            Log(E.lastError() == word::errnum::ProtectionNotKept ? msg::kProtectionNotKept : msg::kSaveFailed);
            E.step([&] { doc_->Close(kDoNotSaveChanges); });
        } else if (!E.step([&] { doc_->Close(); })) {
            Log(msg::kCloseFailed);
        } else if (mode_.moveToFolder && Ticked("chkSet", 0)) {
            MoveToParallelTree();
        }
        closedMark_ = true;
    }
    // 4-5. File time and read-only attribute.
    RestoreFileState();
    // 6. Zip.
    if (Ticked("chkOpenPWD", 3)) {
        const std::size_t dot = file_.Path.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : file_.Path.substr(dot);
        std::string base = file_.Name;
        if (!ext.empty())
            for (std::size_t at; (at = base.find(ext)) != std::string::npos;) base.erase(at, ext.size());
        const std::string folder = mw_.w.get("cmdTxtTihuan", 28).ToolTipText();
        const std::string archive = folder + (EndsWith(folder, "/") ? "" : "/") + base + ".zip";
        if (services_.zip(archive, file_.Path, folder) != 0) Log(msg::kZipFailed);
    }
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

void DocumentRoad::EngineLostOnDocument() {
    lossLogged_ = inHand_;
    if (inHand_) {
        Log(msg::kEngineLost);
        RestoreFileState();
    }
    doc_.reset();
    inHand_ = false;
}

}  // namespace engine
