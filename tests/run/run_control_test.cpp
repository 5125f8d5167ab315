// The task bar and the run: the run checks and their messages, the list file, the run lock, the
// run-state files at each stage, the end of the run and its summary, pause, continue, stop and
// exit during a run, and the queue commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/document_list.h"
#include "app/startup.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "engine/engine_fixture.h"
#include "engine/run_state.h"
#include "run/run_control.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;
using testing_support::TempFolder;

// Puts the task bar on top of the engine fixture. A test first changes services or the engine's
// behaviour, then calls Install, which hands the services over, then Ready, and starts the run
// with Click(0). That click returns after the run has ended, so whatever has to happen during a
// run comes from an operation, a dialog or the pump.
struct RunFixture : EngineFixture {
    std::vector<std::string> unloads;  // what the run-state files were when the engines were ended
    // Built from the temporary folder of the base class, which exists before this member is
    // initialised. The file itself is not created here.
    std::string listFile = (folder / "列表.wordLst").string();

    bool leftovers = false;  // an engine of the program runs from before
    void Install(bool startWordEarly = false) {
        run::RunServices s;
        s.engine = services;
        s.startWordEarly = startWordEarly;
        // Reads the member at the time of the call, not at Install. Both lambdas hold this, so the
        // fixture must stay where it is after Install.
        s.ownEnginesRunning = [this] { return leftovers; };
        // Does not end anything but notes which run-state files existed at that moment. For
        // example -,errdoc means that the old problem file was still there and the file marking a
        // run was not yet written.
        s.unloadWord = [this] {
            unloads.push_back(std::string(fs::exists(mw.paths.stadusLog()) ? "stadus" : "-") + "," +
                              (fs::exists(mw.paths.errDocLog()) ? "errdoc" : "-"));
        };
        run::InstallRunControl(mw, s);
    }
    // Brings the window into a state that passes the run checks: a task in the queue, the given
    // documents, a list file name in the tag and a list that counts as saved. The changed mark is
    // cleared last, after the documents have been put in.
    void Ready(const std::vector<std::string>& docs, const std::vector<std::string>& queue = {"2、格式设置"}) {
        Queue(queue);
        Documents(docs);
        get<ui::Label>("lblListStatus").setTag(listFile);
        mw.ListChanged = false;
    }
    // The task bar by index, as the tests use it: 0 start or continue, 1 delete task, 2 pause, 3
    // stop, 4 exit, 5 task up, 6 task down.
    controls::CommandButton& Bar(int i) { return get<controls::CommandButton>("cmdPatch", i); }
    void Click(int i) { Bar(i).userClick(); }
    // Index -1 stands for a control that is not part of a control array.
    bool On(const char* name, int i = -1) { return get(name, i).Enabled(); }
};

// ---- run checks ----

struct CheckRow {
    const char* name;
    // Runs after Ready and spoils one condition of a window that would otherwise start a run.
    std::function<void(RunFixture&)> arrange;
    const char* prompt;
    // 0 for the question about the changed list, which is recognised by its buttons instead of an
    // icon.
    int icon;
    const char* title;
    // Further checks for this row; may be empty, and is tested before it is called.
    std::function<void(RunFixture&)> after;
};

