// Calibration cells of four analogue outputs. No build runs this map; it is
// kept so that it can be built as a map of its own.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kOutputCalRows[] = {
//   Parent             Name               Key                 Address  Bytes Type Order Mask Maps  Loop        Span
    {"root collection", "EEPROM",          "EEPROM (given)",   "0",     0,    EE,  0,    "0", Both},
    {"EEPROM",          "OutBase_<n>",     "eaOutBase_<n>",    "6n",    2,    EE,  0,    "0", Both, "n = 0..3",  4},
    {"EEPROM",          "OutOffset_<7n>",  "eaOutOffset_<7n>", "2",     2,    EE,  0,    "0", Both},
    {"EEPROM",          "OutScale_<7n>",   "eaOutScale_<7n>",  "4",     1,    EE,  0,    "0", Both},
    {"EEPROM",          "OutChan_<7n>",    "eaOutChan_<7n>",   "5",     1,    EE,  0,    "0", Both},
    {"EEPROM",          "AO1I_HI_<n>",     "eaAO1I_HI_<n>",    "4n",    2,    EE,  0,    "0", Both, "n = 0..3",  2},
    {"EEPROM",          "AO1I_LO_<n>",     "flAO1I_LO_<n>",    "4n",    2,    FL,  0,    "0", Both},
};
// clang-format on

}  // namespace

void buildOutputCal(MapBuilder& b) {
    b.add(kOutputCalRows);
}

std::vector<Table> outputCalTables() {
    return {{"analogue-output calibration", kOutputCalRows}};
}

}  // namespace MEMLINK_NS::mapsections
