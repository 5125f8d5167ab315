#include "form/folder_pickers.h"

#include "ui/dialogs.h"

namespace form {

namespace {
std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

std::string BrowseForFolder(ui::Dialogs& dialogs, std::string_view title, std::string_view initialFolder) {
    return WithoutTrailingSlash(dialogs.BrowseForFolder(title, initialFolder));
}

void clsChooseDir::GetFolder() {
    std::string chosen = dialogs_->BrowseForFolder(Caption.empty() ? "Select a Folder..." : Caption, "");
    if (!chosen.empty() && chosen.back() != '/') chosen += '/';
    Folder = chosen;
}

}  // namespace form
