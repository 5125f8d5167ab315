#pragma once
// The document list panel picOLE(29): the eleven list commands of cmdImportlist, the double click
// and drop on lstFilePath, the step box, the search box and the source switch chkPreSearch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/list_files.h"

namespace form {
struct MainWindow;
}

namespace app {
using form::MainWindow;

using run::kListSavedTo;
using run::kListUnsaved;

// The paused position from the tag of lstFilePath; nullopt when it holds no number.
std::optional<int> PausedPosition(const MainWindow& mw);

void cmdImportlist_Click(MainWindow& mw, int index);
void lstFilePath_DblClick(MainWindow& mw);
void lstFilePath_OLEDragDrop(MainWindow& mw, const std::vector<std::string>& files);
void txtMoveNum_Change(MainWindow& mw);
void txtMoveNum_KeyPress(MainWindow& mw, int& keyAscii);
void txtSearchFile_DblClick(MainWindow& mw);
void chkPreSearch_Click(MainWindow& mw);

// Records that the list now differs from its list file (the run asks before rewriting the file).
void MarkListChanged(MainWindow& mw);

void InstallDocumentList(MainWindow& mw);

}  // namespace app
