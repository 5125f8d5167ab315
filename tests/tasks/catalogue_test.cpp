/*
 * Checks the catalogue's lookups against the table itself. One walk finds each item again by its
 * text and, unless it is a clear item, by its add button, while two sets collect panels and
 * buttons to catch sharing.
 */
#include "tasks/catalogue.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace tasks;

TEST(Catalogue, EveryTextHoldsExactlyOneWordAndMapsToItself) {
    std::set<int> panels, buttons;
    for (std::size_t i = 0; i < Catalogue().size(); ++i) {
        const CatalogueItem& item = Catalogue()[i];
        EXPECT_TRUE(item.text.starts_with(std::to_string(i + 1) + "、")) << item.text;
        // Counted over the whole table, the item itself included, so a word held by two items
        // would count twice.
        int contained = 0;
        for (const CatalogueItem& other : Catalogue())
            if (item.text.find(other.kindWord) != std::string_view::npos) ++contained;
        EXPECT_EQ(contained, 1) << item.text;
        // Compares addresses: the lookup must return the table's own element, not an equal copy.
        EXPECT_EQ(ItemForText(item.text), &item);
        if (!IsClear(item)) {
            EXPECT_TRUE(panels.insert(item.panel).second) << "panel shared: " << item.text;
            EXPECT_TRUE(buttons.insert(item.addButton).second);
            EXPECT_EQ(ItemForAddButton(item.addButton), &item);
        } else {
            EXPECT_EQ(item.panel, kClearPanel);
            EXPECT_NE(ClearOperationFor(item.kindWord), nullptr);
        }
    }
    EXPECT_EQ(panels.size(), 28u);
    EXPECT_FALSE(panels.count(kClearPanel) || panels.count(kDocumentListPanel) || panels.count(26));
    // The add buttons are cmdTxtTihuan(1..29) without the folder buttons 28.
    for (int b : buttons) EXPECT_TRUE(b >= 1 && b <= 29 && b != 28) << b;
    EXPECT_EQ(ItemForAddButton(0), nullptr);
    EXPECT_EQ(ItemForAddButton(28), nullptr);
    EXPECT_EQ(ItemForText("不存在"), nullptr);
}

}  // namespace
