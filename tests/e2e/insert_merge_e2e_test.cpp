// Merging with the built executable, driven from outside: a list file of six documents (.docx, .doc, .rtf, the
// first of two sections with odd and even headers and text boxes holding pictures, one encrypted with a password
// the run does not have) is imported, the merge panel chosen in the catalogue, the target picked through its file
// dialog, a page break between the documents ticked and the task queued. After the run the merged file is opened
// by the engine and read from its package: it holds every other document's text in list order, and the problem
// list names the encrypted one.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/fixtures.h"
#include "support/hand_made_docx.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "word/constants.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testing_support::Screenshot;
using testing_support::TempFolder;

using testing_support::FixtureDocuments;

TEST_F(ProgramE2e, DocumentsMergedIntoOneTarget) {
    failureShot = "merge-failure.png";
    for (const char* old : {"merge-panel.png", "merge-finished.png", "merge-failure.png"}) fs::remove(shots / old);

    const fs::path docs = folder / "文档";
    fs::create_directories(docs);
    const std::vector<std::string> texts = {"一月份的工作总结", "二月份的工作计划", "三月份的会议纪要",
                                            "四月份的项目报告"};
    const std::vector<std::pair<std::string, long>> files = {{"甲.docx", word::format::XmlDocument},
                                                             {"乙.doc", word::format::Document97},
                                                             {"丙.rtf", word::format::Rtf},
                                                             {"丁.docx", word::format::XmlDocument}};
    const fs::path target = docs / "合并结果.docx";
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        auto save = [&](const fs::path& path, long format, const std::string& text) {
            auto d = maker->Documents()->Add();
            if (!text.empty()) d->Range()->InsertAfter(text);
            word::SaveAsArgs a;
            a.FileName = path.string();
            a.FileFormat = format;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        };
        for (std::size_t i = 0; i < files.size(); ++i) save(docs / files[i].first, files[i].second, texts[i]);
        save(target, word::format::XmlDocument, "");
    }
    const fs::path locked = docs / "加密.docx";
    fs::copy_file(FixtureDocuments() / "bug53475-password-is-pass.docx", locked);
    // The first of the list: two sections with odd and even headers, text boxes that hold pictures.
    const std::vector<std::string> firstTexts = {"两节文档的第一段", "两节文档的第二段", "两节文档的第三段",
                                                 "两节文档的第四段"};
    const fs::path first = docs / "两节.docx";
    testing_support::TwoSectionsOddEvenTextBoxes(first, firstTexts);
    std::string list = first.string() + "\r\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        list += (docs / files[i].first).string() + "\r\n";
        if (i == 1) list += locked.string() + "\r\n";
    }
    folder.write("文档/合并.wordLst", list + "\r\n");

    Start();
    if (HasFatalFailure()) return;

    click(layout.Centre("cmdImportlist", 0));
    answerFileDialog("请选择要导入的word文档列表：", (docs / "合并.wordLst").string());
    if (HasFatalFailure()) return;

    selectCatalogueItem(19);
    if (HasFatalFailure()) return;
    click(layout.Centre("cmdOpenDlg", 2));
    answerFileDialog("把所有文档合并到：", target.string());
    if (HasFatalFailure()) return;
    click(layout.Centre("chkFileOne", 1));
    ASSERT_TRUE(Screenshot(x->display(), shots / "merge-panel.png"));
    click(layout.Centre("cmdTxtTihuan", 6));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the task was refused");

    ASSERT_NO_FATAL_FAILURE(RunToSummary("merge-finished.png", {"请按要求处理："}));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"),
              locked.string() + "\t   × 此文档设置了打开密码或者已损坏，未能合并到目标文档！\r\n");
    // A run with problem lines ends on the record tab: back to the tasks, where the exit button is.
    click(layout.Centre("cmdLog", 3));
    std::this_thread::sleep_for(1s);
    Close();

    testing_support::OfficeMaker reader(folder / "reader-engines");
    word::OpenArgs o;
    o.FileName = target.string();
    o.ReadOnly = word::True;
    o.Visible = word::False;
    auto merged = reader->Documents()->Open(o);
    ASSERT_TRUE(merged) << "the merged file does not open";
    const std::string text = merged->Range()->Text();
    merged->Close(word::savechanges::DoNotSave);
    std::size_t at = 0;
    for (const std::string& t : texts) {
        const std::size_t next = text.find(t, at);
        ASSERT_NE(next, std::string::npos) << t << " missing or out of order in: " << text;
        at = next + t.size();
    }
    // The saved package itself, read without the engine: the first document before the others, in order.
    const std::string saved =
        testing_support::PartText(testing_support::PackagePart(target.string(), "word/document.xml"));
    at = 0;
    std::vector<std::string> all = firstTexts;
    all.insert(all.end(), texts.begin(), texts.end());
    for (const std::string& t : all) {
        const std::size_t next = saved.find(t, at);
        ASSERT_NE(next, std::string::npos) << t << " missing or out of order in the package: " << saved;
        at = next + t.size();
    }
}

}  // namespace
