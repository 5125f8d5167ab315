// Content replace end to end in the program as main() composes it, with its office backend, played
// as a user plays it: the pair list built in the panel and saved, the operation queued, the
// documents added, the start button pressed and its questions answered. About twenty real .docx, .doc, .rtf and .txt files with Chinese and Latin
// text in the body, in tables and in text boxes, one damaged file and one with an open password
// that the run's password opens; afterwards every document is reopened and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "engine/document_road.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "word/office/office_engine_replace.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using testing_support::TempFolder;
using Strings = std::vector<std::string>;

using testing_support::FixtureDocuments;

// An RTF file written by hand: ASCII, with every other character as \uN?.
std::string Rtf(const std::string& utf8) {
    // ASCII passes through unescaped, so a backslash or brace in the text would be read as RTF
    // markup. Callers therefore hand in plain words and write the control words around the call.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // The lead byte gives its low bits and every following byte six more: 合 is E5 90 88, so
        // 0x5, 0x10 and 0x08 join to 0x5408.
        unsigned cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(cp))) + "?";
    }
    return out;
}

// Reads one part of a docx package as raw XML, past the word processor, by collecting what unzip
// prints. A missing part, or no unzip on the machine, gives an empty string and no error, so
// checks on the result should look for text that must be present.
std::string UnzipMember(const std::string& file, const std::string& member) {
    std::string cmd = "unzip -p '" + file + "' '" + member + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Shared ground of these tests: maker creates the documents and reopens them for checking, while
// the run itself is driven through the window's controls. The folder comes from the base class, so
// it already exists when maker and docs are built from it.
struct OfficeRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";
    // Modification times read just before the run, by full path, for the comparison at the end of
    // the first test.
    std::map<std::string, fs::file_time_type> times;
    const std::string password = "开门pass";

    // The folder must exist before a document is saved into it, and the form must be loaded before
    // a test touches its controls.
    OfficeRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }

    // Builds a document in docs and returns its full path. A \r in the body starts a new
    // paragraph; an empty box adds no shape and an empty pwd sets no password. The format is not
    // derived from the name, so the caller must pass a pair that fits.
    std::string Make(const std::string& name, long format, const std::string& body, const std::string& box = "",
                     const std::string& pwd = "") {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter(body);
        if (!box.empty())
            d->Shapes()
                ->AddTextbox(word::textorientation::Horizontal, 50, 50, 200, 60)
                ->TextFrame()
                ->TextRange()
                ->Text(box);
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = format;
        if (!pwd.empty()) a.Password = pwd;
        d->SaveAs(a);
        // SaveAs has already written the file, so nothing is lost by closing without saving.
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        // The folder helper is given a path relative to its own root, so the full path is cut down
        // first.
        folder.write((docs / name).lexically_relative(folder.path()).string(), bytes);
        return (docs / name).string();
    }
    // Gives a null pointer when the document cannot be opened, which the check on the locked file
    // relies on. Passwords are always supplied, so a protected file is refused for a wrong one.
    word::Ptr<word::Document> Open(const std::string& path, const std::string& pwd = "358") {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.PasswordDocument = pwd;
        o.WritePasswordDocument = "358";
        o.Revert = word::True;
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    // Found anywhere in the document (main text with its tables).
    bool Finds(const word::Ptr<word::Document>& d, const std::string& text) {
        // The selection belongs to the application and not to a document, so the document has to
        // be made active first or the search would run in another one.
        d->Activate();
        auto sel = maker->Selection();
        sel->HomeKey(word::unit::Story);
        auto f = sel->Find();
        // Find settings carry over from one search to the next, so each one that matters is set
        // again here. MatchCase is on, so "Pear" is not satisfied by "pear".
        f->ClearFormatting();
        f->Replacement()->ClearFormatting();
        f->Text(text);
        f->Replacement()->Text(text);  // replacing a text by itself says whether it is there
        f->Forward(word::True);
        f->Wrap(word::wrap::Continue);
        f->Format(word::False);
        f->MatchWildcards(word::False);
        f->MatchCase(word::True);
        word::FindExecuteArgs a;
        // The replacement leaves the text equal but still counts as an edit. Callers close with
        // DoNotSave so that a check never rewrites the file it looks at.
        a.Replace = word::replace::All;
        return f->Execute(a) == word::True;
    }
    // The text of a whole document ends with its last paragraph mark, which the expected strings
    // lack. Marks between paragraphs stay, so the split into paragraphs is still compared.
    static std::string Trim(std::string t) {
        while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
        return t;
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void AddPair(const std::string& find, const std::string& replacement, bool wildcards = false) {
        auto& wild = get<controls::CheckBox>("chkReplace", 1);
        // A click toggles the box, so it is clicked only when its state differs from the wanted
        // one. A plain pair added after a wildcard pair therefore unticks it again. Other boxes of
        // the panel keep the state the test gave them.
        if ((wild.Value() == 1) != wildcards) wild.userClick();
        get<ui::TextBox>("txtFind").userType(find);
        get<ui::TextBox>("txtReplace").userType(replacement);
        Click("cmdAdd");
    }
};

// Holds every kind of match for the first test: 合同 and Apple once in each paragraph, and 编号 with
// three digits for the wildcard pair.
const char* kBody = "甲方签订合同，Apple 编号123。\r第二段：合同的附件 Apple。";
// What the pairs must make of kBody: 编号123 becomes 编号XXX through the pattern 编号[0-9]{3}, the rest
// through plain pairs, and the paragraph mark stays where it was.
const char* kBodyAfter = "甲方签订协议，Pear 编号XXX。\r第二段：协议的附件 Pear。";
const char* kBox = "框内合同 Apple";
const char* kBoxAfter = "框内协议 Pear";

TEST(ContentReplaceOffice, TwentyRealDocumentsThroughTheWindow) {
    OfficeRun f;
    // The flags say which extra checks a document gets. A table also switches off the comparison
    // with kBodyAfter, since the cells add text of their own.
    struct Doc {
        std::string path;
        bool box = false;
        bool table = false;
        bool rtfHeader = false;
    };
    std::vector<Doc> docs;
    // The first three carry a text box and the others do not, so both kinds pass through the same
    // run.
    for (int i = 1; i <= 6; ++i)
        docs.push_back(
            {f.Make("合同" + std::to_string(i) + ".docx", word::format::XmlDocument, kBody, i <= 3 ? kBox : ""),
             i <= 3});
    for (int i = 1; i <= 4; ++i)
        docs.push_back(
            {f.Make("旧格式" + std::to_string(i) + ".doc", word::format::Document97, kBody, i <= 2 ? kBox : ""),
             i <= 2});
    for (int i = 1; i <= 4; ++i) {
        // One header, one paragraph, a row of two cells and a closing paragraph. The header holds
        // words that the pairs look for, so a run that strayed into it would show; the second cell
        // reads Apple1 to Apple4, by file.
        const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\header HeaderApple " + Rtf("页眉合同") +
                                "\\par}" + Rtf("甲方签订合同，Apple 编号123。") +
                                "\\par\\trowd\\cellx3000\\cellx6000\\intbl " + Rtf("表格合同") + "\\cell Apple" +
                                std::to_string(i) + "\\cell\\row\\pard " + Rtf("第二段：合同的附件 Apple。") + "\\par}";
        docs.push_back({f.Write("富文本" + std::to_string(i) + ".rtf", rtf), false, true, true});
    }
    for (int i = 1; i <= 3; ++i)
        docs.push_back({f.Write("纯文本" + std::to_string(i) + ".txt",
                                "甲方签订合同，Apple 编号123。\r\n第二段：合同的附件 Apple。\r\n")});
    const std::string unicode = (f.docs / "HeaderFooterUnicode.docx").string();
    fs::copy_file(FixtureDocuments() / "HeaderFooterUnicode.docx", unicode);
    const std::string locked = f.Make("加密.docx", word::format::XmlDocument, kBody, "", f.password);
    // The file begins with the zip signature like a real docx, but no archive follows, so opening
    // it must fail.
    const std::string bad = f.Write("损坏.docx", std::string("PK\x03\x04", 4) + "这不是一个文档包");
    // Guards the sum used further down: 6 docx, 4 doc, 4 rtf and 3 txt make 17, and the three
    // special files bring the list to 20.
    ASSERT_EQ(docs.size(), 17u);

    std::vector<std::string> all;
    for (const Doc& d : docs) all.push_back(d.path);
    all.push_back(unicode);
    all.push_back(locked);
    all.push_back(bad);
    // A file stamped with the time of the run would be about 8,640,000 seconds off, far beyond the
    // tolerance of the last check.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 100);
    for (const std::string& p : all) {
        fs::last_write_time(p, old);
        // The time is read back and not taken from old, because the file system may store it more
        // coarsely.
        f.times[p] = fs::last_write_time(p);
    }

    // The panel, as the user fills it: pairs added, the list saved and loaded back.
    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    // The row in the list is the item's position in the catalogue, found by subtracting pointers.
    // This needs item to point into the catalogue's own storage and the list to keep the same
    // order.
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    f.AddPair("合同", "协议");
    f.AddPair("Apple", "Pear");
    f.AddPair("编号[0-9]{3}", "编号XXX", true);
    // Meant for HeaderFooterUnicode.docx, which has this word in its body and in a header; the
    // generated documents do not contain it.
    f.AddPair("simple", "plain");
    const Strings pairs{"合同;协议", "Apple;Pear", "[[符]]编号[0-9]{3};编号XXX", "simple;plain"};
    ASSERT_EQ(f.list("lstTxtRpc").items(), pairs);
    const std::string lst = (f.folder / "替换.lst").string();
    // The answer has to be waiting before the click, because the dialog is asked for while the
    // click is handled.
    f.dialogs.answerOpen(lst);
    f.Click("cmdSaveLst");
    // One entry is deleted so that the list differs from the saved file. If loading did nothing,
    // or appended to what was there, the comparison below would fail.
    f.list("lstTxtRpc").userSelect(0);
    f.Click("cmdDel");
    f.dialogs.answerOpen(lst);
    f.Click("cmdReadLst");
    ASSERT_EQ(f.list("lstTxtRpc").items(), pairs);
    f.Click("cmdTxtTihuan", 1);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"1、内容批量替换"});

    // The documents through the add-files command; the run's open password.
    f.dialogs.answerDialog([&](ui::CommonDialogState& st) {
        st.FileName = f.docs.string();
        // A multiple selection comes back as the folder followed by bare file names, separated by
        // null characters. The separator is built as a one-character string because the literal
        // "\0" would append nothing.
        for (const std::string& p : all) st.FileName += std::string(1, '\0') + fs::path(p).filename().string();
        return true;
    });
    f.Click("cmdImportlist", 3);
    ASSERT_EQ(f.list("lstFilePath").ListCount(), 20);
    f.dialogs.answerOpen((f.folder / "文档列表.wordLst").string());
    f.Click("cmdImportlist", 1);
    f.get<controls::CheckBox>("chkOpenPWD", 0).userClick();
    f.get<ui::TextBox>("txtOpenPwd", 0).userType(f.password);
    // Checked before the start, so that a password the box did not take shows up here and not
    // later as a puzzling line about the locked file.
    ASSERT_EQ(f.get<ui::TextBox>("txtOpenPwd", 0).Text(), f.password);

    // Start; every question answered with its first button (OK, Yes).
    f.Click("cmdPatch", 0);

    // Comparing the whole log also proves that the locked document opened: it would otherwise have
    // a line of its own.
    EXPECT_EQ(f.list("lstLog").items(), Strings{bad + "\t" + engine::msg::kOpenFailed});
    // Must stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_FALSE(f.dialogs.messages().empty());
    EXPECT_NE(f.dialogs.messages().back().prompt.find("其中有1个文件"), std::string::npos)
        << f.dialogs.messages().back().prompt;

    for (const Doc& d : docs) {
        SCOPED_TRACE(d.path);
        auto doc = f.Open(d.path);
        ASSERT_TRUE(doc);
        if (!d.table) EXPECT_EQ(OfficeRun::Trim(doc->Range()->Text()), kBodyAfter);
        EXPECT_FALSE(f.Finds(doc, "合同"));
        EXPECT_FALSE(f.Finds(doc, "Apple"));
        // Its absence shows that the wildcard pair ran as a pattern, because no plain pair touches
        // the digits.
        EXPECT_FALSE(f.Finds(doc, "编号123"));
        if (d.box) EXPECT_EQ(OfficeRun::Trim(doc->Shapes()->Item(1)->TextFrame()->TextRange()->Text()), kBoxAfter);
        if (d.table) {
            EXPECT_TRUE(f.Finds(doc, "表格协议"));
            // Doc does not keep the file's number, so any of the four cell texts will do.
            EXPECT_TRUE(f.Finds(doc, "Pear2") || f.Finds(doc, "Pear1") || f.Finds(doc, "Pear3") ||
                        f.Finds(doc, "Pear4"));
        }
        doc->Close(word::savechanges::DoNotSave);
        if (d.rtfHeader) {
            const std::string bytes = TempFolder::read(d.path);
            EXPECT_NE(bytes.find("HeaderApple"), std::string::npos);
            EXPECT_EQ(bytes.find("HeaderPear"), std::string::npos);
        }
    }
    {
        auto doc = f.Open(unicode);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(f.Finds(doc, "simple"));
        EXPECT_TRUE(f.Finds(doc, "plain"));
        doc->Close(word::savechanges::DoNotSave);
        std::string headers;
        // The parts are joined so that the check need not know which of them holds the sentence.
        for (int i = 1; i <= 3; ++i) headers += UnzipMember(unicode, "word/header" + std::to_string(i) + ".xml");
        EXPECT_NE(headers.find("This is a simple header"), std::string::npos);
    }
    {
        EXPECT_FALSE(f.Open(locked));  // still needs its password
        auto doc = f.Open(locked, f.password);
        ASSERT_TRUE(doc);
        EXPECT_EQ(OfficeRun::Trim(doc->Range()->Text()), kBodyAfter);
        doc->Close(word::savechanges::DoNotSave);
    }
    for (const std::string& p : all) {
        // The cast drops fractions, so a difference of up to just under two seconds still counts
        // as 1 and passes. The damaged and the locked file are held to the same rule.
        const auto diff = std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(p) - f.times[p]);
        EXPECT_LE(std::abs(diff.count()), 1) << p;
    }
}

