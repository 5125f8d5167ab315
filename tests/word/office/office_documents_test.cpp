// Real files through the engine: formats, passwords, damaged files, replace, protection, the shared fixtures.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "office_test_support.h"
#include "support/hand_made_docx.h"
#include "word/office/office_application.h"
#include "word/office/office_package.h"

namespace {

using namespace word;
using office_test::TempFolder;
using word::office::OfficeApplication;

class OfficeDocuments : public ::testing::Test {
protected:
    void SetUp() override { app = OfficeApplication::Create(); }
    void TearDown() override {
        if (app) app->Quit(savechanges::DoNotSave);
    }

    Ptr<Document> New(const std::string& text) {
        auto doc = app->Documents()->Add();
        doc->Range()->InsertAfter(text);
        return doc;
    }
    std::string SaveAs(const Ptr<Document>& doc, const std::string& name, long fmt, const std::string& password = "") {
        SaveAsArgs a;
        a.FileName = tmp / name;
        a.FileFormat = fmt;
        if (!password.empty()) a.Password = password;
        doc->SaveAs(a);
        return *a.FileName;
    }
    Ptr<Document> Open(const std::string& path, const std::string& password = "358") {
        OpenArgs a;
        a.FileName = path;
        a.ReadOnly = False;
        a.PasswordDocument = password;
        a.WritePasswordDocument = "358";
        a.Revert = True;
        a.Visible = False;
        return app->Documents()->Open(a);
    }
    static std::string MainText(const Ptr<Document>& doc) {
        std::string t = doc->Range()->Text();
        if (!t.empty() && t.back() == '\r') t.pop_back();
        return t;
    }
    long ReplaceAll(const Ptr<Document>& doc, const std::string& find, const std::string& repl, bool wildcards = false,
                    bool matchCase = false) {
        doc->Activate();
        auto sel = app->Selection();
        sel->HomeKey(unit::Story);
        auto f = sel->Find();
        f->ClearFormatting();
        f->Replacement()->ClearFormatting();
        f->Text(find);
        f->Replacement()->Text(repl);
        f->Forward(True);
        f->Wrap(wrap::Continue);
        f->Format(False);
        f->MatchCase(matchCase ? True : False);
        f->MatchWholeWord(False);
        f->MatchByte(True);
        f->MatchWildcards(wildcards ? True : False);
        f->MatchSoundsLike(False);
        f->MatchAllWordForms(False);
        FindExecuteArgs a;
        a.Replace = replace::All;
        return f->Execute(a);
    }

