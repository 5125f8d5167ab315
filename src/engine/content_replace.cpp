#include "engine/content_replace.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include <unistd.h>

#include "base/text.h"
#include "controls/check_box.h"
#include "engine/replace_pairs.h"
#include "engine/run_state.h"
#include "form/main_window.h"
#include "form/settings.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

// The find setup and a replace-all on the selection's Find, statement by statement.
void ReplaceOnSelection(word::ErrorModes& E, word::Application& app, const engine::ReplacePair& p) {
    word::Ptr<word::Find> f;
    E.step([&] { f = app.Selection()->Find(); });
    if (!f) return;
    E.step([&] { f->ClearFormatting(); });
    E.step([&] { f->Replacement()->ClearFormatting(); });
    E.step([&] { f->Text(p.find); });
    E.step([&] { f->Replacement()->Text(p.replacement); });
    E.step([&] { f->Forward(word::True); });
    E.step([&] { f->Wrap(word::wrap::Continue); });
    E.step([&] { f->Format(word::False); });
    E.step([&] { f->MatchCase(word::False); });
    E.step([&] { f->MatchWholeWord(word::False); });
    E.step([&] { f->MatchByte(word::True); });
    E.step([&] { f->MatchWildcards(p.wildcards ? word::True : word::False); });
    E.step([&] { f->MatchSoundsLike(word::False); });
    E.step([&] { f->MatchAllWordForms(word::False); });
    word::FindExecuteArgs a;
    a.Replace = word::replace::All;
    E.step([&] { f->Execute(a); });
}

void ToggleFieldCodes(word::ErrorModes& E, word::Application& app) {
    E.step([&] { app.Selection()->WholeStory(); });
    E.step([&] { app.Selection()->Fields()->ToggleShowCodes(); });
    E.step([&] { app.Selection()->MoveLeft(); });
}

// What one document's pairs share: its text-bearing shapes and their texts, read once at the first pair
// (replacing text adds or removes no shape), and whether the selection was left in a shape's text.
struct DocumentPass {
    bool shapesFound = false;
    std::vector<word::Ptr<word::Shape>> textShapes;
    std::vector<std::string> shapeTexts;  // lower-cased (ASCII); read again after a replace in the shape
    bool selectionInShape = false;
};

// Text in which case-insensitive matching may reach beyond ASCII case: two-byte characters (accented Latin,
// Greek, Cyrillic), full-width Latin letters and letterlike symbols.
bool CasedBeyondAscii(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xC0 && c < 0xE0) return true;
        if (c == 0xEF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xFE) == 0xBC) return true;
        if (c == 0xE2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x84) return true;
    }
    return false;
}

// Whether a pair may match in a shape's text. Only a plain find text (no wildcards, no special codes, no field
// codes shown) is judged here; any other pair may match anywhere.
bool MayMatchIn(const engine::ReplacePair& p, const std::string& lowerText) {
    if (p.wildcards || p.fieldCodes || p.find.find('^') != std::string::npos) return true;
    if (CasedBeyondAscii(p.find) || CasedBeyondAscii(lowerText)) return true;
    return lowerText.find(Lower(p.find)) != std::string::npos;
}

std::string ShapeText(word::ErrorModes& E, const word::Ptr<word::Shape>& s) {
    return Lower(E.value(std::string(), [&] { return std::string(s->TextFrame()->TextRange()->Text()); }));
}

void FindTextShapes(word::ErrorModes& E, const word::Ptr<word::Document>& doc, DocumentPass& pass) {
    pass.shapesFound = true;
    word::Ptr<word::Shapes> shapes;
    E.step([&] { shapes = doc->Shapes(); });
    const long n = shapes ? E.value(0L, [&] { return shapes->Count(); }) : 0;
    for (long i = 1; i <= n; ++i) {
        word::Ptr<word::Shape> s;
        E.step([&] { s = shapes->Item(i); });
        if (!s) continue;
        // A shape whose text cannot be read (a floating table's frame) is passed over like one without
        // text: it costs neither the other shapes nor the other pairs.
        const word::ErrorMode mode = E.mode();
        E.set(word::ErrorMode::Ignore);
        const bool bearsText = E.value(false, [&] {
            const long t = s->Type();
            return (t == word::shape::AutoShape || t == word::shape::Freeform || t == word::shape::TextBox) &&
                   s->TextFrame()->HasText() != 0;
        });
        if (bearsText) {
            pass.textShapes.push_back(s);
            pass.shapeTexts.push_back(ShapeText(E, s));
        }
        E.set(mode);
    }
}

