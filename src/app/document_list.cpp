/*
 * Keeps the queue of documents waiting to be processed and lets the user fill, trim, reorder,
 * search and save it. The list box holds the entries and its tag the paused position, while the
 * tag of the status label holds the path the list is saved to. InstallDocumentList connects the
 * controls, and the list buttons enter through cmdImportlist_Click, which picks a helper by button
 * index. Deleting, moving and clearing check the pause before they touch an entry, so that
 * documents already processed keep their places.
 */
#include "app/document_list.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>

#include "app/help_status.h"
#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "controls/progress_bar.h"
#include "form/main_window.h"
#include "run/list_files.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Common-dialog flags the list commands use.
constexpr int cdlOFNHideReadOnly = 0x4;
constexpr int cdlOFNAllowMultiselect = 0x200;
// Together with multiselect this makes the dialog return a folder and file names separated by null
// characters, the form AddFiles splits.
constexpr int cdlOFNExplorer = 0x80000;

constexpr std::string_view kPausedNoDelete = "对不起，暂停状态不允许删除已处理过的文档！";
constexpr std::string_view kPausedNoMove = "对不起，暂停状态不允许移动已处理过的文档！";

ui::ListBox& List(const MainWindow& mw) {
    return mw.get<ui::ListBox>("lstFilePath");
}
ui::Label& Status(const MainWindow& mw) {
    return mw.get<ui::Label>("lblListStatus");
}
bool Paused(const MainWindow& mw) {
    return mw.state.PauseFlag == -1;
}

// Counts the list at the moment of the call, so callers change the list first and build the status
// text afterwards.
std::string Total(const MainWindow& mw) {
    return "，总计" + std::to_string(List(mw).ListCount()) + "个待处理word文档";
}

// Changes the caption alone. The save path in the tag stays, and callers set ListChanged
// themselves, since some get here without having changed an entry.
void SetUnsaved(MainWindow& mw) {
    Status(mw).setCaption(kListUnsaved);
}

// Caption, save path and flag change together, and only after the file was read or written without
// an exception.
void SetSaved(MainWindow& mw, const std::string& path) {
    Status(mw).setCaption(std::string(kListSavedTo) + path);
    Status(mw).setTag(path);
    mw.ListChanged = false;
}

// While paused, the entries up to the paused position lie behind the walk; without a stored
// position (the pause has not reached the walk yet) every entry counts as behind it.
bool BehindPausedWalk(const MainWindow& mw, int index) {
    // The stored position itself counts as processed: with 4 stored, indexes 0 to 4 are locked and
    // 5 onwards are free.
    const std::optional<int> pos = PausedPosition(mw);
    return !pos || index <= *pos;
}

void Import(MainWindow& mw) {
    auto& d = mw.dialogs.cmnDlg();
    d.CancelError = true;
    d.Flags = cdlOFNHideReadOnly;
    d.Filter = std::string(run::kListFileFilter);
    const std::string tag = Status(mw).Tag();
    // Starts in the folder of the current list file, or in the log folder while no list file is
    // known.
    d.InitDir = tag.empty() ? form::FolderText(mw.paths.logFolder()) : fs::path(tag).parent_path().string();
    d.DialogTitle = "请选择要导入的word文档列表：";
    d.FileName = "";
    if (!mw.dialogs.ShowOpen()) return;
    const std::string path = d.FileName;
    auto& list = List(mw);
    // Must be read before the entries are added: only a list that was empty ends up equal to the
    // imported file and may take it as its save target.
    const bool wasEmpty = list.ListCount() == 0;
    std::vector<std::string> entries;
    try {
        // The whole file is read before the list is touched, so a read failure leaves entries,
        // caption and save path as they were.
        entries = run::ReadEntryFile(path);
    } catch (const std::exception&) {
        return;
    }
    for (const std::string& e : entries) list.AddItem(e);
    mw.Status("新添加" + std::to_string(entries.size()) + Total(mw));
    if (wasEmpty) {
        SetSaved(mw, path);
        return;
    }
    SetUnsaved(mw);
    if (!entries.empty()) mw.ListChanged = true;
    // The merged list is not that file: make it the save target only when the user says so.
    if (Status(mw).Tag().empty() &&
        mw.MsgBox("列表中原有的条目不在导入的文件中。以后处理任务时把整个列表保存到“" + path + "”吗？",
                  ui::vbYesNo | ui::vbQuestion, "提示：") == ui::vbYes)
        Status(mw).setTag(path);
}

