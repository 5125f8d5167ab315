/*
 * Works out new file names from the panel or from the document's first line, and renames the file
 * on disk. The name rules touch no file: they return the new name, nothing when it stays, or throw
 * through Refuse. RenameOperation picks the rule for the task and hands its result to RenameFile,
 * so its failures leave as word::Error. FirstLineRename needs the document open, closes it before
 * renaming, and logs failures as problem lines. Both roads meet in TryRename, which keeps the
 * DocumentFile in step with the disk.
 */
#include "engine/renames.h"

#include <cmath>
#include <filesystem>

#include "base/number.h"
#include "base/text.h"
#include "controls/check_box.h"
#include "engine/document_road.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "platform/file_rename.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The file name split at its first ".": main name and rest (hasDot tells "a" from "a.").
struct NameParts {
    std::u32string main, rest;
    bool hasDot = false;
};

// Works on UTF-32, so the positions and counts of the rules mean code points and not bytes.
// "a.tar.gz" gives main "a" and rest "tar.gz"; without a dot the whole name is main.
NameParts Split(std::string_view name) {
    NameParts p;
    const std::u32string all = base::ToUtf32(name);
    const std::size_t dot = all.find(U'.');
    p.main = all.substr(0, dot);
    if (dot != std::u32string::npos) {
        p.hasDot = true;
        p.rest = all.substr(dot + 1);
    }
    return p;
}

std::string Join(const std::u32string& main, const NameParts& p) {
    // The test is on hasDot and not on rest, so that "a." keeps its final dot.
    return base::FromUtf32(p.hasDot ? main + U"." + p.rest : main);
}

// A panel number: the leading number of the text, halves to the even neighbour.
double Whole(double v) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

[[noreturn]] void Refuse(const char* text) {
    throw word::Error(word::errnum::FileError, text);
}

// A name equal to the old one becomes nothing, which tells the caller to skip the rename.
std::optional<std::string> Changed(std::string_view old, std::string name) {
    if (name == old) return std::nullopt;
    return name;
}

// A value of which other than 1 or 2 leaves the text as it is.
std::string CaseOf(const std::u32string& s, int which) {
    const std::string utf8 = base::FromUtf32(s);
    return which == 1 ? base::UCase(utf8) : which == 2 ? base::LCase(utf8) : utf8;
}

// Errors without a text of their own fall back to the general one.
const char* Reason(const std::error_code& ec) {
    if (ec == std::errc::file_exists) return msg::kNameTaken;
    if (ec == std::errc::filename_too_long || ec == std::errc::invalid_argument) return msg::kNameInvalid;
    return msg::kRenameFailed;
}

// A "/" would turn the name into a path and move the file out of its folder.
bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// One rename of the file in its folder; the file follows it.
bool TryRename(DocumentFile& file, const std::string& newName, std::error_code& ec) {
    const fs::path to = fs::path(file.Path).parent_path() / newName;
    // Path and Name change only after the disk has; on false they still name the file where it is,
    // and ec holds the cause.
    if (!platform::RenameNoReplace(file.Path, to.string(), ec)) return false;
    file.Path = to.string();
    file.Name = newName;
    return true;
}

const std::string& Text(const form::MainWindow& mw, const char* name, int index) {
    return mw.get<ui::TextBox>(name, index).Text();
}

}  // namespace

std::optional<std::string> ReplaceTextName(std::string_view name, std::string_view find, std::string_view with) {
    // An empty find would match at every position without moving the scan forward.
    if (find.empty()) return std::nullopt;
    const NameParts p = Split(name);
    const std::u32string f = base::ToUtf32(find), w = base::ToUtf32(with);
    std::u32string main;
    bool found = false;
    // Builds the result in a separate string, so inserted text is never searched again: "aXbX"
    // with "X" replaced by "XX" gives "aXXbXX". A find text that contains "." cannot match, since
    // main ends before the first dot.
    for (std::size_t at = 0; at < p.main.size();) {
        if (p.main.compare(at, f.size(), f) == 0) {
            main += w;
            at += f.size();
            found = true;
        } else {
            main += p.main[at++];
        }
    }
    if (!found) return std::nullopt;
    // Replacing the whole main name by nothing would leave only the dot and the rest, as ".doc"
    // from "X.doc".
    if (main.empty()) Refuse(msg::kNameInvalid);
    return Changed(name, Join(main, p));
}

