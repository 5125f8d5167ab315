/*
 * Keeps the small files that tell what a run is doing, and collects its problem lines.
 * BeginRunFiles clears the old state, WriteCurrentFile and LogDocError record progress and
 * problems, and EndRunFiles closes the run and returns the lines. Lines that do not reach the log
 * wait in one list shared by the whole program, so the summary can still show them.
 */
#include "engine/run_state.h"

#include <fstream>
#include <set>
#include <system_error>

#include "base/text_file.h"
#include "form/program_paths.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::vector<std::string>& Unwritten() {
    static std::vector<std::string> lines;
    return lines;
}

std::string OneLine(std::string_view part) {
    std::string s(part);
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
}

// Best effort: a run-state file that cannot be written must not stop the run.
void WriteQuietly(const fs::path& file, std::string_view line, bool durable = true) {
    try {
        base::WriteLines(file, {std::string(line)}, {.durable = durable});
    } catch (const std::exception&) {}
}

}  // namespace

std::size_t ProblemDocumentCount(const std::vector<std::string>& lines) {
    std::set<std::string_view> paths;
    // The views point into lines, which outlives the set. A line without a TAB counts as a path as
    // a whole.
    for (const std::string& line : lines) paths.insert(std::string_view(line).substr(0, line.find('\t')));
    return paths.size();
}

ProblemTally TallyProblems(const std::vector<std::string>& lines, const std::map<std::string, int>& runDocuments,
                           const std::set<std::string>& unreadableFolders) {
    ProblemTally t;
    std::set<int> documents;
    std::set<std::string> folders;
    // The map gives each path a document number, and the set holds numbers: two paths that both
    // map to 3 count as one document. Other lines that name neither a document nor a folder are
    // counted singly, even when they share a path.
    for (const std::string& line : lines) {
        const std::string path = line.substr(0, line.find('\t'));
        if (auto it = runDocuments.find(path); it != runDocuments.end())
            documents.insert(it->second);
        else if (unreadableFolders.count(path))
            folders.insert(path);
        else
            ++t.other;
    }
    t.documents = static_cast<int>(documents.size());
    t.folders = static_cast<int>(folders.size());
    return t;
}

std::string ProblemLine(std::string_view path, std::string_view message) {
    return OneLine(path) + "\t" + OneLine(message);
}

std::string ProblemLine(std::string_view path, std::string_view taskWord, std::string_view message) {
    return OneLine(path) + "\t" + OneLine(taskWord) + OneLine(message);
}

bool LogDocError(const form::ProgramPaths& paths, std::string_view problemLine) {
    // The two sides of the first TAB are cleaned apart, so that this TAB survives and later ones
    // become blanks.
    const std::string line = OneLine(problemLine.substr(0, problemLine.find('\t'))) +
                             (problemLine.find('\t') == std::string_view::npos
                                  ? std::string()
                                  : "\t" + OneLine(problemLine.substr(problemLine.find('\t') + 1)));
    // Binary mode keeps the CR LF exactly as written on any platform.
    std::ofstream out(paths.errDocLog(), std::ios::binary | std::ios::app);
    if (out) out << line << "\r\n";
    // Closed before the test, because buffered output may fail only when it is flushed.
    out.close();
    if (!out) {
        Unwritten().push_back(line);
        return false;
    }
    return true;
}

std::vector<std::string> TakeUnwrittenProblemLines() {
    std::vector<std::string> r;
    // The swap empties the shared list, so each line is handed out once.
    r.swap(Unwritten());
    return r;
}

void BeginRunFiles(const form::ProgramPaths& paths) {
    std::error_code ec;
    fs::remove(paths.errDocLog(), ec);
    // Lines left from an earlier run would otherwise appear in this run's summary.
    Unwritten().clear();
    WriteQuietly(paths.stadusLog(), kRunMarkerText);
}

void WriteCurrentFile(const form::ProgramPaths& paths, std::string_view path) {
    // Rewritten for every document: it tells after a crash of the program which document was in hand,
    // and the rename keeps it whole then; a flush to the disk per document would cost more than that.
    WriteQuietly(paths.curFileLog(), OneLine(path), false);
}

std::vector<std::string> EndRunFiles(const form::ProgramPaths& paths, std::string_view endText) {
    // The end text is written before the run marker goes, so a crash between the two still leaves
    // the marker behind.
    WriteQuietly(paths.curFileLog(), OneLine(endText));
    std::error_code ec;
    fs::remove(paths.stadusLog(), ec);
    std::vector<std::string> lines;
    try {
        if (auto read = base::ReadLinesIfExists(paths.errDocLog())) lines = std::move(*read);
    } catch (const std::exception&) {}
    // Added even when the log could not be read. These lines come after those of the file,
    // whatever their order in the run.
    for (auto& l : TakeUnwrittenProblemLines()) lines.push_back(std::move(l));
    return lines;
}

}  // namespace engine
