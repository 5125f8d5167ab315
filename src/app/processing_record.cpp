/*
 * Runs the buttons and double clicks around the problem list lstLog: its entries are written to or
 * read from a record file, and the documents they name are opened or moved to the trash. A list
 * entry is not itself a path; the run functions derive one from it, and IsOpenableDocument then
 * decides whether the path may be used. Opening and deleting are refused during a pause, while
 * saving and loading are not. Deleting a document also takes its entry off the list.
 */
#include "app/processing_record.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "form/main_window.h"
#include "run/list_files.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr int cdlOFNHideReadOnly = 0x4;
constexpr std::string_view kPausedNoOpen = "对不起，暂停状态不允许打开word文档！";
constexpr std::string_view kPausedNoDelete = "对不起，暂停状态不允许删除文档！";
// More documents than this are summed up in the delete-all question.
constexpr std::size_t kListedInQuestion = 15;

ui::ListBox& Log(const MainWindow& mw) {
    return mw.get<ui::ListBox>("lstLog");
}
// The flag is compared with -1 exactly; another nonzero value does not count as paused.
bool Paused(const MainWindow& mw) {
    return mw.state.PauseFlag == -1;
}

// localtime_r fills a local structure, so the result shares no static buffer with other callers.
std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// An empty list is refused before the dialog opens. Otherwise the log folder is made first,
// because the dialog starts in it, and the proposed name comes from recordClock when one is set,
// else from the system time.
void SaveRecord(MainWindow& mw) {
    auto& log = Log(mw);
    if (log.ListCount() == 0) {
        mw.MsgBox("没有内容可保存！", ui::vbExclamation, "提示");
        return;
    }
    try {
        fs::create_directories(mw.paths.logFolder());
        auto& d = mw.dialogs.cmnDlg();
        d.CancelError = true;
        d.Flags = cdlOFNHideReadOnly;
        d.Filter = std::string(run::kRecordFilter);
        d.InitDir = form::FolderText(mw.paths.logFolder());
        d.FileName =
            (mw.paths.logFolder() / run::ProposedRecordName(mw.recordClock ? mw.recordClock() : Now())).string();
        d.DialogTitle = "保存";
        if (!mw.dialogs.ShowSave()) return;
        const fs::path chosen = d.FileName;
        // Done again because the folder may have gone while the dialog was open; when it still
        // exists the call changes nothing.
        fs::create_directories(mw.paths.logFolder());
        run::WriteEntryFile(chosen, log.items());
    } catch (const std::exception&) {}
}

void LoadRecord(MainWindow& mw) {
    try {
        auto& d = mw.dialogs.cmnDlg();
        d.CancelError = true;
        d.Flags = cdlOFNHideReadOnly;
        d.Filter = std::string(run::kRecordFilter);
        d.InitDir = form::FolderText(mw.paths.logFolder());
        d.FileName = "";
        if (!mw.dialogs.ShowOpen()) return;
        // Loaded lines join those already in the list; nothing is cleared first, so loading one
        // record twice lists its entries twice.
        for (const std::string& line : run::ReadEntryFile(d.FileName)) Log(mw).AddItem(line);
    } catch (const std::exception&) {}
}

// Shell-opens a document named by the record, only when it is one.
void OpenDocument(MainWindow& mw, const std::string& path) {
    if (!run::IsOpenableDocument(path)) {
        mw.MsgBox("“" + path + "”不是word文档，不能打开！", ui::vbInformation, "提示：");
        return;
    }
    mw.platform.ShellOpen(path);
}

// The pause is tested first, then an empty list, then a missing selection, so the user gets one
// message, for the first obstacle found.
void OpenSelected(MainWindow& mw) {
    if (Paused(mw)) {
        mw.MsgBox(kPausedNoOpen, ui::vbExclamation, "提示");
        return;
    }
    auto& log = Log(mw);
    if (log.ListCount() == 0) {
        mw.MsgBox("没有可以打开的文件！", ui::vbInformation, "提示：");
        return;
    }
    if (log.ListIndex() < 0) {
        MainWindow::Focus(log);
        mw.MsgBox("请选择要打开的文件！", ui::vbInformation, "提示：");
        return;
    }
    OpenDocument(mw, run::RecordPathForOpen(log.List(log.ListIndex())));
}

// Moves one named document to the trash, telling the user what went wrong.
void HandleDocumentPath(MainWindow& mw, const std::string& p) {
    if (!run::IsOpenableDocument(p)) {
        mw.MsgBox("对不起，“" + p + "”不是word文档的完整路径，不会删除！", ui::vbExclamation, "提示");
        return;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);  // a link to a document counts; the link is what moves
    // A folder, or a path whose status cannot be read, gets the same message as a missing file.
    if (ec || !fs::is_regular_file(st)) {
        mw.MsgBox("对不起，要删除的文件“" + p + "”不存在！", ui::vbExclamation, "提示");
        return;
    }
    std::string why;
    if (!mw.platform.MoveToTrash(p, &why)) mw.MsgBox("对不起，无法删除文件“" + p + "”", ui::vbExclamation, "提示");
}

