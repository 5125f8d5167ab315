/*
 * Presses the add buttons of a loaded main window and checks what reaches the queue, which is the
 * list lstPatchOpt(1). An add goes from the entry selected in lstPatchOpt(0) to the button that
 * the catalogue gives for it, then through that panel's checks, the duplicate test and finally the
 * append. Each test builds its own fixture, since queue, prompts and recorded clicks pile up in
 * it. Some button indexes run a folder handler held in the main window and leave the queue alone.
 */
#include "tasks/task_queue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "form/add_checks.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"
#include "ui/standard_controls.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

// The click recorder is attached after Form_Load, so clicks raised while loading are not in
// queueClicks. It listens by control name and therefore hears both lstPatchOpt lists, noting the
// index of the one clicked.
struct Queue : MainWindowFixture {
    Strings queueClicks;
    Queue() {
        // The print panel queues only with a printer installed.
        seams.printers = {{"Office-Laser"}, "Office-Laser"};
        app::Form_Load(mw);
        mw.on("lstPatchOpt", ui::Event::Click,
              [this](ui::EventArgs& e) { queueClicks.push_back(std::to_string(e.index)); });
    }
    // Shows an item's panel (as the navigator does) and presses its add button.
    void add(std::string_view text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        // The distance from the start of the catalogue array is the row number, which holds only
        // while the list shows the entries in catalogue order.
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
        get<controls::CommandButton>("cmdTxtTihuan", item->addButton).userClick();
    }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
};

TEST(TaskQueue, EachOperationOnceInClickOrder) {
    Queue f;
    // The delete panel refuses an empty character count, so it gets one before its button is
    // pressed.
    f.get<ui::TextBox>("txtInsert", 3).setText("2");
    f.add("17、打印");
    f.add("2、格式设置");
    f.add("31、更名--删除文字");
    EXPECT_TRUE(f.dialogs.messages().empty());
    // The duplicate notice is a message box; its answer has to be queued before the click that
    // brings it up.
    f.dialogs.answerMsgBox(ui::vbOK);
    f.add("2、格式设置");
    EXPECT_EQ(f.queue(), (Strings{"17、打印", "2、格式设置", "31、更名--删除文字"}));
    ASSERT_EQ(f.prompts(), (Strings{"对不起，任务已经存在，不能重复添加任务！"}));
    EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbExclamation);
    EXPECT_EQ(f.dialogs.messages()[0].buttons, ui::vbOKOnly);
    EXPECT_EQ(f.dialogs.messages()[0].title, "提示");

    // After the task bar removed it, the same button appends it again at the end.
    f.list("lstPatchOpt", 1).RemoveItem(1);
    // The duplicate test looks at what the list holds now, not at what was ever added, so the
    // removed operation is accepted and goes behind the other two.
    f.add("2、格式设置");
    EXPECT_EQ(f.queue(), (Strings{"17、打印", "31、更名--删除文字", "2、格式设置"}));
}

