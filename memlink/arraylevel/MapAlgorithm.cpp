// The algorithm table near the top of the EEPROM ("ADS PTR"), the algorithm
// code block at the base pointer Ba_ADS_CODE ("ADS_Code") and the calculation
// settings ("mClc"). Every entry of the algorithm table is an algorithm number
// followed by a byte of two 4-bit parameters.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kAdsPtrRows[] = {
//   Parent             Name                          Key                              Address        Bytes Type Order Mask    Maps   Loop         Span
    {"EEPROM",          "ADS PTR",                    "eaADS_PTR",                     "0",           0,    EE,  0,    "0",    Both},
    {"ADS PTR",         "StartAlg",                   "eaStartAlg",                    "-136",        2,    EE,  0,    "0",    Both},
    {"ADS PTR",         "StartAlgNr",                 "eaStartAlgNr",                  "-136",        1,    EE,  0,    "0",    P7},
    {"ADS PTR",         "StartAlgParamLow",           "eaStartAlgParamLow",            "-135",        1,    EE,  0,    "0x0F", P7},
    {"ADS PTR",         "StartAlgParamHigh",          "eaStartAlgParamHigh",           "-135",        1,    EE,  0,    "0xF0", P7},
    {"StartAlg",        "StartAlgNr",                 "eaStartAlgNr",                  "-136",        1,    EE,  0,    "0",    Flash},
    {"StartAlg",        "StartAlgParamLow",           "eaStartAlgParamLow",            "-135",        1,    EE,  0,    "0x0F", Flash},
    {"StartAlg",        "StartAlgParamHigh",          "eaStartAlgParamHigh",           "-135",        1,    EE,  0,    "0xF0", Flash},
    {"ADS PTR",         "HeaderAlg",                  "eaHeaderAlg",                   "0",           0,    EE,  0,    "0",    Both},
    {"HeaderAlg",       "HeaderAlg_<n>",              "eaHeaderAlg_<n>",               "-134 + 2n",   2,    EE,  0,    "0",    Both,  "n = 0..5",  4},
    {"HeaderAlg_<n>",   "HeaderAlgNr_<n>",            "eaHeaderAlgNr_<n>",             "-134 + 2n",   1,    EE,  0,    "0",    Both},
    {"HeaderAlg_<n>",   "HeaderAlgParamLow_<n>",      "eaHeaderAlgParamLow_<n>",       "-133 + 2n",   1,    EE,  0,    "0x0F", Both},
    {"HeaderAlg_<n>",   "HeaderAlgParamHigh_<n>",     "eaHeaderAlgParamHigh_<n>",      "-133 + 2n",   1,    EE,  0,    "0xF0", Both},
    {"ADS PTR",         "State0Alg",                  "eaState0Alg",                   "0",           0,    EE,  0,    "0",    Both},
    {"State0Alg",       "State0Alg_<n>",              "eaState0Alg_<n>",               "-136 + 2n",   2,    EE,  0,    "0",    Both,  "n = 7..29", 4},
    {"State0Alg_<n>",   "State0AlgNr_<n>",            "eaState0AlgNr_<n>",             "-136 + 2n",   1,    EE,  0,    "0",    Both},
    {"State0Alg_<n>",   "State0AlgParamLow_<n>",      "eaState0AlgParamLow_<n>",       "-135 + 2n",   1,    EE,  0,    "0x0F", Both},
    {"State0Alg_<n>",   "State0AlgParamHigh_<n>",     "eaState0AlgParamHigh_<n>",      "-135 + 2n",   1,    EE,  0,    "0xF0", Both},
    {"ADS PTR",         "State1Alg",                  "eaState1Alg",                   "0",           0,    EE,  0,    "0",    Both},
    {"State1Alg",       "State1Alg_<n>",              "eaState1Alg_<n>",               "-136 + 2n",   2,    EE,  0,    "0",    Both,  "n = 30..33", 4},
    {"State1Alg_<n>",   "State1AlgNr_<n>",            "eaState1AlgNr_<n>",             "-136 + 2n",   1,    EE,  0,    "0",    Both},
    {"State1Alg_<n>",   "State1AlgParamLow_<n>",      "eaState1AlgParamLow_<n>",       "-135 + 2n",   1,    EE,  0,    "0x0F", Both},
    {"State1Alg_<n>",   "State1AlgParamHigh_<n>",     "eaState1AlgParamHigh_<n>",      "-135 + 2n",   1,    EE,  0,    "0xF0", Both},
    {"ADS PTR",         "State2Alg",                  "eaState2Alg",                   "0",           0,    EE,  0,    "0",    Both},
    {"State2Alg",       "State2Alg_<n>",              "eaState2Alg_<n>",               "-136 + 2n",   2,    EE,  0,    "0",    Both,  "n = 34..41", 4},
    {"State2Alg_<n>",   "State2AlgNr_<n>",            "eaState2AlgNr_<n>",             "-136 + 2n",   1,    EE,  0,    "0",    Both},
    {"State2Alg_<n>",   "State2AlgParamLow_<n>",      "eaState2AlgParamLow_<n>",       "-135 + 2n",   1,    EE,  0,    "0x0F", Both},
    {"State2Alg_<n>",   "State2AlgParamHigh_<n>",     "eaState2AlgParamHigh_<n>",      "-135 + 2n",   1,    EE,  0,    "0xF0", Both},
};

