/*
 * Checks the maps clsArrayLevel::Generate builds from a filled image for platform 7 (kPartP7), for
 * the flash part (kPartP8) and for platform 5. It covers cell addresses, sizes, masks and byte
 * order, the order and parentage of sections, and node counts. It also covers which sections an
 * erased base pointer drops, the menu and logger layouts, and how cells compose and write back
 * image bytes. Tests that build more than once make a new level and call image->Clear() before
 * each further build.
 */
#include "ArrayLevelTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// Maps built from a filled memory image. Online, the image has no port
// behind it: a build that reached for the device would fail, so every build
// here also shows that the builders read only what the image holds.
class PlatformMapTest : public ArrayLevelTest {
protected:
    // gOnLine and gProtokoll are set before Generate because the build depends on them; changing
    // them afterwards leaves the built map unchanged.
    void build(const DeviceFixture& f, bool online = true, voProtokoll protocol = voVO) {
        gOnLine = online;
        gProtokoll = protocol;
        fill(f);
        level->Generate();
    }
    void buildP7(bool online = true) { build(DeviceFixture::complete(kPartP7), online); }
    // Unlike buildP7, which always uses voVO, the flash build defaults to Modbus, so its map has
    // the eaModBus branch.
    void buildFlash(bool online = true, voProtokoll protocol = voMB) {
        build(DeviceFixture::complete(kPartP8), online, protocol);
    }
    int count(const char* key) { return countNodes(*node(QString::fromLatin1(key))); }
    QStringList childKeys(const std::shared_ptr<voArrayNodes>& nodes) {
        QStringList keys;
        for (const auto& n : *nodes) keys << n->Key();
        return keys;
    }
    // Only direct children, in the order the map holds them.
    QStringList childKeys(const char* key) {
        return childKeys(node(QString::fromLatin1(key))->Nodes());
    }
    QString parentOf(const char* key) {
        QString parent;
        // The two-argument GetNode also hands back the key of the node's parent; a top-level
        // section reports eaEEPROM.
        level->GetNode(QString::fromLatin1(key), parent);
        return parent;
    }
};

// order is what ByteOrder returns: 1 for eaSerialNr, whose bytes compose least significant first.
// mask 0 means the whole cell.
struct Cell {
    const char* key;
    int32_t adr;
    int32_t bytes;
    uint8_t memType;
    uint8_t order;
    int32_t mask;
};

// A key the map lacks makes GetNode throw, which ends the test at that cell. SCOPED_TRACE names
// the map and key in every failure.
void expectCells(clsArrayLevel& level, std::initializer_list<Cell> cells, const char* map) {
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(map) + " " + c.key);
        const auto n = level.GetNode(QString::fromLatin1(c.key));
        EXPECT_EQ(n->Adr(), c.adr);
        EXPECT_EQ(n->NrOfBytes(), c.bytes);
        EXPECT_EQ(n->MemType(), c.memType);
        EXPECT_EQ(n->ByteOrder(), c.order);
        EXPECT_EQ(n->AdrMask(), c.mask);
    }
}

constexpr uint8_t EE = voEEPROM;
constexpr uint8_t RA = voRAM;

