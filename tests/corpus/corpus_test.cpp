// Every operation of the catalogue, with the settings an office worker would choose, over every real
// document of both collections, through the program as main() composes it on its office engine. Each
// operation works on fresh copies in a folder of its own. Each document is read before and after without
// anything of the program: whatever its format, an office process of the test's own makes a Word package of
// it, which the tests' own reader reads story by story. It may end only changed as its operation asks, or
// untouched byte for byte (with a line where the operation had to change it). The table of outcomes is printed
// on every run; faults that belong to work under way elsewhere stand in one table below, printed with the
// outcomes, so none is silent and the test stays green until they are mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "corpus/corpus_support.h"
#include "headfoot/test_png.h"
#include "platform/printers.h"
#include "run/run_control.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"

namespace {

namespace fs = std::filesystem;
using corpus::Reading;
using form::TaskKind;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

// Documents the engine cannot open for the run (a password it is not given; a package that must never
// be read). They are listed once; every operation that opens documents must leave them as they were,
// each with its line.
const std::map<std::string, std::string> kCannotOpen{
    {"PasswordProtected.doc", "打开密码"},
    {"password_password_cryptoapi.doc", "打开密码"},
    {"bug53475-password-is-pass.docx", "打开密码"},
    {"abiword-passwordprotected.doc", "打开密码"},
    {"ExternalEntityInText.docx", "外部实体"},
};

// A fault this test finds in work that belongs elsewhere: the operations it shows in (none named: every
// operation that writes the document), the one document it shows in, the words of the fault it is known by, and
// why it is not mended here. An entry is removed when that work lands; one no longer seen is said so in the output.
struct KnownFault {
    std::vector<TaskKind> kinds;
    const char* document;
    const char* what;
    const char* area;
};
const std::vector<KnownFault>& KnownFaults() {
    using K = TaskKind;
    const std::vector<K> every;  // every operation that writes the document
    const char* lost = "lost: content lost on save";
    const char* office = "office: positions, story walks, links, pictures";
    const char* format = "format: what counts as an empty paragraph is the format task's, not the judge's";
    const char* engineView = "office: the engine's view of a Word 97 file's protection";
    static const std::vector<KnownFault> faults{
        // What the engine's writers drop or change when the document is saved.
        {every, "abiword-915.rtf", "丢失：分节设置", lost},
        {every, "abiword-915.rtf", "丢失：域", lost},
        {every, "abiword-fields.doc", "丢失：域", lost},
        {every, "abiword-fields.doc", "If = Error!", lost},  // field results written anew
        {every, "abiword-fields.rtf", "丢失：域", lost},
        {every, "abiword-fields.rtf", "SaveDate =", lost},
        {every, "documentProtection_readonly_no_password.docx", "丢失：文档保护或密码", lost},
        {every, "unrtf-quotes.rtf", "丢失：文本框", lost},
        {every, "unrtf-quotes.rtf", "丢失：域", lost},
        // The converted copy.
        {{K::ConvertType}, "headerPic.docx", "转换后丢失：替代文字", lost},
        {{K::ConvertType}, "unrtf-EndNote.rtf", "转换后丢失", lost},
        {{K::ConvertType}, "unrtf-EndNote.rtf", "转换后正文：第1段", lost},  // citation fields' results
        {{K::ConvertType}, "unrtf-quotes.rtf", "转换后丢失", lost},
        {{K::ConvertType}, "abiword-fields.doc", "转换后", lost},
        {{K::ConvertType}, "documentProtection_readonly_no_password.docx", "转换后丢失：文档保护或密码", lost},
        // Empty-line clean-up takes a paragraph that holds only a page break, or only bookmarks, as an empty one.
        {{K::Format}, "DiffFirstPageHeadFoot.docx", "丢失：分页符", format},
        {{K::Format}, "HeaderFooterUnicode.docx", "丢失：分页符", format},
        {{K::Format}, "watermark.doc", "丢失：书签", format},
        // Page setup written back through the engine's .rtf writer: its odd and even headers and footers go.
        {{K::PageSetup}, "abiword-915.rtf", "丢失：页眉页脚内容", lost},
        // The engine's Word 97 reader does not report this file's protection: there is none it can lift.
        {{K::ClearProtectionPassword}, "abiword-fields.doc", "没有处理，也没有说明", engineView},
        // Links replaced: the results of the citation fields (ADDIN) around the links are written anew, with numbers
        // in them ("(Romero et al., 2013)" becomes "(-1477668229 Romero-1477668229  et al").
        {{K::Hyperlinks}, "unrtf-EndNote.rtf", "正文：第1段", office},
        // Pictures of .rtf documents (floating, escher) not described.
        {{K::Pictures}, "unrtf-pict.rtf", "图片说明没有写入", office},
        {{K::Pictures}, "unrtf-pictNotIgnored.rtf", "图片说明没有写入", office},
        // The engine's insertion of an .rtf into the merge drops a SYMBOL field's character and folds blanks.
        {{K::MergeDocuments}, "unrtf-symbol.rtf", "合并结果中找不到", office},
        {{K::MergeDocuments}, "unrtf-Greek2.rtf", "合并结果中找不到", office},
    };
    return faults;
}

// The operations that write the document they work on.
bool Writes(TaskKind kind) {
    switch (kind) {
        case TaskKind::PageImages:
        case TaskKind::Print:
        case TaskKind::MergeDocuments:
        case TaskKind::ConvertType:
            return false;
        default:
            return form::ItemFor(kind).family() != form::TaskFamily::Rename;
    }
}

bool Applies(const KnownFault& k, TaskKind kind) {
    if (k.kinds.empty()) return Writes(kind);
    return std::find(k.kinds.begin(), k.kinds.end(), kind) != k.kinds.end();
}

// The known fault a fault of `document` under `kind` is, or null.
const KnownFault* Known(TaskKind kind, const std::string& document, const std::string& fault) {
    for (const KnownFault& k : KnownFaults())
        if (Applies(k, kind) && document == k.document &&
            fault.find(k.what) != std::string::npos)
            return &k;
    return nullptr;
}

constexpr const char* kFind = "0";
constexpr const char* kReplaceWith = "〇";
constexpr const char* kHeaderText = "奥凡达页眉";
constexpr const char* kFooterText = "奥凡达页脚";
constexpr const char* kWatermarkText = "奥凡达内部";
constexpr const char* kTitle = "奥凡达标题";
constexpr const char* kNewLink = "http://www.orvanta.test/new";
constexpr const char* kInsertedFirst = "插入的第一段";
constexpr const char* kInsertedSecond = "插入的第二段";
constexpr const char* kMergeHead = "合并目标的第一段";

struct CorpusRun : ProgramFixture {
    fs::path docs = folder / "文档";
    fs::path out = folder / "输出";
    fs::path picture = folder / "标志.png";
    fs::path inserted = folder / "插入.docx";
    fs::path target = folder / "合并目标.docx";