// One file per pair on the real engine: each copy holds its own pair only, in the format its
// extension names, and the source keeps its text.
TEST(ContentReplaceOffice, OneFilePerPairInTheFormatOfItsExtension) {
    OfficeRun f;
    const std::string docx = f.Make("模板.docx", word::format::XmlDocument, "尊敬的客户：您好。", "框内客户");
    const std::string doc = f.Make("模板.doc", word::format::Document97, "尊敬的客户：您好。");
    const std::string rtf = f.Make("模板.rtf", word::format::Rtf, "尊敬的客户：您好。");
    const std::vector<std::string> all{docx, doc, rtf};
    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    // Both pairs look for the same word. If the second copy were made from the text left by the
    // first, it would find no 客户 and still say 张三.
    f.AddPair("客户", "张三");
    f.AddPair("客户", "李四");
    f.get<controls::CheckBox>("chkReplace", 2).userClick();
    f.Click("cmdTxtTihuan", 1);
    for (const std::string& p : all) f.list("lstFilePath").AddItem(p);
    // The list is filled directly, without the commands that add files and store the list, so its
    // file name and its unchanged state are set by hand. The flag is cleared after the last
    // AddItem.
    f.get<ui::Label>("lblListStatus").setTag((f.folder / "列表.wordLst").string());
    f.mw.ListChanged = false;
    f.Click("cmdPatch", 0);
    EXPECT_TRUE(f.list("lstLog").items().empty());

    // First bytes by extension: a docx is a zip package, a .doc a compound file, and RTF is plain
    // text. A copy named .doc but saved as docx would start with PK and be caught.
    const std::map<std::string, std::string> magic{{".docx", "PK"}, {".doc", "\xD0\xCF\x11\xE0"}, {".rtf", "{\\rtf"}};
    for (const std::string& src : all) {
        SCOPED_TRACE(src);
        const std::string ext = fs::path(src).extension().string();
        {
            auto d = f.Open(src);
            ASSERT_TRUE(d);
            EXPECT_EQ(OfficeRun::Trim(d->Range()->Text()), "尊敬的客户：您好。");
            d->Close(word::savechanges::DoNotSave);
        }
        for (const std::string name : {"张三", "李四"}) {
            // A copy is named after the replacement and lies beside its source. The three sources
            // share one folder, and their extensions keep 张三.docx, 张三.doc and 张三.rtf apart.
            const std::string out = (f.docs / (name + ext)).string();
            ASSERT_TRUE(fs::exists(out)) << out;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(TempFolder::read(out).rfind(magic.at(ext), 0), 0u) << out;
            auto d = f.Open(out);
            ASSERT_TRUE(d);
            EXPECT_EQ(OfficeRun::Trim(d->Range()->Text()), "尊敬的" + name + "：您好。");
            // Only the docx template was made with a text box.
            if (ext == ".docx")
                EXPECT_EQ(OfficeRun::Trim(d->Shapes()->Item(1)->TextFrame()->TextRange()->Text()), "框内" + name);
            d->Close(word::savechanges::DoNotSave);
        }
    }
}

