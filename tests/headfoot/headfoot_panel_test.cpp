// The header and footer panels as a user works them: the insert-document mode, the page-number and
// replace enabling, the add checks of the four add buttons, and the file, font and colour choosers.
#include "tasks/headfoot_panel.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;

// The main window after its load step, with short calls that act on controls by name and index.
// The tests drive the window through these and read back visibility, enabling, box text and the
// queue of added operations. Each test builds its own Panel, so neither values nor queued
// operations carry over from one to the next.
struct Panel : MainWindowFixture {
    Panel() { app::Form_Load(mw); }
    // Selects the catalogue entry as a click in the left list would. The row is the distance of
    // the found item from the start of the catalogue, so the list must keep catalogue order and
    // the text must match an entry exactly.
    void Show(const char* text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void click(const char* name, int index) { get(name, index).userClick(); }
    bool visible(const char* name, int index) { return get(name, index).Visible(); }
    bool enabled(const char* name, int index) { return get(name, index).Enabled(); }
    // The operations queued so far, one text per item; the add checks read it to tell a refused
    // add from an accepted one.
    std::vector<std::string> queue() { return list("lstPatchOpt", 1).items(); }
    ui::TextBox& box(const char* name, int index) { return get<ui::TextBox>(name, index); }
};

// Runs the same steps for the text header (i = 0) and the text footer (i = 1), whose controls
// differ only in their indexes: for the footer the text is txtPage 2, the link txtPage 6 and the
// button cmdOpenDlg 7.
TEST(HeaderFooterPanels, InsertDocumentModeSwapsTheRowsAndKeepsEveryValue) {
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        Panel p;
        p.Show(i == 0 ? "8、页眉--设置文字页眉" : "11、页脚--设置文字页脚");
        const int text = i == 0 ? 0 : 2, link = i == 0 ? 4 : 6;
        p.box("txtPage", text).setText("文字");
        p.box("txtPage", link).setText("a.com");
        // The row differs from the one the list starts on, so a reset during the swap would show
        // in the last check.
        p.get<ui::ComboBox>("cmbAlign", i).setListIndex(3);
        p.click("chkInsertHeaderOrFooter", i);
        EXPECT_TRUE(p.visible("txtInsertHeaderOrFooter", i));
        EXPECT_TRUE(p.visible("cmdOpenDlg", i == 0 ? 6 : 7));
        EXPECT_TRUE(p.visible("Label20", i == 0 ? 3 : 2));
        for (auto [name, index] : std::vector<std::pair<const char*, int>>{
                 {"txtPage", text}, {"txtPage", link}, {"cmbAlign", i}, {"cmdFont", i + 1}, {"cmdColor", i + 1}})
            EXPECT_FALSE(p.visible(name, index)) << name << index;
        // This box belongs to both modes, so it must not vanish with the text rows.
        EXPECT_TRUE(p.visible("chkPage", i == 0 ? 2 : 4));
        // The second click leaves the mode; the rows were only hidden, so the values set above
        // must come back as they were.
        p.click("chkInsertHeaderOrFooter", i);
        EXPECT_FALSE(p.visible("txtInsertHeaderOrFooter", i));
        EXPECT_TRUE(p.visible("txtPage", text));
        EXPECT_EQ(p.box("txtPage", text).Text(), "文字");
        EXPECT_EQ(p.box("txtPage", link).Text(), "a.com");
        EXPECT_EQ(p.get<ui::ComboBox>("cmbAlign", i).ListIndex(), 3);
    }
}