// Only when the pointer P read from Ba_ADS_CODE is below 65535.
constexpr MapRow kAdsCodeRows[] = {
//   Parent             Name                          Key                              Address        Bytes Type Order Mask    Maps   Loop
    {"EEPROM",          "ADS_Code",                   "eaADS_Code",                    "0",           0,    EE,  0,    "0",    Both},
    {"ADS_Code",        "ADS_Code_<n>",               "eaADS_Code_<n>",                "P + n",       1,    EE,  0,    "0",    Both,  "n = 0..44"},
};

// Several rows share one byte and split it by mask. The byte at -31 gives FracXset its low four
// bits (0x0F), FracXflags bits 4 to 6 (0x70) and FracXdynamic bit 7 (0x80). NCHAN_<n> loops n over
// 0..7 with mask 2^n, so NCHAN_3 gets mask 8 in the byte at -27. Rows with address 0 and 0 bytes,
// such as Frac, hold the rows that name them as parent. No key here ends in " (given)", so addRow
// hands addNode an empty key for each row.
constexpr MapRow kMClcRows[] = {
//   Parent                        Name                    Key                         Address  Bytes Type Order Mask    Maps   Loop
    {"EEPROM",                     "mClc",                 "eamClc",                   "0",     0,    EE,  0,    "0",    Both},
    {"mClc",                       "Frac",                 "eaFrac",                   "0",     0,    EE,  0,    "0",    Both},
    {"Frac",                       "FracX",                "eaFracX",                  "0",     0,    EE,  0,    "0",    Both},
    {"FracX",                      "FracXset",             "eaFracXset",               "-31",   1,    EE,  0,    "0x0F", Both},
    {"FracX",                      "FracXdynamic",         "eaFracXdynamic",           "-31",   1,    EE,  0,    "0x80", Both},
    {"FracX",                      "FracXflags",           "eaFracXflags",             "-31",   1,    EE,  0,    "0x70", Both},
    {"Frac",                       "FracY",                "eaFracY",                  "0",     0,    EE,  0,    "0",    Both},
    {"FracY",                      "FracYset",             "eaFracYset",               "-30",   1,    EE,  0,    "0x0F", Both},
    {"FracY",                      "FracYdynamic",         "eaFracYdynamic",           "-30",   1,    EE,  0,    "0x80", Both},
    {"FracY",                      "FracYflags",           "eaFracYflags",             "-30",   1,    EE,  0,    "0x70", Both},
    {"mClc",                       "NCHAN",                "eaNCHAN",                  "-27",   1,    EE,  0,    "0",    Both},
    {"NCHAN",                      "NCHAN_<n>",            "eaNCHAN_<n>",              "-27",   1,    EE,  0,    "2^n",  Both,  "n = 0..7"},
    {"mClc",                       "ABC_Period",           "eaABC_Period",             "0",     0,    EE,  0,    "0",    Both},
    {"ABC_Period",                 "ABC_Period_0",         "eaABC_Period_0",           "-52",   1,    EE,  0,    "0",    Both},
    {"ABC_Period",                 "ABC_Period_1",         "eaABC_Period_1",           "-51",   1,    EE,  0,    "0",    Both},
    {"mClc",                       "ABC_Frac",             "eaABC_Frac",               "0",     0,    EE,  0,    "0",    P7},
    {"mClc",                       "ABC_FracLimit",        "eaABC_FracLimit",          "0",     0,    EE,  0,    "0",    Flash},
    {"ABC_Frac or ABC_FracLimit",  "ABC_Frac_0",           "eaABC_Frac_0",             "0",     0,    EE,  0,    "0",    Both},
    {"ABC_Frac_0",                 "ABC_FracLimit_0",      "eaABC_FracLimit_0",        "-50",   1,    EE,  0,    "0xC0", Both},
    {"ABC_Frac_0",                 "ABC_FracCorrLimit_0",  "eaABC_FracCorrLimit_0",    "-50",   1,    EE,  0,    "0x3F", Both},
    {"ABC_Frac or ABC_FracLimit",  "ABC_Frac_1",           "eaABC_Frac_1",             "0",     0,    EE,  0,    "0",    Both},
    {"ABC_Frac_1",                 "ABC_FracLimit_1",      "eaABC_FracLimit_1",        "-49",   1,    EE,  0,    "0xC0", Both},
    {"ABC_Frac_1",                 "ABC_FracCorrLimit_1",  "eaABC_FracCorrLimit_1",    "-49",   1,    EE,  0,    "0x3F", Both},
    {"mClc",                       "ABC_Target",           "eaABC_Target",             "0",     0,    EE,  0,    "0",    Both},
    {"ABC_Target",                 "ABC_Target_0",         "eaABC_Target_0",           "-48",   2,    EE,  0,    "0",    Both},
    {"ABC_Target",                 "ABC_Target_1",         "eaABC_Target_1",           "-46",   2,    EE,  0,    "0",    Both},
    {"mClc",                       "ABC_Sample",           "eaABC_Sample",             "0",     0,    EE,  0,    "0",    Both},
    {"ABC_Sample",                 "ABC_Sample_0",         "eaABC_Sample_0",           "18",    2,    EE,  0,    "0",    Both},
    {"ABC_Sample",                 "ABC_Sample_1",         "eaABC_Sample_1",           "20",    2,    EE,  0,    "0",    Both},
    {"mClc",                       "ABC_Time",             "eaABC_Time",               "0",     0,    EE,  0,    "0",    Both},
    {"ABC_Time",                   "ABC_Time_0",           "eaABC_Time_0",             "22",    1,    EE,  0,    "0",    Both},
    {"ABC_Time",                   "ABC_Time_1",           "eaABC_Time_1",             "23",    1,    EE,  0,    "0",    Both},
};
// clang-format on

}  // namespace

