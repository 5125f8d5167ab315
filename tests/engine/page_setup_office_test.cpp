// Page setup and document properties end to end in the program as main() composes it, with its
// office backend: the panels filled as a user fills them, the operation queued, real .docx, .doc
// and .rtf files (with headers and footers, with custom properties) run, and every file reopened
// and read back through the engine and, for .docx, from the package's XML. One page of a
// processed document is rendered to a PNG for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <fstream>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "support/docx_facts.h"
#include "support/fixtures.h"
#include "support/hand_made_docx.h"
#include "support/office_conversion.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "word/constants.h"
#include "word/office/office_package.h"
#include "word/office/office_rtf_parts.h"
#include "word/office/office_section_parts.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

using testing_support::FixtureDocuments;

constexpr float Pt(double cm) {
    return static_cast<float>(cm * 72.0 / 2.54);
}

struct OfficeRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    OfficeRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }
    // A fixture copied in, or saved by the maker in another format.
    std::string Copy(const std::string& fixture, const std::string& name) {
        fs::copy_file(FixtureDocuments() / fixture, docs / name);
        return (docs / name).string();
    }
    std::string Convert(const std::string& from, const std::string& name, long format) {
        auto d = Open(from);
        word::SaveAsArgs a;
        a.FileName = (docs / name).string();
        a.FileFormat = format;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        return *a.FileName;
    }
    word::Ptr<word::Document> Open(const std::string& path) {
        word::OpenArgs o;
        o.FileName = path;
        o.ReadOnly = word::False;
        o.Visible = word::False;
        return maker->Documents()->Open(o);
    }
    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Show(const char* text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void Type(const char* name, int index, const std::string& text) {
        auto& box = get<ui::TextBox>(name, index);
        box.setText("");
        box.userType(text);
    }
    void Tick(const char* name, int index, bool ticked) {
        auto& box = get<controls::CheckBox>(name, index);
        if ((box.Value() == 1) != ticked) box.userClick();
    }
    void RunOn(const Strings& paths) {
        auto& l = list("lstFilePath");
        for (const auto& p : paths) l.AddItem(p);
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
    // One page of a document as a PNG under build/screenshots/pagesetup/.
    void Render(const std::string& path, const std::string& png) {
        const char* bin = std::getenv("ORVANTA_BINARY_DIR");
        const fs::path out = fs::path(bin ? bin : ".") / "screenshots" / "pagesetup";
        fs::create_directories(out);
        auto d = Open(path);
        ASSERT_TRUE(d);
        word::SaveAsArgs a;
        a.FileName = (folder / "page.pdf").string();
        a.FileFormat = 17;  // PDF
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        const std::string cmd =
            "pdftoppm -png -r 40 -f 1 -l 1 -singlefile '" + *a.FileName + "' '" + (out / png).string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_TRUE(fs::exists(out / (png + ".png")));
    }
};

std::string Member(const std::string& package, const std::string& member) {
    return word::office::ReadPackageMember(package, member).value_or("");
}

TEST(PageSetupOffice, PageAndBackgroundOnRealDocuments) {
    OfficeRun f;
    const std::string docx = f.Copy("DiffFirstPageHeadFoot.docx", "页面.docx");
    const std::string doc = f.Copy("DiffFirstPageHeadFoot.doc", "页面.doc");
    const std::string rtf = f.Convert(docx, "页面.rtf", word::format::Rtf);
    const std::string colour = f.Copy("Headers.docx", "颜色.docx");

    f.Show("3、页面设置");
    f.get<ui::ComboBox>("cmbPage", 0).userSelect(2);  // 横向
    f.Type("txtPage", 8, "2.5");
    f.Type("txtPage", 9, "2.2");
    f.Type("txtPage", 10, "3");
    f.Type("txtPage", 11, "2");
    f.Type("txtPage", 12, "0.5");
    f.get<ui::ComboBox>("cmbPage", 1).userSelect(3);  // 上
    f.Tick("chkPage", 0, false);
    f.Type("txtPage", 13, "29.7");
    f.Type("txtPage", 14, "21");
    f.Type("txtPage", 15, "1.2");
    f.Type("txtPage", 16, "1");
    f.Tick("chkPage", 10, false);
    f.Tick("chkPage", 8, true);
    f.Tick("chkPage", 9, true);
    f.Tick("chkPage", 6, false);
    f.get<ui::ComboBox>("cmbPage", 2).userSelect(2);  // 3、羊皮纸
    f.Click("cmdTxtTihuan", 27);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"3、页面设置"});
    f.RunOn({docx, doc, rtf});
    // The engine's .docx and .rtf writers keep no page picture: those two say so on their lines.
    EXPECT_EQ(f.list("lstLog").items(),
              (Strings{docx + "\t页面设置   × 此文档的文件格式不能保存页面纹理，纹理未设置！",
                       rtf + "\t页面设置   × 此文档的文件格式不能保存页面纹理，纹理未设置！"}));

    for (const std::string& path : {docx, doc, rtf}) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        auto ps = d->PageSetup();
        EXPECT_EQ(ps->Orientation(), word::orientation::Landscape);
        EXPECT_NEAR(ps->PageWidth(), Pt(29.7), 1);
        EXPECT_NEAR(ps->PageHeight(), Pt(21), 1);
        EXPECT_NEAR(ps->TopMargin(), Pt(2.5), 1);
        EXPECT_NEAR(ps->BottomMargin(), Pt(2.2), 1);
        EXPECT_NEAR(ps->LeftMargin(), Pt(3), 1);
        EXPECT_NEAR(ps->RightMargin(), Pt(2), 1);
        EXPECT_NEAR(ps->HeaderDistance(), Pt(1.2), 1);
        EXPECT_NEAR(ps->FooterDistance(), Pt(1), 1);
        EXPECT_EQ(ps->DifferentFirstPageHeaderFooter(), word::True);
        if (path != rtf) EXPECT_NEAR(ps->Gutter(), Pt(0.5), 1);
        if (path == docx) {
            EXPECT_EQ(ps->OddAndEvenPagesHeaderFooter(), word::True);
            EXPECT_EQ(ps->GutterPos(), word::gutter::Top);
        }
        // The engine's Word 97 writer keeps a picture background; its .docx and .rtf writers keep only a colour.
        if (path == doc) {
            EXPECT_EQ(d->Background()->Fill()->PresetTexture(), word::texture::Parchment);
            EXPECT_EQ(d->Background()->Fill()->Visible(), word::True);
        }
        d->Close(word::savechanges::DoNotSave);
    }

    // The package as a word processor reads it.
    const std::string body = Member(docx, "word/document.xml");
    EXPECT_NE(body.find("w:orient=\"landscape\""), std::string::npos);
    EXPECT_NE(body.find("w:w=\"16838\""), std::string::npos) << body.substr(body.find("<w:pgSz"), 120);
    EXPECT_NE(body.find("w:gutter=\"283\""), std::string::npos) << body.substr(body.find("<w:pgMar"), 200);
    EXPECT_NE(body.find("w:left=\"1701\""), std::string::npos);
    EXPECT_NE(body.find("w:header=\"680\""), std::string::npos);
    EXPECT_NE(body.find("<w:titlePg"), std::string::npos);
    const std::string settings = Member(docx, "word/settings.xml");
    EXPECT_NE(settings.find("<w:gutterAtTop"), std::string::npos);
    EXPECT_NE(settings.find("<w:evenAndOddHeaders"), std::string::npos);
    f.Render(doc, "texture-parchment");

    // A plain colour, in the same run mode, on a document that had no background. The run with lines
    // ended on the record tab: back to the tasks as a user goes.
    f.Click("cmdLog", 3);
    f.list("lstPatchOpt", 1).Clear();
    f.list("lstFilePath").Clear();
    f.Show("3、页面设置");
    f.Tick("chkPage", 6, true);
    f.Tick("chkPage", 7, false);
    f.get<controls::OptionButton>("optPageSet", 0).userClick();
    f.dialogs.answerDialog([](ui::CommonDialogState& st) {
        st.Color = 0xE0F0FF;  // a light orange, red in the low byte
        return true;
    });
    f.Click("cmdColorSet", 3);
    f.Click("cmdTxtTihuan", 27);
    f.RunOn({colour});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    auto d = f.Open(colour);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Background()->Fill()->Visible(), word::True);
    EXPECT_EQ(d->Background()->Fill()->ForeColor()->RGB(), 0xE0F0FF);
    EXPECT_EQ(d->Background()->Fill()->PresetTexture(), 0);
    d->Close(word::savechanges::DoNotSave);
    EXPECT_NE(Member(colour, "word/document.xml").find("w:color=\"FFF0E0\""), std::string::npos);
    f.Render(colour, "colour");
}