void Save(MainWindow& mw) {
    auto& list = List(mw);
    if (list.ListCount() == 0) {
        mw.MsgBox("列表为空，不需要保存！", ui::vbOKOnly, "Orvanta");
        return;
    }
    auto& d = mw.dialogs.cmnDlg();
    d.CancelError = true;
    d.Flags = cdlOFNHideReadOnly;
    d.Filter = std::string(run::kListFileFilter);
    d.InitDir = form::FolderText(mw.paths.logFolder());
    d.DialogTitle = "请保存word文档列表：";
    d.FileName = "";
    if (!mw.dialogs.ShowSave()) return;
    const std::string path = d.FileName;
    try {
        // When writing fails, SetSaved is not reached, so the old save path and the changed mark
        // survive.
        run::WriteEntryFile(path, list.items());
    } catch (const std::exception&) {
        return;
    }
    SetSaved(mw, path);
}

void RemoveSelected(MainWindow& mw) {
    auto& list = List(mw);
    if (list.SelCount() == 0) {
        mw.MsgBox(list.ListCount() > 0 ? "请选择要删除的条目！" : "列表中还没有任何条目！", ui::vbInformation,
                  "提示：");
        return;
    }
    int removed = 0;
    // Runs from the end because each removal shifts the later entries down; the indexes still to
    // be visited stay valid.
    for (int i = list.ListCount() - 1; i >= 0; --i) {
        if (!list.Selected(i)) continue;
        // The first locked entry ends the loop, as every lower index is locked too. With position
        // 3 and entries 2, 5 and 7 selected, 7 and 5 are removed, then the message appears and 2
        // stays.
        if (Paused(mw) && BehindPausedWalk(mw, i)) {
            mw.MsgBox(kPausedNoDelete, ui::vbExclamation, "提示");
            break;
        }
        list.RemoveItem(i);
        ++removed;
    }
    if (removed > 0) {
        SetUnsaved(mw);
        mw.ListChanged = true;
    }
    mw.Status("删除" + std::to_string(removed) + Total(mw));
}

void AddFiles(MainWindow& mw) {
    auto& d = mw.dialogs.cmnDlg();
    d.CancelError = true;
    d.Flags = cdlOFNExplorer | cdlOFNAllowMultiselect;
    d.Filter = std::string(run::kWordDocumentFilter);
    d.FilterIndex = 1;
    d.InitDir = form::FolderText(mw.paths.programFolder);
    d.DialogTitle = "请选择要添加的word文档：";
    d.FileName = "";
    std::vector<std::string> parts;
    if (mw.dialogs.ShowOpen()) {
        // The separator needs its explicit length of 1, because a view built from the bare literal
        // would end at the null and be empty. Empty pieces, such as one after a closing null, are
        // dropped.
        for (std::string& p : base::Split(d.FileName, std::string_view("\0", 1)))
            if (!p.empty()) parts.push_back(std::move(p));
    }
    int added = 0;
    auto& list = List(mw);
    if (parts.size() == 1) {
        list.AddItem(parts[0]);
        added = 1;
    } else if (parts.size() > 1) {
        // With several files the first piece is the folder and the rest are bare names, so three
        // pieces add two entries. A single piece is already a full path.
        const std::string folder = form::FolderText(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i, ++added) list.AddItem(folder + parts[i]);
    }
    mw.Status("新添加" + std::to_string(added) + Total(mw));
    SetUnsaved(mw);
    if (added > 0) mw.ListChanged = true;
}

void ClearList(MainWindow& mw) {
    if (Paused(mw)) {
        mw.MsgBox("对不起，暂停状态不允许清空列表！", ui::vbExclamation, "提示");
        return;
    }
    auto& list = List(mw);
    const int before = list.ListCount();
    // Written before the list is cleared, so the total is given as a fixed 0 instead of being
    // counted by Total.
    mw.Status("删除" + std::to_string(before) + "，总计0个待处理word文档");
    list.Clear();
    SetUnsaved(mw);
    if (before > 0) mw.ListChanged = true;
}

