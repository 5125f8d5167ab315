// Headers and footers in the program as main() composes it, with its office backend, played as a user
// plays it: the panel filled in (text, font and colour through their choosers, alignment, link), the
// operation queued, the documents added and the run started. Real .docx, .doc and .rtf files: the shared
// header fixtures copied to a temporary folder and documents of several sections made for the test.
// Every document is reopened and read back through the engine and, for .docx, from the package XML.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "office_run.h"
#include "tasks/catalogue.h"
#include "test_png.h"
#include "word/constants.h"

namespace {

using namespace headfoot_testing;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The engine's .rtf writer keeps a section break only where the page style changes: the third section of
// these documents, which follows the second, would join it. The closing save's check refuses such a file:
// one line that names the lost section, the file byte for byte as it was.
void ExpectRtfKeptWithItsLine(const Strings& log, const std::string& rtf, const std::string& before) {
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0].rfind(rtf + "\t", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("   × 文字处理引擎保存此文档会丢失"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("分节"), std::string::npos) << log[0];
    EXPECT_EQ(Bytes(rtf), before);
}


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
    const std::string rtf = f.MakeSections("三节.rtf", word::format::Rtf);
    const std::string rtfBefore = Bytes(rtf);
    all.push_back(rtf);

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
    ExpectRtfKeptWithItsLine(f.list("lstLog").items(), rtf, rtfBefore);

    for (const std::string& path : all) {
        if (path == rtf) continue;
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
    const std::string rtf = f.MakeSections("页码.rtf", word::format::Rtf);
    const std::string rtfBefore = Bytes(rtf);
    const Strings all{f.MakeSections("页码.docx", word::format::XmlDocument),
                      f.MakeSections("页码.doc", word::format::Document97), rtf, f.Copy("SimpleHeadThreeColFoot.doc")};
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
    ExpectRtfKeptWithItsLine(f.list("lstLog").items(), rtf, rtfBefore);
    for (const std::string& path : all) {
        if (path == rtf) continue;
        SCOPED_TRACE(path);
        auto d = f.Open(path);
        ASSERT_TRUE(d);
        ASSERT_EQ(static_cast<std::size_t>(d->Sections()->Count()), headers[path].size());
        for (long s = 1; s <= d->Sections()->Count(); ++s) {
            auto footer = d->Sections()->Item(s)->Footers()->Item(1);
            const std::string shown = Trim(footer->Range()->Text());
            EXPECT_EQ(shown.rfind("机密文件", 0), 0u) << "section " << s << ": " << shown;
            EXPECT_EQ(footer->PageNumbers()->Count(), 1) << "section " << s;
            // The headers stay.
            EXPECT_EQ(HeaderRun::Shown(d, s, true), headers[path].at(static_cast<std::size_t>(s - 1))) << s;
        }
        d->Close(word::savechanges::DoNotSave);
        if (fs::path(path).extension() == ".docx") {
            const std::string footers = PackageText(path, R"(word/footer\d*\.xml)");
            EXPECT_NE(footers.find("机密文件"), std::string::npos);
            EXPECT_GE(Count(footers, "PAGE"), 1u);
            // Each number stands in a paragraph of its own, aligned as the panel asked (right).
            static const std::regex numbered(R"re(<w:p\b(?:(?!</w:p>)[\s\S])*PAGE(?:(?!</w:p>)[\s\S])*</w:p>)re");
            std::size_t numbers = 0;
            for (auto it = std::sregex_iterator(footers.begin(), footers.end(), numbered); it != std::sregex_iterator();
                 ++it, ++numbers)
                EXPECT_TRUE(std::regex_search(it->str(), std::regex(R"re(<w:jc w:val="(right|end)"/>)re"))) << it->str();
            EXPECT_GE(numbers, 1u);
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
