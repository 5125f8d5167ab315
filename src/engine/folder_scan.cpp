#include "engine/folder_scan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace engine {

bool IsWordDocumentName(std::string_view name) {
    const std::string last4 = base::UCase(base::Right(name, 4));
    const std::string last5 = base::UCase(base::Right(name, 5));
    if (base::Len(name) >= 4 && (last4 == ".RTF" || last4 == ".DOC" || last4 == ".TXT")) return true;
    return base::Len(name) >= 5 && (last5 == ".DOCX" || last5 == ".DOCM");
}

bool IsSkippedSystemFolder(std::string_view path) {
    return path.find("RECYCLE") != std::string_view::npos ||
           path.find("System Volume Information") != std::string_view::npos ||
           base::UCase(path).find("FOUND.0") != std::string::npos;
}

namespace {

struct Listing {
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
};

bool ListFolder(const fs::path& folder, Listing& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::none, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        const fs::directory_entry& e = *it;
        std::error_code sec;
        const fs::file_status own = e.symlink_status(sec);
        if (sec) continue;
        if (fs::is_symlink(own)) {
            // A link to a file is a file; a link to a folder is not walked into (loops, trees
            // outside the chosen one).
            const fs::file_status target = e.status(sec);
            if (!sec && fs::is_regular_file(target)) out.files.push_back(e.path());
            continue;
        }
        if (fs::is_directory(own))
            out.folders.push_back(e.path());
        else
            out.files.push_back(e.path());
    }
    auto byName = [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); };
    std::sort(out.files.begin(), out.files.end(), byName);
    std::sort(out.folders.begin(), out.folders.end(), byName);
    return true;
}

void DoEvents(FolderScan& scan) {
    if (scan.doEvents) scan.doEvents();
}

}  // namespace

void SearchFolderFiles(const std::string& folderPath, FolderScan& scan) {
    if (IsSkippedSystemFolder(folderPath)) return;
    Listing listing;
    if (!ListFolder(fs::path(folderPath), listing)) {
        scan.unreadableFolders.push_back(folderPath);
        return;
    }
    for (const fs::path& file : listing.files) {
        const std::string name = file.filename().string();
        if (IsWordDocumentName(name)) {
            if (name.starts_with("~$")) continue;
            if (scan.FoundWordCount) ++*scan.FoundWordCount;
            if (scan.append) scan.append(file.string());
        }
        if (scan.FoundFileCount) ++*scan.FoundFileCount;
        DoEvents(scan);
    }
    for (const fs::path& folder : listing.folders) {
        SearchFolderFiles(folder.string(), scan);
        DoEvents(scan);
    }
}

std::size_t SearchFolderFiles(form::MainWindow& mw, const std::string& folderPath) {
    auto& list = mw.get<ui::ListBox>("lstFilePath");
    FolderScan scan;
    scan.append = [&](const std::string& path) {
        list.AddItem(path);
        mw.ListChanged = true;
    };
    scan.doEvents = [&] { mw.pump.DoEvents(); };
    scan.FoundWordCount = &mw.state.FoundWordCount;
    scan.FoundFileCount = &mw.state.FoundFileCount;
    SearchFolderFiles(folderPath, scan);
    return scan.unreadableFolders.size();
}

std::string UnreadableFoldersMessage(std::size_t count) {
    if (count == 0) return {};
    return "有" + std::to_string(count) + "个文件夹无法读取，已跳过其中的文件。";
}

}  // namespace engine