    std::shared_ptr<OfficeApplication> app;
    TempFolder tmp;
};

// The odd/even and first-page switches read as Word reads the package: a page without headers or footers has
// none to tell apart, whatever the engine leaves in its sharing switches; a footer alone still tells. A document
// the engine saves after such reads says the same in its package.
TEST_F(OfficeDocuments, HeaderSwitchesReadAsThePackageSaysThem) {
    namespace ts = testing_support;
    auto make = [&](const char* name, const std::string& sect, const std::string& settings,
                    std::vector<std::pair<std::string, std::string>> parts, const std::string& rels) {
        ts::PackageParts p;
        p.document = ts::Para("正文") + "<w:sectPr>" + sect + "</w:sectPr>";
        p.rels = rels;
        p.parts = std::move(parts);
        if (!settings.empty()) {
            p.parts.push_back({"word/settings.xml", ts::WordPart("w:settings", settings)});
            p.rels += ts::Rel("rIdS", "settings", "settings.xml");
        }
        return ts::HandMadePackage(tmp / name, p);
    };
    auto part = [](const char* root, const char* text) { return ts::WordPart(root, ts::Para(text)); };
    const std::string footerRef = "<w:footerReference w:type=\"default\" r:id=\"rIdF\"/>";
    const std::string evenFooterRef = "<w:footerReference w:type=\"even\" r:id=\"rIdE\"/>";
    const std::string firstFooterRef = "<w:footerReference w:type=\"first\" r:id=\"rIdP\"/>";
    const std::string headerRef = "<w:headerReference w:type=\"default\" r:id=\"rIdH\"/>";
    const std::string footerRels = ts::Rel("rIdF", "footer", "footer1.xml");
    const std::string evenRels = footerRels + ts::Rel("rIdE", "footer", "footer2.xml");
    const std::string firstRels = footerRels + ts::Rel("rIdP", "footer", "footer3.xml");
    const std::pair<std::string, std::string> footer{"word/footer1.xml", part("w:ftr", "页脚")},
        evenFooter{"word/footer2.xml", part("w:ftr", "偶数页脚")}, firstFooter{"word/footer3.xml", part("w:ftr", "首页页脚")},
        header{"word/header1.xml", part("w:hdr", "页眉")};
    struct Case {
        std::string path;
        long oddEven, firstPage;
    };
    const Case cases[] = {
        {make("无页眉页脚.docx", "", "", {}, ""), False, False},
        {make("只有页脚.docx", footerRef, "", {footer}, footerRels), False, False},
        {make("页脚奇偶.docx", footerRef + evenFooterRef, "<w:evenAndOddHeaders/>", {footer, evenFooter}, evenRels), True,
         False},
        {make("页脚首页.docx", footerRef + firstFooterRef + "<w:titlePg/>", "", {footer, firstFooter}, firstRels), False,
         True},
        {make("页眉页脚.docx", headerRef + footerRef, "", {header, footer},
              footerRels + ts::Rel("rIdH", "header", "header1.xml")),
         False, False},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto doc = Open(c.path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->PageSetup()->OddAndEvenPagesHeaderFooter(), c.oddEven);
        EXPECT_EQ(doc->PageSetup()->DifferentFirstPageHeaderFooter(), c.firstPage);
        const std::string saved = SaveAs(doc, "saved.docx", format::XmlDocument);
        EXPECT_EQ(ts::PackagePart(saved, "word/settings.xml").find("<w:evenAndOddHeaders") != std::string::npos,
                  c.oddEven == True);
        EXPECT_EQ(ts::PackagePart(saved, "word/document.xml").find("<w:titlePg") != std::string::npos,
                  c.firstPage == True);
        doc->Close(savechanges::DoNotSave);
    }
}

// Each format written and read back: text (Chinese and Latin, several paragraphs) survives.
TEST_F(OfficeDocuments, EveryFormatRoundTripsChineseText) {
    const std::string text = "第一段：中文内容 Latin text\r第二段，标点“引号”与数字 123";
    struct Case {
        const char* name;
        long format;
    } cases[] = {{"t.docx", format::XmlDocument},
                 {"t.doc", format::Document97},
                 {"t.rtf", format::Rtf},
                 {"t.txt", format::Text},
                 {"t.docm", format::XmlDocumentMacroEnabled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = New(text);
        const std::string path = SaveAs(doc, c.name, c.format);
        doc->Close(savechanges::DoNotSave);
        auto back = Open(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(MainText(back), text);
        EXPECT_EQ(back->Paragraphs()->Count(), 2);
        back->Close();
    }
    // Plain text is written as UTF-8 with CR LF line ends.
    const std::string bytes = office_test::ReadFile(tmp / "t.txt");
    EXPECT_NE(bytes.find("第一段：中文内容 Latin text\r\n第二段"), std::string::npos);
}

TEST_F(OfficeDocuments, FontsAndSizeSurviveRoundTrip) {
    for (const char* name : {"f.docx", "f.doc"}) {
        SCOPED_TRACE(name);
        auto doc = New("宋体的中文 and Latin");
        auto font = doc->Range()->Font();
        font->Name("SimSun");
        font->Size(14.0f);
        font->Bold(True);
        font->Color(0x0000FF);  // red in the object model's 0x00BBGGRR
        const std::string path =
            SaveAs(doc, name, std::string(name).ends_with(".doc") ? format::Document97 : format::XmlDocument);
        doc->Close();
        auto back = Open(path);
        ASSERT_NE(back, nullptr);
        auto f = back->Paragraphs()->Item(1)->Range()->Font();
        EXPECT_EQ(f->Name(), "SimSun");
        EXPECT_FLOAT_EQ(f->Size(), 14.0f);
        EXPECT_EQ(f->Bold(), True);
        EXPECT_EQ(f->Color(), 0x0000FF);
        back->Close();
    }
}

TEST_F(OfficeDocuments, SaveThenReopenKeepsEdits) {
    auto doc = New("原文");
    const std::string path = SaveAs(doc, "s.docx", format::XmlDocument);
    doc->Close();
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    d->Range()->InsertAfter("，追加");
    EXPECT_EQ(d->Saved(), False);
    d->Save();
    EXPECT_EQ(d->Saved(), True);
    d->Close();
    auto again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(MainText(again), "原文，追加");
    again->Close();
}

// An open password: not without it, not with a wrong one, never a prompt; with it the text is there.
TEST_F(OfficeDocuments, OpenPasswordProtectsDocxAndDoc) {
    for (auto [name, fmt] : {std::pair{"p.docx", format::XmlDocument}, std::pair{"p.doc", format::Document97}}) {
        SCOPED_TRACE(name);
        auto doc = New("机密内容 secret");
        const std::string path = SaveAs(doc, name, fmt, "口令pw1");
        doc->Close();
        EXPECT_EQ(Open(path), nullptr);
        EXPECT_EQ(Open(path, "wrong"), nullptr);
        auto d = Open(path, "口令pw1");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(MainText(d), "机密内容 secret");
        EXPECT_EQ(d->HasPassword(), True);
        // Clearing the password and saving writes a file that opens without one.
        d->Password("");
        d->Save();
        d->Close();
        auto plain = Open(path);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(MainText(plain), "机密内容 secret");
        plain->Close();
    }
}

TEST_F(OfficeDocuments, PasswordSetOnOpenDocumentTakesEffectAtSave) {
    auto doc = New("正文");
    const std::string path = SaveAs(doc, "later.docx", format::XmlDocument);
    doc->Close();
    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    d->Password("新密码");
    d->Save();
    d->Close();
    EXPECT_EQ(Open(path), nullptr);
    auto ok = Open(path, "新密码");
    ASSERT_NE(ok, nullptr);
    ok->Close();
}

// A copy written with a new open password reads again with that password only, however often it is asked; a
// copy without one written in its place reads with any.
TEST_F(OfficeDocuments, CopyWithANewPasswordReadsAgainWithThatPasswordOnly) {
    for (auto [name, fmt] : {std::pair{"c.docx", format::XmlDocument}, std::pair{"c.doc", format::Document97}}) {
        SCOPED_TRACE(name);
        auto doc = New("副本内容");
        SaveAs(doc, name, fmt);
        const std::string copy = tmp / ("副本" + std::string(name));
        auto read = [&](const std::string& password) {
            OpenArgs a;
            a.FileName = copy;
            a.ReadOnly = True;
            a.PasswordDocument = password;
            return app->Documents()->FileInventory(a);
        };
        doc->Password("新口令");
        doc->SaveCopy(copy);
        EXPECT_FALSE(read("别的").read);
        EXPECT_FALSE(read("358").read);
        const Inventory right = read("新口令");
        ASSERT_TRUE(right.read);
        ASSERT_FALSE(right.paragraphs.empty());
        EXPECT_EQ(right.paragraphs.front(), "副本内容");
        EXPECT_FALSE(read("别的").read);
        doc->Password("");
        doc->SaveCopy(copy);
        EXPECT_TRUE(read("别的").read);
        doc->Close(savechanges::DoNotSave);
    }
}

// Damaged files give no document and the engine goes on with the next one.
TEST_F(OfficeDocuments, DamagedFilesGiveNoDocumentAndNextStillWorks) {
    auto good = New("好文档");
    const std::string goodPath = SaveAs(good, "good.docx", format::XmlDocument);
    good->Close();
    const std::string full = office_test::ReadFile(goodPath);
    std::mt19937 rng(7);
    std::string noise(4000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    struct Bad {
        const char* name;
        std::string bytes;
    } bad[] = {{"random.docx", noise},
               {"empty.docx", ""},
               {"truncated.docx", full.substr(0, full.size() / 2)},
               {"random.doc", noise},
               {"random.rtf", noise}};
    const int starts = app->EngineStarts();
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        office_test::WriteFile(tmp / b.name, b.bytes);
        EXPECT_EQ(Open(tmp / b.name), nullptr);
        auto next = Open(goodPath);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(MainText(next), "好文档");
        next->Close();
    }
    EXPECT_EQ(app->EngineStarts(), starts);  // refused before the engine could trip over them
}

// Files whose bytes say what they are, whatever their name: a Word 1 or Word 2 file (its own header, no compound
// file) goes to the engine, which reads it; an OpenDocument text named as a Word file is refused with an error
// that says so (its save would put a Word file in its place); bytes nobody reads give no document.
TEST_F(OfficeDocuments, OldWordFilesOpenAndAnOpenDocumentUnderAWordNameSaysWhatItIs) {
    // The smallest file of the old kind: the header and one paragraph of text where the header puts it.
    auto oldWord = [](unsigned char id0, unsigned char id1, unsigned char fib) {
        std::string b(1024, '\0');
        b[0] = static_cast<char>(id0), b[1] = static_cast<char>(id1), b[2] = static_cast<char>(fib);
        auto put = [&](size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
        };
        const std::string text = "Hello\r";
        b.replace(0x80, text.size(), text);
        put(0x18, 0x80), put(0x1C, 0x80 + static_cast<std::uint32_t>(text.size())), put(0x20, 1024);
        put(0x34, static_cast<std::uint32_t>(text.size()));
        return b;
    };
    office_test::WriteFile(tmp / "word1.doc", oldWord(0x9B, 0xA5, 0x21));
    office_test::WriteFile(tmp / "word2.doc", oldWord(0xDB, 0xA5, 0x2D));
    office_test::WriteFile(tmp / "noise.doc", oldWord(0x9A, 0xA5, 0x21));
    // An OpenDocument package: its "mimetype" member first and stored, as every such package has it.
    const std::filesystem::path parts = tmp.path() / "odt-parts";
    std::filesystem::create_directories(parts);
    office_test::WriteFile((parts / "mimetype").string(), "application/vnd.oasis.opendocument.text");
    office_test::WriteFile((parts / "content.xml").string(),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                           "<office:body><office:text><text:p>开放文档</text:p></office:text></office:body>"
                           "</office:document-content>");
    const std::string odt = tmp / "开放文档.docx";
    testing_support::ShellOutput("cd '" + parts.string() + "' && zip -q -X -0 '" + odt + "' mimetype && zip -q -X '" +
                                 odt + "' content.xml");
    ASSERT_EQ(office_test::ReadFile(odt).substr(30, 8), "mimetype");

    for (const char* name : {"word1.doc", "word2.doc"}) {
        SCOPED_TRACE(name);
        auto doc = Open(tmp / name);
        ASSERT_NE(doc, nullptr);
        doc->Close(savechanges::DoNotSave);
    }
    EXPECT_EQ(Open(tmp / "noise.doc"), nullptr);
    try {
        Open(odt);
        FAIL() << "an OpenDocument text opened as a Word file";
    } catch (const word::Error& e) {
        EXPECT_EQ(e.Number(), errnum::OpenDocumentInside);
    }
    EXPECT_EQ(office_test::ReadFile(odt).substr(38, 39), "application/vnd.oasis.opendocument.text");
}

// A package whose XML declares a document type never reaches the engine: Word refuses such a file, and the
// entities it may name must never be resolved. Refused on open and on insert alike, so a merge names the
// document instead of silently leaving it out; a prolog without one opens.
TEST_F(OfficeDocuments, PackagesDeclaringADocumentTypeAreRefusedToOpenAndToInsert) {
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const std::string body = "<w:document " + ns + "><w:body><w:p><w:r><w:t>正文&amp;</w:t></w:r></w:p></w:body></w:document>";
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    const std::string relsXml =
        word::office::ReadPackageMember(testing_support::HandMadeDocx(tmp / "rels.source.docx", ""), "_rels/.rels")
            .value();
    struct Case {
        const char* name;
        const char* member;
        std::string xml;
        bool refused;
    } cases[] = {
        {"plain.docx", "word/document.xml", decl + "<!-- made by hand -->" + body, false},
        {"entity.docx", "word/document.xml", decl + "<!DOCTYPE w:document [<!ENTITY e \"x\">]>" + body, true},
        {"external.docx", "word/document.xml",
         decl + "<!DOCTYPE w:document [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>" + body, true},
        {"after-comment.docx", "word/document.xml", decl + "<!--\n-->\n<?pi x?><!DOCTYPE w:document>" + body, true},
        {"rels.docx", "_rels/.rels", decl + "<!DOCTYPE Relationships>" + relsXml.substr(relsXml.find("<Rel")), true},
        {"utf16.docx", "word/document.xml",
         utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE w:document>" + body), true},
    };
    auto target = New("目标");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testing_support::HandMadeDocx(tmp / c.name, testing_support::Para("正文"));
        ASSERT_TRUE(word::office::ReplacePackageMember(path, c.member, c.xml));
        EXPECT_EQ(word::office::PackageDeclaresDocumentType(path), c.refused);
        auto d = Open(path);
        EXPECT_EQ(d == nullptr, c.refused);
        if (d) d->Close();
        target->Activate();
        app->Selection()->EndKey(unit::Story);
        InsertFileArgs a;
        a.FileName = path;
        const std::string before = MainText(target);
        if (c.refused) {
            EXPECT_THROW(app->Selection()->InsertFile(a), word::Error);
            EXPECT_EQ(MainText(target), before);
        } else {
            app->Selection()->InsertFile(a);
            EXPECT_NE(MainText(target).find("正文&"), std::string::npos) << MainText(target);
        }
    }
    InsertFileArgs fixture;
    fixture.FileName = (office_test::FixtureDocuments() / "ExternalEntityInText.docx").string();
    EXPECT_THROW(app->Selection()->InsertFile(fixture), word::Error);
    target->Close(savechanges::DoNotSave);
}

TEST_F(OfficeDocuments, PdfAndFormatConversionsWriteFiles) {
    auto doc = New("转换为PDF");
    const std::string docx = SaveAs(doc, "c.docx", format::XmlDocument);
    SaveAsArgs pdf;
    pdf.FileName = tmp / "c.pdf";
    pdf.FileFormat = 17;
    doc->SaveAs(pdf);
    EXPECT_EQ(office_test::ReadFile(*pdf.FileName).substr(0, 5), "%PDF-");
    EXPECT_EQ(doc->FullName(), docx);  // a PDF is an export; the document keeps its file
    const std::string rtf = SaveAs(doc, "c.rtf", format::Rtf);
    EXPECT_EQ(office_test::ReadFile(rtf).substr(0, 5), "{\\rtf");
    EXPECT_EQ(doc->FullName(), rtf);
    doc->Close();
    EXPECT_THROW(SaveAs(New("x"), "bad.xyz", 99), word::Error);
}

// Replace all: plain with the match flags, wildcards with groups, text boxes through their shapes.
TEST_F(OfficeDocuments, ReplaceAllInMainTextAndTextBoxes) {
    auto doc = New("张三和李四。Apple apple APPLE。\r日期2024-05-06，张三");
    EXPECT_EQ(ReplaceAll(doc, "张三", "王五"), True);
    EXPECT_EQ(ReplaceAll(doc, "apple", "pear", false, true), True);
    EXPECT_EQ(ReplaceAll(doc, "([0-9]{4})-([0-9]{2})-([0-9]{2})", "\\1年\\2月\\3日", true), True);
    EXPECT_EQ(ReplaceAll(doc, "不存在", "x"), False);
    EXPECT_EQ(MainText(doc), "王五和李四。Apple pear APPLE。\r日期2024年05月06日，王五");

    auto box = doc->Shapes()->AddTextbox(textorientation::Horizontal, 10, 10, 200, 50, nullptr);
    box->TextFrame()->TextRange()->Text("框内李四");
    const std::string path = SaveAs(doc, "r.docx", format::XmlDocument);
    doc->Close();

    auto d = Open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ReplaceAll(d, "李四", "赵六"), True);
    EXPECT_EQ(MainText(d), "王五和赵六。Apple pear APPLE。\r日期2024年05月06日，王五");
    int boxes = 0;
    for (long i = 1; i <= d->Shapes()->Count(); ++i) {
        auto s = d->Shapes()->Item(i);
        const long type = s->Type();
        if ((type == shape::AutoShape || type == shape::Freeform || type == shape::TextBox) &&
            s->TextFrame()->HasText()) {
            ++boxes;
            s->Select();
            auto f = app->Selection()->Find();
            f->Text("李四");
            f->Replacement()->Text("赵六");
            f->Wrap(wrap::Continue);
            FindExecuteArgs a;
            a.Replace = replace::All;
            EXPECT_EQ(f->Execute(a), True);
            EXPECT_NE(s->TextFrame()->TextRange()->Text().find("框内赵六"), std::string::npos);
        }
    }
    EXPECT_EQ(boxes, 1);
    d->Close();
}

// Replace over the main text leaves text boxes and headers holding the same word as they were, however many
// matches the main text has.
TEST_F(OfficeDocuments, ReplaceAllOfTheMainTextLeavesBoxesAndHeaders) {
    const auto src = office_test::FixtureDocuments() / "Headers.docx";
    const auto path = tmp.path() / "headers.docx";
    std::filesystem::copy_file(src, path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    auto doc = Open(path.string());
    ASSERT_NE(doc, nullptr);
    doc->Range()->InsertAfter("Section A, Section B, Section C");
    auto box = doc->Shapes()->AddTextbox(textorientation::Horizontal, 10, 10, 200, 50, nullptr);
    box->TextFrame()->TextRange()->Text("Section in a box");
    EXPECT_EQ(ReplaceAll(doc, "Section", "节"), True);
    const std::string text = MainText(doc);  // the file's own empty paragraphs come first
    EXPECT_NE(text.find("节 A, 节 B, 节 C"), std::string::npos) << text;
    EXPECT_EQ(text.find("Section"), std::string::npos) << text;
    EXPECT_EQ(box->TextFrame()->TextRange()->Text().rfind("Section in a box", 0), 0u);
    doc->Save();
    doc->Close();

    // The headers are read from the saved package itself.
    std::string headers;
    const std::string cmd = "unzip -p '" + path.string() + "' 'word/header*.xml'";
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) headers.append(buf, n);
        ::pclose(p);
    }
    for (const char* h : {"Section 1", "Section 2", "Section 3"}) EXPECT_NE(headers.find(h), std::string::npos) << h;
    EXPECT_EQ(headers.find("节"), std::string::npos);
}

// A tracked deletion is no part of the document's text: a replace passes over the matches inside it in every
// format that keeps one, and the deletion stays whole. Read back through a separate engine process.
TEST_F(OfficeDocuments, ReplacePassesOverTrackedDeletionsInEveryFormat) {
    namespace ts = testing_support;
    const std::string body =
        "<w:p><w:r><w:t xml:space=\"preserve\">留下QZXJ甲 </w:t></w:r><w:del w:id=\"1\" w:author=\"审阅\" "
        "w:date=\"2020-01-01T00:00:00Z\"><w:r><w:delText>删去QZXJ乙</w:delText></w:r></w:del><w:r><w:t "
        "xml:space=\"preserve\"> 其后QZXJ丙</w:t></w:r></w:p>";
    const std::string docx = ts::HandMadeDocx(tmp.path() / "删除.docx", body);
    {
        auto d = Open(docx);
        ASSERT_NE(d, nullptr);
        SaveAs(d, "删除.doc", format::Document97);
        d->Close(savechanges::DoNotSave);
        d = Open(docx);
        SaveAs(d, "删除.rtf", format::Rtf);
        d->Close(savechanges::DoNotSave);
    }
    const std::filesystem::path out = tmp.path() / "readback";
    std::filesystem::create_directories(out);
    for (const char* ext : {".docx", ".doc", ".rtf"}) {
        SCOPED_TRACE(ext);
        const std::string path = tmp / (std::string("删除") + ext);
        auto doc = Open(path);
        ASSERT_NE(doc, nullptr);
        ReplaceAll(doc, "QZXJ", "##");
        doc->Save();
        doc->Close();
        std::filesystem::copy_file(path, out / (std::string("in") + (ext + 1) + ext));
    }
    ts::ShellOutput("cd '" + out.string() + "' && soffice -env:UserInstallation=file://" +
                    (tmp.path() / "readback-profile").string() +
                    " --headless --norestore --convert-to 'docx:MS Word 2007 XML' --outdir conv indocx.docx indoc.doc "
                    "inrtf.rtf >/dev/null 2>&1");
    for (const char* name : {"indocx", "indoc", "inrtf"}) {
        SCOPED_TRACE(name);
        const std::string xml = ts::PackagePart((out / "conv" / (std::string(name) + ".docx")).string(), "word/document.xml");
        ASSERT_FALSE(xml.empty());
        const std::string text = ts::PartText(xml);
        EXPECT_NE(text.find("留下##甲"), std::string::npos) << text;
        EXPECT_NE(text.find("其后##丙"), std::string::npos) << text;
        EXPECT_EQ(text.find("QZXJ"), std::string::npos) << text;
        EXPECT_EQ(text.find("删去"), std::string::npos) << text;  // nothing of the deletion became plain text
        std::string deleted;  // the deletion whole, as deleted text (the engine may write it in pieces)
        for (size_t at = 0; (at = xml.find("<w:delText>", at)) != std::string::npos; at += 11)
            deleted += xml.substr(at + 11, xml.find("</w:delText>", at) - at - 11);
        EXPECT_EQ(deleted, "删去QZXJ乙") << xml;
    }
}

// Where a package keeps text of its main story apart from its paragraphs: a framed paragraph (a frame to the
// engine), a block content control in a table cell. A replace over the main text and then over each text-bearing shape
// (as the content replace does it) reaches every match there. Read back from the saved package.
TEST_F(OfficeDocuments, ReplaceReachesFramedParagraphsAndControlsInTables) {
    namespace ts = testing_support;
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"framed", "<w:p><w:pPr><w:framePr w:w=\"3000\" w:h=\"600\" w:hSpace=\"180\" w:wrap=\"around\" "
                   "w:vAnchor=\"text\" w:hAnchor=\"margin\" w:y=\"1\"/></w:pPr><w:r><w:t>框QZXJ</w:t></w:r></w:p>" +
                       ts::Para("正文")},
        {"control", "<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" "
                    "w:type=\"dxa\"/></w:tcPr><w:sdt><w:sdtPr><w:id w:val=\"7\"/></w:sdtPr><w:sdtContent><w:p><w:r>"
                    "<w:t>控件QZXJ</w:t></w:r></w:p></w:sdtContent></w:sdt></w:tc></w:tr></w:tbl>" +
                        ts::Para("正文")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ts::HandMadeDocx(tmp.path() / (std::string(c.name) + ".docx"), c.body);
        auto doc = Open(path);
        ASSERT_NE(doc, nullptr);
        ReplaceAll(doc, "QZXJ", "##");
        auto shapes = doc->Shapes();
        for (long i = 1; i <= shapes->Count(); ++i) {
            auto shape = shapes->Item(i);
            const long t = shape->Type();
            if ((t != shape::AutoShape && t != shape::TextBox) || !shape->TextFrame()->HasText()) continue;
            shape->Select();
            ReplaceAll(doc, "QZXJ", "##");
        }
        doc->Save();
        doc->Close();
        const std::string xml = ts::PackagePart(path, "word/document.xml");
        EXPECT_EQ(xml.find("QZXJ"), std::string::npos) << xml;
        EXPECT_NE(xml.find("##"), std::string::npos) << xml;
    }
}

