// The M7310 window's calibrations against the unit on the pseudo-terminal:
// they run to their end or end with a message that says why, the wait
// window's Cancel ends them, and answers the channel cannot take are refused
// with nothing written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "M7310Unit.h"
#include "M7310Window.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmMsg.h"

using ventora::CommandLoop;
using ventora::frmMsg;

namespace {

constexpr int kZeroBefore = 2048;
constexpr int kTableWords = 17;

class frmM7310ChartCalibrationTest : public M7310WindowFixture {
protected:
    frmM7310ChartCalibrationTest() : loop([] {}) {
        // A factory unit: a lamp cycle of 2 s, two cycles to average, the
        // raw CO2 signal 30000 and a temperature sensor fitted.
        unit.setCell(QStringLiteral("eaLampOff"), 375);
        unit.setCell(QStringLiteral("eaLampOn"), 125);
        unit.setCell(QStringLiteral("raFracXcurr"), 7);
        unit.setCell(QStringLiteral("raChan_14"), 30000);
        unit.setCell(QStringLiteral("eawPar_7"), kZeroBefore);
        unit.setCell(QStringLiteral("eaSpaceTemp_sensor"), 1);
        unit.setCell(QStringLiteral("raChan_4"), 215);
        for (int i = 0; i < kTableWords; ++i) {
            unit.setCell(QStringLiteral("eaTable0_%1").arg(i), 100 * i);
            unit.setCell(QStringLiteral("eaTable3_%1").arg(i), 100 * i);
        }
        unit.setCell(keys.Temp2IRValue(), 250);
    }
    ~frmM7310ChartCalibrationTest() override {
        unit.clock().onSleep = nullptr;
        frmMsg::unload();
    }

    void attach() {
        open();
        loop.attach(&window);
    }
    void run(const char* item) {
        action(QLatin1String(item))->trigger();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QList<int> table(int n) {
        QList<int> words;
        for (int i = 0; i < kTableWords; ++i)
            words << unit.cell(QStringLiteral("eaTable%1_%2").arg(n).arg(i));
        return words;
    }
    // The window reads the unit again and polls it, live, with nothing to say.
    void expectTheWindowWorksOn() {
        dialogs.clear();
        unit.setCell(QStringLiteral("eaSensorID_0"), 17);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnReadFromSensor")),
                          Qt::LeftButton);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("17"));
        unit.device().frameLog().clear();
        loop.tick();
        EXPECT_FALSE(unit.device().frameLog().frames(emu::Direction::Received).empty());
        EXPECT_FALSE(window.SimulatedMode());
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
    }

    CommandLoop loop;
};

TEST_P(frmM7310ChartCalibrationTest, CO2ZeroRunsToItsEnd) {
    attach();
    dialogs.answer(Dialogs::Answer::Yes);
    run("m_Zero");
    EXPECT_EQ(dialogs.prompts(), QStringList{"Zero calibrate CO2?"});
    EXPECT_EQ(unit.cell(QStringLiteral("eawPar_7")), 4194);  // 61440 * 2048 / 30000
    expectTheWindowWorksOn();
}

TEST_P(frmM7310ChartCalibrationTest, CancelOfTheWaitWindowEndsTheCO2Zero) {
    attach();
    const double started = unit.clock().monotonicSeconds();
    bool clicked = false;
    unit.clock().onSleep = [&](int) {
        // A second into the first lamp cycle the calibration waits for.
        if (clicked || unit.clock().monotonicSeconds() - started < 1.0 || !frmMsg::instance())
            return;
        clicked = true;
        frmMsg::instance()->Command1()->click();
    };
    dialogs.answer(Dialogs::Answer::Yes);
    run("m_Zero");
    unit.clock().onSleep = nullptr;
    EXPECT_TRUE(clicked);
    EXPECT_LT(unit.clock().monotonicSeconds() - started, 2.0);
    EXPECT_EQ(dialogs.prompts(), QStringList{"Zero calibrate CO2?"});
    EXPECT_EQ(unit.cell(QStringLiteral("eawPar_7")), kZeroBefore);
    expectTheWindowWorksOn();
}

