// The print panel: the key filters of the copies and range boxes, their corrections and messages
// when they lose the focus, the page choice, the add checks in their order, and the range box's
// enabled state after a task-settings load.
#include "tasks/print_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "base/ini_file.h"
#include "controls/command_button.h"
#include "controls/option_button.h"
#include "run/task_settings.h"
#include "support/main_window_fixture.h"
#include "tasks/catalogue.h"

namespace {

using testing_support::MainWindowFixture;
using Strings = std::vector<std::string>;

// Opens the print panel on a made-up printer list and checks it at three moments: while keys are
// typed, when a box loses the focus, and when the add button is clicked. The printer list is put
// in place before Form_Load, and its last entry is handed over separately; back() on an empty
// vector is undefined, hence the test for empty. setText bypasses the key filter, which lets the
// later checks be tried with text a user could not type. The last test carries the settings
// through a file and back.
struct Panel : MainWindowFixture {
    explicit Panel(Strings printers = {"Office-Laser"}) {
        seams.printers = {printers, printers.empty() ? "" : printers.back()};
        app::Form_Load(mw);
        const tasks::CatalogueItem* item = tasks::ItemForText("17、打印");
        list("lstPatchOpt", 0).setListIndex(static_cast<int>(item - tasks::Catalogue().data()));
    }
    ui::TextBox& box(int i) { return get<ui::TextBox>("txtPrintCopies", i); }
    controls::OptionButton& option(int i) { return get<controls::OptionButton>("optPrint", i); }
    void chooseRange() { option(1).userClick(); }
    void add() { get<controls::CommandButton>("cmdTxtTihuan", 4).userClick(); }
    Strings queue() { return list("lstPatchOpt", 1).items(); }
    std::string focused() {
        auto* c = window->focus();
        return c ? c->Name() + "(" + std::to_string(c->Index()) + ")" : "";
    }
    // Focus into a box, then away from it (to the other box), as a user tabs on.
    void leave(int i) {
        // The box must have the focus first, since the corrections and messages belong to losing
        // it; the combo box then takes the focus.
        box(i).userFocus();
        get<ui::ComboBox>("cmbPrint", 1).userFocus();
    }
};

// The copies box keeps digits only. The range box also takes "," and "-", but not the full-width
// "，": in "1，3,6-9x" it is dropped and 1 and 3 run together as "13".
TEST(PrintPanel, KeysAreFilteredPerBox) {
    Panel f;
    f.chooseRange();
    f.box(0).setText("");
    f.box(0).userType("1a2,-，3");
    EXPECT_EQ(f.box(0).Text(), "123");
    f.box(1).userType("1，3,6-9x");
    EXPECT_EQ(f.box(1).Text(), "13,6-9");
}

// Each separator without a digit on both sides gives one message. In "1,,3" the first comma lacks
// a digit on its right and the second on its left, so there are two; in "6-" there is one.
TEST(PrintPanel, LeavingTheBoxesCorrectsCopiesAndReportsEachBadSeparator) {
    struct Row {
        const char* range;
        int messages;
    } rows[] = {{"1,3,6-9", 0}, {"10-12", 0}, {"7,10", 0}, {"", 0},     {"12", 0},
                {",3", 1},      {"1,,3", 2},  {"6-", 1},   {"1-3,", 1}, {"-,", 2}};
    for (const Row& r : rows) {
        Panel f;
        // The range box starts disabled, so its page option has to be chosen before the box can
        // take the focus.
        f.chooseRange();
        f.box(1).setText(r.range);
        // One answer is laid ready for each message box expected.
        for (int i = 0; i < r.messages; ++i) f.dialogs.answerMsgBox(ui::vbOK);
        f.leave(1);
        // The parentheses matter: they build a vector of r.messages equal texts, which is empty
        // for 0.
        EXPECT_EQ(f.prompts(), Strings(r.messages, "对不起，页码范围格式不正确！")) << r.range;
        for (const auto& m : f.dialogs.messages()) EXPECT_EQ(m.title, "提示：");
        // A bad range is reported but never rewritten, unlike the copies below, where an empty box
        // or "0" becomes "1".
        EXPECT_EQ(f.box(1).Text(), r.range);
    }
    for (const auto& [typed, kept] :
         std::vector<std::pair<std::string, std::string>>{{"", "1"}, {"0", "1"}, {"3", "3"}}) {
        Panel f;
        f.box(0).setText(typed);
        f.leave(0);
        EXPECT_EQ(f.box(0).Text(), kept) << typed;
    }
}

TEST(PrintPanel, PageChoiceEnablesTheRangeBoxAndKeepsItsText) {
    Panel f;
    EXPECT_FALSE(f.box(1).Enabled());
    f.chooseRange();
    EXPECT_TRUE(f.box(1).Enabled());
    f.box(1).setText("2-3");
    f.option(0).userClick();
    EXPECT_FALSE(f.box(1).Enabled());
    EXPECT_EQ(f.box(1).Text(), "2-3");
    f.chooseRange();
    EXPECT_TRUE(f.box(1).Enabled());
    EXPECT_EQ(f.box(1).Text(), "2-3");
}

TEST(PrintPanel, AddChecksRunInOrder) {
    // The rows follow the order of the checks: printer, copies missing or 0, copies above 99,
    // range empty, range malformed. The first row is wrong in every respect and must give the
    // printer message alone. "3-1" has digits on both sides of its hyphen and is still refused.
    struct Row {
        Strings printers;
        const char* copies;
        const char* range;    // nullptr: "全部"
        const char* message;  // nullptr: queued
        const char* focus;
    } rows[] = {
        {{}, "0", "x", "对不起！没有可用的打印机，无法进行批量打印。", ""},
        {{"Office-Laser"}, "0", nullptr, "请设置打印份数！", "txtPrintCopies(0)"},
        {{"Office-Laser"}, "", nullptr, "请设置打印份数！", "txtPrintCopies(0)"},
        {{"Office-Laser"}, "100", nullptr, "打印份数必须是1到99之间的整数！", "txtPrintCopies(0)"},
        {{"Office-Laser"}, "2", "", "请键入要打印的页码范围！", "txtPrintCopies(1)"},
        {{"Office-Laser"}, "2", "3-1", "对不起，页码范围格式不正确！", "txtPrintCopies(1)"},
        {{"Office-Laser"}, "2", "1,,3", "对不起，页码范围格式不正确！", "txtPrintCopies(1)"},
        {{"Office-Laser"}, "2", "1,3,6-9", nullptr, ""},
        {{"Office-Laser"}, "99", nullptr, nullptr, ""},
    };
    for (const Row& r : rows) {
        Panel f(r.printers);
        // "0" is set without entering and leaving the box, so it is not corrected to "1" and
        // reaches the add check.
        f.box(0).setText(r.copies);
        if (r.range) {
            f.chooseRange();
            f.box(1).setText(r.range);
        }
        // The focus is parked elsewhere, so finding it in a text box afterwards shows that the
        // refusal moved it there.
        f.get<ui::ComboBox>("cmbPrint", 1).userFocus();
        f.dialogs.answerMsgBox(ui::vbOK);
        f.add();
        SCOPED_TRACE(std::string(r.copies) + " / " + (r.range ? r.range : "全部"));
        if (!r.message) {
            EXPECT_EQ(f.queue(), Strings{"17、打印"});
            EXPECT_EQ(f.prompts(), Strings{});
            continue;
        }
        EXPECT_EQ(f.queue(), Strings{});
        // Add reports a malformed range once, even for "1,,3", which gives two messages when the
        // box is left.
        EXPECT_EQ(f.prompts(), Strings{r.message});
        EXPECT_EQ(f.dialogs.messages()[0].title, "提示：");
        // An empty focus entry means that the focus is not checked.
        if (*r.focus) EXPECT_EQ(f.focused(), r.focus);
    }
}

TEST(PrintPanel, ARangeBoxIsEnabledAsTheLoadedPageChoiceSays) {
    Panel f;
    const run::SettingsKind* kind = run::FindSettingsKind("打印");
    // The kind is dereferenced below, so a failed lookup has to end the test here.
    ASSERT_NE(kind, nullptr);
    f.chooseRange();
    f.box(1).setText("2-5");
    base::IniFile file;
    std::string refusal;
    // The settings are captured while the range option is chosen; the click that follows changes
    // only the window, not the file.
    ASSERT_TRUE(run::BuildSettingsFile(f.mw, *kind, file, refusal)) << refusal;
    f.option(0).userClick();
    // The box must be disabled before the load, or the check after it would prove nothing about
    // ApplySettingsFile.
    ASSERT_FALSE(f.box(1).Enabled());
    ASSERT_TRUE(run::ApplySettingsFile(f.mw, *kind, file, refusal)) << refusal;
    EXPECT_TRUE(f.box(1).Enabled());
    EXPECT_EQ(f.box(1).Text(), "2-5");
}

}  // namespace
