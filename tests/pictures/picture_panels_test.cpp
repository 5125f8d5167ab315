// The picture and hyperlink panels as a user works them: enabling by the boxes and options, the keys
// the size boxes take, the address rule of the old link, and the add checks of both add buttons.
#include "tasks/picture_panels.h"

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

// Each text serves twice: ItemForText looks the catalogue item up by it, and the queue is expected
// to show the same words.
constexpr const char* kPictures = "5、图片--替换、设置";
constexpr const char* kHyperlinks = "6、超链接--替换、清除";

// Every Panel loads a window of its own, so ticks, texts, prompts and the queue start afresh
// wherever a test makes a new one.
struct Panel : MainWindowFixture {
    explicit Panel(const char* text = kPictures) {
        app::Form_Load(mw);
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        // The item's distance from the start of the catalogue is its row in the list, so the third
        // item gives 2. This needs the item to point into the catalogue's own array and the list
        // to keep the catalogue's order.
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    controls::CheckBox& box(int i) { return get<controls::CheckBox>("chkBtn", i); }
    controls::OptionButton& option(int i) { return get<controls::OptionButton>("optBtn", i); }
    ui::TextBox& text(int i) { return get<ui::TextBox>("txtMatch", i); }
    // The default index -1 is for a control without a number, such as cmbPicType.
    bool on(const char* name, int i = -1) { return get(name, i).Enabled(); }
    // Button 25 adds the picture entry and button 26 the hyperlink entry.
    void add(int button) { get("cmdTxtTihuan", button).userClick(); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    // Gives name and index, as in "txtMatch(6)", or an empty string when nothing has the focus.
    std::string focused() {
        auto* c = window->focus();
        return c ? c->Name() + "(" + std::to_string(c->Index()) + ")" : "";
    }
};

TEST(PicturePanel, BoxesEnableTheirFieldsAndKeepTheirText) {
    struct Row {
        int box;
        std::vector<std::pair<const char*, int>> fields;
    } const rows[] = {
        {0, {{"txtMatch", 0}, {"txtMatch", 1}, {"lblCap", 2}, {"lblCap", 3}}},
        {1, {{"txtMatch", 5}}},
        {2, {{"txtMatch", 6}}},
        {3, {{"txtMatch", 7}}},
        {4, {{"txtMatch", 8}}},
        {5, {{"txtMatch", 2}, {"txtMatch", 3}, {"lblCap", 9}, {"lblCap", 7}}},
    };
    // One panel serves all rows: each row clicks its box twice and so leaves it unticked for the
    // next.
    Panel p;
    p.option(5).userClick();  // the feature boxes take clicks
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        for (auto [n, i] : r.fields) EXPECT_FALSE(p.on(n, i)) << n << i;
        p.box(r.box).userClick();
        for (auto [n, i] : r.fields) EXPECT_TRUE(p.on(n, i)) << n << i;
        p.text(r.fields[0].second).setText("1.5");
        p.box(r.box).userClick();
        for (auto [n, i] : r.fields) EXPECT_FALSE(p.on(n, i)) << n << i;
        EXPECT_EQ(p.text(r.fields[0].second).Text(), "1.5");
    }
}

// A field is enabled only while its group's option allows it and its own box is ticked. Switching
// the option away disables both box and field but keeps the tick, so switching back restores the
// field without another click.
TEST(PicturePanel, OptionsEnableTheirGroupsAndTheTickedFieldsOnly) {
    Panel p;
    EXPECT_FALSE(p.on("chkBtn", 0));
    p.option(5).userClick();
    EXPECT_TRUE(p.on("chkBtn", 0) && p.on("chkBtn", 1) && p.on("chkBtn", 2));
    p.box(1).userClick();
    p.option(4).userClick();
    EXPECT_FALSE(p.on("chkBtn", 1));
    EXPECT_FALSE(p.on("txtMatch", 5));
    EXPECT_EQ(p.box(1).Value(), 1);  // keeps its tick
    p.option(5).userClick();
    EXPECT_TRUE(p.on("txtMatch", 5));
    EXPECT_FALSE(p.on("txtMatch", 6));  // its box is not ticked

    // Ticked before the delete option is chosen, so that option 2 further down can show the tick
    // surviving and bringing the size fields back.
    p.box(5).userClick();
    p.option(3).userClick();  // delete: nothing to set, no file
    for (auto [n, i] : std::vector<std::pair<const char*, int>>{
             {"txtMatch", 4}, {"cmdOpenDlg", 5}, {"chkBtn", 3}, {"chkBtn", 4}, {"chkBtn", 5}, {"txtMatch", 2}})
        EXPECT_FALSE(p.on(n, i)) << n << i;
    // Option 2 sets sizes without a new file: the file box stays off while box 5 and its fields
    // return. txtMatch(7) stays off because box 3 was never ticked.
    p.option(2).userClick();
    EXPECT_FALSE(p.on("txtMatch", 4));
    EXPECT_TRUE(p.on("chkBtn", 5) && p.on("txtMatch", 2) && p.on("txtMatch", 3));
    EXPECT_FALSE(p.on("txtMatch", 7));
    p.option(0).userClick();
    EXPECT_TRUE(p.on("txtMatch", 4) && p.on("cmdOpenDlg", 5));
    // The clipboard choice is never offered.
    EXPECT_FALSE(p.get("optBtn", 1).Visible());
}

TEST(PicturePanel, SizeBoxesTakeDigitsPointsAndBackspaceOnly) {
    Panel p;
    p.option(5).userClick();
    p.box(0).userClick();
    // The filter works key by key: "a" and "x" are dropped but both points pass, so the result
    // "1.5.2" need not be a number.
    p.text(0).userType("1a.5.x2");
    EXPECT_EQ(p.text(0).Text(), "1.5.2");
    p.text(5).setEnabled(true);
    p.box(1).userClick();
    p.text(5).userType("Logo 1");
    EXPECT_EQ(p.text(5).Text(), "Logo 1");
    // The picture-header panel's size boxes belong to the same family and take every key.
    p.text(12).setEnabled(true);
    p.text(12).userType("a1");
    EXPECT_EQ(p.text(12).Text(), "a1");
}

TEST(PicturePanel, TheOldLinkIsCompletedWhenLeftAndMayNotBeLeftEmpty) {
    struct Row {
        const char* typed;
        const char* after;
    } const rows[] = {{"abc", "http://abc/"}, {"HTTP://abc", "HTTP://abc/"}, {"http://abc/", "http://abc/"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        Panel p;
        p.option(5).userClick();
        p.box(2).userClick();
        p.text(6).userFocus();
        p.text(6).setText(r.typed);
        // Enabled by hand, since box 1 is not ticked, to give the focus somewhere to go.
        p.text(5).setEnabled(true);
        p.text(5).userFocus();
        EXPECT_EQ(p.text(6).Text(), r.after);
        EXPECT_TRUE(p.prompts().empty());
    }
    Panel p;
    p.option(5).userClick();
    p.box(2).userClick();
    p.text(6).userFocus();
    p.text(6).setText("  ");
    // Moving to the box's own tick box counts as leaving too. The two blanks are trimmed to
    // nothing, the prompt appears and the focus returns to the address.
    p.box(2).userFocus();
    EXPECT_EQ(p.text(6).Text(), "");
    EXPECT_EQ(p.prompts(), Strings{"原超链接不能为空！"});
    EXPECT_EQ(p.dialogs.messages()[0].title, "提示");
    EXPECT_EQ(p.focused(), "txtMatch(6)");
}

TEST(PicturePanel, AddChecksInTheirOrder) {
    const std::string pic = "/tmp/图.png";
    {
        // An empty file box opens the chooser and queues nothing; the next click queues.
        Panel p;
        // Prepares the chooser's answer; the first click on add puts it into the file box.
        p.dialogs.answerOpen(pic);
        p.add(25);
        EXPECT_TRUE(p.queue().empty());
        EXPECT_EQ(p.text(4).Text(), pic);
        EXPECT_TRUE(p.prompts().empty());
        p.add(25);
        EXPECT_EQ(p.queue(), Strings{kPictures});
        p.add(25);
        EXPECT_EQ(p.prompts().size(), 1u);  // the duplicate
    }
    {
        Panel p;
        p.text(4).setText(pic);
        p.option(5).userClick();
        // Option 5 asks for at least one feature, and none is ticked yet.
        p.add(25);
        EXPECT_EQ(p.prompts(), Strings{"请设置原图片特征！"});
        p.box(0).userClick();
        p.text(0).setText("1.5");
        p.add(25);
        EXPECT_EQ(p.prompts().back(), "请先设定待替换的原图片的宽！");
        EXPECT_EQ(p.focused(), "txtMatch(1)");
        // A lone point is no size. txtMatch(1) is still empty, so both fields are wrong here, and
        // the prompt shows that the first is checked before the second.
        p.text(0).setText(".");
        p.add(25);
        EXPECT_EQ(p.prompts().back(), "请先设定待替换的原图片的长！");
        EXPECT_EQ(p.focused(), "txtMatch(0)");
        // Any feature: the sizes are not checked.
        p.option(4).userClick();
        p.box(5).userClick();
        p.option(3).userClick();  // deleting: the new sizes are not checked either
        // The "." is still in txtMatch(0) and the new sizes are blank, yet the entry is queued,
        // because options 4 and 3 switch off both checks.
        p.add(25);
        EXPECT_EQ(p.queue(), Strings{kPictures});
    }
    {
        Panel p;
        p.text(4).setText(pic);
        p.box(5).userClick();
        p.text(2).setText("2");
        p.add(25);
        EXPECT_EQ(p.prompts(), Strings{"请先设定图片的新尺寸（宽）！"});
        EXPECT_EQ(p.focused(), "txtMatch(3)");
        // Both new sizes are empty now, and again the first field is the one reported.
        p.text(2).setText("");
        p.add(25);
        EXPECT_EQ(p.prompts().back(), "请先设定图片的新尺寸（长）！");
        EXPECT_TRUE(p.queue().empty());
    }
}

TEST(HyperlinkPanel, EnablingAndAddChecks) {
    Panel p(kHyperlinks);
    EXPECT_FALSE(p.on("cmbPicType"));
    p.box(6).userClick();
    EXPECT_TRUE(p.on("cmbPicType"));
    EXPECT_FALSE(p.on("txtMatch", 10));
    p.option(6).userClick();
    EXPECT_TRUE(p.on("txtMatch", 10));
    EXPECT_FALSE(p.on("chkBtn", 9));
    p.option(7).userClick();
    EXPECT_FALSE(p.on("txtMatch", 10));
    EXPECT_TRUE(p.on("chkBtn", 9));

    // A second panel, because the first has box 6 ticked and would get past the range check.
    Panel q(kHyperlinks);
    q.add(26);
    EXPECT_EQ(q.prompts(), Strings{"请选择要处理的超链接范围！"});
    q.box(8).userClick();
    q.text(9).setText("  ");
    // Box 8 alone satisfies the range check, so the next prompt is about its blank search text.
    q.add(26);
    EXPECT_EQ(q.prompts().back(), "请先设定待查找的超链接内容！");
    EXPECT_EQ(q.focused(), "txtMatch(9)");
    q.text(9).setText("http://a.com");
    q.option(6).userClick();
    q.text(10).setText(" www.abc ");
    q.add(26);
    EXPECT_EQ(q.text(10).Text(), "http://www.abc");
    EXPECT_EQ(q.queue(), Strings{kHyperlinks});
    // The completion is made before the duplicate is refused.
    q.text(10).setText("www.x");
    q.add(26);
    EXPECT_EQ(q.text(10).Text(), "http://www.x");
    EXPECT_EQ(q.queue().size(), 1u);
    for (const char* kept : {"http://www.abc", "WWW.ABC", ""}) {
        q.text(10).setText(kept);
        q.add(26);
        EXPECT_EQ(q.text(10).Text(), kept);
    }
}

}  // namespace