// Each row fails one check. Besides the row's own message, the loop requires that a refused click
// has cleared the results of the last run and has neither started nor ended an engine.
TEST(RunControl, ChecksRefuseTheRunWithTheirMessage) {
    const CheckRow rows[] = {
        {"move-to folder missing", [](RunFixture& f) { f.Tick("chkSet", 0); }, "请选择处理完毕后的文件要保存的目录！",
         ui::vbInformation, "提示：",
         [](RunFixture& f) {
             // The refusal also leads the user to the place to correct: the settings tab comes to
             // the front and the folder chooser opens.
             EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), 3);
             ASSERT_FALSE(f.dialogs.calls().empty());
             EXPECT_EQ(f.dialogs.calls().back().kind, "BrowseForFolder");
         }},
        {"zip folder missing: the tooltip counts, not the text box",
         [](RunFixture& f) {
             // Fills the text box but leaves the tooltip of cmdTxtTihuan 28 empty. The row further
             // down that sets this tooltip gets past the missing-folder message, so that is where
             // the zip folder is read.
             f.Tick("chkOpenPWD", 3);
             f.SetText("txtPathDir", 1, "/tmp/zips/");
         },
         "请选择生成的压缩文件要保存的目录！", ui::vbInformation, "提示：",
         [](RunFixture& f) { EXPECT_EQ(f.dialogs.calls().back().kind, "BrowseForFolder"); }},
        {"folder mode without a folder: the pick ends the click",
         [](RunFixture& f) {
             // Option 0 is the list mode and option 1 the folder mode. The tests set both, so the
             // two never stand on together.
             f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
             f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
             f.Tick("chkPreSearch", -1, 0);
             // Queues the answer for the chooser that the check opens. Even with a valid folder
             // picked, this click starts no run; the user has to click again.
             f.dialogs.answerFolder((f.folder / "文档").string());
         },
         "请选择要处理的word文件所在的文件夹！", ui::vbInformation, "提示：",
         [](RunFixture& f) {
             EXPECT_EQ(f.get<ui::TextBox>("txtDirPath").Text(), (f.folder / "文档").string());
             EXPECT_EQ(f.state.FoundWordCount, 1);
             EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Text(), "文件夹选择完毕");
         }},
        {"folder mode: move-to folder inside the source folder",
         [](RunFixture& f) {
             f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
             f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
             f.SetText("txtDirPath", -1, f.folder.path().string());
             f.Tick("chkSet", 0);
             // Two levels below the source, so comparing just the direct parent would not notice
             // it. A target inside the source would be walked as part of it.
             f.SetText("txtPathDir", 0, (f.folder / "子" / "完成").string() + "/");
         },
         run::kMoveFolderInsideSource, ui::vbInformation, "提示：",
         [](RunFixture& f) { EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), 3); }},
        {"folder mode: zip folder is the source folder itself",
         [](RunFixture& f) {
             f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
             f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
             // The source ends with a slash and the zip folder in the tooltip does not. They are
             // still the same folder, so the comparison must not depend on the separator.
             f.SetText("txtDirPath", -1, f.folder.path().string() + "/");
             f.Tick("chkOpenPWD", 3);
             f.get("cmdTxtTihuan", 28).setToolTipText(f.folder.path().string());
         },
         run::kZipFolderInsideSource,
         ui::vbInformation,
         "提示：",
         {}},
        {"empty queue", [](RunFixture& f) { f.Queue({}); }, "请先添加要处理的任务！", ui::vbExclamation, "提示：", {}},
        {"a type conversion without an output folder: the chooser opens",
         [](RunFixture& f) {
             // The conversion is the second task, behind one that needs no folder, so looking at
             // the first task alone would not be enough.
             f.Queue({"2、格式设置", "20、转换类型"});
             f.list("lstConv").setListIndex(1);
             f.SetText("txtSaveDir", -1, "");
         },
         run::kConvertFolderMissing, ui::vbInformation, "提示：",
         [](RunFixture& f) {
             ASSERT_FALSE(f.dialogs.calls().empty());
             EXPECT_EQ(f.dialogs.calls().back().kind, "BrowseForFolder");
             EXPECT_TRUE(f.unloads.empty());
         }},
        {"empty list", [](RunFixture& f) { f.Documents({}); }, "请先添加要处理的word文档！", ui::vbExclamation,
         "提示：", [](RunFixture& f) { EXPECT_EQ(app::FrontPanel(f.mw), 29); }},
        {"list never saved", [](RunFixture& f) { f.get<ui::Label>("lblListStatus").setTag(""); },
         "在执行任务前，请先保存您的待处理word列表！", ui::vbExclamation, "提示：",
         [](RunFixture& f) { EXPECT_EQ(app::FrontPanel(f.mw), 29); }},
        {"list changed, answered no",
         [](RunFixture& f) {
             f.mw.ListChanged = true;
             f.dialogs.answerMsgBox(ui::vbNo);
         },
         "待处理word列表内容已改变！仍然保存到原来的列表文件中吗？选“否”请手工保存文件列表。", 0, "提示：",
         [](RunFixture& f) {
             EXPECT_EQ(f.dialogs.messages().back().buttons, ui::vbYesNo);
             // After No the list file must stay untouched; the user saves by hand and starts
             // again.
             EXPECT_FALSE(fs::exists(f.listFile));
         }},
    };
    for (const CheckRow& r : rows) {
        SCOPED_TRACE(r.name);
        // A new window for each row, so that messages and flags of one row cannot reach the next.
        RunFixture f;
        f.Install();
        f.Ready({f.MakeDoc("甲.doc")});
        // Leftovers of an earlier run: one problem line and a count of 7. Both must be gone after
        // the click although the run was refused, so the clearing comes before the checks.
        f.list("lstLog").AddItem("上次的问题");
        f.state.ProcessedCount = 7;
        // Comes after Ready, because it has to override what Ready set up.
        r.arrange(f);
        f.Click(0);
        // Stops the test when the number differs, since the next lines read the first message.
        // Exactly one also means that the checks end at the first failure.
        ASSERT_EQ(f.dialogs.messages().size(), 1u);
        EXPECT_EQ(f.dialogs.messages()[0].prompt, r.prompt);
        EXPECT_EQ(f.dialogs.messages()[0].icon, r.icon);
        EXPECT_EQ(f.dialogs.messages()[0].title, r.title);
        EXPECT_EQ(f.list("lstLog").ListCount(), 0);
        EXPECT_EQ(f.state.ProcessedCount, 0);
        EXPECT_TRUE(f.apps.empty());
        EXPECT_TRUE(f.unloads.empty());
        EXPECT_FALSE(fs::exists(f.mw.paths.stadusLog()));
        EXPECT_TRUE(f.Bar(0).Enabled());
        if (r.after) r.after(f);
    }
}

