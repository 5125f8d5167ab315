#pragma once
// The two folder pickers over the Dialogs seam. BrowseForFolder returns the chosen folder without
// a trailing "/" (the root keeps its own) and opens on the given folder; clsChooseDir opens at the
// top and leaves its choice in Folder, always ending in "/".
#include <string>
#include <string_view>

namespace ui {
class Dialogs;
}

namespace form {

// "" when the user cancels.
std::string BrowseForFolder(ui::Dialogs& dialogs, std::string_view title, std::string_view initialFolder);

class clsChooseDir {
public:
    explicit clsChooseDir(ui::Dialogs& dialogs) : dialogs_(&dialogs) {}
    std::string Folder;   // the last choice, ending in "/", or "" after a cancel
    short flags = 0;      // kept for callers; the chooser accepts file-system folders only
    long hwnd = 0;        // owner window; the GUI's dialogs own their parent
    std::string Caption;  // title; "Select a Folder..." when empty
    void GetFolder();

private:
    ui::Dialogs* dialogs_;
};

}  // namespace form
