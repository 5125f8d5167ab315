// Inserting a document and merging documents in the program as main() composes it, with its office
// backend: the panels filled as a user fills them, real .docx, .doc and .rtf files run, and every
// result reopened and read back through the engine. The engine's own insert keeps the inserted
// document's paragraphs whole: its first paragraph joins the text before the caret and its last one
// ends with a mark of its own, so at a paragraph start the document stands as paragraphs of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "engine/document_road.h"
#include "engine/merge_documents.h"
#include "support/fixtures.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

using testing_support::FixtureDocuments;

struct OfficeRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    OfficeRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }
    std::string Make(const std::string& rel, long format, const std::string& body) {
        fs::create_directories((docs / rel).parent_path());
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(body);
        word::SaveAsArgs a;
        a.FileName = (docs / rel).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    // The main text, paragraphs apart by "|", without the final mark.
    std::string Text(const std::string& path) {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.Visible = word::False;
        auto d = maker->Documents()->Open(o);
        if (!d) return "<unreadable>";
        std::string t = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
        if (!t.empty() && t.back() == '\r') t.pop_back();
        for (char& c : t)
            if (c == '\r') c = '|';
        return t;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Show(const char* text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void Tick(const char* name, int index, bool ticked) {
        auto& box = get<controls::CheckBox>(name, index);
        if ((box.Value() == 1) != ticked) box.userClick();
    }
    void ListRun(const Strings& paths, const std::string& listName) {
        auto& l = list("lstFilePath");
        l.Clear();
        for (const auto& p : paths) l.AddItem(p);
        dialogs.answerOpen((folder / listName).string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
};

TEST(InsertMergeOffice, InsertAtEachPositionReadBack) {
    OfficeRun f;
    const std::string part = f.Make("插入.doc", word::format::Document97, "插入甲\r插入乙");
    struct Row {
        const char* name;
        long format;
        int option;
        const char* number;
        bool sectionBreak;
        const char* expected;
    } rows[] = {
        {"开头.docx", word::format::XmlDocument, 0, "", false, "插入甲|插入乙|一|二|三|四|五"},
        {"末尾.doc", word::format::Document97, 1, "", false, "一|二|三|四|五|插入甲|插入乙|"},
        {"段后.rtf", word::format::Rtf, 2, "2", false, "一|二|插入甲|插入乙|三|四|五"},
        {"段前.docx", word::format::XmlDocument, 3, "1", false, "一|二|三|四|插入甲|插入乙|五"},
        {"段前多.doc", word::format::Document97, 3, "5", false, "插入甲|插入乙|一|二|三|四|五"},
        {"分节.docx", word::format::XmlDocument, 0, "", true, "|插入甲|插入乙|一|二|三|四|五"},
    };
    f.Show("18、插入文档");
    f.get<ui::TextBox>("txtInsertFile").setText(part);
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string doc = f.Make(r.name, r.format, "一\r二\r三\r四\r五");
        f.get<controls::OptionButton>("optInsert", r.option).userClick();
        if (r.option >= 2) {
            auto& box = f.get<ui::TextBox>(r.option == 2 ? "txtBNum" : "txtENum");
            box.setText("");
            box.userType(r.number);
        }
        f.Tick("optInsertFile", -1, r.sectionBreak);
        f.list("lstPatchOpt", 1).Clear();
        f.Click("cmdTxtTihuan", 10);
        ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"18、插入文档"});
        f.ListRun({doc}, "插入" + std::to_string(++n) + ".wordLst");
        EXPECT_TRUE(f.list("lstLog").items().empty());
        EXPECT_EQ(f.Text(doc), r.expected);
    }
    EXPECT_EQ(f.Text(part), "插入甲|插入乙");  // the inserted document is only read
}

// About eight documents of the three formats and a text file in the Chinese code page, one encrypted with a
// password the run does not have:
// the merged file holds every other document's text, in list order, and says which one it lacks.
TEST(InsertMergeOffice, MergeHoldsEveryOtherDocumentInOrder) {
    OfficeRun f;
    const std::string target = f.Make("合并到.docx", word::format::XmlDocument, "合并目标");
    Strings paths, texts;
    const long formats[] = {word::format::XmlDocument, word::format::Document97, word::format::Rtf};
    for (int i = 0; i < 7; ++i) {
        const std::string text = "第" + std::to_string(i + 1) + "份文档的内容";
        static const char* const ext[] = {".docx", ".doc", ".rtf"};
        paths.push_back(f.Make("成员" + std::to_string(i + 1) + ext[i % 3], formats[i % 3], text));
        texts.push_back(text);
    }
    // A text file in the Chinese code page, as files from Windows come.
    paths.push_back(f.folder.write("文档/国标.txt", "\xB9\xFA\xB1\xEA\xB1\xE0\xC2\xEB\xB5\xC4\xCE\xC4\xB1\xBE\r\n").string());
    texts.push_back("国标编码的文本");
    const std::string locked = (f.docs / "加密.docx").string();
    fs::copy_file(FixtureDocuments() / "bug53475-password-is-pass.docx", locked);
    paths.insert(paths.begin() + 3, locked);
    paths.push_back(target);  // the target in the list is not merged into itself

    f.Show("19、合并文档");
    f.get<ui::TextBox>("txtFileOne").setText(target);
    f.Tick("chkFileOne", 1, true);
    f.Click("cmdTxtTihuan", 6);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"19、合并文档"});
    f.ListRun(paths, "合并.wordLst");

    EXPECT_EQ(f.list("lstLog").items(), Strings{locked + "\t" + engine::msg::kNotMerged});
    const std::string merged = f.Text(target);
    std::size_t at = merged.find("合并目标");
    EXPECT_EQ(at, 0u) << merged;
    for (const std::string& t : texts) {
        const std::size_t next = merged.find(t, at);
        ASSERT_NE(next, std::string::npos) << t << " in " << merged;
        EXPECT_GT(next, at);
        at = next;
    }
    EXPECT_EQ(merged.find("合并目标", 1), std::string::npos);  // not in itself
}