// The folder pick of the run check scans into the list and names the folders it could not read.
TEST(RunControl, FolderPickScanReportsUnreadableFolders) {
    // The folder is relative to the temporary folder; the second one is not created, which is how
    // the scan meets a folder it cannot read.
    struct Row {
        const char* name;
        const char* folder;
        std::vector<std::string> prompts;
    } rows[] = {
        {"readable", "文档", {"请选择要处理的word文件所在的文件夹！"}},
        {"unreadable", "不存在", {"请选择要处理的word文件所在的文件夹！", "有1个文件夹无法读取，已跳过其中的文件。"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RunFixture f;
        f.Install();
        f.Ready({});
        f.folder.write("文档/甲.doc", "x");
        f.folder.write("文档/乙.txt", "x");
        f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
        f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
        // With this box ticked the pick is followed by a scan that fills the document list.
        f.Tick("chkPreSearch", -1, 1);
        f.dialogs.answerFolder((f.folder / r.folder).string());
        f.Click(0);
        std::vector<std::string> prompts;
        for (const auto& m : f.dialogs.messages()) prompts.push_back(m.prompt);
        EXPECT_EQ(prompts, r.prompts);
        // The request and the scan notice differ in their titles by the colon, so the title shows
        // which of the two came last.
        EXPECT_EQ(f.dialogs.messages().back().title, prompts.size() > 1 ? "提示" : "提示：");
        // The second prompt appears in the unreadable row alone, where nothing is listed. In the
        // readable row both files count, the .txt as well as the .doc.
        EXPECT_EQ(f.list("lstFilePath").ListCount(), prompts.size() > 1 ? 0 : 2);
        EXPECT_TRUE(f.apps.empty());  // the run starts on a later click
    }
}

TEST(RunControl, ChangedListAnsweredYesIsWrittenToItsFile) {
    RunFixture f;
    f.Install();
    const std::string a = f.MakeDoc("甲.doc"), b = f.MakeDoc("乙.doc");
    f.Ready({a, b});
    f.mw.ListChanged = true;
    // No answers are queued here. The scripted dialogs then agree to each box, so the list is
    // saved and the run goes on.
    f.Click(0);
    EXPECT_EQ(TempFolder::read(f.listFile), a + "\r\n" + b + "\r\n\r\n");
    EXPECT_FALSE(f.mw.ListChanged);
    EXPECT_EQ(f.apps.size(), 1u);
}

TEST(RunControl, FolderFieldsGetTheirSeparator) {
    // The separator is added to text that is not blank and does not end with one. Nothing is
    // trimmed: the field with a trailing space becomes /a/b followed by space and slash, and a
    // field of spaces stays as it is.
    struct Row {
        const char* before;
        const char* after;
    } rows[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"   ", "   "}, {"/a/b ", "/a/b /"}, {"", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        RunFixture f;
        f.Install();
        f.Ready({f.MakeDoc("甲.doc")});
        // The boxes that would put these folders to use are not ticked; the fields are completed
        // all the same.
        f.SetText("txtPathDir", 0, r.before);
        f.SetText("txtDirPathSave", -1, r.before);
        f.Click(0);
        EXPECT_EQ(f.get<ui::TextBox>("txtPathDir", 0).Text(), r.after);
        EXPECT_EQ(f.get<ui::TextBox>("txtDirPathSave").Text(), r.after);
    }
}

TEST(RunControl, QuestionAnsweredNoRunsNothing) {
    RunFixture f;
    f.Install();
    f.Ready({f.MakeDoc("甲.doc")});
    f.dialogs.answerMsgBox(ui::vbOK);
    // Answers are used in the order they are queued: OK for the backup notice, then No for the
    // question about closing the engines.
    f.dialogs.answerMsgBox(ui::vbNo);
    f.Click(0);
    ASSERT_EQ(f.dialogs.messages().size(), 2u);
    EXPECT_EQ(f.dialogs.messages()[1].prompt, run::kCloseQuestion);
    EXPECT_EQ(f.dialogs.messages()[1].title, "Orvanta");
    EXPECT_EQ(f.dialogs.messages()[1].icon, ui::vbQuestion);
    // Engines may be ended only after the user has agreed, so after No none may have been touched.
    EXPECT_TRUE(f.unloads.empty());
    EXPECT_TRUE(f.apps.empty());
    EXPECT_TRUE(f.Bar(0).Enabled());
}

// A backend that starts early is started while the questions are on screen, when no engine of the program
// runs for the question to end; answered No, it is kept for the next run, which starts no other. With an engine
// left from before, that one is ended once the user agrees and the run's engine is started after, as before.
TEST(RunControl, EngineStartedWhileTheQuestionsAreOnScreen) {
    for (const bool leftovers : {false, true}) {
        SCOPED_TRACE(leftovers ? "an engine left from before" : "no engine running");
        RunFixture f;
        int runs = 0;
        f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext&) { ++runs; };
        f.leftovers = leftovers;
        f.Install(true);
        f.Ready({f.MakeDoc("甲.doc")});
        std::vector<bool> startedAtQuestion;
        f.dialogs.onMessage = [&](const ui::ScriptedDialogs::Message&) {
            // Notes at each box before the first operation whether the early start is under way.
            // The test on runs leaves out boxes shown after documents have been processed.
            if (runs == 0) startedAtQuestion.push_back(run::Control(f.mw).earlyWord.valid());
        };
        f.dialogs.answerMsgBox(ui::vbOK);
        f.dialogs.answerMsgBox(ui::vbNo);
        f.Click(0);
        // Two entries for the two questions of the first click. Compared before the second click,
        // which asks again and adds entries.
        EXPECT_EQ(startedAtQuestion, (std::vector<bool>{!leftovers, !leftovers}));
        EXPECT_TRUE(f.unloads.empty());
        // The start goes on in the background after the click has returned. Without the wait, the
        // number of engines read next could still be 0.
        if (run::Control(f.mw).earlyWord.valid()) run::Control(f.mw).earlyWord.wait();
        EXPECT_EQ(f.apps.size(), leftovers ? 0u : 1u);

        f.Click(0);  // answered OK, Yes
        EXPECT_EQ(runs, 1);
        // One engine in both cases, reached in different ways: the one kept from the first click,
        // or one started after the leftover was ended.
        EXPECT_EQ(f.apps.size(), 1u);
        EXPECT_EQ(f.unloads.size(), leftovers ? 1u : 0u);
        // The run has taken the early engine over, so the next click cannot pick up the same one
        // again.
        EXPECT_FALSE(run::Control(f.mw).earlyWord.valid());
        EXPECT_TRUE(f.list("lstLog").items().empty());
    }
}

// A queue of renames only needs no engine: none is started, early or late, and the documents are renamed.
TEST(RunControl, RenamesOnlyStartNoEngine) {
    RunFixture f;
    // The early start is switched on, so an engine that is missing afterwards is due to the queue
    // and not to this setting.
    f.Install(true);
    const std::string doc = f.MakeDoc("年度报告.doc");
    f.Ready({doc}, {"28、更名--替换文字"});
    // Field 0 holds the text to find and field 1 its replacement: 年度报告 becomes 年度总结, and the
    // extension stays.
    f.get<ui::TextBox>("txtInFName", 0).setText("报告");
    f.get<ui::TextBox>("txtInFName", 1).setText("总结");
    f.dialogs.answerMsgBox(ui::vbOK);
    f.dialogs.answerMsgBox(ui::vbYes);
    f.Click(0);
    EXPECT_FALSE(run::Control(f.mw).earlyWord.valid());
    EXPECT_TRUE(f.apps.empty());
    EXPECT_TRUE(fs::exists(f.folder / "年度总结.doc"));
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_TRUE(f.list("lstLog").items().empty());
    EXPECT_EQ(f.get<ui::Label>("Label33", 57).Caption(), "所有文件和任务都正常处理完毕，不存在有问题的文件！");
}

// ---- a whole run ----

TEST(RunControl, RunStateFilesLockAndSummaryAtEachStage) {
    // Three documents, of which one works, one does not exist and one fails in the operation. The
    // order good, missing, bad lets the record made inside the operation show when the line for
    // the missing one was written.
    RunFixture f;
    const std::string good = f.MakeDoc("好.doc"), bad = f.MakeDoc("坏.doc");
    const std::string missing = (f.folder / "无.doc").string();
    // What the last run left behind.
    std::ofstream(f.mw.paths.errDocLog()) << "旧的问题\r\n";
    std::vector<std::string> seen;
    f.services.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
        // One record per call of the operation: whether the run marker exists, which document the
        // current-file log names, and how many problem lines have been written so far.
        seen.push_back(std::string(fs::exists(f.mw.paths.stadusLog()) ? "stadus" : "-") + "|" +
                       TempFolder::read(f.mw.paths.curFileLog()) + "|" + std::to_string(f.ErrLines().size()));
        // The run lock, as the user sees it while an operation runs.
        EXPECT_FALSE(f.On("cmdPatch", 0));
        EXPECT_FALSE(f.On("cmdPatch", 1));
        EXPECT_TRUE(f.On("cmdPatch", 2));
        EXPECT_TRUE(f.On("cmdPatch", 3));
        EXPECT_TRUE(f.On("cmdPatch", 4));
        EXPECT_FALSE(f.On("cmdPatch", 5));
        EXPECT_FALSE(f.On("cmdPatch", 7));
        EXPECT_TRUE(f.On("cmdPatch", 8));
        // Settings and lists that the run reads are locked along with the buttons, so they cannot
        // change between two documents.
        EXPECT_FALSE(f.On("picOLE", 29));
        EXPECT_FALSE(f.On("chkPreSearch"));
        EXPECT_FALSE(f.On("cmdLog", 0));
        EXPECT_FALSE(f.On("optUseListOrDir", 0));
        EXPECT_FALSE(f.On("cmdTxtTihuan", 28));
        EXPECT_FALSE(f.On("txtOpenPwd", 0));
        if (c.file.Name == "坏.doc") throw word::Error(5, "坏");
    };
    f.Install();
    f.Ready({good, missing, bad});
    f.Click(0);

    EXPECT_EQ(f.unloads, std::vector<std::string>{"-,errdoc"});  // engines ended before the files change
    // Not marked changed: the list file is written without a question.
    EXPECT_EQ(TempFolder::read(f.listFile), good + "\r\n" + missing + "\r\n" + bad + "\r\n\r\n");
    // The missing document never reaches the operation, but its line is already in the file when
    // the bad one is handed over, hence 0 and then 1. The old problem line is not counted, so the
    // file was emptied first.
    EXPECT_EQ(seen, (std::vector<std::string>{"stadus|" + good + "\r\n|0", "stadus|" + bad + "\r\n|1"}));
    // After the run.
    EXPECT_FALSE(fs::exists(f.mw.paths.stadusLog()));
    // A normal end replaces the document name by this text, although two documents had problems;
    // those are in the problem file.
    EXPECT_EQ(TempFolder::read(f.mw.paths.curFileLog()), "运行正常，无异常文件！\r\n");
    const std::vector<std::string> lines{missing + "\t   × 该文件不存在！",
                                         bad + "\t格式设置   × 操作此文档时出现保护性或未知错误，未处理，跳过！"};
    // The same lines, in the order of the documents, stand in the file and in the list on screen.
    EXPECT_EQ(f.ErrLines(), lines);
    EXPECT_EQ(f.list("lstLog").items(), lines);
    EXPECT_EQ(f.get<ui::TextBox>("txtErr").Text(), "运行正常，无异常文件！");
    EXPECT_EQ(f.get<ui::Label>("Label33", 57).Caption(), "重要提示：本次处理总计有2条问题记录");
    EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Text(), "任务完成！");
    EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Value(), 0);
    EXPECT_EQ(f.window->Caption, "Orvanta");
    EXPECT_EQ(f.get<ui::Label>("lblListStatus").Caption(),
              "任务已经处理完毕,您可以打开保存的文件列表关联的处理记录查看处理结果。");
    EXPECT_EQ(f.get<ui::TabStrip>("sTab").SelectedItem(), 2);
    // The backup notice, the question about closing the engines, and the summary.
    ASSERT_EQ(f.dialogs.messages().size(), 3u);
    EXPECT_EQ(f.dialogs.messages()[0].prompt, run::kBackupNotice);
    // The missing document is one of the run's documents: counted, and counted as not processed.
    EXPECT_EQ(f.dialogs.messages()[2].prompt,
              "任务处理完毕！共处理了3个文件，其中有2个文件因为特殊原因无法处理，请查看处理记录进行处置。也可以和我们联"
              "系寻求帮助。");
    EXPECT_EQ(f.dialogs.messages()[2].title, "提示");
    // Unlocked.
    for (int i : {0, 1, 5, 6, 7}) EXPECT_TRUE(f.On("cmdPatch", i)) << i;
    // Pause and stop make sense during a run and go off again with its end.
    EXPECT_FALSE(f.On("cmdPatch", 2));
    EXPECT_FALSE(f.On("cmdPatch", 3));
    EXPECT_TRUE(f.On("picOLE", 29));
    EXPECT_TRUE(f.On("txtOpenPwd", 0));
    EXPECT_FALSE(f.On("cmdTxtTihuan", 28));  // zip box not ticked: stays as the lock left it
    EXPECT_EQ(f.state.StopFlag, 0);
}