// On an 8192-byte EEPROM, with Ba_ADS_CODE 4096, Ba_TABLE 0x300, Ba_MENU
// 0x400 (8-byte items after the header), Ba_RANGE_PAR 0x500, Ba_UserInfo 4160
// and the logger records at -2048.
const std::initializer_list<Cell> kCellsOfBothMaps = {
    {"eaSensorID_0", 16, 1, EE, 0, 0},
    {"eaLampOff", 8158, 2, EE, 0, 0},
    {"eaSerialNr", 8166, 3, EE, 1, 0},
    {"eaEEPROM_size", 8169, 1, EE, 0, 0x0F},
    {"eaCommunication_option_/_LON", 8169, 1, EE, 0, 0xF0},
    {"eaBox", 8175, 1, EE, 0, 0xF0},
    {"eaBa_ADS_CODE", 8176, 2, EE, 0, 0},
    {"eaBa_TWAarray", 8186, 2, EE, 0, 0},
    {"eaServiceInfo_3", 8191, 1, EE, 0, 0},
    {"eaStartAlg", 8056, 2, EE, 0, 0},
    {"eaStartAlgNr", 8056, 1, EE, 0, 0},
    {"eaHeaderAlg_0", 8058, 2, EE, 0, 0},
    {"eaHeaderAlgParamHigh_2", 8063, 1, EE, 0, 0xF0},
    {"eaState0Alg_7", 8070, 2, EE, 0, 0},
    {"eaState1AlgParamLow_30", 8117, 1, EE, 0, 0x0F},
    {"eaState2Alg_41", 8138, 2, EE, 0, 0},
    {"eaADS_Code_0", 4096, 1, EE, 0, 0},
    {"eaADS_Code_44", 4140, 1, EE, 0, 0},
    {"eaFracXdynamic", 8161, 1, EE, 0, 0x80},
    {"eaFracYflags", 8162, 1, EE, 0, 0x70},
    {"eaNCHAN", 8165, 1, EE, 0, 0},
    {"eaNCHAN_3", 8165, 1, EE, 0, 0x08},
    {"eaNCHAN_7", 8165, 1, EE, 0, 0x80},
    {"eaABC_Period_1", 8141, 1, EE, 0, 0},
    {"eaABC_FracLimit_1", 8143, 1, EE, 0, 0xC0},
    {"eaABC_FracCorrLimit_0", 8142, 1, EE, 0, 0x3F},
    {"eaABC_Target_1", 8146, 2, EE, 0, 0},
    {"eaABC_Sample_1", 20, 2, EE, 0, 0},
    {"eaABC_Time_1", 23, 1, EE, 0, 0},
    {"eaCaseReg_3", 7947, 1, EE, 0, 0},
    {"eaCaseRegUnit_3", 7947, 1, EE, 0, 0x1C},
    {"eaCaseChannelDiv_5", 7965, 1, EE, 0, 0x60},
    {"eaCaseChannelKey_15", 7975, 1, EE, 0, 0x80},
    {"eaEventMI_2", 7978, 1, EE, 0, 0x0F},
    {"eaMenuItemsHeader_LEDAckBatNr", 0x402, 1, EE, 0, 0},
    {"eaMenuItemsHeaderByte_15", 0x40F, 1, EE, 0, 0},
    {"eaMenuItemMPar1_0", 0x411, 1, EE, 0, 0},
    {"eaMenuItemButDblMI_15", 0x400 + 16 + 120 + 7, 1, EE, 0, 0x0F},
    {"eaHWOutConfig_7", 7927, 1, EE, 0, 0},
    {"eawPar_7", 14, 2, EE, 0, 0},
    {"eawPar_9", 7930, 2, EE, 0, 0},
    {"eabPar_8", 8048, 1, EE, 0, 0},
    {"eaAdjustPar_15", 162, 2, EE, 0, 0},
    {"eaCountPar_14", 8044, 2, EE, 0, 0},
    {"eaTable2_3", 842, 2, EE, 0, 0},
    {"eaTable4_16", 0x300 + 136 + 32, 2, EE, 0, 0},
    {"eaRegPar0_0", 28, 2, EE, 0, 0},
    {"eaRegPar2_15", 8192 - 162, 2, EE, 0, 0},
    {"eaMode_PAR_1", 8157, 1, EE, 0, 0},
    {"eaRangeParMax_15", 0x500 + 2 + 60, 2, EE, 0, 0},
    {"eaoosPar_5", 110, 2, EE, 0, 0},
    {"eabcntrl_5", 26, 1, EE, 0, 0xF0},
    {"eabcntrl_8", 7980, 1, EE, 0, 0x0F},
    {"eabcntrl_15", 7983, 1, EE, 0, 0xF0},
    {"eaUserInfo_0", 4160, 1, EE, 0, 0},
    {"eaUserInfo_28", 4188, 1, EE, 0, 0},
    {"eaLoggBufferSize_0", 6144, 2, EE, 0, 0},
    {"eaLoggBufferPtr_3", 6172, 2, EE, 0, 0},
    {"eaLoggItem_0-2", 1004, 2, EE, 0, 0},
    {"eaLoggItem_2-9", 3018, 2, EE, 0, 0},
    {"raPart", 65, 1, RA, 0, 0},
    {"raFlags", 47, 0, RA, 0, 0},
    {"raChan_15", 42, 2, RA, 0, 0},
    {"raChanStat_9", 356, 1, RA, 0, 0xF0},
    {"raChanStat_9_High", 356, 1, RA, 0, 0xC0},
    {"raRegStat_10", 365, 1, RA, 0, 0x0F},
    {"raGenStat_8", 380, 1, RA, 0, 0x0F},
    {"raChan_Disable_9", 377, 1, RA, 0, 0x02},
    {"raChan_Disable_12", 377, 1, RA, 0, 0x10},
    {"raSensorID(1)", 337, 1, RA, 0, 0},
    {"raHdata_15", 330, 2, RA, 0, 0},
    {"raW2_2", 266, 2, RA, 0, 0},
    {"raFracXDyn", 63, 1, RA, 0, 0x80},
};

