/*
 * Reads and writes node values of the built trees of platforms 5, 7 and 8 in user units, then
 * checks the raw cells the emulated device holds. Each test builds the tree with Nodes first, then
 * changes device cells. Value(true) makes the read fetch the changed cell.
 */
#include <gtest/gtest.h>

#include "EmulatedDevice.h"
#include "memlink/link/ISensMem.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"

namespace {
using namespace MEMLINK_NS;

// Nodes of each tree read and written in user units against an emulated
// device: the raw values and bytes are what the device holds.

TEST(ObjectTreeValues, Platform5) {
    EmulatedDevice device(5);
    const auto link = device.connect();
    const auto level = link->ObjectLevel();
    level->Nodes();
    device.setCell("raAct_1", 5250);
    device.setCell("raLampOnTime", 50);
    device.setCell("raTz_1", 120);
    // Raw 5250 reads as 250, and writing 300 below gives raw 5300, so this node shows the raw cell
    // minus 5000.
    EXPECT_EQ(level->CommonNode(SpaceCO2)->Value(true), VbVariant(250));
    // Raw 50 shows as 200. On platform 8 below, writing 200 stores 50 as well.
    EXPECT_EQ(level->CommonNode(LampOnTime)->Value(true), VbVariant(200));
    EXPECT_EQ(level->CommonNode(CO2Tz)->Value(true), VbVariant(-7));

    level->CommonNode(SpaceCO2)->setValue(300, true);
    level->GetNode("foABC_PERIOD_CO2")->setValue(510, true);
    EXPECT_EQ(device.cell("raAct_1"), 5300);
    EXPECT_EQ(device.cell("raABC_PERIOD_1"), 2);
}

TEST(ObjectTreeValues, Platform7) {
    EmulatedDevice device(7);
    const auto link = device.connect();
    const auto level = link->ObjectLevel();
    level->Nodes();
    device.setCell("raChan_5", 812);
    EXPECT_EQ(level->CommonNode(SpaceCO2)->Value(true), VbVariant(812));
    EXPECT_EQ(level->CommonNode(CO2Table, 3)->Value(), VbVariant(3000));
    EXPECT_EQ(level->CommonNode(CO2Table, 3)->Unit(), "ppm");

    level->CommonNode(CO2ABCtarget)->setValue(1500, true);
    level->GetNode("foLoggerInterval")->setValue(600, true);
    level->CommonNode(CO2Tz)->setValue(-5, true);
    level->GetNode("foCO2ABCFracParamLimit")->setValue(6, true);
    EXPECT_EQ(device.cell("eaABC_Target_0"), 6144);
    // Only bits 8 to 14 of the count parameter hold the time code. 600 s rounds up to code 74,
    // which reads back below as 646 s.
    EXPECT_EQ(device.cell("eaCountPar_14") & 0x7F00, 74 << 8);
    // -5 is stored as 251, the one-byte two's complement of -5.
    EXPECT_EQ(device.cell("eabPar_8"), 251);
    // Platform 7 stores 6 as 3 in bits 6 and 7, while platform 8 below stores 2 as 2. The low six
    // bits read back as set in both cases.
    EXPECT_EQ(device.cell("eaABC_FracLimit_0"), 3 << 6 | 0x3F);  // "*2" here; bits 6 and 7

    // A second connection reads from the device, so the values it returns prove the writes reached
    // it.
    const auto reader = device.connect();
    EXPECT_EQ(reader->ObjectLevel()->CommonNode(CO2ABCtarget)->Value(), VbVariant(1500));
    EXPECT_EQ(reader->ObjectLevel()->GetNode("foLoggerInterval")->Value(), VbVariant(646));
}

TEST(ObjectTreeValues, Platform8) {
    EmulatedDevice device(8);
    // Sensor nibble 0 makes the space temperature group exist outside the legacy build.
    device.setEeprom(EmulatedDevice::kSpaceTempSensor, {0xF0});
    const auto link = device.connect();
    const auto level = link->ObjectLevel();
    level->Nodes();
    device.setCell("raChan_4", 215);  // tenths of degC
    const auto spaceTemp = level->CommonNode(SpaceTemp);
    if (VENTORA_IS_LEGACY_BUILD) {
        EXPECT_FALSE(spaceTemp);
    } else {
        ASSERT_TRUE(spaceTemp);
        EXPECT_EQ(spaceTemp->Value(true), VbVariant(21.5));
    }

    level->CommonNode(LampOnTime)->setValue(200, true);
    level->GetNode("foCO2ABCFracParamLimit")->setValue(2, true);
    level->CommonNode(CO2Table, 1)->setValue(1100, true);
    EXPECT_EQ(device.cell("eaLampOn"), 50);
    EXPECT_EQ(device.cell("eaABC_FracLimit_0"), 2 << 6 | 0x3F);  // no format here
    // Each table point takes two bytes: point 1 of table 2 is at offset 68 + 2, just as point 3 is
    // at 68 + 6 in the node test.
    EXPECT_EQ(device.eepromWord(EmulatedDevice::kTables + 68 + 2), 1100);
}

}  // namespace