// A line an operation puts straight into the problem list (the PDF conversion does) comes first
// and counts in the summary.
TEST(RunControl, LinesPutStraightIntoTheProblemListCount) {
    RunFixture f;
    // Adds its line to the list on screen and does not throw, so the engine sees a document
    // without an error. The summary must count it nevertheless.
    f.services.operations[engine::TaskKind::PageImages] = [](engine::TaskContext& c) {
        c.mw.get<ui::ListBox>("lstLog").AddItem(c.file.Path + "\t   × PDF");
    };
    f.Install();
    const std::string doc = f.MakeDoc("图.doc");
    f.Ready({doc, (f.folder / "无.doc").string()}, {"7、word转图片或PDF"});
    f.Click(0);
    // The direct line is already in the list when the run adds the lines of the problem file, so
    // it stands first here.
    EXPECT_EQ(f.list("lstLog").items(),
              (std::vector<std::string>{doc + "\t   × PDF", (f.folder / "无.doc").string() + "\t   × 该文件不存在！"}));
    EXPECT_EQ(f.get<ui::Label>("Label33", 57).Caption(), "重要提示：本次处理总计有2条问题记录");
    EXPECT_EQ(f.dialogs.messages().back().prompt,
              "任务处理完毕！共处理了2个文件，其中有2个文件因为特殊原因无法处理，请查看处理记录进行处置。也可以和我们联"
              "系寻求帮助。");
}

