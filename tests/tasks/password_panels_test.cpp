// The password panels: the protection panel's enabling through the user's clicks (and after a
// settings load), and the add checks of the six add buttons with their messages, emptied pairs,
// focus and queue.
#include "tasks/password_panels.h"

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

struct Panels : MainWindowFixture {
    Panels() { app::Form_Load(mw); }
    void show(std::string_view text) {
        const tasks::CatalogueItem* item = tasks::ItemForText(text);
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    void add(std::string_view text) {
        show(text);
        get<controls::CommandButton>("cmdTxtTihuan", tasks::ItemForText(text)->addButton).userClick();
    }
    ui::TextBox& pwd(int i) { return get<ui::TextBox>("txtPwd", i); }
    void clickProtect(int i) { get<controls::CheckBox>("chkProtect", i).userClick(); }
    // "rows list" as enabled flags: the two password rows with their labels, then "只允许：" and the list.
    std::string enabling() {
        auto on = [&](const char* n, int i) { return get(n, i).Enabled() ? '1' : '0'; };
        return std::string{on("Label9", 5), on("Label9", 6),     on("txtPwd", 4), on("txtPwd", 5), ' ',
                           on("Label9", 4), on("lstProtect", -1)};
    }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    std::string focused() {
        return window->focus() ? window->focus()->Name() + "(" + std::to_string(window->focus()->Index()) + ")" : "";
    }
};

TEST(PasswordPanels, ProtectionRowsFollowTheTwoBoxes) {
    Panels f;
    EXPECT_EQ(f.enabling(), "0000 00");
    EXPECT_EQ(f.list("lstProtect").ListIndex(), 0);
    struct Step {
        int box;
        const char* after;
    } steps[] = {
        {0, "1111 00"},  // 格式保护 alone: the password rows only
        {1, "1111 11"},  // 编辑限制 too
        {1, "1111 00"},  // 编辑限制 off again: the password rows stay for 格式保护
        {0, "0000 00"},  // the last box off
        {1, "1111 11"}, {0, "1111 11"}, {0, "1111 11"},  // 格式保护 off with 编辑限制 still on: nothing changes
        {1, "0000 00"},
    };
    f.pwd(4).setText("保留");
    f.list("lstProtect").setListIndex(2);
    for (const Step& s : steps) {
        f.clickProtect(s.box);
        EXPECT_EQ(f.enabling(), s.after) << "after a click on chkProtect(" << s.box << ")";
    }
    // Disabling clears neither a text nor the list's choice.
    EXPECT_EQ(f.pwd(4).Text(), "保留");
    EXPECT_EQ(f.list("lstProtect").ListIndex(), 2);
}

TEST(PasswordPanels, AddChecksInTheirOrder) {
    struct Row {
        const char* name;
        const char* entry;
        std::vector<std::pair<int, const char*>> boxes;  // txtPwd texts
        std::vector<int> ticks;                          // chkProtect boxes ticked
        const char* message;                             // "" when queued
        const char* focus;
        bool emptied;  // the pair was emptied
    } rows[] = {
        {"both empty: not the mismatch", "22、权限--设置打开密码", {}, {}, "“密码”不能为空！", "txtPwd(0)", false},
        {"retype empty",
         "22、权限--设置打开密码",
         {{0, "abc"}},
         {},
         "“打开文件时的密码”两次输入的不一致！",
         "txtPwd(0)",
         true},
        {"letter case differs",
         "22、权限--设置打开密码",
         {{0, "abc"}, {1, "ABC"}},
         {},
         "“打开文件时的密码”两次输入的不一致！",
         "txtPwd(0)",
         true},
        {"spaces only are a password", "22、权限--设置打开密码", {{0, "  "}, {1, "  "}}, {}, "", "", false},
        {"modify mismatch",
         "23、权限--设置修改密码",
         {{2, "甲"}, {3, "乙"}},
         {},
         "“修改文件时的密码”两次输入的不一致！",
         "txtPwd(2)",
         true},
        {"modify empty", "23、权限--设置修改密码", {}, {}, "“密码”不能为空！", "txtPwd(2)", false},
        {"modify matching", "23、权限--设置修改密码", {{2, "改"}, {3, "改"}}, {}, "", "", false},
        {"protection without a box",
         "24、权限--设置内容保护密码",
         {{4, "p"}, {5, "p"}},
         {},
         "请选择要保护的项！",
         "",
         false},
        {"protection mismatch",
         "24、权限--设置内容保护密码",
         {{4, "p"}, {5, "q"}},
         {0},
         "“文档内容保护--密码”两次输入的不一致！",
         "txtPwd(4)",
         true},
        {"protection empty", "24、权限--设置内容保护密码", {}, {1}, "“密码”不能为空！", "txtPwd(4)", false},
        {"protection, formatting only", "24、权限--设置内容保护密码", {{4, "p"}, {5, "p"}}, {0}, "", "", false},
        {"clear open empty", "25、权限--清除打开密码", {}, {}, "请输入原打开密码！", "txtPwd(6)", false},
        {"clear open, any text", "25、权限--清除打开密码", {{6, "whatever"}}, {}, "", "", false},
        {"clear modify empty", "26、权限--清除修改密码", {}, {}, "请输入原修改密码！", "txtPwd(7)", false},
        {"clear protection empty", "27、权限--清除内容保护密码", {}, {}, "请输入原内容保护密码！", "txtPwd(8)", false},
        {"clear protection", "27、权限--清除内容保护密码", {{8, "x"}}, {}, "", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Panels f;
        f.show(r.entry);
        for (int t : r.ticks) f.clickProtect(t);
        for (const auto& [i, text] : r.boxes) f.pwd(i).setText(text);
        f.add(r.entry);
        if (std::string(r.message).empty()) {
            EXPECT_TRUE(f.dialogs.messages().empty());
            EXPECT_EQ(f.queue(), Strings{r.entry});
            continue;
        }
        ASSERT_EQ(f.prompts(), Strings{r.message});
        EXPECT_EQ(f.dialogs.messages()[0].title, "提示：");
        EXPECT_EQ(f.dialogs.messages()[0].icon, ui::vbInformation);
        EXPECT_TRUE(f.queue().empty());
        EXPECT_EQ(f.focused(), r.focus);
        for (const auto& [i, text] : r.boxes)
            EXPECT_EQ(f.pwd(i).Text(), r.emptied ? "" : text) << "txtPwd(" << i << ")";
    }
}

TEST(PasswordPanels, LoadedBoxesGetTheirEnablingAndTheChecksStillRefuse) {
    Panels f;
    // As a settings load sets them: no click.
    f.get<controls::CheckBox>("chkProtect", 1).setValue(1);
    EXPECT_EQ(f.enabling(), "0000 00");
    f.add("24、权限--设置内容保护密码");
    // The focus cannot go into a disabled box; the message stands and nothing is queued.
    EXPECT_EQ(f.prompts(), Strings{"“密码”不能为空！"});
    EXPECT_TRUE(f.queue().empty());
    tasks::ApplyProtectionEnabling(f.mw);
    EXPECT_EQ(f.enabling(), "1111 11");
}

}  // namespace
