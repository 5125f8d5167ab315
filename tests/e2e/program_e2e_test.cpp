// The built executable as a user has it, driven from outside (e2e/e2e_driver.h).
// - A run: four real documents (.docx, .doc, .rtf, .txt, Chinese and Latin text) go in through the
//   add-files dialog, the list is saved through the save dialog, two replace pairs are typed into
//   the content-replace panel (one in Chinese, typed through xdotool's keymap), the task is
//   queued, the run started and its questions answered; the end of the run is awaited from its
//   run-state files and its summary box, and every document is reopened afterwards.
// - Task settings: a text watermark typed, saved through the task bar's save button and its
//   dialog, changed, loaded back through the load button; the box's text is read back by saving
//   the settings once more and comparing the files.
#include <sys/wait.h>

#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <QImage>

#include "e2e/e2e_driver.h"
#include "e2e/x_screen.h"
#include "support/program_fixture.h"
#include "word/constants.h"

namespace {

using namespace e2e;
using testing_support::Screenshot;

const char* kFirst = "甲方签订合同，Apple 编号123。";
const char* kSecond = "第二段：合同的附件 Apple。";
const char* kFirstAfter = "甲方签订协议，Pear 编号123。";
const char* kSecondAfter = "第二段：协议的附件 Pear。";

TEST_F(ProgramE2e, ContentReplaceOverFourRealDocumentsThroughTheRealWindow) {
    for (const char* old : {"panel.png", "finished.png", "after.png", "failure.png"}) fs::remove(shots / old);

    // The documents: two made by an engine of the test's own, two written byte by byte.
    const fs::path docs = folder / "docs";
    fs::create_directories(docs);
    const std::string body = std::string(kFirst) + "\r" + kSecond;
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        for (auto [name, format] : {std::pair<const char*, long>{"a.docx", word::format::XmlDocument},
                                    std::pair<const char*, long>{"b.doc", word::format::Document97}}) {
            auto d = maker->Documents()->Add();
            d->Range()->InsertAfter(body);
            word::SaveAsArgs a;
            a.FileName = (docs / name).string();
            a.FileFormat = format;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        }
    }
    folder.write("docs/c.rtf",
                 "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + Rtf(kFirst) + "\\par " + Rtf(kSecond) + "\\par}");
    folder.write("docs/d.txt", std::string(kFirst) + "\r\n" + kSecond + "\r\n");
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;

    // The documents through the add-files dialog, the list through the save dialog.
    addDocumentsAndSaveList(docs, {"a.docx", "b.doc", "c.rtf", "d.txt"}, listFile);
    if (HasFatalFailure()) return;
    {
        const std::string saved = TempFolder::read(listFile);
        for (const char* name : {"a.docx", "b.doc", "c.rtf", "d.txt"})
            EXPECT_NE(saved.find((docs / name).string()), std::string::npos) << name << " not in the list:\n" << saved;
    }

    // The content-replace panel: catalogue item 1, two pairs typed and added, the task queued.
    click(layout.FirstRow("lstPatchOpt", 0));
    click(layout.Centre("txtFind"));
    user->Type("合同");
    click(layout.Centre("txtReplace"));
    user->Type("协议");
    click(layout.Centre("cmdAdd"));
    click(layout.Centre("txtFind"));
    user->Type("Apple");
    click(layout.Centre("txtReplace"));
    user->Type("Pear");
    click(layout.Centre("cmdAdd"));
    ASSERT_TRUE(Screenshot(x->display(), shots / "panel.png"));
    click(layout.Centre("cmdTxtTihuan", 1));

    ASSERT_NO_FATAL_FAILURE(RunToSummary("finished.png", {"请按要求处理："}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "after.png"));

    // The run-state files: a normal end, no problem line.
    EXPECT_EQ(TempFolder::read(programFolder / "CurFile.log"), "运行正常，无异常文件！\r\n");
    EXPECT_FALSE(fs::exists(programFolder / "stadus.log"));
    EXPECT_EQ(TempFolder::read(programFolder / "ErrDoc.log"), "");

    Close();

