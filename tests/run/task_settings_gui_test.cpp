// Task settings in the real window: the text-watermark panel filled in through Qt, saved with the
// task bar's save button, changed, and loaded back with the load button. Screenshots of the panel
// go to the build folder.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/install.h"
#include "app/startup.h"
#include "controls/check_box.h"
#include "form/main_form.h"
#include "form/main_window.h"
#include "gui/app_host.h"
#include "gui/main_window_layout.h"
#include "gui/qt_pump.h"
#include "gui/window_view.h"
#include "support/qt_program.h"
#include "support/temp_folder.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"

namespace fs = std::filesystem;

namespace {

TEST(TaskSettingsGui, TextWatermarkSavedAndLoadedThroughTheTaskBar) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    // These names go in before app::Main runs; the first is the font the test later sets, saves
    // and expects back.
    program.seams.fonts = {"Noto Serif CJK SC", "DejaVu Sans"};
    auto& model = program.model;
    auto& view = program.view;
    auto& dialogs = program.dialogs;
    form::MainWindow& mw = program.mw;
    auto& state = program.state;
    ASSERT_EQ(app::Main(mw), app::StartResult::Started);
    view.show();
    // Handling one event can post others, so a single pass may leave work pending; five passes are
    // a fixed bound, not a wait for a condition.
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    // Events are settled first so the grab shows the current state. A failed ASSERT inside a
    // lambda returns from the lambda only, so the test itself goes on.
    auto shot = [&](const char* name) {
        settle();
        ASSERT_TRUE(
            view.grab().save(QString::fromStdString((testing_support::ScreenshotFolder("settings") / name).string())));
    };
    // The click comes first, as a user would do it, and selecting all makes the committed text
    // replace the old content instead of joining it. An input method commit delivers Chinese text
    // whole, without key presses. sendEvent is synchronous and takes no ownership, so the event
    // can live on the stack and callers can check the model straight away.
    auto type = [&](QWidget* w, const QString& text) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
    };

    // The user chooses the text watermark and fills in its panel.
    model->get<ui::ListBox>("lstPatchOpt", 0).userSelect(13);
    settle();
    // Row 13 counts from zero, hence the task numbered 14.
    ASSERT_EQ(state.CurrentTaskName, "14、水印--设置文字水印");
    auto& text = model->get<ui::TextBox>("txtShuiY", 0);
    type(view.widgetFor("txtShuiY", 0), QString::fromUtf8("内部资料 请勿外传"));
    ASSERT_EQ(text.Text(), "内部资料 请勿外传");
    QTest::mouseClick(view.widgetFor("chkBack", 0), Qt::LeftButton);  // 半透明 off
    ASSERT_EQ(model->get<controls::CheckBox>("chkBack", 0).Value(), 0);
    ui::Font font = text.font();
    font.Name = "Noto Serif CJK SC";
    font.Bold = true;
    text.setFont(font);
    text.setForeColor(0x0000C0);
    shot("before-save.png");

    // The answer is queued before the click because the dialog is answered while the click is
    // being handled. The name is given without an extension; the path checked below expects .文字水印
    // to have been added.
    dialogs.answerDialog([](ui::CommonDialogState& s) {
        s.FileName = (fs::path(s.InitDir) / "公司水印").string();
        return true;
    });
    QTest::mouseClick(view.widgetFor("cmdPatch", 8), Qt::LeftButton);
    const fs::path file = mw.paths.programFolder / "我的任务" / "公司水印.文字水印";
    ASSERT_TRUE(fs::exists(file));
    // Binary mode keeps the \r\n pairs intact for the exact comparison.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The colour is written in decimal: 0x0000C0 is 12 * 16 = 192. 半透明=0 comes from the box
    // cleared above, while 斜式=1 is the state of chkBack 1, not yet clicked.
    EXPECT_EQ(bytes.str(),
              "\r\n[文字水印]\r\n水印文字=内部资料 请勿外传\r\n字体=Noto Serif CJK SC\r\n字形加粗=True\r\n"
              "字形倾斜=False\r\n颜色=192\r\n半透明=0\r\n斜式=1\r\n");

    // The panel changed, then the file loaded back.
    type(view.widgetFor("txtShuiY", 0), QString::fromUtf8("草稿"));
    // Both boxes are flipped away from their saved values, 0 to 1 and 1 to 0, so the checks after
    // loading pass only if the file restores them.
    QTest::mouseClick(view.widgetFor("chkBack", 0), Qt::LeftButton);
    QTest::mouseClick(view.widgetFor("chkBack", 1), Qt::LeftButton);
    text.setForeColor(0x000000);
    ASSERT_EQ(text.Text(), "草稿");
    dialogs.answerOpen(file.string());
    QTest::mouseClick(view.widgetFor("cmdPatch", 9), Qt::LeftButton);
    settle();
    // The streamed part is evaluated only when the check fails, so back() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().back().prompt;
    EXPECT_EQ(text.Text(), "内部资料 请勿外传");
    EXPECT_EQ(text.font().Name, "Noto Serif CJK SC");
    EXPECT_TRUE(text.font().Bold);
    EXPECT_EQ(text.ForeColor(), 0x0000C0u);
    EXPECT_EQ(model->get<controls::CheckBox>("chkBack", 0).Value(), 0);
    EXPECT_EQ(model->get<controls::CheckBox>("chkBack", 1).Value(), 1);
    // the widget shows what the model holds
    auto* edit = qobject_cast<QLineEdit*>(view.widgetFor("txtShuiY", 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "内部资料 请勿外传");
    EXPECT_EQ(edit->font().family().toStdString(), "Noto Serif CJK SC");
    shot("after-load.png");
    // Both scripted answers, one for saving and one for opening, must have been used up.
    EXPECT_TRUE(dialogs.queuesEmpty());
}

}  // namespace
