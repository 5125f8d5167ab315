#include "engine/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/engine_restart.h"
#include "engine/folder_scan.h"
#include "engine/merge_documents.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/dialogs.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

bool CountedDocument(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return IsWordDocumentName(name) && !name.starts_with("~$");
}

std::shared_ptr<word::Application> TryCreate(EngineServices& services) {
    if (!services.createWord) return nullptr;
    try {
        return services.createWord();
    } catch (const std::exception&) {
        return nullptr;
    }
}

class FolderWalk {
public:
    FolderWalk(form::MainWindow& mw, EngineServices& services)
        : mw_(mw), services_(services), road_(mw, services, kFolderMode), merge_(mw, services, road_) {}

    WalkEnd Run(const std::string& root);

private:
    // The options one level switches off, as it found them.
    struct LevelOptions {
        bool read = false;
        bool spelling = false, grammar = false, raised = false;
        long saveInterval = 0;
    };
    LevelOptions SetOptions();
    LevelOptions SetOptions(word::Application& a);
    void PutOptionsBack(const LevelOptions& o);
    void Level(const std::string& folder);
    void File(const std::string& path);
    bool PauseAndStop();
    bool ReplaceEngine();
    bool Over() const { return stopped_ || engineGone_; }

    form::MainWindow& mw_;
    EngineServices& services_;
    DocumentRoad road_;
    MergeRun merge_;
    std::shared_ptr<word::Application> app_;
    bool stopped_ = false;
    bool engineGone_ = false;
    bool mergeClosedForRestart_ = false;
};

FolderWalk::LevelOptions FolderWalk::SetOptions() {
    return app_ ? SetOptions(*app_) : LevelOptions{};
}

FolderWalk::LevelOptions FolderWalk::SetOptions(word::Application& a) {
    word::ErrorModes& E = road_.E;
    E.set(word::ErrorMode::Ignore);
    LevelOptions kept;
    E.step([&] { a.ScreenUpdating(word::False); });
    E.step([&] { a.DisplayAlerts(0); });
    word::Ptr<word::Options> o;
    E.step([&] { o = a.Options(); });
    if (!o) return kept;
    kept.read = true;
    E.step([&] { kept.spelling = o->CheckSpellingAsYouType() != 0; });
    E.step([&] { o->CheckSpellingAsYouType(word::False); });
    E.step([&] { kept.grammar = o->CheckGrammarAsYouType() != 0; });
    E.step([&] { o->CheckGrammarAsYouType(word::False); });
    E.step([&] {
        const long v = o->SaveInterval();
        if (v < 20) {
            kept.saveInterval = v;
            kept.raised = true;
            o->SaveInterval(20);
        }
    });
    return kept;
}

void FolderWalk::PutOptionsBack(const LevelOptions& kept) {
    if (!kept.read || engineGone_) return;
    word::ErrorModes& E = road_.E;
    E.set(word::ErrorMode::Ignore);
    try {
        E.step([&] { app_->ScreenUpdating(word::True); });
        word::Ptr<word::Options> o;
        E.step([&] { o = app_->Options(); });
        if (!o) return;
        E.step([&] { o->CheckSpellingAsYouType(kept.spelling ? word::True : word::False); });
        E.step([&] { o->CheckGrammarAsYouType(kept.grammar ? word::True : word::False); });
        if (kept.raised) E.step([&] { o->SaveInterval(kept.saveInterval); });
    } catch (const word::EngineLost&) {
        // The next engine starts with its own options.
    }
}

bool FolderWalk::ReplaceEngine() {
    // The merge target went with the engine: it is opened again and refilled at its next use.
    if (services_.mergeTarget.lost) services_.mergeTarget.lost();
    // The lost engine is let go first, so that the new one takes over its profile.
    road_.setApplication(nullptr);
    app_.reset();
    app_ = RestartEngine(mw_, services_, [this](word::Application& a) { SetOptions(a); });
    if (app_) {
        road_.setApplication(app_);
        return true;
    }
    engineGone_ = true;
    mw_.MsgBox(kEngineGoneMessage, ui::vbOKOnly | ui::vbExclamation, "提示");
    return false;
}

bool FolderWalk::PauseAndStop() {
    mw_.pump.DoEvents();
    PauseWhilePaused(mw_, road_);
    if (mw_.state.StopFlag == -1) {
        mw_.state.PauseFlag = 0;
        stopped_ = true;
    }
    return stopped_;
}

