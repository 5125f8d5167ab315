/*
 * Clicks through the task catalogue and the waiting queue of the loaded main window and checks
 * which panel comes to the front, which task becomes current and what is asked. A catalogue click
 * on a clear operation asks before queueing it, while a queue click shows the entry's panel
 * without a question. Answers to message boxes are scripted before the click that needs them and
 * used in order. An answer left over at the end means that an expected question did not come.
 */
#include "app/navigator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/command_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

struct Navigator : MainWindowFixture {
    Navigator() { app::Form_Load(mw); }
    ui::ListBox& catalogue() { return list("lstPatchOpt", 0); }
    ui::ListBox& queue() { return list("lstPatchOpt", 1); }
    // Compares whole texts, number prefix included, and gives -1 when no row matches, so the text
    // passed to choose() has to be spelled exactly as in the catalogue.
    int indexOf(std::string_view text) {
        for (int i = 0; i < catalogue().ListCount(); ++i)
            if (catalogue().List(i) == text) return i;
        return -1;
    }
    void choose(std::string_view text) { catalogue().userSelect(indexOf(text)); }
    // Without a matching row this clicks nothing and reports nothing; the expectations after the
    // call have to prove that the click had an effect.
    void clickQueued(std::string_view text) {
        for (int i = 0; i < queue().ListCount(); ++i)
            if (queue().List(i) == text) queue().userSelect(i);
    }
    std::string clearTitle() { return get<ui::Label>("Label33", 7).Caption(); }
    std::string clearStatus() { return get<ui::Label>("Label33", 44).Caption(); }
};

TEST(Navigator, EveryCatalogueItemShowsItsPanelAndBecomesTheCurrentTask) {
    Navigator f;
    for (const tasks::CatalogueItem& item : tasks::Catalogue()) {
        SCOPED_TRACE(std::string(item.text));
        // The answer must be waiting before choose() runs, because the question opens inside the
        // click.
        if (tasks::IsClear(item)) f.dialogs.answerMsgBox(ui::vbYes);
        f.choose(item.text);
        EXPECT_EQ(app::FrontPanel(f.mw), item.panel);
        EXPECT_EQ(f.state.CurrentTaskName, item.text);
        if (tasks::IsClear(item)) EXPECT_EQ(f.clearTitle(), item.kindWord);
    }
    EXPECT_EQ(f.queue().items(), (Strings{"10、页眉--清除页眉", "13、页脚--清除页脚", "16、水印--清除水印"}));
    EXPECT_EQ(f.dialogs.unanswered(), 0);
}

TEST(Navigator, PageSetupResetsOrientationAndGutterEveryTime) {
    Navigator f;
    // All three boxes start away from 0 so that a reset is visible: the first two fall from 2 and
    // 3 to 0, the third keeps its 3.
    f.get<ui::ComboBox>("cmbPage", 0).setListIndex(2);
    f.get<ui::ComboBox>("cmbPage", 1).setListIndex(3);
    f.get<ui::ComboBox>("cmbPage", 2).setListIndex(3);
    f.choose("3、页面设置");
    EXPECT_EQ(f.get<ui::ComboBox>("cmbPage", 0).ListIndex(), 0);
    EXPECT_EQ(f.get<ui::ComboBox>("cmbPage", 1).ListIndex(), 0);
    EXPECT_EQ(f.get<ui::ComboBox>("cmbPage", 2).ListIndex(), 3);
}

