/*
 * Checks the object trees built for emulated devices of platforms 5, 7 and 8 against fixture
 * listings and node counts, both online and offline. treeOf builds each tree through a fresh
 * connection. For an offline tree it builds once online, then disconnects and clears the level so
 * the next Nodes call builds again. without, isSubsequence and holds compare listings and look up
 * keys in one level. Platform 8 results depend on VENTORA_IS_LEGACY_BUILD, which has no space
 * groups.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EmulatedDevice.h"
#include "TreeListing.h"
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

// The tree of a device, built online or offline. An offline tree is built
// by a connection that was online once, so that its memory image holds the
// cells the builders read, and then went offline.
std::shared_ptr<voObjectNodes> treeOf(EmulatedDevice& device, bool online = true,
                                      bool modbus = false) {
    const auto link = modbus ? device.connectAsModbus() : device.connect();
    // Clear is needed because the level keeps the tree it built (the setNodes test shows Nodes
    // returning the same collection). Without it the final Nodes call would return the online
    // tree.
    if (!online) {
        link->ObjectLevel()->Nodes();
        link->DisConnect();
        link->ObjectLevel()->Clear();
    }
    return link->ObjectLevel()->Nodes();
}

// The listing of the fuller tree without the lines of the given keys (and,
// for the platform-8 space groups, without their values).
QStringList without(QStringList lines, const QStringList& keys) {
    lines.removeIf([&](const QString& line) {
        // The key is the first space-separated word once the indentation is trimmed. So a line
        // like "  foSpaceTemp | ..." matches "foSpaceTemp" at any depth.
        const QString key = line.trimmed().section(QLatin1Char(' '), 0, 0);
        return keys.contains(key);
    });
    return lines;
}

// Every line of the smaller listing stands in the larger one, in the same order.
bool isSubsequence(const QStringList& smaller, const QStringList& larger) {
    qsizetype at = 0;
    for (const QString& line : smaller) {
        while (at < larger.size() && larger[at] != line) ++at;
        if (at == larger.size()) return false;
        ++at;
    }
    return true;
}

// Only the given level is searched, not its children, and keys are compared exactly with QString
// equality.
bool holds(const voObjectNodes& nodes, const QString& key) {
    for (const auto& node : nodes) {
        if (node->Key() == key) return true;
    }
    return false;
}

// These keys are removed from the platform-8 fixture for the legacy build, whose trees never hold
// the space groups.
const QStringList kSpaceGroups{"foSpaceTemp", "foSpaceTempValue", "foSpaceRH", "foSpaceRHValue"};

TEST(ObjectTree, Platform5IsAlwaysTheSame33Nodes) {
    EmulatedDevice device(5);
    const auto online = treeOf(device);
    EXPECT_EQ(treeListing(*online), fixtureListing("tree-p5.txt"));
    EXPECT_EQ(treeSize(*online), 33);
    EXPECT_EQ(online->Count(), 2);

    const auto offline = treeOf(device, false);
    EXPECT_EQ(treeListing(*offline), fixtureListing("tree-p5.txt"));

    // Item takes either a key or a 1-based position: Item(1) is the first child and Item(11) the
    // last of eleven.
    const auto co2 = online->Item("foAnalog_Inputs")->Nodes()->Item("foSpaceCO2")->Nodes();
    ASSERT_EQ(co2->Count(), 11);
    EXPECT_EQ(co2->Item(1)->Name(), "Old_CO2");
    EXPECT_EQ(co2->Item(11)->Key(), "foABC");
}

TEST(ObjectTree, Platform7OverTheSerialLineMatchesTheInProcessTree) {
    // The same platform is reached with the VoBus protocol over a pseudo-terminal, and it must
    // give the identical listing.
    EmulatedDevice device(7, emu::Protocol::VoBus, EmulatedDevice::Line::PseudoTerminal);
    EXPECT_EQ(treeListing(*treeOf(device)), fixtureListing("tree-p7.txt"));
}

TEST(ObjectTree, Platform7OnlineAndOffline) {
    EmulatedDevice device(7);
    const auto online = treeOf(device);
    const QStringList fixture = fixtureListing("tree-p7.txt");
    EXPECT_EQ(treeListing(*online), fixture);
    EXPECT_EQ(treeSize(*online), 258);

    const auto offline = treeOf(device, false);
    // The offline tree has 56 fewer nodes. The channel, register-data and output subtrees come out
    // empty, and some measurement children such as the filtration current are left out. What
    // remains keeps the online order.
    EXPECT_EQ(treeSize(*offline), 202);
    EXPECT_TRUE(isSubsequence(treeListing(*offline), fixture));
    EXPECT_EQ(offline->Item("foChannels")->Nodes()->Count(), 0);
    EXPECT_EQ(offline->Item("foRegData")->Nodes()->Count(), 0);
    const auto outputs = offline->Item("foOutputs")->Nodes();
    EXPECT_EQ(outputs->Count(), 4);
    for (const auto& output : *outputs) EXPECT_EQ(output->Nodes()->Count(), 0);
    const auto net = offline->Item("foMeasurements")->Nodes()->Item("foM0004_00_SpaceCO2Net_0");
    EXPECT_FALSE(holds(*net->Nodes(), "foDigital_Filtration_Current"));
    EXPECT_TRUE(holds(*net->Nodes(), "foDigital_Filtration_Setting"));
}

TEST(ObjectTree, Platform8WithModbusAndSpaceGroups) {
    EmulatedDevice device(8);
    // Sensor nibble 0 and probe 31 turn on both space groups, as the cases further down show.
    device.setEeprom(EmulatedDevice::kSpaceTempSensor, {0xF0});  // sensor code 0
    device.setEeprom(EmulatedDevice::kExtraProbe, {31});         // the RH probe
    const auto online = treeOf(device, true, true);
    const QStringList fixture = fixtureListing("tree-p8.txt");
    EXPECT_EQ(treeListing(*online),
              VENTORA_IS_LEGACY_BUILD ? without(fixture, kSpaceGroups) : fixture);
    // There are 256 tree nodes plus 57 Modbus nodes, and four space-group nodes outside the legacy
    // build.
    EXPECT_EQ(treeSize(*online), VENTORA_IS_LEGACY_BUILD ? 256 + 57 : 256 + 4 + 57);

    // Offline the groups lose their values; the Modbus section stays whole.
    const auto offline = treeOf(device, false, true);
    // Offline there are 202 tree nodes, the same 57 Modbus nodes, and the two group nodes without
    // their value children.
    EXPECT_EQ(treeSize(*offline), VENTORA_IS_LEGACY_BUILD ? 202 + 57 : 202 + 2 + 57);
}

// One platform-8 setup. The sensor code goes into the low nibble of the sensor byte, whose high
// nibble is forced to F. The probe byte is written as is, and the two flags say which groups must
// appear.
struct GroupCase {
    uint8_t sensorCode;
    uint8_t probeCode;
    bool spaceTemp;
    bool spaceRH;
};

TEST(ObjectTree, Platform8SpaceGroupsFollowTheProductCodes) {
    // Sensor code 15 gives no temperature group, while 0, 3 and 7 give one. Probes 31 and 64 give
    // an RH group, while 0, 15, 32 and 255 do not.
    const GroupCase cases[] = {
        {15, 255, false, false}, {0, 31, true, true}, {3, 64, true, true},
        {15, 32, false, false},  {7, 0, true, false}, {15, 15, false, false},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "sensor " << int(c.sensorCode) << " probe " << int(c.probeCode));
        // A fresh device is made on each pass so no byte from an earlier case carries over.
        EmulatedDevice device(8);
        device.setEeprom(EmulatedDevice::kSpaceTempSensor, {uint8_t(0xF0 | c.sensorCode)});
        device.setEeprom(EmulatedDevice::kExtraProbe, {c.probeCode});
        const auto tree = treeOf(device);
        const auto measurements = tree->Item("foMeasurements")->Nodes();
        EXPECT_EQ(holds(*measurements, "foSpaceTemp"), c.spaceTemp && !VENTORA_IS_LEGACY_BUILD);
        EXPECT_EQ(holds(*measurements, "foSpaceRH"), c.spaceRH && !VENTORA_IS_LEGACY_BUILD);
        // Each group adds itself and its value node, hence two nodes per group; each bool counts
        // as 0 or 1.
        EXPECT_EQ(treeSize(*tree),
                  256 + (VENTORA_IS_LEGACY_BUILD ? 0 : 2 * c.spaceTemp + 2 * c.spaceRH));
    }
}

}  // namespace
