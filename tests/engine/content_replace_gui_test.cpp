// Content replace through the Qt widgets in the program as main() composes it, with its office
// backend: the user shows the panel, types two pairs (one with wildcards), adds them, queues the
// operation and presses start; two documents are reopened and checked. Screenshots of the filled
// panel and the finished run go to the build folder.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/progress_bar.h"
#include "support/qt_program.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"
#include "word/constants.h"

namespace {

namespace fs = std::filesystem;

std::string Trim(std::string t) {
    while (!t.empty() && t.back() == '\r') t.pop_back();
    return t;
}

TEST(ContentReplaceGui, TwoDocumentsThroughTheWindow) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& folder = program.folder;
    auto& model = program.model;
    auto& view = program.view;
    auto& dialogs = program.dialogs;

    // Two documents: a .docx with a text box and a .doc.
    testing_support::OfficeMaker maker(folder / "maker");
    std::vector<std::string> docs;
    for (auto [name, fmt] : {std::pair<const char*, long>{"报告.docx", word::format::XmlDocument},
                             std::pair<const char*, long>{"旧报告.doc", word::format::Document97}}) {
        auto d = maker->Documents()->Add();
        d->Range()->InsertAfter("第2024号报告 draft，草稿。");
        d->Shapes()
            ->AddTextbox(word::textorientation::Horizontal, 50, 50, 200, 60)
            ->TextFrame()
            ->TextRange()
            ->Text("框中草稿 draft");
        word::SaveAsArgs a;
        a.FileName = (folder / name).string();
        a.FileFormat = fmt;
        d->SaveAs(a);
        d->Close(word::savechanges::DoNotSave);
        docs.push_back(*a.FileName);
        model->get<ui::ListBox>("lstFilePath").AddItem(*a.FileName);
    }
    model->get<ui::Label>("lblListStatus").setTag((folder / "列表.wordLst").string());
    program.mw.ListChanged = false;

    view.show();
    program.showPanel("1、内容批量替换");

    auto type = [&](const char* name, const QString& text) {
        QWidget* w = view.widgetFor(name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        // Chinese comes from the input method as committed text, as a user's IME delivers it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
    };
    type("txtFind", QString::fromUtf8("草稿"));
    type("txtReplace", QString::fromUtf8("定稿"));
    QTest::mouseClick(view.widgetFor("cmdAdd"), Qt::LeftButton);
    QTest::mouseClick(view.widgetFor("chkReplace", 1), Qt::LeftButton);
    type("txtFind", QString::fromUtf8("第[0-9]{4}号"));
    type("txtReplace", QString::fromUtf8("第一号"));
    QTest::mouseClick(view.widgetFor("cmdAdd"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(model->get<ui::ListBox>("lstTxtRpc").items(),
              (std::vector<std::string>{"草稿;定稿", "[[符]]第[0-9]{4}号;第一号"}));
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("content_replace") / "panel.png").string())));

    QTest::mouseClick(view.widgetFor("cmdTxtTihuan", 1), Qt::LeftButton);
    ASSERT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(), std::vector<std::string>{"1、内容批量替换"});
    QTest::mouseClick(view.widgetFor("cmdPatch", 0), Qt::LeftButton);

    EXPECT_EQ(model->get<controls::ProgressBar>("pBar").Text(), "任务完成！");
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().prompt, "任务处理完毕！共处理了2个文件，所有文件都成功进行了处理。");
    EXPECT_TRUE(model->get<ui::ListBox>("lstLog").items().empty());
    QApplication::processEvents();
    ASSERT_TRUE(view.grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("content_replace") / "finished.png").string())));

    for (const std::string& p : docs) {
        SCOPED_TRACE(p);
        word::OpenArgs o;
        o.FileName = p;
        o.Visible = word::False;
        auto d = maker->Documents()->Open(o);
        ASSERT_TRUE(d);
        EXPECT_EQ(Trim(d->Range()->Text()), "第一号报告 draft，定稿。");
        EXPECT_EQ(Trim(d->Shapes()->Item(1)->TextFrame()->TextRange()->Text()), "框中定稿 draft");
        d->Close(word::savechanges::DoNotSave);
    }
}

}  // namespace
