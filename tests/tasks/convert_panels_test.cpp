// The convert-type and Chinese-conversion panels: the output-folder chooser (its choice ends in
// "/", a cancel empties the box), the add checks of the convert-type button in their order, and
// the Chinese-conversion button queuing whatever the panel shows.
#include "tasks/convert_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "controls/command_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

struct Panel : MainWindowFixture {
    explicit Panel(const char* item = "20、转换类型") {
        app::Form_Load(mw);
        const tasks::CatalogueItem* it = tasks::ItemForText(item);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(it - tasks::Catalogue().data()));
    }
    ui::TextBox& saveDir() { return get<ui::TextBox>("txtSaveDir"); }
    void add(int button = 7) { get<controls::CommandButton>("cmdTxtTihuan", button).userClick(); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    int folderChoosers() const {
        int n = 0;
        for (const auto& c : dialogs.calls())
            if (c.kind == "BrowseForFolder") ++n;
        return n;
    }
};

TEST(ConvertPanel, TheOutputFolderEndsInASeparatorAndACancelEmptiesIt) {
    Panel f;
    f.dialogs.answerFolder(f.folder.path().string());
    f.get<controls::CommandButton>("cmdSaveDir").userClick();
    EXPECT_EQ(f.saveDir().Text(), f.folder.path().string() + "/");
    ASSERT_EQ(f.folderChoosers(), 1);
    EXPECT_EQ(f.dialogs.calls().back().text, std::string(tasks::kSaveDirTitle));
    f.get<controls::CommandButton>("cmdSaveDir").userClick();  // cancelled
    EXPECT_EQ(f.saveDir().Text(), "");
}

TEST(ConvertPanel, AddChecksTheTypeFirstThenOpensTheChooserWithoutAMessage) {
    Panel f;
    // Neither chosen: the type message, no chooser.
    f.add();
    EXPECT_EQ(f.prompts(), Strings{std::string(tasks::kChooseConvertType)});
    EXPECT_EQ(f.folderChoosers(), 0);
    EXPECT_TRUE(f.queue().empty());
    // A type and no folder: the chooser opens, no message, nothing queued even when a folder is chosen.
    f.list("lstConv").setListIndex(1);
    f.dialogs.answerFolder(f.folder.path().string());
    f.add();
    EXPECT_EQ(f.prompts().size(), 1u);
    EXPECT_EQ(f.folderChoosers(), 1);
    EXPECT_TRUE(f.queue().empty());
    // The next click queues.
    f.add();
    EXPECT_EQ(f.queue(), Strings{"20、转换类型"});
    // A cancelled chooser leaves the box empty, so the chooser opens again next time.
    f.list("lstPatchOpt", 1).Clear();
    f.saveDir().setText("");
    f.add();
    f.add();
    EXPECT_EQ(f.folderChoosers(), 3);
    EXPECT_TRUE(f.queue().empty());
}

TEST(ChineseConversionPanel, AddQueuesWhateverThePanelShows) {
    Panel f("21、繁简转换");
    f.add(9);
    EXPECT_EQ(f.queue(), Strings{"21、繁简转换"});
    EXPECT_TRUE(f.prompts().empty());
}

}  // namespace
