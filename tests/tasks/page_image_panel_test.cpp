// The page-image panel: the PDF switch, the two output kinds, the content boxes and the vector
// format, the scale box, the save folder, and the add checks (a folder first, then a scale of 1 to 400).
#include "tasks/page_image_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

struct Panel : MainWindowFixture {
    Panel() {
        app::Form_Load(mw);
        const tasks::CatalogueItem* it = tasks::ItemForText("7、word转图片或PDF");
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(it - tasks::Catalogue().data()));
    }
    controls::CheckBox& box(const char* name, int index = -1) { return get<controls::CheckBox>(name, index); }
    controls::OptionButton& option(const char* name, int index) { return get<controls::OptionButton>(name, index); }
    ui::TextBox& scale() { return get<ui::TextBox>("txtPicLen"); }
    ui::TextBox& folderBox() { return get<ui::TextBox>("txtDirPathSave"); }
    void add() { get<controls::CommandButton>("cmdTxtTihuan", 29).userClick(); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    int folderChoosers() const {
        int n = 0;
        for (const auto& c : dialogs.calls())
            if (c.kind == "BrowseForFolder") ++n;
        return n;
    }
    void type(const std::string& keys) {
        for (char k : keys) scale().userKey(k >= 'a' ? k - 32 : k);
    }
};

TEST(PageImagePanel, ThePdfSwitchHidesThePictureSettingsAndBringsThemBackAsTheyWere) {
    Panel f;
    f.option("optPicFormat", 2).userClick();
    f.box("chkPDF").userClick();
    EXPECT_EQ(f.box("chkPDF").Value(), 1);
    for (auto [name, index] : {std::pair{"picBox", -1}, {"Label15", 4}, {"optPicSave", 0}, {"optPicSave", 1}})
        EXPECT_FALSE(f.get(name, index).Visible()) << name << index;
    f.box("chkPDF").userClick();
    for (auto [name, index] : {std::pair{"picBox", -1}, {"Label15", 4}, {"optPicSave", 0}, {"optPicSave", 1}})
        EXPECT_TRUE(f.get(name, index).Visible()) << name << index;
    EXPECT_TRUE(f.option("optPicFormat", 2).Value());
}

TEST(PageImagePanel, TheContentBoxesKeepMarginsWithHeaderAndTheVectorFormatForTheBodyAlone) {
    Panel f;
    auto& header = f.box("chkPicSave", 0);
    auto& margins = f.box("chkPicSave", 1);
    // A document of pictures has no margins.
    margins.userClick();
    EXPECT_EQ(margins.Value(), 0);
    EXPECT_EQ(header.Value(), 1);
    // One picture per page: margins tick the header too; unticking the header unticks both.
    f.option("optPicSave", 1).userClick();
    EXPECT_TRUE(margins.Enabled());
    header.userClick();
    EXPECT_EQ(header.Value(), 0);
    EXPECT_TRUE(f.option("optPicFormat", 4).Enabled());
    margins.userClick();
    EXPECT_EQ(margins.Value(), 1);
    EXPECT_EQ(header.Value(), 1);
    EXPECT_FALSE(f.option("optPicFormat", 4).Enabled());
    header.userClick();
    EXPECT_EQ(header.Value(), 0);
    EXPECT_EQ(margins.Value(), 0);
    EXPECT_TRUE(f.option("optPicFormat", 4).Enabled());
    // The vector format chosen, then a content box ticked: PNG takes its place.
    f.option("optPicFormat", 4).userClick();
    header.userClick();
    EXPECT_FALSE(f.option("optPicFormat", 4).Enabled());
    EXPECT_FALSE(f.option("optPicFormat", 4).Value());
    EXPECT_TRUE(f.option("optPicFormat", 0).Value());
    // Choosing the document of pictures unticks and disables the margins.
    margins.userClick();
    EXPECT_EQ(margins.Value(), 1);
    f.option("optPicSave", 0).userClick();
    EXPECT_EQ(margins.Value(), 0);
    EXPECT_FALSE(margins.Enabled());
}

TEST(PageImagePanel, TheScaleTakesDigitsOnlyAndNeverMoreThan400) {
    Panel f;
    f.scale().userSetText("");
    f.type("5");
    EXPECT_EQ(f.scale().Text(), "5");
    f.type("0");
    EXPECT_EQ(f.scale().Text(), "50");
    f.type("0");
    EXPECT_EQ(f.scale().Text(), "400");
    f.scale().userSetText("");
    f.type("a7");
    EXPECT_EQ(f.scale().Text(), "7");
}

TEST(PageImagePanel, AddAsksForAFolderThenAScaleOfAtLeastOne) {
    Panel f;
    // No folder: the message, then the folder dialog; nothing is queued even when a folder is chosen.
    f.dialogs.answerFolder(f.folder.path().string());
    f.add();
    EXPECT_EQ(f.prompts(), Strings{std::string(tasks::kNeedPictureFolder)});
    EXPECT_EQ(f.folderChoosers(), 1);
    EXPECT_EQ(f.dialogs.calls().back().text, std::string(tasks::kPictureFolderTitle));
    EXPECT_EQ(f.folderBox().Text(), f.folder.path().string() + "/");
    EXPECT_TRUE(f.queue().empty());
    // A scale of 0 or none is refused with the focus in the box.
    for (const char* bad : {"0", "", "   "}) {
        f.scale().setText(bad);
        f.add();
        EXPECT_EQ(f.prompts().back(), std::string(tasks::kNeedPictureScale)) << bad;
        EXPECT_TRUE(f.queue().empty());
    }
    // With a PDF the scale is not used and not checked.
    f.box("chkPDF").setValue(1);
    f.add();
    EXPECT_EQ(f.queue(), Strings{"7、word转图片或PDF"});
    f.list("lstPatchOpt", 1).Clear();
    f.box("chkPDF").setValue(0);
    // A scale above the limit is taken down to it and queued.
    f.scale().setText("900");
    f.add();
    EXPECT_EQ(f.scale().Text(), "400");
    EXPECT_EQ(f.queue(), Strings{"7、word转图片或PDF"});
}

TEST(PageImagePanel, CancellingTheFolderDialogEmptiesTheBox) {
    Panel f;
    f.folderBox().setText("/tmp/");
    f.get<controls::CommandButton>("cmdTxtTihuan", 30).userClick();
    EXPECT_EQ(f.folderBox().Text(), "");
}

}  // namespace
