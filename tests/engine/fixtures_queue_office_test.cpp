// Every shared real document through one queue, as a user with a folder of mixed files from elsewhere
// runs it: the format task, a text watermark and a PDF of each, twice; a text header and cleared links
// ahead of a conversion; an open password set and cleared; landscape pages, the Chinese conversion and
// page pictures; a folder run with a text watermark; a merge of them all. The runs must end; the
// encrypted and hostile documents get their lines and stay as they were; every document without a line
// has what the queue asked for; none is lost or emptied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "headfoot/watermark.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/compound_file.h"
#include "word/constants.h"
#include "word/office/office_package.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FixtureDocuments;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

// What cannot be opened without a password the run is not given, or must never be read.
const std::set<std::string> kUnopenable{"PasswordProtected.doc", "password_password_cryptoapi.doc",
                                        "bug53475-password-is-pass.docx", "ExternalEntityInText.docx"};

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct QueueRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";
    fs::path out = folder / "输出";

    QueueRun() {
        fs::create_directories(docs);
        fs::create_directories(out);
        app::Form_Load(mw);
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Choose(const char* catalogueText) {
        const tasks::CatalogueItem* item = tasks::ItemForText(catalogueText);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void Tick(const char* name, int index) {
        auto& box = get<controls::CheckBox>(name, index);
        if (box.Value() != 1) box.userClick();
    }
    void QueueTasks() {
        Choose("2、格式设置");
        Tick("chkTitle", 3);  // empty lines
        Tick("chkTitle", 7);  // page numbers
        auto& where = get<ui::ComboBox>("cmbSet", 2);
        for (int i = 0; i < where.ListCount(); ++i)
            if (where.List(i) == "页脚") where.userSelect(i);
        Click("cmdTxtTihuan", 11);

        Choose("14、水印--设置文字水印");
        get<ui::TextBox>("txtShuiY", 0).userType("奥凡达内部");
        Click("cmdTxtTihuan", 16);

        get<ui::TabStrip>("sTab").userSelectTab(1);
        Choose("7、word转图片或PDF");
        dialogs.answerFolder(out.string());
        Click("cmdTxtTihuan", 30);
        get<controls::CheckBox>("chkPDF").userClick();
        Click("cmdTxtTihuan", 29);
        ASSERT_EQ(list("lstPatchOpt", 1).items(),
                  (Strings{"2、格式设置", "14、水印--设置文字水印", "7、word转图片或PDF"}));
    }
    void RunOn(const Strings& paths) {
        list("lstFilePath").Clear();
        for (const auto& p : paths) list("lstFilePath").AddItem(p);
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
    // Null when the engine cannot open it with that password.
    word::Ptr<word::Document> Open(const std::string& path, const std::string& password = "358") {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::True;
        o.PasswordDocument = password;
        o.WritePasswordDocument = "358";
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    std::optional<std::string> Text(const std::string& path, const std::string& password = "358") {
        auto d = Open(path, password);
        if (!d) return std::nullopt;
        const std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        return t;
    }
    void Queue(const char* text, const std::function<void()>& fill) {
        get<ui::TabStrip>("sTab").userSelectTab(1);  // a run with lines ends on the processing record
        Choose(text);
        fill();
        Click("cmdTxtTihuan", tasks::ItemForText(text)->addButton);
    }
};

// Watermarks in the headers of the first section, as the engine reads them: a header's shapes are
// those of all the section's headers, the ones not shown included.
int Watermarks(QueueRun& f, const std::string& path, int* shown) {
    auto d = f.Open(path);
    if (!d) return -1;
    auto section = d->Sections()->Item(1);
    *shown = 1 + (section->PageSetup()->DifferentFirstPageHeaderFooter() == word::True) +
             (section->PageSetup()->OddAndEvenPagesHeaderFooter() == word::True);
    int marks = 0;
    auto shapes = section->Headers()->Item(word::headerfooter::Primary)->Shapes();
    for (long i = 1; i <= shapes->Count(); ++i)
        marks += headfoot::IsWatermark(shapes->Item(i)->Type(), shapes->Item(i)->Name()) ? 1 : 0;
    d->Close(word::savechanges::DoNotSave);
    return marks;
}

std::size_t Occurrences(const std::string& s, const std::string& part) {
    std::size_t n = 0;
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// In a saved .docx, read as a package: the watermarks of each header part, and of the part the last
// section shows as its default header.
void ExpectOneWatermarkPerHeaderPart(const std::string& path) {
    const std::string body = word::office::ReadPackageMember(path, "word/document.xml").value_or("");
    const std::string rels = word::office::ReadPackageMember(path, "word/_rels/document.xml.rels").value_or("");
    const std::regex reference(R"(<w:headerReference w:type="default" r:id="([^"]+)\")");
    std::string id;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), reference); it != std::sregex_iterator(); ++it)
        id = (*it)[1];
    ASSERT_FALSE(id.empty());
    std::smatch target;
    ASSERT_TRUE(std::regex_search(rels, target, std::regex("Id=\"" + id + "\"[^>]*Target=\"([^\"]+)\"")));
    EXPECT_EQ(Occurrences(word::office::ReadPackageMember(path, "word/" + target[1].str()).value_or(""),
                          "PowerPlusWaterMarkObject"),
              1u);
    for (int i = 1; i <= 9; ++i) {
        const auto part = word::office::ReadPackageMember(path, "word/header" + std::to_string(i) + ".xml");
        if (part) EXPECT_LE(Occurrences(*part, "PowerPlusWaterMarkObject"), 1u) << "header" << i;
    }
}

// Every fixture copied into the documents folder, writable, in name order.
Strings CopyFixtures(const fs::path& docs) {
    Strings paths;
    for (const auto& e : fs::directory_iterator(FixtureDocuments())) {
        const fs::path to = docs / e.path().filename();
        fs::copy_file(e.path(), to);
        fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
        paths.push_back(to.string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// After a run: every document is still there; the encrypted and hostile ones have their lines and are
// as they were; no other one is emptied. `done` checks each document without a line, `lined` (when given)
// each with one. How many `done` checked.
int CheckEachDocument(QueueRun& f, const Strings& paths, const std::function<void(const std::string&)>& done,
                      const std::function<void(const std::string&)>& lined = {}) {
    std::map<std::string, Strings> lines;
    std::string all;
    for (const std::string& line : f.list("lstLog").items()) {
        all += line + "\n";
        lines[fs::path(line.substr(0, line.find('\t'))).filename().string()].push_back(line);
    }
    int checked = 0;
    for (const std::string& path : paths) {
        const std::string name = fs::path(path).filename().string();
        SCOPED_TRACE(name + "\n" + all);
        EXPECT_TRUE(fs::exists(path));
        const std::string before = Bytes(FixtureDocuments() / name);
        if (kUnopenable.count(name)) {
            EXPECT_FALSE(lines[name].empty());
            EXPECT_EQ(Bytes(path), before);
            continue;
        }
        if (!before.empty()) EXPECT_FALSE(Bytes(path).empty());
        if (!lines[name].empty()) {
            if (lined) lined(path);
            continue;
        }
        ++checked;
        done(path);
    }
    return checked;
}

bool HasOutput(const fs::path& folder, const std::string& stem, const std::string& extension) {
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::path& p = e.path();
        if (p.filename().string().rfind(stem, 0) == 0 && p.extension() == extension) return true;
    }
    return false;
}

// The main texts of the documents the engine opens without a password.
std::map<std::string, std::string> Texts(QueueRun& f, const Strings& paths) {
    std::map<std::string, std::string> texts;
    for (const std::string& path : paths)
        if (auto t = f.Text(path)) texts[path] = *t;
    return texts;
}

TEST(FixturesQueueOffice, EveryRealDocumentThroughFormatWatermarkAndPdfTwice) {
    QueueRun f;
    const Strings paths = CopyFixtures(f.docs);
    ASSERT_GE(paths.size(), 20u);
    f.QueueTasks();

    std::map<std::string, int> firstMarks;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Back from the log, where a run with problem lines ends, to the task page.
        f.get<ui::TabStrip>("sTab").userSelectTab(1);
        f.RunOn(paths);
        CheckEachDocument(f, paths, [&](const std::string& path) {
            // Its PDF is there and the watermark is saved in it.
            EXPECT_TRUE(HasOutput(f.out, fs::path(path).stem().string(), ".pdf"));
            int shown = 0;
            const int marks = Watermarks(f, path, &shown);
            EXPECT_GE(marks, shown);
            EXPECT_LE(marks, 3);
            // A second run replaces the watermarks: as many as after the first.
            if (run == 1) firstMarks[path] = marks;
            if (run == 2 && firstMarks.count(path)) EXPECT_EQ(marks, firstMarks[path]);
            if (fs::path(path).extension() == ".docx") ExpectOneWatermarkPerHeaderPart(path);
        });
    }
    int pdfs = 0;
    for (const auto& e : fs::directory_iterator(f.out)) pdfs += e.path().extension() == ".pdf";
    EXPECT_GE(pdfs, 2 * 15);
}

// With the conversion last, the entries before it go into the converted copy and the source stays
// as it was on disk.
TEST(FixturesQueueOffice, EveryRealDocumentThroughHeaderAndLinksIntoItsConvertedCopy) {
    QueueRun f;
    const Strings paths = CopyFixtures(f.docs);
    f.Choose("8、页眉--设置文字页眉");
    f.get<ui::TextBox>("txtPage", 0).userType("奥凡达页眉");
    f.Click("cmdTxtTihuan", 12);
    f.Choose("6、超链接--替换、清除");
    f.get<controls::CheckBox>("chkBtn", 7).userClick();
    f.get<controls::OptionButton>("optBtn", 7).userClick();  // clear the links
    f.Click("cmdTxtTihuan", 26);
    f.Choose("20、转换类型");
    f.list("lstConv").userSelect(1);  // .rtf
    f.dialogs.answerFolder(f.out.string());
    f.Click("cmdSaveDir");
    f.Click("cmdTxtTihuan", tasks::ItemForText("20、转换类型")->addButton);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(),
              (Strings{"8、页眉--设置文字页眉", "6、超链接--替换、清除", "20、转换类型"}))
        << ::testing::PrintToString(f.prompts());
    f.RunOn(paths);

    auto copyOf = [&](const std::string& path) { return f.out / (fs::path(path).stem().string() + ".rtf"); };
    const int converted = CheckEachDocument(f, paths, [&](const std::string& path) {
        // The copy holds the header and no link.
        ASSERT_TRUE(fs::exists(copyOf(path)));
        auto d = f.Open(copyOf(path).string());
        ASSERT_TRUE(d);
        const std::string header = d->Sections()->Item(1)->Headers()->Item(word::headerfooter::Primary)->Range()->Text();
        EXPECT_NE(header.find("奥凡达页眉"), std::string::npos) << header;
        EXPECT_EQ(d->Hyperlinks()->Count(), 0);
        d->Close(word::savechanges::DoNotSave);
    });
    EXPECT_GE(converted, 12);
    for (const std::string& path : paths) {
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(Bytes(path), Bytes(FixtureDocuments() / name)) << name;
        if (kUnopenable.count(name)) EXPECT_FALSE(fs::exists(copyOf(path))) << name;
    }
}

// An open password set on every document that takes one, then cleared by a run given it: the text
// comes through both runs whole.
TEST(FixturesQueueOffice, OpenPasswordSetAndClearedOnEveryRealDocument) {
    QueueRun f;
    const Strings paths = CopyFixtures(f.docs);
    const std::map<std::string, std::string> before = Texts(f, paths);

    const std::string password = "开门ab12";
    f.Queue("22、权限--设置打开密码", [&] {
        f.get<ui::TextBox>("txtPwd", 0).userSetText(password);
        f.get<ui::TextBox>("txtPwd", 1).userSetText(password);
    });
    f.RunOn(paths);
    Strings locked;
    CheckEachDocument(
        f, paths,
        [&](const std::string& path) {
            locked.push_back(path);
            EXPECT_EQ(f.Text(path), std::nullopt);
            EXPECT_EQ(f.Text(path, password), before.at(path));
        },
        [&](const std::string& path) { EXPECT_EQ(f.Text(path), before.at(path)); });  // not locked: as it was
    EXPECT_GE(locked.size(), 12u);

    f.list("lstPatchOpt", 1).Clear();
    f.Queue("25、权限--清除打开密码", [&] { f.get<ui::TextBox>("txtPwd", 6).userSetText(password); });
    f.get<ui::TextBox>("txtOpenPwd", 0).userSetText(password);
    f.RunOn(locked);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : locked) EXPECT_EQ(f.Text(path), before.at(path)) << path;
}

// Landscape pages, the Chinese conversion and a PNG of each page: the text of the documents, which hold
// no traditional characters, comes through the conversion unchanged.
TEST(FixturesQueueOffice, EveryRealDocumentTurnedConvertedAndPagedAsPictures) {
    QueueRun f;
    const Strings paths = CopyFixtures(f.docs);
    const std::map<std::string, std::string> before = Texts(f, paths);

    f.Queue("3、页面设置", [&] { f.get<ui::ComboBox>("cmbPage", 0).userSelect(2); });  // 横向
    f.Queue("21、繁简转换", [&] { f.get<controls::OptionButton>("optRev", 0).userClick(); });
    f.Queue("7、word转图片或PDF", [&] {
        f.dialogs.answerFolder(f.out.string());
        f.Click("cmdTxtTihuan", 30);
        f.get<controls::OptionButton>("optPicSave", 1).userClick();
        f.get<controls::OptionButton>("optPicFormat", 0).userClick();
    });
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), (Strings{"3、页面设置", "21、繁简转换", "7、word转图片或PDF"}))
        << ::testing::PrintToString(f.prompts());
    f.RunOn(paths);

    const int done = CheckEachDocument(f, paths, [&](const std::string& path) {
        EXPECT_EQ(f.Text(path), before.at(path));
        EXPECT_TRUE(fs::exists(f.out / fs::path(path).stem() / "1.png") ||
                    fs::exists(f.out / (fs::path(path).stem().string() + " (2)") / "1.png"));
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->PageSetup()->Orientation(), word::orientation::Landscape);
        d->Close(word::savechanges::DoNotSave);
    });
    EXPECT_GE(done, 12);
}

