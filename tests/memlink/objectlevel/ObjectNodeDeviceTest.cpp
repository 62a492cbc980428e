#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "EmulatedDevice.h"
#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace {
using namespace MEMLINK_NS;

// Object nodes of the test's own over the register map of an emulated
// platform-8 central unit, whose channel 5 shows tenths after a divisor of 10.
class ObjectNodeDeviceTest : public ::testing::Test {
protected:
    static constexpr int kTop = EmulatedDevice::kTop;
    static constexpr int kTables = EmulatedDevice::kTables;

    ObjectNodeDeviceTest() {
        device.setEeprom(kTop - 232 + 5, {0x23});  // CaseChannel_5
        device.setEepromWord(kTop - 148, 0x8011);  // CountPar_14, code 0 in bits 8..14
    }

    std::unique_ptr<ISensMem> connect() { return device.connect(); }
    int deviceWord(int address) { return device.eepromWord(address); }
    int32_t address(const QString& arrayKey) { return gArrayLevel->GetNode(arrayKey)->Adr(); }

    std::shared_ptr<voObjectNode> node(const QString& arrayKey, const QString& format,
                                       int32_t bitMask = 0) {
        return nodes.Add(arrayKey, arrayKey, "", format, "", bitMask);
    }

    EmulatedDevice device{8};
    voObjectNodes nodes;
};

TEST_F(ObjectNodeDeviceTest, ValuesWrittenInUserUnitsReachTheDeviceAsRawBytes) {
    const auto writer = connect();
    const auto table = node("eaTable2_3", "sint casechannel5");
    const auto interval = node("eaCountPar_14", "twat", 0x7F00);
    const auto target = node("eawPar_1", "target2 eawPar_9 sint casechannel5");
    const auto tz = node("eabPar_8", "sbte");
    const auto channel = node("raChan_5", "sint casechannel5");

    table->setValue(-12.3, true);
    interval->setValue(600, true);
    target->setValue(15, true);  // 1500 raw: the table reaches it at count 6144
    tz->setValue(-56, true);
    channel->setValue(42.1, true);

    EXPECT_EQ(address("eaTable2_3"), kTables + 68 + 6);
    EXPECT_EQ(deviceWord(kTables + 68 + 6), 65536 - 1230);
    EXPECT_EQ(deviceWord(kTop - 148), 0x8000 | 74 << 8 | 0x11);  // only the code bits changed
    EXPECT_EQ(deviceWord(address("eawPar_1")), 6144);
    EXPECT_EQ(device.cell("eabPar_8"), 200);
    EXPECT_EQ(device.cell("raChan_5"), 4210);

    // A second connection starts from an empty image and reads the device.
    const auto reader = connect();
    EXPECT_EQ(table->Value(true), VbVariant(-12.3));
    EXPECT_EQ(interval->Value(true), VbVariant(646));  // the longest time of code 74
    EXPECT_EQ(target->Value(true), VbVariant(15));
    EXPECT_EQ(tz->Value(true), VbVariant(-56));
    EXPECT_EQ(channel->Value(true), VbVariant(42.1));
}

TEST_F(ObjectNodeDeviceTest, ConversionsReadTheirCellsFromTheDeviceOnce) {
    const auto link = connect();
    const auto table = node("eaTable2_3", "sint casechannel5");
    device.setEepromWord(kTables + 68 + 6, 1234);
    EXPECT_EQ(table->Value(), VbVariant(12.3));

    // The image now answers for the case byte; a changed device byte shows
    // only after a forced read of the case cell.
    device.setEeprom(kTop - 232 + 5, {0x02});  // hundredths, no divisor
    EXPECT_EQ(table->Value(true), VbVariant(12.3));
    gArrayLevel->GetNode("eaCaseChannel_5")->Value(true);
    EXPECT_EQ(table->Value(), VbVariant(12.34));
}

TEST_F(ObjectNodeDeviceTest, WithoutAConnectionEveryReadFails) {
    ISensMem offline;
    offline.ObjectLevel();
    try {
        node("eaTable2_3", "sint casechannel5")->Value();
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 1100);
    }
}

}  // namespace
