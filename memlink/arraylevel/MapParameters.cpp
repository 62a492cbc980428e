// The parameter blocks: hardware-output configuration, word, byte, adjustment
// and counter parameters, the five 17-word tables at Ba_TABLE, the regulator
// parameter triples, the two TGSA configuration blocks, the range pairs at
// Ba_RANGE_PAR, and the oosPar words and bcntrl nibbles. Blocks of 16 are
// split between the bottom of the EEPROM (0..7) and the top (8..15).

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kFixedRows[] = {
//   Parent         Name                Key                   Address                 Bytes Type Order Mask Maps  Loop
    {"EEPROM",      "HWOutConfig",      "eaHWOutConfig",      "0",                    0,    EE,  0,    "0", Both},
    {"HWOutConfig", "HWOutConfig_<n>",  "eaHWOutConfig_<n>",  "65264 + n",            1,    EE,  0,    "0", Both, "n = 0..7"},
    {"EEPROM",      "wPar",             "eawPar",             "0",                    0,    EE,  0,    "0", Both},
    {"wPar",        "wPar_<n>",         "eawPar_<n>",         "2n",                   2,    EE,  0,    "0", Both, "n = 0..7"},
    {"wPar",        "wPar_<n>",         "eawPar_<n>",         "65272 + 2(n - 8)",     2,    EE,  0,    "0", Both, "n = 8..15"},
    {"EEPROM",      "bPar",             "eabPar",             "0",                    0,    EE,  0,    "0", Both},
    {"bPar",        "bPar_<n>",         "eabPar_<n>",         "92 + n",               1,    EE,  0,    "0", Both, "n = 0..7"},
    {"bPar",        "bPar_<n>",         "eabPar_<n>",         "65392 + (n - 8)",      1,    EE,  0,    "0", Both, "n = 8..15"},
    {"EEPROM",      "AdjustPar",        "eaAdjustPar",        "0",                    0,    EE,  0,    "0", Both},
    {"AdjustPar",   "AdjustPar_<n>",    "eaAdjustPar_<n>",    "132 + 2n",             2,    EE,  0,    "0", Both, "n = 0..15"},
    {"EEPROM",      "CountPar",         "eaCountPar",         "0",                    0,    EE,  0,    "0", Both},
    {"CountPar",    "CountPar_<n>",     "eaCountPar_<n>",     "76 + 2n",              2,    EE,  0,    "0", Both, "n = 0..7"},
    {"CountPar",    "CountPar_<n>",     "eaCountPar_<n>",     "65376 + 2(n - 8)",     2,    EE,  0,    "0", Both, "n = 8..15"},
};

// Only when T, read from Ba_TABLE, is below 65535.
constexpr MapRow kTableRows[] = {
//   Parent         Name                Key                   Address                 Bytes Type Order Mask Maps  Loop        Span
    {"EEPROM",      "Tables",           "eaTables",           "0",                    0,    EE,  0,    "0", Both},
    {"Tables",      "Table<t>",         "eaTable<t>",         "0",                    0,    EE,  0,    "0", Both, "t = 0..4",  2},
    {"Table<t>",    "Table<t>_<i>",     "eaTable<t>_<i>",     "T + 34t + 2i",         2,    EE,  0,    "0", Both, "i = 0..16"},
};

// Two loops of span 4 repeat the RegPar_<n> group and its three words. For n = 0..7 they sit at 28
// + 6n, so n = 3 gives 46, 48 and 50, and the block fills 28..75. For n = 8..15 they restart at
// 65328, so n = 10 gives 65340, 65342 and 65344. The TGSAconfig loop of span 6 gives each block
// its group row and five bytes, so n = 1 gives 65497..65501.
constexpr MapRow kRegParRows[] = {
//   Parent          Name                Key                   Address                 Bytes Type Order Mask Maps  Loop        Span
    {"EEPROM",       "RegPar",           "eaRegPar",           "0",                    0,    EE,  0,    "0", Both},
    {"RegPar",       "RegPar_<n>",       "eaRegPar_<n>",       "0",                    0,    EE,  0,    "0", Both, "n = 0..7",  4},
    {"RegPar_<n>",   "RegPar0_<n>",      "eaRegPar0_<n>",      "28 + 6n",              2,    EE,  0,    "0", Both},
    {"RegPar_<n>",   "RegPar1_<n>",      "eaRegPar1_<n>",      "30 + 6n",              2,    EE,  0,    "0", Both},
    {"RegPar_<n>",   "RegPar2_<n>",      "eaRegPar2_<n>",      "32 + 6n",              2,    EE,  0,    "0", Both},
    {"RegPar",       "RegPar_<n>",       "eaRegPar_<n>",       "0",                    0,    EE,  0,    "0", Both, "n = 8..15", 4},
    {"RegPar_<n>",   "RegPar0_<n>",      "eaRegPar0_<n>",      "65328 + 6(n - 8)",     2,    EE,  0,    "0", Both},
    {"RegPar_<n>",   "RegPar1_<n>",      "eaRegPar1_<n>",      "65328 + 2 + 6(n - 8)", 2,    EE,  0,    "0", Both},
    {"RegPar_<n>",   "RegPar2_<n>",      "eaRegPar2_<n>",      "65328 + 4 + 6(n - 8)", 2,    EE,  0,    "0", Both},
    {"EEPROM",       "TGSAconfig",       "eaTGSAconfig",       "0",                    0,    EE,  0,    "0", Both},
    {"TGSAconfig",   "TGSAconfig_<n>",   "eaTGSAconfig_<n>",   "0",                    0,    EE,  0,    "0", Both, "n = 0..1",  6},
    {"TGSAconfig_<n>", "CH0_PAR_<n>",    "eaCH0_PAR_<n>",      "65492 + 5n",           1,    EE,  0,    "0", Both},
    {"TGSAconfig_<n>", "CH1_PAR_<n>",    "eaCH1_PAR_<n>",      "65492 + 1 + 5n",       1,    EE,  0,    "0", Both},
    {"TGSAconfig_<n>", "CH2_PAR_<n>",    "eaCH2_PAR_<n>",      "65492 + 2 + 5n",       1,    EE,  0,    "0", Both},
    {"TGSAconfig_<n>", "CH3_PAR_<n>",    "eaCH3_PAR_<n>",      "65492 + 3 + 5n",       1,    EE,  0,    "0", Both},
    {"TGSAconfig_<n>", "Mode_PAR_<n>",   "eaMode_PAR_<n>",     "65492 + 4 + 5n",       1,    EE,  0,    "0", Both},
};

