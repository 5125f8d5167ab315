// The road's closing save on the real engine, played through the window: documents that begin with a
// field, a table, shapes or a content control keep every character, field, shape and content control
// when a replace matches nothing, and change only where it matches; and a protected document keeps its
// protection through the road's re-protection in every format that can hold it, or gets a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <map>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "engine/document_road.h"
#include "platform/zip_archive.h"
#include "support/fixtures.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "word/office/office_application.h"
#include "word/office/office_package.h"
#include "word/office/office_protection.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

using testing_support::FixtureDocuments;

// A .docx written by hand around the body XML of its main document.
void WritePackage(const fs::path& path, const std::string& body) {
    // The loose parts lie beside the package in a folder named after it, so two packages in one
    // folder don't share parts.
    const fs::path parts = path.parent_path() / (path.filename().string() + ".parts");
    fs::create_directories(parts / "_rels");
    fs::create_directories(parts / "word");
    auto write = [&](const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen((parts / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    // The smallest set of parts that makes a package: the content types, the relationship that
    // leads to the main document, and that document. The Override is needed because the Default
    // for xml says only that a part is XML, not that it is a Word main document.
    write("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    write("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>");
    // The body may use the prefixes w, v, o and r, which are declared here; another prefix would
    // make the XML ill-formed. The closing sectPr is added here, so a body must not bring a final
    // one itself.
    write("word/document.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
          "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
              body + "<w:sectPr/></w:body></w:document>");
    // The member names are relative to the parts folder given as the last argument, so the archive
    // holds them without the temporary path.
    ASSERT_EQ(platform::CreateZipArchive(3, path.string(), {"[Content_Types].xml", "_rels/.rels", "word/document.xml"},
                                         0, 0, 0, 0, parts.string()),
              platform::kZipOk);
    fs::remove_all(parts);
}

// xml:space keeps spaces at either end of the text. The text goes in unescaped, so it must not
// contain an ampersand or an opening angle bracket.
std::string TextRun(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string Para(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}
// Ordinary text after the special opening of each handwritten body. It contains 合同, so the second
// pass has a match here too.
const std::string kSecond = Para(TextRun("第二段：合同的附件。"));

// A package without the member gives an empty string, so a later count is 0 and the check fails
// with a message.
std::string DocumentXml(const std::string& path) {
    return word::office::ReadPackageMember(path, "word/document.xml").value_or("");
}

// Counts without overlap: "aa" is found once in "aaa". `what` must not be empty, or the search
// would stay at the same place forever.
long Count(const std::string& text, const std::string& what) {
    long n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Goes on behind the inserted text, so a replacement that contains `from` is not replaced again.
// `from` must not be empty, or the loop would not end.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What a reopened document shows: its main text and the text of each shape.
struct Seen {
    std::string text;
    Strings shapes;
    bool operator==(const Seen& o) const { return text == o.text && shapes == o.shapes; }
};

// The program as a user starts it.
struct Window : ProgramFixture {
    // Loading the form comes first, so the clicks and typing below meet a window in its starting
    // state.
    Window() { app::Form_Load(mw); }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    // The entry's position in the catalogue is also its row in the list: the item at position 0
    // selects row 0. The entry must be the text of a catalogue item, since the pointer is used
    // without a check.
    void Queue(const char* entry) {
        const tasks::CatalogueItem* item = tasks::ItemForText(entry);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    // Both boxes are filled before the click, because the button takes the pair from them. Call it
    // after Queue and before the click that puts the operation into the run.
    void AddPair(const std::string& find, const std::string& replacement) {
        get<ui::TextBox>("txtFind").userType(find);
        get<ui::TextBox>("txtReplace").userType(replacement);
        Click("cmdAdd");
    }
    // Puts the paths straight into the list instead of going through a dialog. The list file's
    // path in the tag and the cleared ListChanged give the state of a list already saved, though
    // no list file is written here; both are set after the paths are added and before the start
    // button is clicked.
    void Start(const Strings& docs) {
        for (const std::string& p : docs) list("lstFilePath").AddItem(p);
        get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
        mw.ListChanged = false;
        Click("cmdPatch", 0);
    }
};

// An engine of the test's own for making and reopening documents, registered in `registryFolder`
// apart from the program's engines.
struct Reader {
    explicit Reader(const fs::path& registryFolder) : maker(registryFolder) {}
    OfficeMaker maker;
    // Points into `maker` and owns nothing. Members are initialised in the order they are
    // declared, so `maker` must stay above this line.
    word::office::OfficeApplication* app = maker.app.get();
    // Revert has the file read again from disk if the engine still holds it open, so a check after
    // a run sees what the run saved. The caller must test the result for null and close the
    // document.
    word::Ptr<word::Document> Open(const std::string& path) {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.PasswordDocument = "358";
        o.WritePasswordDocument = "358";
        o.Revert = word::True;
        o.Visible = word::False;
        return app->Documents()->Open(o);
    }
    // A file that can't be opened gives an empty Seen. A shape without text adds an empty string,
    // so the vector keeps one entry for each shape and a lost shape shows even if it had no text.
    Seen See(const std::string& path) {
        Seen s;
        auto d = Open(path);
        if (!d) return s;
        s.text = d->Range()->Text();
        for (long i = 1; i <= d->Shapes()->Count(); ++i) {
            auto frame = d->Shapes()->Item(i)->TextFrame();
            s.shapes.push_back(frame->HasText() == word::True ? frame->TextRange()->Text() : "");
        }
        d->Close(word::savechanges::DoNotSave);
        return s;
    }
};

// The expected result is not written out but derived: a separate engine reads each document before
// the run, the same replacement is applied to what it read, and the document is read again after
// the run. What the engine itself shows differently from the XML is thus the same on both sides.
TEST(ClosingSaveOffice, DocumentsThatBeginWithFieldsTablesShapesOrContentControlsLoseNothing) {
    testing_support::TempFolder folder;
    const fs::path dir = folder.path();
    struct Doc {
        const char* name;
        std::string body;     // empty: copied from the shared fixtures
        const char* xmlMark;  // what the saved package must still hold, as often as the original
    } docs[] = {
        {"作者域.docx",
         Para("<w:fldSimple w:instr=\" AUTHOR \\* MERGEFORMAT \"><w:r><w:t>张三</w:t></w:r></w:fldSimple>" +
              TextRun("签订合同，编号123。")) +
             kSecond,
         "AUTHOR"},
        {"日期域.docx",
         Para("<w:r><w:fldChar w:fldCharType=\"begin\" w:fldLock=\"1\"/></w:r>"
              "<w:r><w:instrText xml:space=\"preserve\"> CREATEDATE \\@ \"yyyy-MM-dd\" </w:instrText></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>2020-01-02</w:t></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" +
              TextRun("合同日期。")) +
             kSecond,
         "CREATEDATE"},
        {"表格.docx",
         "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/>"
         "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>" +
             Para(TextRun("表格合同")) + "</w:tc></w:tr></w:tbl>" + kSecond,
         "<w:tbl>"},
        {"图形.docx",
         Para("<w:r><w:pict><v:group id=\"组\" style=\"position:absolute;margin-left:10pt;margin-top:10pt;"
              "width:200pt;height:100pt;z-index:1\" coordsize=\"200,100\"><v:rect id=\"r1\" "
              "style=\"position:absolute;left:0;top:0;width:100;height:50\" fillcolor=\"red\"/><v:oval id=\"o1\" "
              "style=\"position:absolute;left:100;top:50;width:100;height:50\" fillcolor=\"blue\"/></v:group>"
              "</w:pict></w:r><w:r><w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
              "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
              "o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"框\" type=\"#_x0000_t202\" "
              "style=\"position:absolute;margin-left:250pt;margin-top:10pt;width:150pt;height:50pt;z-index:2\">"
              "<v:textbox><w:txbxContent>" +
              Para(TextRun("框内合同文字")) + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>" +
              TextRun("开头有图形的合同。")) +
             kSecond,
         "框内"},
        {"内容控件.docx",
         Para("<w:sdt><w:sdtPr><w:alias w:val=\"甲方\"/><w:tag w:val=\"party\"/><w:id w:val=\"1\"/></w:sdtPr>"
              "<w:sdtContent>" +
              TextRun("甲方公司") + "</w:sdtContent></w:sdt>" + TextRun("签订合同。")) +
             kSecond,
         "<w:sdt>"},
        {"FieldCodes.docx", "", "AUTHOR"},
    };
    // Runs parallel to `docs`: paths[i] belongs to docs[i], and the indexes 0 and 3 used below
    // mean the author field and the shapes. A new document belongs at the end, or those indexes
    // must change.
    Strings paths;
    for (const Doc& d : docs) paths.push_back((dir / d.name).string());

    // Twice: a pair that matches nothing, then one that matches.
    struct Pass {
        // The first pair leaves the text alone, so a difference after it comes from opening and
        // saving. The second changes 合同 to 协议 and shows that the rest still stays.
        const char* find;
        const char* replacement;
    } passes[] = {{"不存在的词", "替换"}, {"合同", "协议"}};
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.find);
        std::map<std::string, Seen> before;
        std::map<std::string, std::string> xmlBefore;
        for (size_t i = 0; i < paths.size(); ++i) {
            // Each pass makes its files anew; otherwise the second would start from what the first
            // had saved.
            fs::remove(paths[i]);
            if (docs[i].body.empty()) {
                fs::copy_file(FixtureDocuments() / docs[i].name, paths[i]);
                // copy_file takes the permissions along, and a fixture may be read-only, while the
                // program has to write to the copy.
                fs::permissions(paths[i], fs::perms::owner_write, fs::perm_options::add);
            } else {
                WritePackage(paths[i], docs[i].body);
            }
            xmlBefore[paths[i]] = DocumentXml(paths[i]);
        }
        {
            // The block ends the reader, and with it its engine, before the program's run touches
            // the same files.
            Reader r(dir / "读");
            for (const std::string& p : paths) before[p] = r.See(p);
        }
        // Guards against an empty comparison: if the engine did not show the shapes or the field
        // result at all, before and after would be equal and prove nothing. The group counts as
        // one shape and the text box as the other.
        ASSERT_EQ(before[paths[3]].shapes.size(), 2u) << "the group and the text box";
        ASSERT_NE(before[paths[0]].text.find("张三"), std::string::npos) << before[paths[0]].text;

        // A new window for each pass, so no pair, queued task or log line is left from the one
        // before.
        Window w;
        w.Queue("1、内容批量替换");
        w.AddPair(pass.find, pass.replacement);
        // Button 1 of this array queues the content replacement as the panel now stands, so the
        // pair must already have been added.
        w.Click("cmdTxtTihuan", 1);
        w.Start(paths);
        // A document that gives trouble leaves a line in this list. front() is evaluated only when
        // the check fails, and then there is an entry.
        EXPECT_TRUE(w.list("lstLog").items().empty()) << w.list("lstLog").items().front();

        Reader r(dir / "读");
        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(docs[i].name);
            const std::string& p = paths[i];
            Seen want = before[p];
            // For the second pair "表格合同" becomes "表格协议"; for the first nothing is found and `want`
            // stays equal to what was seen before.
            want.text = ReplacedAll(want.text, pass.find, pass.replacement);
            // The replacement must reach the text of shapes as well: "框内合同文字" in the text box is
            // expected as "框内协议文字".
            for (std::string& s : want.shapes) s = ReplacedAll(s, pass.find, pass.replacement);
            const Seen got = r.See(p);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.shapes, want.shapes);
            const std::string xml = DocumentXml(p);
            // Compares presence, not numbers: a mark found once before and twice after passes.
            // With the next line it must be there both before and after the run. This catches a
            // field or control flattened to plain text, which the text comparison above would not
            // notice.
            EXPECT_EQ(Count(xml, docs[i].xmlMark) > 0, Count(xmlBefore[p], docs[i].xmlMark) > 0) << docs[i].xmlMark;
            EXPECT_GE(Count(xml, docs[i].xmlMark), 1) << docs[i].xmlMark;
        }
    }
}

// The road's re-protection: protected documents opened with the run's protection password, replaced in,
// protected again as they were and saved. The packages keep every type with the password; the Word 97
// file keeps form protection only without a password, and with one it gets a line and stays as it was.
TEST(ClosingSaveOffice, ReprotectionSurvivesTheSaveOrGivesALine) {
    testing_support::TempFolder folder;
    const fs::path dir = folder.path();
    // A Chinese character next to Latin letters, so the password check further down covers both.
    const std::string password = "护pw";
    struct Doc {
        std::string path;
        long type;
        std::string protectedWith;
        bool kept;
    };
    std::vector<Doc> docs;
    {
        Reader r(dir / "读");
        // Makes one protected document and returns its full path. An empty `pwd` gives protection
        // without a password. Protect comes after the text is inserted, since a protected document
        // may refuse the edit.
        auto make = [&](const std::string& name, long fileFormat, long type, const std::string& pwd) {
            auto d = r.app->Documents()->Add();
            d->Range()->InsertAfter("本合同受保护。");
            word::ProtectArgs p;
            p.Type = type;
            p.NoReset = word::False;
            p.Password = pwd;
            p.UseIRM = word::False;
            p.EnforceStyleLock = word::False;
            d->Protect(p);
            word::SaveAsArgs a;
            a.FileName = (dir / name).string();
            a.FileFormat = fileFormat;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
            return *a.FileName;
        };
        // The position is the protection type: 0 tracked changes, 1 comments, 2 form fields, 3
        // read-only. Type 2 thus gives 窗体.docx and 窗体.docm.
        const char* const names[] = {"修订", "批注", "窗体", "只读"};
        for (long type = 0; type <= 3; ++type) {
            docs.push_back({make(std::string(names[type]) + ".docx", word::format::XmlDocument, type, password), type,
                            password, true});
            docs.push_back(
                {make(std::string(names[type]) + ".docm", word::format::XmlDocumentMacroEnabled, type, password), type,
                 password, true});
        }
        // Form protection without a password: what a Word 97 file keeps. The run's password would add one.
        docs.push_back({make("窗体.doc", word::format::Document97, word::protection::AllowOnlyFormFields, ""),
                        word::protection::AllowOnlyFormFields, "", false});
    }
    Strings paths;
    for (const Doc& d : docs) paths.push_back(d.path);

    Window w;
    w.Queue("1、内容批量替换");
    w.AddPair("合同", "协议");
    w.Click("cmdTxtTihuan", 1);
    // Ticks the run's protection box and gives the password with which protection is lifted and
    // put back for every document in the list, including the Word 97 file that had none.
    w.get<controls::CheckBox>("chkOpenPWD", 2).userClick();
    w.get<ui::TextBox>("txtOpenPwd", 2).userType(password);
    w.Start(paths);
    // Compares the whole log, so exactly one line is allowed: the path of the Word 97 file, a tab
    // and the message. A line for one of the eight packages would fail here.
    EXPECT_EQ(w.list("lstLog").items(), Strings{docs.back().path + "\t" + engine::msg::kProtectionNotKept});

    Reader r(dir / "读");
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.path);
        auto doc = r.Open(d.path);
        ASSERT_NE(doc, nullptr);
        // The type must be unchanged in both cases, whether the file was written again or left as
        // it was. The text tells the two apart: 协议 where the run saved, 合同 where it did not.
        EXPECT_EQ(doc->ProtectionType(), d.type);
        EXPECT_EQ(doc->Range()->Text(), d.kept ? "本协议受保护。\r" : "本合同受保护。\r");
        if (d.kept) {
            // Only a package has this part, so the hash is checked in the XML for the kept
            // documents alone.
            const std::string settings = word::office::ReadPackageMember(d.path, "word/settings.xml").value_or("");
            const size_t at = settings.find("<w:documentProtection");
            ASSERT_NE(at, std::string::npos);
            word::office::HashAttributes attrs;
            const std::string element = settings.substr(at, settings.find("/>", at) - at);
            // Splits the element into attributes by the blank and prefix before each name. For
            // w:edit="forms", `i` is at the blank, i + 3 is where "edit" begins, eq + 2 is where
            // "forms" begins and `close` is the quote behind it. The element's own name follows an
            // angle bracket, not a blank, and is not taken for an attribute.
            for (size_t i = element.find(" w:"); i != std::string::npos; i = element.find(" w:", i + 1)) {
                const size_t eq = element.find("=\"", i), close = element.find('"', eq + 2);
                attrs[element.substr(i + 3, eq - i - 3)] = element.substr(eq + 2, close - eq - 2);
            }
            EXPECT_TRUE(word::office::ProtectionPasswordMatches(attrs, password));
            // The wrong password is tried first, while the protection is still there; once it is
            // lifted, a refusal could not be seen. The type is read again to show that the failed
            // attempt lifted nothing.
            EXPECT_THROW(doc->Unprotect(std::string("错pw")), word::Error);
            EXPECT_EQ(doc->ProtectionType(), d.type);
            doc->Unprotect(password);
            EXPECT_EQ(doc->ProtectionType(), word::protection::None);
        }
        // Closing without saving keeps the lifted protection out of the file. The Word 97 file in
        // particular must stay protected for the second run below.
        doc->Close(word::savechanges::DoNotSave);
    }

    // The same Word 97 file with no protection password in the run: protected again as it was, and saved.
    Window again;
    again.Queue("1、内容批量替换");
    again.AddPair("合同", "协议");
    again.Click("cmdTxtTihuan", 1);
    // The box is ticked but no password typed, so the protection is put back without one, which
    // the Word 97 format can hold. That is the only difference from the first run.
    again.get<controls::CheckBox>("chkOpenPWD", 2).userClick();
    again.Start({docs.back().path});
    EXPECT_TRUE(again.list("lstLog").items().empty());
    // The reader from the first run is used again; it closed this document above, so the text now
    // comes from the newly saved file.
    auto doc = r.Open(docs.back().path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ProtectionType(), word::protection::AllowOnlyFormFields);
    EXPECT_EQ(doc->Range()->Text(), "本协议受保护。\r");
    doc->Close(word::savechanges::DoNotSave);
}

// A document the engine loads read-only (read-only protection, no password): a page setup leaves the engine
// neither a modified flag nor an undo entry, yet it changes the document, which is written with its new margin,
// with the protection put back when that is asked and without it when not. A pair that matches nothing changes
// nothing: lifting the protection for the queue is no change by itself, and the file stays byte for byte.
TEST(ClosingSaveOffice, AReadOnlyLoadedDocumentIsWrittenExactlyWhenTheQueueChangedIt) {
    testing_support::TempFolder folder;
    const fs::path fixture = FixtureDocuments() / "documentProtection_readonly_no_password.docx";
    // Binary mode reads the file as it is, with no line-end conversion, so the comparison below
    // covers every byte.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto member = [](const fs::path& p, const char* name) {
        return word::office::ReadPackageMember(p.string(), name).value_or("");
    };
    // Both choices in all four combinations: a queue that changes the document or not, and
    // protection asked back or not.
    const struct Case {
        const char* name;
        bool pageSetup;
        bool reprotect;
    } cases[] = {
        {"页面设置且保护.docx", true, true},
        {"页面设置.docx", true, false},
        {"无匹配且保护.docx", false, true},
        {"无匹配.docx", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / c.name;
        fs::copy_file(fixture, path);
        // Must be read before the window runs, as the copy is the file the program works on.
        const std::string before = bytes(path);
        Window w;
        if (c.pageSetup) {
            w.Queue("3、页面设置");
            auto& top = w.get<ui::TextBox>("txtPage", 8);
            // Cleared first, so the box holds exactly 3.5 and not a preset value with 3.5 added to
            // it.
            top.setText("");
            top.userType("3.5");
            w.Click("cmdTxtTihuan", 27);
        } else {
            w.Queue("1、内容批量替换");
            w.AddPair("不存在的词", "协议");
            w.Click("cmdTxtTihuan", 1);
        }
        if (c.reprotect) w.get<controls::CheckBox>("chkOpenPWD", 2).userClick();
        w.Start({path.string()});
        EXPECT_TRUE(w.list("lstLog").items().empty()) << w.list("lstLog").items()[0];
        if (!c.pageSetup) {
            // The same result is expected whether or not protection is asked back. A plain truth
            // check keeps the bytes of the package out of a failure message. The checks on the XML
            // below are for changed documents only.
            EXPECT_TRUE(bytes(path) == before);
            continue;
        }
        const std::string body = member(path, "word/document.xml");
        const size_t margins = body.find("<w:pgMar");
        ASSERT_NE(margins, std::string::npos);
        // The margin is stored in twentieths of a point: 3.5 cm / 2.54 * 1440 = 1984.25, written
        // as 1984. The search stays within the pgMar element, so a w:top elsewhere in the body
        // can't satisfy it.
        EXPECT_NE(body.substr(margins, body.find('>', margins) - margins).find("w:top=\"1984\""), std::string::npos)
            << body.substr(margins, 160);
        const std::string settings = member(path, "word/settings.xml");
        const size_t protection = settings.find("<w:documentProtection");
        // When protection is asked back, the element must be there, of the read-only kind and
        // enforced. When it is not, two outcomes pass: no element at all, or one left in the
        // settings without enforcement.
        if (c.reprotect) {
            ASSERT_NE(protection, std::string::npos);
            const std::string element = settings.substr(protection, settings.find('>', protection) - protection);
            EXPECT_NE(element.find("w:edit=\"readOnly\""), std::string::npos) << element;
            EXPECT_NE(element.find("w:enforcement=\"1\""), std::string::npos) << element;
        } else if (protection != std::string::npos) {
            const std::string element = settings.substr(protection, settings.find('>', protection) - protection);
            EXPECT_EQ(element.find("w:enforcement=\"1\""), std::string::npos) << element;
        }
    }
}

}  // namespace
