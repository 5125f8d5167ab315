// The start-up and the document list on the Qt front end, in the program as main() composes it:
// the real host shows the splash and the main window, a key closes the splash, files dropped
// through Qt reach the list. Screenshots go to the build folder.
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/help_status.h"
#include "app/install.h"
#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/progress_bar.h"
#include "form/main_window.h"
#include "gui/app_host.h"
#include "gui/window_view.h"
#include "support/fake_seams.h"
#include "support/qt_program.h"
#include "ui/scripted_dialogs.h"
#include "ui/standard_controls.h"

namespace {

// The program as main() composes it, with the printers and fonts of a test machine.
struct Program {
    struct Qt {
        Qt() { testing_support::TestApplication(); }
    } qt;  // before any widget
    testing_support::QtProgram program;
    testing_support::TempFolder& folder = program.folder;
    std::unique_ptr<ui::Window>& model = program.model;
    gui::WindowView& view = program.view;
    ui::ScriptedDialogs& dialogs = program.dialogs;
    testing_support::FakeSeams& seams = program.seams;
    gui::AppHost& host = program.host;
    form::MainWindow& mw = program.mw;
    Program() {
        seams.fonts = {"Noto Sans CJK SC", "DejaVu Sans"};
        seams.printers = {{"OrvantaPDF"}, "OrvantaPDF"};
    }
    ui::ListBox& list(const char* n) { return model->get<ui::ListBox>(n); }
    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    void shot(const char* name) {
        settle();
        ASSERT_TRUE(
            view.grab().save(QString::fromStdString((testing_support::ScreenshotFolder("app") / name).string())));
    }
};

TEST(WindowGui, StartUpShowsTheMainWindowWithTheDocumentListInFront) {
    Program p;
    p.folder.write("data/stadus.log", "软件开始运行！\r\n");
    p.folder.write("data/ErrDoc.log", "/home/u/报告.docx\t   × 无法打开\r\n");
    ASSERT_EQ(app::Main(p.mw), app::StartResult::Started);
    p.settle();
    EXPECT_TRUE(p.view.isVisible());
    EXPECT_FALSE(p.host.splashOpen());
    // The report switched to the record tab; back to the tasks for the picture.
    EXPECT_EQ(p.list("lstLog").ListCount(), 1);
    p.model->get<ui::TabStrip>("sTab").setSelectedItem(1);
    QWidget* docList = p.view.widgetFor("picOLE", 29);
    ASSERT_NE(docList, nullptr);
    EXPECT_TRUE(docList->isVisible());
    // The document list is the top-most panel.
    QWidget* parent = docList->parentWidget();
    QWidget* top = nullptr;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o);
            w && w->isVisible() && p.view.controlFor(w) && p.view.controlFor(w)->Name() == "picOLE")
            top = w;
    EXPECT_EQ(top, docList);
    // The first catalogue item shows selected.
    auto* catalogue = qobject_cast<QListWidget*>(p.view.widgetFor("lstPatchOpt", 0));
    ASSERT_NE(catalogue, nullptr);
    ASSERT_GT(catalogue->count(), 0);
    EXPECT_TRUE(catalogue->item(0)->isSelected());
    p.shot("startup.png");
}

TEST(WindowGui, AKeyClosesTheSplash) {
    Program p;
    p.host.ShowSplash();
    p.settle();
    ASSERT_TRUE(p.host.splashOpen());
    QWidget* splash = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &p.view) splash = w;
    ASSERT_NE(splash, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(splash, &press);
    p.settle();
    EXPECT_FALSE(p.host.splashOpen());
}

TEST(WindowGui, AboutBoxIsModalAndItsButtonClosesIt) {
    Program p;
    app::Main(p.mw);
    QString caption;
    bool mainBlocked = false;
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) {
                caption = w->windowTitle();
                mainBlocked = !p.view.isEnabled() || QApplication::activeModalWidget() == w;
                auto* view = dynamic_cast<gui::WindowView*>(w);
                ASSERT_NE(view, nullptr);
                view->model().get<controls::CommandButton>("cmdOK").userClick();
            }
    });
    p.model->get<ui::StatusBar>("StatusBar1").userClickPanel(5);  // returns when the box is closed
    EXPECT_EQ(caption.toStdString(), "关于 Orvanta");
    EXPECT_TRUE(mainBlocked);
}