    CorpusRun() {
        fs::create_directories(docs);
        fs::create_directories(out);
        testing_support::WritePng(picture, 60, 30);
        testing_support::HandMadeDocx(inserted,
                                      testing_support::Para(kInsertedFirst) + testing_support::Para(kInsertedSecond));
        testing_support::HandMadeDocx(target, testing_support::Para(kMergeHead));
        const platform::PrinterCatalogue printers = platform::ListPrinters();
        seams.printers = {printers.names, printers.defaultName};
        app::Form_Load(mw);
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Type(const char* name, int index, const std::string& text) { get<ui::TextBox>(name, index).userSetText(text); }
    void Tick(const char* name, int index) {
        auto& box = get<controls::CheckBox>(name, index);
        if (box.Value() != 1) box.userClick();
    }
    void Option(const char* name, int index) { get<controls::OptionButton>(name, index).userClick(); }
    void Select(const char* combo, int index, const std::string& text) {
        auto& c = get<ui::ComboBox>(combo, index);
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.List(i) == text) c.userSelect(i);
    }
    // Writable copies of the documents in `docs`, their paths in order.
    Strings CopyIn(const std::vector<fs::path>& documents) {
        Strings paths;
        for (const fs::path& d : documents) {
            const fs::path to = docs / d.filename();
            fs::copy_file(d, to);
            fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
            paths.push_back(to.string());
        }
        return paths;
    }
    void Run(const Strings& paths) {
        list("lstFilePath").Clear();
        for (const std::string& p : paths) list("lstFilePath").AddItem(p);
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        Click("cmdPatch", 0);  // every question answered with its first button (OK, Yes)
    }
};

// What a paragraph of the main story may become.
enum class Paragraphs {
    Same,            // every paragraph as it was
    Replaced,        // every paragraph with the pair replaced in it
    BlankOnesGone,   // the blank ones may go; the others keep their text without leading and trailing spaces
    OnlyChinese,     // as many; a paragraph without Chinese characters keeps its text
    InsertedAtEnd,   // as they were, followed by the inserted document's paragraphs
};

struct Operation {
    const char* id;
    TaskKind kind;
    facts::Allowed allowed;  // what the operation may change besides formatting, story by story
    Paragraphs paragraphs;
    // Whether a document as it was must be changed (or get a line), and one it says no to must not be
    // written; null: it may stay as it was or change.
    std::function<bool(const Reading&)> mustChange;
    std::function<void(CorpusRun&)> fill;
    // Whether `after` holds what was asked ("" when it does), read from its package.
    std::function<std::string(const Reading& before, const Reading& after)> asked;
};

// Test names and failure messages show the operation by its name.
void PrintTo(const Operation& op, std::ostream* os) {
    *os << op.id;
}

bool AnyContains(const Strings& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// Whether a header or footer part of the package (a footer part, with `footersOnly`) holds `part` (a text, or a
// field's instruction).
bool HeaderPartsHold(const fs::path& package, const std::string& part, bool footersOnly = false) {
    for (const std::string& m : facts::Members(package))
        if (((!footersOnly && m.rfind("word/header", 0) == 0) || m.rfind("word/footer", 0) == 0) && m.size() > 4 &&
            m.compare(m.size() - 4, 4, ".xml") == 0 &&
            corpus::PackageMember(package, m).find(part) != std::string::npos)
            return true;
    return false;
}

// Links of the main story, as elements or fields.
int MainLinks(const Reading& r) {
    return static_cast<int>(r.inventory.main.hyperlinks.size());
}

int MainPictures(const Reading& r) {
    return r.inventory.main.pictures;
}

// Drawings of the main story of every kind, pictures, text boxes, shapes and objects alike: the picture task takes
// them all.
int MainDrawings(const Reading& r) {
    const facts::Story& m = r.inventory.main;
    return m.pictures + m.drawings + m.textBoxes + m.objects;
}

// A header or footer not kept goes whole, its pictures, fields and tables with it.
constexpr facts::Allowed kHeaderWork = facts::HeadersFooters;

std::vector<Operation> Operations() {
    auto none = [](const Reading&, const Reading&) { return std::string(); };
    auto always = [](const Reading&) { return true; };
    return {
        {"ContentReplace", TaskKind::ContentReplace, facts::MainFields, Paragraphs::Replaced,
         // Field results are the fields' own: the pair is replaced in the text around them.
         [](const Reading& r) { return AnyContains(r.inventory.main.plainText, kFind); },
         [](CorpusRun& f) { f.list("lstTxtRpc").AddItem(std::string(kFind) + ";" + kReplaceWith); }, none},
        // A document with a page number in its footers already and no blank paragraph or blanks to take away
        // has nothing to change. The blanks the task takes are those after a paragraph mark and before one: the
        // first paragraph's leading blanks follow no mark.
        {"Format", TaskKind::Format, facts::Footers, Paragraphs::BlankOnesGone,
         [](const Reading& r) {
             if (!HeaderPartsHold(r.package, "PAGE", true)) return true;
             const Strings& ps = r.inventory.paragraphs;
             for (std::size_t i = 0; i < ps.size(); ++i) {
                 // With a letter put at one end, only the other end's blanks are trimmed.
                 const bool leading = corpus::TrimSpaces(ps[i] + "x") != ps[i] + "x";
                 const bool trailing = corpus::TrimSpaces("x" + ps[i]) != "x" + ps[i];
                 if (corpus::TrimSpaces(ps[i]).empty() || trailing || (leading && i > 0)) return true;
             }
             return false;
         },
         [](CorpusRun& f) {
             f.Tick("chkTitle", 3);  // empty lines
             f.Tick("chkTitle", 2);  // spaces ...
             f.Select("cmbSet", 9, "仅删除段前和段后的空格");
             f.Tick("chkTitle", 7);  // page numbers ...
             f.Select("cmbSet", 2, "页脚");
         },
         [](const Reading&, const Reading& after) {
             return HeaderPartsHold(after.package, "PAGE") ? "" : "页码没有加上";
         }},
        {"PageSetup", TaskKind::PageSetup, facts::PageValues, Paragraphs::Same, always,
         [](CorpusRun& f) { f.get<ui::ComboBox>("cmbPage", 0).userSelect(2); },  // 横向
         [](const Reading&, const Reading& after) {
             return corpus::PackageMember(after.package, "word/document.xml").find("w:orient=\"landscape\"") !=
                            std::string::npos
                        ? ""
                        : "页面没有改为横向";
         }},
        {"Properties", TaskKind::Properties, 0, Paragraphs::Same, always,
         [](CorpusRun& f) {
             f.Type("txtProperty", 0, kTitle);
             f.Type("txtProperty", 2, "奥凡达办公室");
         },
         [](const Reading&, const Reading& after) {
             return corpus::PackageMember(after.package, "docProps/core.xml").find(kTitle) != std::string::npos
                        ? ""
                        : "标题没有写入";
         }},
        {"Pictures", TaskKind::Pictures, facts::AltTexts, Paragraphs::Same,
         [](const Reading& r) { return MainPictures(r) > 0 || MainDrawings(r) > 0; },
         [](CorpusRun& f) {
             // Every picture described and 3 cm by 2 cm.
             f.Option("optBtn", 2);
             f.Tick("chkBtn", 5);
             f.get<ui::TextBox>("txtMatch", 2).setText("3");
             f.get<ui::TextBox>("txtMatch", 3).setText("2");
             f.Tick("chkBtn", 3);
             f.get<ui::TextBox>("txtMatch", 7).setText("奥凡达图片");
         },
         [](const Reading& before, const Reading& after) {
             if (MainPictures(before) == 0) return std::string();
             return AnyContains(after.inventory.altTexts, "奥凡达图片") ? std::string() : std::string("图片说明没有写入");
         }},
        {"Hyperlinks", TaskKind::Hyperlinks, facts::Links, Paragraphs::Same,
         [](const Reading& r) { return MainLinks(r) > 0; },
         [](CorpusRun& f) {
             f.Tick("chkBtn", 6);
             f.Tick("chkBtn", 7);
             f.Option("optBtn", 6);
             f.get<ui::TextBox>("txtMatch", 10).setText(kNewLink);
         },
         [](const Reading& before, const Reading& after) {
             // Links of the main text only are replaced; the reading holds those of notes and comments too.
             int replaced = 0;
             for (const std::string& a : after.inventory.hyperlinks) replaced += a.rfind(kNewLink, 0) == 0;
             if (MainLinks(before) > 0 && replaced == 0) return std::string("超链接没有替换");
             return std::string();
         }},
        {"PageImages", TaskKind::PageImages, 0, Paragraphs::Same, {},
         [](CorpusRun& f) {
             f.dialogs.answerFolder(f.out.string());
             f.Click("cmdTxtTihuan", 30);
             f.Tick("chkPDF", -1);
         },
         none},
        {"TextHeader", TaskKind::TextHeader, kHeaderWork, Paragraphs::Same, always,
         [](CorpusRun& f) { f.Type("txtPage", 0, kHeaderText); },
         [](const Reading&, const Reading& after) {
             return AnyContains(after.inventory.headerFooterTexts, kHeaderText) ? "" : "页眉没有文字";
         }},
        {"PictureHeader", TaskKind::PictureHeader, kHeaderWork, Paragraphs::Same, always,
         [](CorpusRun& f) { f.get<ui::TextBox>("txtPage", 1).setText(f.picture.string()); },
         [](const Reading&, const Reading& after) {
             return after.inventory.headerFooterPictures > 0 ? "" : "页眉没有图片";
         }},
        {"ClearHeader", TaskKind::ClearHeader, kHeaderWork, Paragraphs::Same, {}, {}, none},
        {"TextFooter", TaskKind::TextFooter, kHeaderWork, Paragraphs::Same, always,
         [](CorpusRun& f) { f.Type("txtPage", 2, kFooterText); },
         [](const Reading&, const Reading& after) {
             return AnyContains(after.inventory.headerFooterTexts, kFooterText) ? "" : "页脚没有文字";
         }},
        {"PictureFooter", TaskKind::PictureFooter, kHeaderWork, Paragraphs::Same, always,
         [](CorpusRun& f) { f.get<ui::TextBox>("txtPage", 3).setText(f.picture.string()); },
         [](const Reading&, const Reading& after) {
             return after.inventory.headerFooterPictures > 0 ? "" : "页脚没有图片";
         }},
        {"ClearFooter", TaskKind::ClearFooter, kHeaderWork, Paragraphs::Same, {}, {}, none},
        {"TextWatermark", TaskKind::TextWatermark, kHeaderWork, Paragraphs::Same, always,
         [](CorpusRun& f) { f.Type("txtShuiY", 0, kWatermarkText); },
         [](const Reading&, const Reading& after) {
             return HeaderPartsHold(after.package, kWatermarkText) ? "" : "没有水印";
         }},
        {"PictureWatermark", TaskKind::PictureWatermark, kHeaderWork, Paragraphs::Same, always,
         [](CorpusRun& f) { f.get<ui::TextBox>("txtShuiY", 1).setText(f.picture.string()); },
         [](const Reading&, const Reading& after) {
             return after.inventory.headerFooterPictures > 0 ? "" : "没有图片水印";
         }},
        {"ClearWatermark", TaskKind::ClearWatermark, kHeaderWork, Paragraphs::Same, {}, {}, none},
        {"Print", TaskKind::Print, 0, Paragraphs::Same, {},
         [](CorpusRun& f) {
             f.Select("cmbPrint", 2, "OrvantaPDF");
             ASSERT_EQ(f.get<ui::ComboBox>("cmbPrint", 2).Text(), "OrvantaPDF") << "scripts/cups-start first";
             f.Option("optPrint", 1);
             f.get<ui::TextBox>("txtPrintCopies", 1).userFocus();
             f.get<ui::TextBox>("txtPrintCopies", 1).userType("1");
         },
         none},
        {"InsertDocument", TaskKind::InsertDocument, 0, Paragraphs::InsertedAtEnd, always,
         [](CorpusRun& f) {
             f.get<ui::TextBox>("txtInsertFile").setText(f.inserted.string());
             f.Option("optInsert", 1);  // at the end
         },
         none},
        {"MergeDocuments", TaskKind::MergeDocuments, 0, Paragraphs::Same, {},
         [](CorpusRun& f) {
             f.get<ui::TextBox>("txtFileOne").setText(f.target.string());
             f.Tick("chkFileOne", 1);
         },
         none},
        {"ConvertType", TaskKind::ConvertType, 0, Paragraphs::Same, {},
         [](CorpusRun& f) {
             f.list("lstConv").userSelect(0);  // .doc
             f.dialogs.answerFolder(f.out.string());
             f.Click("cmdSaveDir");
         },
         none},
        {"TraditionalSimplified", TaskKind::TraditionalSimplified, facts::AltTexts, Paragraphs::OnlyChinese, {},
         [](CorpusRun& f) { f.Option("optRev", 0); }, none},
        {"SetOpenPassword", TaskKind::SetOpenPassword, facts::Protection, Paragraphs::Same, always,
         [](CorpusRun& f) {
             f.Type("txtPwd", 0, "开门ab12");
             f.Type("txtPwd", 1, "开门ab12");
         },
         none},
        {"SetModifyPassword", TaskKind::SetModifyPassword, facts::Protection, Paragraphs::Same, always,
         [](CorpusRun& f) {
             f.Type("txtPwd", 2, "改动ab12");
             f.Type("txtPwd", 3, "改动ab12");
         },
         [](const Reading&, const Reading& after) { return after.inventory.modifyPassword ? "" : "没有修改密码"; }},
        {"SetProtectionPassword", TaskKind::SetProtectionPassword, facts::Protection, Paragraphs::Same, always,
         [](CorpusRun& f) {
             f.Tick("chkProtect", 0);
             f.Type("txtPwd", 4, "保护ab12");
             f.Type("txtPwd", 5, "保护ab12");
         },
         [](const Reading&, const Reading& after) { return after.inventory.protection ? "" : "没有内容保护"; }},
        {"ClearOpenPassword", TaskKind::ClearOpenPassword, facts::Protection, Paragraphs::Same,
         [](const Reading& r) { return r.inventory.openPassword; },
         [](CorpusRun& f) { f.Type("txtPwd", 6, "旧密码"); }, none},
        {"ClearModifyPassword", TaskKind::ClearModifyPassword, facts::Protection, Paragraphs::Same,
         [](const Reading& r) { return r.inventory.modifyPassword; },
         [](CorpusRun& f) { f.Type("txtPwd", 7, "旧密码"); }, none},
        {"ClearProtectionPassword", TaskKind::ClearProtectionPassword, facts::Protection, Paragraphs::Same,
         [](const Reading& r) { return r.inventory.protection; },
         [](CorpusRun& f) { f.Type("txtPwd", 8, "旧密码"); }, none},
        {"RenameReplaceText", TaskKind::RenameReplaceText, 0, Paragraphs::Same, {},
         [](CorpusRun& f) {
             f.Type("txtInFName", 0, "-");
             f.Type("txtInFName", 1, "_");
         },
         none},
        {"RenameChangeCase", TaskKind::RenameChangeCase, 0, Paragraphs::Same, {},
         [](CorpusRun& f) { f.get<ui::ComboBox>("cmbFName", 0).userSelect(1); }, none},
        {"RenameInsertText", TaskKind::RenameInsertText, 0, Paragraphs::Same, always,
         [](CorpusRun& f) {
             f.Type("txtInsert", 1, "新");
             f.Type("txtInsert", 0, "1");
         },
         none},
        {"RenameDeleteText", TaskKind::RenameDeleteText, 0, Paragraphs::Same, always,
         [](CorpusRun& f) {
             f.Type("txtInsert", 2, "1");
             f.Type("txtInsert", 3, "2");
         },
         none},
    };
}

bool IsRename(TaskKind k) {
    return form::ItemFor(k).family() == form::TaskFamily::Rename;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The name a rename must give (empty when it may give any other).
std::string RenamedName(TaskKind kind, const fs::path& name) {
    const std::string stem = name.stem().string(), ext = name.extension().string();
    switch (kind) {
        case TaskKind::RenameReplaceText: return corpus::ReplaceAll(stem, "-", "_") + ext;
        case TaskKind::RenameChangeCase: return Upper(stem) + ext;
        case TaskKind::RenameInsertText: return "新" + stem + ext;
        case TaskKind::RenameDeleteText: return stem.substr(std::min<std::size_t>(2, stem.size())) + ext;
        default: return name.string();
    }
}

// A paragraph's text on one line: control characters by their codes, long texts cut.
std::string Shown(const std::string& s) {
    std::string out;
    for (char c : s.size() > 60 ? s.substr(0, 60) : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t') {
            static const char* hex = "0123456789ABCDEF";
            out += std::string("\\x") + hex[u >> 4] + hex[u & 15];
        } else {
            out += c;
        }
    }
    return "[" + out + (s.size() > 60 ? "…" : "") + "]";
}

// A character of a symbol font as the character of its code: writers keep such a character either as its code or
// in the private-use block the engines address those fonts by (U+F020 to U+F0FF), and the two are one character.
std::string SymbolsAsCodes(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        if (b(i) == 0xEF && i + 2 < s.size() && b(i + 1) >= 0x80 && b(i + 1) <= 0x83 && (b(i + 2) & 0xC0) == 0x80) {
            const unsigned code = ((b(i + 1) & 0x3Fu) << 6 | (b(i + 2) & 0x3Fu)) & 0xFFu;
            if (code >= 0x20) {
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else {
                    out += static_cast<char>(0xC0 | code >> 6);
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// How the main story's paragraphs differ from what `rule` allows; "" when they do not.
std::string ParagraphFault(Paragraphs rule, Strings before, Strings after) {
    // The story ends in a paragraph mark however it is written: empty paragraphs at its end are not text.
    for (Strings* ps : {&before, &after})
        while (!ps->empty() && corpus::TrimSpaces(ps->back()).empty()) ps->pop_back();
    std::ostringstream out;
    auto firstDifference = [&](const Strings& a, const Strings& b) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (SymbolsAsCodes(a[i]) != SymbolsAsCodes(b[i])) {
                // A long one shown from a little before where they part.
                const std::string x = SymbolsAsCodes(a[i]), y = SymbolsAsCodes(b[i]);
                std::size_t k = 0;
                while (k < x.size() && k < y.size() && x[k] == y[k]) ++k;
                std::size_t from = x.size() > 60 && k > 24 ? k - 24 : 0;
                while (from > 0 && (static_cast<unsigned char>(x[from]) & 0xC0) == 0x80) --from;
                const char* cut = from > 0 ? "…" : "";
                out << "第" << i + 1 << "段 " << cut << Shown(x.substr(from)) << " 变成 " << cut << Shown(y.substr(from));
                return;
            }
        if (a.size() != b.size()) out << "段落数 " << a.size() << " 变成 " << b.size();
    };
    switch (rule) {
        case Paragraphs::Same:
            firstDifference(before, after);
            break;
        case Paragraphs::Replaced: {
            Strings expected;
            for (const std::string& p : before) expected.push_back(corpus::ReplaceAll(p, kFind, kReplaceWith));
            firstDifference(expected, after);
            break;
        }
        case Paragraphs::BlankOnesGone: {
            auto kept = [](const Strings& ps) {
                Strings k;
                for (const std::string& p : ps)
                    if (!corpus::TrimSpaces(p).empty()) k.push_back(corpus::TrimSpaces(p));
                return k;
            };
            firstDifference(kept(before), kept(after));
            break;
        }
        case Paragraphs::OnlyChinese: {
            if (before.size() != after.size()) {
                out << "段落数 " << before.size() << " 变成 " << after.size();
                break;
            }
            for (std::size_t i = 0; i < before.size(); ++i)
                if (!corpus::HasCjk(before[i]) && SymbolsAsCodes(before[i]) != SymbolsAsCodes(after[i])) {
                    out << "第" << i + 1 << "段 " << Shown(before[i]) << " 变成 " << Shown(after[i]);
                    break;
                }
            break;
        }
        case Paragraphs::InsertedAtEnd: {
            const std::size_t n = before.size();
            // The document's last paragraph mark may carry the inserted text's first paragraph.
            Strings head(after.begin(), after.begin() + static_cast<long>(std::min(after.size(), n ? n - 1 : 0)));
            Strings expected(before.begin(), before.begin() + static_cast<long>(n ? n - 1 : 0));
            firstDifference(expected, head);
            if (!out.str().empty()) break;
            Strings tail(after.begin() + static_cast<long>(head.size()), after.end());
            const auto first = std::find_if(tail.begin(), tail.end(),
                                            [](const std::string& p) { return p.find(kInsertedFirst) != std::string::npos; });
            if (first == tail.end() || std::next(first) == tail.end() || *std::next(first) != kInsertedSecond)
                out << "插入的段落不在文末";
            else if (n && tail.front().find(before.back()) == std::string::npos)
                out << "最后一段 " << Shown(before.back()) << " 不见了";
            break;
        }
    }
    return out.str();
}

// How the other text stories (notes, comments, text boxes, headers) may change under `op`.
facts::TextRule TextRuleOf(const Operation& op) {
    switch (op.paragraphs) {
        case Paragraphs::Replaced: return {facts::StoryText::Replaced, kFind, kReplaceWith};
        case Paragraphs::OnlyChinese: return {facts::StoryText::OnlyChinese, "", ""};
        default: return {};
    }
}

// The outcome of one document.
struct Outcome {
    std::string document;
    std::string cell;                 // what the table shows
    std::vector<std::string> faults;  // what is wrong
};

std::string LinesOf(const Strings& lines) {
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "" : " | ") + l.substr(l.find('\t') == std::string::npos ? 0 : l.find('\t') + 1);
    return all;
}

class CorpusOperation : public ::testing::TestWithParam<Operation> {};

TEST_P(CorpusOperation, EveryRealDocumentEndsChangedAsAskedOrUntouchedWithALine) {
    const Operation& op = GetParam();
    const auto started = std::chrono::steady_clock::now();
    const std::vector<fs::path> documents = corpus::RealDocuments();
    ASSERT_GE(documents.size(), 80u);
    const std::map<std::string, Reading> before = corpus::OriginalReadings(documents);

    CorpusRun f;
    if (op.kind == TaskKind::Print) f.pump.setRealSleep(true);  // the wait for the queue counts real time
    const Strings paths = f.CopyIn(documents);

    // Queued as a user queues it: the panel shown, filled, its add button pressed (the clear operations
    // are queued by the catalogue click after their question).
    const form::CatalogueItem& item = form::ItemFor(op.kind);
    f.get<ui::TabStrip>("sTab").userSelectTab(1);
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(&item - tasks::Catalogue().data()));
    if (op.fill) op.fill(f);
    if (item.addButton >= 0) f.Click("cmdTxtTihuan", item.addButton);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{std::string(item.text)})
        << ::testing::PrintToString(f.prompts());
    f.Run(paths);

    std::map<std::string, Strings> lines;
    for (const std::string& line : f.list("lstLog").items())
        lines[fs::path(line.substr(0, line.find('\t'))).filename().string()].push_back(line);
    const Strings listed = f.list("lstFilePath").items();

    // Where each document is now, and the ones that changed, read after a conversion of their own.
    std::map<std::string, fs::path> now;
    std::vector<fs::path> toConvert;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string name = fs::path(paths[i]).filename().string();
        now[name] = IsRename(op.kind) && i < listed.size() ? fs::path(listed[i]) : fs::path(paths[i]);
        if (!IsRename(op.kind) && fs::exists(now[name]) &&
            corpus::Bytes(now[name]) != corpus::Bytes(documents[i]))
            toConvert.push_back(now[name]);
    }
    std::map<std::string, fs::path> copies;  // ConvertType: the copy of each document
    if (op.kind == TaskKind::ConvertType)
        for (const fs::path& d : documents) {
            const fs::path copy = f.out / (d.stem().string() + ".doc");
            if (fs::exists(copy)) {
                copies[d.filename().string()] = copy;
                toConvert.push_back(copy);
            }
        }
    const std::map<fs::path, fs::path> converted = corpus::ConvertToDocx(toConvert, f.folder / "reading");

    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::string name = documents[i].filename().string();
        const fs::path at = now[name];
        const Strings& mine = lines[name];
        Outcome o{name, "", {}};
        const std::string original = corpus::Bytes(documents[i]);
        const bool cannotOpen = kCannotOpen.count(name) > 0;

        if (IsRename(op.kind)) {
            const std::string expected = RenamedName(op.kind, documents[i].filename());
            if (!fs::exists(at)) {
                o.faults.push_back("改名后的文件不见了：" + at.filename().string());
            } else if (corpus::Bytes(at) != original) {
                o.faults.push_back("改名时内容变了");
            } else if (at.filename() == documents[i].filename()) {
                if (expected != name && mine.empty()) o.faults.push_back("没有改名，也没有说明");
                o.cell = mine.empty() ? "untouched" : "untouched, line: " + LinesOf(mine);
            } else if (at.filename().string() != expected) {
                o.faults.push_back("改成了 " + at.filename().string() + "，应为 " + expected);
            } else if (fs::exists(f.docs / name)) {
                o.faults.push_back("原名的文件还在");
            } else {
                o.cell = "renamed as asked: " + expected;
            }
            outcomes.push_back(o);
            continue;
        }

        if (!fs::exists(at)) {
            o.faults.push_back("文件不见了");
            outcomes.push_back(o);
            continue;
        }
        const std::string bytes = corpus::Bytes(at);
        if (bytes == original) {
            if (!mine.empty())
                o.cell = "untouched, line: " + LinesOf(mine);
            else if (cannotOpen)
                o.faults.push_back("打不开的文档没有说明");
            else if (op.mustChange && op.mustChange(before.at(name)))
                o.faults.push_back("没有处理，也没有说明");
            else
                o.cell = "untouched";
            for (const std::string& l : mine)
                if (l.find("×") == std::string::npos) o.faults.push_back("说明不是问题行：" + l);
        } else if (cannotOpen) {
            o.faults.push_back("打不开的文档被改写了");
        } else if (!mine.empty()) {
            o.faults.push_back("有问题行却被改写了：" + LinesOf(mine));
        } else if (op.mustChange && !op.mustChange(before.at(name))) {
            o.faults.push_back("无需改动却被改写了");
        } else {
            const Reading& was = before.at(name);
            const Reading after = corpus::ReadDocument(at, converted);
            if (op.kind == TaskKind::SetOpenPassword) {
                // Locked: its package is no longer a readable package, and no process opens it unasked.
                if (after.inventory.read) o.faults.push_back("打开密码没有设置：文件仍可直接读取");
                else o.cell = "changed as asked (locked)";
            } else if (!was.inventory.read) {
                o.faults.push_back("原文件读不出清单，无法核对改动");
            } else if (!after.inventory.read) {
                o.faults.push_back("保存后的文件读不出来");
            } else {
                for (const std::string& d : facts::Differences(was.inventory, after.inventory, op.allowed, TextRuleOf(op)))
                    o.faults.push_back(d);
                const bool plain = op.paragraphs == Paragraphs::Replaced;
                const std::string p =
                    ParagraphFault(op.paragraphs, plain ? was.inventory.main.plainText : was.inventory.paragraphs,
                                   plain ? after.inventory.main.plainText : after.inventory.paragraphs);
                if (!p.empty()) o.faults.push_back("正文：" + p);
                if (op.asked) {
                    const std::string a = op.asked(was, after);
                    if (!a.empty()) o.faults.push_back("未按要求：" + a);
                }
                if (o.faults.empty()) o.cell = "changed as asked";
            }
        }

        if (op.kind == TaskKind::ConvertType && o.faults.empty() && mine.empty() && !cannotOpen) {
            // The source stays; its copy holds what it held.
            auto copy = copies.find(name);
            if (copy == copies.end()) {
                o.faults.push_back("没有转换后的文件");
            } else {
                const Reading c = corpus::ReadDocument(copy->second, converted);
                const Reading& was = before.at(name);
                if (!c.inventory.read || !was.inventory.read) {
                    o.faults.push_back("转换后的文件读不出来");
                } else {
                    for (const std::string& d : facts::Differences(was.inventory, c.inventory, facts::PageValues))
                        o.faults.push_back("转换后" + d);
                    const std::string p = ParagraphFault(Paragraphs::Same, was.inventory.paragraphs, c.inventory.paragraphs);
                    if (!p.empty()) o.faults.push_back("转换后正文：" + p);
                    if (o.faults.empty()) o.cell = "untouched, copy as asked";
                }
            }
        }
        outcomes.push_back(o);
    }