TEST_F(PlatformMapTest, CellsOfThePlatform7Map) {
    buildP7();
    expectCells(*level, kCellsOfBothMaps, "P7");
    // These RAM cells are unique to the platform-7 map; the flash map has raLow_0 to raHigh_7 at
    // 1296 and up instead.
    expectCells(*level, {{"raLow", 342, 2, RA, 0, 0}, {"raHIGH", 344, 2, RA, 0, 0}}, "P7");
    for (const char* absent : {"eaMSPhase0_0", "eaMeasurement_Structure", "raLow_0",
                               "eaIR_Amplitude_0", "eaABC_FracLimit", "miIR_6", "eaModBus"}) {
        EXPECT_FALSE(has(QString::fromLatin1(absent))) << absent;
    }
}

TEST_F(PlatformMapTest, CellsOfTheFlashMap) {
    buildFlash();
    expectCells(*level, kCellsOfBothMaps, "Flash");
    // Modbus register n lies at byte 2n, two bytes wide. A coil or discrete input k lies in
    // register k / 16 with mask 1 << (k % 16): coil 17 is register 1 (byte 2) with mask 0x0002,
    // and input 511 is register 31 (byte 62) with mask 0x8000. Zero-byte entries such as
    // eaIR_Amplitude_3 only group other nodes.
    expectCells(*level,
                {
                    {"eaMSHTypePfStructure", 7884, 1, EE, 0, 0},
                    {"eaMSPhase0_0", 7888, 1, EE, 0, 0},
                    {"eaPhase0_4", 7892, 1, EE, 0, 0},
                    {"eaMSPhase1_0", 7896, 1, EE, 0, 0},
                    {"eaMSPhase3_7", 7919, 1, EE, 0, 0},
                    {"raLow_0", 1296, 2, RA, 0, 0},
                    {"raHigh_7", 1326, 2, RA, 0, 0},
                    {"eaIR_Amplitude_3", 0, 0, EE, 0, 0},
                    {"miIR_6", 12, 2, voMBIR, 0, 0},
                    {"mhHR_16", 32, 2, voMBHR, 0, 0},
                    {"mhHR_31", 62, 2, voMBHR, 0, 0},
                    {"mhCI_17", 2, 2, voMBHR, 0, 0x0002},
                    {"miDI_511", 62, 2, voMBIR, 0, 0x8000},
                },
                "Flash");
    for (const char* absent :
         {"raLow", "raHIGH", "eaABC_Frac", "eaLoggers", "eaMSPhase0_4", "mhHR_32", "eaCoils_0"}) {
        EXPECT_FALSE(has(QString::fromLatin1(absent))) << absent;
    }
}

