// The page-setup and properties panels: the "不设置" boxes and their groups, the colour option
// and chooser, the key filter, the add checks of the page setup, the title row and quick value of
// the properties panel, and both panels settled after a settings load.
#include "tasks/page_setup_panel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"
#include "tasks/properties_panel.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

// Builds the main window, selects one catalogue item in the left list and drives its panel as a
// user would, by clicks, typed keys and the add button, then reads back enabling, focus, messages
// and the queue. The constructor must run Form_Load before it selects, and it uses the item's
// offset in Catalogue() as the list row, so the list must keep the catalogue's order. Tests of
// clicks come first; those that use setValue stand for a settings load and need the Settle
// functions to bring the enabling in line.
struct Panel : MainWindowFixture {
    explicit Panel(const char* item = "3、页面设置") {
        app::Form_Load(mw);
        const tasks::CatalogueItem* it = tasks::ItemForText(item);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(it - tasks::Catalogue().data()));
    }
    bool on(const char* name, int index = -1) { return get(name, index).Enabled(); }
    controls::CheckBox& box(const char* name, int index) { return get<controls::CheckBox>(name, index); }
    void add(int button) { get<controls::CommandButton>("cmdTxtTihuan", button).userClick(); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    // Name and index are joined without a separator, so txtPage(13) reads "txtPage13"; with no
    // focus the result is empty.
    std::string focused() {
        return window->focus() ? window->focus()->Name() + std::to_string(window->focus()->Index()) : "";
    }
};

// A ticked "不设置" box switches its group off, so a click that unticks it switches the group on.
TEST(PageSetupPanel, NotSetBoxesGovernTheirGroups) {
    Panel p;
    // Start: paper disabled, margins enabled, orientation and distances always enabled.
    EXPECT_FALSE(p.on("txtPage", 13));
    EXPECT_TRUE(p.on("txtPage", 8));
    EXPECT_FALSE(p.on("cmbPage", 2));
    EXPECT_FALSE(p.on("chkPage", 8));
    // The box starts ticked: one click takes it to 0, enables both paper sizes with their labels
    // and puts the focus in the first of them.
    p.box("chkPage", 0).userClick();
    EXPECT_EQ(p.box("chkPage", 0).Value(), 0);
    EXPECT_TRUE(p.on("txtPage", 13) && p.on("txtPage", 14) && p.on("Label10", 9) && p.on("Label10", 10));
    EXPECT_EQ(p.focused(), "txtPage13");
    EXPECT_EQ(p.get<ui::TextBox>("txtPage", 13).Text(), "21");

    // Here the click goes the other way and disables the margins, txtPage 8 to 12 and cmbPage 1.
    // cmbPage 0 and txtPage 15 lie outside the group and must stay enabled.
    p.box("chkPage", 5).userClick();
    for (int i = 8; i <= 12; ++i) EXPECT_FALSE(p.on("txtPage", i)) << i;
    EXPECT_FALSE(p.on("cmbPage", 1));
    EXPECT_TRUE(p.on("cmbPage", 0));
    EXPECT_TRUE(p.on("txtPage", 15));
    EXPECT_EQ(p.get<ui::TextBox>("txtPage", 8).Text(), "2.0");  // values are kept

    p.box("chkPage", 6).userClick();
    EXPECT_TRUE(p.on("cmbPage", 2));
    p.box("chkPage", 10).userClick();
    EXPECT_TRUE(p.on("chkPage", 8) && p.on("chkPage", 9));
}

// The chooser button and its sample label depend on two things at once: chkPage 7 unticked and
// optPageSet 0 selected.
TEST(PageSetupPanel, ColourOptionAndChooser) {
    Panel p;
    p.box("chkPage", 7).userClick();
    EXPECT_TRUE(p.on("optPageSet", 0) && p.on("optPageSet", 1));
    EXPECT_TRUE(p.on("cmdColorSet", 3) && p.on("lblExp", 3));
    p.get<controls::OptionButton>("optPageSet", 1).userClick();
    EXPECT_FALSE(p.on("cmdColorSet", 3) || p.on("lblExp", 3));
    // Ticked again and unticked with "无填充颜色：" selected: the chooser stays off.
    p.box("chkPage", 7).userClick();
    // This second click unticks the box again. Enabling the whole group without looking at the
    // options would wrongly turn the chooser on here.
    p.box("chkPage", 7).userClick();
    EXPECT_FALSE(p.on("cmdColorSet", 3));
    p.get<controls::OptionButton>("optPageSet", 0).userClick();
    EXPECT_TRUE(p.on("cmdColorSet", 3) && p.on("lblExp", 3));

    // The callback plays the user in the colour dialog: it fills in the state, and its return
    // value says whether the dialog was confirmed.
    p.dialogs.answerDialog([](ui::CommonDialogState& d) {
        d.Color = 0x123456;
        return true;
    });
    p.get<controls::CommandButton>("cmdColorSet", 3).userClick();
    EXPECT_EQ(p.get("lblExp", 3).BackColor(), 0x123456u);
    // A different colour is written before the cancel, so the test would notice code that takes
    // the colour without looking at the result.
    p.dialogs.answerDialog([](ui::CommonDialogState& d) {
        d.Color = 0x654321;
        return false;
    });
    p.get<controls::CommandButton>("cmdColorSet", 3).userClick();
    EXPECT_EQ(p.get("lblExp", 3).BackColor(), 0x123456u);  // cancelled
}