// The summary counts documents; the record label counts lines.
TEST(RunControl, SummaryCountsADocumentWithSeveralLinesOnce) {
    RunFixture f;
    // Used for both tasks below, so that one document fails twice in the same run.
    auto fail = [](engine::TaskContext& c) {
        if (c.file.Name == "坏.doc") throw word::Error(5, "坏");
    };
    f.services.operations[engine::TaskKind::Format] = fail;
    f.services.operations[engine::TaskKind::PageSetup] = fail;
    f.Install();
    const std::string bad = f.MakeDoc("坏.doc"), good = f.MakeDoc("好.doc");
    const std::string missing = (f.folder / "无.doc").string();
    f.Ready({bad, good, missing}, {"2、格式设置", "3、页面设置"});
    f.Click(0);
    // Two lines for the bad document, one for each task, and one for the missing document. That
    // makes 3 lines but 2 documents out of 3.
    ASSERT_EQ(f.list("lstLog").ListCount(), 3);
    EXPECT_EQ(f.get<ui::Label>("Label33", 57).Caption(), "重要提示：本次处理总计有3条问题记录");
    EXPECT_EQ(f.dialogs.messages().back().prompt,
              "任务处理完毕！共处理了3个文件，其中有2个文件因为特殊原因无法处理，请查看处理记录进行处置。也可以和我们联"
              "系寻求帮助。");
}

// A run without an engine to the end still ends with its summary, and the summary never says
// that every file was processed.
TEST(RunControl, EngineMissingEndsTheRunWithoutClaimingSuccess) {
    struct Row {
        const char* name;
        // Applied before Install, because it changes the services and the way engines are created.
        std::function<void(RunFixture&)> arrange;
        std::vector<std::string> prompts;  // every box after the two questions, in order
        int problems;
        const char* caption;
    };
    // The interrupted document counts as handled, so this text says 1 file while the row before it
    // says 0.
    const std::string gone = std::string("任务已中止！共处理了1个文件，") + run::kEngineGoneEnd;
    const Row rows[] = {
        {"never started",
         [](RunFixture& f) { f.refuseFrom = 0; },
         {engine::kEngineRetryMessage, engine::kNoEngineMessage, run::kNoEngineEnd},
         0,
         run::kEngineMissingCaption},
        {"lost before the first document and not started again",
         [](RunFixture& f) {
             // Counts engine starts from 0: the first succeeds and the attempt to replace it is
             // refused. A value of 0 refuses even the first.
             f.refuseFrom = 1;
             // The engine is lost as soon as it has been created, before a document is handed
             // over, so no problem line arises.
             f.onCreate = [](word::sim::SimApplication& a) { a.engine().loseEngine(); };
         },
         {engine::kEngineGoneMessage, "任务已中止！共处理了0个文件，" + std::string(run::kEngineGoneEnd)},
         0,
         run::kEngineMissingCaption},
        {"lost on the first document and not started again",
         [](RunFixture& f) {
             f.refuseFrom = 1;
             f.services.operations[engine::TaskKind::Format] = [&f](engine::TaskContext&) {
                 // Here the loss falls inside the operation, so the first document gets its
                 // problem line and the label counts 1.
                 f.app().engine().loseEngine();
             };
         },
         {engine::kEngineGoneMessage, gone},
         1,
         "重要提示：本次处理总计有1条问题记录"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RunFixture f;
        r.arrange(f);
        f.Install();
        const std::string a = f.MakeDoc("甲.doc", "原文"), b = f.MakeDoc("乙.doc", "原文");
        f.Ready({a, b});
        f.Click(0);
        std::vector<std::string> prompts = f.prompts();
        // Guards the two reads and the erase below against a run that asked nothing.
        ASSERT_GE(prompts.size(), 2u);
        EXPECT_EQ(prompts[0], run::kBackupNotice);
        EXPECT_EQ(prompts[1], run::kCloseQuestion);
        prompts.erase(prompts.begin(), prompts.begin() + 2);
        EXPECT_EQ(prompts, r.prompts);
        EXPECT_EQ(f.list("lstLog").ListCount(), r.problems);
        EXPECT_EQ(f.get<ui::Label>("Label33", 57).Caption(), r.caption);
        // The second document was never reached, so it still has its first text; the \r is the
        // paragraph end that the document text includes.
        EXPECT_EQ(f.DocText(b), "原文\r");
        // The run-state file, the crash box and the status line say what the summary box says.
        ASSERT_FALSE(r.prompts.empty());
        EXPECT_EQ(TempFolder::read(f.mw.paths.curFileLog()), r.prompts.back() + "\r\n");
        EXPECT_EQ(f.get<ui::TextBox>("txtErr").Text(), r.prompts.back());
        EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Text(), r.prompts.back());
        EXPECT_FALSE(fs::exists(f.mw.paths.stadusLog()));
        EXPECT_TRUE(f.Bar(0).Enabled());
    }
}

// An unexpected error inside one document's processing (here on every document) costs that document only: each
// has its line, nothing is written, and the run comes to its end with its summary.
TEST(RunControl, AnUnexpectedErrorCostsTheDocumentNotTheRun) {
    RunFixture f;
    // A plain exception and not a word::Error, so it is not one of the failures the operations
    // normally report.
    f.services.operations[engine::TaskKind::Format] = [](engine::TaskContext&) { throw std::runtime_error("意外"); };
    f.Install();
    const std::string a = f.MakeDoc("甲.doc", "原文"), b = f.MakeDoc("乙.doc", "原文");
    f.Ready({a, b});
    f.Click(0);
    // The words of a finished run, not of one that was broken off, although none of the documents
    // worked.
    EXPECT_EQ(f.prompts().back(),
              "任务处理完毕！共处理了2个文件，其中有2个文件因为特殊原因无法处理，请查看处理记录进行处置。也可以和我们联"
              "系寻求帮助。");
    EXPECT_EQ(f.list("lstLog").ListCount(), 2);
    EXPECT_EQ(f.DocText(a), "原文\r");
    EXPECT_EQ(f.DocText(b), "原文\r");
}

