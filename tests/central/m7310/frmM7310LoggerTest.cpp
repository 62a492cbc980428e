/*
 * Tests the logger dialog against an emulated unit that, per the fixture, uses the own protocol,
 * logs CO2 and TEMP 1 and has a 2880-word buffer. Each test calls open() first, since find, click
 * and type all go through the dialog it creates. The tests then drive controls by object name and
 * check two things: the prompts ScriptedDialogs captured, and the cells the unit ends up holding.
 * Faults injected on the unit's device are cleared right after the click, so they affect only that
 * click's exchange.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "DialogTesting.h"
#include "M7310Unit.h"
#include "ScriptedDialogs.h"
#include "ventora/central/m7310/frmM7310Logger.h"
#include "ventora/central/m7310/snsM7310.h"

using ventora::frmM7310Logger;
using ventora::snsM7310;

namespace {

// The estimate cases fit words × minutes / 1440 days, to one decimal: 2880 × 10 / 1440 = 20, and
// 1000 × 1 / 1440 ≈ 0.69, shown as 0.7.
const QString kBufferSize = QStringLiteral("eaLoggBufferSize_0");
// The minutes of the unit's shortest to longest interval code.
const QString kIntervalRange = QStringLiteral("Logger interval takes 1 to 2048 minute(s)");

// A unit logging CO2 and TEMP 1 (M7310Unit::setLoggingCo2AndTemp1).
class frmM7310LoggerTest : public ::testing::Test {
protected:
    // Every test starts from this unit state; estimate cases then overwrite only the buffer size
    // before opening.
    frmM7310LoggerTest() {
        settings.setProtocolInUse(snsM7310::OwnProtocol);
        unit.setLoggingCo2AndTemp1();
        unit.setCell(kBufferSize, 2880);
    }

    // The dialog reads the unit while it is built, so any cell a test changes must be set before
    // this call; a second call replaces the earlier dialog.
    frmM7310Logger& open() {
        dialog = std::make_unique<frmM7310Logger>(unit.sens(), settings);
        return *dialog;
    }

    template <typename T>
    T* find(const char* name) {
        // Looks the control up by object name on the dialog open() made.
        return control<T>(*dialog, QString::fromLatin1(name));
    }
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // Clearing first makes the typed text replace the box's contents instead of being appended to
    // them.
    void type(const QString& minutes) {
        find<QLineEdit>("txtMinutes")->clear();
        QTest::keyClicks(find<QLineEdit>("txtMinutes"), minutes);
    }

    M7310Unit unit;
    snsM7310 settings;
    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
    // Stays null until open() is called.
    std::unique_ptr<frmM7310Logger> dialog;
};

TEST_F(frmM7310LoggerTest, ShowsTheLoggedChannelsAndTheInterval) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Logger Configuration"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmM7310Logger"));
    auto* value1 = find<QComboBox>("cmbLoggerValue1");
    QStringList items;
    for (int i = 0; i < value1->count(); ++i) items << value1->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("CO2"), QStringLiteral("TEMP 1"),
                                  QStringLiteral("TEMP 2"), QStringLiteral("WEIGHT"),
                                  QStringLiteral("TWA CO2")}));
    EXPECT_EQ(value1->currentText(), QStringLiteral("CO2"));
    EXPECT_EQ(find<QComboBox>("cmbLoggerValue2")->currentText(), QStringLiteral("TEMP 1"));
    // 3 seconds, rounded up to whole minutes.
    EXPECT_EQ(find<QLineEdit>("txtMinutes")->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QPushButton>("btnChangeValues")->text(), QStringLiteral("Update logger values"));
    EXPECT_EQ(find<QPushButton>("btnChangeInterval")->text(),
              QStringLiteral("Update logger interval"));
    EXPECT_EQ(find<QPushButton>("btnEstimate")->text(),
              QStringLiteral("Estimate total logger period"));
    // Opening reads the unit without raising any message.
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

TEST_F(frmM7310LoggerTest, WritesTheChosenChannelsKeepingTheOtherBits) {
    open();
    find<QComboBox>("cmbLoggerValue2")->setCurrentText(QStringLiteral("TWA CO2"));
    click("btnChangeValues");
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Logger values changed")});
    // Both words change only in their channel bits; their remaining bits are kept as they were.
    EXPECT_EQ(unit.cell(snsM7310::Log1Node()), 0x1235);
    EXPECT_EQ(unit.cell(snsM7310::Log2Node()), 0x0A08);

    dialogs.clear();
    find<QComboBox>("cmbLoggerValue1")->setCurrentText(QStringLiteral("TEMP 1"));
    click("btnChangeValues");
    EXPECT_EQ(unit.cell(snsM7310::Log1Node()), 0x1234);
}

TEST_F(frmM7310LoggerTest, AChannelNotOfferedIsNotWrittenBackAsNothing) {
    // This word names a channel the lists do not offer, so the first box opens with no selection.
    unit.setCell(snsM7310::Log1Node(), 0x1230);
    open();
    EXPECT_EQ(find<QComboBox>("cmbLoggerValue1")->currentIndex(), -1);
    click("btnChangeValues");
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Could not change logger values")});
    // The refusal also leaves the second word at the fixture's value.
    EXPECT_EQ(unit.cell(snsM7310::Log2Node()), 0x0A04);
}

// The unit stores every EEPROM write inverted, so no write reads back.
TEST_F(frmM7310LoggerTest, AValueWriteThatDoesNotStickIsReported) {
    open();
    find<QComboBox>("cmbLoggerValue1")->setCurrentText(QStringLiteral("WEIGHT"));
    unit.device().injectFault({emu::FaultKind::VerifyMismatch}, 50);
    click("btnChangeValues");
    unit.device().clearFaults();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Could not change logger values")});
    // The verify fault makes the written value not read back, so the cell differs from the
    // intended word.
    EXPECT_NE(unit.cell(snsM7310::Log1Node()), 0x123B);
    EXPECT_EQ(unit.cell(snsM7310::Log2Node()), 0x0A04);
}

TEST_F(frmM7310LoggerTest, SetsTheNearestIntervalTheUnitKnows) {
    open();
    type(QStringLiteral("10"));
    click("btnChangeInterval");
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Log interval changed")});
    EXPECT_EQ(unit.cell(snsM7310::LogTimerNode()), 0xC12C);
    // Code 65 is 576 s: 9.6 minutes, shown rounded up.
    EXPECT_EQ(find<QLineEdit>("txtMinutes")->text(), QStringLiteral("10"));
}

TEST_F(frmM7310LoggerTest, AnIntervalThatDoesNotStickIsReported) {
    open();
    type(QStringLiteral("10"));
    unit.device().injectFault({emu::FaultKind::VerifyMismatch}, 50);
    click("btnChangeInterval");
    unit.device().clearFaults();
    // The interval failure has its own message, distinct from the one for values.
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Could not change logger period")});
    EXPECT_NE(unit.cell(snsM7310::LogTimerNode()), 0xC12C);
}

// The box counts whole minutes: below one the unit would log every few
// seconds while the box showed a minute.
TEST_F(frmM7310LoggerTest, RefusesAnIntervalThatIsNoNumberOrBeyondTheCodes) {
    open();
    // The cases are a word, a number above 2048, a negative, zero and a fraction, each refused
    // before anything is written.
    for (const char* typed : {"ten", "2049", "-1", "0", "0,4"}) {
        dialogs.clear();
        type(QLatin1String(typed));
        click("btnChangeInterval");
        EXPECT_EQ(dialogs.prompts(), QStringList{kIntervalRange}) << typed;
        // The timer keeps the value the fixture's unit started with.
        EXPECT_EQ(unit.cell(snsM7310::LogTimerNode()), 0x052C) << typed;
    }
}

// One estimate: the buffer size in words, the minutes typed, and the day count expected in the
// message.
struct EstimateCase {
    const char* name;
    const char* minutes;
    int32_t words;
    const char* days;  // null: refused
};

class frmM7310LoggerEstimateTest : public frmM7310LoggerTest,
                                   public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(frmM7310LoggerEstimateTest, EstimatesFromTheTypedMinutes) {
    const EstimateCase& c = GetParam();
    unit.setCell(kBufferSize, c.words);
    open();
    type(QString::fromLatin1(c.minutes));
    click("btnEstimate");
    const QString expected = c.days ? QStringLiteral("Estimated total logger period = %1 days")
                                          .arg(QString::fromLatin1(c.days))
                                    : kIntervalRange;
    EXPECT_EQ(dialogs.prompts(), QStringList{expected});
    // Estimating only reports; it never writes the interval.
    EXPECT_EQ(unit.cell(snsM7310::LogTimerNode()), 0x052C);
}

INSTANTIATE_TEST_SUITE_P(Cases, frmM7310LoggerEstimateTest,
                         ::testing::Values(EstimateCase{"TwentyDays", "10", 2880, "20"},
                                           EstimateCase{"TenthsOfADay", "1", 1000, "0.7"},
                                           EstimateCase{"NotANumber", "x", 2880, nullptr},
                                           EstimateCase{"BeyondInteger", "40000", 2880, nullptr}),
                         [](const ::testing::TestParamInfo<EstimateCase>& info) {
                             // Each case's name becomes its test's name.
                             return std::string(info.param.name);
                         });

}  // namespace