TEST(PropertiesOffice, PropertiesSetAndCustomOnesClearedOnRealDocuments) {
    OfficeRun f;
    const std::string docx = f.Copy("documentProperties.docx", "属性.docx");
    const std::string doc = f.Copy("documentProperties.doc", "属性.doc");
    const std::string rtf = f.Convert(docx, "属性.rtf", word::format::Rtf);
    // Each starts with custom properties besides the built-in ones.
    for (const std::string& path : {docx, doc, rtf}) {
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        if (d->CustomDocumentProperties()->Count() == 0)
            d->CustomDocumentProperties()->Add("项目", word::False, word::property::String, "甲");
        d->Save();
        d->Close();
    }

    f.Show("4、属性设置");
    const std::pair<int, const char*> boxes[] = {{0, "年度报告"}, {1, "主题"},   {2, "张三"},
                                                 {6, "李四"},     {9, "某单位"}, {8, "类别"},
                                                 {3, "关键词"},   {4, "备注"},   {7, "http://base.example/"}};
    for (auto [box, text] : boxes) f.Type("txtProperty", box, text);
    f.Click("cmdTxtTihuan", 3);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"4、属性设置"});
    f.RunOn({docx, doc, rtf});
    EXPECT_TRUE(f.list("lstLog").items().empty()) << f.list("lstLog").items().front();

    const std::pair<const char*, const char*> expected[] = {
        {"Title", "年度报告"},  {"Subject", "主题"},  {"Author", "张三"},
        {"Keywords", "关键词"}, {"Comments", "备注"}, {"Manager", "李四"},
        {"Company", "某单位"},  {"Category", "类别"}, {"Hyperlink base", "http://base.example/"}};
    for (const std::string& path : {docx, doc, rtf}) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        auto b = d->BuiltInDocumentProperties();
        for (auto [name, value] : {expected[0], expected[1], expected[2], expected[3], expected[4]})
            EXPECT_EQ(b->Item(name)->Value(), value) << name;
        if (path == docx)
            for (auto [name, value] : {expected[5], expected[6], expected[7], expected[8]})
                EXPECT_EQ(b->Item(name)->Value(), value) << name;
        EXPECT_EQ(d->CustomDocumentProperties()->Count(), 0);
        EXPECT_EQ(d->AttachedTemplate(), "Normal.dotm");
        d->Close(word::savechanges::DoNotSave);
    }
    const std::string core = Member(docx, "docProps/core.xml");
    EXPECT_NE(core.find(">年度报告</dc:title>"), std::string::npos) << core;
    EXPECT_NE(core.find(">类别</cp:category>"), std::string::npos) << core;
    const std::string app = Member(docx, "docProps/app.xml");
    EXPECT_NE(app.find(">某单位</Company>"), std::string::npos) << app;
    EXPECT_NE(app.find(">李四</Manager>"), std::string::npos) << app;
    EXPECT_NE(app.find(">http://base.example/</HyperlinkBase>"), std::string::npos) << app;
    EXPECT_EQ(Member(docx, "docProps/custom.xml").find("<property "), std::string::npos);
}