TEST(HeaderFooterPanels, PageNumberAndReplaceEnabling) {
    Panel p;
    p.Show("11、页脚--设置文字页脚");
    EXPECT_FALSE(p.enabled("cmbSet", 4));
    p.click("chkTitle", 9);
    for (auto [n, i] :
         std::vector<std::pair<const char*, int>>{{"Label26", 5}, {"Label26", 4}, {"cmbSet", 4}, {"cmbSet", 5}})
        EXPECT_TRUE(p.enabled(n, i)) << n << i;
    // Picked while the list is enabled, so that the check after the next click shows disabling
    // leaves the selection alone.
    p.get<ui::ComboBox>("cmbSet", 5).setListIndex(4);
    p.click("chkTitle", 9);
    EXPECT_FALSE(p.enabled("cmbSet", 5));
    EXPECT_EQ(p.get<ui::ComboBox>("cmbSet", 5).ListIndex(), 4);
    p.Show("12、页脚--设置图片页脚");
    p.click("chkTitle", 11);
    EXPECT_TRUE(p.enabled("cmbSet", 6));
    EXPECT_TRUE(p.enabled("cmbSet", 7));

    p.Show("9、页眉--设置图片页眉");
    p.click("chkTitle", 23);
    EXPECT_TRUE(p.enabled("optPicReplace", 1));
    EXPECT_TRUE(p.enabled("chkTitle", 24));
    // Ticking replace is not enough for the size boxes: they also wait for the second option.
    EXPECT_FALSE(p.enabled("txtMatch", 12));
    p.get("optPicReplace", 1).userClick();
    EXPECT_TRUE(p.enabled("txtMatch", 12));
    EXPECT_TRUE(p.enabled("lblCap", 8));
    p.box("txtMatch", 11).setText("2.5");
    p.click("chkTitle", 23);
    EXPECT_FALSE(p.enabled("txtMatch", 11));
    EXPECT_FALSE(p.enabled("optPicReplace", 0));
    EXPECT_EQ(p.box("txtMatch", 11).Text(), "2.5");
    // The second option stayed selected while disabled, so ticking replace again enables the size
    // boxes at once, without another click on the option.
    p.click("chkTitle", 23);
    EXPECT_TRUE(p.enabled("txtMatch", 11));
    p.get("optPicReplace", 0).userClick();
    EXPECT_FALSE(p.enabled("txtMatch", 11));
}

// Values put in with setValue leave the panel's look behind, as no click handler has run. The
// settle call must bring visibility and enabling into line with the values.
TEST(HeaderFooterPanels, SettledAfterValuesSetWithoutNotifications) {
    Panel p;
    p.get<controls::CheckBox>("chkInsertHeaderOrFooter", 1).setValue(1);
    p.get<controls::CheckBox>("chkTitle", 9).setValue(1);
    tasks::SettleHeaderFooterPanel(p.mw, 4);
    EXPECT_TRUE(p.visible("txtInsertHeaderOrFooter", 1));
    EXPECT_FALSE(p.visible("txtPage", 2));
    EXPECT_TRUE(p.enabled("cmbSet", 4));
    // Settling reads the check box and must not toggle it.
    EXPECT_EQ(p.get<controls::CheckBox>("chkTitle", 9).Value(), 1);
    p.get<controls::CheckBox>("chkTitle", 23).setValue(1);
    // Both options are set explicitly, so the state does not depend on one clearing the other.
    p.get<controls::OptionButton>("optPicReplace", 0).setValue(false);
    p.get<controls::OptionButton>("optPicReplace", 1).setValue(true);
    tasks::SettleHeaderFooterPanel(p.mw, 3);
    EXPECT_TRUE(p.enabled("txtMatch", 12));
    EXPECT_TRUE(p.enabled("chkTitle", 24));
}

TEST(HeaderFooterPanels, AddChecks) {
    {
        Panel p;
        p.Show("8、页眉--设置文字页眉");
        // Plain spaces count as no text: the add is refused with a prompt and the queue stays
        // empty.
        p.box("txtPage", 0).setText("   ");
        p.click("cmdTxtTihuan", 12);
        EXPECT_TRUE(p.queue().empty());
        EXPECT_EQ(p.prompts(), std::vector<std::string>{"请设置页眉所需文字！"});
        // A full-width space is not trimmed away, so it passes as text and the operation is
        // queued.
        p.box("txtPage", 0).setText("\u3000");
        p.click("cmdTxtTihuan", 12);
        EXPECT_EQ(p.queue(), std::vector<std::string>{"8、页眉--设置文字页眉"});
    }
    {
        Panel p;
        p.Show("11、页脚--设置文字页脚");
        p.click("chkInsertHeaderOrFooter", 1);
        p.click("cmdTxtTihuan", 14);  // insert mode: neither path nor text is tested
        EXPECT_EQ(p.queue(), std::vector<std::string>{"11、页脚--设置文字页脚"});
        EXPECT_TRUE(p.prompts().empty());
    }
    for (int i : {0, 1}) {
        Panel p;
        p.Show(i == 0 ? "9、页眉--设置图片页眉" : "12、页脚--设置图片页脚");
        // The answer must be in place before the click, because the chooser opens during it.
        p.dialogs.answerOpen("/tmp/图.png");
        // With no picture chosen, the first click only opens the chooser and fills the path box;
        // the second finds the path and queues the operation.
        p.click("cmdTxtTihuan", i == 0 ? 13 : 15);
        EXPECT_TRUE(p.queue().empty());
        EXPECT_TRUE(p.prompts().empty());
        ASSERT_EQ(p.dialogs.calls().size(), 1u);
        EXPECT_EQ(p.dialogs.calls()[0].text, i == 0 ? "请选择要作为页眉的图片" : "请选择要作为页脚的图片");
        EXPECT_EQ(p.box("txtPage", i == 0 ? 1 : 3).Text(), "/tmp/图.png");
        p.click("cmdTxtTihuan", i == 0 ? 13 : 15);
        EXPECT_EQ(p.queue().size(), 1u);
    }
}