TEST(Navigator, ClearOperationIsQueuedOnlyAfterYesAndOnlyOnce) {
    Navigator f;
    // No: nothing changes but the current task.
    f.dialogs.answerMsgBox(ui::vbNo);
    f.choose("10、页眉--清除页眉");
    EXPECT_EQ(f.prompts(), (Strings{"您确定要把“清除页眉”添加到待处理任务吗？"}));
    EXPECT_EQ(f.dialogs.messages()[0].buttons, ui::vbYesNo);
    EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbInformation);
    EXPECT_EQ(f.dialogs.messages()[0].title, "提示");
    EXPECT_TRUE(f.queue().items().empty());
    EXPECT_EQ(app::FrontPanel(f.mw), 29);
    EXPECT_EQ(f.state.CurrentTaskName, "10、页眉--清除页眉");

    // Yes: the shared panel with the queued status, and the operation queued.
    f.dialogs.answerMsgBox(ui::vbYes);
    f.choose("10、页眉--清除页眉");
    EXPECT_EQ(app::FrontPanel(f.mw), tasks::kClearPanel);
    EXPECT_EQ(f.clearTitle(), "清除页眉");
    EXPECT_EQ(f.clearStatus(), "  清除页眉任务已经添加到等待处理的任务中");
    EXPECT_EQ(f.queue().items(), (Strings{"10、页眉--清除页眉"}));

    // Again after another item: the labels, then the duplicate notice; the current task stays.
    f.choose("2、格式设置");
    // This one click opens two boxes, so two answers are lined up in that order: Yes for the
    // question, then OK for the duplicate notice.
    f.dialogs.answerMsgBox(ui::vbYes);
    f.dialogs.answerMsgBox(ui::vbOK);
    f.choose("10、页眉--清除页眉");
    EXPECT_EQ(f.prompts().back(), "对不起，任务已经存在，不能重复添加任务！");
    EXPECT_EQ(f.dialogs.messages().back().icon, ui::vbExclamation);
    EXPECT_EQ(f.dialogs.messages().back().title, "提示");
    EXPECT_EQ(f.queue().items(), (Strings{"10、页眉--清除页眉"}));
    EXPECT_EQ(app::FrontPanel(f.mw), tasks::kClearPanel);
    // Answering No still makes the item current, but the duplicate notice does not, even though
    // the shared clear panel has already come to the front.
    EXPECT_EQ(f.state.CurrentTaskName, "2、格式设置");
    EXPECT_EQ(f.dialogs.unanswered(), 0);
}

TEST(Navigator, QueueClickShowsTheEntrysPanelWithoutAsking) {
    Navigator f;
    f.dialogs.answerMsgBox(ui::vbYes);
    f.choose("13、页脚--清除页脚");
    f.choose("2、格式设置");
    // Put straight into the list, so this entry is queued without passing through the question.
    f.list("lstPatchOpt", 1).AddItem("25、权限--清除打开密码");
    // With another panel in front, the queue click itself has to bring the clear panel forward.
    f.get("picOLE", 29).ZOrder(0);
    const std::size_t before = f.dialogs.messages().size();

    f.clickQueued("13、页脚--清除页脚");
    EXPECT_EQ(f.dialogs.messages().size(), before);  // no question
    EXPECT_EQ(app::FrontPanel(f.mw), tasks::kClearPanel);
    EXPECT_EQ(f.clearTitle(), "清除页脚");
    // The wording tells the two routes apart: adding says the task has been added, a queue click
    // says it is waiting.
    EXPECT_EQ(f.clearStatus(), "  清除页脚任务正在等待处理");
    // The queue click also moves the catalogue's selection to the same entry, so both lists agree
    // on the current task.
    EXPECT_EQ(f.catalogue().Text(), "13、页脚--清除页脚");
    EXPECT_EQ(f.state.CurrentTaskName, "13、页脚--清除页脚");
    EXPECT_EQ(f.state.ClearTaskQueued, 0);

    // A queued entry whose text holds "清除" does not leave the mark for the next catalogue click.
    f.clickQueued("25、权限--清除打开密码");
    EXPECT_EQ(app::FrontPanel(f.mw), 17);
    // No keeps this entry out of the queue; what counts is that the question appears at all.
    f.dialogs.answerMsgBox(ui::vbNo);
    f.choose("16、水印--清除水印");
    EXPECT_EQ(f.prompts().back(), "您确定要把“清除水印”添加到待处理任务吗？");
}

TEST(Navigator, QueueClickDuringARunDoesNothing) {
    Navigator f;
    f.list("lstPatchOpt", 1).AddItem("2、格式设置");
    f.choose("4、属性设置");
    f.get("cmdPatch", 0).setEnabled(false);  // a run is going
    // An ignored click must leave three things alone: the front panel, the catalogue's selection
    // and the current task.
    f.clickQueued("2、格式设置");
    EXPECT_EQ(app::FrontPanel(f.mw), 9);
    EXPECT_EQ(f.catalogue().Text(), "4、属性设置");
    EXPECT_EQ(f.state.CurrentTaskName, "4、属性设置");
    // Paused: the start button is enabled again and the click works.
    f.get("cmdPatch", 0).setEnabled(true);
    f.clickQueued("2、格式设置");
    EXPECT_EQ(app::FrontPanel(f.mw), 1);
    EXPECT_EQ(f.state.CurrentTaskName, "2、格式设置");
}

}  // namespace
