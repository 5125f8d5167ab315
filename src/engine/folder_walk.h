#pragma once
// CheckFolder: the folder run. It walks the source folder depth first (each folder's documents in
// name order, then its subfolders in name order), hands every file to the per-document road in
// the folder mode, and sees pause and stop after every queue entry and every file. One engine
// serves the whole run; each folder level sets the engine's options that slow a batch down and
// puts them back at its end, whichever way the level ends. A stop ends the whole run at once.
#include <string>

#include "engine/document_road.h"
#include "engine/list_walk.h"

namespace form {
struct MainWindow;
}

namespace engine {

// strPath: the source folder (txtDirPath, ending in "/"). Returns in every case.
WalkEnd CheckFolder(form::MainWindow& mw, EngineServices& services, std::string& strPath);

// The documents the folder walk will hand to the road: Word documents by name, "~$" files left
// out, skipped system folders and unreadable folders left out. The run's progress counts these.
int CountFolderDocuments(EngineServices& services, const std::string& folder);

}  // namespace engine