void FolderWalk::File(const std::string& path) {
    // A file this run's type conversion wrote is an output, not a document of the tree.
    if (!mw_.state.ConvertedFiles.empty()) {
        std::error_code ec;
        const fs::path key = fs::weakly_canonical(fs::path(path), ec);
        if (mw_.state.ConvertedFiles.count(ec ? fs::path(path).lexically_normal().string() : key.string())) return;
    }
    auto& merge = services_.mergeTarget;
    // The merge target must not hold the engine: closed before a restart, opened again after it.
    // Nor may the road open the target a second time while it is held: saved and closed first.
    if (merge.isOpen && merge.isOpen() &&
        (services_.restartDue() || (merge.holds && merge.holds(path)))) {
        if (merge.saveAndClose) merge.saveAndClose();
        mergeClosedForRestart_ = true;
    }
    for (bool retried = false;;) {
        try {
            if (road_.Run(path) == DocumentRoad::Exit::Stop) stopped_ = true;
        } catch (const word::EngineLost&) {
            if (!ReplaceEngine()) return;
            // A document the engine was lost before it was taken up gets one more try.
            if (!road_.lossLogged()) {
                if (!retried) {
                    retried = true;
                    road_.Uncount();
                    continue;
                }
                LogDocError(mw_.paths, ProblemLine(path, msg::kEngineLost));
            }
        }
        break;
    }
    if (mergeClosedForRestart_ && merge.reopen) {
        merge.reopen();
        mergeClosedForRestart_ = false;
    }
    if (CountedDocument(path)) ++road_.progress.docsDone;
    road_.progress.tasksDone = 0;
    if (mw_.state.FoundWordCount != 0) road_.ShowProgress();
}

void FolderWalk::Level(const std::string& folder) {
    const LevelOptions kept = SetOptions();
    std::vector<std::string> files, folders;
    if (IsSkippedSystemFolder(folder)) {
        // Neither its files nor its subfolders are visited.
    } else if (!services_.listFolder(folder, files, folders)) {
        mw_.state.UnreadableFolders.insert(folder);
        LogDocError(mw_.paths, ProblemLine(folder, msg::kFolderUnreadable));
    } else {
        for (const std::string& file : files) {
            if (Over()) break;
            mw_.pump.DoEvents();
            File(file);
            if (Over() || PauseAndStop()) break;
        }
        for (const std::string& sub : folders) {
            if (Over()) break;
            mw_.pump.DoEvents();
            Level(sub);
        }
    }
    // Level end, on every way out: each document was closed on its road; the options go back.
    PutOptionsBack(kept);
}

WalkEnd FolderWalk::Run(const std::string& root) {
    const bool needsEngine = QueueNeedsEngine(mw_);
    if (needsEngine) app_ = TryCreate(services_);
    if (needsEngine && !app_) {
        mw_.MsgBox(kEngineRetryMessage, ui::vbOKOnly | ui::vbExclamation, kEngineRetryTitle);
        app_ = TryCreate(services_);
    }
    if (needsEngine && !app_) {
        mw_.MsgBox(kNoEngineMessage, ui::vbOKOnly | ui::vbExclamation, "提示");
        return WalkEnd::NoEngine;
    }
    road_.setApplication(app_);
    road_.pauseAndStop = [this] { return PauseAndStop(); };
    mw_.state.MergePending = 0;
    mw_.state.ConvertedFiles.clear();
    mw_.pump.DoEvents();
    mw_.Status(kEngineInitStatus);
    // The bar runs over the documents the walk will meet, counted now by the walk's own rules.
    if (mw_.state.FoundWordCount != 0) mw_.state.FoundWordCount = CountFolderDocuments(services_, root);
    road_.progress = {};
    road_.progress.docsTotal = mw_.state.FoundWordCount;
    try {
        Level(root);
    } catch (const word::EngineLost&) {
        // Lost between documents while setting options: the run ends as with a lost engine.
        engineGone_ = !ReplaceEngine();
    }
    if (engineGone_) return WalkEnd::EngineGone;
    // The run's merge target is written once, here; an engine lost while writing it gets one more.
    auto& merge = services_.mergeTarget;
    for (int tries = 0; tries < 2 && merge.isOpen && merge.isOpen() && merge.saveAndClose; ++tries) {
        try {
            merge.saveAndClose();
        } catch (const word::EngineLost&) {
            if (!ReplaceEngine()) return WalkEnd::EngineGone;
        }
    }
    if (merge.isOpen && merge.isOpen()) {
        LogDocError(mw_.paths, ProblemLine(mw_.get<ui::TextBox>("txtFileOne").Text(), msg::kEngineLost));
        merge_.Abandon();
    }
    if (!app_) return WalkEnd::Walked;
    try {
        road_.E.set(word::ErrorMode::Ignore);
        road_.E.step([&] { app_->Quit(0); });
    } catch (const word::EngineLost&) {
        // Nothing is left to save: the documents were closed on the road.
    }
    return stopped_ ? WalkEnd::Stopped : WalkEnd::Walked;
}

int Count(EngineServices& services, const std::string& folder) {
    if (IsSkippedSystemFolder(folder)) return 0;
    std::vector<std::string> files, folders;
    if (!services.listFolder(folder, files, folders)) return 0;
    int n = static_cast<int>(std::count_if(files.begin(), files.end(), CountedDocument));
    for (const std::string& sub : folders) n += Count(services, sub);
    return n;
}

}  // namespace

int CountFolderDocuments(EngineServices& services, const std::string& folder) {
    services.fillDefaults();
    return Count(services, folder);
}

WalkEnd CheckFolder(form::MainWindow& mw, EngineServices& services, std::string& strPath) {
    services.fillDefaults();
    FolderWalk walk(mw, services);
    return walk.Run(strPath);
}

}  // namespace engine
