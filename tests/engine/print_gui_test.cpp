// The print panel through the Qt widgets in the program as main() composes it: the printer list
// filled at start-up with the default printer shown, the page-range choice, copies and range typed,
// and the operation queued. Screenshots of the panel and of the open printer list go to the build
// folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "support/qt_program.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"

namespace {

namespace fs = std::filesystem;

TEST(PrintGui, PanelWithTheInstalledPrinters) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    program.seams.printers = {{"OrvantaPDF", "财务部-激光打印机", "Office_Color_MFP"}, "财务部-激光打印机"};
    app::Form_Load(program.mw);

    view.show();
    program.showPanel("17、打印");

    auto* printers = qobject_cast<QComboBox*>(view.widgetFor("cmbPrint", 2));
    ASSERT_NE(printers, nullptr);
    ASSERT_EQ(printers->count(), 3);
    EXPECT_EQ(printers->currentText().toStdString(), "财务部-激光打印机");
    EXPECT_FALSE(view.widgetFor("txtPrintCopies", 1)->isEnabled());

    auto type = [&](QWidget* w, const QString& text) {
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::keyClicks(w, text);
    };
    QTest::mouseClick(view.widgetFor("optPrint", 1), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(view.widgetFor("txtPrintCopies", 1)->isEnabled());
    type(view.widgetFor("txtPrintCopies", 1), "1,3-4x");
    auto* copies = view.widgetFor("txtPrintCopies", 0);
    QTest::mouseClick(copies, Qt::LeftButton);
    QTest::keyClick(copies, Qt::Key_Backspace);
    QTest::keyClicks(copies, "2");
    QApplication::processEvents();
    EXPECT_EQ(model->get<ui::TextBox>("txtPrintCopies", 1).Text(), "1,3-4");
    EXPECT_EQ(model->get<ui::TextBox>("txtPrintCopies", 0).Text(), "2");
    ASSERT_TRUE(
        view.grab().save(QString::fromStdString((testing_support::ScreenshotFolder("print") / "panel.png").string())));

    printers->showPopup();
    QApplication::processEvents();
    QWidget* popup = printers->view()->window();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_TRUE(popup->grab().save(
        QString::fromStdString((testing_support::ScreenshotFolder("print") / "printer_list.png").string())));
    printers->hidePopup();

    QTest::mouseClick(view.widgetFor("cmdTxtTihuan", 4), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(program.dialogs.messages().empty());
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(), std::vector<std::string>{"17、打印"});
}

}  // namespace