// One pair over the main text and the text-bearing shapes of the document's own Shapes.
void ApplyPair(TaskContext& c, const word::Ptr<word::Document>& doc, const engine::ReplacePair& p, DocumentPass& pass) {
    word::ErrorModes& E = c.E;
    E.step([&] { doc->Activate(); });
    // A selected shape leaves the selection in its text on these engines (the word processor the
    // operation was written for keeps it in the main text): the pair starts in the main text.
    if (pass.selectionInShape) {
        E.step([&] { doc->Range(0, 0)->Select(); });
        pass.selectionInShape = false;
    }
    if (p.fieldCodes) ToggleFieldCodes(E, c.app);
    E.step([&] { c.app.Selection()->HomeKey(word::unit::Story); });
    ReplaceOnSelection(E, c.app, p);
    c.mw.pump.DoEvents();
    if (!pass.shapesFound) FindTextShapes(E, doc, pass);
    // Each shape's text was read once: a shape is selected only for a pair that may match in it.
    for (size_t i = 0; i < pass.textShapes.size(); ++i) {
        if (!MayMatchIn(p, pass.shapeTexts[i])) continue;
        const auto& s = pass.textShapes[i];
        pass.selectionInShape = true;
        E.step([&] { s->Select(); });
        ReplaceOnSelection(E, c.app, p);
        const word::ErrorMode mode = E.mode();
        E.set(word::ErrorMode::Ignore);
        pass.shapeTexts[i] = ShapeText(E, s);
        E.set(mode);
    }
    if (p.fieldCodes) {
        if (pass.selectionInShape) {
            E.step([&] { doc->Range(0, 0)->Select(); });
            pass.selectionInShape = false;
        }
        ToggleFieldCodes(E, c.app);
    }
}

void Caption(TaskContext& c, const ui::ListBox& list) {
    c.mw.pump.DoEvents();
    const std::string title(form::settings::kProgramTitle);
    if (c.mw.Minimised()) {
        const auto& st = c.mw.state;
        const long long run = st.FoundWordCount == 0
                                  ? 0
                                  : static_cast<long long>(
                                        std::floor(static_cast<double>(st.ProcessedCount) / st.FoundWordCount * 100.0));
        const long long pairs =
            static_cast<long long>(std::floor(static_cast<double>(list.ListIndex()) / list.ListCount() * 100.0));
        c.mw.w.Caption = "(" + std::to_string(run) + "% /" + std::to_string(pairs) + "%)" + title;
    } else {
        c.mw.w.Caption = title;
    }
}

void LogPair(TaskContext& c, const char* message, std::string_view replacement) {
    engine::LogDocError(c.mw.paths,
                        engine::ProblemLine(c.file.Path, c.task.taskWord, message + std::string(replacement)));
}

}  // namespace

bool PerPairFiles(const TaskContext& c) {
    return c.mode.replacePerPairFiles && c.mw.get<controls::CheckBox>("chkReplace", 2).Value() == 1;
}

std::string OutputKey(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? fs::path(path).lexically_normal().string() : p.string();
}

std::string PairOutputPath(const DocumentFile& file, std::string_view replacement) {
    std::string name;
    for (unsigned char ch : replacement) {
        const bool bad = ch < 0x20 || ch == 0x7F ||
                         std::string_view("\\/:*?\"<>|").find(static_cast<char>(ch)) != std::string_view::npos;
        name += bad ? '_' : static_cast<char>(ch);
    }
    const std::size_t dot = file.Name.rfind('.');
    if (dot != std::string::npos) name += file.Name.substr(dot);
    // No separator is left, so only these names could point elsewhere than a file in the folder.
    if (name.empty() || name == "." || name == "..") return {};
    return (fs::path(file.Path).parent_path() / name).string();
}

long FormatForExtension(std::string_view path) {
    const std::string ext = Lower(fs::path(std::string(path)).extension().string());
    if (ext == ".docx") return word::format::XmlDocument;
    if (ext == ".docm") return word::format::XmlDocumentMacroEnabled;
    if (ext == ".rtf") return word::format::Rtf;
    if (ext == ".txt") return word::format::Text;
    return word::format::Document97;
}