// Only when R, read from Ba_RANGE_PAR, is below 65535.
constexpr MapRow kRangeRows[] = {
//   Parent          Name                Key                   Address                 Bytes Type Order Mask Maps  Loop        Span
    {"EEPROM",       "RangePar",         "eaRangePar",         "0",                    0,    EE,  0,    "0", Both},
    {"RangePar",     "RangePar_<n>",     "eaRangePar_<n>",     "0",                    0,    EE,  0,    "0", Both, "n = 0..15", 3},
    {"RangePar_<n>", "RangeParMin_<n>",  "eaRangeParMin_<n>",  "R + 4n",               2,    EE,  0,    "0", Both},
    {"RangePar_<n>", "RangeParMax_<n>",  "eaRangeParMax_<n>",  "R + 2 + 4n",           2,    EE,  0,    "0", Both},
};

// Each bcntrl byte holds two nibble values. For each k, the loop of span 2 adds a row with mask
// 0x0F for the even index and a row with mask 0xF0 for the odd index, both at the same byte. For k
// = 2, byte 26 holds bcntrl_4 and bcntrl_5, and byte 65326 holds bcntrl_12 and bcntrl_13. oosPar
// is one run of sixteen words at 100..131.
constexpr MapRow kLastRows[] = {
//   Parent          Name                Key                   Address                 Bytes Type Order Mask    Maps  Loop       Span
    {"EEPROM",       "oosPar",           "eaoosPar",           "0",                    0,    EE,  0,    "0",    Both},
    {"oosPar",       "oosPar_<n>",       "eaoosPar_<n>",       "100 + 2n",             2,    EE,  0,    "0",    Both, "n = 0..15"},
    {"EEPROM",       "bcntrl",           "eabcntrl",           "0",                    0,    EE,  0,    "0",    Both},
    {"bcntrl",       "bcntrl_<2k>",      "eabcntrl_<2k>",      "24 + k",               1,    EE,  0,    "0x0F", Both, "k = 0..3", 2},
    {"bcntrl",       "bcntrl_<2k + 1>",  "eabcntrl_<2k + 1>",  "24 + k",               1,    EE,  0,    "0xF0", Both},
    {"bcntrl",       "bcntrl_<2k + 8>",  "eabcntrl_<2k + 8>",  "65324 + k",            1,    EE,  0,    "0x0F", Both, "k = 0..3", 2},
    {"bcntrl",       "bcntrl_<2k + 9>",  "eabcntrl_<2k + 9>",  "65324 + k",            1,    EE,  0,    "0xF0", Both},
};
// clang-format on

}  // namespace

// Adds the parameter rows in table order and inserts the two pointer-based blocks only when their
// pointers allow. The keys it reads, eaBa_TABLE and eaBa_RANGE_PAR, come from the Sys rows, and
// the header's section order runs that section before this one.
void buildParameters(MapBuilder& b) {
    // At the bottom, CountPar fills 76..91 right after RegPar, followed by bPar at 92..99, oosPar
    // at 100..131 and AdjustPar at 132..163, which is not split. At the top, wPar_8..15 fill
    // 65272..65287 right after HWOutConfig at 65264..65271.
    b.add(kFixedRows);
    // Ba_TABLE is the two-byte word at -14.
    const int32_t tables = b.read(QStringLiteral("eaBa_TABLE"));
    // A word of 65535, with all sixteen bits set, adds no tables. Any smaller value, zero
    // included, adds them at that base.
    if (tables < 65535) {
        // T must be set before the rows are added, because their addresses are expressions in T.
        // With T = 1000, Table2_5 lands at 1000 + 68 + 10 = 1078. Each table takes 34 bytes for
        // its 17 words, so the five tables sit back to back over 170 bytes.
        b.set('T', tables);
        b.add(kTableRows);
    }
    // RegPar and TGSAconfig use fixed addresses and are added whether or not the tables were.
    b.add(kRegParRows);
    // Ba_RANGE_PAR is the two-byte word at -10. It follows the same 65535 rule as Ba_TABLE.
    const int32_t ranges = b.read(QStringLiteral("eaBa_RANGE_PAR"));
    if (ranges < 65535) {
        // With R = 2000, RangeParMin_5 is at 2020 and RangeParMax_5 at 2022. The loop of span 3
        // gives each n a group row and two words, 64 bytes in all.
        b.set('R', ranges);
        b.add(kRangeRows);
    }
    // oosPar and bcntrl are added last, whatever the two tests decided.
    b.add(kLastRows);
}

// Lists all five tables, the two conditional ones included, so checks of the tables see every row
// whatever a device's base pointers hold.
std::vector<Table> parameterTables() {
    return {{"parameters", kFixedRows},
            {"Tables", kTableRows},
            {"RegPar and TGSAconfig", kRegParRows},
            {"RangePar", kRangeRows},
            {"oosPar and bcntrl", kLastRows}};
}

}  // namespace MEMLINK_NS::mapsections
