/*
 * Tests table-based calibration on a platform-8 unit. The space-temperature offset adjust shifts
 * every word of table 0 by the difference between a reference and the reading. The reference is
 * read in the user's locale, and an overflow in any word writes nothing. The humidity procedure
 * builds table 3 from a zero offset and a slope, and GetUnit and GetCount look up table 0.
 * UserLocale scopes a default QLocale to one block. SetUp seeds the tables and the reading, then
 * clears the device log so each test sees only its own requests and writes.
 */
#include <QLocale>

#include "CalibrationTest.h"
#include "memlink/link/clsAdressLevel.h"

namespace TRIMKIT_NS::test {
namespace {

using namespace MEMLINK_NS;

// The user's locale for one case: the one before comes back however the case
// ends, so that a failing case does not leave its number format to the next.
class UserLocale {
public:
    explicit UserLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~UserLocale() { QLocale::setDefault(m_before); }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    // Default-constructed before the constructor body runs, so it holds the default locale in
    // force before setDefault replaces it.
    QLocale m_before;
};

// A platform-8 unit with a space-temperature sensor and the humidity probe.
// Channel 4 shows tenths of a degree C; table 0 runs from -500 up by 100 a
// point, and the device reads 21.5 C.
class TableCalibrationTest : public CalibrationTest {
protected:
    void SetUp() override {
        plug(8);
        device->set(QStringLiteral("eaSpaceTemp_sensor"), 1);
        device->set(QStringLiteral("eaExtra_probe"), 31);
        // Decimals code 3 and unit 1 make channel 4 tenths of a degree C, matching the caseByte
        // layout used in the conversion tests.
        device->set(QStringLiteral("eaCaseChannel_4"), 3 | 1 << 2);
        for (int i = 0; i <= 16; ++i)
            device->set(QStringLiteral("eaTable0_%1").arg(i), -500 + 100 * i);
        // Table 1 is a marker that must stay untouched by the table 0 adjust.
        device->set(QStringLiteral("eaTable1_0"), 1234);
        // Table 3 starts zeroed so the humidity test can check every point it writes.
        for (int i = 0; i <= 16; ++i) device->set(QStringLiteral("eaTable3_%1").arg(i), 0);
        // Raw 215 on channel 4 is 21.5 C at tenths.
        device->set(QStringLiteral("raChan_4"), 215);
        // Clearing the log after seeding keeps SetUp's own writes out of writes and requests.
        device->clearLog();
    }
    void table0Is(int offset) {
        for (int i = 0; i <= 16; ++i)
            EXPECT_EQ(device->getSigned(QStringLiteral("eaTable0_%1").arg(i)),
                      -500 + 100 * i + offset)
                << i;
    }
    std::shared_ptr<voCalProcedure> offsetAdjust(const VbVariant& reference) {
        const auto p = procedure(QStringLiteral("cpSpaceTempOffsetAdjust"));
        setInput(*p, QStringLiteral("cvSpaceTempOffsetAdjustCorrectTemp"), reference);
        return p;
    }
};

TEST_F(TableCalibrationTest, ReferenceOneUnitAboveMovesEveryWordByOne) {
    const auto p = offsetAdjust(21.6);
    p->Run();
    // 21.6 against a reading of 21.5 is 0.1 C, one raw unit at tenths, so each word rises by 1.
    table0Is(1);
    EXPECT_EQ(device->get(QStringLiteral("eaTable1_0")), 1234);
    // After the run the input holds -32767, the value it is reset to.
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvSpaceTempOffsetAdjustCorrectTemp")), VbVariant(-32767));
}

TEST_F(TableCalibrationTest, ReferenceTypedInTheUsersFormat) {
    {
        const UserLocale german(QLocale(QLocale::German, QLocale::Germany));
        // The German "20,5" is 20.5 C, 1.0 C below the reading: -10 raw units on every word.
        offsetAdjust(QStringLiteral("20,5"))->Run();
    }
    // Checked after the scope, so the shift must have been applied while the German locale was
    // set.
    table0Is(-10);
}

TEST_F(TableCalibrationTest, NegativeReferenceInALocaleWithItsOwnMinusSign) {
    {
        const UserLocale swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
        offsetAdjust(-5.5)->Run();
    }
    // -5.5 C is -55 raw, and subtracting the 215 reading shifts each word by -270.
    table0Is(-55 - 215);
}

TEST_F(TableCalibrationTest, ReferenceEqualToTheReadingSendsNothing) {
    const auto p = offsetAdjust(21.5);
    p->Run();
    EXPECT_TRUE(device->writes().empty());
    // Requests start with "read EEPROM " and the cell address, so a prefix match finds any read of
    // table 0.
    const std::string tableRead =
        "read EEPROM " + std::to_string(device->cell(QStringLiteral("eaTable0_0")).adr);
    // rfind with position 0 tests only for a prefix; npos means the request is not a table read.
    for (const std::string& r : device->requests())
        EXPECT_EQ(r.rfind(tableRead, 0), std::string::npos) << r;
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvSpaceTempOffsetAdjustCorrectTemp")), VbVariant(-32767));
}

TEST_F(TableCalibrationTest, ReferenceIsAskedForAndAnAnswerWithoutNumberCancels) {
    // With the input unset the procedure prompts. "21,7 C" parses to 21.7, two units above the
    // reading.
    dialogs.type(QStringLiteral("21,7 C"));
    procedure(QStringLiteral("cpSpaceTempOffsetAdjust"))->Run();
    EXPECT_EQ(dialogs.prompts(), QStringList{"Please enter correct temperature"});
    table0Is(2);
    // Text with no leading number counts as a cancel, the same as closing the prompt.
    dialogs.type(QStringLiteral("warm"));
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpSpaceTempOffsetAdjust"))->Run(), 32755);
    dialogs.cancel();
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpSpaceTempOffsetAdjust"))->Run(), 32755);
    // Neither refused answer changed the table left by the first run.
    table0Is(2);
}

TEST_F(TableCalibrationTest, ShiftThatOverflowsAnyWordChangesNoWord) {
    // Point 16 at 32767 cannot take +1, so the whole adjust must fail before any word is sent.
    device->set(QStringLiteral("eaTable0_16"), 32767);
    const int32_t start = device->cell(QStringLiteral("eaTable0_0")).adr;
    EXPECT_VB_ERROR(offsetAdjust(21.6)->Run(), 6);
    EXPECT_TRUE(device->writes().empty());
    // The image holds the table as read: a later write of the block sends nothing.
    const auto image = sensor->AdressLevel();
    // The first word still reads as the unsigned 16-bit form of -500, the value read before the
    // failure.
    EXPECT_EQ(image->Value(start, 2, voEEPROM, false, 0, voLSByteAtHighAdress), 65536 - 500);
    // 34 bytes is the 17 two-byte words; nothing is sent because the image matches the device.
    image->WriteToSensor(start, 34, voEEPROM, voAutoWriteToSensor);
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(TableCalibrationTest, HumidityTableFromZeroOffsetAndSlope) {
    const auto p = procedure(QStringLiteral("cpRHcal"));
    setInput(*p, QStringLiteral("cvSpaceRHCalZeroOffset"), 0.8);
    setInput(*p, QStringLiteral("cvSpaceRHCalSlope"), 30);
    EXPECT_TRUE(p->Run().isEmpty());
    const struct {
        int point;
        int value;
    } expected[] = {{0, 0}, {1, 0}, {2, 300}, {4, 2020}, {14, 10000}, {15, 10000}, {16, 10000}};
    for (const auto& e : expected)
        EXPECT_EQ(device->get(QStringLiteral("eaTable3_%1").arg(e.point)), e.value);
    // Both inputs are reset to -32767 after a successful run.
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvSpaceRHCalZeroOffset")), VbVariant(-32767));
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvSpaceRHCalSlope")), VbVariant(-32767));
}

TEST_F(TableCalibrationTest, HumidityWithoutOffsetSlopeOrWithSlopeZeroSendsNothing) {
    const auto p = procedure(QStringLiteral("cpRHcal"));
    setInput(*p, QStringLiteral("cvSpaceRHCalSlope"), 30);
    // A missing offset gives 1009, and the slope set for this run is reset anyway.
    EXPECT_VB_ERROR(p->Run(), 1009);
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvSpaceRHCalSlope")), VbVariant(-32767));
    setInput(*p, QStringLiteral("cvSpaceRHCalZeroOffset"), 0.8);
    // The slope was cleared by the failed run, so this run fails for the slope with 1010.
    EXPECT_VB_ERROR(p->Run(), 1010);
    // The offset is set again because the run before may have reset it.
    setInput(*p, QStringLiteral("cvSpaceRHCalZeroOffset"), 0.8);
    setInput(*p, QStringLiteral("cvSpaceRHCalSlope"), 0);
    // A slope of 0 gives error 11, and none of the three runs wrote to the device.
    EXPECT_VB_ERROR(p->Run(), 11);
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(TableCalibrationTest, UnitAtACountInterpolatesTheLowerSegment) {
    // A procedure built directly reads table 0 from the plugged-in device.
    voCalProcedure p;
    // Points are 4096 counts apart, so 4096 is point 1, -400, returned as an unsigned 16-bit word.
    EXPECT_EQ(p.GetUnit(4096, 0), 65536 - 400);  // point 1 exactly
    // 6144 is halfway from point 1 to point 2: -350.
    EXPECT_EQ(p.GetUnit(6144, 0), 65536 - 350);
    // A count past point 16 gives 0.
    EXPECT_EQ(p.GetUnit(70000, 0), 0);
    // Below point 0 the first segment's slope carries on: -2048 is half a point under -500, which
    // is -550.
    EXPECT_EQ(p.GetUnit(-2048, 0), 65536 - 550);  // segment 0 extrapolated
}

TEST_F(TableCalibrationTest, CountOfAValueSkipsFlatSegmentsAndTakesTheLowest) {
    device->set(QStringLiteral("eaTable0_1"), -500);  // points 0 and 1 equal
    device->set(QStringLiteral("eaTable0_3"),
                -300);  // points 2 and 3 equal: -300 ends segment 1, starts 3
    voCalProcedure p;
    float v = 65536 - 450;
    // Segment 0 is flat and skipped; -450 is a quarter of segment 1, so 4096 + 1024 = 5120.
    // GetCount also turns the argument into its signed value in place.
    EXPECT_EQ(p.GetCount(v, 0), 5120);  // segment 1, a quarter of the way from -500 to -300
    EXPECT_EQ(v, -450);
    // -300 ends segment 1 at 8192 and starts segment 3 at 12288; the lowest count wins.
    EXPECT_EQ(p.GetCount(65536 - 300, 0), 8192);
    // 5000 lies above the table's top value of 1100, so no segment holds it and the result is 0.
    EXPECT_EQ(p.GetCount(5000, 0), 0);  // no segment holds it
    float big = 70000;
    // 70000 is outside the 16-bit word range and raises overflow, error 6.
    EXPECT_VB_ERROR(p.GetCount(big, 0), 6);
    float wide = 40000;
    p.GetCount(wide, 0);
    // 40000 is taken as a 16-bit word and becomes its signed value, 40000 - 65536.
    EXPECT_EQ(wide, -25536);
}

}  // namespace
}  // namespace TRIMKIT_NS::test
