#include "app/startup.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/help_status.h"
#include "app/navigator.h"
#include "base/text.h"
#include "base/text_file.h"
#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "run/run_control.h"
#include "tasks/task_queue.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// A Load step that fails (a missing control, an unreadable file, a failed query) is skipped.
template <class F>
void Step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {}
}

void SetIndex(MainWindow& mw, std::string_view name, int index, int listIndex) {
    Step([&] { dynamic_cast<ui::ListControl&>(mw.w.get(name, index)).setListIndex(listIndex); });
}

// Ascending by name, as the sorted font lists keep them (letter case ignored, then byte order).
bool FontNameLess(const std::string& a, const std::string& b) {
    const std::string ua = base::UCase(a), ub = base::UCase(b);
    return ua != ub ? ua < ub : a < b;
}

void FillFontLists(MainWindow& mw) {
    std::vector<std::string> names;
    for (std::string& n : mw.platform.ScreenFontNames())
        if (n.find('@') == std::string::npos) names.push_back(std::move(n));
    std::stable_sort(names.begin(), names.end(), FontNameLess);
    for (int idx : {10, 13, 16}) {
        Step([&] {
            auto& list = mw.get<ui::ComboBox>("cmbSet", idx);
            // Added at the end in sorted order; the leave-unchanged entry takes no sorted place.
            for (const std::string& n : names) list.AddItem(n, list.ListCount());
            list.AddItem(kLeaveUnchanged, list.ListCount());
        });
    }
}

void FillPrinterList(MainWindow& mw) {
    auto& list = mw.get<ui::ComboBox>("cmbPrint", 2);
    const form::PrinterCatalogue printers = mw.platform.Printers();
    if (printers.names.empty()) {
        list.AddItem(kNoPrinter);
        return;
    }
    int selected = 0;
    for (std::size_t i = 0; i < printers.names.size(); ++i) {
        list.AddItem(printers.names[i]);
        if (printers.names[i] == printers.defaultName) selected = static_cast<int>(i);
    }
    list.setListIndex(selected);
}

void ShowTab(MainWindow& mw, int tab) {
    mw.get<ui::TabStrip>("sTab").setSelectedItem(tab + 1);
}

}  // namespace

StartResult Main(MainWindow& mw) {
    if (mw.platform.AnotherInstanceRunning()) {
        mw.MsgBox(kAlreadyRunning, ui::vbOKOnly, form::settings::kProgramTitle);
        return StartResult::AlreadyRunning;
    }
    mw.host.ShowSplash();
    Form_Load(mw);
    return StartResult::Started;
}

