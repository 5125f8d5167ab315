// Headers and footers in the program as main() composes it, with its office backend, played as a user
// plays it: the panel filled in (text, font and colour through their choosers, alignment, link), the
// operation queued, the documents added and the run started. Real .docx, .doc and .rtf files: the shared
// header fixtures copied to a temporary folder and documents of several sections made for the test.
// Every document is reopened and read back through the engine and, for .docx, from the package XML.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "support/program_fixture.h"
#include "tasks/catalogue.h"
#include "test_png.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OfficeMaker;
using testing_support::ProgramFixture;
using Strings = std::vector<std::string>;

fs::path Fixtures() {
    if (const char* f = std::getenv("ORVANTA_FIXTURES")) return fs::path(f) / "documents";
    if (const char* s = std::getenv("ORVANTA_SOURCE_DIR")) {
        const fs::path p = fs::path(s) / ".." / "shared" / "fixtures";
        if (fs::exists(p)) return p / "documents";
    }
    return "/work/shared/fixtures/documents";
}

// The members of a .docx whose names match `pattern`, their texts joined.
std::string PackageText(const std::string& file, const std::string& pattern) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return "<not a package>";
    std::string out;
    const std::regex re(pattern);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const char* name = zip_get_name(z, i, 0);
        if (!name || !std::regex_match(name, re)) continue;
        zip_file_t* f = zip_fopen_index(z, i, 0);
        if (!f) continue;
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        zip_fclose(f);
        out += "\n";
    }
    zip_close(z);
    return out;
}

std::size_t Count(const std::string& s, const std::string& part) {
    std::size_t n = 0;
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
    return n;
}

std::string Trim(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    return t;
}

struct HeaderRun : ProgramFixture {
    OfficeMaker maker{folder / "maker"};
    fs::path docs = folder / "文档";

    HeaderRun() {
        fs::create_directories(docs);
        app::Form_Load(mw);
    }

    std::string Copy(const std::string& fixture) {
        fs::copy_file(Fixtures() / fixture, docs / fixture);
        fs::permissions(docs / fixture, fs::perms::owner_write, fs::perm_options::add);
        return (docs / fixture).string();
    }
    // A document of `sections` sections; the second has a header and footer of its own, the third follows it.
    std::string MakeSections(const std::string& name, long format, int sections = 3) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("第一节正文");
        d->Activate();
        auto sel = maker->Selection();
        for (int i = 2; i <= sections; ++i) {
            sel->EndKey(word::unit::Story);
            sel->InsertBreak(word::brk::SectionNextPage);
            sel->TypeText("第" + std::to_string(i) + "节正文");
        }
        auto s1 = d->Sections()->Item(1);
        s1->Headers()->Item(1)->Range()->Text("旧页眉一");
        s1->Footers()->Item(1)->Range()->Text("旧页脚一");
        if (sections >= 2) {
            auto h2 = d->Sections()->Item(2)->Headers()->Item(1);
            h2->LinkToPrevious(word::False);
            h2->Range()->Text("旧页眉二");
            d->Sections()->Item(2)->Footers()->Item(1)->Range()->Text("旧页脚二");
        }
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
    static std::string Shown(const word::Ptr<word::Document>& d, long section, bool header, long item = 1) {
        auto s = d->Sections()->Item(section);
        return Trim((header ? s->Headers() : s->Footers())->Item(item)->Range()->Text());
    }

    void Click(const char* name, int index = -1) { get<controls::CommandButton>(name, index).userClick(); }
    void Choose(const char* catalogueText) {
        const tasks::CatalogueItem* item = tasks::ItemForText(catalogueText);
        list("lstPatchOpt", 0).userSelect(static_cast<int>(item - tasks::Catalogue().data()));
    }
    // The documents through the add-files command and a saved list, then the start button; every
    // question is answered with its first button (OK, Yes).
    void RunOn(const Strings& paths) {
        dialogs.answerDialog([&](ui::CommonDialogState& st) {
            st.FileName = docs.string();
            for (const std::string& p : paths) st.FileName += std::string(1, '\0') + fs::path(p).filename().string();
            return true;
        });
        Click("cmdImportlist", 3);
        ASSERT_EQ(list("lstFilePath").ListCount(), static_cast<int>(paths.size()));
        dialogs.answerOpen((folder / "文档列表.wordLst").string());
        Click("cmdImportlist", 1);
        Click("cmdPatch", 0);
    }
};