TEST(PageSetupPanel, KeyFilterPassesDigitsPointAndBackspace) {
    Panel p;
    auto& margin = p.get<ui::TextBox>("txtPage", 8);
    margin.setText("");
    // The filter judges single keys, not the number they form: "a", "-" and "," are dropped, while
    // the second point passes and leaves "2.5.". Malformed numbers such as "1.2.3" are left to the
    // add check.
    margin.userType("a-,2.5.");
    EXPECT_EQ(margin.Text(), "2.5.");
    auto& header = p.get<ui::TextBox>("txtPage", 0);  // the text header's box is no length
    header.userType("页眉a");
    EXPECT_EQ(header.Text(), "页眉a");
}

TEST(PageSetupPanel, AddRefusesValuesThatAreNoLengths) {
    struct Case {
        int box;
        const char* text;
        bool queued;
    };
    // Empty and blank boxes are accepted as they are; only text that is there must be a length.
    // setText puts in characters that the key filter would have dropped, such as the comma in
    // "2,5".
    const Case cases[] = {
        {8, "2.5", true},     {8, "", true},       {15, "   ", true}, {11, "2,5", false},
        {12, "1.2.3", false}, {16, "厘米", false}, {13, "abc", true},  // paper group off: not checked
    };
    for (const Case& c : cases) {
        // A new window for each case keeps the queue and the messages of one case out of the next.
        Panel p;
        p.get<ui::TextBox>("txtPage", c.box).setText(c.text);
        p.add(27);
        EXPECT_EQ(p.queue().size(), c.queued ? 1u : 0u) << c.box << " " << c.text;
        // A refusal gives a single message and moves the focus to the very box that failed.
        if (!c.queued) {
            EXPECT_EQ(p.prompts(), (Strings{std::string(tasks::kNotALength)}));
            EXPECT_EQ(p.focused(), "txtPage" + std::to_string(c.box));
        }
    }
    Panel p;
    // With the paper group switched on its boxes are checked too: ".." consists of keys the filter
    // passes and is still refused, then "29.7" is queued.
    p.box("chkPage", 0).userClick();
    p.get<ui::TextBox>("txtPage", 14).setText("..");
    p.add(27);
    EXPECT_TRUE(p.queue().empty());
    p.get<ui::TextBox>("txtPage", 14).setText("29.7");
    p.add(27);
    EXPECT_EQ(p.queue(), (Strings{"3、页面设置"}));
}

TEST(PageSetupPanel, SettledAfterALoad) {
    Panel p;
    // setValue changes the boxes without the effects of a click, as a settings load does, so the
    // enabling is stale until SettlePageSetupPanel works it out from the values.
    p.box("chkPage", 0).setValue(0);
    p.box("chkPage", 5).setValue(1);
    p.box("chkPage", 7).setValue(0);
    tasks::SettlePageSetupPanel(p.mw);
    EXPECT_TRUE(p.on("txtPage", 13));
    EXPECT_FALSE(p.on("txtPage", 8));
    EXPECT_TRUE(p.on("cmdColorSet", 3));
}

TEST(PropertiesPanel, AdvancedTitleRowFileNameAndQuickSet) {
    Panel p("4、属性设置");
    auto& title = p.get<ui::TextBox>("txtProperty", 0);
    // Row 2 serves as the measure of full width, because the title box changes its own.
    const int full = p.get("txtProperty", 2).Width();
    EXPECT_EQ(title.Width(), full);
    title.setText("报告");
    p.box("chk", 0).userClick();
    // With the box ticked, the title box shrinks until its right edge meets the left edge of
    // lblTitle; its text survives both changes.
    EXPECT_EQ(title.Left() + title.Width(), p.get("lblTitle").Left());
    p.box("chk", 0).userClick();
    EXPECT_EQ(title.Width(), full);
    EXPECT_EQ(title.Text(), "报告");

    // This click disables the quick value's box, button and label, and leaves the title row alone.
    p.box("chk", 3).userClick();
    EXPECT_FALSE(p.on("txtProperty", 5) || p.on("cmdSetTxt") || p.on("lblProperty", 5));
    EXPECT_TRUE(p.on("txtProperty", 0));
    p.box("chk", 3).userClick();
    EXPECT_TRUE(p.on("txtProperty", 5) && p.on("cmdSetTxt"));

    p.get<ui::TextBox>("txtProperty", 10).setText("替换");
    p.get<ui::TextBox>("txtProperty", 5).setText("快");
    p.get<controls::CommandButton>("cmdSetTxt").userClick();
    // Box 5 is the source of the quick value and is left out of the loop; box 10 is no target and
    // keeps its own text.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(p.get<ui::TextBox>("txtProperty", i).Text(), "快") << i;
    EXPECT_EQ(p.get<ui::TextBox>("txtProperty", 10).Text(), "替换");

    // Queued with every box empty, without a check.
    for (int i = 0; i <= 10; ++i) p.get<ui::TextBox>("txtProperty", i).setText("");
    p.add(3);
    EXPECT_EQ(p.queue(), (Strings{"4、属性设置"}));

    // Both ticks are set without clicks, so the narrow title and the disabled button can come only
    // from SettlePropertiesPanel.
    p.box("chk", 0).setValue(1);
    p.box("chk", 3).setValue(1);
    tasks::SettlePropertiesPanel(p.mw);
    EXPECT_LT(title.Width(), full);
    EXPECT_FALSE(p.on("cmdSetTxt"));
}

}  // namespace