namespace {

// The copy of one pair: the template on disk (the document as saved before the pairs) opened
// apart, the pair replaced in it, saved as the output and closed. The open document is not
// touched, so no copy can end up with another pair's text or with the template.
bool WritePairCopy(TaskContext& c, const engine::ReplacePair& p, const std::string& output) {
    static int serial = 0;
    const fs::path temp =
        fs::temp_directory_path() / ("orvanta-pair-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) +
                                     fs::path(c.file.Name).extension().string());
    // Our own temporary file goes on every way out, a lost engine included.
    struct Remove {
        fs::path p;
        ~Remove() {
            std::error_code ignored;
            fs::remove(p, ignored);
        }
    } removeTemp{temp};
    std::error_code ec;
    fs::copy_file(c.file.Path, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    const word::OpenArgs o = RunOpenArgs(c.mw, temp.string());
    word::Ptr<word::Document> copy;
    bool saved = false;
    try {
        copy = c.app.Documents()->Open(o);
        if (copy) {
            if (c.E.test([&] { return copy->ProtectionType() != word::protection::None; }))
                copy->Unprotect(c.mw.get<ui::TextBox>("txtOpenPwd", 2).Text());
            DocumentPass pass;
            ApplyPair(c, copy, p, pass);
            word::SaveAsArgs a;
            a.FileName = output;
            a.FileFormat = FormatForExtension(output);
            a.LockComments = word::False;
            a.Password = "";
            a.AddToRecentFiles = word::False;
            a.WritePassword = "";
            a.ReadOnlyRecommended = word::False;
            a.EmbedTrueTypeFonts = word::False;
            a.SaveNativePictureFormat = word::False;
            a.SaveFormsData = word::False;
            a.SaveAsAOCELetter = word::False;
            copy->SaveAs(a);
            saved = true;
        }
    } catch (const word::Error&) {
        // Caught under every mode: the copy is the only thing lost.
    }
    if (copy) {
        try {
            copy->Close(word::savechanges::DoNotSave);
        } catch (const word::Error&) {}
    }
    c.E.step([&] { c.doc->Activate(); });
    return saved;
}

}  // namespace

void ContentReplace(TaskContext& c) {
    form::MainWindow& mw = c.mw;
    word::ErrorModes& E = c.E;
    mw.get<ui::Label>("lblCurrentFile").setCaption(c.file.Path);

    // The copies start from the file: the changes of the entries before this one go into it first, through
    // the same check as the closing save. A file that cannot take them keeps its bytes, gets its line and no
    // copies.
    if (PerPairFiles(c)) {
        const std::string refused = SaveOwnFile(c);
        if (!refused.empty()) {
            LogDocError(mw.paths, ProblemLine(c.file.Path, c.task.taskWord, refused));
            c.failed = true;
            // Nothing more is done to it: the closing save would only be refused again.
            E.step([&] { c.doc->Close(word::savechanges::DoNotSave); });
            c.closed = true;
            return;
        }
    }

    // Outputs of this document so far; the source may not be replaced by any of them.
    std::set<std::string> taken{OutputKey(c.file.Path)};
    DocumentPass pass;
    ForEachPair(c, [&](const ReplacePair& pair) {
        if (!PerPairFiles(c)) {
            // A pair on field codes changes what the fields are: their codes, results and link addresses.
            if (pair.fieldCodes) c.allowed.Allow(word::StoryKind::Main, word::kAllFields | word::Content::Hyperlinks);
            ApplyPair(c, c.doc, pair, pass);
        } else {
            const std::string output = PairOutputPath(c.file, pair.replacement);
            if (output.empty() || taken.count(OutputKey(output))) {
                LogPair(c, msg::kOutputRefused, pair.replacement);
            } else if (WritePairCopy(c, pair, output)) {
                taken.insert(OutputKey(output));
            } else {
                LogPair(c, msg::kOutputFailed, pair.replacement);
            }
        }
    });
}

void ForEachPair(TaskContext& c, const std::function<void(const ReplacePair&)>& apply) {
    auto& list = c.mw.get<ui::ListBox>("lstTxtRpc");
    engine::ReplacePair pair;
    for (;;) {
        if (list.ListCount() != 0) Caption(c, list);
        if (list.ListCount() > 0) {
            if (list.ListIndex() == -1) list.setListIndex(0);
            const std::string entry = list.Text();
            // An entry without ";" fails as a step; ignoring it keeps the pair before it.
            c.E.step([&] {
                if (!engine::SplitReplacePair(entry, pair))
                    throw word::Error(word::errnum::InvalidArgument, "无效的过程调用或参数");
            });
        } else {
            pair = engine::TypedPair(c.mw.get<ui::TextBox>("txtFind").Text(), c.mw.get<ui::TextBox>("txtReplace").Text());
        }
        apply(pair);
        if (list.ListIndex() + 1 < list.ListCount()) {
            list.setListIndex(list.ListIndex() + 1);
            continue;
        }
        if (list.ListCount() > 0) list.setListIndex(0);
        break;
    }
}

}  // namespace engine
