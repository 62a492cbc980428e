/*
 * Checks the action table of a kit window: codes added with a method and an optional condition run
 * only when present and allowed, and items and buttons wired through posts() set the global
 * ActionCode.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "KitWindow.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/kit/ActionTable.h"

using ventora::kit::ActionTable;

namespace {

TEST(ActionTableTest, ACodeRunsItsMethodOnlyWhenItsConditionHolds) {
    KitWindow window;
    ActionTable table(&window);
    std::vector<int> ran;
    bool live = false;
    table.add(1, [&] { ran.push_back(1); });
    table.add(
        3, [&] { ran.push_back(3); }, [&] { return live; });
    EXPECT_TRUE(table.run(1));
    // Code 3's condition is false and code 99 was never added, so both give false and run nothing,
    // as the ran list shows.
    EXPECT_FALSE(table.run(3));
    EXPECT_FALSE(table.run(99));
    live = true;
    EXPECT_TRUE(table.run(3));
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(table.has(3));
    EXPECT_FALSE(table.has(99));
}

TEST(ActionTableTest, ItemsAndButtonsPostTheirCode) {
    // ActionCode is global program state, so it is reset before and after to keep other tests from
    // seeing it.
    ventora::ResetProgramState();
    KitWindow window;
    ActionTable table(&window);
    QAction item(&window);
    QPushButton button(&window);
    table.posts(&item, ventora::ActionCodes::LoadSettings, false);
    table.posts(&button, ventora::ActionCodes::SaveSettings, false);
    item.trigger();
    EXPECT_EQ(ventora::ActionCode, ventora::ActionCodes::LoadSettings);
    button.click();
    EXPECT_EQ(ventora::ActionCode, ventora::ActionCodes::SaveSettings);
    ventora::ResetProgramState();
}

}  // namespace
