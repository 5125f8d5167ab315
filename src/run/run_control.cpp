/*
 * Runs the task bar. A start click carries the whole run inside its own call: Run makes the
 * checks, asks its questions, locks the controls, calls the engine and reports the end. Pause,
 * stop, continue and close requests arrive as nested clicks while that call is on the stack, so
 * they work through the shared PauseFlag and StopFlag (-1 set, 0 clear) and through RunControl's
 * going and closeAfterRun. The lock and unlock steps must pair up, and going must cover the span
 * between them, or a second run could start inside the first.
 */
#include "run/run_control.h"

#include <exception>
#include <filesystem>
#include <vector>

#include "base/text.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "engine/folder_scan.h"
#include "engine/folder_walk.h"
#include "engine/list_walk.h"
#include "engine/run_state.h"
#include "form/folder_pickers.h"
#include "form/list_widths.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "headfoot/header_footer.h"
#include "pictures/operations.h"
#include "platform/engine_processes.h"
#include "run/list_files.h"
#include "run/task_settings.h"
#include "tasks/convert_panels.h"
#include "tasks/task_queue.h"
#include "ui/standard_controls.h"

namespace run {

namespace {

constexpr const char* kInitStatus = "正在初始化任务处理引擎，请稍候...";

controls::CommandButton& Bar(form::MainWindow& mw, int i) {
    return mw.get<controls::CommandButton>("cmdPatch", i);
}
// A box can also hold 2, its grey state; that counts as not ticked here.
bool Ticked(form::MainWindow& mw, const char* name, int i = -1) {
    return mw.get<controls::CheckBox>(name, i).Value() == 1;
}
bool Selected(form::MainWindow& mw, const char* name, int i) {
    return mw.get<controls::OptionButton>(name, i).Value();
}
void Enable(form::MainWindow& mw, const char* name, int i, bool on) {
    mw.w.get(name, i).setEnabled(on);
}
// Callers count tabs from 0 and the strip counts items from 1, so ShowTab(mw, 2) selects item 3.
void ShowTab(form::MainWindow& mw, int tab) {
    mw.get<ui::TabStrip>("sTab").setSelectedItem(tab + 1);
}
void ListToFront(form::MainWindow& mw) {
    mw.w.get("picOLE", 29).ZOrder(0);
}
ui::ListBox& Queue(form::MainWindow& mw) {
    return mw.get<ui::ListBox>("lstPatchOpt", 1);
}

// A password box accepts input just while its own tick is set. RunLock and Pause call this after
// changing the ticks' enabled state, which does not affect the ticks' values.
void PasswordBoxesFollowTicks(form::MainWindow& mw) {
    for (int i = 0; i <= 2; ++i) Enable(mw, "txtOpenPwd", i, Ticked(mw, "chkOpenPWD", i));
}

// The folder pick of the folder-mode check.
void PickFolder(form::MainWindow& mw) {
    auto& dirPath = mw.get<ui::TextBox>("txtDirPath");
    const std::string folder = form::BrowseForFolder(mw.dialogs, "请选择一个文件夹", dirPath.Text());
    // An empty result means nothing was chosen; the old folder and the counts stay as they were.
    if (folder.empty()) return;
    dirPath.setText(folder);
    if (Ticked(mw, "chkPreSearch")) {
        mw.Status("正在检查文件夹的内容，请稍候...");
        ListToFront(mw);
        const std::size_t unreadable = engine::SearchFolderFiles(mw, dirPath.Text());
        mw.Status("总共" + std::to_string(mw.state.FoundFileCount) + "个文件，其中有" +
                  std::to_string(mw.state.FoundWordCount) + "个word文档");
        mw.get<ui::Label>("lblCurrentFile").setCaption("");
        // The caption alone changes; the list file's path in Tag survives. Together with
        // ListChanged this makes RunChecks ask before the scanned list overwrites that earlier
        // file.
        mw.get<ui::Label>("lblListStatus").setCaption("未保存");
        mw.ListChanged = true;
        // The same notice as the document list's scan: skipped folders are never silent.
        if (unreadable > 0) mw.MsgBox(engine::UnreadableFoldersMessage(unreadable), ui::vbExclamation, "提示");
    } else {
        // Nothing has been counted without the search, so 1 merely stands for "not empty" until
        // Run sets the count back to 0.
        mw.state.FoundWordCount = 1;
        mw.Status("文件夹选择完毕");
    }
}

// `folder` is `root` or lies below it (links resolved, so another spelling of the same folder counts too).
bool InsideFolder(const std::string& folder, const std::string& root) {
    namespace fs = std::filesystem;
    // An unset folder lies inside nothing, so it cannot block a run.
    if (folder.empty() || root.empty()) return false;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so an
    // output folder that has not been created yet can still be compared.
    const fs::path f = fs::weakly_canonical(fs::absolute(fs::path(folder), ec), ec);
    const fs::path r = fs::weakly_canonical(fs::absolute(fs::path(root), ec), ec);
    auto fi = f.begin(), ri = r.begin();
    // Compares whole path components, not characters: "/data/in2" is outside "/data/in" because
    // "in2" differs from "in", although the text begins the same. "/data/in/out" matches every
    // component of the root and is inside, and so is the root itself.
    for (; ri != r.end(); ++ri, ++fi) {
        if (ri->empty()) continue;  // a trailing "/"
        if (fi == f.end() || *fi != *ri) return false;
    }
    return true;
}

// The run checks; false when one failed (its box has been shown).
bool RunChecks(form::MainWindow& mw, bool listMode) {
    // The checks stop at the first failure. Some then open the chooser for the missing folder, but
    // the start still ends with false, so after picking a folder the user clicks start again.
    if (Ticked(mw, "chkSet", 0) && mw.get<ui::TextBox>("txtPathDir", 0).Text().empty()) {
        ShowTab(mw, 2);
        mw.MsgBox("请选择处理完毕后的文件要保存的目录！", ui::vbInformation, "提示：");
        tasks::cmdTxtTihuan_Click(mw, 31);
        return false;
    }
    // The zip folder is kept in the tooltip of button 28, not in a text box; an empty tooltip
    // means no folder was chosen.
    if (Ticked(mw, "chkOpenPWD", 3) && mw.w.get("cmdTxtTihuan", 28).ToolTipText().empty()) {
        ShowTab(mw, 2);
        mw.MsgBox("请选择生成的压缩文件要保存的目录！", ui::vbInformation, "提示：");
        tasks::cmdTxtTihuan_Click(mw, 28);
        return false;
    }
    // Option 1 selects the folder mode and option 0 the list mode, which Run passes in as
    // listMode.
    if (Selected(mw, "optUseListOrDir", 1) && mw.get<ui::TextBox>("txtDirPath").Text().empty()) {
        mw.MsgBox("请选择要处理的word文件所在的文件夹！", ui::vbInformation, "提示：");
        PickFolder(mw);
        return false;
    }
    if (Queue(mw).ListCount() == 0) {
        mw.MsgBox("请先添加要处理的任务！", ui::vbExclamation, "提示：");
        return false;
    }
    // The output folder matters just when a conversion is queued. It is trimmed first, so a field
    // of blanks counts as missing.
    if (tasks::QueueHolds(mw, form::ItemFor(form::TaskKind::ConvertType).text) &&
        base::Trim(mw.get<ui::TextBox>("txtSaveDir").Text()).empty()) {
        mw.MsgBox(kConvertFolderMissing, ui::vbInformation, "提示：");
        tasks::cmdSaveDir_Click(mw);
        return false;
    }
    // These checks concern a folder run, which finds its documents by walking the source; a list
    // run has its documents fixed beforehand and goes on to the list checks below.
    if (!listMode) {
        const std::string source = mw.get<ui::TextBox>("txtDirPath").Text();
        if (Ticked(mw, "chkSet", 0) && InsideFolder(mw.get<ui::TextBox>("txtPathDir", 0).Text(), source)) {
            ShowTab(mw, 2);
            mw.MsgBox(kMoveFolderInsideSource, ui::vbInformation, "提示：");
            return false;
        }
        if (Ticked(mw, "chkOpenPWD", 3) && InsideFolder(mw.w.get("cmdTxtTihuan", 28).ToolTipText(), source)) {
            ShowTab(mw, 2);
            mw.MsgBox(kZipFolderInsideSource, ui::vbInformation, "提示：");
            return false;
        }
        return true;
    }
    if (mw.get<ui::ListBox>("lstFilePath").ListCount() == 0) {
        mw.MsgBox("请先添加要处理的word文档！", ui::vbExclamation, "提示：");
        ListToFront(mw);
        return false;
    }
    // Tag holds the path of the list file. Empty means the list has no file yet, and SaveListFile
    // relies on this check because it writes to that path without asking.
    if (mw.get<ui::Label>("lblListStatus").Tag().empty()) {
        ListToFront(mw);
        mw.MsgBox("在执行任务前，请先保存您的待处理word列表！", ui::vbExclamation, "提示：");
        return false;
    }
    // The question appears just for a changed list, since && skips the box otherwise. Any answer
    // but Yes ends the start with the list file untouched.
    if (mw.ListChanged &&
        mw.MsgBox("待处理word列表内容已改变！仍然保存到原来的列表文件中吗？选“否”请手工保存文件列表。", ui::vbYesNo,
                  "提示：") != ui::vbYes)
        return false;
    return true;
}

// Writes the document list into its list file; false (after a box) when it cannot be written.
bool SaveListFile(form::MainWindow& mw) {
    auto& status = mw.get<ui::Label>("lblListStatus");
    // Called by Run after RunChecks has made sure that the path is there. The file is rewritten on
    // each list run, changed or not, so it matches the list about to be processed.
    const std::string path = status.Tag();
    try {
        run::WriteEntryFile(path, mw.get<ui::ListBox>("lstFilePath").items());
    } catch (const std::exception&) {
        mw.MsgBox("待处理word列表无法保存到“" + path + "”！请检查该文件夹是否可以写入，或者把列表另存到其他位置。",
                  ui::vbExclamation, "提示：");
        return false;
    }
    // Reached after a successful write. On a failure ListChanged keeps its value, so the next
    // start asks again about unsaved changes.
    status.setCaption(std::string(kListSavedTo) + path);
    mw.ListChanged = false;
    ListToFront(mw);
    return true;
}

// Puts a "/" at the end of the folder fields, so "/data/in" becomes "/data/in/" and "/data/in/"
// stays. Fields that are empty or all blanks are left alone: adding the slash to an empty one
// would turn it into the root folder. The same test makes back() valid.
void EndFolderFields(form::MainWindow& mw) {
    auto end = [&](ui::TextBox& box) {
        const std::string& t = box.Text();
        if (t.find_first_not_of(' ') != std::string::npos && t.back() != '/') box.setText(t + "/");
    };
    end(mw.get<ui::TextBox>("txtPathDir", 0));
    end(mw.get<ui::TextBox>("txtPathDir", 1));
    end(mw.get<ui::TextBox>("txtDirPath"));
    end(mw.get<ui::TextBox>("txtDirPathSave"));
}

// Leaves pause (2) and stop (3) as the ways to steer the run. Exit (4) is not touched here, so it
// stays usable and turns into a stop request through Form_QueryUnload.
void RunLock(form::MainWindow& mw) {
    for (int i : {0, 1, 5, 6, 7}) Bar(mw, i).setEnabled(false);
    Bar(mw, 2).setEnabled(true);
    Bar(mw, 3).setEnabled(true);
    Enable(mw, "cmdTxtTihuan", 0, false);
    Enable(mw, "chkPreSearch", -1, false);
    Enable(mw, "chkPWDChar", -1, false);
    for (int i = 0; i <= 2; ++i) Enable(mw, "chkOpenPWD", i, false);
    PasswordBoxesFollowTicks(mw);
    for (int i = 0; i <= 2; ++i) Enable(mw, "cmdLog", i, false);
    Enable(mw, "picOLE", 29, false);
    Enable(mw, "optUseListOrDir", 0, false);
    Enable(mw, "optUseListOrDir", 1, false);
    Enable(mw, "chkOpenPWD", 3, false);
    Enable(mw, "cmdTxtTihuan", 28, false);
}

void Unlock(form::MainWindow& mw) {
    // Idle again: a run ended from a pause (exit, window closed) must not leave "继续" behind.
    Bar(mw, 0).setCaption(kStartCaption);
    // Button 7 is locked by RunLock too but is missing from this list; it comes back below under
    // the condition of chkPreSearch.
    for (int i : {0, 1, 5, 6}) Bar(mw, i).setEnabled(true);
    Bar(mw, 2).setEnabled(false);
    Bar(mw, 3).setEnabled(false);
    Enable(mw, "cmdTxtTihuan", 0, true);
    Enable(mw, "chkPreSearch", -1, true);
    Enable(mw, "chkPWDChar", -1, true);
    for (int i = 0; i <= 2; ++i) {
        Enable(mw, "chkOpenPWD", i, true);
        Enable(mw, "txtOpenPwd", i, true);
        Enable(mw, "cmdLog", i, true);
    }
    Enable(mw, "picOLE", 29, true);
    if (Ticked(mw, "chkPreSearch")) Bar(mw, 7).setEnabled(true);
    if (Selected(mw, "optUseListOrDir", 0)) Enable(mw, "optUseListOrDir", 0, true);
    Enable(mw, "optUseListOrDir", 1, true);
    Enable(mw, "chkOpenPWD", 3, true);
    if (Ticked(mw, "chkOpenPWD", 3)) Enable(mw, "cmdTxtTihuan", 28, true);
}

// Resumes a paused run by clearing the flag. The engine is not called again: the call made by the
// original start click is still on the stack. The start button gets its first caption back but
// stays disabled, as the run is still going.
void Continue(form::MainWindow& mw) {
    mw.state.PauseFlag = 0;
    Bar(mw, 0).setCaption(kStartCaption);
    Bar(mw, 0).setEnabled(false);
    Bar(mw, 1).setEnabled(false);
    Bar(mw, 2).setEnabled(true);
    Bar(mw, 3).setEnabled(true);
    Bar(mw, 5).setEnabled(false);
    Bar(mw, 6).setEnabled(false);
    Enable(mw, "cmdTxtTihuan", 0, false);
    for (int i = 0; i <= 2; ++i) Enable(mw, "cmdLog", i, false);
}

// Runs the walk of the chosen mode and turns an escaping exception into WalkEnd::Aborted, so Run
// gets to its unlock and summary steps. The error is logged before Run calls EndRunFiles.
engine::WalkEnd CallEngine(form::MainWindow& mw, RunControl& rc, bool listMode) {
    try {
        if (listMode) {
            std::string strPath;
            return engine::CheckListWord(mw, rc.services.engine, strPath);
        }
        // The engine takes the path by non-const reference, so it works on a copy and the text box
        // keeps what the user chose.
        std::string strPath = mw.get<ui::TextBox>("txtDirPath").Text();
        if (rc.services.checkFolder) return rc.services.checkFolder(strPath);
        return engine::CheckFolder(mw, rc.services.engine, strPath);
    } catch (const std::exception& e) {
        // The engines return in every case; anything that still escapes them ends the run plainly.
        engine::LogDocError(mw.paths,
                            engine::ProblemLine(mw.get<ui::Label>("lblCurrentFile").Caption(),
                                                std::string("   × 处理时出现意外错误，任务已中止：") + e.what()));
    }
    // Reached after a caught exception; both modes return directly from the try block.
    return engine::WalkEnd::Aborted;
}

// "共处理了N个文件，" and what the problem lines say, counted by document, folders apart.
std::string ProblemSummary(const engine::ProblemTally& t) {
    // Each part appears just when its count is above zero. With documents 2, folders 1 and other 0
    // the text names 2 files and 1 folder, leaves out the third part and ends with the advice to
    // look at the records.
    std::string s;
    if (t.documents > 0) s += "其中有" + std::to_string(t.documents) + "个文件因为特殊原因无法处理，";
    if (t.folders > 0) s += "有" + std::to_string(t.folders) + "个文件夹无法读取，其中的文件未处理，";
    if (t.other > 0) s += "另有" + std::to_string(t.other) + "条其他问题记录，";
    return s + "请查看处理记录进行处置。也可以和我们联系寻求帮助。";
}

void UnloadWord(RunControl& rc) {
    try {
        if (rc.services.unloadWord) rc.services.unloadWord();
    } catch (const std::exception&) {
        // Only our own engine processes are ended; one that cannot be ended is left to its watchdog.
    }
}

// Before the run's questions: the run's engine starts meanwhile, when there is no engine of ours for the
// question to end (one left from before is ended only once the user agrees, and the engine started after).
void StartWordEarly(form::MainWindow& mw, RunControl& rc) {
    // A valid future is an engine left from a start whose question was answered No; it serves the
    // next run. Assigning a second one would start another engine and also wait for the first,
    // because a future from std::async blocks when its state is released.
    if (!rc.services.startWordEarly || !rc.services.engine.createWord || rc.earlyWord.valid()) return;
    if (!engine::QueueNeedsEngine(mw)) return;
    // A run whose documents may all go the package way starts its engine only for one that needs it.
    if (engine::ListFitsPackageRoad(mw, rc.services.engine)) return;
    if (rc.services.ownEnginesRunning && rc.services.ownEnginesRunning()) return;
    // launch::async forces a thread of its own. With the default policy the start could be put off
    // until get(), and nothing would be gained while the questions are on screen.
    rc.earlyWord = std::async(std::launch::async, rc.services.engine.createWord);
}

void Run(form::MainWindow& mw, RunControl& rc) {
    // 1.
    mw.state.ProcessedCount = 0;
    // TallyProblems sorts this run's problem lines by these two lists at the end, so entries of an
    // earlier run must not remain.
    mw.state.RunDocuments.clear();
    mw.state.UnreadableFolders.clear();
    auto& lstLog = mw.get<ui::ListBox>("lstLog");
    lstLog.Clear();
    // 2-3.
    const bool listMode = Selected(mw, "optUseListOrDir", 0);
    // Up to the closing question each early return happens before RunLock, so there is nothing to
    // unlock.
    if (!RunChecks(mw, listMode)) return;
    if (listMode && !SaveListFile(mw)) return;
    // 4-6.
    EndFolderFields(mw);
    StartWordEarly(mw, rc);
    mw.MsgBox(kBackupNotice, ui::vbExclamation, "提示：");
    // Any answer but Yes leaves a started engine in rc.earlyWord for the next start.
    if (mw.MsgBox(kCloseQuestion, ui::vbYesNo | ui::vbQuestion, form::settings::kProgramTitle) != ui::vbYes) return;
    // 7-8.
    mw.pump.DoEvents();
    mw.Status(kInitStatus);
    // Set before the next DoEvents: a start click handled there finds going true and is ignored,
    // and a close request becomes a stop.
    rc.going = true;
    RunLock(mw);
    // 9-11.
    mw.pump.DoEvents();
    mw.Status(std::string(kInitStatus) + "关闭word文档");
    // Unloading ends the engine processes of this program, which would take away the early engine
    // before the walk could use it. StartWordEarly had started that engine just when none of ours
    // was running, so nothing older needs ending.
    if (!rc.earlyWord.valid()) UnloadWord(rc);  // else none but the run's own runs
    engine::BeginRunFiles(mw.paths);
    mw.pump.DoEvents();
    mw.Status(std::string(kInitStatus) + "加载word文档");
    // 12-13.
    if (!Ticked(mw, "chkPreSearch")) mw.state.FoundWordCount = 0;
    // The run takes the engine started early; a start that failed gives what it threw, as a start here would.
    const engine::WordFactory factory = rc.services.engine.createWord;
    if (rc.earlyWord.valid()) {
        // A std::function must be copyable and a future is not, so the future goes into a
        // shared_ptr. The move leaves rc.earlyWord invalid, which lets a later run start its own.
        auto early = std::make_shared<std::future<std::shared_ptr<word::Application>>>(std::move(rc.earlyWord));
        rc.services.engine.createWord = [early, factory]() -> std::shared_ptr<word::Application> {
            // get() empties the future, also when it throws. So the first call takes the early
            // engine, and a later one, such as a restart after a failure, goes to the normal
            // factory.
            if (early->valid()) return early->get();
            return factory();
        };
    }
    const engine::WalkEnd walkEnd = CallEngine(mw, rc, listMode);
    // Without this the next run would wrap the wrapper. Dropping the wrapper also releases a
    // future that nobody took, which waits for a start still under way.
    rc.services.engine.createWord = factory;
    // 14. What the end says: a run that could not be done says so in the run-state file, the status line
    // and its box alike.
    const std::string processed = "共处理了" + std::to_string(mw.state.ProcessedCount) + "个文件，";
    std::string endText(engine::kNormalEndText), status = "任务完成！";
    // Three ends replace both texts. Aborted after 12 documents gives "任务已中止！共处理了12个文件，" followed
    // by kAbortedEnd. NoEngine leaves out the count, and Stopped changes just the status line and
    // keeps the normal end text in the run-state file.
    switch (walkEnd) {
        case engine::WalkEnd::NoEngine:
            endText = status = kNoEngineEnd;
            break;
        case engine::WalkEnd::EngineGone:
            endText = status = "任务已中止！" + processed + kEngineGoneEnd;
            break;
        case engine::WalkEnd::Aborted:
            endText = status = "任务已中止！" + processed + kAbortedEnd;
            break;
        case engine::WalkEnd::Stopped:
            status = "任务已停止！";
            break;
        case engine::WalkEnd::Walked:
            break;
    }
    const std::vector<std::string> lines = engine::EndRunFiles(mw.paths, endText);
    mw.get<ui::TextBox>("txtErr").setText(endText);
    for (const std::string& l : lines) lstLog.AddItem(l);
    // 15.
    const int problems = lstLog.ListCount();
    // Matters when the log is empty: without it a run that had no engine would be captioned as if
    // all files had been processed.
    const bool incomplete = walkEnd == engine::WalkEnd::NoEngine || walkEnd == engine::WalkEnd::EngineGone ||
                            walkEnd == engine::WalkEnd::Aborted;
    mw.get<ui::Label>("Label33", 57)
        .setCaption(problems > 0  ? "重要提示：本次处理总计有" + std::to_string(problems) + "条问题记录"
                    : incomplete ? kEngineMissingCaption
                                 : "所有文件和任务都正常处理完毕，不存在有问题的文件！");
    // 16-18.
    mw.pump.DoEvents();
    mw.Status("正在退出任务处理引擎，请稍候...");
    Unlock(mw);
    // From here on a close request is no longer turned into a stop. One that came earlier is
    // remembered in closeAfterRun and carried out at the end.
    rc.going = false;
    mw.w.Caption = std::string(form::settings::kProgramTitle);
    form::SetListHScroll(mw, lstLog);
    mw.Status(status);
    mw.get<controls::ProgressBar>("pBar").setValue(0);
    // The stop request has been served; left set, it would stop the next run at its first check.
    mw.state.StopFlag = 0;
    // 19-20.
    const engine::ProblemTally tally =
        engine::TallyProblems(lstLog.items(), mw.state.RunDocuments, mw.state.UnreadableFolders);
    const std::string problemText = problems > 0 ? ProblemSummary(tally) : std::string();
    switch (walkEnd) {
        case engine::WalkEnd::NoEngine:
            // Nothing was processed: never "all succeeded".
            mw.MsgBox(kNoEngineEnd, ui::vbExclamation, "提示");
            break;
        case engine::WalkEnd::EngineGone:
        case engine::WalkEnd::Aborted:
            mw.MsgBox(endText, ui::vbExclamation, "提示");
            break;
        case engine::WalkEnd::Stopped:
            mw.MsgBox("任务已停止！" + processed + "尚未处理的文件没有任何改动。" + problemText, ui::vbExclamation,
                      "提示");
            break;
        case engine::WalkEnd::Walked:
            mw.MsgBox("任务处理完毕！" + processed + (problems == 0 ? "所有文件都成功进行了处理。" : problemText),
                      ui::vbExclamation, "提示");
            break;
    }
    if (problems > 0) ShowTab(mw, 1);
    mw.get<ui::Label>("lblListStatus")
        .setCaption("任务已经处理完毕,您可以打开保存的文件列表关联的处理记录查看处理结果。");
    // The closing comes last, as nothing may use the window after it. The flag is cleared first so
    // that it cannot close the window after some later run.
    if (rc.closeAfterRun) {
        rc.closeAfterRun = false;
        mw.host.CloseMainWindow();
    }
}

void Pause(form::MainWindow& mw) {
    Bar(mw, 0).setCaption(kContinueCaption);
    Bar(mw, 0).setEnabled(true);
    Bar(mw, 1).setEnabled(true);
    for (int i = 0; i <= 2; ++i) Enable(mw, "chkOpenPWD", i, true);
    PasswordBoxesFollowTicks(mw);
    Bar(mw, 2).setEnabled(false);
    Bar(mw, 3).setEnabled(false);
    for (int i = 0; i <= 2; ++i) Enable(mw, "cmdLog", i, true);
    // This value gives button 0 its second meaning: cmdPatch_Click calls Continue instead of Run
    // while it is -1.
    mw.state.PauseFlag = -1;
    mw.state.StopFlag = 0;
    // In list mode the document list comes to the front and can be used during the pause; a folder
    // run has no list to offer.
    if (Selected(mw, "optUseListOrDir", 0)) {
        Enable(mw, "picOLE", 29, true);
        ListToFront(mw);
        Enable(mw, "cmdTxtTihuan", 0, true);
    }
}

void Stop(form::MainWindow& mw, RunControl& rc) {
    Bar(mw, 0).setCaption(kStartCaption);
    // The start button waits for the engine to return: a run never starts inside another.
    Bar(mw, 0).setEnabled(!rc.going);
    Bar(mw, 1).setEnabled(true);
    Bar(mw, 2).setEnabled(false);
    Bar(mw, 3).setEnabled(false);
    for (int i = 0; i <= 2; ++i) Enable(mw, "cmdLog", i, true);
    mw.state.StopFlag = -1;
    // Cleared along with the stop, or the next click on button 0 would be taken as Continue.
    mw.state.PauseFlag = 0;
}

void Exit(form::MainWindow& mw, RunControl& rc) {
    mw.state.StopFlag = -1;
    bool cancel = false;
    Form_QueryUnload(mw, cancel);
    // cancel comes back true in two cases: the user said No, or said Yes during a run, when
    // CloseRequested has taken over the closing.
    if (cancel) {
        // Declined while no run is going: the flag must not stop the next run at its first check.
        if (!rc.going) mw.state.StopFlag = 0;
        return;
    }
    if (!rc.going) mw.host.CloseMainWindow();
}

void Delete(form::MainWindow& mw) {
    auto& q = Queue(mw);
    if (q.ListCount() == 0) return;
    if (q.ListIndex() < 0) {
        mw.MsgBox("请选定要删除的任务！", ui::vbExclamation, "提示");
        return;
    }
    q.RemoveItem(q.ListIndex());
    // Clears the selection, so a second click asks for a task instead of removing the neighbour
    // that moved up.
    q.setListIndex(-1);
}

// Swaps the selected task with its neighbour; step is -1 for up and +1 for down. With A, B, C and
// B selected, step -1 gives i = 1 and j = 0, the order B, A, C and the selection on 0. The
// selection follows the task, so repeated clicks carry it further.
void Move(form::MainWindow& mw, int step) {
    auto& q = Queue(mw);
    const int i = q.ListIndex();
    if (i < 0) {
        q.SetFocus();
        mw.MsgBox(step < 0 ? "请选择要上移的任务！" : "请选择要下移的任务！", ui::vbInformation, "提示：");
        return;
    }
    const int j = i + step;
    // The first task cannot go up nor the last one down; the click then does nothing.
    if (j < 0 || j >= q.ListCount()) return;
    // Both texts are copied before writing, because the first setList overwrites entry i.
    const std::string a = q.List(i), b = q.List(j);
    q.setList(i, b);
    q.setList(j, a);
    q.setListIndex(j);
}

}  // namespace

void InstallRunControl(form::MainWindow& mw, RunServices services) {
    engine::OperationTable more;
    headfoot::AddOperations(more);
    pictures::AddOperations(more);
    // An operation the caller already gave for a kind is kept.
    services.engine.operations.insert(more.begin(), more.end());
    if (!services.unloadWord) services.unloadWord = [] { platform::UnloadWord(); };
    if (!services.ownEnginesRunning)
        services.ownEnginesRunning = [] {
            // An entry in the registry is not enough: it counts when IsSameProcess confirms it.
            for (const platform::EngineProcess& p : platform::EngineRegistry().List())
                if (platform::IsSameProcess(p)) return true;
            return false;
        };
    // Must come before InstallAfterLoadHooks, which reaches the hooks through Control. With no run
    // control in place Control would call this function again, without end. Replacing an earlier
    // control also drops its hooks, so they are installed anew.
    mw.runControl = std::make_shared<RunControl>(std::move(services));
    InstallAfterLoadHooks(mw);
    mw.on("cmdPatch", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdPatch_Click(mw, e.index); });
}

