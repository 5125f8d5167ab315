// The watermark panels as a user works them: the add checks of the text and picture watermarks, and
// the shared font, colour and picture choosers on the watermark's boxes.
#include "tasks/watermark_panels.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"
#include "tasks/headfoot_panel.h"

namespace {

using testing_support::MainWindowFixture;

// Form_Load runs in the constructor, so a test body starts with the window already loaded, and
// each new Panel has a queue and prompts of its own.
struct Panel : MainWindowFixture {
    Panel() { app::Form_Load(mw); }
    void Show(const char* text) {
        // The item's distance from the start of the catalogue serves as its list row, so the text
        // must be a catalogue entry and the list must keep the catalogue's order.
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void click(const char* name, int index) { get(name, index).userClick(); }
    std::vector<std::string> queue() { return list("lstPatchOpt", 1).items(); }
    ui::TextBox& box(const char* name, int index) { return get<ui::TextBox>(name, index); }
    ui::Control* focus() { return mw.w.focus(); }
};

constexpr const char* kText = "14、水印--设置文字水印";
constexpr const char* kPicture = "15、水印--设置图片水印";

// Empty text and plain spaces are refused, but the ideographic space U+3000 counts as text, and
// spaces around real text do no harm.
TEST(WatermarkPanels, TextAddCheckRefusesOnlySpaces) {
    struct Case {
        const char* text;
        bool queued;
    };
    for (const Case& k : {Case{"", false}, Case{"   ", false}, Case{"\u3000", true}, Case{" 机密 ", true}}) {
        SCOPED_TRACE(k.text);
        Panel p;
        p.Show(kText);
        p.box("txtShuiY", 0).setText(k.text);
        p.click("cmdTxtTihuan", 16);
        if (k.queued) {
            EXPECT_EQ(p.queue(), std::vector<std::string>{kText});
            EXPECT_TRUE(p.prompts().empty());
        } else {
            // A refusal leaves the queue empty, shows exactly one prompt and puts the focus on the
            // box to be filled.
            EXPECT_TRUE(p.queue().empty());
            EXPECT_EQ(p.prompts(), std::vector<std::string>{std::string(tasks::kNeedWatermarkText)});
            EXPECT_EQ(p.focus(), &p.get("txtShuiY", 0));
        }
    }
}

// With the box empty, the first click on the add button only opens the chooser and stores its
// answer; the second finds the box filled and queues the entry.
TEST(WatermarkPanels, PictureAddCheckOpensTheChooserAndTheNextClickQueues) {
    Panel p;
    p.Show(kPicture);
    p.dialogs.answerOpen("/tmp/水印.png");
    p.click("cmdTxtTihuan", 5);
    EXPECT_TRUE(p.queue().empty());
    EXPECT_TRUE(p.prompts().empty());
    ASSERT_EQ(p.dialogs.calls().size(), 1u);
    EXPECT_EQ(p.dialogs.calls()[0].text, "请选择要作为水印的图片");
    EXPECT_EQ(p.dialogs.cmnDlg().Filter, "所有图片 (*.*)|*.*");
    EXPECT_EQ(p.box("txtShuiY", 1).Text(), "/tmp/水印.png");
    p.click("cmdTxtTihuan", 5);
    EXPECT_EQ(p.queue(), std::vector<std::string>{kPicture});

    // A cancelled chooser leaves the box as it was; any text is queued, tested or not.
    Panel q;
    q.Show(kPicture);
    q.box("txtShuiY", 1).setText("不存在.png");
    q.dialogs.answerCancel();
    // The chooser is called directly because the add button opens it only for an empty box; here
    // the box already holds a name, so a click would queue at once.
    tasks::cmdOpenDlg_Click(q.mw, 3);
    EXPECT_EQ(q.box("txtShuiY", 1).Text(), "不存在.png");
    q.click("cmdTxtTihuan", 5);
    EXPECT_EQ(q.queue(), std::vector<std::string>{kPicture});
}

// Entries stand in the order they were added, not in catalogue order: 15, then 8, then 14. Showing
// another panel keeps both the queue and the boxes filled beforehand.
TEST(WatermarkPanels, BothWatermarksStandInTheQueueWithTheHeaderTasks) {
    Panel p;
    p.box("txtShuiY", 0).setText("机密");
    p.box("txtShuiY", 1).setText("/tmp/a.png");
    p.box("txtPage", 0).setText("页眉");
    p.Show(kPicture);
    p.click("cmdTxtTihuan", 5);
    p.Show("8、页眉--设置文字页眉");
    p.click("cmdTxtTihuan", 12);
    p.Show(kText);
    p.click("cmdTxtTihuan", 16);
    EXPECT_EQ(p.queue(), (std::vector<std::string>{kPicture, "8、页眉--设置文字页眉", kText}));
}

TEST(WatermarkPanels, FontAndColourOfTheWatermarkText) {
    Panel p;
    // Colours hold red in the lowest byte, so 0x0000FF is red, not blue.
    EXPECT_EQ(p.box("txtShuiY", 0).ForeColor(), 0x0000FFu);  // red
    // The handler plays the user: it changes the dialog's state and returns true to accept, after
    // which the name and the italic setting must both reach the box.
    p.dialogs.answerDialog([](ui::CommonDialogState& s) {
        s.FontName = "黑体";
        s.FontItalic = true;
        return true;
    });
    p.click("cmdFont", 0);
    EXPECT_EQ(p.box("txtShuiY", 0).font().Name, "黑体");
    EXPECT_TRUE(p.box("txtShuiY", 0).font().Italic);
    p.dialogs.answerColor(0x00FF00);
    p.click("cmdColor", 0);
    EXPECT_EQ(p.box("txtShuiY", 0).ForeColor(), 0x00FF00u);
    EXPECT_EQ(p.box("txtPage", 0).ForeColor(), 0x80000008u);  // the header's box is not touched
}

}  // namespace
