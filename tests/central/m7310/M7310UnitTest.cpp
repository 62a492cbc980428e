/*
 * Tests an emulated M7310 unit through its ISensMem link under both protocols. Every register-map
 * key must read back the cell set in the emulator, and Modbus keys must hit the expected register
 * numbers. Verified writes round, stay in the image without force, or fail on values too wide for
 * the cell. The CalibrateTemp2Table suite sets the seventeen TEMP 2 table words and changes the
 * TEMP 2 reading at each long pause through the unit clock's hook. It then checks the shifted
 * table and the pauses, and that refused or failed calibrations write nothing.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "M7310Unit.h"
#include "VbErrorAssertions.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/VerifiedWrite.h"
#include "ventora/central/m7310/snsM7310.h"

using ventora::snsM7310;
using namespace ventora::Functions;
using ventora::VerifiedWrite::WriteToSensor;

namespace {

std::string protocolName(const ::testing::TestParamInfo<emu::Protocol>& info) {
    return info.param == emu::Protocol::Modbus ? "Modbus" : "OwnProtocol";
}

class M7310UnitTest : public ::testing::TestWithParam<emu::Protocol> {
protected:
    // The model's protocol follows the unit's, so its keys name cells of the register map the link
    // uses.
    M7310UnitTest() {
        settings.setProtocolInUse(GetParam() == emu::Protocol::Modbus ? snsM7310::ModbusProtocol
                                                                      : snsM7310::OwnProtocol);
    }

    // With force true the value comes from the unit. With force false the link's image is
    // returned, and that can differ from the unit, as VerifiedWriteWithoutForceStaysInTheImage
    // shows.
    int32_t read(const QString& key, bool force = true) {
        return unit.sens().ArrayLevel()->GetNode(key)->Value(force);
    }

    M7310Unit unit{GetParam()};
    snsM7310 settings;
};

// Every cell the model names, and the fixed cells the window reads and
// writes, as keys of the unit's register map under the protocol in use.
QStringList cellsOf(const snsM7310& m) {
    QStringList keys{
        m.Temp1IRValue(),       m.Temp1IRCase(),
        m.Temp1HRCOMP_A(),      m.Temp1HRCOMP_B(),
        m.Temp2IRValue(),       m.Temp2IRCase(),
        m.Temp2HRCOMP_A(),      m.Temp2HRCOMP_B(),
        m.WeightIRValue(),      m.WeightIRCase(),
        m.WeightHRCOMP_A(),     m.WeightHRCOMP_B(),
        m.WeightHRHysteresis(), m.TWAIRValue(),
        m.TWAIRCase(),          m.TWAHRCOMP_A(),
        m.TWAHRCOMP_B(),        m.CO2IRValue(),
        m.CO2IRCase(),          m.CO2HRCOMP_A(),
        m.CO2HRCOMP_B(),        m.Temp1CaseValueFormat(),
        m.Temp1CaseNode(),      m.Temp2CaseValueFormat(),
        m.Temp2CaseNode(),      m.Log1Node(),
        m.Log2Node(),           m.LogTimerNode(),
        m.P0Algorithm(),
    };
    keys << QStringLiteral("eaUserInfo_29") << QStringLiteral("eaSensorID_0")
         << QStringLiteral("eaCountPar_9") << QStringLiteral("eaCountPar_10")
         << QStringLiteral("eaCountPar_11");
    for (int step = 1; step <= 4; ++step)
        for (int set = 0; set <= 1; ++set)
            keys << QStringLiteral("eaMenuItemMPar%1_%2").arg(step).arg(set);
    for (int i = 0; i <= 16; ++i) keys << QStringLiteral("eaTable3_%1").arg(i);
    return keys;
}

TEST_P(M7310UnitTest, EveryKeyOfTheModelReadsItsCellFromTheUnit) {
    const QStringList keys = cellsOf(settings);
    int n = 0;
    for (const QString& key : keys) {
        ASSERT_FALSE(key.isEmpty());
        // A value that fits the cell (unit fields are three bits) and differs per key.
        const int32_t value = key.contains(QLatin1String("CaseChannelUnit")) ? 5 : 0x41 + n++;
        unit.setCell(key, value);
        EXPECT_EQ(read(key), value) << key.toStdString();
    }
}

TEST(M7310UnitModbus, CaseRegisterCarriesTheTemp1AndCO2Cases) {
    M7310Unit unit(emu::Protocol::Modbus);
    snsM7310 settings;
    settings.setProtocolInUse(snsM7310::ModbusProtocol);
    unit.setCell(settings.Temp1IRCase(), 0x0A04);
    auto read = [&](const QString& key) {
        return unit.sens().ArrayLevel()->GetNode(key)->Value(true);
    };
    // Both keys read one register: 0x0A04 splits into 0x0A for TEMP 1 in the high byte and 0x04
    // for CO2 in the low byte.
    settings.setTemp1Case(read(settings.Temp1IRCase()));
    settings.setCO2Case(read(settings.CO2IRCase()));
    EXPECT_EQ(settings.Temp1Case(), 0x0A);
    EXPECT_EQ(settings.CO2Case(), 0x04);
}

TEST(M7310UnitModbus, KeysReadTheRegistersOfTheirNumbers) {
    M7310Unit unit(emu::Protocol::Modbus);
    snsM7310 settings;
    settings.setProtocolInUse(snsM7310::ModbusProtocol);
    auto read = [&](const QString& key) {
        return unit.sens().ArrayLevel()->GetNode(key)->Value(true);
    };
    unit.device().withState([](emu::DeviceState& s) {
        s.setInputRegister(7, 215);
        s.setInputRegister(9, 0xFFF6);
        s.setHoldingRegister(13, 10);
        s.setHoldingRegister(30, 0x1234);
    });
    EXPECT_EQ(read(settings.Temp1IRValue()), 215);
    EXPECT_EQ(read(settings.Temp2IRValue()), 0xFFF6);
    EXPECT_EQ(read(settings.WeightHRHysteresis()), 10);
    EXPECT_EQ(read(settings.Temp2HRCOMP_B()), 0x1234);
}

TEST_P(M7310UnitTest, VerifiedWriteRoundsAndReadsBack) {
    // 7.5 is rounded to 8 before it is written, and 65521 fits a 16-bit cell whole.
    EXPECT_TRUE(WriteToSensor(unit.sens(), QStringLiteral("eaSensorID_0"), 7.5f, true));
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 8);
    EXPECT_TRUE(WriteToSensor(unit.sens(), settings.CO2HRCOMP_A(), 65521.0f, true));
    EXPECT_EQ(unit.cell(settings.CO2HRCOMP_A()), 65521);
}

TEST_P(M7310UnitTest, VerifiedWriteWithoutForceStaysInTheImage) {
    unit.setCell(QStringLiteral("eaCountPar_10"), 0x0869);
    unit.device().frameLog().clear();
    // Without force only the link's image changes. The unforced read sees 0xE869, while the unit
    // keeps 0x0869 and no write frame arrives.
    EXPECT_TRUE(WriteToSensor(unit.sens(), QStringLiteral("eaCountPar_10"), 0xE869, false));
    EXPECT_EQ(read(QStringLiteral("eaCountPar_10"), false), 0xE869);
    EXPECT_EQ(unit.writesReceived(), 0);
    EXPECT_EQ(unit.cell(QStringLiteral("eaCountPar_10")), 0x0869);
}

TEST_P(M7310UnitTest, VerifiedWriteOfAValueTooWideForTheCellFails) {
    // A cell without a bit mask keeps the low byte, which never reads back as written.
    EXPECT_FALSE(WriteToSensor(unit.sens(), QStringLiteral("eaSensorID_0"), 300.0f, true));
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 44);
    // A cell under a bit mask refuses it.
    EXPECT_VB_ERROR(WriteToSensor(unit.sens(), settings.Temp1CaseValueFormat(), 9.0f, true), 1109);
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, M7310UnitTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

// The TEMP 2 table calibration against the unit.
class CalibrateTemp2TableTest : public M7310UnitTest {
protected:
    static constexpr int kWords = 17;
    // Pauses at least this long are the calibration's own pauses between readings. Shorter ones
    // are the link's pauses on the line and are ignored.
    static constexpr int kLinePauseLimitMs = 1000;

    QString word(int i) const { return QStringLiteral("eaTable3_%1").arg(i); }
    void setTable(const std::function<int32_t(int)>& value) {
        for (int i = 0; i < kWords; ++i) unit.setCell(word(i), value(i));
    }
    std::vector<int32_t> table() {
        std::vector<int32_t> words;
        for (int i = 0; i < kWords; ++i) words.push_back(unit.cell(word(i)));
        return words;
    }
    std::vector<int32_t> expected(const std::function<int32_t(int)>& value) const {
        std::vector<int32_t> words;
        for (int i = 0; i < kWords; ++i) words.push_back(value(i));
        return words;
    }
    // TEMP 2 reads the given raw values, one after each pause.
    void readings(std::vector<int32_t> raws) {
        unit.setCell(settings.Temp2IRValue(), raws.at(0));
        // The hook keeps its own copy of raws and its own index, so each long pause loads the next
        // reading, and any pause after the last keeps the last one. A later readings call replaces
        // the hook, and the index starts again at 1.
        unit.clock().onSleep = [this, raws, next = size_t{1}](int ms) mutable {
            if (ms < kLinePauseLimitMs) return;  // the link's own pauses on the line
            pauses.push_back(ms);
            if (next < raws.size()) unit.setCell(settings.Temp2IRValue(), raws[next++]);
        };
    }
    bool calibrate(double temperature, int32_t caseValue) {
        // The log is cleared so that writesReceived counts only this calibration's frames.
        unit.device().frameLog().clear();
        return CalibrateTemp2Table(unit.sens(), settings, temperature, caseValue);
    }

    std::vector<int> pauses;
};

constexpr int32_t kTenthsCelsius = 0x07;
constexpr int32_t kTenthsFahrenheit = 0x0B;

TEST_P(CalibrateTemp2TableTest, ShiftsEveryWordByTheDifferenceToTheAverageReading) {
    setTable([](int i) { return 1000 + 100 * i; });
    readings({200, 201, 202});
    EXPECT_TRUE(calibrate(21.0, kTenthsCelsius));
    // Readings of 200, 201 and 202 average 201, which is 20.1 C. The target is 21.0 C, or 210
    // tenths, so every word rises by 9. Three readings need two pauses.
    EXPECT_EQ(table(), expected([](int i) { return 1009 + 100 * i; }));
    EXPECT_EQ(pauses, (std::vector<int>{1500, 1500}));
}

TEST_P(CalibrateTemp2TableTest, TemperatureInFahrenheitIsTakenBackToCelsius) {
    setTable([](int i) { return 100 * i; });
    readings({205, 205, 205});
    EXPECT_TRUE(calibrate(70.7, kTenthsFahrenheit));  // 21.5 degrees C
    // 70.7 F is 21.5 C, or 215 tenths, so readings of 205 give an offset of +10.
    EXPECT_EQ(table(), expected([](int i) { return 100 * i + 10; }));
}

TEST_P(CalibrateTemp2TableTest, WordsCrossingZeroWrapAsTwosComplement) {
    setTable([](int i) { return i == 0 ? 3 : i == 1 ? 65533 : 500; });
    readings({219, 219, 219});
    EXPECT_TRUE(calibrate(21.0, kTenthsCelsius));  // offset -9
    // The target 210 against readings of 219 gives -9. So 3 becomes -6, stored as 65530, and 65533
    // (-3) becomes -12, stored as 65524.
    EXPECT_EQ(table(), expected([](int i) { return i == 0 ? 65530 : i == 1 ? 65524 : 491; }));

    // A word holding -3 comes back up through zero.
    readings({201, 201, 201});
    EXPECT_TRUE(calibrate(21.0, kTenthsCelsius));  // offset +9
    EXPECT_EQ(table(), expected([](int i) { return i == 0 ? 3 : i == 1 ? 65533 : 500; }));
}

TEST_P(CalibrateTemp2TableTest, ReadingBelowZeroDegreesCounts) {
    setTable([](int i) { return 200 * i; });
    readings({0xFFF6, 0xFFF6, 0xFFF6});  // -1.0 degrees
    EXPECT_TRUE(calibrate(0.0, kTenthsCelsius));
    EXPECT_EQ(table(), expected([](int i) { return 200 * i + 10; }));
}

TEST_P(CalibrateTemp2TableTest, AWordThatWouldNotFitLeavesTheWholeTableUnwritten) {
    // The last word is checked before the first is written.
    setTable([](int i) { return i == 16 ? 32760 : 100 * i; });
    readings({200, 200, 200});
    EXPECT_FALSE(calibrate(21.0, kTenthsCelsius));  // 32760 + 10 is no 16-bit temperature
    EXPECT_EQ(table(), expected([](int i) { return i == 16 ? 32760 : 100 * i; }));
    // The target 210 against readings of 200 gives +10, which turns 32760 into 32770, above 32767.
    // The table stays as it was and no write frame arrives.
    EXPECT_EQ(unit.writesReceived(), 0) << unit.device().frameLog().dump();
}

TEST_P(CalibrateTemp2TableTest, AnOffsetTooFarBelowLeavesTheWholeTableUnwritten) {
    setTable([](int i) { return i == 0 ? 0x8005 : 100 * i; });  // -32763
    readings({200, 200, 200});
    // 0x8005 is -32763, and the offset 190 - 200 = -10 would make it -32773, below -32768. So the
    // calibration is refused before any write.
    EXPECT_FALSE(calibrate(19.0, kTenthsCelsius));  // offset -10
    EXPECT_EQ(unit.writesReceived(), 0) << unit.device().frameLog().dump();
}

TEST_P(CalibrateTemp2TableTest, AUnitThatIsGoneRaisesBeforeAnythingIsWritten) {
    setTable([](int i) { return 100 * i; });
    unit.setCell(settings.Temp2IRValue(), 200);
    unit.device().unplug();
    EXPECT_NE(errorOf([&] { calibrate(21.0, kTenthsCelsius); }), 0);
    unit.device().plugBack();
    EXPECT_EQ(unit.writesReceived(), 0);
    EXPECT_EQ(table(), expected([](int i) { return 100 * i; }));
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, CalibrateTemp2TableTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