RunControl& Control(form::MainWindow& mw) {
    // Installs a control with default services on first use, so callers need no set-up. The cast
    // relies on run/ being the one place that fills this attachment.
    if (!mw.runControl) InstallRunControl(mw);
    return static_cast<RunControl&>(*mw.runControl);
}

// To be called between runs: Run puts back the factory it began with when the walk returns, which
// would undo a change made meanwhile.
void SetWordBackend(form::MainWindow& mw, engine::WordFactory factory, bool startsEarly) {
    Control(mw).services.engine.createWord = std::move(factory);
    Control(mw).services.startWordEarly = startsEarly;
}

bool RunGoing(const form::MainWindow& mw) {
    // Answers false when no control exists yet, without installing one as Control would.
    return mw.runControl && static_cast<const RunControl&>(*mw.runControl).going;
}

void CloseRequested(form::MainWindow& mw, bool& cancel) {
    // With no run going, cancel is left as it is and the caller may close at once.
    if (!RunGoing(mw)) return;
    mw.state.StopFlag = -1;
    mw.state.PauseFlag = 0;
    Control(mw).closeAfterRun = true;
    cancel = true;
}

void Form_QueryUnload(form::MainWindow& mw, bool& cancel) {
    if (mw.MsgBox("你真的要退出吗？", ui::vbYesNo | ui::vbQuestion, "请确认：") == ui::vbNo) {
        cancel = true;
        return;
    }
    // During a run the run stops first; the window closes once the engine has returned.
    CloseRequested(mw, cancel);
}

void cmdPatch_Click(form::MainWindow& mw, int index) {
    RunControl& rc = Control(mw);
    // Stands before the switch, so it holds for every button of the bar.
    if (rc.services.startedBesideAnother && rc.services.startedBesideAnother()) {
        mw.MsgBox("另一个Orvanta正在运行！请先关闭它，然后再执行本操作。", ui::vbExclamation,
                  "不允许同时使用两个实例：");
        return;
    }
    switch (index) {
        case 0:
            // A paused run still has going set, so the pause is tested first. A click during a run
            // that is not paused does nothing.
            if (mw.state.PauseFlag == -1)
                Continue(mw);
            else if (!rc.going)
                Run(mw, rc);
            break;
        case 1:
            Delete(mw);
            break;
        case 2:
            Pause(mw);
            break;
        case 3:
            Stop(mw, rc);
            break;
        case 4:
            Exit(mw, rc);
            break;
        case 5:
            Move(mw, -1);
            break;
        case 6:
            Move(mw, +1);
            break;
        case 7:
            ListToFront(mw);
            break;
        case 8:
            SaveTaskSettings(mw);
            break;
        case 9:
            LoadTaskSettings(mw);
            break;
        default:
            break;
    }
}

}  // namespace run