// The folder run: one target for the tree, written once at the end, with the subfolder's documents.
TEST(InsertMergeOffice, FolderRunMergesTheTreeIntoOneTarget) {
    OfficeRun f;
    const std::string target = f.Make("合并到.rtf", word::format::Rtf, "");
    const fs::path src = f.docs / "源";
    f.Make("源/a.docx", word::format::XmlDocument, "甲文档");
    f.Make("源/b.doc", word::format::Document97, "乙文档");
    f.Make("源/子/c.rtf", word::format::Rtf, "丙文档");
    f.Tick("chkPreSearch", -1, false);
    auto& folderMode = f.get<controls::OptionButton>("optUseListOrDir", 1);
    if (!folderMode.Value()) folderMode.userClick();
    f.dialogs.answerFolder(src.string());
    f.Click("cmdTxtTihuan", 0);
    f.Show("19、合并文档");
    f.get<ui::TextBox>("txtFileOne").setText(target);
    f.Click("cmdTxtTihuan", 6);
    f.Click("cmdPatch", 0);
    EXPECT_TRUE(f.list("lstLog").items().empty());
    const std::string merged = f.Text(target);
    const std::size_t a = merged.find("甲文档"), b = merged.find("乙文档"), c = merged.find("丙文档");
    ASSERT_NE(c, std::string::npos) << merged;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

// The first document of the list a package of two sections with odd and even headers, whose paragraphs stand
// beside text boxes that hold pictures: it is in the merged file, before the next one, as read from the saved
// package itself.
TEST(InsertMergeOffice, FirstDocumentOfSectionsAndTextBoxesIsMerged) {
    OfficeRun f;
    const std::string target = f.Make("合并到.docx", word::format::XmlDocument, "");
    const Strings first = {"首份文档第一段", "首份文档第二段", "首份文档第三段", "首份文档第四段"};
    const std::string sections = testing_support::TwoSectionsOddEvenTextBoxes(f.docs / "两节.docx", first);
    const std::string second = f.Make("第二份.doc", word::format::Document97, "第二份文档的内容");
    const std::string third = f.Make("第三份.docx", word::format::XmlDocument, "第三份文档的内容");

    f.Show("19、合并文档");
    f.get<ui::TextBox>("txtFileOne").setText(target);
    f.Tick("chkFileOne", 1, true);
    f.Click("cmdTxtTihuan", 6);
    f.ListRun({sections, second, third}, "合并.wordLst");

    EXPECT_TRUE(f.list("lstLog").items().empty());
    const std::string text = testing_support::PartText(testing_support::PackagePart(target, "word/document.xml"));
    std::size_t at = 0;
        for (const std::string& t : Strings{first[0], first[1], first[2], first[3], "第二份文档的内容", "第三份文档的内容"}) {
        const std::size_t next = text.find(t, at);
        ASSERT_NE(next, std::string::npos) << t << " missing or out of order in: " << text;
        at = next;
    }
}

}  // namespace