TEST_F(PlatformMapTest, TopLevelAndEEPROMSectionsInBuildOrder) {
    buildP7();
    // Child order is the order the builder appended sections, so a reordered build shows up here.
    EXPECT_EQ(childKeys(level->Nodes()), (QStringList{"eaEEPROM", "raRAM"}));
    EXPECT_EQ(childKeys("eaEEPROM"),
              (QStringList{"eaSys", "eaADS_PTR", "eaADS_Code", "eamClc", "eaCase", "eaMenu",
                           "eaHWOutConfig", "eawPar", "eabPar", "eaAdjustPar", "eaCountPar",
                           "eaTables", "eaRegPar", "eaTGSAconfig", "eaRangePar", "eaoosPar",
                           "eabcntrl", "eaUserInfo", "eaLoggers"}));
    EXPECT_EQ(childKeys("raRAM"),
              (QStringList{"raSys", "raADS", "ramClc", "raMenu", "raChan", "raChanStat", "raHdata",
                           "raHDataStat", "raRegData", "raRegStat", "raGenStat"}));

    level->Clear();
    // fill writes every byte of the 8192-byte EEPROM and sets the part again, so no P7 byte
    // lingers after Clear and a new build.
    buildFlash();
    EXPECT_EQ(childKeys(level->Nodes()), (QStringList{"eaEEPROM", "raRAM", "eaModBus"}));
    const QStringList eeprom = childKeys("eaEEPROM");
    EXPECT_EQ(eeprom.mid(eeprom.size() - 3),
              (QStringList{"eaUserInfo", "eaLoggPar", "eaLoggChannels"}));
    EXPECT_EQ(childKeys("eaSys"), (QStringList{"eaSensorID", "eaMeasurement_Structure", "eaLampOff",
                                               "eaLampOn", "eaPart", "eaErrorMask", "eaSerialNr",
                                               "eaProductID", "eaBaseAdresses", "eaServiceInfo"}));
}

TEST_F(PlatformMapTest, WhereTheTwoMapsHangTheSameCellsDifferently) {
    buildP7();
    EXPECT_EQ(parentOf("eaStartAlgNr"), QStringLiteral("eaADS_PTR"));
    EXPECT_EQ(parentOf("eaABC_Frac_0"), QStringLiteral("eaABC_Frac"));
    EXPECT_EQ(parentOf("eaLoggPar"), QStringLiteral("eaLoggers"));
    // In the P7 map eaStartAlg is a leaf and its fields hang under eaADS_PTR; the flash map hangs
    // them under eaStartAlg itself.
    EXPECT_EQ(childKeys("eaStartAlg"), QStringList{});
    level->Clear();
    buildFlash();
    EXPECT_EQ(parentOf("eaStartAlgNr"), QStringLiteral("eaStartAlg"));
    EXPECT_EQ(parentOf("eaABC_Frac_0"), QStringLiteral("eaABC_FracLimit"));
    EXPECT_EQ(parentOf("eaLoggPar"), QStringLiteral("eaEEPROM"));
    EXPECT_EQ(childKeys("eaMSPhase2"),
              (QStringList{"eaMSPhase2_0", "eaMSPhase2_1", "eaMSPhase2_2", "eaMSPhase2_3",
                           "eaMSPhase2_4", "eaMSPhase2_5", "eaMSPhase2_6", "eaMSPhase2_7"}));
    // A node's Name can differ from its key: this reserved byte is named Reserved3.
    EXPECT_EQ(node(QStringLiteral("eaMSPhase2_3"))->Name(), QStringLiteral("Reserved3"));
}

