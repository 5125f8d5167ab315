#pragma once
// The run-state files of the program folder and the problem log:
//   "stadus.log"  present while a run is going (left behind by a crash);
//   "CurFile.log" the document in hand, or "运行正常，无异常文件！" after the run;
//   "ErrDoc.log"  the problem lines of the current or last run.
// A problem line is the document's path, a TAB, optionally the task word, and a message that
// begins with "   × ". Every file is opened and closed within one step.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace form {
struct ProgramPaths;
}

namespace engine {

inline constexpr std::string_view kRunMarkerText = "软件开始运行！";
inline constexpr std::string_view kNormalEndText = "运行正常，无异常文件！";

// The problem line for a document; the task word stands between the TAB and the message in the
// lines that carry it. A TAB, CR or LF inside a part becomes a blank, so that one call always
// gives one line of the log with its path and message apart.
std::string ProblemLine(std::string_view path, std::string_view message);
std::string ProblemLine(std::string_view path, std::string_view taskWord, std::string_view message);
// How many documents the problem lines name: one document may have several lines, so lines with
// the same path (the text before the first TAB) count once.
std::size_t ProblemDocumentCount(const std::vector<std::string>& lines);

// The problem lines of a run told apart for its summary: the documents of the run that have a line
// (one document counts once, under any of its paths), the folders that could not be read, and the
// lines that name neither (a merge target, an output file).
struct ProblemTally {
    int documents = 0;
    int folders = 0;
    int other = 0;
};
ProblemTally TallyProblems(const std::vector<std::string>& lines, const std::map<std::string, int>& runDocuments,
                           const std::set<std::string>& unreadableFolders);

// Appends one problem line (CR LF after it) to "ErrDoc.log", creating it when missing. A line
// that cannot be written is kept and handed back by TakeUnwrittenProblemLines, so the end of the
// run still lists it. Returns true when the line reached the file.
bool LogDocError(const form::ProgramPaths& paths, std::string_view problemLine);
std::vector<std::string> TakeUnwrittenProblemLines();

// Start of a run, after the engine processes have been ended: "ErrDoc.log" deleted, then
// "stadus.log" written.
void BeginRunFiles(const form::ProgramPaths& paths);
// Before each document: "CurFile.log" holds that document's path as its only line.
void WriteCurrentFile(const form::ProgramPaths& paths, std::string_view path);
// End of a run, whatever ended it: "CurFile.log" gets the end text (the normal-end text, or what the
// summary says of a run that could not be done), "stadus.log" goes, and the non-empty lines of
// "ErrDoc.log" are returned in file order.
std::vector<std::string> EndRunFiles(const form::ProgramPaths& paths, std::string_view endText = kNormalEndText);

}  // namespace engine
