// A folder run of the built executable, driven from outside (e2e/e2e_driver.h): a tree of five real
// documents in three levels (.docx, .doc, .rtf, .txt; a Chinese folder and a Chinese file name) is
// chosen through the source-folder dialog with the list mode switched off; on the settings tab the
// documents are to be moved into a parallel tree and zipped, both folders chosen through their
// dialogs; a replace pair is queued and the run started. Afterwards the moved documents are
// reopened where the parallel tree puts them, the source tree is checked empty of files, and every
// archive is compared with the document it should hold.
#include <sys/wait.h>

#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

const char* kBefore = "甲方签订合同，Apple 编号123。";
const char* kAfter = "甲方签订协议，Apple 编号123。";

class FolderRunE2e : public ProgramE2e {
protected:
    // The settings page is in front when its blue heading "处理模式：" shows where the table puts it.
    bool settingsPageShown() {
        const fs::path probe = folder / "probe.png";
        if (!Screenshot(x->display(), probe)) return false;
        const QImage screen(QString::fromStdString(probe.string()));
        const Point heading = layout.Centre("lblset", 6);
        int blue = 0;
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -30; dx <= 30; ++dx) {
                const QRgb q = screen.pixel(main.x + heading.x + dx, main.y + heading.y + dy);
                if (qBlue(q) > 150 && qRed(q) < 110 && qGreen(q) < 110) ++blue;
            }
        return blue >= 8;
    }
    // The tab strip's tabs are as wide as the style makes them: the third tab is found by clicking
    // along the strip until the settings page shows (a click on another tab or past them is harmless).
    void showSettingsTab() {
        const Point strip = layout.Centre("sTab");
        for (int dx = 150; dx <= 420; dx += 15) {
            click({dx, strip.y});
            if (WaitFor([&] { return settingsPageShown(); }, 1s)) return;
        }
        FAIL() << failure("the settings tab could not be brought to the front");
    }
};

TEST_F(FolderRunE2e, ContentReplaceOverAFolderTreeMovedIntoAParallelTreeAndZipped) {
    failureShot = "folder-failure.png";
    for (const char* old : {"folder-settings.png", "folder-finished.png", "folder-failure.png"})
        fs::remove(shots / old);

    // The tree: three levels, five documents, the names unique (the archives lie side by side).
    const fs::path source = folder / "source";
    const fs::path moved = folder / "moved";
    const fs::path zips = folder / "zips";
    const std::string cn = "合同资料";
    const std::vector<std::string> documents = {"a.docx", "b.txt", cn + "/报告.doc", cn + "/c.rtf",
                                                cn + "/深层/e.docx"};
    fs::create_directories(source / cn / "深层");
    fs::create_directories(moved);
    fs::create_directories(zips);
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        for (auto [name, format] : {std::pair<std::string, long>{"a.docx", word::format::XmlDocument},
                                    std::pair<std::string, long>{cn + "/报告.doc", word::format::Document97},
                                    std::pair<std::string, long>{cn + "/深层/e.docx", word::format::XmlDocument}}) {
            auto d = maker->Documents()->Add();
            d->Range()->InsertAfter(kBefore);
            word::SaveAsArgs a;
            a.FileName = (source / name).string();
            a.FileFormat = format;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        }
    }
    folder.write("source/" + cn + "/c.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + Rtf(kBefore) + "\\par}");
    folder.write("source/b.txt", std::string(kBefore) + "\r\n");
    for (const auto& name : documents) ASSERT_TRUE(fs::exists(source / name)) << name;

    Start();
    if (HasFatalFailure()) return;

    // Folder mode: "添加到：文件列表" unticked, then the source folder through its dialog.
    click(layout.Centre("chkPreSearch"));
    click(layout.Centre("cmdTxtTihuan", 0));
    answerFolderDialog("请选择一个文件夹", source);
    if (HasFatalFailure()) return;

    // The settings tab: moved into a parallel tree, and zipped.
    showSettingsTab();
    if (HasFatalFailure()) return;
    click(layout.Centre("chkSet", 0));
    click(layout.Centre("cmdTxtTihuan", 31));
    answerFolderDialog("请选择用于存放处理后的文件的文件夹", moved);
    if (HasFatalFailure()) return;
    click(layout.Centre("chkOpenPWD", 3));
    click(layout.Centre("cmdTxtTihuan", 28));
    answerFolderDialog("请选择存放压缩文件的文件夹", zips);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "folder-settings.png"));
    click(layout.Centre("cmdLog", 4));  // back to the tasks
    ASSERT_TRUE(WaitFor([&] { return !settingsPageShown(); }, 10s)) << failure("the tasks page did not come back");

    // Content replace: one pair, the task queued, the run started and its questions answered.
    click(layout.FirstRow("lstPatchOpt", 0));
    click(layout.Centre("txtFind"));
    user->Type("合同");
    click(layout.Centre("txtReplace"));
    user->Type("协议");
    click(layout.Centre("cmdAdd"));
    click(layout.Centre("cmdTxtTihuan", 1));
    ASSERT_NO_FATAL_FAILURE(RunToSummary("folder-finished.png"));

    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "") << "problem lines were written";
    Close();

    // The source tree holds no file any more; its folders stay.
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(source))
        if (!e.is_directory()) left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << "left in the source tree: " << ::testing::PrintToString(left);

    // Every document where the parallel tree puts it, the pair replaced.
    testing_support::OfficeMaker reader(folder / "reader-engines");
    for (const auto& name : documents) {
        SCOPED_TRACE(name);
        const fs::path at = moved / name;
        ASSERT_TRUE(fs::exists(at)) << "not moved to " << at;
        if (at.extension() == ".txt") {
            std::string txt = TempFolder::read(at);
            if (txt.rfind("\xEF\xBB\xBF", 0) == 0) txt.erase(0, 3);  // the engine writes UTF-8 text with a BOM
            EXPECT_EQ(txt, std::string(kAfter) + "\r\n");
            continue;
        }
        word::OpenArgs o;
        o.FileName = at.string();
        o.Visible = word::False;
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        EXPECT_EQ(Trim(d->Range()->Text()), kAfter);
        d->Close(word::savechanges::DoNotSave);
    }

    // One archive per document, holding the moved document under its file name alone.
    std::set<std::string> archives;
    for (const auto& e : fs::directory_iterator(zips)) archives.insert(e.path().filename().string());
    std::set<std::string> expected;
    for (const auto& name : documents) expected.insert(fs::path(name).stem().string() + ".zip");
    EXPECT_EQ(archives, expected);
    for (const auto& name : documents) {
        SCOPED_TRACE(name);
        const fs::path archive = zips / (fs::path(name).stem().string() + ".zip");
        const std::string entry = fs::path(name).filename().string();
        std::string listing, bytes;
        ASSERT_EQ(RunCommand({"unzip", "-Z1", archive.string()}, CurrentEnv(), &listing), 0) << archive;
        EXPECT_EQ(Trim(listing), entry);
        ASSERT_EQ(RunCommand({"unzip", "-p", archive.string(), entry}, CurrentEnv(), &bytes), 0);
        EXPECT_TRUE(bytes == TempFolder::read(moved / name)) << "the archive does not hold the processed document";
    }
}

}  // namespace