TEST_F(PlatformMapTest, NodeCountsOfTheBranches) {
    struct Case {
        const char* what;
        uint8_t part;
        bool online;
        voProtokoll protocol;
        const char* key;
        int nodes;
    } cases[] = {
        {"P7 RAM online", kPartP7, true, voVO, "raRAM", 224},
        {"P7 RAM offline", kPartP7, false, voVO, "raRAM", 3},
        {"Flash RAM online", kPartP8, true, voMB, "raRAM", 246},
        {"Flash RAM offline", kPartP8, false, voMB, "raRAM", 3},
        {"Flash ModBus", kPartP8, true, voMB, "eaModBus", 1093},
        {"Flash ModBus offline", kPartP8, false, voMB, "eaModBus", 1093},
        {"P7 user info", kPartP7, true, voVO, "eaUserInfo", 157},
        {"Flash user info", kPartP8, true, voVO, "eaUserInfo", 157},
        // 27 and 26 nodes plus the entries 3 + 0 + 10 + 5.
        {"P7 loggers", kPartP7, true, voVO, "eaLoggers", 27 + 18},
        {"ADS_Code", kPartP8, true, voVO, "eaADS_Code", 46},
        {"Tables", kPartP8, true, voVO, "eaTables", 1 + 5 * 18},
        {"Case", kPartP7, true, voVO, "eaCase", 3 + 32 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh level for each case, so the map is built for that case's part, connection and
        // protocol, not reused.
        level = std::make_shared<clsArrayLevel>();
        image->Clear();
        build(DeviceFixture::complete(c.part), c.online, c.protocol);
        EXPECT_EQ(count(c.key), c.nodes);
    }
    level = std::make_shared<clsArrayLevel>();
    image->Clear();
    build(DeviceFixture::complete(kPartP8));
    // The flash map splits the loggers into eaLoggPar and eaLoggChannels: 26 nodes plus the
    // entries 3 + 0 + 10 + 5.
    EXPECT_EQ(count("eaLoggPar") + count("eaLoggChannels"), 26 + 18);
}

TEST_F(PlatformMapTest, ModbusBranchOnlyInAFlashMapBuiltForModbus) {
    buildFlash(true, voVO);
    EXPECT_FALSE(has(QStringLiteral("miIR_6")));
    gProtokoll = voMB;
    // gProtokoll changed after the build has no effect until Clear; the next lookup then builds
    // the map again under voMB.
    EXPECT_FALSE(has(QStringLiteral("miIR_6"))) << "the map is not built again";
    level->Clear();
    EXPECT_TRUE(has(QStringLiteral("miIR_6")));

    level = std::make_shared<clsArrayLevel>();
    // A platform-7 part gets no Modbus branch even under voMB. fill overwrites the whole image, so
    // no Clear is needed.
    build(DeviceFixture::complete(kPartP7), true, voMB);
    EXPECT_FALSE(has(QStringLiteral("miIR_6")));
}

TEST_F(PlatformMapTest, OfflineMapsHoldOnlyThePartByteOfRAM) {
    buildP7(false);
    EXPECT_EQ(childKeys("raRAM"), QStringList{"raSys"});
    EXPECT_EQ(childKeys("raSys"), QStringList{"raPart"});
    EXPECT_FALSE(has(QStringLiteral("raChan_5")));
    // The offline raPart still reads the image: the poked byte at RAM 65 is its value.
    poke(voRAM, 65, {kPartP7});
    EXPECT_EQ(node(QStringLiteral("raPart"))->Value(), kPartP7);
}

TEST_F(PlatformMapTest, SectionsOfAnErasedBasePointerAreLeftOut) {
    struct Case {
        // A pointer to a fixture member, so one loop erases each of the six base pointers in turn,
        // on both parts. The absent lists name both eaLoggers and eaLoggPar because P7 uses the
        // first and flash the second.
        uint16_t DeviceFixture::*pointer;
        std::initializer_list<const char*> absent;
        std::initializer_list<const char*> present;
    } cases[] = {
        {&DeviceFixture::baAdsCode, {"eaADS_Code", "eaADS_Code_0"}, {"eamClc", "eaState2Alg_41"}},
        {&DeviceFixture::baTable, {"eaTables", "eaTable2_0"}, {"eaRegPar_0", "eaMenuItem_0"}},
        {&DeviceFixture::baMenu,
         {"eaMenuItems", "eaMenuItem_0", "eaMenuItemsHeader"},
         {"eaMenu", "eaEvents", "eaEventMI_3", "eaTables"}},
        {&DeviceFixture::baRangePar,
         {"eaRangePar", "eaRangeParMin_0"},
         {"eaTable2_0", "eaoosPar_0", "eabcntrl_15"}},
        {&DeviceFixture::baUserInfo,
         {"eaUserInfo", "eaUserInfo_28"},
         {"eaLoggPar", "eaLoggItem_0-0"}},
        {&DeviceFixture::baTwaArray,
         {"eaLoggers", "eaLoggPar", "eaLoggChannels", "eaLoggBufferSize_0"},
         {"eaUserInfo_155", "raChan_0"}},
    };
    for (const Case& c : cases) {
        for (const uint8_t part : {kPartP7, kPartP8}) {
            DeviceFixture f = DeviceFixture::complete(part);
            f.*c.pointer = 0xFFFF;
            level = std::make_shared<clsArrayLevel>();
            image->Clear();
            build(f);
            for (const char* key : c.absent) {
                EXPECT_FALSE(has(QString::fromLatin1(key))) << key << " part " << int(part);
            }
            for (const char* key : c.present) {
                EXPECT_TRUE(has(QString::fromLatin1(key))) << key << " part " << int(part);
            }
        }
    }
}

// Cells of a section wrap at the EEPROM's end: from 8180 on 8192 bytes, cell 11 lies at 8191 and
// cell 12 at 8192 & 8191 = 0.
TEST_F(PlatformMapTest, AdsCodeAtPointerZeroAndWrappingAtTheTop) {
    DeviceFixture f = DeviceFixture::complete(kPartP8);
    f.baAdsCode = 0;
    build(f);
    EXPECT_EQ(node(QStringLiteral("eaADS_Code_0"))->Adr(), 0);
    level = std::make_shared<clsArrayLevel>();
    image->Clear();
    f.baAdsCode = 8180;
    build(f);
    EXPECT_EQ(node(QStringLiteral("eaADS_Code_11"))->Adr(), 8191);
    EXPECT_EQ(node(QStringLiteral("eaADS_Code_12"))->Adr(), 0);
}

TEST_F(PlatformMapTest, MenuLayoutByProcessorVersionAndHeaderByte) {
    // Processor version 0 takes an EEPROM other than 8 KiB, an erased last
    // byte and the word 0xFD80 at -12, which is where Ba_MENU stands.
    struct Case {
        const char* what;
        uint8_t part;
        int sizeCode;
        uint8_t lastByte;
        uint16_t menu;
        uint8_t menuNr;
        bool header;
        const char* item;  // a cell of the layout, or none
        int32_t offset;    // its address from M
        const char* absent;
    } cases[] = {
        {"P7 version 0", kPartP7, 4, 0xFF, 0xFD80, 2, false, "eaMenuItemMPar1_0", 1,
         "eaMenuItemsHeader"},
        {"P7 version 0, last item", kPartP7, 4, 0x00, 0xFD80, 2, false, "eaMenuItemButDblMI_15",
         127, "eaMenuItemShowBottom_0"},
        {"P7 version 1, 8-byte", kPartP7, 3, 1, 0x400, 1, true, "eaMenuItemMPar1_0", 17,
         "eaMenuItemShowBottom_0"},
        {"P7 version 1, 16-byte", kPartP7, 3, 1, 0x400, 2, true, "eaMenuItemShowBottom_3", 64,
         "eaMenuItemMPar1_0"},
        {"P7 version 2", kPartP7, 3, 2, 0x400, 1, false, nullptr, 0, "eaMenuItem_0"},
        {"Flash, 8-byte", kPartP8, 3, 0, 0x400, 1, true, "eaMenuItemButDblMI_15", 16 + 127,
         "eadPar1u_0"},
        {"Flash, 16-byte", kPartP8, 3, 0, 0x400, 2, true, "eaMenuDir_15", 16 + 240 + 13,
         "eaMenuItemMPar1_0"},
        {"Flash, no items", kPartP8, 3, 0, 0x400, 0, true, nullptr, 0, "eaMenuItem_0"},
        {"Flash, value 3", kPartP8, 3, 0, 0x400, 3, true, nullptr, 0, "eaMenuItem_0"},
    };
    // menuNr picks the layout: 1 for 8-byte items, 2 for 16-byte items, and 0 or 3 for no items.
    // In the version-0 case, 0xFD80 + 1 masked to 16384 bytes gives 64897 & 16383 = 15745, with no
    // 16-byte header in front.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceFixture f = DeviceFixture::complete(c.part);
        f.sizeCode = c.sizeCode;
        // The size code changes per case, so the logger records are moved too, e.g. 16384 - 2048 =
        // 14336 for size code 4.
        f.baTwaArray = static_cast<uint16_t>(f.eepromSize() - 2048);
        f.lastByte = c.lastByte;
        f.baMenu = c.menu;
        f.menuNr = c.menuNr;
        level = std::make_shared<clsArrayLevel>();
        image->Clear();
        build(f);
        EXPECT_TRUE(has(QStringLiteral("eaMenuItems")));
        EXPECT_EQ(has(QStringLiteral("eaMenuItemsHeader_MenuNr")), c.header);
        if (c.item) {
            EXPECT_EQ(node(QString::fromLatin1(c.item))->Adr(),
                      (c.menu + c.offset) & (f.eepromSize() - 1));
        } else {
            // Without a layout, eaMenuItems still exists but has no eaMenuItem_ children.
            EXPECT_EQ(childKeys("eaMenuItems").filter(QStringLiteral("eaMenuItem_")).size(), 0);
        }
        EXPECT_FALSE(has(QString::fromLatin1(c.absent)));
    }
}

