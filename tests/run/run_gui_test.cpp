// A list-mode run in the real window: the start, pause and continue buttons pressed through Qt
// while the engine pumps inside the start click; screenshots of the paused and the finished run go
// to the build folder.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/install.h"
#include "app/main_window.h"
#include "controls/command_button.h"
#include "controls/progress_bar.h"
#include "form/main_form.h"
#include "gui/app_host.h"
#include "gui/main_window_layout.h"
#include "gui/qt_pump.h"
#include "gui/window_view.h"
#include "run/run_control.h"
#include "support/fake_seams.h"
#include "support/temp_folder.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"
#include "word/sim/engine.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "orvanta_run_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

std::filesystem::path ScreenshotFolder() {
    const char* bin = std::getenv("ORVANTA_BINARY_DIR");
    std::filesystem::path p = std::filesystem::path(bin ? bin : ".") / "screenshots" / "run";
    std::filesystem::create_directories(p);
    return p;
}

TEST(RunGui, PauseAndContinueThroughTheWindowDuringARun) {
    App();
    testing_support::TempFolder folder;
    auto model = form::BuildMainWindow();
    gui::WindowView view(*model);
    gui::LayOutMainWindow(view);
    ui::ScriptedDialogs dialogs;
    gui::QtPump pump;
    testing_support::FakeSeams seams;
    gui::AppHost host(view);
    form::MainState state;
    app::MainWindow mw{*model, state, dialogs, pump, seams, host, app::ProgramPaths{folder / "data", folder / "res"}};
    std::filesystem::create_directories(mw.paths.programFolder);
    app::InstallAll(mw);
    host.attach(mw);

    // Three documents, one queued task that edits each.
    auto maker = word::sim::CreateApplication();
    auto& list = model->get<ui::ListBox>("lstFilePath");
    for (int i = 0; i < 3; ++i) {
        auto d = maker->Documents()->Add();
        d->Range()->Text("文档" + std::to_string(i));
        word::SaveAsArgs a;
        a.FileName = (folder / ("文档" + std::to_string(i) + ".docx")).string();
        d->SaveAs(a);
        d->Close();
        list.AddItem(*a.FileName);
    }
    model->get<ui::ListBox>("lstPatchOpt", 1).AddItem("2、格式设置");
    model->get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());

    run::RunServices services;
    services.unloadWord = [] {};
    services.engine.createWord = [] { return word::sim::CreateApplication(); };
    int done = 0;
    bool pausedSeen = false, continued = false;
    services.engine.operations[engine::TaskKind::Format] = [&](engine::TaskContext& c) {
        c.doc->Range()->InsertAfter("，已处理");
        if (++done != 1) return;
        // The user presses pause while the first document is on its road.
        QTest::mouseClick(view.widgetFor("cmdPatch", 2), Qt::LeftButton);
        QTimer::singleShot(400, [&] {
            pausedSeen = state.PauseFlag == -1 &&
                         model->get<controls::CommandButton>("cmdPatch", 0).Caption() == "继续";
            QApplication::processEvents();
            view.grab().save(QString::fromStdString((ScreenshotFolder() / "paused.png").string()));
            QTest::mouseClick(view.widgetFor("cmdPatch", 0), Qt::LeftButton);
            continued = true;
        });
    };
    run::InstallRunControl(mw, services);
    view.show();
    QApplication::processEvents();

    QTest::mouseClick(view.widgetFor("cmdPatch", 0), Qt::LeftButton);

    EXPECT_TRUE(pausedSeen);
    EXPECT_TRUE(continued);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(state.ProcessedCount, 3);
    EXPECT_EQ(model->get<controls::ProgressBar>("pBar").Text(), "任务完成！");
    EXPECT_TRUE(model->get<controls::CommandButton>("cmdPatch", 0).Enabled());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().prompt, "任务处理完毕！共处理了3个文件，所有文件都成功进行了处理。");
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(QString::fromStdString((ScreenshotFolder() / "finished.png").string())));
}

}  // namespace
