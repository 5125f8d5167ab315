#pragma once
// The task bar cmdPatch(0)..(9): start and continue a run, pause, stop, exit, delete and move queue
// entries, the document list, and the two task-settings buttons. A run executes inside the start
// click: the run checks, the list file, the run lock, the engine processes ended, the run-state
// files, the engine, and the end of the run with its summary.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/document_road.h"
#include "engine/list_walk.h"
#include "form/main_window.h"

namespace run {

inline constexpr const char* kStartCaption = "处理所有任务";
inline constexpr const char* kContinueCaption = "继续";
// The question before a run: the program ends only the engine processes it started itself.
inline constexpr const char* kCloseQuestion =
    "开始操作前将自动关闭本软件启动的文字处理程序（您自己打开的文档不受影响）！继续吗？";
inline constexpr const char* kBackupNotice =
    "开始任务前，强烈建议您把要处理的所有文档进行备份！养成好习惯，防止预料之外的情况出现。";
// The end of a run that had no engine to process its documents with.
inline constexpr const char* kNoEngineEnd =
    "任务未能执行！文字处理引擎无法启动，没有处理任何文件，所有文档都没有改动。";
inline constexpr const char* kEngineGoneEnd = "文字处理引擎无法重新启动，尚未处理的文档没有任何改动。";
// The end of a run that an unexpected error ended (its line names the error).
inline constexpr const char* kAbortedEnd = "处理时出现意外错误，尚未处理的文档没有任何改动。";
inline constexpr const char* kEngineMissingCaption = "重要提示：文字处理引擎无法使用，本次处理没有完成！";
// A folder run whose move-to or zip folder lies inside the folder it processes (moved files would be
// walked again).
inline constexpr const char* kMoveFolderInsideSource = "处理完毕后的文件要保存的目录不能位于要处理的文件夹之内！";
inline constexpr const char* kZipFolderInsideSource = "生成的压缩文件要保存的目录不能位于要处理的文件夹之内！";
// A queued type conversion with no output folder (the chooser opens after it).
inline constexpr const char* kConvertFolderMissing = "请选择转换后的文件要保存的目录！";

struct RunServices {
    engine::EngineServices engine;
    // Ends the engine processes this program started (default: the platform's registry).
    std::function<void()> unloadWord;
    // The folder-mode engine (default: engine::CheckFolder).
    std::function<engine::WalkEnd(std::string& strPath)> checkFolder;
    // This copy was started while another copy was running.
    std::function<bool()> startedBesideAnother;
    // The engine is started (on a thread of its own) while the run's questions are on screen, so that the
    // first document does not wait for it: for a backend that takes long to start and may be started so.
    // Only when none of the program's engines runs: the question asks before any of those is ended.
    bool startWordEarly = false;
    // Whether an engine process this program started still runs (default: the platform's registry).
    std::function<bool()> ownEnginesRunning;
};

// Kept with the window as its attachment; only run/ knows the type.
class RunControl : public form::Attachment {
public:
    explicit RunControl(RunServices s) : services(std::move(s)) {}
    RunServices services;
    bool going = false;          // from the run lock until the engine has returned
    bool closeAfterRun = false;  // the window was asked to close during the run
    // A panel's enable logic, run after its task settings were loaded (by section name).
    std::map<std::string, std::function<void()>, std::less<>> afterSettingsLoad;
    // The engine started for the next run while its questions were on screen (kept when the user said No).
    std::future<std::shared_ptr<word::Application>> earlyWord;
};

// Installs the task bar's handler and the run control (replacing an earlier one).
void InstallRunControl(form::MainWindow& mw, RunServices services = {});
RunControl& Control(form::MainWindow& mw);
// The backend the runs start their engine from; startsEarly: see RunServices::startWordEarly.
void SetWordBackend(form::MainWindow& mw, engine::WordFactory factory, bool startsEarly = false);

void cmdPatch_Click(form::MainWindow& mw, int index);
bool RunGoing(const form::MainWindow& mw);

// The closing question; cancel is set when the user answers No, and during a run (below).
void Form_QueryUnload(form::MainWindow& mw, bool& cancel);
// The main window was asked to close and the user said yes: during a run the run is stopped
// first and the window closes once the engine has returned (cancel is set meanwhile).
void CloseRequested(form::MainWindow& mw, bool& cancel);

}  // namespace run
