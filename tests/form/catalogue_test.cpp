/*
 * Checks the task catalogue as a table: an entry must be recognisable from its text, have a panel,
 * button and title of its own unless it is a clear task, and carry matching settings names. The
 * tests walk form::Catalogue() from start to end and then pin the totals: 28 entries with an add
 * button and 3 without. They share only that table and change nothing in it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form/catalogue.h"

namespace {

TEST(Catalogue, EveryTextHoldsExactlyOneKindWordAndFindsItself) {
    const auto& items = form::Catalogue();
    for (const auto& item : items) {
        int contained = 0;
        // The item itself is among the others, so the count starts from its own word. A kind word
        // that also occurs in another entry's text would give 2, and the word would no longer
        // single out one entry.
        for (const auto& other : items)
            if (item.text.find(other.kindWord) != std::string_view::npos) ++contained;
        EXPECT_EQ(contained, 1) << item.text;
        // Compares addresses: the lookup must return the entry inside the table, not an equal
        // copy.
        EXPECT_EQ(form::FindByText(item.text), &item) << item.text;
        EXPECT_EQ(item.text.substr(0, std::to_string(item.number).size()), std::to_string(item.number));
    }
    EXPECT_EQ(form::FindByText("无关的文字"), nullptr);
}

TEST(Catalogue, PanelsAndAddButtonsAreDistinct) {
    std::set<int> panels, buttons, titles;
    int clears = 0;
    for (const auto& item : form::Catalogue()) {
        // A negative addButton marks a clear task. These share one panel, so they skip the
        // uniqueness checks below.
        if (item.addButton < 0) {
            ++clears;
            EXPECT_EQ(item.panel, form::kClearPanel) << item.text;
            EXPECT_NE(item.text.find("清除"), std::string_view::npos);
            continue;
        }
        EXPECT_TRUE(panels.insert(item.panel).second) << item.text;
        EXPECT_TRUE(buttons.insert(item.addButton).second) << item.text;
        EXPECT_TRUE(titles.insert(item.titleLabel).second) << item.text;
        EXPECT_NE(item.panel, form::kDocumentListPanel);
        EXPECT_NE(item.panel, form::kPictureFeaturePanel);
        // the folder buttons of the family are never add buttons
        EXPECT_TRUE(item.addButton != 0 && item.addButton != 28 && item.addButton != 30 && item.addButton != 31);
    }
    EXPECT_EQ(clears, 3);
    EXPECT_EQ(buttons.size(), 28u);
}

TEST(Catalogue, TaskWordsAndSettingsFiles) {
    const auto& items = form::Catalogue();
    int withFile = 0;
    for (const auto& item : items) {
        // the task word is the kind word except for pictures, hyperlinks and the renames
        bool own = item.number == 5 || item.number == 6 || item.number >= 28;
        if (own) {
            EXPECT_NE(item.taskWord, item.kindWord) << item.text;
        } else {
            EXPECT_EQ(item.taskWord, item.kindWord) << item.text;
        }
        // Entry 1 and the three clear tasks have no settings file, which leaves 31 - 4 = 27 for
        // the total below.
        bool none = item.number == 1 || item.addButton < 0;
        EXPECT_EQ(item.settingsExtension.empty(), none) << item.text;
        EXPECT_EQ(item.settingsSection.empty(), none) << item.text;
        // front() and substr(1) below need a non-empty extension.
        if (none) continue;
        ++withFile;
        EXPECT_EQ(item.settingsExtension.front(), '.');
        if (item.number != 29) {
            EXPECT_NE(item.settingsSection.find(item.settingsExtension.substr(1)), std::string_view::npos) << item.text;
        }
    }
    EXPECT_EQ(withFile, 27);
    // the change-case file's extension is one character shorter than its section
    EXPECT_EQ(items[28].settingsExtension, ".更名--更改大小");
    EXPECT_EQ(items[28].settingsSection, "更名--更改大小写");
    EXPECT_EQ(items[4].taskWord, "图片替换与设置");
    EXPECT_EQ(items[27].taskWord, "替换文字");
}

}  // namespace