TEST_P(frmM7310ChartCalibrationTest, CO2ZeroOnUnsetLampTimesSaysSoAndWritesNothing) {
    unit.setCell(QStringLiteral("eaLampOff"), 0xFFFF);
    unit.setCell(QStringLiteral("eaLampOn"), 0xFF);
    attach();
    dialogs.answer(Dialogs::Answer::Yes);
    const double started = unit.clock().monotonicSeconds();
    run("m_Zero");
    EXPECT_LT(unit.clock().monotonicSeconds() - started, 60.0);
    ASSERT_EQ(dialogs.prompts().size(), 2);
    EXPECT_TRUE(dialogs.prompts()[1].contains(QStringLiteral("lamp period (263.16 s)")))
        << dialogs.prompts()[1].toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eawPar_7")), kZeroBefore);
    expectTheWindowWorksOn();
}

// An answer the channel cannot take: the item, and what the technician types.
struct WrongAnswer {
    const char* item;
    const char* typed;
    const char* refusal;
};
// clang-format off
constexpr WrongAnswer kWrongAnswers[] = {
    {"m_Temp1", "abc",     "Temperature 1 takes -3276.8 to 3276.7 C"},
    {"m_Temp1", "-3276.9", "Temperature 1 takes -3276.8 to 3276.7 C"},
    {"m_Temp1", "3276.8",  "Temperature 1 takes -3276.8 to 3276.7 C"},
    {"m_Temp2", "abc",     "Temperature 2 takes -3276.8 to 3276.7 C"},
    {"m_Temp2", "-5000",   "Temperature 2 takes -3276.8 to 3276.7 C"},
    {"m_Temp2", "99999",   "Temperature 2 takes -3276.8 to 3276.7 C"},
};
// clang-format on

TEST_P(frmM7310ChartCalibrationTest, AnswersTheChannelCannotTakeAreRefusedWithItsRange) {
    attach();
    const QList<int> temp1 = table(0);
    const QList<int> temp2 = table(3);
    for (const WrongAnswer& a : kWrongAnswers) {
        dialogs.clear();
        const int writes = unit.writesReceived();
        dialogs.type(QLatin1String(a.typed));
        run(a.item);
        EXPECT_EQ(dialogs.prompts().value(1), QLatin1String(a.refusal)) << a.item << " " << a.typed;
        EXPECT_EQ(unit.writesReceived(), writes) << a.item << " " << a.typed;
    }
    EXPECT_EQ(table(0), temp1);
    EXPECT_EQ(table(3), temp2);
}

TEST_P(frmM7310ChartCalibrationTest, Temp1ShiftsItsTableByTheDifference) {
    attach();
    dialogs.type(QStringLiteral("22.5"));  // the unit reads 21.5
    run("m_Temp1");
    EXPECT_EQ(dialogs.prompts(), QStringList{"Please enter correct temperature"});
    QList<int> shifted;
    for (int i = 0; i < kTableWords; ++i) shifted << 100 * i + 10;
    EXPECT_EQ(table(0), shifted);
}

// An answer written with either decimal point, under either language of the
// desktop: the table is shifted by the number the answer was checked as.
struct TypedTemperature {
    const char* locale;
    const char* typed;
    int shift;  // tenths, from the 21.5 the unit reads
};
// clang-format off
constexpr TypedTemperature kTypedTemperatures[] = {
    {"en_US", "23,0",   15},
    {"en_US", "23.5",   20},
    {"de_DE", "23.000", 15},
    {"de_DE", "23,5",   20},
    {"de_DE", "-1.5",  -230},
};
// clang-format on

TEST_P(frmM7310ChartCalibrationTest, Temp1UsesTheNumberItsAnswerWasCheckedAs) {
    const QLocale before;
    attach();
    for (const TypedTemperature& t : kTypedTemperatures) {
        QLocale::setDefault(QLocale(QLatin1String(t.locale)));
        for (int i = 0; i < kTableWords; ++i)
            unit.setCell(QStringLiteral("eaTable0_%1").arg(i), 100 * i);
        dialogs.clear();
        dialogs.type(QLatin1String(t.typed));
        run("m_Temp1");
        QLocale::setDefault(before);
        EXPECT_EQ(dialogs.prompts(), QStringList{"Please enter correct temperature"})
            << t.locale << " " << t.typed;
        QList<int> shifted;
        for (int i = 0; i < kTableWords; ++i) shifted << ((100 * i + t.shift) & 0xFFFF);
        EXPECT_EQ(table(0), shifted) << t.locale << " " << t.typed;
    }
}

