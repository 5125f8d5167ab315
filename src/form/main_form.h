#pragma once
// The main window frmMain as a table: every control of the three tabs, the 31 panels, the task
// bar, the progress bar and the status bar, with their start values; and the main-window state.
// Start values are those the window shows once its Load handler has run its fixed steps (list
// selections, the progress bar reset, the texts it puts in), so a model built from the table is
// ready for the engines; the Load handler still makes the selections that raise handlers, and
// fills the font and printer lists, which depend on the machine.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "form/window_rows.h"
#include "ui/window.h"

namespace form {

// The table of frmMain. Built once; the same rows build the model and the widgets.
const FormTable& MainFormRows();

// The model of a window built from its table, with the item data of its lists.
std::unique_ptr<ui::Window> BuildFormWindow(const FormTable& form);
// frmMain's model with every control in its start state: the status-bar panel widths set and the
// tab pages following the selected tab of sTab.
std::unique_ptr<ui::Window> BuildMainWindow();
// Shows the page of the selected tab of sTab and hides the others, now and after every change.
void AttachTabPages(ui::Window& w);

// Geometry shared by the layout and its tests, in pixels.
struct MainLayout {
    static constexpr int kClientWidth = 1340;
    static constexpr int kClientHeight = 690;
    static constexpr int kPanelLeft = 240;
    static constexpr int kPanelTop = 4;
    static constexpr int kPanelWidth = 836;
    static constexpr int kPanelHeight = 472;
    // the pages of the three tabs
    static constexpr int kPageWidth = kClientWidth - 12;
    static constexpr int kPageHeight = 624;
};

// Tab pages of sTab: the containers of each tab's controls, shown while their tab is selected.
inline constexpr const char* kTabPage = "picTab";
inline constexpr int kTabCount = 3;

// The state the main window owns besides its controls. Flags hold -1 when set.
struct MainState {
    std::int16_t PauseFlag = 0;
    std::int16_t StopFlag = 0;
    std::string CurrentTaskName = "1、内容批量替换";
    std::int32_t FoundWordCount = 0;
    std::int32_t ProcessedCount = 0;
    std::int32_t FoundFileCount = 0;
    std::int16_t MergePending = 0;
    std::string OrigFileTime;
    std::int16_t ClearTaskQueued = 0;
    // The files the type conversion wrote in this run: a folder run does not take them up as documents.
    std::set<std::string> ConvertedFiles;
    // This run's documents by every path each had (the entry, its full path, a new name), numbered as
    // counted; and the folders the folder run could not read. The summary counts problem lines by them.
    std::map<std::string, int> RunDocuments;
    std::set<std::string> UnreadableFolders;
};

// The main window: its controls in their start state and the state it owns besides them.
struct MainForm {
    std::unique_ptr<ui::Window> window;
    MainState state;
};
MainForm MakeMainForm();

// The leave-unchanged entry of the option lists.
inline constexpr const char* kKeepUnchanged = "<不设置，保持原样>";
// The one entry of the printer lists when the system has no printer.
inline constexpr const char* kNoPrinter = "没有可用的打印机";

}  // namespace form
