/*
 * Turns a click in the catalogue into a panel brought to the front and a new CurrentTaskName. A
 * click in the queue selects the same text in the catalogue, so its panel is shown through the
 * catalogue's own click handling. The two paths share ClearTaskQueued: -1 tells the catalogue
 * click that a clear task came from the queue and must not be asked about or appended again.
 */
#include "app/navigator.h"

#include <string>

#include "form/main_window.h"
#include "tasks/catalogue.h"
#include "tasks/task_queue.h"
#include "ui/standard_controls.h"

namespace app {

namespace {

void ShowPanel(MainWindow& mw, int panel) {
    mw.w.get("picOLE", panel).ZOrder(0);
}

// Extra step of items 3 and 4, before their panel comes to the front.
void ExtraStep(MainWindow& mw, const tasks::CatalogueItem& item) {
    if (item.kindWord == "页面设置") {
        mw.get<ui::ComboBox>("cmbPage", 0).setListIndex(0);
        mw.get<ui::ComboBox>("cmbPage", 1).setListIndex(0);
    } else if (item.kindWord == "属性设置") {
        mw.w.get("txtProperty", 0).ZOrder(0);
    }
}

void CatalogueClick(MainWindow& mw) {
    auto& catalogue = mw.get<ui::ListBox>("lstPatchOpt", 0);
    const std::string text = catalogue.Text();
    const tasks::CatalogueItem* item = tasks::ItemForText(text);
    if (item && !tasks::IsClear(*item)) {
        ExtraStep(mw, *item);
        ShowPanel(mw, item->panel);
    } else if (item) {
        // The result is dereferenced unchecked, so an item that IsClear accepts must have an
        // operation under its kindWord.
        const tasks::ClearOperation& op = *tasks::ClearOperationFor(item->kindWord);
        auto showClearPanel = [&](std::string_view status) {
            mw.get<ui::Label>("Label33", 7).setCaption(op.word);
            mw.get<ui::Label>("Label33", 44).setCaption(status);
            ShowPanel(mw, tasks::kClearPanel);
        };
        if (mw.state.ClearTaskQueued == -1) {
            showClearPanel(op.waitingStatus);
            mw.state.ClearTaskQueued = 0;
        } else if (mw.MsgBox(op.question, ui::vbYesNo | ui::vbInformation, "提示") == ui::vbYes) {
            showClearPanel(op.queuedStatus);
            // A duplicate keeps CurrentTaskName at its earlier value.
            if (!tasks::AppendTask(mw, text)) return;
        }
    }
    // Also reached when the user answers no, or when the text matches no catalogue item.
    mw.state.CurrentTaskName = text;
}

void QueueClick(MainWindow& mw) {
    if (!mw.w.get("cmdPatch", 0).Enabled()) return;  // a run is going and not paused
    auto& queue = mw.get<ui::ListBox>("lstPatchOpt", 1);
    auto& catalogue = mw.get<ui::ListBox>("lstPatchOpt", 0);
    const std::string text = queue.Text();
    for (int j = 0; j < catalogue.ListCount(); ++j) {
        if (catalogue.List(j) != text) continue;
        // Must be set before setListIndex, whose click handling reads it.
        if (text.find("清除") != std::string::npos) mw.state.ClearTaskQueued = -1;
        catalogue.setListIndex(j);
    }
    // A leftover -1 would let the next clear entry picked in the catalogue skip its question.
    mw.state.ClearTaskQueued = 0;
    // Order 1 sends the document list to the back, so it does not cover the task's panel.
    mw.w.get("picOLE", tasks::kDocumentListPanel).ZOrder(1);
    mw.state.CurrentTaskName = text;
}

}  // namespace

void lstPatchOpt_Click(MainWindow& mw, int index) {
    if (index == 0)
        CatalogueClick(mw);
    else if (index == 1)
        QueueClick(mw);
}

void InstallNavigator(MainWindow& mw) {
    mw.on("lstPatchOpt", ui::Event::Click, [&mw](ui::EventArgs& e) { lstPatchOpt_Click(mw, e.index); });
}

}  // namespace app