void Form_Load(MainWindow& mw) {
    // 1. Let the splash paint.
    Step([&] { mw.pump.DoEvents(); });
    // 2. Progress bar.
    Step([&] {
        auto& bar = mw.get<controls::ProgressBar>("pBar");
        bar.setText("");
        bar.setMax(100);
        bar.setMin(0);
        bar.setValue(0);
    });
    // 3. Start indexes of the option lists (the cmbSet assignments raise its click handling).
    for (int i = 0; i <= 3; ++i) SetIndex(mw, "cmbDirOpt", i, 0);
    SetIndex(mw, "cmbOpt", -1, 8);
    SetIndex(mw, "cmbPicType", -1, 8);
    SetIndex(mw, "cmbPrint", 1, 0);
    SetIndex(mw, "cmbFName", 0, 0);
    SetIndex(mw, "cmbFName", 1, 0);
    const int cmbSetStart[10] = {5, 3, 1, 1, 1, 1, 1, 1, 6, 1};
    for (int i = 0; i < 10; ++i) SetIndex(mw, "cmbSet", i, cmbSetStart[i]);
    // 4. Font lists.
    Step([&] { FillFontLists(mw); });
    // 5. Their start indexes.
    for (int i : {10, 13, 16}) SetIndex(mw, "cmbSet", i, 0);
    for (int i : {11, 14, 17}) SetIndex(mw, "cmbSet", i, 4);
    for (int i : {12, 15, 18}) SetIndex(mw, "cmbSet", i, 32);
    // 6. Caption of the source switch.
    Step([&] { mw.get<controls::CheckBox>("chkPreSearch").setCaption("添加到：\r\n文件列表"); });
    // 7. Line-spacing value of the format panel.
    Step([&] { mw.get<ui::TextBox>("txtSet", 3).setText("20"); });
    // 8. The properties panel in its unticked layout: the click handling reads 1 (unticking).
    Step([&] {
        auto& advanced = mw.get<controls::CheckBox>("chk", 0);
        advanced.setValue(1);
        advanced.raise(ui::Event::Click);
        advanced.setValue(0);
    });
    // 9. First catalogue item (its click shows its panel and sets CurrentTaskName).
    SetIndex(mw, "lstPatchOpt", 0, 0);
    // 10. The document list in front.
    Step([&] { mw.w.get("picOLE", 29).ZOrder(0); });
    // 11. More start indexes.
    SetIndex(mw, "lstProtect", -1, 0);
    SetIndex(mw, "cmbAlign", 0, 1);
    SetIndex(mw, "cmbAlign", 1, 1);
    SetIndex(mw, "cmbPage", 2, 0);
    // 12. Show the window on its first tab.
    Step([&] { mw.pump.DoEvents(); });
    Step([&] { mw.host.ShowMainWindow(); });
    Step([&] { ShowTab(mw, 0); });
    // 13. Printers.
    Step([&] { FillPrinterList(mw); });
    // 14. (The file-system object is the standard library's: nothing to create.)
    // 15. The splash goes before any message of the report.
    Step([&] { mw.host.CloseSplash(); });
    // 16. Abnormal end of the last run.
    Step([&] {
        if (mw.get<controls::CheckBox>("chkSet", 4).Value() == 1) AbnormalEndReport(mw);
    });
    // 17. Horizontal extent of the problem list.
    Step([&] { SetListHScroll(mw, mw.get<ui::ListBox>("lstLog")); });
    // 18.
    mw.state.CurrentTaskName = "1、内容批量替换";
}

void AbnormalEndReport(MainWindow& mw) {
    std::error_code ec;
    if (!fs::exists(mw.paths.stadusLog(), ec)) return;
    ShowTab(mw, 1);
    Step([&] {
        if (!fs::exists(mw.paths.curFileLog(), ec)) return;
        auto& txtErr = mw.get<ui::TextBox>("txtErr");
        txtErr.setText(base::ReadTextFile(mw.paths.curFileLog()));
        ShowTab(mw, 1);
        mw.MsgBox("软件非正常关闭！导致软件异常的文件是：“" + txtErr.Text() + "”", ui::vbExclamation, "提示");
    });
    auto& lstLog = mw.get<ui::ListBox>("lstLog");
    Step([&] {
        if (auto lines = base::ReadLinesIfExists(mw.paths.errDocLog()))
            for (const std::string& line : *lines)
                if (!line.empty()) lstLog.AddItem(line);
    });
    const int n = lstLog.ListCount();
    if (n >= 1) {
        ShowTab(mw, 1);
        mw.MsgBox("上次处理总计有" + std::to_string(n) + "条问题记录，请您查看并进行处理！", ui::vbExclamation, "提示");
        Step([&] {
            mw.get<ui::Label>("Label33", 57).setCaption("重要提示：上次处理总计有" + std::to_string(n) + "条问题记录");
        });
    }
}

void Form_KeyDown(MainWindow& mw, int keyCode, int shift) {
    if (keyCode == 112) OpenHelpFile(mw, mw.paths.chmManual());
}

int FrontPanel(const MainWindow& mw) {
    const ui::Family* f = mw.w.family("picOLE");
    if (!f || f->members.empty()) return -1;
    const ui::Control* container = f->members.begin()->second->Container();
    const std::vector<ui::Control*> kids = mw.w.children(container);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->Name() == "picOLE" && (*it)->Visible()) return (*it)->Index();
    return -1;
}

void InstallMainWindow(MainWindow& mw) {
    // The tab control comes to the front when it takes the focus.
    mw.on("sTab", ui::Event::GotFocus, [&mw](ui::EventArgs&) { mw.w.get("sTab").ZOrder(0); });
    InstallNavigator(mw);
    tasks::InstallTaskQueue(mw);
    InstallHelpAndStatusBar(mw);
}

}  // namespace app