    // The merge: every source the run took is in the target, in list order, after the target's own text.
    if (op.kind == TaskKind::MergeDocuments) {
        // The target is a package the program wrote: the tests' reader reads it as it is.
        const facts::Facts merged = facts::ReadPackage(f.target);
        ASSERT_TRUE(merged.read);
        ASSERT_FALSE(merged.paragraphs.empty());
        // A target kept as it was says why; its sources are then not in it.
        EXPECT_TRUE(lines[f.target.filename().string()].empty())
            << "合并目标有问题行：" << LinesOf(lines[f.target.filename().string()]);
        EXPECT_EQ(merged.paragraphs.front(), kMergeHead);
        std::size_t at = 1;
        for (Outcome& o : outcomes) {
            if (!o.faults.empty() || !lines[o.document].empty() || kCannotOpen.count(o.document)) continue;
            const Reading& was = before.at(o.document);
            std::string marker;
            for (const std::string& p : was.inventory.paragraphs)
                if (corpus::TrimSpaces(p).size() >= 8) {
                    marker = SymbolsAsCodes(corpus::TrimSpaces(p));
                    break;
                }
            if (marker.empty()) {
                o.cell = "untouched, merged (no text to find)";
                continue;
            }
            std::size_t next = at;
            while (next < merged.paragraphs.size() &&
                   SymbolsAsCodes(merged.paragraphs[next]).find(marker) == std::string::npos)
                ++next;
            if (next == merged.paragraphs.size()) {
                o.faults.push_back("合并结果中找不到，或次序不对：" + Shown(marker));
            } else {
                o.cell = "untouched, merged in order";
                at = next;
            }
        }
    }

