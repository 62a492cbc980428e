// The RAM branch of platforms 7 and 8: the part byte always, and, when the
// connection is online while the map is built, the device's named working
// variables: system counters and flags, ADS state, calculation state, menu
// state, the 16 live channel values and the Hdata and RegData words with
// their status nibbles, the general status nibbles and the channel-disable
// bits. Addresses are RAM byte addresses as they stand.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kRamRows[] = {
//   Parent             Name                       Key                          Address  Bytes Type Order Mask Maps
    {"root collection", "RAM",                     "raRAM (given)",             "0",     0,    RA,  0,    "0", Both},
    {"RAM",             "Sys",                     "raSys",                     "0",     0,    RA,  0,    "0", Both},
    {"Sys",             "Part",                    "raPart",                    "65",    1,    RA,  0,    "0", Both},
};

// Only when online.
constexpr MapRow kRamOnlineRows[] = {
//   Parent             Name                        Key                           Address      Bytes Type Order Mask    Maps   Loop                   Span
    {"Sys",             "SysTimer",                 "raSysTimer",                 "44",        2,    RA,  0,    "0",    Both},
    {"Sys",             "CNT4MS",                   "raCNT4MS",                   "46",        1,    RA,  0,    "0",    Both},
    {"Sys",             "Flags",                    "raFlags",                    "47",        0,    RA,  0,    "0",    Both},
    {"Flags",           "FLG4",                     "raFLG4",                     "47",        1,    RA,  0,    "0",    Both},
    {"Flags",           "GenState",                 "raGenState",                 "48",        1,    RA,  0,    "0",    Both},
    {"Flags",           "CounterIllegalSituation",  "raCounterIllegalSituation",  "49",        1,    RA,  0,    "0",    Both},
    {"Flags",           "FLG1",                     "raFLG1",                     "50",        1,    RA,  0,    "0",    Both},
    {"Sys",             "LampOFF",                  "raLampOFF",                  "60",        2,    RA,  0,    "0",    Both},
    {"Sys",             "LampON",                   "raLampON",                   "62",        1,    RA,  0,    "0",    Both},
    {"Sys",             "ErrorMask",                "raErrorMask",                "66",        1,    RA,  0,    "0",    Both},
    {"Sys",             "ErrorStat",                "raErrorStat",                "67",        1,    RA,  0,    "0",    Both},
    {"Sys",             "Minutes",                  "raMinutes",                  "334",       1,    RA,  0,    "0",    Both},
    {"Sys",             "RTCQSEC",                  "raRTCQSEC",                  "335",       1,    RA,  0,    "0",    Both},
    {"Sys",             "SensorID",                 "raSensorID",                 "0",         0,    RA,  0,    "0",    Both},
    {"SensorID",        "SensorID(0)",              "raSensorID(0)",              "336",       1,    RA,  0,    "0",    Both},
    {"SensorID",        "SensorID(1)",              "raSensorID(1)",              "337",       1,    RA,  0,    "0",    Both},
    {"RAM",             "ADS",                      "raADS",                      "0",         0,    RA,  0,    "0",    Both},
    {"ADS",             "ISW",                      "raISW",                      "51",        1,    RA,  0,    "0",    Both},
    {"ADS",             "InterpPTR",                "raInterpPTR",                "52",        2,    RA,  0,    "0",    Both},
    {"ADS",             "ADSpar",                   "raADSpar",                   "0",         0,    RA,  0,    "0",    Both},
    {"ADSpar",          "EEBUF",                    "raEEBUF",                    "54",        1,    RA,  0,    "0",    Both},
    {"ADSpar",          "ADSCmdNum",                "raADSCmdNum",                "55",        1,    RA,  0,    "0",    Both},
    {"ADSpar",          "AlgorithmNum",             "raAlgorithmNum",             "56",        1,    RA,  0,    "0",    Both},
    {"RAM",             "mClc",                     "ramClc",                     "0",         0,    RA,  0,    "0",    Both},
    {"mClc",            "AmplInputPTR",             "raAmplInputPTR",             "57",        1,    RA,  0,    "0",    Both},
    {"mClc",            "FLGready",                 "raFLGready",                 "58",        1,    RA,  0,    "0",    Both},
    {"mClc",            "FRAC",                     "raFRAC",                     "0",         0,    RA,  0,    "0",    Both},
    {"FRAC",            "FracX",                    "raFracX",                    "0",         0,    RA,  0,    "0",    Both},
    {"FracX",           "FracXcurr",                "raFracXcurr",                "63",        1,    RA,  0,    "0x0F", Both},
    {"FracX",           "FracXDyn",                 "raFracXDyn",                 "63",        1,    RA,  0,    "0x80", Both},
    {"FracX",           "FracXflags",               "raFracXflags",               "63",        1,    RA,  0,    "0x70", Both},
    {"FRAC",            "FracZ",                    "raFracZ",                    "0",         0,    RA,  0,    "0",    Both},
    {"FracZ",           "FracZcurr",                "raFracZcurr",                "64",        1,    RA,  0,    "0x0F", Both},
    {"FracZ",           "FracZDyn",                 "raFracZDyn",                 "64",        1,    RA,  0,    "0x80", Both},
    {"FracZ",           "FracZflags",               "raFracZflags",               "64",        1,    RA,  0,    "0x70", Both},
    {"mClc",            "ABC_Sample",               "raABC_Sample",               "0",         0,    RA,  0,    "0",    Both},
    {"ABC_Sample",      "ABC_Sample_0",             "raABC_Sample_0",             "338",       2,    RA,  0,    "0",    Both},
    {"ABC_Sample",      "ABC_Sample_1",             "raABC_Sample_1",             "340",       2,    RA,  0,    "0",    Both},
    {"mClc",            "IR_Amplitude",             "raIR_Amplitude",             "0",         0,    RA,  0,    "0",    Both},
    {"IR_Amplitude",    "Low",                      "raLow",                      "342",       2,    RA,  0,    "0",    P7},
    {"IR_Amplitude",    "HIGH",                     "raHIGH",                     "344",       2,    RA,  0,    "0",    P7},
    {"IR_Amplitude",    "IR_Amplitude_<n>",         "eaIR_Amplitude_<n>",         "0",         0,    EE,  0,    "0",    Flash, "n = 0..7",             3},
    {"IR_Amplitude_<n>", "Low_<n>",                 "raLow_<n>",                  "1296 + 4n", 2,    RA,  0,    "0",    Flash},
    {"IR_Amplitude_<n>", "High_<n>",                "raHigh_<n>",                 "1298 + 4n", 2,    RA,  0,    "0",    Flash},
    {"mClc",            "TGSA_Mirror",              "raTGSA_Mirror",              "0",         0,    RA,  0,    "0",    Both},
    {"TGSA_Mirror",     "W0",                       "raW0",                       "346",       2,    RA,  0,    "0",    Both},
    {"TGSA_Mirror",     "W1",                       "raW1",                       "348",       2,    RA,  0,    "0",    Both},
    {"TGSA_Mirror",     "W2",                       "raW2",                       "350",       2,    RA,  0,    "0",    Both},
    {"mClc",            "TGSA2_Mirror",             "raTGSA2_Mirror",             "0",         0,    RA,  0,    "0",    Both},
    {"TGSA2_Mirror",    "W2_0",                     "raW2_0",                     "262",       2,    RA,  0,    "0",    Both},
    {"TGSA2_Mirror",    "W2_1",                     "raW2_1",                     "264",       2,    RA,  0,    "0",    Both},
    {"TGSA2_Mirror",    "W2_2",                     "raW2_2",                     "266",       2,    RA,  0,    "0",    Both},
    {"RAM",             "Menu",                     "raMenu",                     "0",         0,    RA,  0,    "0",    Both},
    {"Menu",            "MenuRAM",                  "raMenuRAM",                  "0",         0,    RA,  0,    "0",    Both},
    {"MenuRAM",         "MenuItem",                 "raMenuItem",                 "68",        1,    RA,  0,    "0",    Both},
    {"MenuRAM",         "MenuIndex",                "raMenuIndex",                "69",        1,    RA,  0,    "0",    Both},
    {"MenuRAM",         "LEDstatus",                "raLEDstatus",                "332",       1,    RA,  0,    "0",    Both},
    {"RAM",             "Chan",                     "raChan",                     "0",         0,    RA,  0,    "0",    Both},
    {"Chan",            "Chan_<n>",                 "raChan_<n>",                 "12 + 2n",   2,    RA,  0,    "0",    Both,  "n = 0..15"},
    {"RAM",             "ChanStat",                 "raChanStat",                 "0",         0,    RA,  0,    "0",    Both},
    {"ChanStat",        "ChanStat_<2n>",            "raChanStat_<2n>",            "352 + n",   1,    RA,  0,    "0x0F", Both,  "n = 0..7",             6},
    {"ChanStat_<2n>",   "ChanStat_<2n>_Low",        "raChanStat_<2n>_Low",        "352 + n",   1,    RA,  0,    "0x03", Both},
    {"ChanStat_<2n>",   "ChanStat_<2n>_High",       "raChanStat_<2n>_High",       "352 + n",   1,    RA,  0,    "0x0C", Both},
    {"ChanStat",        "ChanStat_<2n+1>",          "raChanStat_<2n+1>",          "352 + n",   1,    RA,  0,    "0xF0", Both},
    {"ChanStat_<2n+1>", "ChanStat_<2n+1>_Low",      "raChanStat_<2n+1>_Low",      "352 + n",   1,    RA,  0,    "0x30", Both},
    {"ChanStat_<2n+1>", "ChanStat_<2n+1>_High",     "raChanStat_<2n+1>_High",     "352 + n",   1,    RA,  0,    "0xC0", Both},
    {"RAM",             "Hdata",                    "raHdata",                    "0",         0,    RA,  0,    "0",    Both},
    {"Hdata",           "Hdata_<n>",                "raHdata_<n>",                "300 + 2n",  2,    RA,  0,    "0",    Both,  "n = 0..15"},
    {"RAM",             "HDataStat",                "raHDataStat",                "0",         0,    RA,  0,    "0",    Both},
    {"HDataStat",       "HDataStat_<2n>",           "raHDataStat_<2n>",           "368 + n",   1,    RA,  0,    "0x0F", Both,  "n = 0..7",             2},
    {"HDataStat",       "HDataStat_<2n+1>",         "raHDataStat_<2n+1>",         "368 + n",   1,    RA,  0,    "0xF0", Both},
    {"RAM",             "RegData",                  "raRegData",                  "0",         0,    RA,  0,    "0",    Both},
    {"RegData",         "RegData_<n>",              "raRegData_<n>",              "268 + 2n",  2,    RA,  0,    "0",    Both,  "n = 0..15"},
    {"RAM",             "RegStat",                  "raRegStat",                  "0",         0,    RA,  0,    "0",    Both},
    {"RegStat",         "RegStat_<2n>",             "raRegStat_<2n>",             "360 + n",   1,    RA,  0,    "0x0F", Both,  "n = 0..7",             2},
    {"RegStat",         "RegStat_<2n+1>",           "raRegStat_<2n+1>",           "360 + n",   1,    RA,  0,    "0xF0", Both},
    {"RAM",             "GenStat",                  "raGenStat",                  "0",         0,    RA,  0,    "0",    Both},
    {"GenStat",         "GenStat_<2n>",             "raGenStat_<2n>",             "376 + n",   1,    RA,  0,    "0x0F", Both,  "n = 0..7",             3},
    {"GenStat_<2n>",    "Chan_Disable_<8n+b>",      "raChan_Disable_<8n+b>",      "376 + n",   1,    RA,  0,    "2^b",  Both,  "b = 0..7 for n = 0..1"},
    {"GenStat",         "GenStat_<2n+1>",           "raGenStat_<2n+1>",           "376 + n",   1,    RA,  0,    "0xF0", Both},
};
// clang-format on

}  // namespace

