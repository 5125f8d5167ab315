#include "engine/list_walk.h"

#include <algorithm>

#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "engine/engine_restart.h"
#include "engine/merge_documents.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/dialogs.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace {

std::shared_ptr<word::Application> TryCreate(EngineServices& services) {
    if (!services.createWord) return nullptr;
    try {
        return services.createWord();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::string PauseText(const std::string& taskWord, int done, int total) {
    // A folder run that did not count its documents has no total to show.
    if (total == 0) return "任务暂停中！  当前操作任务：" + taskWord + " 完成文件数量：" + std::to_string(done) + " ";
    return "任务暂停中！  当前操作：" + taskWord + " " + std::to_string(done) + " of " + std::to_string(total);
}

bool PauseWhilePaused(form::MainWindow& mw, DocumentRoad& road) {
    if (mw.state.PauseFlag != -1) return false;
    while (mw.state.PauseFlag == -1) {
        mw.pump.DoEvents();
        mw.pump.Sleep(100);
        for (int i = 0; i < 3; ++i) mw.pump.DoEvents();
        mw.pump.Sleep(100);
        for (int i = 0; i < 3; ++i) mw.pump.DoEvents();
        mw.Status(PauseText(road.taskWord(), mw.state.ProcessedCount, mw.state.FoundWordCount));
        road.MinimisedCaption();
    }
    return true;
}

void PauseCheck(form::MainWindow& mw, DocumentRoad& road, int documentIndex) {
    if (mw.state.PauseFlag != -1) return;
    auto& list = mw.get<ui::ListBox>("lstFilePath");
    if (documentIndex >= 0 && documentIndex < list.ListCount()) list.setSelected(documentIndex, true);
    list.setTag(std::to_string(documentIndex));
    PauseWhilePaused(mw, road);
    mw.state.FoundWordCount = list.ListCount();
    mw.pump.DoEvents();
}

WalkEnd CheckListWord(form::MainWindow& mw, EngineServices& services, std::string& strPath) {
    auto& list = mw.get<ui::ListBox>("lstFilePath");
    // Start.
    mw.state.FoundWordCount = list.ListCount();
    if (mw.state.FoundWordCount == 0) return WalkEnd::Walked;
    mw.state.MergePending = 0;
    mw.state.ConvertedFiles.clear();
    // Every document may go the package way: the engine is started at the first one that needs it.
    const bool onDemand = QueueNeedsEngine(mw) && ListFitsPackageRoad(mw, services);
    const bool needsEngine = QueueNeedsEngine(mw) && !onDemand;
    std::shared_ptr<word::Application> app = needsEngine ? TryCreate(services) : nullptr;
    if (needsEngine && !app) {
        mw.MsgBox(kEngineRetryMessage, ui::vbOKOnly | ui::vbExclamation, kEngineRetryTitle);
        app = TryCreate(services);
    }
    if (needsEngine && !app) {
        mw.MsgBox(kNoEngineMessage, ui::vbOKOnly | ui::vbExclamation, "提示");
        return WalkEnd::NoEngine;
    }
    DocumentRoad road(mw, services, kListMode);
    road.setApplication(app);
    MergeRun merge(mw, services, road);
    word::ErrorModes& E = road.E;
    E.set(word::ErrorMode::Ignore);

    bool spelling = false, grammar = false, raised = false;
    long saveInterval = 0;
    auto setOptions = [&](word::Application& a, bool keep) {
        E.step([&] { a.ScreenUpdating(word::False); });
        E.step([&] { a.DisplayAlerts(0); });
        word::Ptr<word::Options> o;
        E.step([&] { o = a.Options(); });
        if (!o) return;
        E.step([&] {
            const long v = o->CheckSpellingAsYouType();
            if (keep) spelling = v != 0;
        });
        E.step([&] { o->CheckSpellingAsYouType(word::False); });
        E.step([&] {
            const long v = o->CheckGrammarAsYouType();
            if (keep) grammar = v != 0;
        });
        E.step([&] { o->CheckGrammarAsYouType(word::False); });
        E.step([&] {
            const long v = o->SaveInterval();
            if (v < 20) {
                if (keep) {
                    saveInterval = v;
                    raised = true;
                }
                o->SaveInterval(20);
            }
        });
    };

    if (onDemand)
        road.engineOnDemand = [&]() -> bool {
            app = TryCreate(services);
            if (!app) {
                mw.MsgBox(kEngineRetryMessage, ui::vbOKOnly | ui::vbExclamation, kEngineRetryTitle);
                app = TryCreate(services);
            }
            if (!app) return false;
            road.setApplication(app);
            const word::ErrorMode mode = E.mode();
            E.set(word::ErrorMode::Ignore);
            setOptions(*app, true);
            E.set(mode);
            return true;
        };

    bool engineGone = false;
    // A lost engine: the document in hand has its line; a new engine takes over, or the run ends.
    auto replaceEngine = [&]() -> bool {
        // The lost engine is let go first, so that the new one takes over its profile.
        road.setApplication(nullptr);
        app.reset();
        app = RestartEngine(mw, services, [&](word::Application& a) { setOptions(a, false); });
        if (!app) {
            engineGone = true;
            mw.MsgBox(kEngineGoneMessage, ui::vbOKOnly | ui::vbExclamation, "提示");
            return false;
        }
        road.setApplication(app);
        return true;
    };

    try {
        mw.pump.DoEvents();
        mw.Status(kEngineInitStatus);
        if (app) setOptions(*app, true);
    } catch (const word::EngineLost&) {
        if (!replaceEngine()) return WalkEnd::EngineGone;
    }
    strPath.clear();
    int start = 0;
    if (mw.get<controls::CheckBox>("chkLstStart").Value() == 1 && list.ListIndex() > 0) start = list.ListIndex();
    const int bound = mw.state.FoundWordCount - 1;
    road.progress = {};
    road.progress.docsTotal = std::max(0, bound - start + 1);

    bool retried = false;
    bool stopped = false;
    bool held = false;  // the merge entry kept the document open and ended the walk
    int index = start;
    // Later steps (and the merge batch) find a renamed document under its new name.
    auto KeepNewName = [&] {
        if (!road.renamed() || index >= list.ListCount()) return;
        list.setList(index, road.file().Path);
        mw.ListChanged = true;
    };
    for (index = start; index <= bound; ++index) {
        // Entries removed during a pause end the walk early; it never reads past the list.
        if (index >= list.ListCount()) break;
        mw.pump.DoEvents();
        DocumentRoad::Exit exit = DocumentRoad::Exit::Next;
        try {
            exit = road.Run(list.List(index));
            retried = false;
        } catch (const word::EngineLost&) {
            KeepNewName();
            if (!replaceEngine()) break;
            // A document the engine was lost before it was taken up gets one more try; lost again,
            // it has its line like any other.
            if (!road.lossLogged()) {
                if (!retried) {
                    retried = true;
                    road.Uncount();
                    --index;
                    continue;
                }
                engine::LogDocError(mw.paths, engine::ProblemLine(list.List(index), msg::kEngineLost));
            }
            retried = false;
        }
        KeepNewName();
        if (exit == DocumentRoad::Exit::EndWalk) {
            held = true;
            break;
        }
        // Next-document point.
        E.set(word::ErrorMode::Ignore);
        mw.pump.DoEvents();
        ++road.progress.docsDone;
        road.progress.tasksDone = 0;
        road.ShowProgress();
        mw.pump.DoEvents();
        PauseCheck(mw, road, index);
        if (mw.state.StopFlag == -1) {
            mw.state.PauseFlag = 0;
            stopped = true;
            break;
        }
    }

    // End steps.
    if (engineGone) return WalkEnd::EngineGone;
    try {
        if (held) road.FinishHeldDocument();
    } catch (const word::EngineLost&) {
        LogDocError(mw.paths, ProblemLine(road.file().Path, msg::kEngineLost));
        if (!replaceEngine()) return WalkEnd::EngineGone;
    }
    try {
        if (mw.state.MergePending != 0 && services.mergeBatch) services.mergeBatch(replaceEngine);
        if (engineGone) return WalkEnd::EngineGone;
    } catch (const word::EngineLost&) {
        // The merged file was not written: said on its line, never left silent.
        LogDocError(mw.paths, ProblemLine(mw.get<ui::TextBox>("txtFileOne").Text(), msg::kEngineLost));
        merge.Abandon();
        if (!replaceEngine()) return WalkEnd::EngineGone;
    }
    if (!app) return WalkEnd::Walked;
    try {
        E.set(word::ErrorMode::Ignore);
        word::Ptr<word::Options> o;
        E.step([&] { o = app->Options(); });
        if (o) {
            E.step([&] { o->CheckSpellingAsYouType(spelling ? -1 : 0); });
            E.step([&] { o->CheckGrammarAsYouType(grammar ? -1 : 0); });
            if (raised) E.step([&] { o->SaveInterval(saveInterval); });
        }
        E.step([&] { app->Quit(0); });
    } catch (const word::EngineLost&) {
        // Nothing is left to save: the documents were closed on the road.
    }
    return stopped ? WalkEnd::Stopped : WalkEnd::Walked;
}

}  // namespace engine
