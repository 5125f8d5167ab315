/*
 * Keeps the run options in step with each other: folder buttons fill path boxes, check boxes
 * enable or clear the fields that depend on them, and a table decides which path boxes may be
 * typed in. Check-box handlers run before the box changes its value, so they go through Ticking to
 * learn the coming state. The path-box lock instead reads the settled value of chkSet on each
 * mouse press or release, so ticking that box needs no handler of its own for this.
 */
#include "app/settings_tab.h"

#include <string>

#include "app/document_list.h"
#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "engine/folder_scan.h"
#include "form/folder_pickers.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace app {

namespace {

constexpr ui::Colour kWhite = 0xFFFFFF;
constexpr ui::Colour kGrey = 0xE0E0E0;

bool Ticking(MainWindow& mw, const char* name, int index) {
    // The click arrives before the value changes: 1 means the box is being unticked.
    return mw.get<controls::CheckBox>(name, index).Value() != 1;
}

// One path box and the chkSet member that unlocks it. An index of -1 stands for a control that is
// addressed without an index.
struct Governed {
    const char* name;
    int index;
    int governor;  // chkSet(1) folders, chkSet(2) files
};
constexpr Governed kPathBoxes[] = {
    {"txtDirPath", -1, 1},
    {"txtDirPathSave", -1, 1},
    {"txtPathDir", 0, 1},
    {"txtPathDir", 1, 1},
    {"txtFileOne", -1, 2},
    {"txtInsertFile", -1, 2},
    {"txtInsertHeaderOrFooter", 0, 2},
    {"txtInsertHeaderOrFooter", 1, 2},
    {"txtPage", 1, 2},
    {"txtPage", 3, 2},
    {"txtMatch", 4, 2},
    {"txtShuiY", 1, 2},
};

}  // namespace

// Without chkPreSearch ticked, the folder is only noted. With it ticked, the folder is searched at
// once and the documents found join lstFilePath. A cancelled choice comes back empty and changes
// nothing.
void SourceFolderButton(MainWindow& mw) {
    auto& dir = mw.get<ui::TextBox>("txtDirPath");
    const std::string chosen = form::BrowseForFolder(mw.dialogs, "请选择一个文件夹", dir.Text());
    if (chosen.empty()) return;
    dir.setText(chosen);
    if (mw.get<controls::CheckBox>("chkPreSearch").Value() != 1) {
        mw.state.FoundWordCount = 1;
        mw.Status("文件夹选择完毕");
        return;
    }
    // Must be zeroed before the search, as the status below reports it as the newly added number.
    // With 3 found and 10 then in the list, it says 3 new and 10 in total.
    mw.state.FoundWordCount = 0;
    mw.Status("正在检查文件夹的内容，请稍候...");
    mw.w.get("picOLE", 29).ZOrder(0);
    const std::size_t unreadable = engine::SearchFolderFiles(mw, dir.Text());
    auto& list = mw.get<ui::ListBox>("lstFilePath");
    mw.Status("新添加" + std::to_string(mw.state.FoundWordCount) + "，总计" + std::to_string(list.ListCount()) +
              "个待处理word文档");
    mw.get<ui::Label>("lblCurrentFile").setCaption("");
    mw.get<ui::Label>("lblListStatus").setCaption("未保存");
    // Comes last, so the status and labels are already up to date while the message is open.
    if (unreadable > 0) mw.MsgBox(engine::UnreadableFoldersMessage(unreadable), ui::vbExclamation, "提示");
}

void ZipFolderButton(MainWindow& mw) {
    auto& box = mw.get<ui::TextBox>("txtPathDir", 1);
    const std::string chosen = form::BrowseForFolder(mw.dialogs, "请选择存放压缩文件的文件夹", box.Text());
    if (chosen.empty()) return;
    // The tooltip of the button repeats the folder now in the box.
    mw.w.get("cmdTxtTihuan", 28).setToolTipText(chosen);
    box.setText(chosen);
    mw.state.FoundWordCount = 0;
    mw.state.FoundFileCount = 0;
}

void MoveToFolderButton(MainWindow& mw) {
    auto& box = mw.get<ui::TextBox>("txtPathDir", 0);
    const std::string chosen = form::BrowseForFolder(mw.dialogs, "请选择用于存放处理后的文件的文件夹", box.Text());
    if (chosen.empty()) return;
    box.setText(chosen);
    mw.state.FoundWordCount = 0;
    mw.state.FoundFileCount = 0;
}