TEST_F(PlatformMapTest, LoggerEntriesFollowTheRecordsReadWhileBuilding) {
    DeviceFixture f = DeviceFixture::complete(kPartP7);
    f.loggers[0] = {3, 1000};
    f.loggers[1] = {65535, 2000};
    f.loggers[2] = {10, 65530};
    // Size 65535 in logger 1 and 5000 two-byte entries (10000 bytes) in logger 3 both leave their
    // channel empty.
    f.loggers[3] = {5000, 0};  // more entries than an 8 KiB EEPROM holds
    build(f);
    EXPECT_EQ(childKeys("eaLoggChannel_0"),
              (QStringList{"eaLoggItem_0-0", "eaLoggItem_0-1", "eaLoggItem_0-2"}));
    EXPECT_EQ(childKeys("eaLoggChannel_1"), QStringList{});
    EXPECT_EQ(childKeys("eaLoggChannel_2").size(), 6) << "platform 7 stops at 65535";
    // Entry 5 of the buffer at 65530 lies at 65540, masked to 65540 & 8191 = 4.
    EXPECT_EQ(node(QStringLiteral("eaLoggItem_2-5"))->Adr(), 65540 & 8191);
    EXPECT_EQ(childKeys("eaLoggChannel_3"), QStringList{});

    level = std::make_shared<clsArrayLevel>();
    image->Clear();
    f.part = kPartP8;
    build(f);
    EXPECT_EQ(childKeys("eaLoggChannel_2").size(), 10) << "the flash map has no such stop";
    EXPECT_EQ(childKeys("eaLoggChannel_3"), QStringList{});
}