    // Every document reopened: the pairs replaced, the other text intact.
    testing_support::OfficeMaker reader(folder / "reader-engines");
    for (const char* name : {"a.docx", "b.doc", "c.rtf"}) {
        SCOPED_TRACE(name);
        word::OpenArgs o;
        o.FileName = (docs / name).string();
        o.Visible = word::False;
        auto d = reader->Documents()->Open(o);
        ASSERT_TRUE(d);
        EXPECT_EQ(Trim(d->Range()->Text()), std::string(kFirstAfter) + "\r" + kSecondAfter);
        d->Close(word::savechanges::DoNotSave);
    }
    std::string txt = TempFolder::read(docs / "d.txt");
    if (txt.rfind("\xEF\xBB\xBF", 0) == 0) txt.erase(0, 3);  // the engine writes UTF-8 text with a BOM
    EXPECT_EQ(txt, std::string(kFirstAfter) + "\r\n" + kSecondAfter + "\r\n");
    std::string xml;
    RunCommand({"unzip", "-p", (docs / "a.docx").string(), "word/document.xml"}, CurrentEnv(), &xml);
    EXPECT_NE(xml.find("协议"), std::string::npos);
    EXPECT_EQ(xml.find("合同"), std::string::npos);
}

// The saved section of a task-settings file, from its header to the end.
std::string Section(const std::string& file, const std::string& name) {
    const auto at = file.find("[" + name + "]");
    return at == std::string::npos ? std::string() : file.substr(at);
}

TEST_F(ProgramE2e, TextWatermarkSettingsSavedChangedAndLoadedBackThroughTheTaskBar) {
    failureShot = "settings-failure.png";
    for (const char* old : {"settings-saved.png", "settings-loaded.png", "settings-failure.png"})
        fs::remove(shots / old);
    Start();
    if (HasFatalFailure()) return;
    const fs::path taskFolder = programFolder / "我的任务";
    const char* kind = "文字水印";
    const std::string extension = std::string(".") + kind;
    const std::string typed = "内部资料 A1";

    selectCatalogueItem(14);
    ASSERT_FALSE(HasFatalFailure());

    // The watermark text typed and the settings saved under a name of the user's.
    click(layout.Centre("txtShuiY", 0));
    user->Type(typed);
    click(layout.Centre("cmdPatch", 8));
    answerFileDialog("请输入要保存的任务设置名称", "公司水印");
    if (HasFatalFailure()) return;
    const fs::path saved = taskFolder / ("公司水印" + extension);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(saved); }, 30s)) << failure("no settings file " + saved.string());
    ASSERT_TRUE(Screenshot(x->display(), shots / "settings-saved.png"));
    const std::string first_file = TempFolder::read(saved);
    const std::string section = Section(first_file, kind);
    ASSERT_FALSE(section.empty()) << first_file;
    EXPECT_NE(section.find("水印文字=" + typed + "\r\n"), std::string::npos) << section;

    // The text changed; a save of the changed settings shows the change reached the box.
    click(layout.Centre("txtShuiY", 0));
    user->Key("ctrl+a");
    user->Type("临时");
    click(layout.Centre("cmdPatch", 8));
    answerFileDialog("请输入要保存的任务设置名称", "改动");
    if (HasFatalFailure()) return;
    const fs::path changed = taskFolder / ("改动" + extension);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(changed); }, 30s)) << failure("no settings file " + changed.string());
    EXPECT_NE(TempFolder::read(changed).find("水印文字=临时\r\n"), std::string::npos) << TempFolder::read(changed);

    // The first file loaded back; saved once more, the settings are the first file's again.
    click(layout.Centre("cmdPatch", 9));
    answerFileDialog("请打开要应用的任务设置", "公司水印" + extension);
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(x->display(), shots / "settings-loaded.png"));
    EXPECT_TRUE(waitForWindow("提示：", 1s).id.empty()) << failure("the load was refused");
    click(layout.Centre("cmdPatch", 8));
    answerFileDialog("请输入要保存的任务设置名称", "again");
    if (HasFatalFailure()) return;
    const fs::path again = taskFolder / ("again" + extension);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(again); }, 30s)) << failure("no settings file " + again.string());
    EXPECT_EQ(TempFolder::read(again), first_file);

    Close();
}

