// The rename panels: the file-name character filters with their caret rule, the digit filter,
// the first-line option's enabling, and the add checks of the four add buttons.
#include "tasks/rename_panels.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "controls/check_box.h"
#include "controls/command_button.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

// Form_Load runs in the constructor, so a test starts with the form's start values and with the
// filters and add checks in place. Each test makes its own instance, so texts, queue and messages
// don't carry over.
struct Panels : MainWindowFixture {
    Panels() { app::Form_Load(mw); }
    // Finds the list row by pointer arithmetic: ItemForText must return an address inside the
    // Catalogue array, and list 0 must hold the entries in the same order. The result is used
    // unchecked, so the text has to match an entry exactly.
    void add(std::string_view text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
        get<controls::CommandButton>("cmdTxtTihuan", item->addButton).userClick();
    }
    ui::TextBox& box(const char* name, int i) { return get<ui::TextBox>(name, i); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    // Gives "name(index)" of the focused control, or an empty string when nothing has the focus;
    // the table in AddChecksInTheirOrder relies on that empty form.
    std::string focused() {
        return window->focus() ? window->focus()->Name() + "(" + std::to_string(window->focus()->Index()) + ")" : "";
    }
};

TEST(RenamePanels, FileNameCharactersNeverStayInTheNameFields) {
    Panels f;
    auto& find = f.box("txtInFName", 0);
    find.setText("abc");
    find.setSelStart(3);
    // The typed bar lands at position 3 and moves the caret to 4; the filter takes the bar out and
    // steps the caret back to 3.
    find.userType("|");
    EXPECT_EQ(find.Text(), "abc");
    EXPECT_EQ(find.SelStart(), 3);

    // Two pasted before the first letter: one step back from the caret after the paste.
    find.setSelStart(0);
    // The paste leaves the caret at 2. Both characters go, but the caret moves back by one only,
    // so it ends at 1 and not at 0.
    find.setSelText("<<");
    EXPECT_EQ(find.Text(), "abc");
    EXPECT_EQ(find.SelStart(), 1);

    auto& with = f.box("txtInFName", 1);
    with.setText("新:名?");
    EXPECT_EQ(with.Text(), "新名");

    auto& insert = f.box("txtInsert", 1);
    // Nine forbidden characters, one between each pair of the ten letters, so a character missing
    // from the filter shows up in the result.
    insert.setText("a\\b/c:d*e?f\"g<h>i|j");
    EXPECT_EQ(insert.Text(), "abcdefghij");
    insert.setText("");
    insert.userType("x-");
    EXPECT_EQ(insert.Text(), "x-");  // every typed key reaches it
}

TEST(RenamePanels, NumberFieldsTakeDigitsAndBackspaceOnly) {
    Panels f;
    // Index 1 is left out because it holds the text to insert and takes letters as well.
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        auto& b = f.box("txtInsert", i);
        b.setText("1");
        b.setSelStart(1);
        // Only the last of the four keys is a digit: "1" becomes "12" and the letter, space and
        // minus are dropped.
        b.userType("a -2");
        EXPECT_EQ(b.Text(), "12");
        // 8 is the Backspace code. It passes through the same KeyPress filter, so a filter that
        // let only digits by would make the field impossible to correct.
        b.userKeyPress(8);
        EXPECT_EQ(b.Text(), "1");
    }
}

TEST(RenamePanels, FirstLineOptionTakesTheReplaceFieldsOutOfPlay) {
    Panels f;
    f.box("txtInFName", 0).setText("旧");
    auto& box = f.get<controls::CheckBox>("chkOptFileName");
    box.userClick();
    for (int i : {0, 1}) {
        EXPECT_FALSE(f.get("txtInFName", i).Enabled());
        EXPECT_FALSE(f.get("lblArr", i).Enabled());
    }
    // An empty find text normally stops the add with a message. With the option on that check must
    // not apply, so the entry is queued without a prompt.
    f.box("txtInFName", 0).setText("");
    f.add("28、更名--替换文字");
    EXPECT_TRUE(f.dialogs.messages().empty());
    EXPECT_EQ(f.queue(), Strings{"28、更名--替换文字"});
    // The second click turns the option off again, which must give the fields back.
    box.userClick();
    for (int i : {0, 1}) EXPECT_TRUE(f.get("txtInFName", i).Enabled());
}