// The w:gutter of every section of a package's main part, in order.
std::vector<std::string> SectionGutters(const std::string& package) {
    const std::string xml = Member(package, "word/document.xml");
    std::vector<std::string> out;
    for (std::size_t at = xml.find("<w:pgMar"); at != std::string::npos; at = xml.find("<w:pgMar", at + 1)) {
        const std::size_t end = xml.find('>', at), g = xml.find("w:gutter=\"", at);
        out.push_back(g < end ? xml.substr(g + 10, xml.find('"', g + 10) - g - 10) : "");
    }
    return out;
}

// A section as word processors write it: its break, page, margins with a gutter, and its columns.
std::string Section(const std::string& type, const std::string& gutter, int columns = 1) {
    return "<w:sectPr>" + (type.empty() ? "" : "<w:type w:val=\"" + type + "\"/>") +
           "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
           "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"" + gutter + "\"/>" +
           (columns > 1 ? "<w:cols w:num=\"" + std::to_string(columns) + "\" w:space=\"425\"/>" : "") + "</w:sectPr>";
}
std::string SectionEnd(const std::string& text, const std::string& section) {
    return "<w:p><w:pPr>" + section + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Every section of a multi-section .docx keeps the gutter the page setup gives: sections on new pages, and
// sections that go on on the page before (continuous breaks, one with two columns), which the engine writes
// with no gutter of their own.
TEST(PageSetupOffice, GutterKeptInEverySection) {
    OfficeRun f;
    testing_support::PackageParts pages, continuous;
    pages.document = SectionEnd("第一节", Section("", "100")) + SectionEnd("第二节", Section("nextPage", "0")) +
                     testing_support::Para("第三节") + Section("nextPage", "200");
    continuous.document = SectionEnd("第一节", Section("", "100")) +
                          SectionEnd("第二节分两栏", Section("continuous", "300", 2)) +
                          testing_support::Para("第三节") + Section("continuous", "200");
    const std::string paged = testing_support::HandMadePackage(f.docs / "分页三节.docx", pages);
    const std::string flowing = testing_support::HandMadePackage(f.docs / "连续三节.docx", continuous);

    f.Show("3、页面设置");
    f.Type("txtPage", 12, "0.5");
    f.Click("cmdTxtTihuan", 27);
    f.RunOn({paged, flowing});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : {paged, flowing}) {
        SCOPED_TRACE(path);
        const std::vector<std::string> gutters = SectionGutters(path);
        EXPECT_GE(gutters.size(), 3u);
        for (const std::string& g : gutters) EXPECT_EQ(g, "283");  // 0.5 cm
    }
    // The repair of the main part, case by case: a continuous section takes the gutter of the one before.
    struct Case {
        const char* name;
        std::string document, expected;
    };
    const std::vector<Case> cases = {
        {"continuous sections after a page of their own",
         Section("", "283") + Section("continuous", "0", 2) + Section("continuous", "0"),
         Section("", "283") + Section("continuous", "283", 2) + Section("continuous", "283")},
        {"a section on a new page keeps its own", Section("", "283") + Section("nextPage", "0"),
         Section("", "283") + Section("nextPage", "0")},
        {"a continuous section with a gutter of its own keeps it",
         Section("", "283") + Section("continuous", "100"), Section("", "283") + Section("continuous", "100")},
        {"a first continuous section has none before it", Section("continuous", "0") + Section("nextPage", "283"),
         Section("continuous", "0") + Section("nextPage", "283")},
        {"after a tracked section nothing is assumed",
         "<w:sectPr><w:pgMar w:gutter=\"283\"/><w:sectPrChange w:id=\"1\">" + Section("", "0") +
             "</w:sectPrChange></w:sectPr>" + Section("continuous", "0"),
         "<w:sectPr><w:pgMar w:gutter=\"283\"/><w:sectPrChange w:id=\"1\">" + Section("", "0") +
             "</w:sectPrChange></w:sectPr>" + Section("continuous", "0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing_support::RepairedInPart("w:body", c.document, word::office::WithSectionGutters), c.expected)
            << c.name;
}

// The size of every page of a PDF, as pdfinfo reads them (width, height in points).
std::vector<std::pair<double, double>> PdfPageSizes(const fs::path& pdf) {
    std::vector<std::pair<double, double>> out;
    const std::string text = testing_support::ShellOutput("pdfinfo -f 1 -l 99 '" + pdf.string() + "'");
    const std::regex size(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+))");
    for (std::sregex_iterator it(text.begin(), text.end(), size), end; it != end; ++it)
        out.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return out;
}

// The pages a document's page setup turns are all its pages: its sections', a distinct first page's, and the
// pages the engine gathers notes on at the end, which no section names.
TEST(PageSetupOffice, EveryPageTurnedNotesPagesToo) {
    OfficeRun f;
    namespace ts = testing_support;
    const std::string note = "<w:r><w:rPr><w:rStyle w:val=\"EndnoteReference\"/></w:rPr><w:endnoteReference w:id=\"1\"/></w:r>";
    const std::string notes =
        "<w:endnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>"
        "<w:endnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p>"
        "</w:endnote><w:endnote w:id=\"1\">" + ts::Para("尾注的文字") + "</w:endnote>";
    struct Case {
        const char* name;
        std::string document;
        bool notes;
    };
    const std::string titlePage =
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:titlePg/></w:sectPr>";
    const Case cases[] = {
        {"两节加尾注.docx",
         SectionEnd("第一节", Section("", "0")) + "<w:p><w:r><w:t>第二节</w:t></w:r>" + note + "</w:p>" +
             Section("nextPage", "0"),
         true},
        {"两节.docx", SectionEnd("第一节", Section("", "0")) + ts::Para("第二节") + Section("nextPage", "0"), false},
        {"首页不同.docx", ts::Para("第一页") + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" + ts::Para("第二页") +
                           titlePage,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts::PackageParts parts;
        parts.document = c.document;
        if (c.notes) {
            parts.rels = ts::Rel("rIdE", "endnotes", "endnotes.xml");
            parts.parts = {{"word/endnotes.xml", ts::WordPart("w:endnotes", notes)}};
        }
        const std::string path = ts::HandMadePackage(f.docs / c.name, parts);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        d->PageSetup()->Orientation(word::orientation::Landscape);
        word::SaveAsArgs a;
        a.FileName = (f.folder / "turned.pdf").string();
        a.FileFormat = 17;  // PDF
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        const auto pages = PdfPageSizes(*a.FileName);
        EXPECT_GE(pages.size(), 2u);
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_GT(pages[i].first, pages[i].second) << "page " << i + 1 << " is not landscape";
    }
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sections of an RTF file (from each \sectd to the next) that are marked with a distinct first page.
std::vector<bool> TitlePages(const std::string& rtf) {
    std::vector<bool> out;
    const std::regex section(R"(\\sectd(?![a-z]))");
    std::vector<std::size_t> starts;
    for (std::sregex_iterator it(rtf.begin(), rtf.end(), section), end; it != end; ++it)
        starts.push_back(static_cast<std::size_t>(it->position(0)));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t to = i + 1 < starts.size() ? starts[i + 1] : rtf.size();
        const std::string part = rtf.substr(starts[i], to - starts[i]);
        out.push_back(std::regex_search(part, std::regex(R"(\\titlepg(?![a-z]))")));
    }
    return out;
}

// "首页不同" reaches .rtf files that had no distinct first page: with no header, with a header, with two
// sections. Read from the file's own control words and by another engine process.
TEST(PageSetupOffice, DistinctFirstPageWrittenToRtf) {
    OfficeRun f;
    auto make = [&](const std::string& name, const std::string& header, const std::string& more = "") {
        std::ofstream(f.docs / name, std::ios::binary)
            << "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
               "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\\sectd\\headery851\\footery992" +
                   header + "\\pard\\plain \\u31532?\\u19968?\\u39029?\\par\\page\\u31532?\\u20108?\\u39029?\\par" +
                   more + "}";
        return (f.docs / name).string();
    };
    const std::string header = "{\\header\\pard\\plain \\u20854?\\u20182?\\par}";
    const Strings docs = {make("无页眉.rtf", ""), make("有页眉.rtf", header),
                          make("两节.rtf", header, "\\sect\\sectd" + header + "\\pard\\plain \\u20108?\\par")};
    for (const std::string& path : docs) ASSERT_EQ(TitlePages(FileText(path)), std::vector<bool>(path == docs[2] ? 2 : 1, false));

    f.Show("3、页面设置");
    f.Tick("chkPage", 10, false);
    f.Tick("chkPage", 9, true);  // 首页不同
    f.Click("cmdTxtTihuan", 27);
    f.RunOn(docs);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : docs) {
        SCOPED_TRACE(path);
        const std::vector<bool> marks = TitlePages(FileText(path));
        EXPECT_EQ(marks, std::vector<bool>(path == docs[2] ? 2 : 1, true));
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->PageSetup()->DifferentFirstPageHeaderFooter(), word::True);
        d->Close(word::savechanges::DoNotSave);
    }
    // Written into each section's properties, once, never into escaped text or a longer control word.
    struct Case {
        const char* name;
        std::string rtf, expected;
    };
    const std::vector<Case> cases = {
        {"every section", "{\\rtf1\\sectd\\pgwsxn1 a\\sect\\sectd b}", "{\\rtf1\\sectd\\titlepg\\pgwsxn1 a\\sect\\sectd\\titlepg b}"},
        {"a section marked already", "{\\rtf1\\sectd\\titlepg a\\sect\\sectd b}", "{\\rtf1\\sectd\\titlepg a\\sect\\sectd\\titlepg b}"},
        {"escaped text and longer words", "{\\rtf1\\\\sectd \\sectdefaultcl a}", "{\\rtf1\\\\sectd \\sectdefaultcl a}"},
        {"a section at the very end", "{\\rtf1 a\\sectd", "{\\rtf1 a\\sectd\\titlepg"},
    };
    for (const Case& c : cases) EXPECT_EQ(word::office::WithTitlePages(c.rtf), c.expected) << c.name;
}


// The attribute values of every w:pgMar of a package's main part, in order ("" where one has none).
Strings MarginValues(const std::string& package, const std::string& attribute) {
    const std::string xml = Member(package, "word/document.xml");
    Strings out;
    for (std::size_t at = xml.find("<w:pgMar"); at != std::string::npos; at = xml.find("<w:pgMar", at + 1)) {
        const std::size_t end = xml.find('>', at), v = xml.find(" " + attribute + "=\"", at);
        const std::size_t from = v + attribute.size() + 3;
        out.push_back(v < end ? xml.substr(from, xml.find('"', from) - from) : "");
    }
    return out;
}

// The value of `word` (\headery, \footery) in each section of an RTF file, -1 where a section has none.
std::vector<long> SectionValues(const std::string& rtf, const std::string& word) {
    std::vector<long> out;
    const std::regex section(R"(\\sectd(?![a-z]))"), value("\\\\" + word + R"((-?\d+))");
    std::vector<std::size_t> starts;
    for (std::sregex_iterator it(rtf.begin(), rtf.end(), section), end; it != end; ++it)
        starts.push_back(static_cast<std::size_t>(it->position(0)));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::string part = rtf.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : rtf.size()) - starts[i]);
        std::smatch m;
        out.push_back(std::regex_search(part, m, value) ? std::stol(m[1]) : -1);
    }
    return out;
}