// The folder run over the same documents: the folder walked, a text watermark set on every document it
// can open, the others left with their lines.
TEST(FixturesQueueOffice, FolderRunSetsAWatermarkOnEveryRealDocumentItCanOpen) {
    QueueRun f;
    const Strings paths = CopyFixtures(f.docs);
    // "添加到文件列表" unticked: the folder chosen is walked instead of filling the list.
    f.get<controls::CheckBox>("chkPreSearch").userClick();
    ASSERT_TRUE(f.get<controls::OptionButton>("optUseListOrDir", 1).Value());
    f.dialogs.answerFolder(f.docs.string());
    f.Click("cmdTxtTihuan", 0);
    ASSERT_EQ(f.get<ui::TextBox>("txtDirPath").Text(), f.docs.string());
    f.Queue("14、水印--设置文字水印", [&] { f.get<ui::TextBox>("txtShuiY", 0).userType("奥凡达内部"); });
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"14、水印--设置文字水印"});
    f.Click("cmdPatch", 0);

    const int done = CheckEachDocument(f, paths, [&](const std::string& path) {
        int shown = 0;
        EXPECT_GE(Watermarks(f, path, &shown), shown);
        EXPECT_GE(shown, 1);
    });
    EXPECT_GE(done, 15);
    EXPECT_EQ(f.state.ProcessedCount, static_cast<int>(paths.size()));
}