// Commands 5 to 8 move the current entry to the top, up by the step, down by the step, and to the
// bottom.
void Move(MainWindow& mw, int command) {
    auto& list = List(mw);
    const int c = list.ListCount();
    if (c == 0) return;
    const int i = list.ListIndex();
    if (list.SelCount() == 0 || i < 0) {
        MainWindow::Focus(list);
        mw.MsgBox(command <= 6 ? "请选择要上移的任务！" : "请选择要下移的任务！", ui::vbInformation, "提示：");
        return;
    }
    const double n = base::Val(mw.get<ui::TextBox>("txtMoveNum").Text());
    // Stays -1 when the entry already stands at the end it should move towards, and then nothing
    // happens.
    int target = -1;
    switch (command) {
        case 5:
            if (i != 0) target = 0;
            break;
        case 6:
            // A step past the top stops at 0: index 1 with step 3 gives -2, hence 0. The step may
            // be fractional, so the difference is rounded to an index.
            if (i != 0) target = i - n < 0 ? 0 : static_cast<int>(base::RoundHalfEven(i - n));
            break;
        case 7:
            if (i != c - 1) target = i + n > c - 1 ? c - 1 : static_cast<int>(base::RoundHalfEven(i + n));
            break;
        case 8:
            if (i != c - 1) target = c - 1;
            break;
    }
    if (target < 0 || target == i) return;
    // The lower of the two indexes decides, since a move disturbs everything between them. With
    // position 3, moving 6 to 2 is refused and moving 5 to 8 is allowed.
    if (Paused(mw) && BehindPausedWalk(mw, std::min(i, target))) {
        mw.MsgBox(kPausedNoMove, ui::vbExclamation, "提示");
        return;
    }
    const std::string text = list.List(i);
    list.RemoveItem(i);
    // The target is the final index in both directions, because the entry was taken out first.
    // Moving 1 to 4 in a list of five leaves four entries, and inserting at 4 appends.
    list.AddItem(text, target);
    // Selecting the moved entry lets a repeated press carry the same entry further.
    list.setSelected(target, true);
    list.setListIndex(target);
    SetUnsaved(mw);
    mw.ListChanged = true;
}

void Find(MainWindow& mw) {
    auto& list = List(mw);
    const int count = list.ListCount();
    if (count == 0) return;
    const std::string needle = mw.get<ui::TextBox>("txtSearchFile").Text();
    const int f = list.ListIndex();
    // Searching begins after the current entry, so repeated searches step through the matches. No
    // current entry (-1) gives 0, and the last entry wraps to 0.
    int s = f + 1;
    if (s == count) s = 0;
    int found = -1;
    auto scan = [&](int from, int to) {
        for (int k = from; k <= to && k < count; ++k) {
            mw.pump.DoEvents();
            mw.pump.DoEvents();
            // A case-sensitive substring match on the whole entry; an empty search text matches
            // any entry.
            if (list.List(k).find(needle) != std::string::npos) return k;
        }
        return -1;
    };
    found = scan(s, count - 1);
    // The second pass wraps round and includes the current entry, so a sole match is found again.
    // With five entries and index 2 current, the passes cover 3 to 4, then 0 to 3.
    if (found < 0) found = scan(0, s);
    if (found >= 0) {
        if (f >= 0) list.setSelected(f, false);
        list.setSelected(found, true);
        list.setListIndex(found);
    } else if (f >= 0) {
        list.setSelected(f, true);
    }
}

// Keeps the first of equal entries: a, b, a, c, b marks indexes 2 and 4 and leaves a, b, c. The
// comparison is exact, so paths differing in case both stay.
void RemoveDuplicates(MainWindow& mw) {
    auto& list = List(mw);
    std::vector<std::string> entries = list.items();
    std::vector<int> removals;  // indexes in the original list
    std::vector<bool> gone(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (gone[i]) continue;
        for (std::size_t j = entries.size() - 1; j > i; --j)
            if (!gone[j] && entries[j] == entries[i]) {
                gone[j] = true;
                removals.push_back(static_cast<int>(j));
            }
    }
    // All removals are checked before the first is made, so one locked duplicate cancels the whole
    // command, unlike RemoveSelected, which keeps what it has already removed.
    if (Paused(mw)) {
        for (int j : removals)
            if (BehindPausedWalk(mw, j)) {
                mw.MsgBox(kPausedNoDelete, ui::vbExclamation, "提示");
                return;
            }
    }
    // The collected indexes are not in sorted order, so the marks are walked from the end to keep
    // the remaining indexes valid.
    for (int j = static_cast<int>(entries.size()) - 1; j >= 0; --j)
        if (gone[j]) list.RemoveItem(j);
    mw.Status("清除重复条目" + std::to_string(removals.size()) + Total(mw));
    if (!removals.empty()) mw.ListChanged = true;
}

// The ending is compared in upper case. A folder can be named like a document, hence the directory
// test after it.
bool IsDroppedDocument(const std::string& path) {
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : base::UCase(path.substr(dot));
    if (ext != ".DOC" && ext != ".DOCX" && ext != ".DOCM" && ext != ".RTF" && ext != ".TXT") return false;
    std::error_code ec;
    return !fs::is_directory(path, ec);  // folders are not opened
}

}  // namespace

// The entire tag must be a number: "12" gives 12, while "12a", " 12" and an empty tag give
// nullopt.
std::optional<int> PausedPosition(const MainWindow& mw) {
    const std::string& tag = List(mw).Tag();
    int v = 0;
    auto [p, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), v);
    if (ec != std::errc() || p != tag.data() + tag.size() || tag.empty()) return std::nullopt;
    return v;
}

void MarkListChanged(MainWindow& mw) {
    mw.ListChanged = true;
}