// A folder run through the task bar: the tree's documents reach the operations, a move-to folder
// beside the source folder is accepted (its name begins like the source's).
TEST(RunControl, FolderRunWalksTheTree) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({});
    fs::create_directories(f.folder / "源" / "子");
    f.MakeDoc("源/甲.doc");
    f.MakeDoc("源/子/乙.doc");
    f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
    f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
    f.SetText("txtDirPath", -1, (f.folder / "源").string());
    f.Tick("chkSet", 0);
    // 源完成 lies beside 源 but starts with the same characters. A comparison of the bare text would
    // wrongly take it for a folder inside the source.
    f.SetText("txtPathDir", 0, (f.folder / "源完成").string());
    f.Click(0);
    // The documents of a folder come before those of its subfolders. Each entry holds the
    // operation, the task and the file name.
    EXPECT_EQ(f.handed, (std::vector<std::string>{"格式设置|2、格式设置|甲.doc", "格式设置|2、格式设置|乙.doc"}));
    EXPECT_TRUE(f.list("lstLog").items().empty());
    // The move keeps the place in the tree: 源/子/乙.doc goes to 源完成/子/乙.doc, and the subfolder is
    // created there.
    EXPECT_TRUE(fs::exists(f.folder / "源完成" / "子" / "乙.doc"));
    EXPECT_FALSE(fs::exists(f.folder / "源" / "子" / "乙.doc"));
    EXPECT_EQ(f.state.ProcessedCount, 2);
    EXPECT_FALSE(f.On("optUseListOrDir", 0));  // folder mode was chosen: the list option stays off
}

// A folder run ends with words that are true of it: a stop is told as a stop, and the problem lines
// are counted by document, with the folders that could not be read apart.
TEST(RunControl, FolderRunSummaryTellsStopsAndCountsFoldersApart) {
    struct Row {
        const char* name;
        bool stopAfterFirst;
        std::string prompt;
    };
    const Row rows[] = {
        {"stopped after the first document", true, "任务已停止！共处理了1个文件，尚未处理的文件没有任何改动。"},
        {"an unreadable folder and a failing document", false,
         "任务处理完毕！共处理了3个文件，其中有1个文件因为特殊原因无法处理，有1个文件夹无法读取，其中的文件未处理，"
         "请查看处理记录进行处置。也可以和我们联系寻求帮助。"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RunFixture f;
        f.RecordEveryOperation();
        // Replaces the recording operation for this one task, so handed holds bare file names
        // here. It has to note the name before it throws, or a failed document would not be seen
        // as handed over.
        f.services.operations[engine::TaskKind::Format] = [&f, &r](engine::TaskContext& c) {
            f.handed.push_back(c.file.Name);
            if (!r.stopAfterFirst && c.file.Name == "坏.doc") throw word::Error(5, "坏");
        };
        fs::create_directories(f.folder / "源" / "子");
        fs::create_directories(f.folder / "源" / "锁");
        f.MakeDoc("源/甲.doc");
        f.MakeDoc("源/坏.doc");
        f.MakeDoc("源/子/乙.doc");
        // Puts the standard functions in place first; the wrapper below needs the real folder
        // listing to call.
        f.services.fillDefaults();
        // A copy of the standard function. The new one captures this copy, so it does not call
        // itself.
        auto list = f.services.listFolder;
        f.services.listFolder = [list](const std::string& folder, std::vector<std::string>& files,
                                       std::vector<std::string>& folders) {
            // False is how the listing reports a folder that cannot be read. This avoids real
            // permissions, which would not stop a test run as root.
            if (fs::path(folder).filename() == "锁") return false;
            return list(folder, files, folders);
        };
        f.Install();
        f.Ready({});
        f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
        f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
        f.SetText("txtDirPath", -1, (f.folder / "源").string());
        bool stopped = false;
        // The callback runs whenever the run lets the window handle its messages. That is how a
        // click can arrive while the start click below has not yet returned.
        f.pump.each([&](int) {
            if (r.stopAfterFirst && !stopped && f.handed.size() == 1) {
                // Set before the click, so that a pump call from within the click could not press
                // stop a second time.
                stopped = true;
                f.Click(3);
            }
        });
        f.Click(0);
        // Of the three documents one fails, and the unreadable folder is named apart from it, not
        // added to the number of failed documents.
        EXPECT_EQ(f.dialogs.messages().back().prompt, r.prompt);
    }
}

// ---- pause, continue, stop and exit during a run ----

TEST(RunControl, PauseThenContinueThroughTheTaskBar) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({f.MakeDoc("0.doc"), f.MakeDoc("1.doc"), f.MakeDoc("2.doc")});
    // 0 before the pause, 1 after the pause was clicked, 2 after continue. Each branch thereby
    // runs once, although the pump calls back many times.
    int phase = 0;
    f.pump.each([&](int) {
        if (phase == 0 && f.handed.size() == 1) {
            phase = 1;
            f.Click(2);
            // While paused, the start button serves as the continue button, so it is the same
            // control with another caption.
            EXPECT_EQ(f.Bar(0).Caption(), "继续");
            EXPECT_TRUE(f.Bar(0).Enabled());
            EXPECT_FALSE(f.Bar(2).Enabled());
            EXPECT_FALSE(f.Bar(3).Enabled());
            EXPECT_TRUE(f.On("cmdLog", 1));
            EXPECT_TRUE(f.On("picOLE", 29));
            // The document list comes to the front, since in list mode documents may be added
            // during the pause.
            EXPECT_EQ(app::FrontPanel(f.mw), 29);
        } else if (phase == 1 && f.state.PauseFlag == -1 && f.list("lstFilePath").Tag() == "0") {
            phase = 2;
            f.Click(0);  // continue
            // Caption and lock return at once with the click, so the button cannot start a second
            // run inside the one that goes on.
            EXPECT_EQ(f.Bar(0).Caption(), "处理所有任务");
            EXPECT_FALSE(f.Bar(0).Enabled());
            EXPECT_FALSE(f.On("cmdLog", 1));
            EXPECT_TRUE(f.On("picOLE", 29));  // stays enabled until the run ends
        }
    });
    f.Click(0);
    // Shows that both branches were reached. Without it the checks inside them could be skipped
    // unnoticed.
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(f.handed.size(), 3u);
    // The run goes on with the engine it had; a pause does not cost a new start.
    EXPECT_EQ(f.apps.size(), 1u);
}

