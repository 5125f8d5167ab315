// A text header set by the built executable, driven from outside (e2e/e2e_driver.h): three real
// documents (a .docx of two sections, the second with a header of its own, a .doc, and a .docx of two
// sections with odd and even pages and first-page headers, written by hand as another word processor
// writes it) added through the add-files dialog, catalogue item 8 chosen by a click on its row, the
// header text typed, the task queued and the run started. Afterwards the documents are reopened and
// every section's header read, and the header parts every section shows read from the packages.
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "headfoot/header_packages.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

TEST_F(ProgramE2e, TextHeaderSetOnTwoRealDocuments) {
    failureShot = "header-failure.png";
    for (const char* old : {"header-panel.png", "header-finished.png", "header-failure.png"}) fs::remove(shots / old);

    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        for (auto [name, format] : {std::pair<const char*, long>{"两节.docx", word::format::XmlDocument},
                                    std::pair<const char*, long>{"b.doc", word::format::Document97}}) {
            auto d = maker->Documents()->Add();
            d->Range()->InsertAfter("正文第一节");
            d->Sections()->Item(1)->Headers()->Item(1)->Range()->Text("旧页眉");
            if (std::string(name) == "两节.docx") {
                d->Activate();
                auto sel = maker->Selection();
                sel->EndKey(word::unit::Story);
                sel->InsertBreak(word::brk::SectionNextPage);
                sel->TypeText("正文第二节");
                auto h2 = d->Sections()->Item(2)->Headers()->Item(1);
                h2->LinkToPrevious(word::False);
                h2->Range()->Text("第二节旧页眉");
            }
            word::SaveAsArgs a;
            a.FileName = (docs / name).string();
            a.FileFormat = format;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        }
    }

    {
        using headfoot_testing::hand::Para;
        headfoot_testing::hand::Docx(docs / "奇偶.docx",
                                     {{Para("第一节"),
                                       {{true, "default", Para("旧奇数页眉一")},
                                        {true, "even", Para("旧偶数页眉一")},
                                        {true, "first", Para("旧首页页眉一")}},
                                       false,
                                       2},
                                      {Para("第二节"),
                                       {{true, "default", Para("旧奇数页眉二")},
                                        {true, "even", Para("旧偶数页眉二")},
                                        {true, "first", Para("旧首页页眉二")}},
                                       true,
                                       2}},
                                     true);
    }

    Start();
    if (HasFatalFailure()) return;

    const std::string listFile = (docs / "list.wordLst").string();
    addDocumentsAndSaveList(docs, {"两节.docx", "b.doc", "奇偶.docx"}, listFile);
    if (HasFatalFailure()) return;

    selectCatalogueItem(8);
    if (HasFatalFailure()) return;

    click(layout.Centre("txtPage", 0));
    user->Type("奥凡达页眉");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "header-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 12));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the add button refused the panel");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("header-finished.png"));
    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "");
    Close();

    testing_support::OfficeMaker reader(folder / "reader-engines");
    for (auto [name, sections] :
         {std::pair<const char*, long>{"两节.docx", 2}, std::pair<const char*, long>{"b.doc", 1}}) {
        SCOPED_TRACE(name);
        word::OpenArgs o;
        o.FileName = (docs / name).string();
        o.Visible = word::False;
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->Sections()->Count(), sections);
        for (long s = 1; s <= sections; ++s)
            EXPECT_EQ(Trim(d->Sections()->Item(s)->Headers()->Item(1)->Range()->Text()), "奥凡达页眉") << s;
        EXPECT_EQ(Trim(d->Range()->Text()).find("奥凡达页眉"), std::string::npos);
        d->Close(word::savechanges::DoNotSave);
    }
    // The headers each section shows in the package: its default header part.
    const std::string package = (docs / "两节.docx").string();
    std::string document, rels;
    RunCommand({"unzip", "-p", package, "word/document.xml"}, CurrentEnv(), &document);
    RunCommand({"unzip", "-p", package, "word/_rels/document.xml.rels"}, CurrentEnv(), &rels);
    const std::regex reference(R"re(<w:headerReference w:type="default" r:id="([^"]+)")re");
    int shown = 0;
    for (std::sregex_iterator it(document.begin(), document.end(), reference), end; it != end; ++it) {
        std::smatch m;
        const std::regex rel("Id=\"" + (*it)[1].str() + "\"[^>]*Target=\"([^\"]+)\"");
        std::regex_search(rels, m, rel);
        ASSERT_FALSE(m.empty()) << (*it)[1].str();
        std::string part;
        RunCommand({"unzip", "-p", package, "word/" + m[1].str()}, CurrentEnv(), &part);
        EXPECT_NE(part.find("奥凡达页眉"), std::string::npos) << m[1].str();
        EXPECT_EQ(part.find("旧页眉"), std::string::npos) << m[1].str();
        ++shown;
    }
    EXPECT_GE(shown, 1);

    // Odd and even pages, a first page of its own in the second section: each header a page shows.
    const std::string oddEven = (docs / "奇偶.docx").string();
    EXPECT_TRUE(headfoot_testing::EvenAndOdd(oddEven));
    const auto parts = headfoot_testing::ShownParts(oddEven, "header");
    EXPECT_EQ(parts.size(), 5u);
    for (const auto& [name, xml] : parts) {
        const std::string text = testing_support::PartText(xml);
        EXPECT_NE(text.find("奥凡达页眉"), std::string::npos) << name << ": " << text;
        EXPECT_EQ(text.find("旧"), std::string::npos) << name << ": " << text;
    }
}

}  // namespace