// What the run leaves in each document's main text (and its text box) is what the engine's own replace-all
// leaves there: documents with nothing but their main text (one replace-all per pair), and documents with
// headers, footers, notes, text boxes and tables (each match checked to be in the main text first).
TEST(ContentReplaceOffice, SavedTextIsTheEngineOwnReplaceAll) {
    OfficeRun f;
    // Bare file names are kept because each one is used in two folders, docs for the run and raw
    // for the comparison.
    std::vector<std::string> names = {
        fs::path(f.Make("正文.docx", word::format::XmlDocument, kBody)).filename().string(),
        fs::path(f.Make("文本框.docx", word::format::XmlDocument, kBody, kBox)).filename().string(),
        fs::path(f.Make("旧格式.doc", word::format::Document97, kBody)).filename().string(),
        fs::path(f.Write("表格.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\header HeaderApple " +
                                         Rtf("页眉合同") + "\\par}" + Rtf("甲方签订合同，Apple 编号123。") +
                                         "\\par\\trowd\\cellx3000\\cellx6000\\intbl " + Rtf("表格合同") +
                                         "\\cell Apple\\cell\\row\\pard the end\\par}"))
            .filename()
            .string(),
    };
    for (const char* fixture : {"Headers.docx", "HeaderFooterUnicode.docx", "DiffFirstPageHeadFoot.docx",
                                "FieldCodes.docx", "simple-table.doc", "SimpleHeadThreeColFoot.doc"}) {
        fs::copy_file(FixtureDocuments() / fixture, f.docs / fixture);
        names.push_back(fixture);
    }
    // These are plain texts without markers or wildcards, since the same pairs go both to the
    // panel and to the direct replace-all. "Section" also occurs in a header, which the last two
    // checks use.
    const std::vector<std::pair<std::string, std::string>> pairs{{"合同", "协议"},   {"Apple", "Pear"},
                                                                 {"the", "THE"},     {"simple", "plain"},
                                                                 {"Header", "Kopf"}, {"Section", "Teil"}};
    const fs::path raw = f.folder / "raw";
    fs::create_directories(raw);
    std::map<std::string, std::string> before;
    for (const std::string& n : names) {
        // Copied before the run starts, so both sides begin with identical files.
        fs::copy_file(f.docs / n, raw / n);
        auto d = f.Open((f.docs / n).string());
        ASSERT_TRUE(d) << n;
        before[n] = d->Range()->Text();
        d->Close(word::savechanges::DoNotSave);
    }

    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    for (const auto& [find, with] : pairs) f.AddPair(find, with);
    f.Click("cmdTxtTihuan", 1);
    for (const std::string& n : names) f.list("lstFilePath").AddItem((f.docs / n).string());
    f.get<ui::Label>("lblListStatus").setTag((f.folder / "列表.wordLst").string());
    f.mw.ListChanged = false;
    f.Click("cmdPatch", 0);
    EXPECT_TRUE(f.list("lstLog").items().empty());

    // Counts real changes, because two texts that nobody touched would also be equal and prove
    // nothing.
    int changed = 0;
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        // Works on the copy in raw and has to finish before that copy is opened for reading below.
        ASSERT_TRUE(word::office::EngineReplaceAll(*f.maker.app, (raw / n).string(), pairs));
        auto run = f.Open((f.docs / n).string());
        auto own = f.Open((raw / n).string());
        ASSERT_TRUE(run);
        ASSERT_TRUE(own);
        const std::string text = run->Range()->Text();
        EXPECT_EQ(text, own->Range()->Text());
        if (text != before[n]) ++changed;
        if (n == "文本框.docx")
            EXPECT_EQ(run->Shapes()->Item(1)->TextFrame()->TextRange()->Text(),
                      own->Shapes()->Item(1)->TextFrame()->TextRange()->Text());
        run->Close(word::savechanges::DoNotSave);
        own->Close(word::savechanges::DoNotSave);
    }
    // Out of ten documents. The four built here all contain 合同, so at least two of the fixtures
    // must change as well.
    EXPECT_GE(changed, 6);  // most documents had something to replace
    // The engine's own replace-all reaches the headers as well; the run leaves them alone.
    auto headers = [](const fs::path& file) {
        std::string all;
        for (int i = 1; i <= 3; ++i) all += UnzipMember(file.string(), "word/header" + std::to_string(i) + ".xml");
        return all;
    };
    // The pair of checks belongs together: the second shows that this header text could be
    // replaced, so the first is not passing for want of a match.
    EXPECT_NE(headers(f.docs / "Headers.docx").find("Section 1"), std::string::npos);
    EXPECT_NE(headers(raw / "Headers.docx").find("Teil 1"), std::string::npos);
}