// A folder run that did not count its documents shows while paused how many are done, with no total.
TEST(RunControl, PausedFolderRunWithoutACountShowsNoFalseTotal) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({});
    fs::create_directories(f.folder / "源");
    f.MakeDoc("源/甲.doc");
    f.MakeDoc("源/乙.doc");
    f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(false);
    f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(true);
    f.SetText("txtDirPath", -1, (f.folder / "源").string());
    std::string paused;
    int phase = 0;
    f.pump.each([&](int) {
        // Read on each call, because the pause text appears some time after the click, when the
        // run has come to its waiting point.
        const std::string text = f.get<controls::ProgressBar>("pBar").Text();
        if (phase == 0 && f.handed.size() == 1) {
            phase = 1;
            f.Click(2);
        } else if (phase == 1 && text.rfind("任务暂停中！", 0) == 0) {
            phase = 2;
            // Kept before continue is clicked, as the progress text changes again once the run
            // goes on.
            paused = text;
            f.Click(0);
        }
    });
    f.Click(0);
    // Nothing counted the folder beforehand, so the total is 0. The pause text must leave it out
    // instead of showing 1 of 0.
    EXPECT_EQ(f.state.FoundWordCount, 0);
    EXPECT_EQ(paused, "任务暂停中！  当前操作任务：格式设置 完成文件数量：1 ");
    EXPECT_EQ(f.handed.size(), 2u);
}

TEST(RunControl, StopKeepsStartDisabledUntilTheEngineReturns) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({f.MakeDoc("0.doc"), f.MakeDoc("1.doc"), f.MakeDoc("2.doc")});
    bool stopped = false;
    f.pump.each([&](int) {
        if (!stopped && f.handed.size() == 1) {
            stopped = true;
            f.Click(3);
            EXPECT_EQ(f.Bar(0).Caption(), "处理所有任务");
            // The run is still on the stack beneath this click, so the start button has to stay
            // off until it returns.
            EXPECT_FALSE(f.Bar(0).Enabled());
            f.Click(0);  // refused: no second run inside the first
        }
    });
    f.Click(0);
    EXPECT_EQ(f.handed.size(), 1u);
    EXPECT_EQ(f.apps.size(), 1u);
    // One call, from the start of the run. The refused click did not get as far as ending engines.
    EXPECT_EQ(f.unloads.size(), 1u);
    EXPECT_TRUE(f.Bar(0).Enabled());
    // Reset at the end, or the next run would stop at its first check.
    EXPECT_EQ(f.state.StopFlag, 0);
    // A stopped run never says that all its files were processed.
    EXPECT_EQ(f.dialogs.messages().back().prompt, "任务已停止！共处理了1个文件，尚未处理的文件没有任何改动。");
    EXPECT_EQ(f.get<controls::ProgressBar>("pBar").Text(), "任务已停止！");
}

TEST(RunControl, ExitDuringARun) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        RunFixture f;
        f.RecordEveryOperation();
        f.Install();
        f.Ready({f.MakeDoc("0.doc"), f.MakeDoc("1.doc"), f.MakeDoc("2.doc")});
        f.dialogs.answerMsgBox(ui::vbOK);
        f.dialogs.answerMsgBox(ui::vbYes);
        // The third box is the question whether to exit, which appears in the middle of the run.
        f.dialogs.answerMsgBox(yes ? ui::vbYes : ui::vbNo);
        bool exited = false;
        f.pump.each([&](int) {
            if (!exited && f.handed.size() == 1) {
                exited = true;
                f.Click(4);
                // Even after Yes the window may not close yet, because the run that uses it has
                // not returned.
                EXPECT_EQ(std::count(f.seams.log.begin(), f.seams.log.end(), "CloseMainWindow"), 0);
            }
        });
        f.Click(0);
        EXPECT_EQ(f.dialogs.messages()[2].prompt, "你真的要退出吗？");
        EXPECT_EQ(f.handed.size(), 1u);  // stopped at the next check either way
        // A stop by exit is an orderly end, so the log must not go on naming a document as the one
        // being processed.
        EXPECT_EQ(TempFolder::read(f.mw.paths.curFileLog()), "运行正常，无异常文件！\r\n");
        EXPECT_EQ(f.Bar(0).Caption(), "处理所有任务");
        // Yes: the window closes once the run has ended; No: it stays.
        EXPECT_EQ(std::count(f.seams.log.begin(), f.seams.log.end(), "CloseMainWindow"), yes ? 1 : 0);
    }
}

// The window closed while the run is paused: the run leaves its pause, ends, and the start button
// is the start button again.
TEST(RunControl, ClosingTheWindowDuringAPauseEndsTheRun) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({f.MakeDoc("0.doc"), f.MakeDoc("1.doc")});
    bool paused = false, closed = false;
    f.pump.each([&](int) {
        if (!paused && f.handed.size() == 1) {
            paused = true;
            f.Click(2);
        } else if (paused && !closed && f.state.PauseFlag == -1 && f.list("lstFilePath").Tag() == "0") {
            closed = true;
            bool cancel = false;
            // Called as the window's close box does it. The start click below would not return if
            // the run stayed in its pause.
            app::Form_QueryUnload(f.mw, cancel);
        }
    });
    f.Click(0);
    // Without this check the test could pass although the pause was never reached.
    EXPECT_TRUE(closed);
    EXPECT_EQ(f.handed.size(), 1u);
    EXPECT_EQ(f.Bar(0).Caption(), "处理所有任务");
    // Last in the log: the close comes after everything the run does at its end.
    EXPECT_EQ(f.seams.log.back(), "CloseMainWindow");
}