std::optional<std::string> ChangeCaseName(std::string_view name, int caseMain, int caseRest) {
    if (caseMain == 0 && caseRest == 0) return std::nullopt;
    NameParts p = Split(name);
    const std::u32string main = base::ToUtf32(CaseOf(p.main, caseMain));
    p.rest = base::ToUtf32(CaseOf(p.rest, caseRest));
    return Changed(name, Join(main, p));
}

std::optional<std::string> InsertTextName(std::string_view name, double position, std::string_view text) {
    const double k = Whole(position);
    // Checked before the empty text, so a negative position is refused even when there is nothing
    // to insert. Rounding comes first: -0.4 counts as 0.
    if (k < 0) Refuse(msg::kPositionInvalid);
    if (text.empty()) return std::nullopt;
    const NameParts p = Split(name);
    const std::u32string t = base::ToUtf32(text);
    std::u32string main = p.main;
    // For "abc.doc" and the text "X", position 1 gives "Xabc.doc", 3 gives "abXc.doc", and both 0
    // and 4 give "abcX.doc". The comparison is made in double, so a huge position is never
    // converted to an index.
    if (k == 0 || k > static_cast<double>(main.size()))
        main += t;
    else
        main.insert(static_cast<std::size_t>(k) - 1, t);
    return Changed(name, Join(main, p));
}

std::optional<std::string> DeleteTextName(std::string_view name, double position, double count) {
    const double a = Whole(position), c = Whole(count);
    // Unlike in an insertion, 0 has no meaning here and is refused; 0.5 rounds to 0 and is refused
    // too.
    if (a < 1) Refuse(msg::kPositionInvalid);
    const NameParts p = Split(name);
    if (a > static_cast<double>(p.main.size()) || c <= 0) return std::nullopt;
    std::u32string main = p.main;
    // The count is capped before the conversion, which keeps a huge number in range, and erase
    // itself stops at the end: position 4 and count 9 on "abcde" leave "abc".
    main.erase(static_cast<std::size_t>(a) - 1,
               static_cast<std::size_t>(std::min(c, static_cast<double>(main.size()))));
    if (main.empty()) Refuse(msg::kNameInvalid);
    return Changed(name, Join(main, p));
}

std::string FirstLineName(std::string_view firstLine, std::string_view extension, long limit) {
    std::u32string kept;
    for (char32_t ch : base::ToUtf32(firstLine)) {
        if (ch < 0x20 || ch == 0x7F || std::u32string_view(U"\\/:*?\"<>|").find(ch) != std::u32string_view::npos)
            continue;
        kept += ch;
    }
    // The extension counts against the limit, in bytes. With a limit of 10 and ".doc", 6 bytes
    // remain for the line, which is two Chinese characters of three bytes each.
    const std::string tail = extension.empty() ? std::string() : "." + std::string(extension);
    std::string name = base::FromUtf32(kept);
    // Cut whole characters from the end until the name fits.
    while (!kept.empty() && static_cast<long>(name.size() + tail.size()) > limit) {
        kept.pop_back();
        name = base::FromUtf32(kept);
    }
    // Judged before the extension is added, so a line with nothing usable gives an empty result
    // and not a bare extension.
    if (kept.empty() || name == "." || name == "..") return {};
    return name + tail;
}

void RenameFile(DocumentFile& file, const std::string& newName) {
    // Checked before the disk is touched, because the rules above can still yield a name that is
    // not allowed, such as one with "/" from the replacement text.
    if (!ValidName(newName)) Refuse(msg::kNameInvalid);
    std::error_code ec;
    if (!TryRename(file, newName, ec)) Refuse(Reason(ec));
}