TEST_F(PlatformMapTest, LoggerRecordsAwayFromTheirUsualPlace) {
    DeviceFixture f = DeviceFixture::complete(kPartP8);
    f.baTwaArray = 5000;
    f.loggers[1] = {2, 6000};
    build(f);
    // Logger 1's record is 8 bytes past base 5000. Its item 1 is two bytes past buffer 6000.
    EXPECT_EQ(node(QStringLiteral("eaLoggBufferSize_1"))->Adr(), 5008);
    EXPECT_EQ(node(QStringLiteral("eaLoggItem_1-1"))->Adr(), 6002);
}

TEST_F(PlatformMapTest, AFullSizedBufferOfTheLargestEEPROM) {
    DeviceFixture f = DeviceFixture::complete(kPartP8);
    f.sizeCode = 5;  // 32768 bytes
    f.baTwaArray = static_cast<uint16_t>(f.eepromSize() - 2048);
    f.loggers[0] = {16384, 0};
    f.loggers[1] = {16385, 0};
    build(f);
    // 16384 two-byte entries fill the 32768 bytes exactly, so the last lies at 32766. A size of
    // 16385 would need 32770 bytes, so channel 1 gets none.
    EXPECT_EQ(node(QStringLiteral("eaLoggChannel_0"))->Nodes()->Count(), 16384);
    EXPECT_EQ(node(QStringLiteral("eaLoggItem_0-16383"))->Adr(), 32766);
    EXPECT_EQ(node(QStringLiteral("eaLoggChannel_1"))->Nodes()->Count(), 0);
}

