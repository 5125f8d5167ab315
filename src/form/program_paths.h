#pragma once
// Where the program keeps its files. The program folder holds what the program writes (run-state
// files, logFile/ records, 我的任务/ task settings): $XDG_DATA_HOME/orvanta, or
// ~/.local/share/orvanta. Read-only resources (the user manuals) lie beside the executable or in
// its share folder. Both are injected, so tests use temporary folders.
#include <filesystem>
#include <string>

namespace form {

struct ProgramPaths {
    std::filesystem::path programFolder;   // written state
    std::filesystem::path resourceFolder;  // read-only resources

    // From the environment; executableFolder is where the running program lies.
    static ProgramPaths FromEnvironment(const std::filesystem::path& executableFolder);

    std::filesystem::path stadusLog() const { return programFolder / "stadus.log"; }
    std::filesystem::path curFileLog() const { return programFolder / "CurFile.log"; }
    std::filesystem::path errDocLog() const { return programFolder / "ErrDoc.log"; }
    std::filesystem::path logFolder() const { return programFolder / "logFile"; }
    std::filesystem::path taskFolder() const { return programFolder / "我的任务"; }
    std::filesystem::path mhtManual() const { return resourceFolder / "Orvanta--用户手册.mht"; }
    std::filesystem::path chmManual() const { return resourceFolder / "Orvanta 用户手册.chm"; }
};

// "dir/" for a folder path: the text form the list and folder fields use.
std::string FolderText(const std::filesystem::path& folder);

}  // namespace form