void chkOpenPWD_Click(MainWindow& mw, int index) {
    const bool ticking = Ticking(mw, "chkOpenPWD", index);
    switch (index) {
        case 0:
        case 1:
        case 2: {
            auto& box = mw.get<ui::TextBox>("txtOpenPwd", index);
            if (ticking) {
                box.setEnabled(true);
                box.setBackColor(kWhite);
            } else {
                // Unticking also discards the password, so ticking again starts with an empty box.
                box.setText("");
                box.setEnabled(false);
                box.setBackColor(kGrey);
            }
            break;
        }
        case 3:
            mw.w.get("cmdTxtTihuan", 28).setEnabled(ticking);
            mw.w.get("txtPathDir", 1).setEnabled(ticking);
            break;
        case 5:
            mw.w.get("txtFileSize").setEnabled(ticking);
            break;
        default:
            break;
    }
}

void chkSet_Click(MainWindow& mw, int index) {
    // Members 1 and 2 need no action here; PathBoxLock reads them when a path box is clicked.
    if (index != 0) return;
    const bool ticking = Ticking(mw, "chkSet", 0);
    mw.w.get("txtPathDir", 0).setEnabled(ticking);
    mw.w.get("cmdTxtTihuan", 31).setEnabled(ticking);
}

void chkPWDChar_Click(MainWindow& mw) {
    // An empty mask shows the passwords as typed, so ticking reveals them and unticking hides
    // them.
    const std::string mask = Ticking(mw, "chkPWDChar", -1) ? "" : "*";
    for (int i = 0; i <= 2; ++i)
        if (auto* box = dynamic_cast<ui::TextBox*>(mw.w.find("txtOpenPwd", i))) box->setPasswordChar(mask);
    if (const ui::Family* f = mw.w.family("txtPwd"))
        for (auto& [i, c] : f->members)
            if (auto* box = dynamic_cast<ui::TextBox*>(c)) box->setPasswordChar(mask);
}

void txtFileSize_KeyPress(MainWindow& mw, int& keyAscii) {
    // Lets through the digits (48 to 57), the full stop (46) and backspace (8). A key set to 0 is
    // dropped, which works because keyAscii refers to the event's own field.
    if ((keyAscii >= 48 && keyAscii <= 57) || keyAscii == 46 || keyAscii == 8) return;
    keyAscii = 0;
}

void PathBoxLock(MainWindow& mw, const char* name, int index) {
    for (const Governed& g : kPathBoxes) {
        // The string_view makes this compare the characters; two const char pointers would compare
        // addresses.
        if (std::string_view(g.name) != name || g.index != index) continue;
        // Here 1 does mean ticked, unlike in Ticking, because the event belongs to the path box
        // and not to the check box.
        const bool typeable = mw.get<controls::CheckBox>("chkSet", g.governor).Value() == 1;
        mw.get<ui::TextBox>(name, index).setLocked(!typeable);
    }
}

void InstallSettingsTab(MainWindow& mw) {
    mw.folderButtons[0] = [&mw] { SourceFolderButton(mw); };
    mw.folderButtons[28] = [&mw] { ZipFolderButton(mw); };
    mw.folderButtons[31] = [&mw] { MoveToFolderButton(mw); };
    mw.on("chkOpenPWD", ui::Event::Click, [&mw](ui::EventArgs& e) { chkOpenPWD_Click(mw, e.index); });
    mw.on("chkSet", ui::Event::Click, [&mw](ui::EventArgs& e) { chkSet_Click(mw, e.index); });
    mw.on("chkPWDChar", ui::Event::Click, [&mw](ui::EventArgs&) { chkPWDChar_Click(mw); });
    mw.on("txtFileSize", ui::Event::KeyPress, [&mw](ui::EventArgs& e) { txtFileSize_KeyPress(mw, e.keyAscii); });
    // One handler per family: every governed member of a family shares it (the other members are
    // passed over by PathBoxLock).
    for (const Governed& g : kPathBoxes) {
        // The pointer is copied into the handler and stays valid, as it points to a string
        // literal. A family listed twice, such as txtPathDir, registers twice, and a repeated run
        // just sets the same lock again.
        const char* name = g.name;
        for (ui::Event ev : {ui::Event::MouseDown, ui::Event::MouseUp})
            mw.on(name, ev, [&mw, name](ui::EventArgs& e) { PathBoxLock(mw, name, e.index); });
    }
    // Every governed box starts read-only.
    for (const Governed& g : kPathBoxes)
        if (auto* box = dynamic_cast<ui::TextBox*>(mw.w.find(g.name, g.index))) box->setLocked(true);
}

}  // namespace app