// The header and footer distances of the panel reach every document, whether or not its pages have a header or
// a footer and whether or not its first page is distinct: the engine writes a distance only for a page with a
// header (footer), and none at all into an RTF section whose first page has a style of its own. Read from the
// package, from the RTF control words and by another engine process.
TEST(PageSetupOffice, HeaderAndFooterDistancesWithAndWithoutHeaders) {
    OfficeRun f;
    struct Doc {
        const char* name;
        bool titlePage;
        const char* header;  // the type of its one header, "" for none
    };
    const Doc docs[] = {{"首页不同有页眉", true, "default"},
                        {"首页不同无页眉", true, ""},
                        {"有页眉", false, "default"},
                        {"无页眉", false, ""},
                        {"仅首页页眉", true, "first"}};
    Strings docx;
    for (const Doc& d : docs) {
        testing_support::PackageParts p;
        std::string section = "<w:sectPr>";
        if (*d.header) {
            section += std::string("<w:headerReference w:type=\"") + d.header + "\" r:id=\"rH1\"/>";
            p.rels = testing_support::Rel("rH1", "header", "header1.xml");
            p.parts.push_back({"word/header1.xml", testing_support::WordPart("w:hdr", testing_support::Para("页眉"))});
        }
        section += "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
                   "w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>" +
                   std::string(d.titlePage ? "<w:titlePg/>" : "") + "</w:sectPr>";
        p.document = testing_support::Para("第一页") + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
                     testing_support::Para("第二页") + section;
        docx.push_back(testing_support::HandMadePackage(f.docs / (std::string(d.name) + ".docx"), p));
    }
    const Strings rtf = {f.Convert(docx[0], "首页不同有页眉.rtf", word::format::Rtf),
                         f.Convert(docx[3], "无页眉.rtf", word::format::Rtf)};
    Strings all = docx;
    all.insert(all.end(), rtf.begin(), rtf.end());

    f.Show("3、页面设置");
    f.Type("txtPage", 15, "1.2");
    f.Type("txtPage", 16, "1");
    f.Click("cmdTxtTihuan", 27);
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});

    for (std::size_t i = 0; i < docx.size(); ++i) {
        SCOPED_TRACE(docx[i]);
        EXPECT_EQ(MarginValues(docx[i], "w:header"), Strings{"680"});  // 1.2 cm
        EXPECT_EQ(MarginValues(docx[i], "w:footer"), Strings{"567"});  // 1 cm
        // The page setup gives no document a header it did not have.
        EXPECT_EQ(Member(docx[i], "word/document.xml").find("<w:headerReference") != std::string::npos,
                  *docs[i].header != '\0');
    }
    for (const std::string& path : rtf) {
        SCOPED_TRACE(path);
        const std::string text = FileText(path);
        EXPECT_EQ(SectionValues(text, "headery"), std::vector<long>{680});
        EXPECT_EQ(SectionValues(text, "footery"), std::vector<long>{567});
    }
    // Where a page has a header, another engine reads the distance; a distinct first page without one of its
    // own does not make it differ.
    for (const std::string& path : {docx[0], docx[2], docx[4], rtf[0]}) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        EXPECT_NEAR(d->PageSetup()->HeaderDistance(), Pt(1.2), 1);
        d->Close(word::savechanges::DoNotSave);
    }

    // The repairs case by case.
    using word::office::EdgeDistances;
    const EdgeDistances both{680, 567}, header{680, std::nullopt};
    struct Case {
        const char* name;
        std::string saved, expected;
        EdgeDistances distances;
    };
    const std::string margins = "<w:pgMar w:top=\"1134\" w:header=\"%H\" w:footer=\"%F\"/>";
    auto pgMar = [&](const std::string& h, const std::string& ft) {
        return std::regex_replace(std::regex_replace(margins, std::regex("%H"), h), std::regex("%F"), ft);
    };
    const std::vector<Case> cases = {
        {"a page with neither", "<w:sectPr>" + pgMar("0", "0") + "</w:sectPr>",
         "<w:sectPr>" + pgMar("680", "567") + "</w:sectPr>", both},
        {"a distance written is kept", "<w:sectPr>" + pgMar("600", "0") + "</w:sectPr>",
         "<w:sectPr>" + pgMar("600", "567") + "</w:sectPr>", both},
        {"a side not set is left", "<w:sectPr>" + pgMar("0", "0") + "</w:sectPr>",
         "<w:sectPr>" + pgMar("680", "0") + "</w:sectPr>", header},
        {"every section", "<w:p><w:pPr><w:sectPr>" + pgMar("0", "0") + "</w:sectPr></w:pPr></w:p><w:sectPr>" +
                              pgMar("0", "0") + "</w:sectPr>",
         "<w:p><w:pPr><w:sectPr>" + pgMar("680", "567") + "</w:sectPr></w:pPr></w:p><w:sectPr>" +
             pgMar("680", "567") + "</w:sectPr>",
         both},
        {"tracked earlier properties are left",
         "<w:sectPr>" + pgMar("0", "0") + "<w:sectPrChange w:id=\"1\"><w:sectPr>" + pgMar("0", "0") +
             "</w:sectPr></w:sectPrChange></w:sectPr>",
         "<w:sectPr>" + pgMar("680", "567") + "<w:sectPrChange w:id=\"1\"><w:sectPr>" + pgMar("0", "0") +
             "</w:sectPr></w:sectPrChange></w:sectPr>",
         both},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing_support::RepairedInPart("w:body", c.saved,
                                                  [&](const std::string& part) {
                                                      return word::office::WithEdgeDistances(part, c.distances);
                                                  }),
                  c.expected)
            << c.name;
    }
    const std::vector<Case> rtfCases = {
        {"every section", "{\\rtf1\\sectd a\\sect\\sectd\\headery500 b}",
         "{\\rtf1\\sectd\\headery680\\footery567 a\\sect\\sectd\\footery567\\headery500 b}", both},
        {"a side not set is left", "{\\rtf1\\sectd a}", "{\\rtf1\\sectd\\headery680 a}", header},
        {"escaped text and longer words", "{\\rtf1\\\\sectd \\sectdefaultcl\\headeryb a}",
         "{\\rtf1\\\\sectd \\sectdefaultcl\\headeryb a}", both},
    };
    for (const Case& c : rtfCases)
        EXPECT_EQ(word::office::WithRtfEdgeDistances(c.saved, c.distances), c.expected) << c.name;
}

