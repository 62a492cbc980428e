/*
 * Checks live values on the window with no device on the line. Tests write RAMImage directly, then
 * call FormUpdateM or Simulate and read the value boxes, the status row and the alarm state boxes.
 * In simulated mode a value typed and committed with Enter is written back to RAMImage in the
 * device's fixed scale, and alarms are then judged against it. An alarm state is checked by its
 * text and its background colour together.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <ostream>

#include "P61Devices.h"
#include "ventora/engine/MemoryImages.h"

using namespace ventora;

namespace {

// Stores a 16-bit word high byte first and marks both cells valid; 2090 gives 8 at high and 42 at
// high + 1. RAMImage holds floats, so each byte is cast.
void setRAMWord(int high, int word) {
    RAMImage[high] = static_cast<float>((word >> 8) & 0xFF);
    RAMImage[high + 1] = static_cast<float>(word & 0xFF);
    RAMValid[high] = RAMValid[high + 1] = true;
}

class frm61LiveTest : public P61Test {
protected:
    QLineEdit* box(const frm61& w, const char* name, int i = -1) {
        // A negative index means the name is used as it stands; otherwise it is indexed.
        return Find<QLineEdit>(w, i < 0 ? QLatin1String(name) : indexed(name, i));
    }
    static QColor back(const QWidget* w) { return w->palette().color(QPalette::Base); }
    static QColor fore(const QWidget* w) { return w->palette().color(QPalette::Text); }
    // ALARM must come with the alarm colour and OK with the OK colour as background.
    void expectState(const QLineEdit* status, bool alarm) {
        EXPECT_EQ(status->text(), alarm ? QStringLiteral("ALARM") : QStringLiteral("OK"));
        EXPECT_EQ(back(status), alarm ? frm61::alarmColour() : frm61::okColour());
    }
    // A channel value typed in simulated mode and committed with Enter.
    void typeValue(frm61& w, int row, const QString& value) {
        QLineEdit* value_box = box(w, "txbCHact", row);
        // Focus first, so the Enter key reaches this box.
        value_box->setFocus();
        value_box->setText(value);
        QTest::keyClick(value_box, Qt::Key_Return);
    }
};

struct StatusRowCase {
    const char* name;
    int statusByte;
    const char* text;
    bool ok;
};

void PrintTo(const StatusRowCase& c, std::ostream* os) {
    *os << c.name;
}

class frm61StatusRowTest : public frm61LiveTest,
                           public ::testing::WithParamInterface<StatusRowCase> {};

TEST_P(frm61StatusRowTest, ThePolledStatusByteShowsInTheStatusRow) {
    const StatusRowCase& c = GetParam();
    LoadImages(Sensor7(2));
    // The status byte goes into RAM 67 before the window opens.
    RAMImage[67] = static_cast<float>(c.statusByte);
    auto w = OpenWindow(false);
    ASSERT_TRUE(w->FormUpdateM());
    auto* status = Find<QLabel>(*w, indexed("txbCHact", 5));
    EXPECT_EQ(status->text(), QLatin1String(c.text));
    EXPECT_EQ(fore(status), c.ok ? frm61::okColour() : frm61::alarmColour());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Platform7, frm61StatusRowTest, ::testing::Values(
    StatusRowCase{"Clear",       0x00, "OK",                          true},
    StatusRowCase{"WarmingUp",   0x82, "Warming up ",                 false},
    StatusRowCase{"TwoFaults",   0x05, "FatalError \nAlgorithm error ", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Platform 61: the CO2 alarms above their levels, the O2 alarms below.
struct Alarm61Case {
    const char* name;
    // The CO2 word at RAM 22.
    int co2Raw;  // hundredths of a %
    // O2 in hundredths of a % as well: 2090 is 20.9%.
    int o2Raw;
    bool states[4];
};

void PrintTo(const Alarm61Case& c, std::ostream* os) {
    *os << c.name;
}

class frm61Alarm61Test : public frm61LiveTest, public ::testing::WithParamInterface<Alarm61Case> {};

TEST_P(frm61Alarm61Test, TheShownValuesAgainstTheShownLevels) {
    const Alarm61Case& c = GetParam();
    LoadImages(Monitor61(0));
    // Temperature word; it feeds no platform-61 alarm.
    setRAMWord(20, 215);
    setRAMWord(22, c.co2Raw);
    setRAMWord(24, c.o2Raw);
    auto w = OpenWindow(false);
    ASSERT_TRUE(w->FormUpdateM());
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Rows 0 and 1 are CO2 pre and main with levels 150 and 300. Rows 2 and 3 are O2 pre and
        // main with 1900 and 1800. Both comparisons are strict: 150 at the pre level and 1800 at
        // the main level raise no alarm.
        expectState(box(*w, "txbAlarm061Status", k), c.states[k]);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Levels, frm61Alarm61Test, ::testing::Values(
    Alarm61Case{"Co2AbovePreOnly",   160, 2090, {true,  false, false, false}},
    Alarm61Case{"Co2AtPreLevel",     150, 2090, {false, false, false, false}},
    Alarm61Case{"Co2AboveBoth",      301, 2090, {true,  true,  false, false}},
    Alarm61Case{"O2BelowPreOnly",    40,  1850, {false, false, true,  false}},
    Alarm61Case{"O2AtMainLevel",     40,  1800, {false, false, true,  false}},
    Alarm61Case{"O2BelowBoth",       40,  1799, {false, false, true,  true}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(frm61LiveTest, Platform7RowsDriveThePreAndMainBoxes) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    // Row 0: CO2 > 1000; row 2 made Temp < 5; rows 1 (Temp > 40) and 3
    // (an unknown channel) stay clear.
    Find<QLabel>(*w, indexed("lblAlarm7Channel", 2))->setText(QStringLiteral("Temp"));
    box(*w, "lblAlarm7Level", 2)->setText(QStringLiteral("5"));
    // Temp 20 C, CO2 1200 above row 0's 1000, O2 20.9%: pre is in alarm from row 0 alone.
    setRAMWord(20, 2000);
    setRAMWord(22, 1200);
    setRAMWord(24, 2090);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusPre"), true);
    expectState(box(*w, "txbAlarm7StatusMain"), false);

    // CO2 at its level is not above it. Temp 4 C below row 2's 5 still keeps pre in alarm.
    setRAMWord(22, 1000);
    setRAMWord(20, 400);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusPre"), true);

    // Temp back to 20 C clears row 2, and no pre row remains in alarm.
    setRAMWord(20, 2000);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusPre"), false);
}

TEST_F(frm61LiveTest, Platform7MainBoxStaysInAlarmWhileEitherRowIs) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    // Row 1: Temp > 40; row 3 made O2 < 19.
    Find<QLabel>(*w, indexed("lblAlarm7Channel", 3))->setText(QStringLiteral("O2"));
    Find<QLabel>(*w, indexed("lblAlarm7Slope", 3))->setText(QStringLiteral("<"));
    box(*w, "lblAlarm7Level", 3)->setText(QStringLiteral("19"));
    // 45 C over row 1's 40 and O2 18 below row 3's 19 put both main rows in alarm.
    setRAMWord(20, 4500);
    setRAMWord(24, 1800);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusMain"), true);
    // With temperature cleared, row 3 alone keeps main in alarm.
    setRAMWord(20, 2000);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusMain"), true);
    setRAMWord(24, 2090);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusMain"), false);
}

// A row whose channel is none of the three shown has no value to compare:
// it takes no part, whatever its level and slope.
TEST_F(frm61LiveTest, Platform7RowOfAnUnknownChannelIsSkipped) {
    LoadImages(Sensor7(2));
    auto w = OpenWindow(false);
    Find<QLabel>(*w, indexed("lblAlarm7Slope", 3))->setText(QStringLiteral("<"));
    // Below 100000 would alarm for any shown value, so an OK result proves the row is skipped.
    box(*w, "lblAlarm7Level", 3)->setText(QStringLiteral("100000"));
    setRAMWord(20, 2000);
    setRAMWord(22, 400);
    setRAMWord(24, 2090);
    ASSERT_TRUE(w->FormUpdateM());
    expectState(box(*w, "txbAlarm7StatusMain"), false);
}

struct Typed7Case {
    const char* name;
    int row;
    const char* typed;
    float high;
    float low;
};

void PrintTo(const Typed7Case& c, std::ostream* os) {
    *os << c.name;
}

class frm61Typed7Test : public frm61LiveTest, public ::testing::WithParamInterface<Typed7Case> {};

TEST_P(frm61Typed7Test, ATypedValueIsStoredInTheFixedScale) {
    const Typed7Case& c = GetParam();
    LoadImages(Sensor7(2));
    // Opened simulated, where the channel boxes take edits.
    auto w = OpenWindow(true);
    typeValue(*w, c.row, QLatin1String(c.typed));
    // Row r's word is at RAM 20 + 2r, high byte first.
    EXPECT_EQ(RAMImage[20 + 2 * c.row], c.high);
    EXPECT_EQ(RAMImage[21 + 2 * c.row], c.low);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Platform7, frm61Typed7Test, ::testing::Values(
    Typed7Case{"Temperature",        0, "21.5", 0x08, 0x66},
    Typed7Case{"NegativeTemperature", 0, "-1",  0xFF, 0x9C},
    Typed7Case{"Co2Thousandths",     1, "1,2",  0x04, 0xB0},
    Typed7Case{"O2NotANumber",       2, "x",    0x00, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(frm61LiveTest, SimulationTurnsAnAlarmRowRedWhenTheTypedValueCrossesItsLevel) {
    LoadImages(Monitor61(0));
    auto w = OpenWindow(true);
    // Nothing typed yet: the start text reads as 0.
    w->Simulate();
    expectState(box(*w, "txbAlarm061Status", 0), false);
    expectState(box(*w, "txbAlarm061Status", 2), true);
    expectState(box(*w, "txbAlarm061Status", 3), true);

    // 1.5 equals the pre level, and equal is no alarm.
    typeValue(*w, 1, QStringLiteral("1.5"));
    w->Simulate();
    expectState(box(*w, "txbAlarm061Status", 0), false);
    typeValue(*w, 1, QStringLiteral("1.6"));
    // 1.6 is stored as 160 hundredths in CO2's low byte.
    EXPECT_EQ(RAMImage[23], 160);
    w->Simulate();
    expectState(box(*w, "txbAlarm061Status", 0), true);
    expectState(box(*w, "txbAlarm061Status", 1), false);
    // 18.5 is below the pre level 19 but not below the main level 18.
    typeValue(*w, 2, QStringLiteral("18.5"));
    w->Simulate();
    expectState(box(*w, "txbAlarm061Status", 2), true);
    expectState(box(*w, "txbAlarm061Status", 3), false);
}

TEST_F(frm61LiveTest, ChannelBoxesTakeNoEditWhileConnected) {
    LoadImages(Monitor61(0));
    setRAMWord(22, 40);
    auto w = OpenWindow(false);
    ASSERT_TRUE(w->FormUpdateM());
    QLineEdit* co2 = box(*w, "txbCHact", 1);
    co2->setFocus();
    // Connected, the key is refused: the box keeps "0.4" from raw 40 and RAM is unchanged.
    QTest::keyClicks(co2, QStringLiteral("9"));
    QTest::keyClick(co2, Qt::Key_Return);
    EXPECT_EQ(co2->text(), QStringLiteral("0.4"));
    EXPECT_EQ(RAMImage[23], 40);
}

// Variant 1 takes its values from the device when connected; simulated, the
// device is not asked and the typed value stays.
TEST_F(frm61LiveTest, Variant1SimulatedKeepsTheTypedValueWithoutTheDevice) {
    LoadImages(Monitor61(1));
    auto w = OpenWindow(true);
    typeValue(*w, 1, QStringLiteral("612"));
    EXPECT_EQ(box(*w, "txbCHact", 1)->text(), QStringLiteral("612"));
    // No status message was posted.
    EXPECT_TRUE(StatusText.isEmpty()) << StatusText.toStdString();
}

}  // namespace