void RenameOperation(TaskContext& c) {
    const form::MainWindow& mw = c.mw;
    // A reference into c.file, so its text changes as soon as a rename succeeds.
    const std::string& name = c.file.Name;
    switch (c.task.kind) {
        case TaskKind::RenameReplaceText:
            if (auto n = ReplaceTextName(name, Text(mw, "txtInFName", 0), Text(mw, "txtInFName", 1)))
                RenameFile(c.file, *n);
            return;
        case TaskKind::RenameChangeCase: {
            const int caseMain = mw.get<ui::ComboBox>("cmbFName", 0).ListIndex();
            const int caseRest = mw.get<ui::ComboBox>("cmbFName", 1).ListIndex();
            // An index below 0, as when nothing is chosen in the list, counts as unchanged.
            const auto n = ChangeCaseName(name, std::max(0, caseMain), std::max(0, caseRest));
            if (!n) return;
            // Through a name without the first ".", so that each rename changes more than the letter case (a
            // file system that ignores case would take the new name for the old one). A failure of the second
            // step puts the old name back: the file never stays without its extension.
            const std::string original = name;
            // For "abc.doc" to become "ABC.doc", the file passes through "ABCdoc". A name without
            // a dot has no such middle name and is renamed in one step below.
            std::string between = *n;
            if (const std::size_t dot = between.find('.'); dot != std::string::npos) between.erase(dot, 1);
            if (between != *n && between != original) {
                RenameFile(c.file, between);
                std::error_code ec;
                if (!TryRename(c.file, *n, ec)) {
                    // The way back has its own error code, so that the reason reported is that of
                    // the failed second step.
                    std::error_code back;
                    TryRename(c.file, original, back);
                    Refuse(Reason(ec));
                }
                return;
            }
            RenameFile(c.file, *n);
            return;
        }
        case TaskKind::RenameInsertText:
            if (auto n = InsertTextName(name, base::Val(Text(mw, "txtInsert", 0)), Text(mw, "txtInsert", 1)))
                RenameFile(c.file, *n);
            return;
        case TaskKind::RenameDeleteText:
            if (auto n = DeleteTextName(name, base::Val(Text(mw, "txtInsert", 2)), base::Val(Text(mw, "txtInsert", 3))))
                RenameFile(c.file, *n);
            return;
        default:
            return;
    }
}

// The order matters: the line is read while the document is open, then the document is saved and
// closed, and only then is the file renamed.
void FirstLineRename(TaskContext& c) {
    word::ErrorModes& E = c.E;
    E.set(word::ErrorMode::Ignore);
    std::string line;
    E.step([&] { c.doc->Activate(); });
    word::Ptr<word::Selection> sel;
    E.step([&] { sel = c.app.Selection(); });
    if (sel) {
        E.step([&] { sel->HomeKey(word::unit::Story); });
        // Extends from the start of the text to the end of the first line as laid out, which may
        // be less than the first paragraph. If any of these steps fails, line can stay empty and
        // the name is refused further down.
        E.step([&] { sel->EndKey(word::unit::Line, word::movement::Extend); });
        line = E.value(std::string(), [&] { return std::string(sel->Text()); });
    }
    E.step([&] { c.doc->Activate(); });
    E.clearError();
    // A changed document is saved before it is closed, through the closing save's check; one that cannot be
    // saved keeps its name.
    const std::string refused = SaveOwnFile(c);
    // The save has been tried already, so closing must not save again. The document is closed even
    // when that save was refused.
    E.step([&] { c.doc->Close(word::savechanges::DoNotSave); });
    c.closed = true;
    if (!refused.empty()) {
        LogDocError(c.mw.paths, ProblemLine(c.file.Path, refused));
        return;
    }
    // Here the extension starts at the last dot, unlike in Split: "a.tar.gz" keeps only "gz"
    // behind the new name.
    const std::string ext =
        fs::path(c.file.Name).has_extension() ? fs::path(c.file.Name).extension().string().substr(1) : "";
    const std::string folder = fs::path(c.file.Path).parent_path().string();
    const std::string newName = FirstLineName(line, ext, platform::NameLimit(folder));
    if (newName.empty()) {
        LogDocError(c.mw.paths,
                    ProblemLine(c.file.Path, c.mode.walk == ModePolicy::Walk::Folder ? msg::kFirstLineEmptyFolder
                                                                                     : msg::kFirstLineEmpty));
        return;
    }
    // The file already has this name, so there is nothing to rename or log.
    if (newName == c.file.Name) return;
    std::error_code ec;
    if (!TryRename(c.file, newName, ec))
        LogDocError(c.mw.paths,
                    ProblemLine(c.file.Path, c.task.taskWord, std::string("   × ") + Reason(ec) + msg::kRenameSuffix));
}

}  // namespace engine