// Returns true after it has told the user why, so callers just return.
bool DeleteRefused(MainWindow& mw) {
    if (Paused(mw)) {
        mw.MsgBox(kPausedNoDelete, ui::vbExclamation, "提示");
        return true;
    }
    if (Log(mw).ListCount() == 0) {
        mw.MsgBox("没有可以删除的文件！", ui::vbInformation, "提示：");
        return true;
    }
    return false;
}

void DeleteSelected(MainWindow& mw) {
    if (DeleteRefused(mw)) return;
    auto& log = Log(mw);
    const int i = log.ListIndex();
    if (i < 0) {
        MainWindow::Focus(log);
        mw.MsgBox("请选择要删除的文件！", ui::vbInformation, "提示：");
        return;
    }
    const std::string p = run::RecordPathForDelete(log.List(i));
    if (mw.MsgBox("将把下面的文件移到回收站：\r\n" + p + "\r\n确定要删除吗？", ui::vbYesNo, "提示：") != ui::vbYes)
        return;
    HandleDocumentPath(mw, p);
    // The entry goes whatever HandleDocumentPath did, even if the document was missing or not
    // moved.
    log.RemoveItem(i);
}

void DeleteAll(MainWindow& mw) {
    if (DeleteRefused(mw)) return;
    auto& log = Log(mw);
    // Used for the question only; the loop below goes through every entry, including those that
    // name no document.
    std::vector<std::string> named;
    for (const std::string& entry : log.items()) {
        const std::string p = run::RecordPathForDelete(entry);
        if (run::IsOpenableDocument(p)) named.push_back(p);
    }
    std::string question = "将把上述列表中的" + std::to_string(named.size()) + "个word文档移到回收站：\r\n";
    for (std::size_t k = 0; k < named.size() && k < kListedInQuestion; ++k) question += named[k] + "\r\n";
    // With 20 documents the question lists the first 15 and then gives the total of 20; with
    // exactly 15 it lists them all and this line is left out.
    if (named.size() > kListedInQuestion) question += "……等" + std::to_string(named.size()) + "个文件\r\n";
    question += "确定要删除上述列表中的所有word文档吗？";
    if (mw.MsgBox(question, ui::vbYesNo, "提示：") != ui::vbYes) return;
    // Works from the end, so a removal never shifts an entry still to be handled. Each pass
    // removes one entry even when its document could not be moved, which is what ends the loop.
    while (log.ListCount() > 0) {
        const int last = log.ListCount() - 1;
        log.setListIndex(last);
        HandleDocumentPath(mw, run::RecordPathForDelete(log.List(last)));
        log.RemoveItem(last);
    }
}

}  // namespace

// An empty function brings back the system time, since SaveRecord tests recordClock before calling
// it.
void SetRecordClock(MainWindow& mw, std::function<std::tm()> clock) {
    mw.recordClock = std::move(clock);
}

void cmdLog_Click(MainWindow& mw, int index) {
    switch (index) {
        case 0:
            SaveRecord(mw);
            break;
        case 1:
            OpenSelected(mw);
            break;
        case 2:
            LoadRecord(mw);
            break;
        case 3:
        case 4:
            // Tab items count from 1, so this is the first tab.
            mw.get<ui::TabStrip>("sTab").setSelectedItem(1);
            break;
        case 5:
            DeleteSelected(mw);
            break;
        case 6:
            DeleteAll(mw);
            break;
        default:
            break;
    }
}

void lstLog_DblClick(MainWindow& mw) {
    // During a pause the double click does nothing, whereas the open button would show the refusal
    // from OpenSelected.
    if (!Paused(mw)) OpenSelected(mw);
}

void txtErr_DblClick(MainWindow& mw) {
    if (Paused(mw)) {
        mw.MsgBox(kPausedNoOpen, ui::vbExclamation, "提示");
        return;
    }
    std::string text = mw.get<ui::TextBox>("txtErr").Text();
    // Line breaks are taken out because the text must be a bare path for the document test and the
    // shell.
    text = base::Replace(base::Replace(text, "\r", ""), "\n", "");
    // The note of a normal end, or any other text that is no document, opens nothing.
    if (run::IsOpenableDocument(text)) mw.platform.ShellOpen(text);
}

void InstallProcessingRecord(MainWindow& mw) {
    mw.on("cmdLog", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdLog_Click(mw, e.index); });
    mw.on("lstLog", ui::Event::DblClick, [&mw](ui::EventArgs&) { lstLog_DblClick(mw); });
    mw.on("txtErr", ui::Event::DblClick, [&mw](ui::EventArgs&) { txtErr_DblClick(mw); });
}

}  // namespace app
