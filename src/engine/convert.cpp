/*
 * Runs two document tasks: saving the open document as a copy in another format, and converting
 * Chinese text between simplified and traditional. The format conversion first looks ahead in the
 * task queue, because SaveAs turns the open document into the copy. If later work needs the
 * source, its changes are saved before the copy is made and the source is reopened afterwards;
 * otherwise the document is closed. Problems are written to the log and mark the task as failed
 * through the shared context.
 */
#include "engine/convert.h"

#include <filesystem>
#include <system_error>

#include "base/text.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "engine/document_road.h"
#include "engine/properties.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace fs = std::filesystem;

// ConvertType uses lstConv's ListIndex as the index here, so the rows must stay in the order of
// that list.
const ConvertTarget kConvertTargets[7] = {
    {"Word文档(*.doc)", ".doc", word::format::Document97},
    {"RTF格式(*.rtf)", ".rtf", word::format::Rtf},
    {"纯文本(*.txt)", ".txt", word::format::Text},
    {"XML文档(*.xml)", ".xml", word::format::Xml},
    {"网页(*.htm,*.html)", ".htm", word::format::Html},
    {"单个文件网页(*.mht,*.mhtml)", ".mht", word::format::WebArchive},
    {"文档模板(*.dot)", ".dot", word::format::Template97},
};

// Sources with the same base name get the same path in one folder; ConvertType's existence check
// then refuses the later one.
std::string ConvertedPath(std::string_view folder, std::string_view fileName, const ConvertTarget& target) {
    return (fs::path(std::string(folder)) / (BaseName(fileName) + std::string(target.extension))).string();
}

namespace {

// The msoEncoding of UTF-8: text files are written as the program reads them best, and UTF-8 holds
// every character of the document.
constexpr long kUtf8Encoding = 65001;

void Log(TaskContext& c, const std::string& message) {
    LogDocError(c.mw.paths, ProblemLine(c.file.Path, c.task.taskWord, message));
    c.failed = true;
}

// weakly_canonical also accepts a path whose last parts do not exist yet, as an output's usually
// do not. If it fails, the path is only tidied as text, without resolving links.
std::string Key(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

// equivalent recognises one file under two names, such as a hard link, but needs the files to
// exist; for an output not yet written the comparison of keys decides.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return Key(a) == Key(b);
}

// Entries after the conversion that work on the open document, or the first-line rename after the queue.
bool WorkFollows(const TaskContext& c) {
    const auto& queue = c.mw.get<ui::ListBox>("lstPatchOpt", 1);
    bool firstLineRename = false;
    for (int i = 0; i < queue.ListCount(); ++i) {
        const TaskEntry* t = FindTask(queue.List(i));
        if (!t) continue;
        // Only entries after the running one count here. With the conversion at index 1 of 3, a
        // non-rename task at 2 gives true, while one at 0 has already had its turn.
        if (i > queue.ListIndex() && t->family() != TaskFamily::Rename) return true;
        // The position does not matter for this kind, since its rename comes after the whole
        // queue; it counts only if chkOptFileName is ticked as well.
        if (t->kind == TaskKind::RenameReplaceText) firstLineRename = true;
    }
    return firstLineRename && c.mw.get<controls::CheckBox>("chkOptFileName").Value() == 1;
}

word::SaveAsArgs SaveAsFor(const std::string& path, const ConvertTarget& target) {
    word::SaveAsArgs a;
    a.FileName = path;
    a.FileFormat = target.fileFormat;
    a.LockComments = word::False;
    a.Password = "";
    a.AddToRecentFiles = word::False;
    a.WritePassword = "";
    a.ReadOnlyRecommended = word::False;
    a.EmbedTrueTypeFonts = word::False;
    a.SaveNativePictureFormat = word::False;
    a.SaveFormsData = word::False;
    a.SaveAsAOCELetter = word::False;
    // These options matter only for plain text: no line breaks are added inside paragraphs, and
    // characters are not swapped for similar ones.
    if (target.fileFormat == word::format::Text) {
        a.Encoding = kUtf8Encoding;
        a.InsertLineBreaks = word::False;
        a.AllowSubstitutions = word::False;
        a.LineEnding = 0;  // CR LF
    }
    return a;
}

// Unsaved changes are dropped, so whatever must be kept has to be saved before this call.
void CloseDocument(TaskContext& c) {
    c.E.step([&] { c.doc->Close(word::savechanges::DoNotSave); });
    c.closed = true;
}

}  // namespace