// A page without a header (footer) keeps the distance its file gives it when the page setup sets none: the engine
// keeps no distance there and its writers put 0 (.docx) or nothing (.rtf) in its place. One run with only the
// gutter set and one with only the header distance set, on hand-made files; the results read from their XML
// and control words.
TEST(PageSetupOffice, OwnHeaderAndFooterDistancesKept) {
    auto section = [](const std::string& refs, const std::string& header, const std::string& footer) {
        return "<w:sectPr>" + refs +
               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
               "w:left=\"1800\" w:header=\"" + header + "\" w:footer=\"" + footer + "\" w:gutter=\"0\"/></w:sectPr>";
    };
    const std::string headerRef = "<w:headerReference w:type=\"default\" r:id=\"rH1\"/>";
    struct Case {
        const char* name;
        bool header;      // its one section (each) has a header
        int sections;     // 1 or 2: the second section's own distances are 1134 / 1247
        const char* set;  // the panel's header distance, "" for none
        Strings headers, footers;
    };
    const std::vector<Case> cases = {
        {"无页眉", false, 1, "", {"851"}, {"992"}},
        {"有页眉无页脚", true, 1, "", {"851"}, {"992"}},
        {"两节无页眉", false, 2, "", {"851", "1134"}, {"992", "1247"}},
        {"设页眉边距无页眉", false, 1, "1.2", {"680"}, {"992"}},
        {"设页眉边距两节", false, 2, "1.2", {"680", "680"}, {"992", "1247"}},
    };
    for (const char* set : {"", "1.2"}) {
        SCOPED_TRACE(std::string("set: ") + set);
        OfficeRun f;
        Strings docx;
        std::vector<const Case*> run;
        for (const Case& c : cases) {
            if (std::string(c.set) != set) continue;
            testing_support::PackageParts p;
            const std::string refs = c.header ? headerRef : "";
            if (c.header) {
                p.rels = testing_support::Rel("rH1", "header", "header1.xml");
                p.parts.push_back({"word/header1.xml", testing_support::WordPart("w:hdr", testing_support::Para("页眉"))});
            }
            if (c.sections == 2)
                p.document = testing_support::Para("第一节") + "<w:p><w:pPr>" + section(refs, "851", "992") + "</w:pPr></w:p>";
            p.document += testing_support::Para("最后一节") +
                          (c.sections == 2 ? section(refs, "1134", "1247") : section(refs, "851", "992"));
            docx.push_back(testing_support::HandMadePackage(f.docs / (std::string(c.name) + ".docx"), p));
            run.push_back(&c);
        }
        // An .rtf whose one section has distances of its own and no header.
        const fs::path rtf = f.docs / "无页眉.rtf";
        std::ofstream(rtf, std::ios::binary)
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\paperw11906\\paperh16838"
               "\\sectd\\headery851\\footery992\\pgwsxn11906\\pghsxn16838\\pard\\plain page one\\par}";
        Strings all = docx;
        all.push_back(rtf.string());

        f.Show("3、页面设置");
        if (*set)
            f.Type("txtPage", 15, set);
        else
            f.Type("txtPage", 12, "0.5");
        f.Click("cmdTxtTihuan", 27);
        f.RunOn(all);
        EXPECT_EQ(f.list("lstLog").items(), Strings{});
        for (std::size_t i = 0; i < docx.size(); ++i) {
            SCOPED_TRACE(run[i]->name);
            EXPECT_EQ(MarginValues(docx[i], "w:header"), run[i]->headers);
            EXPECT_EQ(MarginValues(docx[i], "w:footer"), run[i]->footers);
            if (!*set) EXPECT_EQ(MarginValues(docx[i], "w:gutter"), Strings(run[i]->sections, "283"));
        }
        const std::string text = FileText(rtf.string());
        EXPECT_EQ(SectionValues(text, "headery"), std::vector<long>{*set ? 680 : 851});
        EXPECT_EQ(SectionValues(text, "footery"), std::vector<long>{992});
    }

    // The repair with the file's own distances, case by case.
    using word::office::EdgeDistances;
    const std::string two = "<w:p><w:pPr><w:sectPr><w:pgMar w:header=\"0\" w:footer=\"0\"/></w:sectPr></w:pPr></w:p>"
                            "<w:sectPr><w:pgMar w:header=\"0\" w:footer=\"600\"/></w:sectPr>";
    const std::vector<EdgeDistances> own = {{851, 992}, {1134, 1247}};
    auto edges = [&](const std::string& part, const word::office::EdgeDistances& set,
                     const std::vector<EdgeDistances>& ownOnes) {
        return testing_support::RepairedInPart(
            "w:body", part, [&](const std::string& whole) { return word::office::WithEdgeDistances(whole, set, ownOnes); });
    };
    EXPECT_EQ(edges(two, {}, own),
              "<w:p><w:pPr><w:sectPr><w:pgMar w:header=\"851\" w:footer=\"992\"/></w:sectPr></w:pPr></w:p>"
              "<w:sectPr><w:pgMar w:header=\"1134\" w:footer=\"600\"/></w:sectPr>");
    EXPECT_EQ(edges(two, {680, std::nullopt}, own),
              "<w:p><w:pPr><w:sectPr><w:pgMar w:header=\"680\" w:footer=\"992\"/></w:sectPr></w:pPr></w:p>"
              "<w:sectPr><w:pgMar w:header=\"680\" w:footer=\"600\"/></w:sectPr>");
    // Sections that do not match one for one get nothing of their own.
    EXPECT_EQ(edges(two, {}, {{851, 992}}), two);
    EXPECT_EQ(word::office::WithRtfEdgeDistances("{\\rtf1\\sectd a\\sect\\sectd\\headery500 b}", {}, own),
              "{\\rtf1\\sectd\\headery851\\footery992 a\\sect\\sectd\\footery1247\\headery500 b}");
}