// A "[[域]]" pair replaces inside field codes: a link's target changes, its shown text stays.
TEST(ContentReplaceOffice, FieldCodePairChangesLinkTargets) {
    OfficeRun f;
    std::string path;
    {
        auto d = f.maker->Documents()->Add();
        d->Range()->InsertAfter("请访问网站 old.example 查看");
        // Only the first five characters, 请访问网站, become the link. The address in the sentence
        // stays ordinary text outside it.
        d->Hyperlinks()->Add(d->Range(0, 5), std::string("http://old.example/"));
        word::SaveAsArgs a;
        a.FileName = path = (f.docs / "链接.docx").string();
        a.FileFormat = word::format::XmlDocument;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
    }
    const tasks::CatalogueItem* item = tasks::ItemForText("1、内容批量替换");
    f.list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    // Ticked before the pair is added, because the marker is written into the entry at that
    // moment, as the next check shows.
    f.get<controls::CheckBox>("chkReplace", 0).userClick();
    f.AddPair("old.example", "new.example");
    ASSERT_EQ(f.list("lstTxtRpc").items(), Strings{"[[域]]old.example;new.example"});
    f.Click("cmdTxtTihuan", 1);
    f.list("lstFilePath").AddItem(path);
    f.get<ui::Label>("lblListStatus").setTag((f.folder / "列表.wordLst").string());
    f.mw.ListChanged = false;
    f.Click("cmdPatch", 0);
    EXPECT_TRUE(f.list("lstLog").items().empty());

    auto d = f.Open(path);
    ASSERT_TRUE(d);
    // Stops here if the link was lost, before Item(1) is asked for.
    ASSERT_EQ(d->Hyperlinks()->Count(), 1);
    // Only the matched part of the target changes; the scheme and the closing slash remain.
    EXPECT_EQ(d->Hyperlinks()->Item(1)->Address(), "http://new.example/");
    // The field-code pair also reaches ordinary text: old.example in the sentence is replaced too,
    // while the link still shows 请访问网站.
    EXPECT_EQ(OfficeRun::Trim(d->Range()->Text()), "请访问网站 new.example 查看");
    d->Close(word::savechanges::DoNotSave);
}

}  // namespace
