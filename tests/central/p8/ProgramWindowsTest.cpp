/*
 * Registers the program's windows and checks that the platform-8 rows for variants 1 and 2 each
 * name a chart window whose variant number and object name match the row.
 */
#include <gtest/gtest.h>

#include "ventora/app/ProgramWindows.h"
#include "ventora/app/WindowTable.h"
#include "ventora/central/p8/frm8Chart.h"

using ventora::frm8Chart;

namespace {

TEST(ProgramWindows, Platform8RowsOpenTheirVariantsWindow) {
    ventora::WindowTable table;
    ventora::RegisterProgramWindows(table);
    for (int variant : {1, 2}) {
        const ventora::WindowTable::Row* row = ventora::WindowTable::find(8, variant, false);
        ASSERT_NE(row, nullptr);
        auto* window = dynamic_cast<frm8Chart*>(table.window(row->window));
        ASSERT_NE(window, nullptr) << variant;
        EXPECT_EQ(window->variant().number, variant);
        EXPECT_EQ(window->objectName(), row->window);
    }
}

}  // namespace