// A two-section .rtf loses its section break, and with it a paragraph, whenever the engine writes it again, with
// nothing changed as much as with its distinct first page turned off: the refusal of such a save is the engine's
// writer's doing, and turning the first page off adds and removes no paragraph.
TEST(PageSetupOffice, TwoSectionRtfLosesItsBreakOnAnySave) {
    OfficeRun f;
    testing_support::PackageParts p;
    const std::string section = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                                "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" "
                                "w:gutter=\"0\"/><w:titlePg/></w:sectPr>";
    const std::string pages = testing_support::Para("第一页") + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
                              testing_support::Para("第二页");
    p.document = pages + "<w:p><w:pPr>" + section + "</w:pPr></w:p>" + pages + section;
    const std::string docx = testing_support::HandMadePackage(f.docs / "两节.docx", p);
    const std::string rtf = f.Convert(docx, "两节.rtf", word::format::Rtf);
    const std::string plain = (f.docs / "原样.rtf").string(), off = (f.docs / "首页相同.rtf").string();
    {
        auto d = f.Open(rtf);
        ASSERT_TRUE(d);
        d->SaveCopy(plain);
        d->PageSetup()->DifferentFirstPageHeaderFooter(word::False);
        d->SaveCopy(off);
        d->Close(word::savechanges::DoNotSave);
    }
    // Read by an office process of the test's own and the tests' own reader.
    const auto copies = testing_support::ConvertToDocx({rtf, plain, off}, f.docs / "读");
    ASSERT_EQ(copies.size(), 3u);
    const facts::Facts before = facts::ReadPackage(copies.at(rtf)), unchanged = facts::ReadPackage(copies.at(plain)),
                       turnedOff = facts::ReadPackage(copies.at(off));
    ASSERT_TRUE(before.read && unchanged.read && turnedOff.read);
    EXPECT_EQ(SectionValues(FileText(rtf), "headery").size(), 2u);
    EXPECT_EQ(SectionValues(FileText(plain), "headery").size(), 1u);
    EXPECT_EQ(before.sections.size(), 2u);
    EXPECT_EQ(unchanged.sections.size(), 1u);
    EXPECT_LT(unchanged.paragraphs.size(), before.paragraphs.size());
    EXPECT_EQ(turnedOff.paragraphs, unchanged.paragraphs);
    EXPECT_EQ(turnedOff.sections.size(), unchanged.sections.size());
}

