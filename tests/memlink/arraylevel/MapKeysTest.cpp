/*
 * Checks that the built map holds every key other subsystems look up. keyGroups lists the keys by
 * user, each group with a bitmask of the platforms whose map must hold it. buildFor makes one
 * platform's map online, and has reports whether GetNode finds a key. The first test builds each
 * platform in turn and runs SetUp and TearDown itself around each build. The second lists keys the
 * Modbus flash map must lack.
 */
#include "ArrayLevelTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// The keys by which the object map, the calibration and logger libraries and
// the central-unit windows reach cells, each on the platforms whose map must
// hold it.
enum Platforms { P5 = 1, P7 = 2, P8 = 4, P78 = P7 | P8 };

// user only labels failure messages; platforms is an OR of Platforms bits, so a P78 group is
// checked on both the P7 and the P8 build.
struct KeyGroup {
    const char* user;
    int platforms;
    QStringList keys;
};

// Both ends are included: range("eaHeaderAlgNr_", 0, 5) gives six keys. The suffix follows the
// number, so range("eaMenuItemMPar", 1, 4, "_0") gives eaMenuItemMPar1_0 to eaMenuItemMPar4_0. An
// empty list results when first > last.
QStringList range(const char* prefix, int first, int last, const char* suffix = "") {
    QStringList keys;
    for (int n = first; n <= last; ++n) {
        keys << QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
    }
    return keys;
}

QStringList list(std::initializer_list<const char*> keys) {
    QStringList result;
    for (const char* k : keys) result << QString::fromLatin1(k);
    return result;
}

// A key may sit in several groups (eaCountPar_14 is in three). It is then checked once per group,
// and each failure names the group that needs it.
std::vector<KeyGroup> keyGroups() {
    return {
        {"object map, platform 5", P5,
         list({"raNrOfSamples",  "raPart",      "raSerialNr",     "raLampOnTime",  "raLampOffTime",
               "raOld_0",        "raOld_1",     "raAct_0",        "raAct_1",       "raFrac_0",
               "raFrac_1",       "raZero_0",    "raZero_1",       "raSpan_0",      "raSpan_1",
               "raAmpHigh_0",    "raAmpHigh_1", "raAmpLow_0",     "raAmpLow_1",    "raDetectorTemp",
               "raTz_1",         "raTs",        "raABC_PERIOD_1", "raABC_TIME1_1", "raABC_Sample_1",
               "raABC_Target_1", "raABC_Frac_1"})},
        {"object map, platforms 7 and 8", P78,
         list({"eaSensorID_0",
               "eaLampOn",
               "eaLampOff",
               "eaPart",
               "eaSerialNr",
               "eaEEPROM_size",
               "eaCommunication_option_/_LON",
               "eaSpaceTemp_sensor",
               "eaProbe_CO2_batch",
               "eaProbe_CO2_range",
               "eaCO2_sensor_nr",
               "eaExtra_probe",
               "eaTop_terminal_block",
               "eaBottom_jumper_block",
               "eaDisplay_And_Push_Buttons",
               "eaBox",
               "eaProcVer",
               "eaStartAlgNr",
               "eaStartAlgParamLow",
               "eaStartAlgParamHigh",
               "raChanStat_5",
               "eaoosPar_5",
               "raChan_Disable_5",
               "eabPar_8",
               "raFracXcurr",
               "raFracXDyn",
               "raFracXflags",
               "eaFracXset",
               "eaFracXdynamic",
               "eaFracXflags",
               "eawPar_7",
               "eabPar_9",
               "eawPar_9",
               "eaNchan",
               "eaABC_Period_0",
               "eaABC_FracLimit_0",
               "eaABC_FracCorrLimit_0",
               "eaABC_Target_0",
               "eaABC_Sample_0",
               "eaABC_Time_0",
               "raABC_Sample_0",
               "raChanStat_0_Low",
               "raChanStat_0_High",
               "raChanStat_1_Low",
               "raChanStat_1_High",
               "eaCountPar_14",
               "raChan_4",
               "raChan_5",
               "raChan_6",
               "raChan_14",
               "raChan_15"}) +
             range("eaHeaderAlgNr_", 0, 5) + range("eaHeaderAlgParamLow_", 0, 5) +
             range("eaHeaderAlgParamHigh_", 0, 5) + range("eaState0AlgNr_", 7, 29) +
             range("eaState0AlgParamLow_", 7, 29) + range("eaState0AlgParamHigh_", 7, 29) +
             range("eaState1AlgNr_", 30, 33) + range("eaState1AlgParamLow_", 30, 33) +
             range("eaState1AlgParamHigh_", 30, 33) + range("eaState2AlgNr_", 34, 41) +
             range("eaState2AlgParamLow_", 34, 41) + range("eaState2AlgParamHigh_", 34, 41) +
             range("raChan_", 0, 15) + range("raRegData_", 0, 15) + range("eaTable2_", 0, 16) +
             range("eaCaseChannelDiv_", 0, 15) + range("eaCaseChannelDec_", 0, 15) +
             range("eaCaseChannelUnit_", 0, 15) + range("eaCaseChannelKey_", 0, 15) +
             range("eaCaseRegDiv_", 0, 15) + range("eaCaseRegDec_", 0, 15) +
             range("eaCaseRegUnit_", 0, 15) + range("eaCaseRegKey_", 0, 15) +
             range("eaCaseReg_", 0, 15) + range("eaTable0_", 0, 16) + range("eaTable1_", 0, 16) +
             range("eaTable3_", 0, 16) + range("eaTable4_", 0, 16)},
        {"object map, platform 7", P7, list({"raLow", "raHIGH"})},
        {"object map, platform 8 over Modbus", P8,
         list({"miIR_0", "mhHR_16", "mhHR_17", "mhHR_18"}) + range("miIR_", 6, 10) +
             range("miIR_", 21, 25)},
        {"calibration", P78,
         list({"eaSpaceTemp_sensor", "eaExtra_probe", "raChan_4", "raChan_6", "raChan_7",
               "raChan_13", "raRegData_4", "eaRegPar1_4", "eaRegPar1_5", "eawPar_2", "eawPar_3"}) +
             range("eaCaseChannel_", 0, 15)},
        {"logger decoding", P78,
         list({"eaCountPar_14", "raRegStat_10"}) + range("eaLoggBufferPtr_", 0, 3) +
             range("eaLoggBufferSize_", 0, 3)},
        {"identification and central-unit windows", P8,
         list({"eaUserInfo_28",
               "eaUserInfo_29",
               "eaCaseChannel_4",
               "eaCaseChannel_5",
               "eaCaseChannel_8",
               "eaCaseChannel_9",
               "eaCaseChannel_11",
               "eaCaseChannelUnit_4",
               "eaCaseChannelUnit_9",
               "eawPar_1",
               "eawPar_2",
               "eawPar_3",
               "eaCountPar_9",
               "eaCountPar_10",
               "eaCountPar_11",
               "eaCountPar_14",
               "raChan_4",
               "raChan_5",
               "raChan_8",
               "raChan_9",
               "raChan_11",
               "raChanStat_4",
               "raChanStat_5",
               "raChanStat_8",
               "raChanStat_9",
               "raChanStat_11",
               "raRegStat_4",
               "raRegStat_5",
               "raRegStat_6",
               "raRegStat_7",
               "raRegStat_13",
               "raGenStat_8",
               "eaState0Alg_21",
               "eaState0Alg_22",
               "eaState0Alg_25",
               "eaLoggBufferSize_0"}) +
             range("eaMenuItemMPar", 1, 4, "_0") + range("eaMenuItemMPar", 1, 4, "_1") +
             range("eaRegPar0_", 4, 8) + range("eaRegPar1_", 4, 8) + range("eaTable3_", 0, 16) +
             list({"miIR_6",  "miIR_7",  "miIR_9",  "miIR_11", "miIR_13", "miIR_16", "miIR_17",
                   "miIR_18", "miIR_19", "mhHR_11", "mhHR_12", "mhHR_13", "mhHR_20", "mhHR_21",
                   "mhHR_23", "mhHR_24", "mhHR_26", "mhHR_27", "mhHR_29", "mhHR_30"})},
    };
}

