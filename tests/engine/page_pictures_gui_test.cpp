// The page-image panel through the Qt widgets of the program as main() composes it: the output folder
// chosen with its button, one picture per page with margins (which ticks the header too), the PDF
// switch hiding the picture settings, and the task queued. Screenshots go to the build folder.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/option_button.h"
#include "support/qt_program.h"
#include "ui/standard_controls.h"

namespace {

TEST(PagePicturesGui, ThePanelFilledInAndQueued) {
    testing_support::TestApplication();
    testing_support::QtProgram program;
    auto& model = program.model;
    auto& view = program.view;
    view.show();
    auto click = [&](const char* name, int index = -1) {
        QWidget* w = view.widgetFor(name, index);
        ASSERT_NE(w, nullptr) << name << index;
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto shot = [&](const char* file) {
        QApplication::processEvents();
        ASSERT_TRUE(view.grab().save(
            QString::fromStdString((testing_support::ScreenshotFolder("page_pictures") / file).string())));
    };

    program.showPanel("7、word转图片或PDF");
    program.dialogs.answerFolder(program.folder.path().string());
    click("cmdTxtTihuan", 30);
    EXPECT_EQ(model->get<ui::TextBox>("txtDirPathSave").Text(), program.folder.path().string() + "/");
    click("optPicSave", 1);
    click("optPicFormat", 1);
    click("chkPicSave", 1);
    EXPECT_TRUE(model->get<controls::OptionButton>("optPicSave", 1).Value());
    EXPECT_EQ(model->get<controls::CheckBox>("chkPicSave", 1).Value(), 1);
    EXPECT_EQ(model->get<controls::CheckBox>("chkPicSave", 0).Value(), 1);
    EXPECT_FALSE(model->get<controls::OptionButton>("optPicFormat", 4).Enabled());
    shot("pictures_per_page.png");

    click("chkPDF");
    EXPECT_FALSE(view.widgetFor("picBox")->isVisible());
    shot("pdf.png");
    click("cmdTxtTihuan", 29);
    EXPECT_EQ(model->get<ui::ListBox>("lstPatchOpt", 1).items(), std::vector<std::string>{"7、word转图片或PDF"});
}

}  // namespace