// Adds the rows in the order the reads need: the ADS PTR table first, then a read of the ADS_Code
// base pointer, then the code block if that pointer allows it, and the calculation settings last.
// read takes its value from the level's node with that key, so that node has to be built before
// this runs. In the P7 map the StartAlg number and parameter rows sit directly under ADS PTR; in
// the Flash map they sit under StartAlg.
void buildAlgorithm(MapBuilder& b) {
    // The looped rows of this table have span 4, so run repeats each of them with the three rows
    // after it as its body. For HeaderAlg with n = 2 it adds HeaderAlg_2 as 2 bytes at -130, then
    // HeaderAlgNr_2 at -130, then the two parameter halves at -129 under 0x0F and 0xF0. The
    // entries form one run of 2-byte cells from -136 to -53: StartAlg at -136, HeaderAlg_0..5 at
    // -134..-124, State0Alg_7..29 at -122..-78, State1Alg_30..33 at -76..-70 and State2Alg_34..41
    // at -68..-54.
    b.add(kAdsPtrRows);
    const int32_t adsCode = b.read(QStringLiteral("eaBa_ADS_CODE"));
    // A value of 65535 or more leaves out the whole ADS_Code group. Below that, P = 1000 for
    // example places ADS_Code_0..44 as 45 one-byte cells at 1000..1044.
    if (adsCode < 65535) {
        // P has to be set before add, because addRow evaluates the address P + n while it adds
        // each row.
        b.set('P', adsCode);
        b.add(kAdsCodeRows);
    }
    // kMClcRows is added whether or not ADS_Code was. For ABC_Frac_0 and ABC_Frac_1, parentOf
    // tries ABC_Frac first and then ABC_FracLimit. The first is a P7 row and the second a Flash
    // row, so under either map the two groups land under the one that map built.
    b.add(kMClcRows);
}

// Lists the three tables under their group names whatever the EEPROM holds, so ADS_Code is listed
// even when buildAlgorithm left it out.
std::vector<Table> algorithmTables() {
    return {{"ADS PTR", kAdsPtrRows}, {"ADS_Code", kAdsCodeRows}, {"mClc", kMClcRows}};
}

}  // namespace MEMLINK_NS::mapsections