TEST_P(frmM7310ChartCalibrationTest, Temp1WithoutATemperatureSensorSaysWhy) {
    unit.setCell(QStringLiteral("eaSpaceTemp_sensor"), 15);
    attach();
    const QList<int> before = table(0);
    dialogs.type(QStringLiteral("22.5"));
    run("m_Temp1");
    ASSERT_EQ(dialogs.prompts().size(), 2);
    EXPECT_EQ(dialogs.prompts()[1],
              QStringLiteral("TEMP 1 has no calibration on this unit: it reports no temperature "
                             "sensor fitted (sensor code 15)."));
    EXPECT_EQ(table(0), before);
}

TEST_P(frmM7310ChartCalibrationTest, AnInterruptedTemp2TableSaysWhatItLeft) {
    attach();
    const int writes = unit.writesReceived();
    bool injected = false;
    // From the fourth table word on, every EEPROM write stores other bytes.
    unit.clock().onYield = [&] {
        if (injected || unit.writesReceived() - writes < 3) return;
        injected = true;
        unit.device().injectFault({emu::FaultKind::VerifyMismatch}, 100);
    };
    dialogs.type(QStringLiteral("26"));  // the unit reads 25.0
    run("m_Temp2");
    unit.clock().onYield = nullptr;
    unit.device().clearFaults();
    ASSERT_EQ(dialogs.prompts().size(), 2);
    // What stopped it, then what the table holds.
    EXPECT_EQ(
        dialogs.prompts()[1].toStdString(),
        "Error writing to EEPROM\r\n\r\n"
        "Calibration of temperature 2 was interrupted at table word 4 of 17: the TEMP 2 table "
        "now holds part of the new calibration and must be calibrated again.");
    const QList<int> words = table(3);
    EXPECT_EQ(words.mid(0, 3), (QList<int>{10, 110, 210}));
    EXPECT_EQ(words[16], 1600);
}

// The unit goes away in the middle of a calibration, at a frame chosen by
// what it has received, and later answers again.
class frmM7310ChartUnplugTest : public frmM7310ChartCalibrationTest {
protected:
    int received(const std::string& note) {
        int n = 0;
        for (const emu::FrameLogEntry& e : unit.device().frameLog().entries())
            if (e.direction == emu::Direction::Received && e.note.rfind(note, 0) == 0) ++n;
        return n;
    }
    // Unplugs the unit at the first yield that finds `count` frames of note
    // received since now.
    void unplugAt(const std::string& note, int count) {
        unit.device().frameLog().clear();
        unit.clock().onYield = [this, note, count] {
            if (unit.device().isPlugged() && received(note) >= count) unit.device().unplug();
        };
    }
    void runUnplugged(const char* item) {
        run(item);
        unit.clock().onYield = nullptr;
        ASSERT_FALSE(unit.device().isPlugged());
    }
    // Of the requests the unit received since its log was cleared, only
    // reads (of who answers) come before the lock.
    void expectTheLockFirst() {
        std::vector<std::string> requests;
        for (const emu::FrameLogEntry& e : unit.device().frameLog().entries())
            if (e.direction == emu::Direction::Received && e.note.rfind("select", 0) != 0)
                requests.push_back(e.note);
        const auto lock = std::find_if(requests.begin(), requests.end(), [](const std::string& r) {
            return r.rfind("command LockEEPROM", 0) == 0;
        });
        ASSERT_NE(lock, requests.end());
        for (auto r = requests.begin(); r != lock; ++r)
            EXPECT_EQ(r->rfind("read ", 0), 0u) << "the lock comes first: " << *r;
    }
    static bool endsWithALockSentence(const QString& message) {
        for (const auto state :
             {UnlockedUnits::State::Unlocked, UnlockedUnits::State::MayBeUnlocked})
            if (message.endsWith(QStringLiteral("\r\n\r\n") + ventora::LeftUnlockedText(state)))
                return true;
        return false;
    }
    // The unit answers again: the next step of the window locks it before
    // its poll, and nothing is said.
    void expectThePollLocksTheUnit() {
        unit.device().plugBack();
        // Opened live on the unit, as the start-up does.
        window.RememberUnit();
        unit.device().frameLog().clear();
        dialogs.clear();
        loop.tick();
        expectTheLockFirst();
        EXPECT_EQ(received("command LockEEPROM"), 1);
        EXPECT_TRUE(unit.device().eepromLocked());
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
    }
};

