#pragma once
// Start-up: the single-instance check, the splash and the main window, the main window's Load
// handler with its start values, the report of an abnormal end of the last run, the closing
// question and the F1 key.
#include <string_view>

#include "form/main_form.h"
#include "run/run_control.h"

namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;

inline constexpr std::string_view kAlreadyRunning = "Orvanta已经运行！";
inline constexpr std::string_view kLeaveUnchanged = "<不设置，保持原样>";
using form::kNoPrinter;

enum class StartResult { Started, AlreadyRunning };

// The entry: refuses a second copy, shows the splash, then loads and shows the main window.
StartResult Main(MainWindow& mw);
// The main window's Load handler. Every step ignores its own errors.
void Form_Load(MainWindow& mw);
// Step 16: the report of an abnormal end of the last run (when "stadus.log" exists).
void AbnormalEndReport(MainWindow& mw);
// The closing question (run/run_control.h: a run stops first).
using run::Form_QueryUnload;
// F1 opens the CHM manual.
void Form_KeyDown(MainWindow& mw, int keyCode, int shift);

// Wires the handlers of this module, the navigator and the task queue.
void InstallMainWindow(MainWindow& mw);

// Index of the picOLE panel in front, -1 when none.
int FrontPanel(const MainWindow& mw);

}  // namespace app