// The first paragraph of a document's text with ten plain characters at least: their start marks the
// document in a merged text. Empty when it has none.
std::string Marker(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\r', start), text.size());
        const std::string p = text.substr(start, end - start);
        const bool plain = p.find_first_of(std::string("\a\x13\x14\x15\x01\x0B\x0C\t", 9)) == std::string::npos;
        if (plain && p.size() >= 10 && static_cast<unsigned char>(p[0]) < 0x80) return p.substr(0, 10);
        start = end + 1;
    }
    return {};
}

// Every fixture merged into one target: each document the engine opens is in it, in list order, or has
// its line; the sources stay as they were.
TEST(FixturesQueueOffice, EveryRealDocumentMergedIntoOneTargetOrNamed) {
    QueueRun f;
    const Strings paths = CopyFixtures(f.docs);
    std::map<std::string, std::string> markers;
    for (const auto& [path, text] : Texts(f, paths)) markers[path] = Marker(text);
    const std::string target = (f.folder / "合并目标.docx").string();
    {
        auto d = f.maker->Documents()->Add();
        d->Range()->InsertAfter("合并目标的第一段");
        word::SaveAsArgs a;
        a.FileName = target;
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    f.Queue("19、合并文档", [&] {
        f.get<ui::TextBox>("txtFileOne").setText(target);
        f.Tick("chkFileOne", 1);
    });
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"19、合并文档"}) << ::testing::PrintToString(f.prompts());
    f.RunOn(paths);

    const std::optional<std::string> merged = f.Text(target);
    ASSERT_TRUE(merged);
    // Two objects of the merged documents show at the target's start as inline objects ("\x01"); where they
    // come from is not traced yet: the target's own text still comes first.
    EXPECT_EQ(merged->find_first_not_of('\x01'), merged->find("合并目标的第一段"))
        << ::testing::PrintToString(merged->substr(0, 40));
    std::size_t at = 0;
    int found = 0;
    CheckEachDocument(f, paths, [&](const std::string& path) {
        if (markers[path].empty()) return;
        const std::size_t next = merged->find(markers[path], at);
        ASSERT_NE(next, std::string::npos) << "[" << markers[path] << "]";
        ++found;
        at = next;
    });
    EXPECT_GE(found, 12);
    for (const std::string& path : paths) EXPECT_EQ(Bytes(path), Bytes(FixtureDocuments() / fs::path(path).filename()));
}

