#include <array>

#include "ArrayLevelTestSupport.h"
#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::test {
namespace {

// Every row of every table parses, and the key each row lists is the key Add
// forms from the row's memory type and name, unless the builder passes it.
// This holds the transcribed tables to their own key column.
TEST(MapTablesTest, ListedKeysAreTheKeysAddForms) {
    int rows = 0;
    for (const mapsections::Table& table : mapsections::allTables()) {
        for (size_t r = 0; r < table.rows.size(); ++r) {
            ++rows;
            for (int v : {0, 1, 7, 12}) {
                std::array<int32_t, 128> vars{};
                vars.fill(v);
                bool given = false;
                const QString listed = MapBuilder::listedKey(table.rows, r, vars, given);
                const QString name = MapBuilder::rowName(table.rows, r, vars);
                if (given) continue;
                EXPECT_EQ(
                    voArrayNodes::DefaultKey(static_cast<uint8_t>(table.rows[r].memType), name),
                    listed)
                    << table.name << " row " << r;
            }
        }
    }
    EXPECT_GT(rows, 300);
}

}  // namespace
}  // namespace MEMLINK_NS::test