class MapKeysTest : public ArrayLevelTest {
protected:
    // The map of a device with every block, built online; platform 8 over
    // Modbus.
    void buildFor(int platform) {
        gOnLine = true;
        // The protocol must be set before Generate: only a flash map built under voMB holds the
        // miIR_ and mhHR_ keys of the Modbus group.
        gProtokoll = platform == P8 ? voMB : voVO;
        if (platform == P5) {
            // Platform 5 needs only the part byte and size code 0; its map is RAM cells and reads
            // no EEPROM image.
            identify(kPartP5, 0);
        } else {
            fill(DeviceFixture::complete(platform == P7 ? kPartP7 : kPartP8));
        }
        level->Generate();
    }
};

TEST_F(MapKeysTest, EveryKeyOfTheOtherSubsystemsResolvesOnItsPlatforms) {
    for (const int platform : {P5, P7, P8}) {
        // Each pass starts from a new image and level. The first SetUp repeats the fixture's own,
        // and the framework's TearDown runs once more after the loop.
        SetUp();
        buildFor(platform);
        int checked = 0;
        for (const KeyGroup& g : keyGroups()) {
            // Groups whose mask lacks this platform's bit are skipped, e.g. every P78 group on the
            // P5 pass.
            if (!(g.platforms & platform)) continue;
            for (const QString& key : g.keys) {
                EXPECT_TRUE(has(key))
                    << g.user << ": " << key.toStdString() << " on platform bit " << platform;
                ++checked;
            }
        }
        // Guards against a pass that checks nothing. The P5 group alone holds 27 keys, so every
        // platform must select at least one group.
        EXPECT_GT(checked, 25);
        TearDown();
    }
}

TEST_F(MapKeysTest, KeysThatNoMapHolds) {
    // The object map names bit cells of the measurement status that the map
    // never built; the analogue-output calibration map is never built.
    buildFor(P8);
    // raLow is held by the platform-7 map only; the flash map names its cells raLow_0 and up, so
    // the P8 build must not resolve it.
    for (const QString& key : range("raChanStat_5_", 0, 3) + list({"eaOutBase_0", "raLow"})) {
        EXPECT_FALSE(has(key)) << key.toStdString();
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
