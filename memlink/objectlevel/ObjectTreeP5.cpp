/*
 * Holds the platform-5 object tree as a constant row table for ObjectTreeBuilder. Every row leaves
 * condition, loop numbers, value names, bit mask and trees at their defaults. So each row is added
 * exactly once without a device read, and because trees is P7P8 (3) it shares a bit with any tree
 * value the builder holds. Each Under column names the key, not the name, of a row further up, so
 * parents already exist when their children are reached. This gives System with five leaves and
 * Analog Inputs holding SpaceTemp (seven leaves), SpaceCO2 (ten leaves plus the ABC group of five)
 * and an empty Outputs, 33 nodes in all.
 */
#include "memlink/objectlevel/ObjectTrees.h"

namespace MEMLINK_NS {

namespace {
// clang-format off
constexpr ObjectRow kP5Rows[] = {
    // node                  under               array-node key     unit              format   key
    {"System",               "",                 "",                kNoUnit,          "",      "foSystem"},
    {"NrOfSamples",          "foSystem",         "raNrOfSamples",   kNoUnit,          "",      "foNrOfSamples"},
    {"Part",                 "foSystem",         "raPart",          kNoUnit,          "",      "foPart"},
    {"SerialNr",             "foSystem",         "raSerialNr",      kNoUnit,          "",      "foSerialNr"},
    {"LampOnTime",           "foSystem",         "raLampOnTime",    unitText("ms"),   "*4",    "foLampOnTime"},
    {"LampOffTime",          "foSystem",         "raLampOffTime",   unitText("ms"),   "*4",    "foLampOffTime"},
    {"Analog Inputs",        "",                 "",                kNoUnit,          "",      "foAnalog_Inputs"},
    {"SpaceTemp",            "foAnalog_Inputs",  "",                kNoUnit,          "",      "foSpaceTemp"},
    {"Old_Temp",             "foSpaceTemp",      "raOld_0",         kNoUnit,          "",      "foOld_Temp"},
    {"SpaceTemp value",      "foSpaceTemp",      "raAct_0",         kNoUnit,          "-5000", "foTempValue"},
    {"Frac_Temp",            "foSpaceTemp",      "raFrac_0",        kNoUnit,          "",      "foFrac_Temp"},
    {"Zero_Temp",            "foSpaceTemp",      "raZero_0",        kNoUnit,          "",      "foZero_Temp"},
    {"Span_Temp",            "foSpaceTemp",      "raSpan_0",        kNoUnit,          "",      "foSpan_Temp"},
    {"AmpHigh_Temp",         "foSpaceTemp",      "raAmpHigh_0",     kNoUnit,          "",      "foAmpHigh_Temp"},
    {"AmpLow_Temp",          "foSpaceTemp",      "raAmpLow_0",      kNoUnit,          "",      "foAmpLow_Temp"},
    {"SpaceCO2",             "foAnalog_Inputs",  "",                kNoUnit,          "",      "foSpaceCO2"},
    {"Old_CO2",              "foSpaceCO2",       "raOld_1",         kNoUnit,          "",      "foCO2Old"},
    {"SpaceCO2 value",       "foSpaceCO2",       "raAct_1",         kNoUnit,          "-5000", "foCO2Value"},
    {"Frac_CO2",             "foSpaceCO2",       "raFrac_1",        kNoUnit,          "",      "foCO2CurrFracParam"},
    {"Zero_CO2",             "foSpaceCO2",       "raZero_1",        kNoUnit,          "",      "foCO2Zero"},
    {"Span_CO2",             "foSpaceCO2",       "raSpan_1",        kNoUnit,          "",      "foCO2Span"},
    {"AmpHigh_CO2",          "foSpaceCO2",       "raAmpHigh_1",     kNoUnit,          "",      "foCO2High"},
    {"AmpLow_CO2",           "foSpaceCO2",       "raAmpLow_1",      kNoUnit,          "",      "foCO2Low"},
    {"Tz_CO2",               "foSpaceCO2",       "raTz_1",          kNoUnit,          "-127",  "foCO2Tz"},
    {"Ts_CO2",               "foSpaceCO2",       "raTs",            kNoUnit,          "-127",  "foCO2Ts"},
    {"DetectorTemp",         "foSpaceCO2",       "raDetectorTemp",  kNoUnit,          "-127",  "foCO2DetTemp"},
    {"ABC",                  "foSpaceCO2",       "",                kNoUnit,          "",      "foABC"},
    {"ABC_PERIOD_CO2",       "foABC",            "raABC_PERIOD_1",  unitText("Min"),  "*255",  "foABC_PERIOD_CO2"},
    {"ABC_TIME1_CO2",        "foABC",            "raABC_TIME1_1",   unitText("Min"),  "*255",  "foABC_TIME1_CO2"},
    {"ABC_Sample_CO2",       "foABC",            "raABC_Sample_1",  kNoUnit,          "",      "foABC_Sample_CO2"},
    {"ABC_Target_CO2",       "foABC",            "raABC_Target_1",  kNoUnit,          "",      "foABC_Target_CO2"},
    {"ABC_Frac_CO2",         "foABC",            "raABC_Frac_1",    kNoUnit,          "",      "foABC_Frac_CO2"},
    {"Outputs",              "foAnalog_Inputs",  "",                kNoUnit,          "",      "foOutputs"},
};
// clang-format on
}  // namespace

// The span views the static array, so it stays valid for the whole program and copies nothing.
// Rows come out in table order, which the builder needs so that each parent is added before its
// children.
std::span<const ObjectRow> ObjectTreeP5() {
    return kP5Rows;
}

}  // namespace MEMLINK_NS
