/*
 * Describes a small window as one constant table and, apart from it, attaches handlers to the
 * model built from that table. The table has to be built into the window before the wiring runs,
 * because the wiring finds its controls by the names in the rows. The handlers keep no variables
 * of their own: the state of a run lives in the timer, the bar and the pause button. A run goes
 * from the start button through a question to the timer, whose ticks push the bar on until it is
 * full or the pause button stops it.
 */
#include "gui/demo_window.h"

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "ui/standard_controls.h"

namespace gui {

const ui::WindowTable& DemoWindowTable() {
    using ui::Kind;
    // Initialised on the first call and alive until the program ends, so callers may keep the
    // reference. Geometry is left, top, width and height at fifteen units a pixel: 7200 by 5400 is
    // 480 by 360 pixels. A row with a container is placed relative to that container. Rows that
    // share a name form one family and need different indexes.
    static const ui::WindowTable table = {
        .Caption = "Orvanta 批量处理",
        .geometry = {0, 0, 7200, 5400},
        .font = {},
        .BackColor = 0x8000000Fu,
        .rows = {
            {.kind = Kind::TabStrip,
             .name = "TabStrip1",
             .caption = "任务|设置|帮助",
             .value = "1",
             .geometry = {120, 60, 6960, 360}},
            {.kind = Kind::Frame, .name = "fraOpt", .caption = "处理选项", .geometry = {120, 480, 3300, 2160}},
            {.kind = Kind::CheckBox,
             .name = "chkTitle",
             .index = 0,
             .container = "fraOpt",
             .caption = "设置标题格式",
             .value = "1",
             .geometry = {180, 300, 2900, 300}},
            {.kind = Kind::CheckBox,
             .name = "chkTitle",
             .index = 1,
             .container = "fraOpt",
             .caption = "设置正文格式",
             .geometry = {180, 660, 2900, 300}},
            {.kind = Kind::CheckBox,
             .name = "chkTitle",
             .index = 2,
             .container = "fraOpt",
             .caption = "保存为新文件",
             .value = "2",
             .enabled = false,
             .geometry = {180, 1020, 2900, 300}},
            {.kind = Kind::OptionButton,
             .name = "optUseListOrDir",
             .index = 0,
             .container = "fraOpt",
             .caption = "文档列表",
             .value = "True",
             .geometry = {180, 1440, 1400, 300}},
            {.kind = Kind::OptionButton,
             .name = "optUseListOrDir",
             .index = 1,
             .container = "fraOpt",
             .caption = "当前文件夹",
             .geometry = {1680, 1440, 1500, 300}},
            {.kind = Kind::Label, .name = "lblFind", .caption = "查找内容：", .geometry = {3600, 540, 1200, 300}},
            {.kind = Kind::TextBox,
             .name = "txtFind",
             .value = "第一章",
             .toolTip = "要查找的文字",
             .geometry = {4800, 500, 2280, 330}},
            {.kind = Kind::ComboBox,
             .name = "cmbSet",
             .items = {"宋体", "黑体", "楷体", "仿宋"},
             .value = "1",
             .geometry = {4800, 960, 2280, 330},
             .props = {{"Style", "2"}}},
            {.kind = Kind::ListBox,
             .name = "lstFilePath",
             .items = {"/home/用户/文档/报告.docx", "/home/用户/文档/通知.doc", "/home/用户/文档/总结.rtf"},
             .value = "0",
             .geometry = {3600, 1440, 3480, 1200}},
            {.kind = Kind::CommandButton,
             .name = "cmdPatch",
             .index = 0,
             .caption = "处理所有任务",
             .toolTip = "开始处理列表中的文档",
             .geometry = {120, 2820, 1800, 420}},
            {.kind = Kind::CommandButton,
             .name = "cmdPatch",
             .index = 1,
             .caption = "暂停",
             .enabled = false,
             .geometry = {2040, 2820, 1200, 420}},
            {.kind = Kind::ProgressBar,
             .name = "pBar",
             .caption = "就绪：共 3 个文档",
             .value = "0",
             .geometry = {120, 3420, 6960, 360},
             .font = ui::Font{.Name = "宋体", .Size = 9},
             .props = {{"Theme", "3"},
                       {"TextStyle", "3"},
                       {"TextEffect", "5"},
                       {"TextEffectColor", "16777215"},
                       {"TextForeColor", "255"}}},
            {.kind = Kind::PictureBox,
             .name = "picPreview",
             .geometry = {3360, 2820, 3720, 420},
             .backColor = 0x00E0FFE0u},
            {.kind = Kind::Timer, .name = "tmrRun", .value = "0"},
            {.kind = Kind::StatusBar,
             .name = "StatusBar1",
             .caption = "欢迎使用|文档：3|帮助",
             .geometry = {0, 5040, 7200, 360}},
        }};
    return table;
}

// The handlers run long after this function has returned, so the window and the dialogs must
// outlive them. The three locals below are references; capturing them reaches the controls
// themselves, not this function's stack.
void WireDemoWindow(ui::Window& w, ui::Dialogs& dialogs) {
    auto& status = w.get<ui::StatusBar>("StatusBar1");
    auto& bar = w.get<controls::ProgressBar>("pBar");
    auto& timer = w.get<ui::Timer>("tmrRun");
    // One handler serves the whole family; e.index says which box was clicked.
    w.on("chkTitle", ui::Event::Click, [&w, &status](ui::EventArgs& e) {
        auto& box = w.get<controls::CheckBox>("chkTitle", e.index);
        // Click comes before the value changes, so the value read here is the old one: a box at 1
        // is about to be cleared, and a box at 0 is about to be ticked.
        status.setPanelText(1, box.Value() == 1 ? "取消：" + box.Caption() : "选中：" + box.Caption());
    });
    // MouseDown also comes ahead of the change of selection, so the text follows the index of the
    // pressed button and not the buttons' values.
    w.on("optUseListOrDir", ui::Event::MouseDown,
         [&status](ui::EventArgs& e) { status.setPanelText(1, e.index == 0 ? "使用文档列表" : "使用当前文件夹"); });
    w.on("cmdPatch", ui::Event::Click, [&w, &bar, &timer, &dialogs](ui::EventArgs& e) {
        auto& pause = w.get("cmdPatch", 1);
        if (e.index == 0) {
            // The button set and the icon travel in one argument. An answer other than Yes returns
            // before the bar, the pause button or the timer is touched.
            if (dialogs.MsgBox("开始处理列表中的 3 个文档吗？", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
            // A start counts from zero, also after a pause: a run stopped at 20 begins again at 0.
            bar.setValue(0);
            pause.setEnabled(true);
            timer.setInterval(100);
            timer.setEnabled(true);
        } else {
            // Stopping the timer leaves the bar's value where it was; just its text changes.
            timer.setEnabled(false);
            pause.setEnabled(false);
            bar.setText("已暂停");
        }
    });
    w.on("tmrRun", ui::Event::Timer, [&bar, &timer, &w](ui::EventArgs&) {
        bar.setValue(bar.Value() + 2);
        // The value is printed as the percentage without scaling, which holds as long as the bar
        // runs from 0 to 100.
        bar.setText("正在处理：" + std::to_string(bar.Value()) + "%");
        // Compared with >= so that an odd Max, which steps of two would jump over, still ends the
        // run. With a Max of 100 the end comes at the 50th tick, five seconds after the start.
        if (bar.Value() >= bar.Max()) {
            timer.setEnabled(false);
            bar.setText("处理完成");
            // With the timer off there is nothing left to pause.
            w.get("cmdPatch", 1).setEnabled(false);
        }
    });
}

}  // namespace gui