// Three outcomes in one run: a document the pair changes is written, one it does not match is left as it
// was (bytes and time), and one whose save by the engine would lose its grouped text boxes is left as it was
// with its line, counted among the documents not processed.
TEST_F(ProgramE2e, OneRunWritesTheChangedDocumentLeavesTheUnmatchedOneAndRefusesTheLossyOne) {
    failureShot = "three-failure.png";
    for (const char* old : {"three-finished.png", "three-failure.png"}) fs::remove(shots / old);
    const fs::path docs = folder / "three";
    fs::create_directories(docs);
    {
        testing_support::OfficeMaker maker(folder / "maker-engines");
        for (auto [name, text] : {std::pair<const char*, const char*>{"a.docx", "甲方签订合同。"},
                                  std::pair<const char*, const char*>{"b.docx", "乙方的说明。"}}) {
            auto d = maker->Documents()->Add();
            d->Range()->InsertAfter(text);
            word::SaveAsArgs a;
            a.FileName = (docs / name).string();
            a.FileFormat = word::format::XmlDocument;
            d->SaveAs(a);
            d->Close(word::savechanges::DoNotSave);
        }
    }
    // Two text boxes in one group, which the engine's RTF reader does not keep.
    auto box = [](const char* left, const char* right, const char* text) {
        return std::string("{\\shp{\\*\\shpinst\\shpleft") + left + "\\shptop0\\shpright" + right +
               "\\shpbottom2000\\shpfhdr0{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn relLeft}{\\sv " + left +
               "}}{\\sp{\\sn relTop}{\\sv 0}}{\\sp{\\sn relRight}{\\sv " + right +
               "}}{\\sp{\\sn relBottom}{\\sv 2000}}{\\shptxt \\pard " + Rtf(text) + "\\par}}}";
    };
    folder.write("three/c.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard " + Rtf("丙方合同。") +
                                    "\\par{\\shpgrp{\\*\\shpinst\\shpleft0\\shptop0\\shpright4000\\shpbottom2000"
                                    "\\shpfhdr0\\shpbxcolumn\\shpbypara\\shpwr3{\\sp{\\sn groupLeft}{\\sv 0}}{\\sp{\\sn "
                                    "groupTop}{\\sv 0}}{\\sp{\\sn groupRight}{\\sv 4000}}{\\sp{\\sn groupBottom}{\\sv "
                                    "2000}}" +
                                    box("0", "2000", "框一") + box("2000", "4000", "框二") + "}}\\pard\\par}");
    const std::string bBefore = TempFolder::read(docs / "b.docx"), cBefore = TempFolder::read(docs / "c.rtf");
    const auto bTime = fs::last_write_time(docs / "b.docx"), cTime = fs::last_write_time(docs / "c.rtf");
    const std::string listFile = (docs / "list.wordLst").string();

    Start();
    if (HasFatalFailure()) return;
    addDocumentsAndSaveList(docs, {"a.docx", "b.docx", "c.rtf"}, listFile);
    if (HasFatalFailure()) return;
    click(layout.FirstRow("lstPatchOpt", 0));
    click(layout.Centre("txtFind"));
    user->Type("合同");
    click(layout.Centre("txtReplace"));
    user->Type("协议");
    click(layout.Centre("cmdAdd"));
    click(layout.Centre("cmdTxtTihuan", 1));
    ASSERT_NO_FATAL_FAILURE(RunToSummary("three-finished.png", {"请按要求处理："}));
    // The summary counts documents by their lines: only the lossy one has one.
    const std::string log = TempFolder::read(programFolder / "ErrDoc.log");
    EXPECT_NE(log.find((docs / "c.rtf").string() + "\t   × 文字处理引擎保存此文档会丢失文本框2个，未保存！"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("a.docx"), std::string::npos) << log;
    EXPECT_EQ(log.find("b.docx"), std::string::npos) << log;
    // A run with problem lines ends on the record page; the exit button is on the first page.
    click({40, layout.Centre("sTab").y});
    std::this_thread::sleep_for(1s);
    Close();

    std::string xml;
    RunCommand({"unzip", "-p", (docs / "a.docx").string(), "word/document.xml"}, CurrentEnv(), &xml);
    EXPECT_NE(xml.find("甲方签订协议。"), std::string::npos) << xml;
    EXPECT_EQ(TempFolder::read(docs / "b.docx"), bBefore);
    EXPECT_EQ(fs::last_write_time(docs / "b.docx"), bTime);
    EXPECT_EQ(TempFolder::read(docs / "c.rtf"), cBefore);
    EXPECT_EQ(fs::last_write_time(docs / "c.rtf"), cTime);
}

}  // namespace