    // The table, the known faults met, and the faults that fail the test.
    std::ostringstream table;
    int failures = 0;
    table << "== " << op.id << " (" << item.text << ")\n";
    table << "   cannot be opened by the engine:";
    for (const auto& [name, why] : kCannotOpen) table << " " << name << "（" << why << "）";
    table << "\n";
    std::set<const KnownFault*> seen;
    for (Outcome& o : outcomes) {
        std::string cell = o.cell, known, fresh;
        for (const std::string& w : o.faults) {
            if (const KnownFault* k = Known(op.kind, o.document, w)) {
                seen.insert(k);
                known += (known.empty() ? "" : "；") + w + "（" + k->area + "）";
            } else {
                fresh += (fresh.empty() ? "" : "；") + w;
            }
        }
        if (!fresh.empty()) {
            ++failures;
            ADD_FAILURE() << op.id << " " << o.document << ": " << fresh;
            cell = "FAULT: " + fresh + (known.empty() ? "" : "；KNOWN: " + known);
        } else if (!known.empty()) {
            cell = "KNOWN FAULT: " + known;
        }
        table << "   " << o.document << "\t" << cell << "\n";
    }
    for (const KnownFault& k : KnownFaults())
        if (Applies(k, op.kind))
            table << "   known fault " << (seen.count(&k) ? "met" : "NOT SEEN this time") << ": " << k.document << " — "
                  << k.what << " (" << k.area << ")\n";
    table << "   " << failures << " new faults; "
          << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()
          << " s\n";
    std::cout << table.str() << std::flush;
}