TEST_F(OfficeDocuments, BadWildcardPatternIsAnError) {
    auto doc = New("text");
    EXPECT_THROW(ReplaceAll(doc, "([a-z]", "x", true), word::Error);
    EXPECT_EQ(MainText(doc), "text");
    doc->Close();
}

TEST_F(OfficeDocuments, SelectionMovesAndEditsAsTheRunUsesThem) {
    auto doc = New("abc\rdef");
    doc->Activate();
    auto sel = app->Selection();
    sel->WholeStory();
    EXPECT_EQ(sel->Text(), "abc\rdef");
    EXPECT_EQ(sel->MoveLeft(), 1);  // collapses to the start
    EXPECT_EQ(sel->Start(), 0);
    EXPECT_EQ(sel->End(), 0);
    sel->EndKey(unit::Story);
    EXPECT_EQ(sel->Start(), 7);
    // The closing save's touch: a blank typed and taken back leaves the text as it was.
    sel->MoveRight();
    sel->MoveLeft();
    sel->InsertAfter(" ");
    sel->TypeBackspace();
    EXPECT_EQ(MainText(doc), "abc\rdef");
    sel->HomeKey(unit::Story);
    sel->TypeText("X");
    EXPECT_EQ(MainText(doc), "Xabc\rdef");
    EXPECT_EQ(doc->Range()->Characters()->Count(), 9);
    doc->Close();
}

// A document opened from a file that begins with a table: its selection, not moved yet, stands in the first
// cell, where text typed there is saved (read from the package).
TEST_F(OfficeDocuments, TextTypedAtTheStartOfAFreshDocumentThatBeginsWithATableGoesIntoItsFirstCell) {
    namespace ts = testing_support;
    const std::string path =
        ts::HandMadeDocx(tmp / "表在前.docx", "<w:tbl><w:tr><w:tc>" + ts::Para("格一") + "</w:tc><w:tc>" +
                                                  ts::Para("格二") + "</w:tc></w:tr></w:tbl>" + ts::Para("正文"));
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->Activate();
    auto sel = app->Selection();
    sel->HomeKey(unit::Story);
    sel->TypeText("前");
    doc->Save();
    doc->Close();
    const std::string body = ts::PackagePart(path, "word/document.xml");
    const auto cell = body.find("格一"), table = body.find("</w:tbl>");
    ASSERT_NE(cell, std::string::npos);
    ASSERT_NE(table, std::string::npos);
    const auto typed = body.find("前");
    EXPECT_LT(typed, cell) << body;
    EXPECT_LT(body.rfind("<w:tc>", typed), typed) << "typed outside the first cell";
    EXPECT_EQ(body.find("前", typed + 1), std::string::npos);
}

TEST_F(OfficeDocuments, ProtectionRoundTripsAndWrongPasswordNeverUnprotects) {
    const auto fx = office_test::FixtureDocuments();
    std::filesystem::copy_file(fx / "protected_sample.docx", tmp / "protected.docx");
    std::filesystem::permissions(tmp / "protected.docx", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    auto p = Open(tmp / "protected.docx");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ProtectionType(), protection::AllowOnlyReading);
    EXPECT_THROW(p->Unprotect(std::string("wrong")), word::Error);
    EXPECT_EQ(p->ProtectionType(), protection::AllowOnlyReading);
    p->Close();

    auto doc = New("受保护");
    ProtectArgs a;
    a.Type = protection::AllowOnlyComments;
    doc->Protect(a);
    EXPECT_EQ(doc->ProtectionType(), protection::AllowOnlyComments);
    EXPECT_THROW(doc->Protect(a), word::Error);  // already protected
    const std::string path = SaveAs(doc, "prot.docx", format::XmlDocument);
    doc->Close();
    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ProtectionType(), protection::AllowOnlyComments);
    back->Unprotect(std::string());
    EXPECT_EQ(back->ProtectionType(), protection::None);
    back->Save();
    back->Close();
    auto open = Open(path);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->ProtectionType(), protection::None);
    open->Close();
}

TEST_F(OfficeDocuments, ReadOnlyRecommendedRoundTrips) {
    auto doc = New("建议只读");
    EXPECT_EQ(doc->ReadOnlyRecommended(), False);
    doc->ReadOnlyRecommended(True);
    const std::string path = SaveAs(doc, "ro.docx", format::XmlDocument);
    doc->Close();
    auto back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ReadOnlyRecommended(), True);
    back->Close();
}

