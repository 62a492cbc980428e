#include <gtest/gtest.h>

#include "SetFileTestSupport.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "setstore/format/SetFileWriter.h"

namespace SETSTORE_NS::test {
namespace {

using MEMLINK_NS::CO2ABCtarget;

constexpr int kSize = 8192;
constexpr int kTablePointer = kSize - 14;  // Ba_TABLE
constexpr int kTables = 0x0300;

// A platform-7 device whose CO2 channel counts in ppm through table 2, and a
// file from the same device with another ABC target and another span: the
// target must arrive in ppm, converted with the device's own span.
class AbcTarget : public SetFileDeviceTest {
protected:
    void SetUp() override {
        plug(emu::DeviceProfile::ofPart(fixture::kPart7));
        word(kTablePointer, kTables);
        const auto map = sensor->ArrayLevel();
        ASSERT_EQ(map->GetNode("eaBa_TABLE")->Adr(), kTablePointer);
        abcAdr = map->GetNode("eaABC_Target_0")->Adr();
        spanAdr = map->GetNode("eawPar_9")->Adr();
        device->setEeprom(map->GetNode("eaCaseChannel_5")->Adr(), {4 << 2});  // ppm
        const int table2 = map->GetNode("eaTable2_0")->Adr();
        for (int i = 0; i <= 16; ++i) word(table2 + 2 * i, 1000 * i);
        word(spanAdr, 4096);
        word(abcAdr, 0x0800);
        sensor->Connect(1, -1, 0, 0);  // a fresh image of the prepared device
    }

    void word(int adr, int value) {
        device->setEeprom(adr, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }
    int rawTarget() {
        return sensor->AdressLevel()->Value(abcAdr, 2, voEEPROM, false, 0, voLSByteAtHighAdress);
    }
    static double target(ISensMem& connection) {
        return connection.ObjectLevel()->CommonNode(CO2ABCtarget, 0)->Value(false).toDouble();
    }

    // The device's EEPROM with span 2048 and raw target 0x1000; masks 255 on
    // the target's two bytes when asked.
    QByteArray fileValues() {
        std::vector<uint8_t> eeprom = device->eeprom(0, kSize);
        eeprom[static_cast<size_t>(spanAdr)] = 0x08;
        eeprom[static_cast<size_t>(spanAdr + 1)] = 0x00;
        eeprom[static_cast<size_t>(abcAdr)] = 0x10;
        eeprom[static_cast<size_t>(abcAdr + 1)] = 0x00;
        eeprom[(kSize - 1) & 0xFFE3] = fixture::kPart7;
        return QByteArray(reinterpret_cast<const char*>(eeprom.data()), kSize);
    }
    void writeFileWithMasks(bool maskTarget) {
        QByteArray masks(kSize, '\0');
        if (maskTarget) masks[abcAdr] = masks[abcAdr + 1] = static_cast<char>(0xFF);
        setfile::SetFileImage image;
        image.partByte = fixture::kPart7;
        image.addPack(11, fileValues());
        image.addPack(12, masks);
        writeFile(path("abc.set"), setfile::SetFileWriter::encode(image));
        setFile.setFileName(path("abc.set"));
    }
    // The target of the file in ppm, as an image of the file alone shows it.
    double fileTarget() {
        auto file = offlineSensor(fixture::kPart7, kSize);
        const QByteArray values = fileValues();
        for (int a = 0; a < kSize; ++a)
            setBytes(*file, voEEPROM, a, {static_cast<uint8_t>(values[a])});
        const double value = target(*file);
        sensor->ObjectLevel();
        return value;
    }

    int abcAdr = 0;
    int spanAdr = 0;
};

TEST_F(AbcTarget, MaskedLoadCopiesTheTargetInPpmWithTheDevicesCalibration) {
    writeFileWithMasks(true);
    const double expected = fileTarget();
    setFile.LoadFile(voLoadMasked, voIgnoreFileLock, voIgnoreFileWarning);
    EXPECT_NE(rawTarget(), 0x1000) << "the raw file value was converted again";
    EXPECT_NE(rawTarget(), 0x0800);
    EXPECT_NEAR(target(*sensor), expected, 1.0);
}

TEST_F(AbcTarget, CurrMaskedLoadFollowsTheDevicesMask) {
    writeFileWithMasks(false);
    const double expected = fileTarget();
    sensor->AdressLevel()->setMask(abcAdr, voEEPROM, 0xFF);
    sensor->AdressLevel()->setMask(abcAdr + 1, voEEPROM, 0xFF);
    setFile.LoadFile(voLoadCurrMasked, voIgnoreFileLock, voIgnoreFileWarning);
    EXPECT_NEAR(target(*sensor), expected, 1.0);
    EXPECT_NE(rawTarget(), 0x1000);
}

TEST_F(AbcTarget, AnUnmaskedTargetStays) {
    writeFileWithMasks(false);
    setFile.LoadFile(voLoadMasked, voIgnoreFileLock, voIgnoreFileWarning);
    EXPECT_EQ(rawTarget(), 0x0800);
}

}  // namespace
}  // namespace SETSTORE_NS::test
