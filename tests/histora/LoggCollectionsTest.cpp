/*
 * Checks the 1-based Add, Item, Remove and iteration rules of the log collections, and that a log
 * creates its item list on first access and accepts a replacement.
 */
#include <gtest/gtest.h>

#include "histora/Logg.h"
#include "histora/LoggItems.h"
#include "histora/Loggs.h"

using namespace histora;

namespace {

TEST(LoggCollections, AddAppendsNewElementsReachedByPositionAndInOrder) {
    LoggItems items;
    const auto first = items.Add();
    const auto second = items.Add();
    const auto third = items.Add();
    EXPECT_EQ(items.Count(), 3);
    // Positions start at 1: Item(1) is the first element added, and position 0 or one past the end
    // throws.
    EXPECT_EQ(items.Item(1), first);
    EXPECT_EQ(items.Item(3), third);

    items.Remove(2);
    std::vector<std::shared_ptr<LoggItem>> seen;
    for (const auto& item : items) seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<LoggItem>>{first, third}));
    // The removed element stays alive while the test still holds it.
    EXPECT_NE(second, nullptr);

    EXPECT_THROW(items.Item(0), VbError);
    EXPECT_THROW(items.Remove(3), VbError);
}

TEST(LoggCollections, LoggCreatesItsItemsOnFirstUseAndTakesReplacements) {
    Loggs loggs;
    const auto logg = loggs.Add();
    ASSERT_EQ(loggs.Count(), 1);
    EXPECT_EQ(loggs.Item(1), logg);

    const auto items = logg->LoggItems();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(logg->LoggItems(), items);

    auto other = std::make_shared<LoggItems>();
    other->Add();
    logg->setLoggItems(other);
    EXPECT_EQ(logg->LoggItems()->Count(), 1);
}

}  // namespace
