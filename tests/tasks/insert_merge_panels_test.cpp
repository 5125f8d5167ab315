// The insert and merge panels as a user works them: the position options and their paragraph
// boxes, the keys those boxes take, the add checks of both add buttons, and the enabling after a
// task-settings load.
#include "tasks/insert_merge_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/option_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

struct Panel : MainWindowFixture {
    Panel() { app::Form_Load(mw); }
    void Show(const char* text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    controls::OptionButton& option(int i) { return get<controls::OptionButton>("optInsert", i); }
    ui::TextBox& box(const char* name) { return get<ui::TextBox>(name); }
    void add(int button) { get("cmdTxtTihuan", button).userClick(); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    std::vector<bool> selected() {
        std::vector<bool> r;
        for (int i = 0; i <= 3; ++i) r.push_back(option(i).Value());
        return r;
    }
    std::string focused() {
        auto* c = window->focus();
        return c ? c->Name() : "";
    }
};

TEST(InsertPanel, OptionsEnableTheirOwnBoxOnlyAndKeepTheText) {
    struct Row {
        int option;
        bool after, before;
    } rows[] = {{2, true, false}, {3, false, true}, {0, false, false}, {1, false, false}};
    Panel p;
    p.Show("18、插入文档");
    EXPECT_FALSE(p.box("txtBNum").Enabled());
    EXPECT_FALSE(p.box("txtENum").Enabled());
    for (const Row& r : rows) {
        p.option(2).userClick();
        p.box("txtBNum").setText("7");
        p.option(r.option).userClick();
        EXPECT_EQ(p.box("txtBNum").Enabled(), r.after) << r.option;
        EXPECT_EQ(p.box("txtENum").Enabled(), r.before) << r.option;
        EXPECT_EQ(p.box("txtBNum").Text(), "7");
    }
    // A right-button press applies the enabling without selecting.
    p.option(1).userClick();
    p.option(3).userMouseDown(ui::vbRightButton);
    EXPECT_TRUE(p.box("txtENum").Enabled());
    EXPECT_EQ(p.selected(), (std::vector<bool>{false, true, false, false}));
}

TEST(InsertPanel, FocusInABoxSelectsItsOptionAlone) {
    Panel p;
    p.option(3).userClick();  // enables txtENum
    p.box("txtENum").userFocus();
    EXPECT_EQ(p.selected(), (std::vector<bool>{false, false, false, true}));
    p.option(2).userClick();
    p.option(0).setValue(true);  // a second selected option, as a settings load can leave it
    p.box("txtBNum").userFocus();
    EXPECT_EQ(p.selected(), (std::vector<bool>{false, false, true, false}));
}

TEST(InsertPanel, ParagraphBoxesTakeDigitsAndAZeroOnlyBehindADigit) {
    struct Row {
        const char* typed;
        const char* kept;
    } rows[] = {{"10", "10"}, {"0", ""}, {"05", "5"}, {"1a2 .-3", "123"}, {"100", "100"}, {"9\b20", "20"}};
    for (const char* name : {"txtBNum", "txtENum"}) {
        for (const Row& r : rows) {
            Panel p;
            p.option(std::string(name) == "txtBNum" ? 2 : 3).userClick();
            p.box(name).userType(r.typed);
            EXPECT_EQ(p.box(name).Text(), r.kept) << name << " " << r.typed;
        }
    }
    // A 0 typed in front of the digits would lead the number.
    Panel p;
    p.option(2).userClick();
    p.box("txtBNum").userType("5");
    p.box("txtBNum").setSelStart(0);
    p.box("txtBNum").userType("0");
    EXPECT_EQ(p.box("txtBNum").Text(), "5");
}

TEST(InsertPanel, AddChecksInTheirOrder) {
    {
        // No document: the chooser opens, nothing is queued; the next click queues.
        Panel p;
        p.Show("18、插入文档");
        p.dialogs.answerOpen("/文档/插入.docx");
        p.add(10);
        EXPECT_TRUE(p.queue().empty());
        EXPECT_TRUE(p.prompts().empty());
        EXPECT_EQ(p.box("txtInsertFile").Text(), "/文档/插入.docx");
        p.add(10);
        EXPECT_EQ(p.queue(), Strings{"18、插入文档"});
    }
    for (int opt : {2, 3}) {
        // The chosen option's number missing: its box is enabled and focused, with the message.
        Panel p;
        p.Show("18、插入文档");
        const char* name = opt == 2 ? "txtBNum" : "txtENum";
        p.box("txtInsertFile").setText("   ");  // blanks count as a path
        p.option(opt).setValue(true);
        p.option(0).setValue(false);
        p.add(10);
        EXPECT_TRUE(p.queue().empty());
        EXPECT_EQ(p.prompts(), Strings{"段数不能为空！"});
        EXPECT_EQ(p.dialogs.messages()[0].title, "提示：");
        EXPECT_TRUE(p.box(name).Enabled());
        EXPECT_EQ(p.focused(), name);
        p.box(name).userType("3");
        p.add(10);
        EXPECT_EQ(p.queue(), Strings{"18、插入文档"});
    }
    {
        // A number left in the box of another option is not looked at.
        Panel p;
        p.Show("18、插入文档");
        p.box("txtInsertFile").setText("/a.doc");
        p.option(2).userClick();
        p.option(0).userClick();
        p.add(10);
        EXPECT_EQ(p.queue(), Strings{"18、插入文档"});
    }
}

TEST(MergePanel, BlankTargetOpensTheChooserThenQueues) {
    Panel p;
    p.Show("19、合并文档");
    p.box("txtFileOne").setText("  ");
    p.dialogs.answerCancel();
    p.add(6);
    EXPECT_TRUE(p.queue().empty());
    ASSERT_EQ(p.dialogs.calls().size(), 1u);
    EXPECT_EQ(p.dialogs.calls()[0].text, "把所有文档合并到：");
    EXPECT_EQ(p.box("txtFileOne").Text(), "  ");  // a cancel keeps the box
    p.dialogs.answerOpen("/文档/合并.docx");
    p.add(6);
    EXPECT_TRUE(p.queue().empty());
    p.add(6);
    EXPECT_EQ(p.queue(), Strings{"19、合并文档"});
    EXPECT_TRUE(p.prompts().empty());
}

TEST(InsertPanel, SettingsLoadLeavesTheSelectedOptionsBoxEnabled) {
    Panel p;
    p.option(0).setValue(false);
    p.option(3).setValue(true);
    tasks::SettleInsertPanel(p.mw);
    EXPECT_TRUE(p.box("txtENum").Enabled());
    EXPECT_FALSE(p.box("txtBNum").Enabled());
}

}  // namespace