// The shared real-world files: those that open give their text; the encrypted ones need their password.
TEST_F(OfficeDocuments, SharedFixturesOpenOrFailCleanly) {
    const auto shared = office_test::FixtureDocuments();
    ASSERT_TRUE(std::filesystem::exists(shared)) << shared;
    // Worked on as the run works on documents: writable copies in a writable folder.
    const auto fx = tmp.path() / "fixtures";
    std::filesystem::create_directories(fx);
    for (const auto& e : std::filesystem::directory_iterator(shared)) {
        // Only the documents: a lock file someone left beside them is not part of the set.
        if (!e.is_regular_file() || e.path().filename().string().front() == '.') continue;
        std::filesystem::copy_file(e.path(), fx / e.path().filename());
        std::filesystem::permissions(fx / e.path().filename(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    for (const char* name : {"DiffFirstPageHeadFoot.doc",
                             "DiffFirstPageHeadFoot.docx",
                             "SimpleHeadThreeColFoot.doc",
                             "HeaderFooterUnicode.docx",
                             "Headers.docx",
                             "headerPic.docx",
                             "header_image.doc",
                             "watermark.doc",
                             "hyperlink.doc",
                             "FieldCodes.docx",
                             "documentProperties.doc",
                             "documentProperties.docx",
                             "simple-table.doc",
                             "pictures_escher.doc",
                             "Word95.doc",
                             "empty.doc",
                             "SimpleMacro.docm",
                             "protected_sample.docx",
                             "documentProtection_readonly_no_password.docx",
                             "zero-length.docx"}) {
        SCOPED_TRACE(name);
        auto d = Open((fx / name).string());
        ASSERT_NE(d, nullptr);
        try {
            d->Range()->Text();
        } catch (const word::EngineLost& e) {
            // The engine itself may fall over on a file: that document is lost, and the loop goes on with the next
            // file on a new engine.
            ::testing::Test::RecordProperty(std::string("engine_lost_on_") + name, "yes");
        }
        d->Close();
    }
    // The engine falls over on this one at times, in the load or in reading its text: either way the document
    // is lost cleanly and the next one opens.
    try {
        if (auto d = Open((fx / "test-fields.doc").string())) {
            d->Range()->Text();
            d->Close();
        }
    } catch (const word::EngineLost&) {
    } catch (const word::Error& e) {
        // The load itself took the engine down: reported as such, never tried again.
        EXPECT_EQ(e.Number(), word::errnum::EngineGone) << e.Description();
    }
    auto after = Open((fx / "hyperlink.doc").string());
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(MainText(after).empty());
    after->Close();

    for (const char* name : {"PasswordProtected.doc", "password_password_cryptoapi.doc",
                             "bug53475-password-is-pass.docx", "ExternalEntityInText.docx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Open((fx / name).string()), nullptr);
    }
    EXPECT_EQ(Open((fx / "password_password_cryptoapi.doc").string(), "wrong"), nullptr);
    auto cryptoapi = Open((fx / "password_password_cryptoapi.doc").string(), "password");
    ASSERT_NE(cryptoapi, nullptr);
    EXPECT_FALSE(MainText(cryptoapi).empty());
    cryptoapi->Close();
}

TEST_F(OfficeDocuments, MembersNotMappedSayWhich) {
    auto doc = New("x");
    try {
        doc->Sections()->Item(1)->Headers()->Item(1)->Shapes()->AddTextbox(textorientation::Horizontal, 0, 0, 50, 20);
        FAIL();
    } catch (const word::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Shapes.AddTextbox"), std::string::npos);
    }
    // A file that is not there is an error, never a silent no-op that leaves the document as it was.
    doc->Activate();
    InsertFileArgs a;
    a.FileName = "/nonexistent/插入.docx";
    EXPECT_THROW(app->Selection()->InsertFile(a), word::Error);
    EXPECT_EQ(MainText(doc), "x");
    doc->Close();
}

}  // namespace

namespace {

// Fewer calls to the engine, same results: what the members keep or leave out must never show.
class OfficeFewerCalls : public OfficeDocuments {
protected:
    // A new document of two sections, "第一节" and "第二节", the second broken off on a new page.
    Ptr<Document> TwoSections() {
        auto doc = New("第一节");
        doc->Activate();
        auto sel = app->Selection();
        sel->EndKey(unit::Story);
        sel->InsertBreak(brk::SectionNextPage);
        sel->InsertAfter("第二节");
        return doc;
    }
};

// Whether a package may hold text outside its main text decides whether a replace-all over the main text can be
// left to the engine's one call, and whether its main text anchors a drawing whether there are shapes to count:
// a package with any such text or drawing says so.
TEST_F(OfficeFewerCalls, PackagesTellWhatStandsBesideTheirMainText) {
    const std::string body = SaveAs(New("只有正文 Apple"), "正文.docx", format::XmlDocument);
    auto boxed = New("正文 Apple");
    boxed->Shapes()
        ->AddTextbox(textorientation::Horizontal, 50, 50, 200, 60)
        ->TextFrame()
        ->TextRange()
        ->Text("框 Apple");
    const std::string box = SaveAs(boxed, "文本框.docx", format::XmlDocument);
    struct Case {
        std::string path;
        bool may;
        int drawings;  // -1: not looked for once the text beside the main text was found
        int anchors = -1;  // what stands in the main text beside its characters (-1: not asserted)
    };
    const std::string fixtures = office_test::FixtureDocuments().string();
    const Case cases[] = {
        {body, false, false, false},
        {box, true, true, true},
        {fixtures + "/Headers.docx", true, -1},
        {fixtures + "/HeaderFooterUnicode.docx", true, -1},
        {fixtures + "/DiffFirstPageHeadFoot.docx", true, -1},
        {tmp / "none.docx", true, true},  // no package at all: assumed
        {testing_support::HandMadeDocx(tmp / "正文手写.docx", testing_support::Para("正文 Apple")), false, false, false},
        {testing_support::HandMadeDocx(tmp / "图片.docx", "<w:p><w:r><w:drawing/></w:r></w:p>"), false, true, true},
        {testing_support::HandMadeDocx(tmp / "域.docx", "<w:p><w:fldSimple w:instr=\"PAGE\"/></w:p>"), false, false, true},
        {testing_support::HandMadeDocx(tmp / "分节.docx", "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" +
                                                             testing_support::Para("二节")),
         false, false, true},
        {testing_support::HandMadeDocx(tmp / "书签.docx", "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"b\"/>"
                                                             "<w:bookmarkEnd w:id=\"1\"/></w:p>"),
         false, false, false},
        {testing_support::HandMadeDocx(
             tmp / "删除.docx", testing_support::Para("留下") +
                                    "<w:p><w:del w:id=\"1\" w:author=\"a\"><w:r><w:delText>删掉 Apple</w:delText>"
                                    "</w:r></w:del></w:p>"),
         true, false},  // the search reads deleted text too
        {testing_support::HandMadeDocx(tmp / "浮动表格.docx",
                                       "<w:tbl><w:tblPr><w:tblpPr w:tblpX=\"2000\" w:tblpY=\"2000\"/></w:tblPr>"
                                       "<w:tr><w:tc>" +
                                           testing_support::Para("表内 Apple") + "</w:tc></w:tr></w:tbl>" +
                                           testing_support::Para("正文")),
         true, false, true},
    };
    for (const Case& c : cases) {
        const office::PackageText t = office::ScanPackageText(c.path);
        EXPECT_EQ(t.textBesideBody, c.may) << c.path;
        if (c.drawings >= 0) EXPECT_EQ(t.drawings, c.drawings == 1) << c.path;
        if (c.anchors >= 0) EXPECT_EQ(t.anchors, c.anchors == 1) << c.path;
    }
    // The drawings of headers and footers, and the sections the main text declares, are read even where text
    // beside the main text was found first.
    namespace ts = testing_support;
    auto withHeader = [&](const char* name, const std::string& header, const std::string& body) {
        ts::PackageParts parts;
        parts.document = body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
        parts.rels = ts::Rel("rIdH", "header", "header1.xml");
        parts.parts = {{"word/header1.xml", ts::WordPart("w:hdr", header)}};
        return ts::HandMadePackage(tmp / name, parts);
    };
    const std::string twoSections = "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + ts::Para("二节");
    struct HeaderCase {
        std::string path;
        bool headerDrawings;
        int sections;
        int tables = -1;  // a table may stand in any story (-1: not asserted)
    };
    const std::string tableOf = "<w:tbl><w:tr><w:tc>" + ts::Para("格") + "</w:tc></w:tr></w:tbl>";
    auto withNote = [&](const char* name, const std::string& header, const std::string& note) {
        ts::PackageParts parts;
        parts.document = ts::Para("正文") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
        parts.rels = ts::Rel("rIdH", "header", "header1.xml") + ts::Rel("rIdN", "footnotes", "footnotes.xml");
        parts.parts = {{"word/header1.xml", ts::WordPart("w:hdr", header)},
                       {"word/footnotes.xml", ts::WordPart("w:footnotes", "<w:footnote w:id=\"1\">" + note +
                                                                              "</w:footnote>")}};
        return ts::HandMadePackage(tmp / name, parts);
    };
    const HeaderCase headerCases[] = {
        {body, false, 1, 0},
        {withHeader("页眉文字.docx", ts::Para("页眉"), ts::Para("正文")), false, 1, 0},
        {withHeader("页眉表格.docx", tableOf, ts::Para("正文")), false, 1, 1},
        {withHeader("正文表格.docx", ts::Para("页眉"), tableOf + ts::Para("正文")), false, 1, 1},
        {withHeader("外来块.docx", ts::Para("页眉"), "<w:altChunk r:id=\"rIdA\"/>" + ts::Para("正文")), false, 1, 1},
        // Text beside the main text found in the header first: a note read or passed over still tells.
        {withNote("脚注表格.docx", ts::Para("页眉"), tableOf), false, 1, 1},
        {withHeader("页眉图片.docx", "<w:p><w:r><w:drawing/></w:r></w:p>", twoSections), true, 2},
        {withHeader("页眉水印.docx", "<w:p><w:r><w:pict/></w:r></w:p>", ts::Para("正文")), true, 1},
        {withHeader("页眉图文框.docx", "<w:p><w:pPr><w:framePr w:w=\"2000\"/></w:pPr></w:p>", twoSections), true, 2},
        {tmp / "none.docx", true, 0, 1},
    };
    for (const HeaderCase& c : headerCases) {
        const office::PackageText t = office::ScanPackageText(c.path);
        EXPECT_EQ(t.headerDrawings, c.headerDrawings) << c.path;
        EXPECT_EQ(t.sections, c.sections) << c.path;
        if (c.tables >= 0) EXPECT_EQ(t.tables, c.tables == 1) << c.path;
    }
    // Deletions the main text tracks, or changes tracked: known only where the settings were read, also after a
    // header's text was found first.
    auto withSettings = [&](const char* name, const std::string& settings, const std::string& body) {
        ts::PackageParts parts;
        parts.document = body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
        parts.rels = ts::Rel("rIdH", "header", "header1.xml") + ts::Rel("rIdS", "settings", "settings.xml");
        parts.parts = {{"word/header1.xml", ts::WordPart("w:hdr", ts::Para("页眉"))},
                       {"word/settings.xml", ts::WordPart("w:settings", settings)}};
        return ts::HandMadePackage(tmp / name, parts);
    };
    const std::pair<std::string, bool> deletionCases[] = {
        {body, false},
        {withSettings("未修订.docx", "<w:zoom w:percent=\"100\"/>", ts::Para("正文")), false},
        {withSettings("修订中.docx", "<w:trackRevisions/>", ts::Para("正文")), true},
        {withSettings("有删除.docx", "",
                      "<w:p><w:del w:id=\"1\" w:author=\"a\"><w:r><w:delText>删</w:delText></w:r></w:del></w:p>"),
         true},
        {withSettings("有移走.docx", "",
                      "<w:p><w:moveFrom w:id=\"1\" w:author=\"a\"><w:r><w:t>移</w:t></w:r></w:moveFrom></w:p>"),
         true},
        {withHeader("无设置.docx", ts::Para("页眉"), ts::Para("正文")), true},
        {tmp / "none.docx", true},
    };
    for (const auto& [path, deletions] : deletionCases) EXPECT_EQ(office::ScanPackageText(path).deletions, deletions) << path;
    // Note marks in the main text: footnotes and endnotes alike; assumed where the main part was not read.
    const std::pair<std::string, bool> noteCases[] = {
        {body, false},
        {withNote("脚注.docx", ts::Para("页眉"), ts::Para("脚注")), false},  // a note part alone marks nothing
        {ts::HandMadeDocx(tmp / "脚注标记.docx", "<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"), true},
        {ts::HandMadeDocx(tmp / "尾注标记.docx", "<w:p><w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>"), true},
        {tmp / "none.docx", true},
    };
    for (const auto& [path, notes] : noteCases) EXPECT_EQ(office::ScanPackageText(path).notes, notes) << path;
}

// Shapes counted without the engine where the package shows the main text anchors none; counted by the
// engine once one may have been added.
TEST_F(OfficeFewerCalls, ShapesCountedByTheEngineOnlyWhereThereMayBeSome) {
    const std::string body = SaveAs(New("正文"), "正文.docx", format::XmlDocument);
    auto boxed = New("正文");
    boxed->Shapes()->AddTextbox(textorientation::Horizontal, 50, 50, 200, 60)->TextFrame()->TextRange()->Text("框");
    const std::string box = SaveAs(boxed, "文本框.docx", format::XmlDocument);
    app->Documents()->Item(2)->Close(savechanges::DoNotSave);
    app->Documents()->Item(1)->Close(savechanges::DoNotSave);
    auto plain = Open(body);
    ASSERT_TRUE(plain);
    const std::uint64_t trips = app->EngineRoundTrips();
    EXPECT_EQ(plain->Shapes()->Count(), 0);
    EXPECT_EQ(app->EngineRoundTrips(), trips);
    plain->Shapes()->AddTextbox(textorientation::Horizontal, 50, 50, 200, 60);
    EXPECT_EQ(plain->Shapes()->Count(), 1);
    auto withBox = Open(box);
    ASSERT_TRUE(withBox);
    EXPECT_EQ(withBox->Shapes()->Count(), 1);
    // The same for the shapes of the headers and footers: none asked for while the package shows none, and the
    // one added counted.
    const std::string header = SaveAs(New("正文"), "页眉.docx", format::XmlDocument);
    auto headed = Open(header);
    ASSERT_TRUE(headed);
    auto headerShapes = [&] { return headed->Sections()->Item(1)->Headers()->Item(1)->Shapes(); };
    headerShapes();
    const std::uint64_t before = app->EngineRoundTrips();
    EXPECT_EQ(headerShapes()->Count(), 0);
    EXPECT_LE(app->EngineRoundTrips() - before, 2u);
    headerShapes()->AddTextEffect(0, "水印", "宋体", 20, word::False, word::False, 0, 0);
    EXPECT_EQ(headerShapes()->Count(), 1);
}

// A document that had nothing outside its main text when loaded gets a text box: a replace over the main text
// leaves the box alone, as it does in any document with a box.
TEST_F(OfficeFewerCalls, TextAddedOutsideTheMainTextAfterTheLoadIsLeftAlone) {
    const std::string path = SaveAs(New("正文 Apple"), "正文.docx", format::XmlDocument);
    auto doc = Open(path);
    ASSERT_TRUE(doc);
    doc->Shapes()->AddTextbox(textorientation::Horizontal, 50, 50, 200, 60)->TextFrame()->TextRange()->Text("框 Apple");
    EXPECT_EQ(ReplaceAll(doc, "Apple", "Pear"), True);
    EXPECT_EQ(MainText(doc), "正文 Pear");
    std::string boxText = doc->Shapes()->Item(1)->TextFrame()->TextRange()->Text();
    if (!boxText.empty() && boxText.back() == '\r') boxText.pop_back();
    EXPECT_EQ(boxText, "框 Apple");
}

// Marked changed without a call to the engine: the save in place writes all the same, and Saved reads it back.
TEST_F(OfficeFewerCalls, MarkedChangedIsSavedWithoutAnEdit) {
    const std::string path = SaveAs(New("正文"), "标记.docx", format::XmlDocument);
    app->Documents()->Item(1)->Close(savechanges::DoNotSave);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(path, old);
    auto doc = Open(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Saved(), True);
    const std::uint64_t trips = app->EngineRoundTrips();
    doc->Saved(False);
    EXPECT_EQ(app->EngineRoundTrips(), trips);
    EXPECT_EQ(doc->Saved(), False);
    doc->Save();
    EXPECT_EQ(doc->Saved(), True);
    EXPECT_GT(std::filesystem::last_write_time(path), old);
    doc->Saved(False);
    doc->Saved(True);
    EXPECT_EQ(doc->Saved(), True);
}

// The protection members read the document once; a protection set or lifted afterwards is read again.
TEST_F(OfficeFewerCalls, ProtectionReadOnceAndAgainAfterAChange) {
    const std::string path = SaveAs(New("正文"), "保护.docx", format::XmlDocument);
    app->Documents()->Item(1)->Close(savechanges::DoNotSave);
    auto doc = Open(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->ProtectionType(), protection::None);
    const std::uint64_t trips = app->EngineRoundTrips();
    EXPECT_EQ(doc->ProtectionType(), protection::None);
    EXPECT_EQ(doc->ReadOnlyRecommended(), False);
    EXPECT_EQ(app->EngineRoundTrips(), trips);
    ProtectArgs p;
    p.Type = protection::AllowOnlyFormFields;
    p.Password = "pw";
    doc->Protect(p);
    EXPECT_EQ(doc->ProtectionType(), protection::AllowOnlyFormFields);
    doc->Unprotect("pw");
    EXPECT_EQ(doc->ProtectionType(), protection::None);
    doc->ReadOnlyRecommended(True);
    EXPECT_EQ(doc->ReadOnlyRecommended(), True);
}

// The protection members of a package whose settings, extended properties and custom properties ask for no
// protection and no read-only opening are answered without the engine; any of these, and any member that sets
// one, has them read from the engine.
TEST_F(OfficeFewerCalls, ProtectionKnownFromThePackageOnlyWhereItAsksForNone) {
    using testing_support::HandMadePackage;
    using testing_support::Rel;
    const std::string settings = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings ") +
                                 testing_support::WordNamespaces() + ">";
    auto withSettings = [&](const char* name, const std::string& inner) {
        return HandMadePackage(tmp / name, {testing_support::Para("正文") + "<w:sectPr/>",
                                            Rel("rId5", "settings", "settings.xml"),
                                            {{"word/settings.xml", settings + inner + "</w:settings>"}}});
    };
    auto recommended = New("建议只读");
    recommended->ReadOnlyRecommended(True);
    struct Case {
        std::string path;
        long type, readOnly;
        bool withoutEngine;
    } cases[] = {
        {withSettings("无保护.docx", "<w:zoom w:percent=\"100\"/>"), protection::None, False, true},
        {withSettings("窗体.docx", "<w:documentProtection w:edit=\"forms\" w:enforcement=\"1\"/>"),
         protection::AllowOnlyFormFields, False, false},
        {withSettings("建议.docx", "<w:writeProtection w:recommended=\"1\"/>"), protection::None, True, false},
        // Written by the engine: it keeps "open read-only" in the extended properties.
        {SaveAs(recommended, "引擎建议只读.docx", format::XmlDocument), protection::None, True, false},
    };
    for (const Case& c : cases) {
        auto doc = Open(c.path);
        ASSERT_TRUE(doc) << c.path;
        const std::uint64_t trips = app->EngineRoundTrips();
        EXPECT_EQ(doc->ProtectionType(), c.type) << c.path;
        EXPECT_EQ(doc->ReadOnlyRecommended(), c.readOnly) << c.path;
        EXPECT_EQ(app->EngineRoundTrips() == trips, c.withoutEngine) << c.path;
        // Changed through the members: read back as set, not as the package said.
        doc->ReadOnlyRecommended(c.readOnly == True ? False : True);
        EXPECT_EQ(doc->ReadOnlyRecommended(), c.readOnly == True ? False : True) << c.path;
        doc->Close(savechanges::DoNotSave);
    }
}

// A new document's page setup is its default page style's, read and written; after a section break it covers
// every section.
TEST_F(OfficeFewerCalls, NewDocumentsPageSetupFollowsASectionAdded) {
    auto doc = app->Documents()->Add();
    doc->PageSetup()->LeftMargin(50);
    EXPECT_NEAR(doc->PageSetup()->LeftMargin(), 50, 0.1);
    doc->Range()->InsertAfter("第一节");
    auto sel = app->Selection();
    sel->EndKey(unit::Story);
    sel->InsertBreak(brk::SectionNextPage);
    sel->InsertAfter("第二节");
    const long sections = doc->Sections()->Count();
    ASSERT_GE(sections, 2);
    doc->PageSetup()->LeftMargin(80);
    EXPECT_NEAR(doc->PageSetup()->LeftMargin(), 80, 0.1);
    for (long i = 1; i <= sections; ++i) EXPECT_NEAR(doc->Sections()->Item(i)->PageSetup()->LeftMargin(), 80, 0.1) << i;
}

// What a count learns of a page number stays with that field; each count still sees every number added since and
// none of those emptied out with their footer's text, and counts only the footer asked about.
TEST_F(OfficeFewerCalls, PageNumbersCountedAfterEachChangeOfTheirFooters) {
    auto doc = TwoSections();
    auto sel = app->Selection();
    auto footer = [&](long k) { return doc->Sections()->Item(k)->Footers()->Item(headerfooter::Primary); };
    footer(2)->LinkToPrevious(False);
    auto add = [&](long k, long align) { footer(k)->PageNumbers()->Add(align, True); };
    struct Step {
        const char* what;
        std::function<void()> run;
        long first, second;
    };
    const Step steps[] = {
        {"none yet", [] {}, 0, 0},
        {"one in the first", [&] { add(1, pagenumber::Center); }, 1, 0},
        {"another in the first", [&] { add(1, pagenumber::Right); }, 2, 0},
        {"one in the second", [&] { add(2, pagenumber::Left); }, 2, 1},
        {"the first emptied through the selection",
         [&] {
             doc->Sections()->Item(1)->Range()->Select();
             doc->ActiveWindow()->ActivePane()->View()->SeekView(seek::CurrentPageFooter);
             sel->WholeStory();
             sel->Text("");
         },
         0, 1},
        {"one again in the first", [&] { add(1, pagenumber::Center); }, 1, 1},
        {"the second emptied through its range", [&] { footer(2)->Range()->Text(""); }, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(footer(1)->PageNumbers()->Count(), step.first);
        EXPECT_EQ(footer(2)->PageNumbers()->Count(), step.second);
    }
    const std::string path = SaveAs(doc, "numbers.docx", format::XmlDocument);
    doc->Close(savechanges::DoNotSave);
    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(footer(1)->PageNumbers()->Count(), 1);
    EXPECT_EQ(footer(2)->PageNumbers()->Count(), 0);
}

// A page number goes into a paragraph of its own at the end of its footer, aligned as asked (inside and outside
// as left and right); the paragraphs before it keep their own alignment, in the document and in its saved file.
TEST_F(OfficeFewerCalls, PageNumberAlignsOnlyItsOwnLastParagraph) {
    struct Case {
        const char* before;  // the footer's text before the number ("": empty)
        long align;
        long expected;
    };
    const Case cases[] = {
        {"", pagenumber::Center, align::Center},       {"页脚", pagenumber::Right, align::Right},
        {"甲\r乙", pagenumber::Left, align::Left},       {"甲\r乙", pagenumber::Inside, align::Left},
        {"页脚", pagenumber::Outside, align::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.align));
        auto doc = New("正文");
        auto footer = [&](const Ptr<Document>& d) { return d->Sections()->Item(1)->Footers()->Item(headerfooter::Primary); };
        const long earlier = c.align == pagenumber::Center ? align::Right : align::Center;
        if (*c.before) {
            footer(doc)->Range()->Text(c.before);
            footer(doc)->Range()->ParagraphFormat()->Alignment(earlier);
        }
        footer(doc)->PageNumbers()->Add(c.align, True);
        const std::string path = SaveAs(doc, "number.docx", format::XmlDocument);
        doc->Close(savechanges::DoNotSave);
        auto d = Open(path);
        ASSERT_NE(d, nullptr);
        auto paras = footer(d)->Range()->Paragraphs();
        const long n = paras->Count();
        ASSERT_EQ(n, *c.before ? (std::string(c.before).find('\r') != std::string::npos ? 3 : 2) : 1);
        EXPECT_EQ(footer(d)->PageNumbers()->Count(), 1);
        EXPECT_EQ(paras->Item(n)->Range()->ParagraphFormat()->Alignment(), c.expected);
        for (long i = 1; i < n; ++i) EXPECT_EQ(paras->Item(i)->Range()->ParagraphFormat()->Alignment(), earlier) << i;
        d->Close(savechanges::DoNotSave);
    }
}

// A section's layout switches read with the section list are kept: a page setup that reads that list while it
// writes then reads back what it wrote.
TEST_F(OfficeFewerCalls, SwitchesReadWhileAPageSetupIsWrittenAreReadAgain) {
    auto doc = TwoSections();
    const std::string path = SaveAs(doc, "switches.docx", format::XmlDocument);
    doc->Close(savechanges::DoNotSave);
    struct Case {
        const char* what;
        std::function<void(const Ptr<PageSetup>&)> write;
        std::function<long(const Ptr<PageSetup>&)> read;
    };
    const Case cases[] = {
        {"odd and even", [](auto p) { p->OddAndEvenPagesHeaderFooter(True); },
         [](auto p) { return p->OddAndEvenPagesHeaderFooter(); }},
        {"first page", [](auto p) { p->DifferentFirstPageHeaderFooter(True); },
         [](auto p) { return p->DifferentFirstPageHeaderFooter(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (long k : {1L, 2L}) {
            SCOPED_TRACE(k);
            auto d = Open(path);
            ASSERT_NE(d, nullptr);
            auto setup = d->Sections()->Item(k)->PageSetup();
            // A change that drops the section list: the write reads it again, switches and all.
            d->Range()->InsertAfter("尾");
            c.write(setup);
            EXPECT_EQ(c.read(setup), True);
            d->Close(savechanges::DoNotSave);
        }
    }
}

// A package as loaded says how many sections it declares, and where its main text is plain enough, which
// paragraphs start them, so the walk for them may end early and ask only those (also after text was made bold):
// every section must still be found, each where it starts and with the page style it has, as a walk over the
// whole main text finds them once the document has changed; a section break added afterwards is counted.
TEST_F(OfficeFewerCalls, SectionsFromAFreshPackageAreThoseOfTheWholeWalk) {
    namespace ts = testing_support;
    const std::string open = "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>";
    auto broken = [&](const std::string& text) { return open + text + "</w:t></w:r></w:p>"; };
    const std::string table = "<w:tbl><w:tr><w:tc>" + ts::Para("格") + "</w:tc></w:tr></w:tbl>";
    struct Case {
        const char* name;
        std::string body;
        long sections;  // 0: whatever the whole walk finds
        // The elements the package names as section starts; nothing where it is not plain enough to count them.
        std::optional<std::vector<int>> named;
        // Where those starts stand by character, and the text before the last one; nothing where a paragraph
        // before it holds more than plain text.
        std::optional<std::vector<int>> offsets = std::nullopt;
        std::u16string before = u"";
    };
    const auto none = std::nullopt;
    const Case cases[] = {
        {"一节", ts::Para("甲") + ts::Para("乙") + ts::Para("丙"), 1, std::vector<int>{}},
        {"三节", ts::Para("甲") + broken("乙") + ts::Para("丙") + broken("丁") + ts::Para("戊"), 3, std::vector<int>{2, 4},
         std::vector<int>{4, 8}, u"甲\n乙\n丙\n丁\n"},
        {"末段分节", ts::Para("甲") + ts::Para("乙") + broken("丙") + ts::Para("丁"), 2, std::vector<int>{3},
         std::vector<int>{6}, u"甲\n乙\n丙\n"},
        {"表格开节", ts::Para("甲") + broken("乙") + table + ts::Para("丙"), 0, none},
        {"表格开头", table + ts::Para("甲") + broken("乙") + ts::Para("丙"), 0, std::vector<int>{3}},
        {"节属性修订",
         ts::Para("甲") +
             "<w:p><w:pPr><w:sectPr><w:sectPrChange w:id=\"1\" w:author=\"a\"><w:sectPr/></w:sectPrChange>"
             "</w:sectPr></w:pPr><w:r><w:t>乙</w:t></w:r></w:p>" +
             ts::Para("丙"),
         2, none},
        {"首页不同", ts::Para("甲") + "<w:p><w:pPr><w:sectPr><w:titlePg/></w:sectPr></w:pPr><w:r><w:t>乙</w:t></w:r></w:p>" +
                         ts::Para("丙") + broken("丁") + ts::Para("戊"),
         3, std::vector<int>{2, 4}, std::vector<int>{4, 8}, u"甲\n乙\n丙\n丁\n"},
        {"一节分页", ts::Para("甲") + "<w:p><w:r><w:t>乙</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
                         ts::Para("丙"),
         0, none},
        {"分页又分节", ts::Para("甲") + broken("乙") + "<w:p><w:r><w:br w:type=\"page\"/><w:t>丙</w:t></w:r></w:p>" +
                           ts::Para("丁"),
         0, none},
        {"段前分页", ts::Para("甲") + broken("乙") + "<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>丙</w:t></w:r></w:p>",
         0, none},
        {"空段分节", ts::Para("甲") + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + ts::Para("乙") + broken("丙") +
                         ts::Para("丁"),
         0, none},
        {"表后分节", ts::Para("甲") + table + broken("乙") + ts::Para("丙"), 0, none},
        {"连续两节", ts::Para("甲") + broken("乙") + broken("丙") + broken("丁") + ts::Para("戊"), 4, std::vector<int>{2, 3, 4},
         std::vector<int>{4, 6, 8}, u"甲\n乙\n丙\n丁\n"},
        {"连续分节",
         ts::Para("甲") +
             "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/></w:sectPr></w:pPr><w:r><w:t>乙</w:t></w:r></w:p>" +
             ts::Para("丙") + broken("丁") + ts::Para("戊"),
         0, std::vector<int>{2, 4}, std::vector<int>{4, 8}, u"甲\n乙\n丙\n丁\n"},
        {"表在节中", ts::Para("甲") + broken("乙") + ts::Para("丙") + table + ts::Para("丁") + broken("戊") + ts::Para("己"),
         3, std::vector<int>{2, 6}},
        // Tabs, line breaks, links, bookmarks and escaped characters before the break are counted as the engine
        // counts them; a field, a symbol or a picture before it leaves the walk to the engine.
        {"制表换行",
         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"b\"/>"
         "<w:r><w:rPr><w:b/></w:rPr><w:t>甲 a&amp;b</w:t><w:tab/><w:t xml:space=\"preserve\">乙 </w:t></w:r>"
         "<w:bookmarkEnd w:id=\"0\"/><w:r><w:br/><w:t>丙，</w:t><w:cr/><w:t>「丁」</w:t></w:r></w:p><w:p/>" +
             broken("戊") + ts::Para("己") + broken("庚") + ts::Para("辛"),
         3, std::vector<int>{3, 5}, std::vector<int>{19, 23}, u"甲 a&b\t乙 \n丙，\n「丁」\n\n戊\n己\n庚\n"},
        {"域在节前",
         ts::Para("甲") + "<w:p><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>" +
             broken("乙") + ts::Para("丙"),
         2, std::vector<int>{3}},
        {"符号在节前",
         ts::Para("甲") + "<w:p><w:r><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/></w:r></w:p>" + broken("乙") +
             ts::Para("丙"),
         2, std::vector<int>{3}},
        {"西文符号在节前", ts::Para("甲") + ts::Para("é€") + broken("乙") + ts::Para("丙"), 2, std::vector<int>{3}},
        // A tone mark is one cursor step with the ideograph before it: the offsets overshoot, the engine decides.
        {"声调符在节前", ts::Para("甲") + ts::Para("乙\xE3\x80\xAA" "丙") + broken("丁") + ts::Para("戊"), 2,
         std::vector<int>{3}, std::vector<int>{8}, u"甲\n乙\u302A丙\n丁\n"},
        {"标点在节前", ts::Para("甲「乙」、") + broken("丙") + ts::Para("丁") + broken("戊") + ts::Para("己"), 3,
         std::vector<int>{2, 4}, std::vector<int>{8, 12}, u"甲「乙」、\n丙\n丁\n戊\n"},
    };
    // Each section's start, and whether its header is linked to the previous one's (the same page style). Each
    // section's range ends where the next one starts.
    auto starts = [](const Ptr<Document>& doc) {
        std::vector<std::pair<long, long>> out;
        std::vector<long> ends;
        auto secs = doc->Sections();
        for (long i = 1; i <= secs->Count(); ++i) {
            auto r = secs->Item(i)->Range();
            out.emplace_back(r->Start(), secs->Item(i)->Headers()->Item(headerfooter::Primary)->LinkToPrevious());
            ends.push_back(r->End());
        }
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) EXPECT_EQ(ends[i], out[i + 1].first) << "section " << i + 1;
        return out;
    };
    for (const Case& c : cases) {
        const std::string part = ts::WordPart("w:document", "<w:body>" + c.body + "<w:sectPr/></w:body>");
        EXPECT_EQ(office::SectionStartsInMainPart(part), c.named) << c.name;
        const auto offsets = c.named ? office::SectionOffsetsInMainPart(part, *c.named) : std::nullopt;
        EXPECT_EQ(offsets ? std::optional<std::vector<int>>(offsets->at) : std::nullopt, c.offsets) << c.name;
        if (offsets && c.offsets) {
            EXPECT_TRUE(offsets->before == c.before) << c.name;
        }
        const std::string path = ts::HandMadeDocx(tmp / (std::string(c.name) + ".docx"), c.body);
        auto doc = Open(path);
        ASSERT_TRUE(doc) << c.name;
        // A weight set changes no paragraph and no section: the package still answers.
        doc->Range()->Bold(True);
        const auto fresh = starts(doc);
        if (c.sections > 0) EXPECT_EQ(static_cast<long>(fresh.size()), c.sections) << c.name;
        // The first section starts at the first paragraph of the main text, after a table it begins with.
        ASSERT_FALSE(fresh.empty()) << c.name;
        EXPECT_EQ(doc->Range(fresh.front().first, fresh.front().first + 1)->Text(), "甲") << c.name;
        doc->Range()->InsertAfter("尾");  // changed since the load: the package no longer answers
        EXPECT_EQ(starts(doc), fresh) << c.name;
        auto sel = app->Selection();
        sel->EndKey(unit::Story);
        sel->InsertBreak(brk::SectionNextPage);
        sel->InsertAfter("新节");
        EXPECT_EQ(doc->Sections()->Count(), static_cast<long>(fresh.size()) + 1) << c.name;
        doc->Close(savechanges::DoNotSave);
    }
}

// Linking a header to the previous section's and unlinking it again writes the page style at that section's own
// start, for a fresh package whose starts the package places (the last one and one before it); a package or a
// plain text of a single section has one header, linked to nothing.
TEST_F(OfficeFewerCalls, HeadersOfAFreshPackageLinkedAndUnlinkedAtTheirOwnSection) {
    namespace ts = testing_support;
    auto broken = [](const std::string& text) {
        return "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const std::string three = ts::Para("甲") + broken("乙") + ts::Para("丙") + broken("丁") + ts::Para("戊");
    const std::string path = ts::HandMadeDocx(tmp / "链接三节.docx", three);
    const std::string single = ts::HandMadeDocx(tmp / "链接一节.docx", ts::Para("甲") + ts::Para("乙"));
    auto header = [](const Ptr<Document>& d, long k) {
        return d->Sections()->Item(k)->Headers()->Item(headerfooter::Primary);
    };
    auto text = [&](const Ptr<Document>& d, long k) {
        std::string t = header(d, k)->Range()->Text();
        while (!t.empty() && t.back() == '\r') t.pop_back();
        return t;
    };
    auto startsOf = [](const Ptr<Document>& d) {
        std::vector<long> out;
        for (long i = 1; i <= d->Sections()->Count(); ++i) out.push_back(d->Sections()->Item(i)->Range()->Start());
        return out;
    };
    for (long k : {2L, 3L}) {
        SCOPED_TRACE(k);
        auto doc = Open(path);
        ASSERT_TRUE(doc);
        header(doc, k)->LinkToPrevious(False);
        const std::vector<long> starts = startsOf(doc);
        ASSERT_EQ(starts.size(), 3u);
        header(doc, k - 1)->Range()->Text("前节页眉");
        header(doc, k)->Range()->Text("本节页眉");
        EXPECT_EQ(header(doc, k)->LinkToPrevious(), False);
        header(doc, k)->LinkToPrevious(True);
        EXPECT_EQ(header(doc, k)->LinkToPrevious(), True);
        EXPECT_EQ(text(doc, k), "前节页眉");
        EXPECT_EQ(startsOf(doc), starts);
        header(doc, k)->LinkToPrevious(False);
        EXPECT_EQ(header(doc, k)->LinkToPrevious(), False);
        header(doc, k)->Range()->Text("又一页眉");
        EXPECT_EQ(text(doc, k - 1), "前节页眉");
        EXPECT_EQ(startsOf(doc), starts);
        doc->Close(savechanges::DoNotSave);
    }
    const std::string plain = tmp / "链接一节.txt";
    std::ofstream(plain, std::ios::binary) << "甲\n乙\n";
    for (const std::string& one : {single, plain}) {
        SCOPED_TRACE(one);
        auto doc = Open(one);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Sections()->Count(), 1);
        header(doc, 1)->LinkToPrevious(True);
        EXPECT_EQ(header(doc, 1)->LinkToPrevious(), False);
        header(doc, 1)->Range()->Text("唯一页眉");
        EXPECT_EQ(text(doc, 1), "唯一页眉");
        EXPECT_EQ(doc->Sections()->Item(1)->Range()->Start(), 0);
        EXPECT_EQ(doc->Sections()->Item(1)->Range()->Text().rfind("甲\r乙", 0), 0u);
        doc->Close(savechanges::DoNotSave);
    }
}

// The selection is made only when a member needs it; until then it stands at the start of the main text.
// HomeKey and EndKey work out how far they moved only when that is read.
TEST_F(OfficeFewerCalls, SelectionMadeWhenNeededAndMovesCountedWhenRead) {
    const std::string path = SaveAs(New("一二三四五\r第二段"), "选区.docx", format::XmlDocument);
    app->Documents()->Item(1)->Close(savechanges::DoNotSave);
    auto doc = Open(path);
    ASSERT_TRUE(doc);
    auto sel = app->Selection();
    const std::uint64_t trips = app->EngineRoundTrips();
    EXPECT_EQ(sel->MoveLeft(), 0);
    EXPECT_EQ(static_cast<long>(sel->HomeKey(unit::Story)), 0);
    EXPECT_EQ(app->EngineRoundTrips(), trips);
    EXPECT_EQ(sel->Start(), 0);
    EXPECT_EQ(sel->MoveRight(unit::Character, 3), 3);
    const std::uint64_t before = app->EngineRoundTrips();
    sel->HomeKey(unit::Story);  // not read: no count asked of the engine
    const std::uint64_t unread = app->EngineRoundTrips() - before;
    EXPECT_EQ(sel->Start(), 0);
    sel->MoveRight(unit::Character, 3);
    const std::uint64_t from = app->EngineRoundTrips();
    const word::Moved moved = sel->HomeKey(unit::Story);
    EXPECT_EQ(app->EngineRoundTrips() - from, unread);
    EXPECT_EQ(static_cast<long>(moved), 3);
    EXPECT_GT(app->EngineRoundTrips() - from, unread);
    EXPECT_EQ(static_cast<long>(sel->EndKey(unit::Line)), 5);
    EXPECT_EQ(sel->Start(), 5);
    EXPECT_THROW(sel->HomeKey(unit::Word), word::Error);
}

}  // namespace

namespace {

// A hand-made package of the given main text with external links rIdL1… and the picture rIdP.
std::string LinkedPackage(const std::filesystem::path& path, const std::string& document) {
    namespace ts = testing_support;
    std::string rels = ts::Rel("rIdP", "image", "media/p.png");
    for (int i = 1; i <= 6; ++i)
        rels += ts::Rel("rIdL" + std::to_string(i), "hyperlink", "http://l" + std::to_string(i) + ".orvanta.test/", true);
    return ts::HandMadePackage(path, {document, rels, {{"word/media/p.png", ts::SmallPng()}}});
}
std::string LinkRun(int n, const std::string& inner) {
    return "<w:hyperlink r:id=\"rIdL" + std::to_string(n) + "\">" + inner + "</w:hyperlink>";
}
std::string TextRun(const std::string& t) {
    return "<w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r>";
}
std::string P(const std::string& inner) {
    return "<w:p>" + inner + "</w:p>";
}

// A one-section body's closing section and a line break run, as the line-break cases write them.
const std::string section = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
const std::string br = "<w:r><w:br/></w:r>";
struct ReplaceStep {
    const char* find;
    const char* replacement;
};
// One replace-all over the whole document, plain text; whether it found anything.
bool ReplaceAllInRange(const Ptr<Document>& d, const ReplaceStep& s) {
    FindExecuteArgs a;
    a.FindText = std::string(s.find);
    a.ReplaceWith = std::string(s.replacement);
    a.MatchWildcards = False;
    a.Replace = replace::All;
    return d->Range()->Find()->Execute(a) == True;
}
// Each paragraph's text, asked paragraph by paragraph.
std::vector<std::string> ParagraphTexts(const Ptr<Document>& d) {
    std::vector<std::string> out;
    auto paras = d->Paragraphs();
    const long n = paras->Count();
    for (long i = 1; i <= n; ++i) out.push_back(paras->Item(i)->Range()->Text());
    return out;
}

}  // namespace

// What a Word package loaded as it is tells saves questions to the engine (the links of a main text without
// floating drawings): read so, links are those read once something was changed and the engine is asked
// everything; the page setup read before the change (and kept) is the one read after it.
TEST_F(OfficeFewerCalls, LinksAndPageSetupReadAtTheLoadAreThoseReadAfterAChange) {
    namespace ts = testing_support;
    const std::string section = "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                                "<w:pgMar w:top=\"1000\" w:right=\"1200\" w:bottom=\"1100\" w:left=\"1300\" "
                                "w:header=\"500\" w:footer=\"600\" w:gutter=\"0\"/></w:sectPr>";
    const std::string linked = P(LinkRun(1, TextRun("开头"))) + P("") + P(TextRun("中间") + LinkRun(2, TextRun("链接")) + TextRun("的段")) +
                               P(TextRun("两个") + LinkRun(3, TextRun("甲")) + TextRun("和") + LinkRun(4, TextRun("乙"))) +
                               P(TextRun("图片") + LinkRun(5, ts::InlinePicture("rIdP", "图"))) + P(TextRun("无链接")) +
                               P(LinkRun(6, TextRun("最后一段全是链接")));
    struct Case {
        const char* name;
        std::string document;
        long links;
    };
    const Case cases[] = {
        {"links in one section", linked + section, 6},
        {"no link", P(TextRun("没有链接")) + P(TextRun("第二段")) + section, 0},
        {"links in two sections", P(LinkRun(1, TextRun("一节"))) + "<w:p><w:pPr>" + section + "</w:pPr></w:p>" +
                                      P(TextRun("二节") + LinkRun(2, TextRun("链接"))) +
                                      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
         2},
        {"a distinct first page", linked + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:titlePg/></w:sectPr>", 6},
        // Page breaks within paragraphs, links on both sides of them: the package's paragraphs need not be the
        // engine's.
        {"paragraphs split at page breaks",
         P(LinkRun(1, TextRun("甲")) + "<w:r><w:br w:type=\"page\"/></w:r>" + LinkRun(2, TextRun("乙"))) +
             P(LinkRun(3, TextRun("丙"))) +
             P(LinkRun(4, TextRun("丁")) + "<w:r><w:br w:type=\"page\"/></w:r>" + TextRun("无") +
               LinkRun(5, TextRun("戊"))) +
             P(TextRun("尾")) + section,
         5},
        {"a distinct first page, text only",
         P(TextRun("首页")) + P(LinkRun(1, TextRun("链接"))) +
             "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"900\" w:right=\"1000\" "
             "w:bottom=\"1100\" w:left=\"1200\" w:header=\"400\" w:footer=\"500\" w:gutter=\"0\"/><w:titlePg/>"
             "</w:sectPr>",
         1},
    };
    struct Read {
        std::vector<std::string> links;
        std::vector<float> page;
        long orientation = 0, firstPage = 0;
    };
    auto read = [](const Ptr<Document>& d) {
        Read r;
        auto ps = d->PageSetup();
        r.page = {ps->PageWidth(), ps->PageHeight(), ps->TopMargin(), ps->BottomMargin(), ps->LeftMargin(),
                  ps->RightMargin()};
        r.orientation = ps->Orientation();
        r.firstPage = ps->DifferentFirstPageHeaderFooter();
        auto l = d->Hyperlinks();
        for (long i = 1; i <= l->Count(); ++i)
            r.links.push_back(l->Item(i)->Address() + " " + std::to_string(l->Item(i)->Type()) + " " +
                              (l->Item(i)->Type() == hyperlinktype::Range ? l->Item(i)->Range()->Text() : ""));
        return r;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Open(LinkedPackage(tmp.path() / ("链接" + std::to_string(++n) + ".docx"), c.document));
        ASSERT_TRUE(d);
        const Read atLoad = read(d);
        EXPECT_EQ(static_cast<long>(atLoad.links.size()), c.links);
        // A change that changes nothing: what the package said is no longer taken for granted.
        d->Range(0, 0)->InsertAfter("");
        const Read asked = read(d);
        EXPECT_EQ(atLoad.links, asked.links);
        EXPECT_EQ(atLoad.page, asked.page);
        EXPECT_EQ(atLoad.orientation, asked.orientation);
        EXPECT_EQ(atLoad.firstPage, asked.firstPage);
        d->Close(savechanges::DoNotSave);
    }
}

// Changes that leave what the package says beside the main text standing, but move or change the main text's
// paragraphs: the links are read by the package's guess again, and are those a walk of every paragraph reads.
TEST_F(OfficeFewerCalls, LinksReadByThePackagesGuessAfterTheMainTextChanged) {
    const std::string document =
        P(LinkRun(1, TextRun("开头"))) + P(TextRun("空段")) +
        P(TextRun("中间") + LinkRun(2, TextRun("链接")) + TextRun("的段")) + P(TextRun("无链接")) +
        P(TextRun("两个") + LinkRun(3, TextRun("甲")) + TextRun("和") + LinkRun(4, TextRun("乙"))) +
        P(TextRun("尾段")) + section;
    struct Case {
        const char* name;
        std::function<void(const Ptr<Document>&)> change;
        long links;
    };
    auto replaceAll = [](const char* find, const char* with) {
        return [=](const Ptr<Document>& d) { ReplaceAllInRange(d, {find, with}); };
    };
    const Case cases[] = {
        {"a link given another address", [](const Ptr<Document>& d) { d->Hyperlinks()->Item(2)->Address("http://x/"); }, 4},
        {"a paragraph without links deleted before the links",
         [](const Ptr<Document>& d) { d->Paragraphs()->Item(2)->Range()->Delete(); }, 4},
        {"a paragraph with a link deleted", [](const Ptr<Document>& d) { d->Paragraphs()->Item(3)->Range()->Delete(); },
         3},
        {"nothing changed", [](const Ptr<Document>&) {}, 4},
        {"text before a link replaced", replaceAll("中间", "正中间"), 4},
        {"two paragraphs joined between links", replaceAll("无链接^p", "无"), 4},
        {"a paragraph split before a link", replaceAll("两个", "两^p个"), 4},
    };
    // All the links counted before a range is asked for (a range may stand beside the main text).
    auto read = [](const Ptr<Document>& d) {
        std::vector<std::string> out;
        auto l = d->Hyperlinks();
        const long count = l->Count();
        for (long i = 1; i <= count; ++i) out.push_back(l->Item(i)->Address());
        for (long i = 1; i <= count; ++i) out[i - 1] += " " + l->Item(i)->Range()->Text();
        return out;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened as a run opens it: nothing is asked of it that would count as a change.
        OpenArgs o;
        o.FileName = LinkedPackage(tmp.path() / ("猜链接" + std::to_string(++n) + ".docx"), document);
        auto d = app->Documents()->Open(o);
        ASSERT_TRUE(d);
        if (c.links == 4) EXPECT_EQ(d->Hyperlinks()->Count(), 4);
        c.change(d);
        const std::vector<std::string> guided = read(d);
        EXPECT_EQ(static_cast<long>(guided.size()), c.links);
        // Once something that may stand beside the main text changed, every paragraph is walked.
        d->Range(0, 0)->InsertAfter("");
        EXPECT_EQ(guided, read(d));
        d->Close(savechanges::DoNotSave);
    }
}

// Read in one call, a line break is a line feed as a paragraph mark is: the main text of a package as loaded reads
// with its line breaks as line breaks, as it does once something was changed and the paragraphs are asked.
TEST_F(OfficeFewerCalls, MainTextReadAtTheLoadKeepsLineBreaksApartFromParagraphs) {
    struct Case {
        const char* name;
        std::string document;
        std::string text;
    };
    const Case cases[] = {
        {"a line break", P(TextRun("一行") + "<w:r><w:br/></w:r>" + TextRun("二行")) + P(TextRun("二段")) + section,
         "一行\v二行\r二段\r"},
        {"a text-wrapping break and a carriage return",
         P(TextRun("甲") + "<w:r><w:br w:type=\"textWrapping\"/></w:r>" + TextRun("乙") + "<w:r><w:cr/></w:r>" +
           TextRun("丙")) + section,
         "甲\v乙\v丙\r"},
        {"no break", P(TextRun("一段")) + P(TextRun("二段")) + section, "一段\r二段\r"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Open(LinkedPackage(tmp.path() / ("换行" + std::to_string(++n) + ".docx"), c.document));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Range()->Text(), c.text);
        // A search over paragraph marks sees the same: a line break is no paragraph mark to it.
        FindExecuteArgs a;
        a.FindText = std::string("行^p二行");
        a.ReplaceWith = std::string("错");
        a.MatchWildcards = False;
        a.Replace = replace::All;
        d->Range()->Find()->Execute(a);
        d->Range(0, 0)->InsertAfter("");
        EXPECT_EQ(d->Range()->Text(), c.text);
        d->Close(savechanges::DoNotSave);
    }
}

// Each paragraph's text where the main text holds line breaks, the last one's too (its range reaches the story's
// end): the same as loaded, after a replace that changed the text, and once nothing the package said is taken for
// granted.
TEST_F(OfficeFewerCalls, ParagraphTextsWithLineBreaksReadAlike) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<std::string> texts;  // as loaded
        std::vector<std::string> replaced;  // after 二 -> 贰
    };
    const Case cases[] = {
        {"a line break in the last paragraph, blanks after it",
         P(TextRun("一段")) + P(TextRun("二行") + br + TextRun("三行  ")) + section,
         {"一段\r", "二行\v三行  \r"},
         {"一段\r", "贰行\v三行  \r"}},
        {"the last paragraph ends with a line break", P(TextRun("甲") + br + TextRun("二")) + P(TextRun("乙") + br) + section,
         {"甲\v二\r", "乙\v\r"},
         {"甲\v贰\r", "乙\v\r"}},
        {"an empty last paragraph after a break", P(TextRun("二") + br + br + TextRun("丙")) + P("") + section,
         {"二\v\v丙\r", "\r"},
         {"贰\v\v丙\r", "\r"}},
    };
    auto texts = ParagraphTexts;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Open(LinkedPackage(tmp.path() / ("段换行" + std::to_string(++n) + ".docx"), c.document));
        ASSERT_TRUE(d);
        EXPECT_EQ(texts(d), c.texts);
        FindExecuteArgs a;
        a.FindText = std::string("二");
        a.ReplaceWith = std::string("贰");
        a.MatchWildcards = False;
        a.Replace = replace::All;
        d->Range()->Find()->Execute(a);
        EXPECT_EQ(texts(d), c.replaced);
        d->Range(0, 0)->InsertAfter("");
        EXPECT_EQ(texts(d), c.replaced);
        d->Close(savechanges::DoNotSave);
    }
}

// Replaces over paragraph marks in a main text with line breaks, as loaded and once a change made the paragraphs
// be asked: both end with the same text, every line break still one and every mark still a mark.
TEST_F(OfficeFewerCalls, ReplacesOverParagraphMarksKeepLineBreaksApart) {
    struct Case {
        const char* name;
        std::string document;
        std::string text;  // as loaded
        std::vector<ReplaceStep> steps;
        std::string after;
    };
    const Case cases[] = {
        {"several line breaks in one paragraph",
         P(TextRun("甲") + br + TextRun("乙") + br + br + TextRun("丙")) + P(TextRun("丁")) + section,
         "甲\v乙\v\v丙\r丁\r",
         {{"丙^p丁", "戊"}},
         "甲\v乙\v\v戊\r"},
        {"a line break at a paragraph's end",
         P(TextRun("甲") + br) + P(TextRun("乙")) + section,
         "甲\v\r乙\r",
         {{"^l^p", "丙"}},
         "甲丙乙\r"},
        {"an empty paragraph after a line break",
         P(TextRun("甲") + br) + P("") + P(TextRun("乙")) + section,
         "甲\v\r\r乙\r",
         {{"^p^p", "^p"}},
         "甲\v\r乙\r"},
        {"a table between",
         P(TextRun("甲") + br + TextRun("乙")) + "<w:tbl><w:tr><w:tc>" + P(TextRun("格")) + "</w:tc></w:tr></w:tbl>" +
             P(TextRun("丙") + br + TextRun("丁")) + P(TextRun("戊")) + section,
         "",
         {{"丁^p戊", "己"}},
         ""},
        {"a line break brought in by an earlier replace",
         P(TextRun("甲乙")) + P(TextRun("乙")) + section,
         "甲乙\r乙\r",
         {{"甲", "甲^l"}, {"^p乙", "丙"}},
         "甲\v乙丙\r"},
        {"line breaks taken out by an earlier replace",
         P(TextRun("甲") + br + TextRun("乙")) + P(TextRun("丙") + br) + P(TextRun("丁")) + section,
         "甲\v乙\r丙\v\r丁\r",
         {{"^l", ""}, {"^p丁", "戊"}},
         "甲乙\r丙戊\r"},
        {"plain replaces before and after the line breaks are looked for",
         P(TextRun("甲") + br + TextRun("乙")) + P(TextRun(" 丙")) + section,
         "甲\v乙\r 丙\r",
         {{"甲", "丁"}, {"^p^w", "^p"}, {"丁", "甲"}, {"^l", "^p"}},
         "甲\r乙\r丙\r"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string asLoaded, asked;
        for (const bool change : {false, true}) {
            auto d = Open(LinkedPackage(tmp.path() / ("换行替换" + std::to_string(++n) + ".docx"), c.document));
            ASSERT_TRUE(d);
            if (change) d->Range(0, 0)->InsertAfter("");
            if (!c.text.empty()) EXPECT_EQ(d->Range()->Text(), c.text);
            for (const ReplaceStep& s : c.steps) EXPECT_TRUE(ReplaceAllInRange(d, s)) << s.find;
            (change ? asked : asLoaded) = d->Range()->Text();
            d->Close(savechanges::DoNotSave);
        }
        EXPECT_EQ(asLoaded, asked);
        if (!c.after.empty()) EXPECT_EQ(asLoaded, c.after);
        // The table's text aside, the paragraphs on each side of it keep their line breaks.
        if (c.after.empty())
            for (const char* kept : {"甲\v乙\r", "\r丙\v己\r"})
                EXPECT_NE(asLoaded.find(kept), std::string::npos) << asLoaded;
    }
}

// Replaces one after another, each matched on the text the one before left (worked out, not read again), and the
// paragraphs read after them: the same text and paragraphs as where every replace reads the text itself, whatever
// the replaces took or brought in.
TEST_F(OfficeFewerCalls, ReplacesInARowMatchWhatTheOneBeforeLeft) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<ReplaceStep> steps;
        std::vector<std::string> paragraphs;  // after the steps
    };
    const std::vector<ReplaceStep> blanks = {{"^p^w", "^p"}, {"^w^p", "^p"}};
    auto then = [&](std::vector<ReplaceStep> more) {
        std::vector<ReplaceStep> all = blanks;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        {"blanks around marks and a line break",
         P(TextRun("甲  ")) + P(TextRun("  乙") + br + TextRun(" 丙 ")) + P(TextRun("丁")) + section,
         blanks,
         {"甲\r", "乙\v 丙\r", "丁\r"}},
        {"marks brought in, then a replace after them",
         P(TextRun("甲乙  ")) + P(TextRun("  丙") + br + TextRun("乙")) + P(TextRun("丁")) + section,
         then({{"乙^p", "乙^p^p"}, {"^p丙", "^p戊"}}),
         {"甲乙\r", "\r", "戊\v乙\r", "\r", "丁\r"}},
        {"a mark taken out, then a replace after it",
         P(TextRun("甲 ")) + P(TextRun(" 丙乙")) + P(TextRun("丁")) + section,
         then({{"^p丙", "丙"}, {"乙^p", "己^p"}}),
         {"甲丙己\r", "丁\r"}},
        {"a replace of another kind between",
         P(TextRun("甲  ")) + P(TextRun("  乙") + br + TextRun(" 丙 ")) + P(TextRun("丁")) + section,
         then({{"丙", "丙丙"}, {"^p丁", "^p戊"}}),
         {"甲\r", "乙\v 丙丙\r", "戊\r"}},
    };
    auto texts = ParagraphTexts;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change ? "every text read" : "as loaded");
            auto d = Open(LinkedPackage(tmp.path() / ("连续替换" + std::to_string(++n) + ".docx"), c.document));
            ASSERT_TRUE(d);
            // A change before the replaces: nothing the package said is taken for granted, every text is read.
            if (change) d->Range(0, 0)->InsertAfter("");
            for (const ReplaceStep& s : c.steps) ReplaceAllInRange(d, s);
            EXPECT_EQ(texts(d), c.paragraphs);
            std::string all;
            for (const std::string& t : c.paragraphs) all += t;
            EXPECT_EQ(d->Range()->Text(), all);
            d->Close(savechanges::DoNotSave);
        }
    }
}