// A gutter asked of an .rtf reaches every section of the saved file (the engine's writer gives it only to the
// document) and comes back through another engine process; the repair case by case.
TEST(PageSetupOffice, GutterWrittenToEverySectionOfAnRtf) {
    OfficeRun f;
    const std::string one = f.Convert(testing_support::HandMadeDocx(f.docs / "一节.docx", testing_support::Para("正文")),
                                      "一节.rtf", word::format::Rtf);
    const std::string first = f.Convert(f.Copy("DiffFirstPageHeadFoot.docx", "首页.docx"), "首页.rtf", word::format::Rtf);
    f.Show("3、页面设置");
    f.Type("txtPage", 12, "1");
    f.Click("cmdTxtTihuan", 27);
    f.RunOn({one, first});
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : {one, first}) {
        SCOPED_TRACE(path);
        const std::vector<long> gutters = SectionValues(FileText(path), "guttersxn");
        ASSERT_FALSE(gutters.empty());
        EXPECT_EQ(gutters, std::vector<long>(gutters.size(), 567));
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        EXPECT_NEAR(d->PageSetup()->Gutter(), Pt(1), 1);
        d->Close(word::savechanges::DoNotSave);
    }
    struct Case {
        const char* name;
        std::string rtf, expected;
    } cases[] = {
        {"every section", "{\\rtf1\\gutter567\\sectd\\pgwsxn1 a\\sect\\sectd b}",
         "{\\rtf1\\gutter567\\sectd\\guttersxn567\\pgwsxn1 a\\sect\\sectd\\guttersxn567 b}"},
        {"a section with its own", "{\\rtf1\\sectd\\guttersxn100 a\\sect\\sectd b}",
         "{\\rtf1\\sectd\\guttersxn100 a\\sect\\sectd\\guttersxn567 b}"},
        {"escaped text and longer words", "{\\rtf1\\\\sectd \\sectdefaultcl a}", "{\\rtf1\\\\sectd \\sectdefaultcl a}"},
    };
    for (const Case& c : cases) EXPECT_EQ(word::office::WithRtfSectionGutters(c.rtf, 567), c.expected) << c.name;
}

