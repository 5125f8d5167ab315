#pragma once
// The run options: the three folder buttons of cmdTxtTihuan (0 source folder, 28 zip folder,
// 31 move-to folder), the password boxes, the size box, the save options and the path-box lock.
namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;

void SourceFolderButton(MainWindow& mw);
void ZipFolderButton(MainWindow& mw);
void MoveToFolderButton(MainWindow& mw);
void chkOpenPWD_Click(MainWindow& mw, int index);
void chkSet_Click(MainWindow& mw, int index);
void chkPWDChar_Click(MainWindow& mw);
void txtFileSize_KeyPress(MainWindow& mw, int& keyAscii);
// The path-box lock: on a mouse press or release in a governed box.
void PathBoxLock(MainWindow& mw, const char* name, int index);

void InstallSettingsTab(MainWindow& mw);

}  // namespace app