TEST_F(PlatformMapTest, CellsComposeTheirBytes) {
    buildFlash();
    poke(voEEPROM, 8056, {0x23, 0x51});        // the start algorithm entry
    poke(voEEPROM, 8166, {0x39, 0x30, 0x00});  // serial number, least significant first
    poke(voEEPROM, 8158, {0x01, 0xF4});        // lamp off
    poke(voEEPROM, 8169, {0x53});
    poke(voEEPROM, 8165, {0x09});
    poke(voEEPROM, 8161, {0xD5});
    poke(voEEPROM, 8142, {0x8A});
    poke(voMBHR, 6, {0x80, 0x01});  // holding register 3
    struct Case {
        const char* key;
        int32_t value;
    } cases[] = {
        {"eaStartAlg", 9041},
        {"eaStartAlgNr", 35},
        {"eaStartAlgParamLow", 1},
        {"eaStartAlgParamHigh", 5},
        {"eaSerialNr", 12345},
        {"eaLampOff", 500},
        {"eaEEPROM_size", 3},
        {"eaCommunication_option_/_LON", 5},
        {"eaNCHAN", 9},
        {"eaNCHAN_0", 1},
        {"eaNCHAN_1", 0},
        {"eaNCHAN_3", 1},
        {"eaFracXset", 5},
        {"eaFracXflags", 5},
        {"eaFracXdynamic", 1},
        {"eaABC_FracLimit_0", 2},
        {"eaABC_FracCorrLimit_0", 10},
        {"mhHR_3", 32769},
        {"mhCI_48", 1},
        {"mhCI_49", 0},
        {"mhCI_63", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(node(QString::fromLatin1(c.key))->Value(), c.value) << c.key;

    // Coils 48 to 63 are the bits of holding register 3, so coil 50 sets bit 2: 0x8001 becomes
    // 0x8005.
    node(QStringLiteral("mhCI_50"))->setValue(1);
    EXPECT_EQ(node(QStringLiteral("mhHR_3"))->Value(), 0x8005);
}

TEST_F(PlatformMapTest, NibblesOfAStatusByteAreWrittenApart) {
    buildP7();
    poke(voRAM, 380, {0x5A});
    // Writing the low nibble keeps the high one: 0x5A becomes 0x52, and raGenStat_9 still reads 5.
    node(QStringLiteral("raGenStat_8"))->setValue(2);
    EXPECT_EQ(peek(voRAM, 380), 0x52);
    EXPECT_EQ(node(QStringLiteral("raGenStat_9"))->Value(), 5);
    EXPECT_EQ(childKeys("raGenStat_4"), QStringList{});
    EXPECT_EQ(childKeys("raChanStat_5"), (QStringList{"raChanStat_5_Low", "raChanStat_5_High"}));
}

class Platform5MapTest : public PlatformMapTest {};

// A fresh level for each case, built from the part byte alone; the count and the cells must match
// for every connection and protocol.
TEST_F(Platform5MapTest, SameRAMCellsWhateverTheConnection) {
    struct Case {
        bool online;
        voProtokoll protocol;
    } cases[] = {{true, voVO}, {false, voVO}, {true, voMB}, {false, voMB}};
    for (const Case& c : cases) {
        level = std::make_shared<clsArrayLevel>();
        gOnLine = c.online;
        gProtokoll = c.protocol;
        identify(kPartP5, 0);
        EXPECT_EQ(countNodes(*level->Nodes()), 67);
        expectCells(*level,
                    {
                        {"raNrOfSamples", 64, 1, RA, 0, 0},
                        {"raLampOffTime", 36, 2, RA, 0, 0},
                        {"raOld_3", 74, 2, RA, 0, 0},
                        {"raFrac_2", 61, 1, RA, 0, 0x07},
                        {"raAmpLow_3", 288, 2, RA, 0, 0},
                        {"raTz_0", 363, 1, RA, 0, 0},
                        {"raTs", 330, 1, RA, 0, 0},
                        {"raABC_Frac_1", 347, 1, RA, 0, 0},
                        {"raABC_Sample_1", 344, 2, RA, 0, 0},
                        {"eaRAM", 0, 0, EE, 0, 0},
                    },
                    "P5");
        int eepromCells = 0;
        forEachNode(*level->Nodes(), [&](const voArrayNode& n) {
            if (n.MemType() == voEEPROM && n.NrOfBytes() > 0) ++eepromCells;
        });
        // eaRAM is of EEPROM type but zero bytes wide, so the platform-5 map holds no EEPROM cell
        // with bytes.
        EXPECT_EQ(eepromCells, 0);
    }
}

TEST_F(Platform5MapTest, CellsThatShareAByte) {
    identify(kPartP5, 0);
    EXPECT_EQ(childKeys("raTs"), QStringList{"eaABC"});
    // raABC_PERIOD_1 and raABC_TIME1_0 share a byte, so a write through one reads back through the
    // other.
    node(QStringLiteral("raABC_PERIOD_1"))->setValue(0x12);
    EXPECT_EQ(node(QStringLiteral("raABC_TIME1_0"))->Value(), 0x12);
    // Reading the zero-byte eaRAM raises VbError 1105.
    EXPECT_VB_ERROR(node(QStringLiteral("eaRAM"))->Value(), 1105);
}

}  // namespace
}  // namespace MEMLINK_NS::test