// The number of times `what` occurs in `text`.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// "首页不同" turned off undoes a distinct first page a .docx came with: the first page takes the section's page
// style, and the saved package has no w:titlePg while every section and its own header stay. With and without
// a first-page header, in one and in two sections; .rtf files made from them are read by their control words, and
// the results by another engine process.
TEST(PageSetupOffice, DistinctFirstPageTurnedOff) {
    OfficeRun f;
    struct Doc {
        const char* name;
        bool firstHeader, defaultHeader;
        int sections;
    };
    const Doc docs[] = {{"无页眉", false, false, 1},
                        {"首页页眉", true, true, 1},
                        {"仅首页页眉", true, false, 1},
                        {"两节首页页眉", true, true, 2},
                        {"两节无页眉", false, false, 2}};
    Strings docx;
    for (const Doc& d : docs) {
        testing_support::PackageParts p;
        std::string refs;
        if (d.firstHeader) {
            refs += "<w:headerReference w:type=\"first\" r:id=\"rH1\"/>";
            p.rels += testing_support::Rel("rH1", "header", "header1.xml");
            p.parts.push_back({"word/header1.xml", testing_support::WordPart("w:hdr", testing_support::Para("首页的页眉"))});
        }
        if (d.defaultHeader) {
            refs += "<w:headerReference w:type=\"default\" r:id=\"rH2\"/>";
            p.rels += testing_support::Rel("rH2", "header", "header2.xml");
            p.parts.push_back({"word/header2.xml", testing_support::WordPart("w:hdr", testing_support::Para("其他页眉"))});
        }
        const std::string section = "<w:sectPr>" + refs +
                                    "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
                                    "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
                                    "<w:titlePg/></w:sectPr>";
        const std::string pages = testing_support::Para("第一页") + "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
                                  testing_support::Para("第二页");
        if (d.sections == 2) p.document = pages + "<w:p><w:pPr>" + section + "</w:pPr></w:p>";
        p.document += pages + section;
        docx.push_back(testing_support::HandMadePackage(f.docs / (std::string(d.name) + ".docx"), p));
    }
    for (const std::string& path : docx)
        ASSERT_NE(Member(path, "word/document.xml").find("<w:titlePg/>"), std::string::npos) << path;
    // In .rtf files (by the engine's writer): one section is done; two sections would lose a paragraph on saving,
    // so that document stays as it was, with its line.
    const Strings rtf = {f.Convert(docx[0], "无页眉.rtf", word::format::Rtf),
                         f.Convert(docx[1], "首页页眉.rtf", word::format::Rtf),
                         f.Convert(docx[4], "两节无页眉.rtf", word::format::Rtf)};
    for (const std::string& path : rtf) {
        const std::vector<bool> marks = TitlePages(FileText(path));
        ASSERT_NE(std::find(marks.begin(), marks.end(), true), marks.end()) << path;
    }
    const std::string rtfBefore = FileText(rtf[2]);

    f.Show("3、页面设置");
    f.Tick("chkPage", 10, false);
    f.Tick("chkPage", 9, false);  // 首页不同
    f.Click("cmdTxtTihuan", 27);
    Strings all = docx;
    all.insert(all.end(), rtf.begin(), rtf.end());
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{rtf[2] + "\t   × 文字处理引擎保存此文档会丢失段落1个，未保存！"});

    for (std::size_t i = 0; i < docx.size(); ++i) {
        SCOPED_TRACE(docx[i]);
        const std::string xml = Member(docx[i], "word/document.xml");
        EXPECT_EQ(xml.find("w:titlePg"), std::string::npos);
        EXPECT_EQ(Count(xml, "<w:sectPr"), static_cast<std::size_t>(docs[i].sections));
        EXPECT_EQ(Count(xml, "<w:headerReference w:type=\"default\""),
                  docs[i].defaultHeader ? static_cast<std::size_t>(docs[i].sections) : 0u);
        EXPECT_NE(xml.find("第一页"), std::string::npos);
    }
    for (const std::string& path : {rtf[0], rtf[1]}) {
        const std::vector<bool> marks = TitlePages(FileText(path));
        EXPECT_FALSE(marks.empty()) << path;
        EXPECT_EQ(std::find(marks.begin(), marks.end(), true), marks.end()) << path;
    }
    EXPECT_EQ(FileText(rtf[2]), rtfBefore);
    for (const std::string& path : {docx[1], docx[3], rtf[1]}) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->PageSetup()->DifferentFirstPageHeaderFooter(), word::False);
        EXPECT_EQ(d->Sections()->Count(), path == docx[3] ? 2 : 1);
        d->Close(word::savechanges::DoNotSave);
    }
}

}  // namespace


// Two sections with header distances of their own, the later one with a distinct first page: a section without
// a header reference keeps the one before it, so both show a header and each reads its own distance.
TEST(PageSetupOffice, HeaderDistancesOfSectionsWithDistinctFirstPages) {
    OfficeRun f;
    auto section = [](const std::string& refs, const std::string& header, bool title) {
        return "<w:sectPr>" + refs +
               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
               "w:left=\"1800\" w:header=\"" + header + "\" w:footer=\"992\" w:gutter=\"0\"/>" +
               (title ? "<w:titlePg/>" : "") + "</w:sectPr>";
    };
    const std::string header = "<w:headerReference w:type=\"default\" r:id=\"rH1\"/>";
    const std::string footer = "<w:footerReference w:type=\"default\" r:id=\"rF1\"/>";
    struct Case {
        const char* name;
        std::string first, later;  // each section's references; the later one has a distinct first page
        bool firstTitle;
        bool footers;  // both sections have a footer: the document reads its one footer distance
    };
    const std::vector<Case> cases = {
        {"后节仅页脚", header, footer, false, false},
        {"两节都有页脚", header + footer, footer, false, true},
        {"两节首页不同", header, footer, true, false},
        {"后节页眉页脚", header, header + footer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::PackageParts p;
        p.rels = testing_support::Rel("rH1", "header", "header1.xml") + testing_support::Rel("rF1", "footer", "footer1.xml");
        p.parts.push_back({"word/header1.xml", testing_support::WordPart("w:hdr", testing_support::Para("页眉"))});
        p.parts.push_back({"word/footer1.xml", testing_support::WordPart("w:ftr", testing_support::Para("页脚"))});
        p.document = testing_support::Para("第一节") + "<w:p><w:pPr>" + section(c.first, "851", c.firstTitle) +
                     "</w:pPr></w:p>" + testing_support::Para("第二节") +
                     "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" + testing_support::Para("第二节第二页") +
                     section(c.later, "1134", true);
        auto d = f.Open(testing_support::HandMadePackage(f.docs / (std::string(c.name) + ".docx"), p));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->PageSetup()->HeaderDistance(), static_cast<float>(word::Undefined));
        if (c.footers) EXPECT_NEAR(d->PageSetup()->FooterDistance(), 49.61, 0.1);  // 992 twips
        ASSERT_EQ(d->Sections()->Count(), 2);
        EXPECT_NEAR(d->Sections()->Item(1)->PageSetup()->HeaderDistance(), 42.55, 0.1);  // 851 twips
        auto later = d->Sections()->Item(2)->PageSetup();
        EXPECT_NEAR(later->HeaderDistance(), 56.69, 0.1);  // 1134 twips
        EXPECT_NEAR(later->FooterDistance(), 49.61, 0.1);
        EXPECT_EQ(later->DifferentFirstPageHeaderFooter(), word::True);
        d->Close(word::savechanges::DoNotSave);
    }
}