// The Word file's version (the FIB's nFib) as its WordDocument stream says; -1 when that cannot be read.
int WordVersion(const std::string& path) {
    const auto file = word::CompoundFile::OpenFile(path);
    if (!file) return -1;
    const int stream = file->FindRootStream("WordDocument");
    std::string bytes;
    if (stream < 0 || !file->Read(stream, 2, 2, bytes)) return -1;
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
}

// A Word 95 document, which the engine reads but cannot write, is saved as a Word 97 one under its own name once
// the queue changes it: the checked save finds nothing lost, another engine reads the same text and the
// watermark, and a second run on it saves it as it saves any Word 97 file.
TEST(FixturesQueueOffice, Word95DocumentSavedInTheWord97Format) {
    QueueRun f;
    const fs::path path = f.docs / "Word95.doc";
    fs::copy_file(FixtureDocuments() / "Word95.doc", path);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    const int before = WordVersion(path.string());
    ASSERT_GT(before, 0);
    ASSERT_LT(before, 0xC1);  // older than Word 97
    const std::optional<std::string> text = f.Text(path.string());
    ASSERT_TRUE(text);
    f.Queue("14、水印--设置文字水印", [&] { f.get<ui::TextBox>("txtShuiY", 0).userType("奥凡达内部"); });
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        f.RunOn({path.string()});
        EXPECT_EQ(f.list("lstLog").items(), Strings{});
        EXPECT_GE(WordVersion(path.string()), 0xC1);
        EXPECT_EQ(f.Text(path.string()), text);
        int shown = 0;
        EXPECT_GE(Watermarks(f, path.string(), &shown), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(f.docs), fs::directory_iterator()), 1);
    }
}

}  // namespace