TEST(WindowGui, F1FromAnyControlAndTheClosingQuestion) {
    Program p;
    app::Main(p.mw);
    const auto chm = p.folder.write("res/Orvanta 用户手册.chm", "x");
    QWidget* field = p.view.widgetFor("txtSearchFile");
    ASSERT_NE(field, nullptr);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(field, &f1);
    EXPECT_EQ(p.seams.opened, (std::vector<std::string>{chm.string()}));

    p.dialogs.answerMsgBox(ui::vbNo);
    p.view.close();
    p.settle();
    EXPECT_TRUE(p.view.isVisible());
    p.dialogs.answerMsgBox(ui::vbYes);
    p.view.close();
    p.settle();
    EXPECT_FALSE(p.view.isVisible());
    ASSERT_EQ(p.dialogs.messages().size(), 2u);
    EXPECT_EQ(p.dialogs.messages()[1].prompt, "你真的要退出吗？");
}

TEST(WindowGui, FilesDroppedThroughQtReachTheDocumentList) {
    Program p;
    app::Main(p.mw);
    const auto a = p.folder.write("拖放/报告 一.docx", "x");
    const auto b = p.folder.write("拖放/b.DOC", "x");
    const auto other = p.folder.write("拖放/图片.png", "x");
    auto* list = qobject_cast<QListWidget*>(p.view.widgetFor("lstFilePath"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                  QUrl::fromLocalFile(QString::fromStdString(b.string())),
                  QUrl::fromLocalFile(QString::fromStdString(other.string()))});
    const QPointF at(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    p.settle();
    EXPECT_EQ(p.list("lstFilePath").items(), (std::vector<std::string>{a.string(), b.string()}));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), a.string());
    EXPECT_EQ(p.model->get<controls::ProgressBar>("pBar").Text(), "新添加2，总计2个待处理word文档");
    p.shot("document_list.png");

    // The settings tab, with a zip folder chosen.
    p.model->get<ui::TabStrip>("sTab").setSelectedItem(3);
    p.model->get<controls::CheckBox>("chkOpenPWD", 3).userClick();
    p.dialogs.answerFolder("/srv/压缩文件");
    p.model->get<controls::CommandButton>("cmdTxtTihuan", 28).userClick();
    EXPECT_EQ(p.model->get<ui::TextBox>("txtPathDir", 1).Text(), "/srv/压缩文件");
    p.shot("settings_tab.png");
}

// A path longer than the list is wide: after the list's click measures it, the list scrolls across
// to the path's end, and the whole path is shown there (the entry is as wide as the extent).
TEST(WindowGui, ALongPathMakesTheDocumentListScrollAcross) {
    Program p;
    ASSERT_EQ(app::Main(p.mw), app::StartResult::Started);
    p.settle();
    auto* widget = qobject_cast<QListWidget*>(p.view.widgetFor("lstFilePath"));
    ASSERT_NE(widget, nullptr);
    auto& files = p.list("lstFilePath");
    const std::string longPath =
        "/home/用户/文档/二〇二六年第一季度/各部门工作总结与下一阶段计划/办公室/"
        "综合办公室关于年度考核的补充通知（修订稿）"
        "/附件一：各科室考核评分汇总表及说明.docx";
    // The view sizes every entry like one of them (its last): that one is short.
    files.AddItem(longPath);
    files.AddItem("/home/用户/短.doc");
    p.settle();
    const int before = widget->horizontalScrollBar()->maximum();  // no extent yet

    files.userSelect(0);
    p.settle();
    const int textWidth = QFontMetrics(widget->font()).horizontalAdvance(QString::fromStdString(longPath));
    EXPECT_EQ(files.HorizontalExtent(), p.host.TextWidth(longPath, files.font()) + 10);
    EXPECT_GE(files.HorizontalExtent(), textWidth);
    ASSERT_GT(textWidth, widget->viewport()->width());
    EXPECT_TRUE(widget->horizontalScrollBar()->isVisible());
    EXPECT_LT(before, textWidth - widget->viewport()->width());  // the path's end was out of reach
    EXPECT_GE(widget->horizontalScrollBar()->maximum(), textWidth - widget->viewport()->width());
    EXPECT_GE(widget->visualItemRect(widget->item(0)).width(), textWidth);
    widget->horizontalScrollBar()->setValue(widget->horizontalScrollBar()->maximum());
    p.shot("document_list_scrolled.png");

    // The format panel's option list opens as wide as its widest entry.
    auto& combo = p.model->get<ui::ComboBox>("cmbSet", 10);
    combo.raise(ui::Event::DropDown);
    auto* box = qobject_cast<QComboBox*>(p.view.widgetFor("cmbSet", 10));
    ASSERT_NE(box, nullptr);
    EXPECT_GT(combo.DropDownWidth(), 40);
    EXPECT_EQ(box->view()->minimumWidth(), combo.DropDownWidth());
}

}  // namespace
