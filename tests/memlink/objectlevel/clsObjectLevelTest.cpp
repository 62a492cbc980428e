/*
 * Exercises the object level that a connection's ObjectLevel returns, on emulated devices of
 * platforms 5 to 8. It covers which common nodes each tree holds online and offline, the
 * value-name lists attached to nodes, how lookups walk the tree and follow a caller's edits, and
 * how Clear and setNodes decide when a tree is built. Offline checks call DisConnect and then
 * Clear, so the next lookup builds the tree again without a live device.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EmulatedDevice.h"
#include "VbErrorAssertions.h"
#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voEnums.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace {
using namespace MEMLINK_NS;

// Which trees hold a common node: 'y' every tree, 'o' trees built online,
// '-' none.
struct CommonCase {
    // This is the common node number passed to CommonNode, and index selects a table point.
    int32_t node;
    int16_t index;
    // There is one presence column per platform; checkCommonNodes picks one through a member
    // pointer.
    char p5;
    char p7;
    char p8;
};

// Any other character, such as '-', expects no node.
bool expected(char presence, bool online) {
    return presence == 'y' || (presence == 'o' && online);
}

// On platform 5 the legacy build has a space temperature node, while newer builds have none.
const char kSpaceTempOnP5 =
    VENTORA_IS_LEGACY_BUILD ? 'y' : '-';  // "foTempValue" in the older build
// Platform 8's space groups exist only online and only outside the legacy build.
const char kSpaceGroupOnP8 = VENTORA_IS_LEGACY_BUILD ? '-' : 'o';

// Table points run from index 0 to 16. Indexes -1 and 17, like node numbers 18 and -1, must find
// nothing.
const CommonCase kCommonCases[] = {
    {SpaceTemp, 0, kSpaceTempOnP5, '-', kSpaceGroupOnP8},
    {SpaceCO2, 0, 'y', 'o', 'o'},
    {CO2Zero, 0, 'y', 'y', 'y'},
    {CO2Span, 0, 'y', 'y', 'y'},
    {CO2Tz, 0, 'y', 'y', 'y'},
    {CO2Ts, 0, 'y', 'y', 'y'},
    {CO2Old, 0, 'y', 'o', 'o'},
    {CO2ABCtarget, 0, '-', 'y', 'y'},
    {CO2FracCurr, 0, 'y', 'o', 'o'},
    {CO2FracSet, 0, '-', 'y', 'y'},
    {CO2FracDynSet, 0, '-', '-', '-'},
    {CO2High, 0, 'y', 'o', '-'},
    {CO2Low, 0, 'y', 'o', '-'},
    {CO2DetectorTemp, 0, 'y', 'o', 'o'},
    {CO2Table, 0, '-', 'y', 'y'},
    {CO2Table, 16, '-', 'y', 'y'},
    {CO2Table, -1, '-', '-', '-'},
    {CO2Table, 17, '-', '-', '-'},
    {LampOnTime, 0, 'y', 'y', 'y'},
    {LampOffTime, 0, 'y', 'y', 'y'},
    {17, 0, '-', '-', kSpaceGroupOnP8},  // SpaceRH; outside the older build's list
    {18, 0, '-', '-', '-'},
    {-1, 0, '-', '-', '-'},
};

// ASSERT stops this helper at the first row whose presence is wrong. A node that is found must
// carry the key that CommonNodeKey gives for the same number and index.
void checkCommonNodes(clsObjectLevel& level, char CommonCase::*column, bool online) {
    for (const CommonCase& c : kCommonCases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node << " index " << c.index);
        const auto node = level.CommonNode(c.node, c.index);
        ASSERT_EQ(bool(node), expected(c.*column, online));
        if (node) {
            EXPECT_EQ(node->Key(), clsObjectLevel::CommonNodeKey(c.node, c.index));
        }
    }
}

TEST(clsObjectLevel, CommonNodesOfEveryTree) {
    {
        EmulatedDevice device(5);
        const auto link = device.connect();
        checkCommonNodes(*link->ObjectLevel(), &CommonCase::p5, true);
        if (VENTORA_IS_LEGACY_BUILD) {
            EXPECT_EQ(link->ObjectLevel()->CommonNode(SpaceTemp)->Name(), "SpaceTemp value");
        }
    }
    {
        EmulatedDevice device(7);
        const auto link = device.connect();
        checkCommonNodes(*link->ObjectLevel(), &CommonCase::p7, true);
        EXPECT_EQ(link->ObjectLevel()->CommonNode(CO2Table, 16)->ArrayNodeKey(), "eaTable2_16");
        // Without an index, CommonNode uses index 0, here table point 0.
        EXPECT_EQ(link->ObjectLevel()->CommonNode(CO2Table)->ArrayNodeKey(), "eaTable2_0");
        // The same connection is taken offline, and Clear makes the level rebuild. The online-only
        // rows must then find nothing.
        link->DisConnect();
        link->ObjectLevel()->Clear();
        checkCommonNodes(*link->ObjectLevel(), &CommonCase::p7, false);
    }
    {
        EmulatedDevice device(8);
        // Sensor nibble 2 and probe 64 make both groups exist, so node 17 is present online.
        device.setEeprom(EmulatedDevice::kSpaceTempSensor, {0xF2});
        device.setEeprom(EmulatedDevice::kExtraProbe, {64});
        const auto link = device.connect();
        checkCommonNodes(*link->ObjectLevel(), &CommonCase::p8, true);
    }
}

TEST(clsObjectLevel, AlgorithmSlotsNameTheirAlgorithms) {
    EmulatedDevice device(7);
    const auto link = device.connect();
    const auto level = link->ObjectLevel();

    int lists = 0;
    // Walks the whole tree. Every node whose Enums()->ADSTree() is true must have 107 names and an
    // AlgNr array key, and every AlgNr node must have such a list.
    std::function<void(const voObjectNodes&)> visit = [&](const voObjectNodes& nodes) {
        for (const auto& node : nodes) {
            if (node->Enums()->ADSTree()) {
                ++lists;
                EXPECT_EQ(node->Enums()->Count(), 107) << node->Key().toStdString();
                EXPECT_TRUE(node->ArrayNodeKey().contains("AlgNr")) << node->Key().toStdString();
            } else if (node->ArrayNodeKey().contains("AlgNr")) {
                ADD_FAILURE() << node->Key().toStdString() << " has no algorithm names";
            }
            visit(*node->Nodes());
        }
    };
    visit(*level->Nodes());
    // Platform 7 has 42 such slots.
    EXPECT_EQ(lists, 42);

    const auto start = level->GetNode("foStartAlg");
    const auto names = start->Enums();
    // Names are looked up by "k" plus the algorithm number. Item also takes a 1-based position,
    // and the 107th entry holds value 126, the highest number listed.
    EXPECT_EQ(names->Item("k0")->Name(), "M0000_00_end");
    EXPECT_EQ(names->Item("k126")->Name(), "C0007_00_CO2nitrogenAZC");
    EXPECT_EQ(names->Item("k6")->Name(), "M0041_00_CO2withDynFrac2_Net");
    EXPECT_EQ(names->Item("k9")->Name(), "M0030_00_SpaceCO2Net_AZC");
    EXPECT_EQ(names->Item(107)->Value(), "126");
    // Numbers without an algorithm are missing from the list, and asking for them raises error 5.
    for (const char* missing : {"k30", "k62", "k85", "k101", "k119", "k127"}) {
        EXPECT_EQ(errorOf([&] { names->Item(missing); }), 5) << missing;
    }
    // The low parameter of the start slot gets no name list.
    EXPECT_EQ(level->GetNode("foStartAlgParamLow")->Enums()->Count(), 0);

    // The slot shows the name of the number the device holds, and takes a name.
    device.setCell("eaStartAlgNr", 6);
    // A number that has a name reads as that name, while one without, like 30, reads as the plain
    // number. Writing a name stores its number, here 9.
    EXPECT_EQ(start->Value(true), VbVariant("M0041_00_CO2withDynFrac2_Net"));
    device.setCell("eaStartAlgNr", 30);
    EXPECT_EQ(start->Value(true), VbVariant(30));
    start->setValue("M0030_00_SpaceCO2Net_AZC", true);
    EXPECT_EQ(device.cell("eaStartAlgNr"), 9);
}

TEST(clsObjectLevel, ValueNamesOfTheProductNodes) {
    EmulatedDevice device(8);
    device.setEeprom(EmulatedDevice::kExtraProbe, {255});
    const auto link = device.connect();
    const auto level = link->ObjectLevel();
    // The probe appears as foExtra_probe with seven names, and no foExtra_probe_code node is
    // built.
    EXPECT_FALSE(level->GetNode("foExtra_probe_code"));
    const auto probe = level->GetNode("foExtra_probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Enums()->Count(), 7);
    EXPECT_EQ(probe->Value(), VbVariant(" -not mounted"));
    EXPECT_EQ(level->GetNode("foErrorMask")->Enums()->Count(), 8);
    EXPECT_EQ(level->GetNode("foOutputMode3")->Enums()->Item("k2")->Name(), "100%");
    // With the sensor byte left as the device starts, the sensor reads as the name "No temp".
    EXPECT_EQ(level->GetNode("foSpaceTemp_sensor")->Value(), VbVariant("No temp"));
    EXPECT_EQ(level->GetNode("foBox")->Enums()->Count(), 5);
    EXPECT_EQ(level->GetNode("foSerialNr")->Enums()->Count(), 0);
}

TEST(clsObjectLevel, GetNodeFindsTheFirstMatchDepthFirst) {
    EmulatedDevice device(7);
    const auto link = device.connect();
    const auto level = link->ObjectLevel();
    // Lookup ignores case: FOCO2VALUE finds foCO2Value.
    EXPECT_EQ(level->GetNode("FOCO2VALUE")->ArrayNodeKey(), "raChan_5");
    EXPECT_EQ(level->GetNode("foDynamic_fraction_change_enable")->ArrayNodeKey(), "raFracXDyn");
    EXPECT_FALSE(level->GetNode("foNoSuchNode"));

    // Edits of the tree by a caller count at once.
    const auto logger = level->GetNode("foLogger");
    // The fifth argument gives the new node the duplicate key foCO2Value. The depth-first lookup
    // still returns the original in an earlier branch.
    logger->Nodes()->Add("Extra", "eaCountPar_13", "", "", "foCO2Value");
    EXPECT_EQ(level->GetNode("foCO2Value")->ArrayNodeKey(), "raChan_5");  // earlier branch wins
    // A child with no given key gets "fo" plus its name, here foLogger like its parent, and the
    // parent is met first.
    logger->Nodes()->Add("Logger");                                       // same key as its parent
    EXPECT_EQ(level->GetNode("foLogger"), logger);
    logger->Nodes()->Add("Late", "eaCountPar_12");
    EXPECT_EQ(level->GetNode("folate")->ArrayNodeKey(), "eaCountPar_12");
    logger->Nodes()->Remove("foLate");
    EXPECT_FALSE(level->GetNode("foLate"));
    // Once the original is renamed, the duplicate added under foLogger is the first foCO2Value
    // left.
    level->GetNode("foCO2Value")->setKey("foRenamed");
    EXPECT_EQ(level->GetNode("foCO2Value")->ArrayNodeKey(), "eaCountPar_13");
    EXPECT_EQ(level->GetNode("foRenamed")->ArrayNodeKey(), "raChan_5");

    // Offline the same lookups meet the EEPROM nodes, or nothing.
    link->DisConnect();
    link->ObjectLevel()->Clear();
    // The offline tree has no foCO2Value, and the fraction enable maps to eaFracXdynamic instead
    // of raFracXDyn.
    EXPECT_FALSE(level->GetNode("foCO2Value"));
    EXPECT_EQ(level->GetNode("foDynamic_fraction_change_enable")->ArrayNodeKey(), "eaFracXdynamic");
}

TEST(clsObjectLevel, ChannelUnitsComeFromTheCaseBytes) {
    EmulatedDevice device(7);
    // The case byte of channel 7, at kTop - 232 + 7, is set to 7 << 2, after which channel 7
    // reports an empty unit.
    device.setEeprom(EmulatedDevice::kTop - 232 + 7, {7 << 2});
    const auto link = device.connect();
    const auto level = link->ObjectLevel();
    EXPECT_EQ(level->GetChanUnit(5), "ppm");
    EXPECT_EQ(level->GetChanUnit(4), QString(QChar(0x00B0)) + "C");
    EXPECT_EQ(level->GetChanUnit(7), "");
    // Channel 16 raises 1110, the same not-found error number the table tests' reader throws.
    EXPECT_EQ(errorOf([&] { level->GetChanUnit(16); }), 1110);

    // Platform 5 answers without reading anything: offline, it still answers.
    EmulatedDevice p5(5);
    const auto sensor = p5.connect();
    EXPECT_EQ(sensor->Platform(), 5);
    sensor->DisConnect();
    EXPECT_EQ(sensor->ObjectLevel()->GetChanUnit(5), "");
}

TEST(clsObjectLevel, PlatformsWithoutATreeAndUnknownProducts) {
    {
        // Platform 6 has no tree: the root is empty, lookups and common nodes give null, the
        // channel unit is empty, and nothing throws.
        EmulatedDevice device(6);
        const auto link = device.connect();
        const auto level = link->ObjectLevel();
        EXPECT_EQ(level->Nodes()->Count(), 0);
        EXPECT_FALSE(level->GetNode("foSystem"));
        EXPECT_FALSE(level->CommonNode(CO2Zero));
        EXPECT_EQ(level->GetChanUnit(5), "");
    }
    {
        EmulatedDevice device(8);
        device.device().setRam(65, std::vector<uint8_t>{0});  // a family no platform claims
        const auto link = device.connect();
        const auto level = link->ObjectLevel();
        EXPECT_EQ(errorOf([&] { level->GetNode("foSystem"); }), 1205);  // the register map
        EXPECT_EQ(errorOf([&] { level->GetNode("foSystem"); }), 1205);  // the object level
        // A third lookup no longer throws and finds nothing; errorOf gives 0 when its body runs to
        // the end.
        EXPECT_EQ(errorOf([&] { EXPECT_FALSE(level->GetNode("foSystem")); }), 0);
    }
}

TEST(clsObjectLevel, CommonNodeOutsideTheListBuildsNothing) {
    // Library state is reset before and after, so this unconnected link starts fresh and leaves
    // nothing for later tests.
    resetLibraryState();
    ISensMem link;  // never connected: a build would fail on the first device read
    const auto level = link.ObjectLevel();
    // Numbers outside the common-node list return null without a build, so no device read happens.
    // A listed number such as CO2Zero needs the build and fails with 1100, the error for having no
    // connection.
    EXPECT_FALSE(level->CommonNode(18));
    EXPECT_FALSE(level->CommonNode(-1));
    if (VENTORA_IS_LEGACY_BUILD) {
        EXPECT_FALSE(level->CommonNode(17));
    }
    EXPECT_EQ(errorOf([&] { level->CommonNode(CO2Zero); }), 1100);
    resetLibraryState();
}

TEST(clsObjectLevel, ClearAndNodesSetControlTheBuild) {
    EmulatedDevice device(5);
    const auto link = device.connect();
    const auto level = link->ObjectLevel();

    // A collection set before the first build gets the tree after its own nodes.
    auto mine = std::make_shared<voObjectNodes>();
    // Mine keeps key foMine, and the built tree's two top nodes are appended after it, giving
    // three.
    mine->Add("Mine");
    level->setNodes(mine);
    EXPECT_EQ(level->Nodes(), mine);
    ASSERT_EQ(mine->Count(), 3);
    EXPECT_EQ(mine->Item(1)->Key(), "foMine");
    EXPECT_EQ(mine->Item(2)->Key(), "foSystem");

    // After Clear the tree is built afresh; nodes held from before still work.
    const auto before = level->GetNode("foCO2Value");
    // The cell changes before Clear; the old node then reads raw 5250 as 250, the same scaling as
    // in the values tests.
    device.setCell("raAct_1", 5250);
    level->Clear();
    const auto after = level->GetNode("foCO2Value");
    EXPECT_NE(before, after);
    EXPECT_EQ(level->Nodes()->Count(), 2);
    EXPECT_EQ(before->Value(true), VbVariant(250));

    // An empty root set after the build stays empty.
    level->setNodes(nullptr);
    EXPECT_EQ(level->Nodes()->Count(), 0);
    EXPECT_FALSE(level->GetNode("foCO2Value"));
}

}  // namespace