TEST(HeaderFooterOffice, TextHeaderWithFontColourAlignmentLinkAndRuleOnRealDocuments) {
    HeaderRun f;
    const Strings fixtures{"DiffFirstPageHeadFoot.doc",
                           "DiffFirstPageHeadFoot.docx",
                           "SimpleHeadThreeColFoot.doc",
                           "HeaderFooterUnicode.docx",
                           "Headers.docx",
                           "headerPic.docx",
                           "header_image.doc"};
    Strings all;
    for (const auto& name : fixtures) all.push_back(f.Copy(name));
    all.push_back(f.MakeSections("三节.docx", word::format::XmlDocument));
    all.push_back(f.MakeSections("三节.doc", word::format::Document97));
    all.push_back(f.MakeSections("三节.rtf", word::format::Rtf));

    f.Choose("8、页眉--设置文字页眉");
    f.get<ui::TextBox>("txtPage", 0).userType("奥凡达页眉");
    f.dialogs.answerDialog([](ui::CommonDialogState& st) {
        st.FontName = "黑体";
        st.FontSize = 12;
        st.FontBold = true;
        return true;
    });
    f.Click("cmdFont", 1);
    f.dialogs.answerColor(0x0000FF);
    f.Click("cmdColor", 1);
    f.get<ui::ComboBox>("cmbAlign", 0).userSelect(2);
    f.get<ui::TextBox>("txtPage", 4).userType("www.orvanta.test");
    f.get<controls::CheckBox>("chkTitle", 22).userClick();
    f.Click("cmdTxtTihuan", 12);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"8、页眉--设置文字页眉"});
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});

    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        const long sections = d->Sections()->Count();
        for (long s = 1; s <= sections; ++s) {
            const std::string shown = HeaderRun::Shown(d, s, true);
            EXPECT_NE(shown.find("奥凡达页眉"), std::string::npos) << "section " << s << ": " << shown;
            EXPECT_EQ(shown.find("旧页眉"), std::string::npos) << "section " << s << ": " << shown;
        }
        auto r = d->Sections()->Item(1)->Headers()->Item(1)->Range();
        EXPECT_EQ(r->Font()->Name(), "黑体");
        EXPECT_FLOAT_EQ(r->Font()->Size(), 12.0f);
        EXPECT_EQ(r->Font()->Bold(), word::True);
        EXPECT_EQ(r->Font()->Color(), 0x0000FF);
        EXPECT_EQ(r->ParagraphFormat()->Alignment(), word::align::Right);
        auto rule = d->Styles()->Item(word::style::Header)->ParagraphFormat()->Borders();
        EXPECT_EQ(rule->Item(word::border::Bottom)->LineStyle(), word::linestyle::None);
        // The body is not touched.
        EXPECT_EQ(Trim(d->Range()->Text()).find("奥凡达页眉"), std::string::npos);
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            const std::string headers = PackageText(path, R"(word/header\d*\.xml)");
            EXPECT_NE(headers.find("奥凡达页眉"), std::string::npos);
            EXPECT_NE(headers.find("w:val=\"right\""), std::string::npos);
            EXPECT_NE(headers.find("FF0000"), std::string::npos);
            const std::string rels = PackageText(path, R"(word/_rels/header\d*\.xml\.rels)");
            EXPECT_NE(rels.find("http://www.orvanta.test"), std::string::npos);
        }
    }
}

