/*
 * Turns a click on one button family into either a folder action or a new queue entry. An add
 * button must first pass its checks; the text selected in list 0 then goes to list 1, unless an
 * equal entry is there. The list itself is the only store this code consults for duplicates.
 */
#include "tasks/task_queue.h"

#include "form/main_window.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {
ui::ListBox& Queue(const form::MainWindow& mw) {
    return mw.get<ui::ListBox>("lstPatchOpt", 1);
}
ui::ListBox& CatalogueList(const form::MainWindow& mw) {
    return mw.get<ui::ListBox>("lstPatchOpt", 0);
}
bool IsFolderButton(int index) {
    return index == 0 || index == 28 || index == 30 || index == 31;
}
}  // namespace

bool QueueHolds(const form::MainWindow& mw, std::string_view text) {
    for (const std::string& entry : Queue(mw).items())
        if (entry == text) return true;
    return false;
}

bool AppendTask(form::MainWindow& mw, std::string_view text) {
    // The comparison is exact, so entries that differ in case or spacing count as different tasks.
    if (QueueHolds(mw, text)) {
        mw.MsgBox(kDuplicateTask, ui::vbOKOnly | ui::vbExclamation, "提示");
        return false;
    }
    // AddItem leaves the queue's selection alone, so no Click is raised.
    Queue(mw).AddItem(text);
    return true;
}

bool AddSelectedTask(form::MainWindow& mw) {
    return AppendTask(mw, CatalogueList(mw).Text());
}

void cmdTxtTihuan_Click(form::MainWindow& mw, int index) {
    if (index < 0 || index > 31) return;
    if (IsFolderButton(index)) {
        auto it = mw.folderButtons.find(index);
        // A folder button with no action registered, or an empty one, does nothing.
        if (it != mw.folderButtons.end() && it->second) it->second();
        return;
    }
    // A failed check ends the click before the queue is touched.
    if (!form::RunAddChecks(mw.addChecks.checks(index), mw.w, mw.dialogs)) return;
    AddSelectedTask(mw);
}

void InstallTaskQueue(form::MainWindow& mw) {
    mw.on("cmdTxtTihuan", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdTxtTihuan_Click(mw, e.index); });
}

}  // namespace tasks