// Pause opens the document list for additions only in list mode.
TEST(RunControl, PauseOpensTheDocumentListOnlyInListMode) {
    for (bool listMode : {true, false}) {
        SCOPED_TRACE(listMode);
        RunFixture f;
        f.Install();
        f.get<controls::OptionButton>("optUseListOrDir", 0).setValue(listMode);
        f.get<controls::OptionButton>("optUseListOrDir", 1).setValue(!listMode);
        // Both controls are switched off first, so that finding them on afterwards can be put down
        // to the pause.
        f.get("picOLE", 29).setEnabled(false);
        f.get("cmdTxtTihuan", 0).setEnabled(false);
        // The handler is called directly, without a run and without the button, which is off while
        // no run is going.
        run::cmdPatch_Click(f.mw, 2);
        EXPECT_EQ(f.On("picOLE", 29), listMode);
        EXPECT_EQ(f.On("cmdTxtTihuan", 0), listMode);
        EXPECT_EQ(f.state.PauseFlag, -1);
        EXPECT_EQ(f.Bar(0).Caption(), "继续");
    }
}

// An exit declined while no run is going must not stop the next run at its first check.
TEST(RunControl, DeclinedExitWhileIdleLeavesTheNextRunWhole) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({f.MakeDoc("0.doc"), f.MakeDoc("1.doc")});
    f.dialogs.answerMsgBox(ui::vbNo);
    f.Click(4);
    EXPECT_EQ(f.state.StopFlag, 0);
    // The test for an empty log comes first, because back() must not be called on an empty vector.
    EXPECT_TRUE(f.seams.log.empty() || f.seams.log.back() != "CloseMainWindow");
    f.Click(0);
    // Both documents reach the operation; a stop left over from the declined exit would have ended
    // the run early.
    EXPECT_EQ(f.handed.size(), 2u);
}

TEST(RunControl, ClosingTheWindowDuringARunStopsItFirst) {
    RunFixture f;
    f.RecordEveryOperation();
    f.Install();
    f.Ready({f.MakeDoc("0.doc"), f.MakeDoc("1.doc")});
    bool asked = false, cancelled = false;
    f.pump.each([&](int) {
        if (!asked && f.handed.size() == 1) {
            asked = true;
            bool cancel = false;
            app::Form_QueryUnload(f.mw, cancel);  // the window's close box
            // Kept outside the callback, since the answer is checked after the run has ended.
            cancelled = cancel;
        }
    });
    f.Click(0);
    EXPECT_TRUE(cancelled);  // not while the engine is inside the click
    EXPECT_EQ(f.handed.size(), 1u);
    EXPECT_FALSE(fs::exists(f.mw.paths.stadusLog()));
    // The refused close is not forgotten: the run carries it out itself once it has ended, after
    // its marker file is gone.
    EXPECT_EQ(f.seams.log.back(), "CloseMainWindow");
}

// ---- queue commands ----

TEST(RunControl, QueueCommands) {
    struct Row {
        const char* name;
        std::vector<std::string> queue;
        // -1 leaves the queue without a selection.
        int selected;
        int button;
        std::vector<std::string> after;
        // The moved task stays selected at its new place, so repeated clicks move it further; a
        // delete leaves nothing selected.
        int selectedAfter;
        const char* message;  // nullptr: none
    } rows[] = {
        {"delete on an empty queue", {}, -1, 1, {}, -1, nullptr},
        {"delete with nothing selected", {"2、格式设置"}, -1, 1, {"2、格式设置"}, -1, "请选定要删除的任务！"},
        {"delete", {"2、格式设置", "3、页面设置"}, 0, 1, {"3、页面设置"}, -1, nullptr},
        {"up on the first", {"2、格式设置", "3、页面设置"}, 0, 5, {"2、格式设置", "3、页面设置"}, 0, nullptr},
        {"up", {"2、格式设置", "3、页面设置"}, 1, 5, {"3、页面设置", "2、格式设置"}, 0, nullptr},
        {"down on the last", {"2、格式设置", "3、页面设置"}, 1, 6, {"2、格式设置", "3、页面设置"}, 1, nullptr},
        {"down", {"2、格式设置", "3、页面设置"}, 0, 6, {"3、页面设置", "2、格式设置"}, 1, nullptr},
        {"up with nothing selected", {"2、格式设置"}, -1, 5, {"2、格式设置"}, -1, "请选择要上移的任务！"},
        {"down with nothing selected", {"2、格式设置"}, -1, 6, {"2、格式设置"}, -1, "请选择要下移的任务！"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RunFixture f;
        f.Install();
        f.Queue(r.queue);
        auto& q = f.list("lstPatchOpt", 1);
        // Left out for -1, so that these rows test the state as the window has it, without a call
        // that might change it.
        if (r.selected >= 0) q.setListIndex(r.selected);
        f.Click(r.button);
        EXPECT_EQ(q.items(), r.after);
        EXPECT_EQ(q.ListIndex(), r.selectedAfter);
        if (r.message) {
            ASSERT_EQ(f.dialogs.messages().size(), 1u);
            EXPECT_EQ(f.dialogs.messages()[0].prompt, r.message);
        } else {
            EXPECT_TRUE(f.dialogs.messages().empty());
        }
        // Holds for moves that really changed the order. In the row up, the task at 1 moves to 0,
        // so the name shown must be the new first entry, 3、页面设置. The comparison with the old queue
        // leaves out rows with no selection, where the index would be -1.
        if ((r.button == 5 || r.button == 6) && r.after != r.queue)
            EXPECT_EQ(f.state.CurrentTaskName, r.after[r.selectedAfter]);  // the moved task is shown
    }
}

}  // namespace
