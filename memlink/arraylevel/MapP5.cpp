// The register map of the platform-5 sensors: RAM cells only. Nothing is read
// from the device while it is built, and it is the same online and offline
// and for both protocols.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kP5Rows[] = {
//   Parent             Name                Key                         Address      Bytes Type Order Mask    Maps         Loop        Span
    {"root collection", "RAM",              "eaRAM",                    "0",         0,    EE,  0,    "0"},
    {"RAM",             "System",           "eaSystem",                 "0",         0,    EE,  0,    "0"},
    {"System",          "NrOfSamples",      "raNrOfSamples",            "64",        1,    RA,  0,    "0"},
    {"System",          "Part",             "raPart",                   "65",        1,    RA,  0,    "0"},
    {"System",          "SerialNr",         "raSerialNr",               "66",        2,    RA,  0,    "0"},
    {"System",          "LampOnTime",       "raLampOnTime (given)",     "38",        1,    RA,  0,    "0"},
    {"System",          "LampOffTime",      "raLampOffTime (given)",    "36",        2,    RA,  0,    "0"},
    {"RAM",             "Channels",         "eaChannels",               "0",         0,    EE,  0,    "0"},
    {"Channels",        "Old",              "eaOld",                    "0",         0,    EE,  0,    "0"},
    {"Old",             "Old_<n>",          "raOld_<n>",                "68 + 2n",   2,    RA,  0,    "0",    Maps::Both, "n = 0..3"},
    {"Channels",        "Act",              "eaAct",                    "0",         0,    EE,  0,    "0"},
    {"Act",             "Act_<n>",          "raAct_<n>",                "20 + 2n",   2,    RA,  0,    "0",    Maps::Both, "n = 0..3"},
    {"Channels",        "Frac",             "eaFrac",                   "0",         0,    EE,  0,    "0"},
    {"Frac",            "Frac_<n>",         "raFrac_<n>",               "59 + n",    1,    RA,  0,    "0x07", Maps::Both, "n = 0..3"},
    {"Channels",        "Zero",             "eaZero",                   "0",         0,    EE,  0,    "0"},
    {"Zero",            "Zero_<n>",         "raZero_<n>",               "256 + 2n",  2,    RA,  0,    "0",    Maps::Both, "n = 0..3"},
    {"Channels",        "Span",             "eaSpan",                   "0",         0,    EE,  0,    "0"},
    {"Span",            "Span_<n>",         "raSpan_<n>",               "264 + 2n",  2,    RA,  0,    "0",    Maps::Both, "n = 0..3"},
    {"Channels",        "Amp",              "eaAmp",                    "0",         0,    EE,  0,    "0"},
    {"Amp",             "Amp_<n>",          "eaAmp_<n>",                "0",         0,    EE,  0,    "0",    Maps::Both, "n = 0..3", 3},
    {"Amp_<n>",         "AmpHigh_<n>",      "raAmpHigh_<n>",            "274 + 2n",  2,    RA,  0,    "0"},
    {"Amp_<n>",         "AmpLow_<n>",       "raAmpLow_<n>",             "282 + 2n",  2,    RA,  0,    "0"},
    {"Channels",        "DetectorTemp",     "raDetectorTemp",           "362",       1,    RA,  0,    "0"},
    {"Channels",        "Tz",               "eaTz",                     "0",         0,    EE,  0,    "0"},
    {"Tz",              "Tz_<n>",           "raTz_<n>",                 "363 + n",   1,    RA,  0,    "0",    Maps::Both, "n = 0..3"},
    {"Channels",        "Ts",               "raTs",                     "330",       1,    RA,  0,    "0"},
    {"Ts",              "ABC",              "eaABC",                    "0",         0,    EE,  0,    "0"},
    {"ABC",             "ABC_<n>",          "eaABC_<n>",                "0",         0,    EE,  0,    "0",    Maps::Both, "n = 0..1", 6},
    {"ABC_<n>",         "ABC_PERIOD_<n>",   "raABC_PERIOD_<n>",         "340 + n",   1,    RA,  0,    "0"},
    {"ABC_<n>",         "ABC_TIME1_<n>",    "raABC_TIME1_<n>",          "341 + n",   1,    RA,  0,    "0"},
    {"ABC_<n>",         "ABC_Sample_<n>",   "raABC_Sample_<n>",         "342 + 2n",  2,    RA,  0,    "0"},
    {"ABC_<n>",         "ABC_Target_<n>",   "raABC_Target_<n>",         "344 + 2n",  2,    RA,  0,    "0"},
    {"ABC_<n>",         "ABC_Frac_<n>",     "raABC_Frac_<n>",           "346 + n",   1,    RA,  0,    "0"},
    {"RAM",             "Outputs",          "eaOutputs",                "0",         0,    EE,  0,    "0"},
};
// clang-format on

}  // namespace

// Takes the whole platform-5 tree from one table in a single add. It sets no variables and reads
// nothing, because each row's address uses only its own loop index or a constant. Every parent a
// row names is a node that an earlier row of the same table added, from the root collection down.
void buildP5(MapBuilder& b) {
    // The loops give, for example, Old_<n> at 68, 70, 72 and 74, and Zero_<n> at 256 to 262 in
    // steps of 2. Frac_<n> keeps only the low three bits (mask 0x07) of bytes 59 to 62. Amp_<n>
    // carries a span of 3, so each of the four Amp nodes gets its own AmpHigh at 274 + 2n and
    // AmpLow at 282 + 2n. ABC_<n>, with a span of 6, repeats its five cells for n = 0 and 1.
    b.add(kP5Rows);
}

// Ts is both a one-byte cell at 330 and the parent of ABC, and Outputs is added with no children
// in this table. This list gives table checks that one table under the label platform 5, the same
// array buildP5 adds, so the table can be checked without building a map.
std::vector<Table> p5Tables() {
    return {{"platform 5", kP5Rows}};
}

}  // namespace MEMLINK_NS::mapsections