void cmdImportlist_Click(MainWindow& mw, int index) {
    switch (index) {
        case 0:
            Import(mw);
            break;
        case 1:
            Save(mw);
            break;
        case 2:
            RemoveSelected(mw);
            break;
        case 3:
            AddFiles(mw);
            break;
        case 4:
            ClearList(mw);
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            Move(mw, index);
            break;
        case 9:
            Find(mw);
            break;
        case 10:
            RemoveDuplicates(mw);
            break;
        default:
            break;
    }
}

void lstFilePath_DblClick(MainWindow& mw) {
    if (Paused(mw)) {
        mw.MsgBox("对不起，暂停状态不允许打开word文档！", ui::vbExclamation, "提示");
        return;
    }
    auto& list = List(mw);
    if (list.ListCount() == 0) {
        mw.MsgBox("没有可以打开的文件！", ui::vbInformation, "提示：");
        return;
    }
    // Must come before the entry is read below, as the current index can be negative.
    if (list.SelCount() == 0 || list.ListIndex() < 0) {
        MainWindow::Focus(list);
        mw.MsgBox("请选择要打开的文件！", ui::vbInformation, "提示：");
        return;
    }
    const std::string path = list.List(list.ListIndex());
    if (!run::IsOpenableDocument(path)) {
        mw.MsgBox("“" + path + "”不是word文档，不能打开！", ui::vbInformation, "提示：");
        return;
    }
    mw.platform.ShellOpen(path);
}

void lstFilePath_OLEDragDrop(MainWindow& mw, const std::vector<std::string>& files) {
    if (files.empty()) return;
    int added = 0;
    for (const std::string& f : files)
        if (IsDroppedDocument(f)) {
            List(mw).AddItem(f);
            ++added;
        }
    mw.Status("新添加" + std::to_string(added) + Total(mw));
    if (added > 0) mw.ListChanged = true;
}

void txtMoveNum_Change(MainWindow& mw) {
    auto& box = mw.get<ui::TextBox>("txtMoveNum");
    // Keeps the step at 1 or more for Move. Should setting the text raise Change again, the value
    // 1 ends it there.
    if (base::Val(box.Text()) < 1) box.setText("1");
}

void txtMoveNum_KeyPress(MainWindow& mw, int& keyAscii) {
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == 8) return;
    // Zero, passed back through the reference, discards the key. Digits, the point and Backspace
    // (8) get through.
    keyAscii = 0;
}

void txtSearchFile_DblClick(MainWindow& mw) {
    auto& box = mw.get<ui::TextBox>("txtSearchFile");
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(base::Len(box.Text())));
}

void chkPreSearch_Click(MainWindow& mw) {
    // The value read here is still the one before the click. Both branches set the same controls
    // to opposite states, so a control added to one belongs in the other.
    auto& box = mw.get<controls::CheckBox>("chkPreSearch");
    auto& listMode = mw.get<controls::OptionButton>("optUseListOrDir", 0);
    auto& folderMode = mw.get<controls::OptionButton>("optUseListOrDir", 1);
    if (box.Value() == 1) {  // becoming unticked: folder mode
        mw.w.get("cmdPatch", 7).setEnabled(false);
        listMode.setEnabled(false);
        listMode.setValue(false);
        folderMode.setValue(true);
        mw.w.get("picOLE", 29).ZOrder(1);
    } else {  // becoming ticked: back to the list
        mw.w.get("picOLE", 29).ZOrder(0);
        mw.w.get("cmdPatch", 7).setEnabled(true);
        listMode.setEnabled(true);
        listMode.setValue(true);
        folderMode.setValue(false);
    }
}

// The handlers keep a reference to the window, so it must outlive them.
void InstallDocumentList(MainWindow& mw) {
    mw.on("cmdImportlist", ui::Event::Click, [&mw](ui::EventArgs& e) { cmdImportlist_Click(mw, e.index); });
    mw.on("lstFilePath", ui::Event::Click, [&mw](ui::EventArgs&) { SetListHScroll(mw, List(mw)); });
    mw.on("lstFilePath", ui::Event::DblClick, [&mw](ui::EventArgs&) { lstFilePath_DblClick(mw); });
    mw.on("lstFilePath", ui::Event::OLEDragDrop, [&mw](ui::EventArgs& e) { lstFilePath_OLEDragDrop(mw, e.files); });
    mw.on("txtMoveNum", ui::Event::Change, [&mw](ui::EventArgs&) { txtMoveNum_Change(mw); });
    mw.on("txtMoveNum", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { txtMoveNum_KeyPress(mw, e.keyAscii); });
    mw.on("txtSearchFile", ui::Event::DblClick, [&mw](ui::EventArgs&) { txtSearchFile_DblClick(mw); });
    mw.on("chkPreSearch", ui::Event::Click, [&mw](ui::EventArgs&) { chkPreSearch_Click(mw); });
}

}  // namespace app
