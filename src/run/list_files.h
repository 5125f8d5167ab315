#pragma once
// The two text-file formats of the main window: document list files ("*.wordLst", one path per
// line) and processing records ("logFile/yyyymmddhhmmss.log", one problem line per line). Both are
// written as UTF-8 with CR LF after every entry and one empty line at the end, and read as UTF-8
// or, when the bytes are not UTF-8, as CP936 (files from Windows), skipping empty lines.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace run {

// The status of lstFilePath against its list file.
inline constexpr std::string_view kListUnsaved = "待处理文件列表状态：未保存";
inline constexpr std::string_view kListSavedTo = "已保存到：";

inline constexpr std::string_view kListFileFilter = "List Files (*.wordLst)|*.wordLst";
inline constexpr std::string_view kRecordFilter = "日志文件 (*.log)|*.log";
inline constexpr std::string_view kWordDocumentFilter =
    "所有Word文档 （*.doc;*.docx;*.docm;*.rtf;*.txt）|*.doc;*.docx;*.docm;*.rtf;*.txt|"
    "Word 文档 (*.doc)|*.doc|Word 文档 （*.docx）|*.docx|Word 文档 （*.docm）|*.docm|"
    "RTF 格式（*.rtf）|*.rtf|纯文本(*.txt)|*.txt";

// Entries of a list or record file, in file order, exactly as they stand. Throws base::FileError.
std::vector<std::string> ReadEntryFile(const std::filesystem::path& file);
// Writes entries then one empty line, replacing the file as a whole. Throws base::FileError.
void WriteEntryFile(const std::filesystem::path& file, const std::vector<std::string>& entries);

// "20261214063005.log": local date and time, fourteen digits.
std::string ProposedRecordName(const std::tm& local);

// The document path of a problem-list entry, for opening and for deleting.
std::string RecordPathForOpen(std::string_view entry);
std::string RecordPathForDelete(std::string_view entry);

// A path the record and list commands may open or delete: absolute and a Word document by name.
bool IsOpenableDocument(std::string_view path);

}  // namespace run