TEST_P(frmM7310ChartUnplugTest, ATemp2TableCutOffAfterAnUnlockSaysTheUnitIsLeftUnlocked) {
    attach();
    // Word 1 is written and locked; the unit takes the unlock of word 2 and
    // is gone.
    unplugAt("command UnlockEEPROM", 2);
    dialogs.type(QStringLiteral("27"));  // the unit reads 25.0
    runUnplugged("m_Temp2");
    ASSERT_EQ(dialogs.prompts().size(), 2);
    const QString message = dialogs.prompts()[1];
    // What stopped it, then what the table holds, then the lock state.
    EXPECT_TRUE(message.contains(QStringLiteral(
        "\r\n\r\nCalibration of temperature 2 was interrupted at table word 2 of 17: the TEMP 2 "
        "table now holds part of the new calibration and must be calibrated again.\r\n\r\n")))
        << message.toStdString();
    EXPECT_TRUE(endsWithALockSentence(message)) << message.toStdString();
    EXPECT_FALSE(unit.device().eepromLocked());
    EXPECT_EQ(table(3)[0], 20);
    expectThePollLocksTheUnit();
}

TEST_P(frmM7310ChartUnplugTest, ATemp2TableThatWouldNotChangeIsToldItIsUnchanged) {
    attach();
    const QList<int> before = table(3);
    // Three readings of TEMP 2, the 17 words, then the words written back
    // unchanged and read back.
    unplugAt("read ", 3 + kTableWords + 3);
    dialogs.type(QStringLiteral("25"));  // what the unit reads
    runUnplugged("m_Temp2");
    unit.device().plugBack();
    ASSERT_EQ(dialogs.prompts().size(), 2);
    EXPECT_TRUE(dialogs.prompts()[1].contains(
        QStringLiteral("the TEMP 2 table still holds its old calibration.")))
        << dialogs.prompts()[1].toStdString();
    EXPECT_EQ(table(3), before);
}

TEST_P(frmM7310ChartUnplugTest, ACO2ZeroCutOffAfterItsUnlockSaysTheUnitIsLeftUnlocked) {
    attach();
    dialogs.answer(Dialogs::Answer::Yes);
    unplugAt("command UnlockEEPROM", 1);
    runUnplugged("m_Zero");
    ASSERT_EQ(dialogs.prompts().size(), 2);
    const QString message = dialogs.prompts()[1];
    EXPECT_TRUE(endsWithALockSentence(message)) << message.toStdString();
    EXPECT_FALSE(message.startsWith(QStringLiteral("The unit")));
    EXPECT_FALSE(unit.device().eepromLocked());
    expectThePollLocksTheUnit();
    EXPECT_EQ(unit.cell(QStringLiteral("eawPar_7")), kZeroBefore);
}

TEST_P(frmM7310ChartUnplugTest, AUnitThatNeverComesBackIsNotToldItIsLocked) {
    attach();
    dialogs.answer(Dialogs::Answer::Yes);
    unplugAt("command UnlockEEPROM", 1);
    runUnplugged("m_Zero");
    // The poll finds no unit: the window goes over to simulated values.
    dialogs.clear();
    loop.tick();
    ASSERT_TRUE(window.SimulatedMode());
    EXPECT_FALSE(dialogs.prompts().join('|').contains(QStringLiteral("locked")));

    // Once the unit is back, the window's next step locks it, simulated as
    // it is, with nothing but the lock written.
    unit.device().plugBack();
    window.RememberUnit();
    unit.device().frameLog().clear();
    dialogs.clear();
    loop.tick();
    expectTheLockFirst();
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join('|').toStdString();
    EXPECT_TRUE(unit.device().eepromLocked());
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartUnplugTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartCalibrationTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
