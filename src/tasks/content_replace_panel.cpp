#include "tasks/content_replace_panel.h"

#include "base/text.h"
#include "base/text_file.h"
#include "controls/check_box.h"
#include "form/main_window.h"
#include "form/program_paths.h"
#include "ui/standard_controls.h"

namespace tasks {

namespace {

namespace fs = std::filesystem;
constexpr int cdlOFNHideReadOnly = 0x4;  // the one flag: no read-only box

ui::ListBox& Pairs(const form::MainWindow& mw) {
    return mw.get<ui::ListBox>("lstTxtRpc");
}
ui::TextBox& FindBox(const form::MainWindow& mw) {
    return mw.get<ui::TextBox>("txtFind");
}
ui::TextBox& ReplaceBox(const form::MainWindow& mw) {
    return mw.get<ui::TextBox>("txtReplace");
}
bool Ticked(const form::MainWindow& mw, int index) {
    return mw.get<controls::CheckBox>("chkReplace", index).Value() == 1;
}

bool Holds(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The dialog settings both list files use; no title of their own.
void PrepareListDialog(form::MainWindow& mw) {
    auto& d = mw.dialogs.cmnDlg();
    d.CancelError = true;
    d.Flags = cdlOFNHideReadOnly;
    d.Filter = std::string(kReplaceListFilter);
    d.InitDir = form::FolderText(mw.paths.programFolder);
    d.FileName = "";
}

}  // namespace

void cmdAdd_Click(form::MainWindow& mw) {
    auto& find = FindBox(mw);
    if (find.Text().empty()) {
        form::MainWindow::Focus(find);
        return;
    }
    // The first ";" ends the find part and markers switch options, so such a find text would come
    // back from the list as a different pair.
    if (Holds(find.Text(), ";") || Holds(find.Text(), engine::kFieldMarker) ||
        Holds(find.Text(), engine::kWildcardMarker)) {
        mw.MsgBox(kFindNotExpressible, ui::vbOKOnly | ui::vbInformation, "提示：");
        form::MainWindow::Focus(find);
        return;
    }
    Pairs(mw).AddItem(engine::MakeReplacePair(find.Text(), ReplaceBox(mw).Text(), Ticked(mw, 0), Ticked(mw, 1)));
    find.setText("");
    ReplaceBox(mw).setText("");
    form::MainWindow::Focus(find);
}

void cmdDel_Click(form::MainWindow& mw) {
    auto& list = Pairs(mw);
    if (list.ListIndex() >= 0) {
        list.RemoveItem(list.ListIndex());
        return;
    }
    if (list.ListCount() > 0) {
        mw.MsgBox(kSelectPair, ui::vbOKOnly | ui::vbInformation, "提示：");
        return;
    }
    mw.MsgBox(kNoEntries, ui::vbOKOnly | ui::vbInformation, "提示：");
    form::MainWindow::Focus(FindBox(mw));
}

void cmdSaveLst_Click(form::MainWindow& mw) {
    PrepareListDialog(mw);
    if (!mw.dialogs.ShowSave()) return;
    const std::string path = mw.dialogs.cmnDlg().FileName;
    try {
        engine::WriteReplaceList(path, Pairs(mw).items());
    } catch (const std::exception&) {
        // Nothing is reported; the old file stays whole (the writer replaces it only when done).
    }
}

void cmdReadLst_Click(form::MainWindow& mw) {
    PrepareListDialog(mw);
    if (!mw.dialogs.ShowOpen()) return;
    const std::string path = mw.dialogs.cmnDlg().FileName;
    std::vector<std::string> entries;
    try {
        entries = engine::ReadReplaceList(path);
    } catch (const std::exception&) {
        return;  // a file that cannot be read leaves the list as it was
    }
    auto& list = Pairs(mw);
    list.Clear();
    for (const std::string& e : entries) list.AddItem(e);
}

void InstallContentReplacePanel(form::MainWindow& mw) {
    mw.on("cmdAdd", ui::Event::Click, [&mw](ui::EventArgs&) { cmdAdd_Click(mw); });
    mw.on("cmdDel", ui::Event::Click, [&mw](ui::EventArgs&) { cmdDel_Click(mw); });
    mw.on("cmdSaveLst", ui::Event::Click, [&mw](ui::EventArgs&) { cmdSaveLst_Click(mw); });
    mw.on("cmdReadLst", ui::Event::Click, [&mw](ui::EventArgs&) { cmdReadLst_Click(mw); });

    // With an empty list the typed pair is the task; its replacement must not be empty.
    auto listEmpty = [](const ui::Window& w) { return w.get<ui::ListBox>("lstTxtRpc").ListCount() == 0; };
    auto emptyFind = form::Empty("txtFind"), emptyReplace = form::Empty("txtReplace");
    std::vector<form::AddCheck> checks;
    checks.push_back({[=](const ui::Window& w) { return listEmpty(w) && emptyFind(w); },
                      {form::Message(std::string(kNoPairs)), form::Focus("txtFind")}});
    checks.push_back({[=](const ui::Window& w) { return listEmpty(w) && emptyReplace(w); },
                      {form::Message(std::string(kNoPairs)), form::Focus("txtReplace")}});
    mw.addChecks.set(1, std::move(checks));
}

}  // namespace tasks
