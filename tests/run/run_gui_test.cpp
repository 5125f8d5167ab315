// A list-mode run in the real window of the program as main() composes it, on real documents
// through its office backend: the start, pause and continue buttons pressed through Qt while the
// engine pumps inside the start click; screenshots of the paused and the finished run go
// to the build folder.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/command_button.h"
#include "controls/progress_bar.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(RunGui, PauseAndContinueThroughTheWindowDuringARun) {
    testing_support::TestApplication();
    testing_support::QtProgram p;
    auto& model = p.model;
    auto& view = p.view;
    auto& state = p.state;

    // Four documents, one queued content replace that edits each.
    auto& list = model->get<ui::ListBox>("lstFilePath");
    std::vector<std::string> docs;
    for (int i = 0; i < 4; ++i) {
        docs.push_back(
            p.folder.write("文档" + std::to_string(i) + ".txt", "文档" + std::to_string(i) + "，草稿。\r\n").string());
        list.AddItem(docs.back());
    }
    model->get<ui::ListBox>("lstTxtRpc").AddItem("草稿;已处理");
    model->get<ui::ListBox>("lstPatchOpt", 1).AddItem("1、内容批量替换");
    model->get<ui::Label>("lblListStatus").setTag((p.folder / "列表.wordLst").string());

    // The user presses pause once the first document is on its road, and continue a while later.
    bool pausePressed = false, pausedSeen = false, continued = false;
    int processedAtPause = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pausePressed || state.ProcessedCount < 1) return;
        pausePressed = true;
        QTest::mouseClick(view.widgetFor("cmdPatch", 2), Qt::LeftButton);
        QTimer::singleShot(400, [&] {
            processedAtPause = state.ProcessedCount;
            pausedSeen =
                state.PauseFlag == -1 && model->get<controls::CommandButton>("cmdPatch", 0).Caption() == "继续";
            QApplication::processEvents();
            view.grab().save(
                QString::fromStdString((testing_support::ScreenshotFolder("run") / "paused.png").string()));
            QTest::mouseClick(view.widgetFor("cmdPatch", 0), Qt::LeftButton);
            continued = true;
        });
    });
    watch.start(10);
    view.show();
    QApplication::processEvents();

    QTest::mouseClick(view.widgetFor("cmdPatch", 0), Qt::LeftButton);
    watch.stop();

    EXPECT_TRUE(pausedSeen);
    EXPECT_TRUE(continued);
    EXPECT_LT(processedAtPause, 4);  // paused before the last document
    EXPECT_EQ(state.ProcessedCount, 4);
    EXPECT_TRUE(model->get<ui::ListBox>("lstLog").items().empty());
    EXPECT_EQ(model->get<controls::ProgressBar>("pBar").Text(), "任务完成！");
    EXPECT_TRUE(model->get<controls::CommandButton>("cmdPatch", 0).Enabled());
    ASSERT_FALSE(p.dialogs.messages().empty());
    EXPECT_EQ(p.dialogs.messages().back().prompt, "任务处理完毕！共处理了4个文件，所有文件都成功进行了处理。");
    for (int i = 0; i < 4; ++i) {
        std::string bytes = testing_support::TempFolder::read(docs[i]);
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);  // the engine writes UTF-8 text with a BOM
        EXPECT_EQ(bytes, "文档" + std::to_string(i) + "，已处理。\r\n") << docs[i];
    }
    QApplication::processEvents();
    ASSERT_TRUE(
        view.grab().save(QString::fromStdString((testing_support::ScreenshotFolder("run") / "finished.png").string())));
}

}  // namespace