// Adds the RAM branch in two steps: the fixed rows always, then the online rows only if the link
// is online at this moment. The online addresses form runs that abut. Chan_0..15 fill 12..43 just
// before SysTimer at 44. TGSA2_Mirror at 262..267 is followed by RegData at 268..299, Hdata at
// 300..331 and LEDstatus at 332. In the P7 map, everything from ABC_Sample at 338 runs on without
// gaps to GenStat, which ends at 383.
void buildRam(MapBuilder& b) {
    // kRamRows creates the RAM root under the given key raRAM, the Sys group and the Part byte at
    // 65, so the part byte is in the map even offline. The online Sys rows name this Sys group as
    // their parent, so this step comes first.
    b.add(kRamRows);
    // gOnLine is tested only here, at build time. Status bytes pack two channels per byte. For n =
    // 3, byte 355 holds ChanStat_6 under mask 0x0F, split into Low 0x03 and High 0x0C, and
    // ChanStat_7 under 0xF0, split into 0x30 and 0xC0. RegStat, HDataStat and GenStat follow the
    // same even/odd nibble rule at 360, 368 and 376. FracX and FracZ each pack three fields into
    // one byte with masks 0x0F, 0x70 and 0x80. Chan_Disable_<8n+b> picks bit b with mask 2^b in
    // bytes 376 and 377 only, so n = 1, b = 3 is mask 8 of byte 377, which is Chan_Disable_11.
    if (gOnLine) b.add(kRamOnlineRows);
}

// Returns both tables, the online rows included, so table checks see every RAM row whatever the
// link state. The tables hold rows for both maps, and the Maps column decides which map gets each
// row. Low and HIGH at 342 and 344 go to the P7 map only. The flash map instead gets eight
// IR_Amplitude_<n> groups of span 3, with Low_<n> at 1296 + 4n and High_<n> at 1298 + 4n, so n = 7
// gives 1324 and 1326.
std::vector<Table> ramTables() {
    return {{"RAM", kRamRows}, {"RAM online", kRamOnlineRows}};
}

}  // namespace MEMLINK_NS::mapsections
