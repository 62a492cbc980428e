/*
 * Concatenates every section's tables, in the header's section order, into one list that checks of
 * the tables walk.
 */
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::mapsections {

std::vector<Table> allTables() {
    std::vector<Table> all;
    for (auto part : {p5Tables, sysTables, algorithmTables, caseMenuTables, parameterTables,
                      userInfoLoggerTables, ramTables, modbusTables, outputCalTables}) {
        for (const Table& t : part()) all.push_back(t);
    }
    return all;
}

}  // namespace MEMLINK_NS::mapsections