void ConvertType(TaskContext& c) {
    word::ErrorModes& E = c.E;
    form::MainWindow& mw = c.mw;
    mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    const word::ErrorMode mode = E.mode();
    // With errors ignored, a failed SaveAs comes back as false from step, and its error number can
    // choose the message below.
    E.set(word::ErrorMode::Ignore);
    const bool workFollows = WorkFollows(c);

    // The copy, when it may be written.
    bool converted = false;
    // Starts true because a save that was not needed has not been refused.
    bool sourceSaved = true;
    const int index = mw.get<ui::ListBox>("lstConv").ListIndex();
    const std::string folder = mw.get<ui::TextBox>("txtSaveDir").Text();
    if (index < 0 || index >= static_cast<int>(std::size(kConvertTargets))) {
        Log(c, msg::kNoConvertType);
    } else if (base::Trim(folder).empty()) {
        Log(c, msg::kNoConvertFolder);
    } else {
        const ConvertTarget& target = kConvertTargets[index];
        const std::string out = ConvertedPath(folder, c.file.Name, target);
        std::error_code ec;
        // This test comes before the existence test: the source exists too, and would otherwise be
        // reported as an earlier output. The next test uses symlink_status, so even a link with no
        // target counts as existing and is not written through.
        if (SameFile(out, c.file.Path)) {
            Log(c, msg::kConvertIntoSource);
        } else if (fs::exists(fs::symlink_status(out, ec))) {
            Log(c, msg::kConvertedExists + out + "！");
        } else {
            // The entries that follow work on the source: it keeps the changes made so far.
            // Written through the closing save's check; an unchanged source is not written.
            if (workFollows) {
                // This must come before SaveAs, after which the open document is the copy and no
                // longer the source.
                const std::string refused = SaveOwnFile(c);
                if (!refused.empty()) Log(c, refused);
                // A refused save does not stop the copy from being tried, but it ends the work on
                // this document below.
                sourceSaved = refused.empty();
            }
            // Clears an error number left by an earlier step, which could otherwise be taken for
            // the reason SaveAs failed.
            E.clearError();
            if (E.step([&] { c.doc->SaveAs(SaveAsFor(out, target)); })) {
                converted = true;
                // Stored in Key form, so two spellings of one path make a single entry.
                mw.state.ConvertedFiles.insert(Key(out));
            } else if (E.lastError() == word::errnum::FormatNotWritable) {
                Log(c, msg::kConvertTypeUnavailable + std::string(target.item) + "！");
            } else {
                Log(c, msg::kConvertSaveFailed + out + "！");
            }
        }
    }

    if (!workFollows || !sourceSaved) {
        // Nothing more is done to this document: its own file stays as it was.
        CloseDocument(c);
        return;
    }
    // If no copy was written, the document stays open and the following entries go on with it.
    if (converted) {
        // The open document is the copy now: the source is opened again for the entries that follow.
        CloseDocument(c);
        word::Ptr<word::Document> source;
        E.step([&] { source = c.app.Documents()->Open(RunOpenArgs(mw, c.file.Path)); });
        if (!source) {
            Log(c, msg::kConvertReopenFailed);
            // c.closed stays true here, as there is no open document left for the entries that
            // follow.
            return;
        }
        c.closed = false;
        // c.doc is not changed here; the newly opened source is handed over through c.reopened.
        c.reopened = source;
        E.step([&] { source->Activate(); });
    }
    E.set(mode);
}

void ChineseConvert(TaskContext& c) {
    word::ErrorModes& E = c.E;
    form::MainWindow& mw = c.mw;
    mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);
    // The conversion below works on the application's selection, so this document has to be the
    // active one first.
    E.step([&] { c.doc->Activate(); });
    long direction;
    bool variants;
    if (mw.get<controls::OptionButton>("optRev", 0).Value()) {
        direction = word::tcsc::TraditionalToSimplified;
        variants = false;
    } else if (mw.get<controls::OptionButton>("optRev", 1).Value()) {
        direction = word::tcsc::SimplifiedToTraditional;
        variants = true;
    } else {
        // With neither direction chosen the task ends without a log line and is not marked as
        // failed.
        return;
    }
    // "包含词汇": terms are converted as terms, not only character by character.
    const long terms = mw.get<controls::CheckBox>("chkInclode").Value() == 1 ? word::True : word::False;
    const word::ErrorMode mode = E.mode();
    // A failing converter then shows up as a false result, which is logged for this document.
    E.set(word::ErrorMode::Ignore);
    const bool done = E.step([&] {
        c.app.Selection()->Range()->TCSCConverter(direction, terms, variants ? word::True : word::False);
    });
    E.set(mode);
    if (!done) Log(c, msg::kChineseFailed);
}

}  // namespace engine
