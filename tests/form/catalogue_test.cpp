#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form/catalogue.h"

namespace {

TEST(Catalogue, EveryTextHoldsExactlyOneKindWordAndFindsItself) {
    const auto& items = form::Catalogue();
    for (const auto& item : items) {
        int contained = 0;
        for (const auto& other : items)
            if (item.text.find(other.kindWord) != std::string_view::npos) ++contained;
        EXPECT_EQ(contained, 1) << item.text;
        EXPECT_EQ(form::FindByText(item.text), &item) << item.text;
        EXPECT_EQ(item.text.substr(0, std::to_string(item.number).size()), std::to_string(item.number));
    }
    EXPECT_EQ(form::FindByText("无关的文字"), nullptr);
}

TEST(Catalogue, PanelsAndAddButtonsAreDistinct) {
    std::set<int> panels, buttons, titles;
    int clears = 0;
    for (const auto& item : form::Catalogue()) {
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

}  // namespace
