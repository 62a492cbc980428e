#pragma once

#include <span>
#include <vector>

#include "common/BuildVariant.h"
#include "memlink/arraylevel/MapRow.h"

namespace MEMLINK_NS {

class MapBuilder;

// The sections of the register maps, in the order the builders run them. Each
// lives in a file of its own with its tables.
namespace mapsections {

// The platform-5 map (RAM cells only).
void buildP5(MapBuilder& b);
// EEPROM root and its system cells ("EEPROM", "Sys").
void buildSys(MapBuilder& b);
// "ADS PTR", "ADS_Code" and "mClc".
void buildAlgorithm(MapBuilder& b);
// "Case" and "Menu".
void buildCaseMenu(MapBuilder& b);
// "HWOutConfig" .. "bcntrl".
void buildParameters(MapBuilder& b);
// "UserInfo" and the loggers.
void buildUserInfoLogger(MapBuilder& b);
// "RAM": the part byte, and everything else only when online.
void buildRam(MapBuilder& b);
// "ModBus", when the protocol is the Modbus variant.
void buildModbus(MapBuilder& b);
// The analogue-output calibration map, which no build runs.
void buildOutputCal(MapBuilder& b);

// Every table of every section, for checks of the tables themselves.
struct Table {
    const char* name;
    std::span<const MapRow> rows;
};
std::vector<Table> allTables();
std::vector<Table> p5Tables();
std::vector<Table> sysTables();
std::vector<Table> algorithmTables();
std::vector<Table> caseMenuTables();
std::vector<Table> parameterTables();
std::vector<Table> userInfoLoggerTables();
std::vector<Table> ramTables();
std::vector<Table> modbusTables();
std::vector<Table> outputCalTables();

}  // namespace mapsections
}  // namespace MEMLINK_NS