TEST(TaskQueue, EveryAddButtonQueuesItsOwnOperation) {
    Queue f;
    // Panels whose add checks need input get it.
    f.list("lstTxtRpc").AddItem("甲;乙");
    for (int i : {0, 1, 2, 3}) f.get<ui::TextBox>("txtPage", i).setText("页眉页脚");
    for (int i : {0, 1}) f.get<ui::TextBox>("txtShuiY", i).setText("水印");
    for (int i = 0; i <= 8; ++i) f.get<ui::TextBox>("txtPwd", i).setText("密");
    f.get<controls::CheckBox>("chkProtect", 0).setValue(1);
    f.get<ui::TextBox>("txtInFName", 0).setText("旧");
    f.get<ui::ComboBox>("cmbFName", 0).setListIndex(1);
    f.get<ui::TextBox>("txtInsert", 1).setText("新");
    f.get<ui::TextBox>("txtInsert", 3).setText("1");
    f.list("lstConv").setListIndex(1);
    f.get<ui::TextBox>("txtSaveDir").setText("/tmp/");
    f.get<ui::TextBox>("txtDirPathSave").setText("/tmp/");
    f.get<ui::TextBox>("txtInsertFile").setText("/文档/插入.docx");
    f.get<ui::TextBox>("txtFileOne").setText("/文档/合并.docx");
    f.get<ui::TextBox>("txtMatch", 4).setText("/图片/新.png");
    f.get<controls::CheckBox>("chkBtn", 7).setValue(1);
    Strings expected;
    for (const tasks::CatalogueItem& item : tasks::Catalogue()) {
        // Clear entries are passed over in both the clicks and the expected list.
        if (tasks::IsClear(item)) continue;
        f.add(item.text);
        expected.emplace_back(item.text);
    }
    EXPECT_EQ(f.queue(), expected);
    // The expected list is built from the same catalogue, so a lost entry would shorten both sides
    // alike; the fixed count catches that.
    EXPECT_EQ(f.queue().size(), 28u);
}

TEST(TaskQueue, AppendingLeavesSelectionsAndRaisesNoClick) {
    Queue f;
    f.list("lstPatchOpt", 1).AddItem("17、打印");
    f.list("lstPatchOpt", 1).setListIndex(0);
    f.list("lstPatchOpt", 0).setListIndex(1);
    // Selecting entries in the set-up raised clicks itself, so the record is emptied just before
    // the step under test.
    f.queueClicks.clear();
    // Pressed directly instead of through add, which would select a row in list 0 and so raise a
    // click of its own.
    f.get<controls::CommandButton>("cmdTxtTihuan", 11).userClick();
    EXPECT_EQ(f.queue(), (Strings{"17、打印", "2、格式设置"}));
    EXPECT_TRUE(f.queueClicks.empty());
    EXPECT_EQ(f.list("lstPatchOpt", 1).ListIndex(), 0);
    EXPECT_EQ(f.list("lstPatchOpt", 0).ListIndex(), 1);
}

TEST(TaskQueue, ChecksComeBeforeTheDuplicateTest) {
    Queue f;
    // Gives button 4 a single check: a blank copies field shows the message and then takes the
    // focus.
    f.mw.addChecks.set(
        4, {{form::Blank("txtPrintCopies", 0), {form::Message("请输入份数！"), form::Focus("txtPrintCopies", 0)}}});
    f.add("17、打印");  // the copies box holds "1": passes
    // A lone space counts as blank. The operation is already queued by now, so both the check and
    // the duplicate test would object, and the single prompt shows which one comes first.
    f.get<ui::TextBox>("txtPrintCopies", 0).setText(" ");
    f.add("17、打印");
    EXPECT_EQ(f.prompts(), (Strings{"请输入份数！"}));  // the check's own reaction, no duplicate notice
    EXPECT_EQ(f.window->focus(), &f.get("txtPrintCopies", 0));
    EXPECT_EQ(f.queue(), (Strings{"17、打印"}));
}

TEST(TaskQueue, FolderIndexesRunTheirBranchAndOthersOutsideDoNothing) {
    Queue f;
    Strings ran;
    // The index is captured by value because the handlers run after this loop has ended.
    for (int i : {0, 28, 30, 31}) f.mw.folderButtons[i] = [&ran, i] { ran.push_back(std::to_string(i)); };
    // Calling the click procedure directly lets the test pass indexes below, between and above the
    // folder ones: -1, 32 and 100 must leave no trace.
    for (int i : {-1, 32, 0, 28, 30, 31, 100}) tasks::cmdTxtTihuan_Click(f.mw, i);
    EXPECT_EQ(ran, (Strings{"0", "28", "30", "31"}));
    EXPECT_TRUE(f.queue().empty());
    EXPECT_TRUE(f.dialogs.messages().empty());
}

}  // namespace