TEST(HeaderFooterPanels, ChoosersFillTheirBoxesAndCancelKeepsThem) {
    Panel p;
    p.box("txtInsertHeaderOrFooter", 0).setText("/old.doc");
    p.dialogs.answerCancel();
    // The button index decides the target: 6 fills the header's document box, 7 the footer's and 5
    // a picture box, txtMatch 4.
    tasks::cmdOpenDlg_Click(p.mw, 6);
    EXPECT_EQ(p.box("txtInsertHeaderOrFooter", 0).Text(), "/old.doc");
    EXPECT_EQ(p.dialogs.calls().back().text, "请选择要插入的文档");
    EXPECT_EQ(p.dialogs.cmnDlg().FilterIndex, 1);
    // Only the description before the first bar is compared; the patterns after it are left out.
    EXPECT_EQ(p.dialogs.cmnDlg().Filter.substr(0, p.dialogs.cmnDlg().Filter.find('|')),
              "所有Word文档 （*.doc;*.docx;*.docm;*.rtf;*.txt）");
    p.dialogs.answerOpen("/new.docx");
    tasks::cmdOpenDlg_Click(p.mw, 7);
    EXPECT_EQ(p.box("txtInsertHeaderOrFooter", 1).Text(), "/new.docx");
    p.dialogs.answerOpen("/pic.gif");
    tasks::cmdOpenDlg_Click(p.mw, 5);
    EXPECT_EQ(p.dialogs.cmnDlg().Filter, "所有图片 (*.*)|*.*");
    EXPECT_EQ(p.box("txtMatch", 4).Text(), "/pic.gif");

    // The font dialog opens on the box's font; OK copies name, bold, italic and size back.
    ui::CommonDialogState seen;
    p.dialogs.answerDialog([&](ui::CommonDialogState& s) {
        // Copied before the changes below, so it holds what the dialog was opened with.
        seen = s;
        s.FontName = "黑体";
        s.FontBold = true;
        s.FontSize = 14;
        return true;
    });
    tasks::cmdFont_Click(p.mw, 1);
    EXPECT_EQ(seen.FontName, "宋体");
    EXPECT_EQ(seen.FontSize, 9);
    EXPECT_EQ(p.box("txtPage", 0).font().Name, "黑体");
    EXPECT_TRUE(p.box("txtPage", 0).font().Bold);
    EXPECT_EQ(p.box("txtPage", 0).font().Size, 14);
    // A cancelled colour choice must leave the box's initial colour.
    p.dialogs.answerCancel();
    tasks::cmdColor_Click(p.mw, 2);
    EXPECT_EQ(p.box("txtPage", 2).ForeColor(), 0x80000008u);
    p.dialogs.answerColor(0x0000FF);
    tasks::cmdColor_Click(p.mw, 2);
    EXPECT_EQ(p.box("txtPage", 2).ForeColor(), 0x0000FFu);

    // Typing in the alignment list changes nothing.
    auto& align = p.get<ui::ComboBox>("cmbAlign", 0);
    // The key must neither move the selection nor alter the shown text, so both are checked.
    align.userKeyPress('x');
    EXPECT_EQ(align.ListIndex(), 1);
    EXPECT_EQ(align.Text(), "居中");
}

}  // namespace