// The package road against the engine road: the same pairs over every real .docx and .docm, once with each road,
// and each paragraph's text of both results read by an office process of the test's own (a text conversion).
// Where they differ, the engine road must be the one that lost something: its checked save refused the document.
// The table gives, per road, how many documents were written, refused with a line, or left as they were.
TEST(CorpusContentReplace, BothRoadsKeepTheSameParagraphsUnlessTheEngineRoadLostSomething) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<fs::path> documents;
    for (const fs::path& d : corpus::RealDocuments())
        if (!corpus::NeedsConversion(d)) documents.push_back(d);
    ASSERT_GE(documents.size(), 20u);
    // Plain, Chinese, a longer phrase likelier to span runs, case-insensitive, wildcards with a group, field codes.
    const Strings pairs{"的;之", "有限公司;有限责任公司", "in;IN", "[[符]]([0-9]{4})年;\\1 年", "[[域]]年;年度"};

    struct Road {
        std::map<std::string, fs::path> paths;
        std::map<std::string, Strings> lines;
    };
    auto run = [&](bool packageRoad, CorpusRun& f) {
        Road r;
        run::Control(f.mw).services.engine.packagePath = packageRoad;
        const Strings paths = f.CopyIn(documents);
        for (const std::string& path : paths) r.paths[fs::path(path).filename().string()] = path;
        const form::CatalogueItem& item = form::ItemFor(TaskKind::ContentReplace);
        f.get<ui::TabStrip>("sTab").userSelectTab(1);
        f.list("lstPatchOpt", 0).userSelect(static_cast<int>(&item - tasks::Catalogue().data()));
        for (const std::string& p : pairs) f.list("lstTxtRpc").AddItem(p);
        f.Click("cmdTxtTihuan", item.addButton);
        f.Run(paths);
        for (const std::string& line : f.list("lstLog").items())
            r.lines[fs::path(line.substr(0, line.find('\t'))).filename().string()].push_back(line);
        return r;
    };
    CorpusRun e, p;
    const Road engineRoad = run(false, e);
    const Road packageRoad = run(true, p);

    std::vector<fs::path> written;
    for (const fs::path& d : documents)
        for (const Road* r : {&engineRoad, &packageRoad}) written.push_back(r->paths.at(d.filename().string()));
    const std::map<fs::path, fs::path> text = corpus::ConvertToText(written, p.folder / "text");
    auto paragraphs = [&](const fs::path& f) {
        Strings out;
        auto it = text.find(f);
        if (it == text.end()) return Strings{"<unreadable>"};
        std::istringstream in(corpus::Bytes(it->second));
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out.push_back(l);
        }
        return out;
    };

    std::ostringstream table;
    int faults = 0;
    std::map<std::string, int> counts;
    table << "document | engine road | package road | paragraphs\n";
    for (const fs::path& d : documents) {
        const std::string name = d.filename().string(), original = corpus::Bytes(d);
        auto outcome = [&](const Road& r) {
            const bool changed = corpus::Bytes(r.paths.at(name)) != original;
            const bool lined = r.lines.count(name) > 0;
            return std::string(changed ? "written" : lined ? "refused" : "left");
        };
        const std::string eo = outcome(engineRoad), po = outcome(packageRoad);
        ++counts["engine " + eo];
        ++counts["package " + po];
        const Strings ep = paragraphs(engineRoad.paths.at(name)), pp = paragraphs(packageRoad.paths.at(name));
        std::string verdict = "same";
        if (ep != pp) {
            // The engine road may have left the document because its save would lose something; any other
            // difference is a fault of one of the roads.
            const bool engineLost = eo != "written" && po == "written";
            verdict = engineLost ? "differ: the engine road refused it" : "DIFFER";
            if (!engineLost) {
                ++faults;
                for (std::size_t i = 0; i < std::max(ep.size(), pp.size()); ++i) {
                    const std::string a = i < ep.size() ? ep[i] : "<none>", b = i < pp.size() ? pp[i] : "<none>";
                    if (a != b) {
                        verdict += "; first at " + std::to_string(i + 1) + ": engine \"" + a + "\" package \"" + b + "\"";
                        break;
                    }
                }
            }
        }
        table << name << " | " << eo << " | " << po << " | " << verdict << "\n";
        if (po != "written" && po != "left") {
            for (const std::string& l : packageRoad.lines.at(name)) table << "    package road line: " << l << "\n";
        }
    }
    table << "engine road: " << counts["engine written"] << " written, " << counts["engine refused"] << " refused, "
          << counts["engine left"] << " left; package road: " << counts["package written"] << " written, "
          << counts["package refused"] << " refused, " << counts["package left"] << " left; " << faults
          << " differences not explained; "
          << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()
          << " s\n";
    std::cout << table.str() << std::flush;
    EXPECT_EQ(faults, 0) << table.str();
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusOperation, ::testing::ValuesIn(Operations()),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.id); });

}  // namespace
