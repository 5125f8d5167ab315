#pragma once
// SearchFolderFiles: the Word documents of a folder tree into the document list, depth first,
// counting documents and files. The walk itself is independent of the window: it reports each
// document through FolderScan::append and yields through FolderScan::doEvents.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace form {
struct MainWindow;
}

namespace engine {

// A Word document by name: upper-cased, the last 4 characters are ".RTF", ".DOC" or ".TXT" or the
// last 5 ".DOCX" or ".DOCM".
bool IsWordDocumentName(std::string_view name);
// The folder walks leave out the system folders: a path holding "RECYCLE" or
// "System Volume Information" (exact letter case) or, upper-cased, "FOUND.0".
bool IsSkippedSystemFolder(std::string_view path);

// One folder's entries in name order: files (a link to a file counts as a file) and subfolders
// (a link to a folder is left out). False when the folder cannot be listed.
struct FolderListing {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};
bool ListFolder(const std::string& folder, FolderListing& out);

struct FolderScan {
    std::function<void(const std::string& path)> append;  // one document found
    std::function<void()> doEvents;                       // one pass of the message loop
    std::int32_t* FoundWordCount = nullptr;
    std::int32_t* FoundFileCount = nullptr;
    // Folders that could not be listed; the walk goes on without them.
    std::vector<std::string> unreadableFolders;
};

// Walks folderPath: its files in name order (documents appended, "~$" documents left out and not
// counted, every other file counted), then each subfolder's whole tree in name order. Symbolic
// links to folders are not followed. Adds to the counters, never resets them.
void SearchFolderFiles(const std::string& folderPath, FolderScan& scan);

// The scan into the main window's document list lstFilePath, counting in FoundWordCount and
// FoundFileCount and yielding through the window's pump. Returns how many folders could not be read.
std::size_t SearchFolderFiles(form::MainWindow& mw, const std::string& folderPath);

// The one message after a scan that met unreadable folders ("" when there were none).
std::string UnreadableFoldersMessage(std::size_t count);

}  // namespace engine
