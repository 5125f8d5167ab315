/*
 * Collects the Word documents of a folder tree, depth first. Each folder is listed completely and
 * sorted before its entries are handled, files ahead of subfolders. Results leave through the
 * callbacks and counter pointers of one FolderScan, shared by the whole recursion; the window
 * overload binds these to its list box, state and pump.
 */
#include "engine/folder_scan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace engine {

// For "a.docx" the last four characters, "DOCX", match nothing and the last five decide. Names
// starting with "~$" pass too, so callers filter them out.
bool IsWordDocumentName(std::string_view name) {
    const std::string last4 = base::UCase(base::Right(name, 4));
    const std::string last5 = base::UCase(base::Right(name, 5));
    if (base::Len(name) >= 4 && (last4 == ".RTF" || last4 == ".DOC" || last4 == ".TXT")) return true;
    return base::Len(name) >= 5 && (last5 == ".DOCX" || last5 == ".DOCM");
}

// The whole path is tested, so everything below a matching folder is skipped as well, even when
// the scan starts there.
bool IsSkippedSystemFolder(std::string_view path) {
    return path.find("RECYCLE") != std::string_view::npos ||
           path.find("System Volume Information") != std::string_view::npos ||
           base::UCase(path).find("FOUND.0") != std::string::npos;
}

bool ListFolder(const std::string& folderPath, FolderListing& out) {
    std::vector<fs::path> files, folders;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folderPath), fs::directory_options::none, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        const fs::directory_entry& e = *it;
        std::error_code sec;
        // Reads the entry itself without following a link; otherwise a link to a folder would look
        // like a real folder and be walked.
        const fs::file_status own = e.symlink_status(sec);
        if (sec) continue;
        if (fs::is_symlink(own)) {
            // A link to a file is a file; a link to a folder is not walked into (loops, trees
            // outside the chosen one).
            const fs::file_status target = e.status(sec);
            // A broken link fails this test, so it lands in neither list.
            if (!sec && fs::is_regular_file(target)) files.push_back(e.path());
            continue;
        }
        if (fs::is_directory(own))
            folders.push_back(e.path());
        else
            files.push_back(e.path());
    }
    // Name order: the system lists a folder in no fixed order.
    auto byName = [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); };
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    // Cleared only now, so a listing that returned false leaves the caller's lists as they were.
    out.files.clear();
    out.folders.clear();
    for (const auto& f : files) out.files.push_back(f.string());
    for (const auto& f : folders) out.folders.push_back(f.string());
    return true;
}

namespace {

void DoEvents(FolderScan& scan) {
    if (scan.doEvents) scan.doEvents();
}

}  // namespace

void SearchFolderFiles(const std::string& folderPath, FolderScan& scan) {
    if (IsSkippedSystemFolder(folderPath)) return;
    FolderListing listing;
    if (!ListFolder(folderPath, listing)) {
        scan.unreadableFolders.push_back(folderPath);
        return;
    }
    for (const std::string& file : listing.files) {
        const std::string name = fs::path(file).filename().string();
        if (IsWordDocumentName(name)) {
            // Leaves before both counters: a folder with a.docx, ~$a.docx and b.png adds 1 to the
            // documents and 2 to the files.
            if (name.starts_with("~$")) continue;
            if (scan.FoundWordCount) ++*scan.FoundWordCount;
            if (scan.append) scan.append(file);
        }
        if (scan.FoundFileCount) ++*scan.FoundFileCount;
        DoEvents(scan);
    }
    for (const std::string& folder : listing.folders) {
        SearchFolderFiles(folder, scan);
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
    // The counters are the window's own, so code run by the pump sees them grow during the scan.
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