TEST(RenamePanels, AddChecksInTheirOrder) {
    // One row is one press of an add button on a fresh form. Rows with a message expect that
    // single prompt, the focus on the field to correct and an empty queue; rows without one expect
    // the entry queued.
    struct Row {
        const char* name;
        const char* entry;
        std::vector<std::tuple<const char*, int, const char*>> texts;  // set without the change filters
        // The position in this vector is the combo box's index and the value its ListIndex: {0, 2}
        // puts the first box on entry 0 and the second on entry 2.
        std::vector<int> cases;                                        // cmbFName indexes
        const char* message;                                           // "" when queued
        const char* focus;
    } rows[] = {
        {"start values: replace", "28、更名--替换文字", {}, {}, "请添加要替换的文字！", "txtInFName(0)"},
        {"empty replacement passes", "28、更名--替换文字", {{"txtInFName", 0, "旧"}}, {}, "", ""},
        {"start values: case", "29、更名--更改大小写", {}, {}, "请选择要处理的选项！", ""},
        {"only the extension to lower", "29、更名--更改大小写", {}, {0, 2}, "", ""},
        {"start values: insert", "30、更名--插入文字", {}, {}, "请填写要插入的字符！", "txtInsert(1)"},
        {"insert at 0", "30、更名--插入文字", {{"txtInsert", 1, "X"}, {"txtInsert", 0, "0"}}, {}, "", ""},
        {"insert position empty, after the text's checks",
         "30、更名--插入文字",
         {{"txtInsert", 1, "X"}, {"txtInsert", 0, ""}},
         {},
         "请输入数字，用来指定字符的插入位置！",
         "txtInsert(0)"},
        {"start values: delete", "31、更名--删除文字", {}, {}, "请指定要删除的字符个数！", "txtInsert(3)"},
        {"delete from 0",
         "31、更名--删除文字",
         {{"txtInsert", 2, "0"}, {"txtInsert", 3, "2"}},
         {},
         "请指定开始删除文字的位置！",
         "txtInsert(2)"},
        {"delete 3 and 2", "31、更名--删除文字", {{"txtInsert", 2, "3"}, {"txtInsert", 3, "2"}}, {}, "", ""},
        {"delete with a pasted position",
         "31、更名--删除文字",
         {{"txtInsert", 2, "2a"}, {"txtInsert", 3, "1"}},
         {},
         "",
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Panels f;
        // setText sends no KeyPress, so a text such as "2a" gets past the digit filter as a paste
        // would.
        for (const auto& [name, i, text] : r.texts) f.box(name, i).setText(text);
        for (std::size_t i = 0; i < r.cases.size(); ++i)
            f.get<ui::ComboBox>("cmbFName", static_cast<int>(i)).setListIndex(r.cases[i]);
        f.add(r.entry);
        if (std::string(r.message).empty()) {
            EXPECT_TRUE(f.dialogs.messages().empty());
            EXPECT_EQ(f.queue(), Strings{r.entry});
            continue;
        }
        // An ASSERT, because the next line reads messages()[0] and needs it to exist.
        ASSERT_EQ(f.prompts(), Strings{r.message});
        EXPECT_EQ(f.dialogs.messages()[0].title, "提示：");
        EXPECT_TRUE(f.queue().empty());
        EXPECT_EQ(f.focused(), r.focus);
    }
}

TEST(RenamePanels, CharacterTestNamesTheFirstInItsOrderAndSelectsIt) {
    Panels f;
    // Only a settings load without the filter could leave them there; the add button still refuses.
    auto& find = f.box("txtInFName", 0);
    // This empty Change handler takes the place of the filter, which would otherwise cut the text
    // to "abc" before the button is pressed.
    f.mw.w.on("txtInFName", ui::Event::Change, [](ui::EventArgs&) {});
    find.setText("a|b\\c");
    f.add("28、更名--替换文字");
    // The bar stands at 1 and the backslash at 3, yet the backslash is named: the search follows
    // the check's own order of characters, not their place in the text. The selection then covers
    // that one character, start 3 and length 1.
    EXPECT_EQ(f.prompts(), Strings{"文件名中含有非法字符“\\”！"});
    EXPECT_EQ(f.focused(), "txtInFName(0)");
    EXPECT_EQ(find.SelStart(), 3);
    EXPECT_EQ(find.SelLength(), 1);
    EXPECT_TRUE(f.queue().empty());
}

}  // namespace