TEST(HeaderFooterOffice, TextFooterWithOnePageNumberPerSection) {
    HeaderRun f;
    const Strings all{f.MakeSections("页码.docx", word::format::XmlDocument),
                      f.MakeSections("页码.doc", word::format::Document97),
                      f.MakeSections("页码.rtf", word::format::Rtf), f.Copy("SimpleHeadThreeColFoot.doc")};
    // The headers as the documents hold them before the run.
    std::map<std::string, Strings> headers;
    for (const std::string& path : all) {
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        for (long s = 1; s <= d->Sections()->Count(); ++s) headers[path].push_back(HeaderRun::Shown(d, s, true));
        d->Close(word::savechanges::DoNotSave);
    }
    f.Choose("11、页脚--设置文字页脚");
    f.get<ui::TextBox>("txtPage", 2).userType("机密文件");
    f.get<controls::CheckBox>("chkTitle", 9).userClick();
    f.get<ui::ComboBox>("cmbSet", 5).userSelect(2);
    f.Click("cmdTxtTihuan", 14);
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        // Writer's .rtf keeps a section break only where the page style changes: the third section, which
        // follows the second, joins it when the file is written again, and the later sections' own headers
        // do not come back apart from the first's.
        const bool rtf = fs::path(path).extension() == ".rtf";
        if (rtf)
            ASSERT_EQ(static_cast<std::size_t>(d->Sections()->Count()), headers[path].size() - 1);
        else
            ASSERT_EQ(static_cast<std::size_t>(d->Sections()->Count()), headers[path].size());
        for (long s = 1; s <= d->Sections()->Count(); ++s) {
            auto footer = d->Sections()->Item(s)->Footers()->Item(1);
            const std::string shown = Trim(footer->Range()->Text());
            EXPECT_EQ(shown.rfind("机密文件", 0), 0u) << "section " << s << ": " << shown;
            EXPECT_EQ(footer->PageNumbers()->Count(), 1) << "section " << s;
            // The headers stay.
            if (!rtf) EXPECT_EQ(HeaderRun::Shown(d, s, true), headers[path].at(static_cast<std::size_t>(s - 1))) << s;
        }
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            const std::string footers = PackageText(path, R"(word/footer\d*\.xml)");
            EXPECT_NE(footers.find("机密文件"), std::string::npos);
            EXPECT_GE(Count(footers, "PAGE"), 1u);
        }
    }
}

TEST(HeaderFooterOffice, PictureHeaderAndFooterThenClearHeader) {
    HeaderRun f;
    const std::string picture = (f.folder / "标志.png").string();
    testing_support::WritePng(picture, 60, 30);
    const Strings all{f.MakeSections("图片.docx", word::format::XmlDocument, 2),
                      f.MakeSections("图片.doc", word::format::Document97, 2), f.Copy("headerPic.docx"),
                      f.Copy("header_image.doc")};
    f.Choose("9、页眉--设置图片页眉");
    f.dialogs.answerOpen(picture);
    f.Click("cmdTxtTihuan", 13);  // no picture yet: the chooser opens
    f.Click("cmdTxtTihuan", 13);
    f.Choose("12、页脚--设置图片页脚");
    f.dialogs.answerOpen(picture);
    f.Click("cmdOpenDlg", 1);
    f.Click("cmdTxtTihuan", 15);
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), (Strings{"9、页眉--设置图片页眉", "12、页脚--设置图片页脚"}));
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        for (bool header : {true, false}) {
            auto hf = (header ? d->Sections()->Item(1)->Headers() : d->Sections()->Item(1)->Footers())->Item(1);
            EXPECT_EQ(hf->Range()->InlineShapes()->Count(), 1) << (header ? "header" : "footer");
            EXPECT_EQ(Trim(hf->Range()->Text()).find("旧页"), std::string::npos);
        }
        EXPECT_EQ(d->Sections()->Item(1)->Footers()->Item(1)->Range()->ParagraphFormat()->Alignment(),
                  word::align::Center);
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            EXPECT_NE(PackageText(path, R"(word/_rels/header\d*\.xml\.rels)").find("media/"), std::string::npos);
            EXPECT_NE(PackageText(path, R"(word/footer\d*\.xml)").find("<pic:pic"), std::string::npos);
        }
    }

    // Clearing the headers: a click on the catalogue item queues it after a question.
    f.list("lstPatchOpt", 1).Clear();
    f.Choose("10、页眉--清除页眉");
    ASSERT_EQ(f.list("lstPatchOpt", 1).items(), Strings{"10、页眉--清除页眉"});
    f.list("lstFilePath").Clear();
    f.RunOn(all);
    EXPECT_EQ(f.list("lstLog").items(), Strings{});
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        for (long s = 1; s <= d->Sections()->Count(); ++s) {
            EXPECT_EQ(HeaderRun::Shown(d, s, true), "") << "section " << s;
            EXPECT_EQ(d->Sections()->Item(s)->Headers()->Item(1)->Range()->InlineShapes()->Count(), 0);
        }
        EXPECT_EQ(d->Sections()->Item(1)->Footers()->Item(1)->Range()->InlineShapes()->Count(), 1);
        d->Close(word::savechanges::DoNotSave);
    }
}

}  // namespace
