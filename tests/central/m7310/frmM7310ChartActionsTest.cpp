/*
 * Drives the M7310 chart window against an emulated unit, under both bus protocols where
 * instantiated. Clicks and menu items only post action codes; settle() lets CommandLoop run them.
 * Each test then checks the unit's cells, EEPROM, RAM and frame log, the window's boxes, and the
 * prompts ScriptedDialogs recorded. Further suites run the window on virtual time for the CO2 zero
 * and weight calibrations, type values into a unitless simulated window to check its alarm rows,
 * and catch the help page through a file URL handler. Program-wide globals such as ActionCode,
 * CancelFlag and StatusText are checked to be back at rest after an action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <vector>

#include "DeviceOnCom.h"
#include "M7310Unit.h"
#include "M7310Window.h"
#include "histora/iLogger.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "setstore/ISetFile.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/central/m7310/frmM7310ABC.h"
#include "ventora/central/m7310/frmM7310About.h"
#include "ventora/central/m7310/frmM7310Logger.h"
#include "ventora/central/m7310/frmM7310Options.h"
#include "ventora/central/m7310/frmM7310SensorConfig.h"
#include "ventora/engine/widgets/frmMsg.h"

using ventora::CommandLoop;
using ventora::frmM7310Chart;
using ventora::frmMsg;
using ventora::snsM7310;

namespace {

// The prompt the loop shows when a poll finds no unit.
const QString kNoSensor = QString::fromLatin1(CommandLoop::NoSensorText);

// The window of the fixture run by the program's command loop, as the
// technician drives it: clicks post codes, the loop runs them.
class frmM7310ChartActionsTest : public M7310WindowFixture {
protected:
    // The loop reports a window close through this callback, so tests count closes instead of
    // watching the window.
    frmM7310ChartActionsTest() : loop([this] { ++closes; }) {}
    // Drops the wait window, so the next test does not find this test's instance.
    ~frmM7310ChartActionsTest() override { frmMsg::unload(); }

    // The window must be open before the loop attaches to it.
    void attach() {
        open();
        loop.attach(&window);
    }
    // Lets the loop run what was posted, and what that posted in turn.
    void settle() {
        // Three rounds cover an action and the action it posts in turn, such as the read after the
        // sensor configuration.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // A failing ASSERT here returns from the helper only; the test goes on and then fails on
    // whatever it checks next.
    void click(const char* name) {
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void trigger(const char* name) {
        QAction* item = action(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }
    // Runs once, at the first progress event of a transfer of the window.
    void duringTransfer(std::function<void()> step) {
        QObject::connect(window.SENS(), &memlink::ISensMem::Progress, &window,
                         [step, done = false](int) mutable {
                             if (done) return;
                             done = true;
                             step();
                         });
    }
    // The texts of the message boxes shown, in order.
    QStringList messages() const {
        QStringList texts;
        for (const auto& q : dialogs.questions())
            if (q.kind == ScriptedDialogs::Question::Kind::Message) texts << q.prompt;
        return texts;
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Counts frames the device received, that is the requests the program sent.
    int framesReceived() {
        int n = 0;
        for (const auto& e : unit.device().frameLog().entries())
            if (e.direction == emu::Direction::Received) ++n;
        return n;
    }

    int closes = 0;
    CommandLoop loop;
    QTemporaryDir dir;
};

// Right after the click the read is only posted: ActionCode is 1 and the wait window says "Please
// wait". After settle the cells show, with 350 tenths displayed as "35".
TEST_P(frmM7310ChartActionsTest, ReadFromSensorShowsWhatTheUnitHoldsNow) {
    attach();
    unit.setCell(keys.Temp1HRCOMP_A(), 350);
    unit.setCell(QStringLiteral("eaSensorID_0"), 14);
    click("btnReadFromSensor");
    EXPECT_EQ(ventora::ActionCode, 1);
    ASSERT_NE(frmMsg::instance(), nullptr);
    EXPECT_EQ(frmMsg::instance()->Label1()->text(), QStringLiteral("Please wait"));
    settle();
    EXPECT_EQ(ventora::ActionCode, 0);
    EXPECT_EQ(text(idx("txbTolvanLevel", 4)), QStringLiteral("35"));
    EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("14"));
    EXPECT_TRUE(dialogs.questions().empty()) << dialogs.prompts().join('|').toStdString();
}

// Every Progress records the light's colour. Green and the plain button face must both occur
// during the read, and the face must remain after it. The bar value read at the first progress
// proves the wait window was up.
TEST_P(frmM7310ChartActionsTest, TheActivityLightBlinksDuringATransferAndIsOffAfterIt) {
    attach();
    auto* flash = window.findChild<QWidget*>(QStringLiteral("picFlash"));
    const QColor face = window.palette().color(QPalette::Button);
    QList<QColor> seen;
    QObject::connect(window.SENS(), &memlink::ISensMem::Progress, &window,
                     [&](int) { seen << flash->palette().color(flash->backgroundRole()); });
    int progress = -1;
    duringTransfer([&] {
        if (frmMsg::instance()) progress = frmMsg::instance()->ProgressBar1()->value();
    });
    click("btnReadFromSensor");
    settle();
    EXPECT_TRUE(seen.contains(QColor(0, 128, 0)));
    EXPECT_TRUE(seen.contains(face));
    EXPECT_GE(progress, 0);
    EXPECT_EQ(flash->palette().color(flash->backgroundRole()), face);
}

// The first read is not measured. The second, after clearing the log, sets how many frames one
// read takes; a read clicked during the third must add none.
TEST_P(frmM7310ChartActionsTest, AReadPostedDuringAReadIsDropped) {
    attach();
    trigger("mReadfromsensor");
    settle();
    unit.device().frameLog().clear();
    trigger("mReadfromsensor");
    settle();
    const int oneRead = framesReceived();

    unit.device().frameLog().clear();
    duringTransfer([this] { click("btnReadFromSensor"); });
    trigger("mReadfromsensor");
    settle();
    EXPECT_EQ(ventora::ActionCode, 0);
    EXPECT_EQ(framesReceived(), oneRead);
}

// The box's 31.5 reaches the unit as 315 tenths.
TEST_P(frmM7310ChartActionsTest, SendToSensorWritesTheShownLevels) {
    attach();
    window.findChild<QLineEdit*>(idx("txbTolvanLevel", 4))->setText(QStringLiteral("31.5"));
    click("btnSendToSensor");
    settle();
    EXPECT_EQ(unit.cell(keys.Temp1HRCOMP_A()), 315);
    EXPECT_TRUE(dialogs.questions().empty()) << dialogs.prompts().join('|').toStdString();
}

// COM1 is pointed at a path that cannot be opened, so the send fails. Exactly one message must
// carry a nonempty reason.
TEST_P(frmM7310ChartActionsTest, AFailedSendIsReportedWithItsReason) {
    attach();
    qputenv("VENTORA_COM1", "/dev/null/ventora-unplugged");
    click("btnSendToSensor");
    settle();
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_FALSE(dialogs.questions()[0].prompt.isEmpty());
}

// Cancel in the wait window at the first progress ends the read. ID 13 never reaches the box,
// which keeps the 12 it showed before. The cancel flag and the status text must both be reset
// afterwards.
TEST_P(frmM7310ChartActionsTest, CancelInTheWaitWindowEndsAReadWithoutAMessage) {
    attach();
    unit.setCell(QStringLiteral("eaSensorID_0"), 13);
    bool cancelled = false;
    duringTransfer([&] {
        ASSERT_NE(frmMsg::instance(), nullptr);
        frmMsg::instance()->Command1()->click();
        cancelled = true;
    });
    click("btnReadFromSensor");
    settle();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(dialogs.questions().empty()) << dialogs.prompts().join('|').toStdString();
    EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("12"));  // the read ended early
    EXPECT_FALSE(ventora::CancelFlag);
    EXPECT_TRUE(ventora::StatusText.isEmpty());
}

// The first failed poll prompts once and switches to simulated mode, disabling the unit actions.
// The two later ticks must not prompt again.
TEST_P(frmM7310ChartActionsTest, APulledLineSwitchesToSimulatedModeOnce) {
    attach();
    qputenv("VENTORA_COM1", "/dev/null/ventora-unplugged");
    loop.tick();
    EXPECT_EQ(dialogs.prompts(), QStringList{kNoSensor});
    EXPECT_TRUE(window.SimulatedMode());
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("cbxSimulated"))->isChecked());
    EXPECT_EQ(window.windowTitle(), frmM7310Chart::CaptionFor(true));
    EXPECT_FALSE(action(QStringLiteral("mReadfromsensor"))->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnSendToSensor"))->isEnabled());
    loop.tick();
    loop.tick();
    EXPECT_EQ(dialogs.prompts(), QStringList{kNoSensor});
}

// The interval starts at 2000 ms and follows UpdatePeriod once it is set to 5, becoming 5000 ms.
// The clock is held at 0, so the poll's own duration takes nothing off. 215 tenths show as "21.5".
TEST_P(frmM7310ChartActionsTest, PollsComeAtThePeriodOfTheOptions) {
    attach();
    EXPECT_EQ(loop.tickTimer().interval(), 2000);
    ventora::UpdatePeriod = 5;
    unit.setCell(keys.Temp1IRValue(), 215);
    // The period runs from the poll's start: on this clock the poll takes
    // no time.
    loop.setMonotonicMs([] { return qint64{0}; });
    loop.tick();
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("21.5"));
    EXPECT_EQ(loop.tickTimer().interval(), 5000);
    EXPECT_TRUE(dialogs.questions().empty());
}

// A close during the read is held, so the count is still 0 inside the read. It is carried out once
// the action ends, and exactly once.
TEST_P(frmM7310ChartActionsTest, TheCloseBoxDuringAnActionClosesTheWindowWhenItEnds) {
    attach();
    int closesDuringRead = -1;
    duringTransfer([&] {
        window.close();
        closesDuringRead = closes;
    });
    click("btnReadFromSensor");
    settle();
    EXPECT_EQ(closesDuringRead, 0);
    EXPECT_EQ(closes, 1);
    settle();
    EXPECT_EQ(closes, 1) << "no close is left pending";
    EXPECT_TRUE(dialogs.questions().empty()) << dialogs.prompts().join('|').toStdString();
}

// The close box, btnClose and m_Exit each add one close.
TEST_P(frmM7310ChartActionsTest, CloseAndExitCloseTheWindowWithoutAMessage) {
    attach();
    window.close();
    settle();
    EXPECT_EQ(closes, 1);
    click("btnClose");
    settle();
    EXPECT_EQ(closes, 2);
    trigger("m_Exit");
    settle();
    EXPECT_EQ(closes, 3);
    EXPECT_TRUE(dialogs.questions().empty());
}

// Saves with 31.5 typed but not sent, scrambles four saved cells in the unit, then loads. Each
// cell must return to its saved value, and the boxes must show the unit's 30 and 12, not the typed
// text.
TEST_P(frmM7310ChartActionsTest, ASavedFileHoldsTheUnitsValuesAndLoadsThemBack) {
    attach();
    const QString file = path("unit.set");
    // Not sent: the file holds what the unit holds.
    window.findChild<QLineEdit*>(idx("txbTolvanLevel", 4))->setText(QStringLiteral("31.5"));
    dialogs.choose(file);
    trigger("m_SaveSettins");
    settle();
    ASSERT_TRUE(QFile::exists(file)) << dialogs.prompts().join('|').toStdString();
    ASSERT_EQ(dialogs.questions().size(), 1u) << dialogs.prompts().join('|').toStdString();
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::SaveFile);

    // Cells of several areas: a level, the ID, a counter and a menu parameter.
    const QStringList saved{QStringLiteral("eaRegPar0_4"), QStringLiteral("eaSensorID_0"),
                            QStringLiteral("eaCountPar_11"), QStringLiteral("eaMenuItemMPar1_0")};
    QMap<QString, int32_t> before;
    for (const QString& key : saved) before[key] = unit.cell(key);
    // Under Modbus the levels live in holding registers, not in this cell.
    if (!modbus) {
        EXPECT_EQ(before[QStringLiteral("eaRegPar0_4")], 300);
    }
    unit.setCell(QStringLiteral("eaRegPar0_4"), 111);
    unit.setCell(QStringLiteral("eaSensorID_0"), 20);
    unit.setCell(QStringLiteral("eaCountPar_11"), 0);
    unit.setCell(QStringLiteral("eaMenuItemMPar1_0"), 9);

    dialogs.clear();
    dialogs.choose(file);
    trigger("m_LoadSettings");
    settle();
    EXPECT_EQ(dialogs.questions().size(), 1u) << dialogs.prompts().join('|').toStdString();
    for (const QString& key : saved) EXPECT_EQ(unit.cell(key), before[key]) << key.toStdString();
    EXPECT_EQ(text(idx("txbTolvanLevel", 4)), QStringLiteral("30"));
    EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("12"));
}

// A name typed without ".set" is saved with ".Set", as the older windows
// save theirs: the start dialog lists only those.
TEST_P(frmM7310ChartActionsTest, ANameWithoutExtensionIsSavedAsADotSetFile) {
    // The folder must end up holding exactly one file, named with ".Set", and no message may
    // appear.
    attach();
    dialogs.choose(path("unit"));
    trigger("m_SaveSettins");
    settle();
    EXPECT_TRUE(messages().isEmpty()) << dialogs.prompts().join('|').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("unit.Set")});
}

// Each item asks its file dialog once, and a cancelled dialog must write nothing to the unit.
TEST_P(frmM7310ChartActionsTest, CancelledFileDialogsPassSilently) {
    attach();
    for (const char* item : {"m_LoadSettings", "m_SaveSettins"}) {
        dialogs.clear();
        dialogs.cancel();
        trigger(item);
        settle();
        EXPECT_EQ(dialogs.questions().size(), 1u) << item;
    }
    EXPECT_EQ(unit.writesReceived(), 0);
}

// part is written into the foreign image as its part byte. owner is the wording the refusal must
// name.
struct ForeignFile {
    const char* name;
    uint8_t part;
    const char* owner;
};
// clang-format off
const ForeignFile kForeignFiles[] = {
    // Another platform, which the settings-file library refuses by itself.
    {"Platform7Sensor",      184,  "a platform-7 sensor"},
    // A central unit of the same platform and EEPROM size, which it takes.
    {"Platform8CentralUnit", 0xA8, "a platform-8 central unit"},
};
// clang-format on

// Another unit's settings file, saved with the masks of the cells the M7310
// window saves, each holding a value the unit does not: the file is refused,
// saying whose settings it holds, and nothing reaches the unit or the window.
TEST_P(frmM7310ChartActionsTest, AFileOfAnotherUnitTypeIsRefusedSayingWhoseItIs) {
    // A foreign settings file is built from an ISensMem that has no connection. Its part byte goes
    // to RAM 65 and to the EEPROM, with size code 3 at 0xFFE9. Each EEPROM cell the M7310 window
    // saves gets 0x5A and a full mask, so SaveFile with mask stores it.
    attach();
    for (const ForeignFile& foreign : kForeignFiles) {
        SCOPED_TRACE(foreign.name);
        const QString file = path(foreign.name);
        {
            constexpr int kSizeCode8k = 3;
            memlink::ISensMem other;
            const auto image = other.AdressLevel();
            auto byte = [&](int32_t address, memlink::voMemTypes type, int32_t value) {
                image->setValue(address, 1, type, false, 0, memlink::voLSByteAtHighAdress, value);
            };
            byte(65, memlink::voRAM, foreign.part);
            byte(0xFFE9, memlink::voEEPROM, kSizeCode8k);
            // The address is used exactly as computed here; the refusal must then come from the
            // part recorded in the file.
            byte((M7310Unit::kEepromSize - 1) & 0xFFE3, memlink::voEEPROM, foreign.part);
            for (const QString& key : settingsCells().keys()) {
                const auto node = unit.sens().ArrayLevel()->GetNode(key);
                if (node->MemType() != memlink::voEEPROM) continue;
                for (int i = 0; i < node->NrOfBytes(); ++i) {
                    byte(node->Adr() + i, memlink::voEEPROM, 0x5A);
                    image->setMask(node->Adr() + i, memlink::voEEPROM, 255);
                }
            }
            // ISetFile is detached before it and the image leave this scope, so nothing it holds
            // points at a destroyed sensor.
            setstore::ISetFile otherFile;
            otherFile.setSensor(&other);
            otherFile.setFileName(file);
            otherFile.SaveFile(setstore::voSaveWithMask);
            otherFile.setSensor(nullptr);
        }
        // Snapshots of the cells and the level box taken before the load; both must be unchanged
        // after the refusal.
        const QMap<QString, int32_t> before = settingsCells();
        const QString levelBefore = text(idx("txbTolvanLevel", 1));
        unit.device().frameLog().clear();
        dialogs.clear();
        dialogs.choose(file);
        trigger("m_LoadSettings");
        settle();
        EXPECT_EQ(
            messages(),
            QStringList{QStringLiteral("This file cant be used on this sensor\nThe file holds "
                                       "the settings of %1; this window is for an M7310 "
                                       "central unit.")
                            .arg(QLatin1String(foreign.owner))});
        EXPECT_EQ(unit.writesReceived(), 0);
        EXPECT_EQ(settingsCells(), before);
        EXPECT_EQ(text(idx("txbTolvanLevel", 1)), levelBefore);
        // A send afterwards still sends what the window shows.
        click("btnSendToSensor");
        settle();
        EXPECT_EQ(settingsCells(), before);
    }
}

// The TEMP 2 answer with either decimal point.
class Temp2AnswerTest : public frmM7310ChartActionsTest {};

// The table is refilled each round, so the comma answer starts from the same 17 words as the point
// answer. 21.5 against a reading of 25.0 is 35 tenths down.
TEST_P(Temp2AnswerTest, CalibratesTheTableToTheTypedTemperature) {
    attach();
    for (const char* answer : {"21.5", "21,5"}) {
        SCOPED_TRACE(answer);
        for (int i = 0; i < 17; ++i) unit.setCell(QStringLiteral("eaTable3_%1").arg(i), 1000 + i);
        dialogs.clear();
        dialogs.type(QLatin1String(answer));
        trigger("m_Temp2");
        settle();
        EXPECT_EQ(dialogs.questions().size(), 1u) << dialogs.prompts().join('|').toStdString();
        // TEMP 2 reads 25.0 degrees: every word moves 3.5 degrees down.
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(unit.cell(QStringLiteral("eaTable3_%1").arg(i)), 1000 + i - 35) << i;
    }
}

// Neither an empty answer nor text that is no number may write to the unit.
TEST_P(Temp2AnswerTest, AnEmptyAnswerOrNoNumberChangesNothing) {
    attach();
    dialogs.type(QString());
    trigger("m_Temp2");
    settle();
    EXPECT_EQ(dialogs.questions().size(), 1u);
    dialogs.clear();
    dialogs.type(QStringLiteral("warm"));
    trigger("m_Temp2");
    settle();
    EXPECT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(unit.writesReceived(), 0);
}

// The one question must carry the expected prompt and title; an empty answer writes nothing.
TEST_P(frmM7310ChartActionsTest, Temp1CalibrationWithAnEmptyAnswerWritesNothing) {
    attach();
    dialogs.type(QString());
    trigger("m_Temp1");
    settle();
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].prompt, QStringLiteral("Please enter correct temperature"));
    EXPECT_EQ(dialogs.questions()[0].title, QStringLiteral("Temperature 1"));
    EXPECT_EQ(unit.writesReceived(), 0);
}

// The cells are set before attach so the window reads them when it opens. Typing 25 against the
// 20.0 reading adds 50 tenths to each of the 17 table words.
TEST_P(frmM7310ChartActionsTest, Temp1CalibrationShiftsTheTableToTheTypedTemperature) {
    unit.setCell(QStringLiteral("eaSpaceTemp_sensor"), 1);
    unit.setCell(QStringLiteral("raChan_4"), 200);  // 20.0 degrees
    for (int i = 0; i < 17; ++i) unit.setCell(QStringLiteral("eaTable0_%1").arg(i), 1000 + 10 * i);
    attach();
    dialogs.type(QStringLiteral("25"));
    trigger("m_Temp1");
    settle();
    EXPECT_EQ(dialogs.questions().size(), 1u) << dialogs.prompts().join('|').toStdString();
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(unit.cell(QStringLiteral("eaTable0_%1").arg(i)), 1050 + 10 * i) << i;
}

// Answering No leaves only the question and no write.
TEST_P(frmM7310ChartActionsTest, DecliningTheCO2ZeroCalibrationChangesNothing) {
    attach();
    dialogs.answer(Dialogs::Answer::No);
    trigger("m_Zero");
    settle();
    EXPECT_EQ(dialogs.prompts(), QStringList{"Zero calibrate CO2?"});
    EXPECT_EQ(unit.writesReceived(), 0);
}

// Logger n's ring buffer and write position, as the unit keeps them.
struct LoggerFill {
    // start is the EEPROM address of the buffer and words its contents. writeOffset is the byte
    // distance from start to the write position.
    int start;
    std::vector<uint16_t> words;
    int writeOffset;
};

class LoggerExportTest : public frmM7310ChartActionsTest {
protected:
    // Each logger has 8 bytes in a table 2048 bytes below the EEPROM's end: its word count at +0
    // and its start at +4. The write position goes to RAM 802 + 8n. All words are big-endian, so
    // logger 1's count lands at table + 8.
    void fill(int n, const LoggerFill& logger) {
        auto word = [this](int address, int value) {
            unit.device().setEeprom(
                address, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)});
        };
        const int table = M7310Unit::kEepromSize - 2048;
        word(table + 8 * n, static_cast<int>(logger.words.size()));
        word(table + 8 * n + 4, logger.start);
        for (size_t i = 0; i < logger.words.size(); ++i)
            word(logger.start + 2 * static_cast<int>(i), logger.words[i]);
        const int position = logger.start + logger.writeOffset;
        unit.device().setRam(802 + 8 * n, {static_cast<uint8_t>(position >> 8),
                                           static_cast<uint8_t>(position & 0xFF)});
    }
    // Logger 0 gets 8 words and logger 1 gets 4, with different contents, so the two exports
    // differ. RAM 365 is the byte the cancel test later checks is put back.
    void fillBoth() {
        fill(0, {1000, {0x8002, 0x0010, 0x0011, 0x8002, 0x0020, 0x0000, 0xFFFF, 0xFFFF}, 10});
        fill(1, {2000, {0x8002, 0x0001, 0x0002, 0x1234}, 6});
        unit.device().setRam(365, {0x07});
    }
    // What the logger library itself writes for the unit's logger n.
    QByteArray libraryExport(int16_t n) {
        // A connection of its own: the fixture's has an image from before
        // the loggers were filled.
        memlink::ISensMem sens;
        // Opened on port 1 and closed again right after the export, so the port is free for the
        // window's own connection.
        sens.Connect(1, -1, 0, 0);
        histora::iLogger logger;
        logger.Init(&sens);
        logger.getLogs(n);
        const QString file = path(n == 0 ? "library0.txt" : "library1.txt");
        EXPECT_TRUE(logger.SaveLogsToFile(file));
        sens.ClosePort(1);
        return contents(file);
    }
    // A file that cannot be opened reads as empty, so a missing export compares unequal to any
    // library text.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(LoggerExportTest, EachMenuItemWritesTheLibrarysTextOfItsLogger) {
    fillBoth();
    attach();
    const QString one = path("logger1.txt"), two = path("logger2.txt");
    dialogs.choose(one);
    trigger("m_ExportLogger1");
    settle();
    dialogs.choose(two);
    trigger("m_ExportLogger2");
    settle();
    ASSERT_EQ(dialogs.questions().size(), 2u) << dialogs.prompts().join('|').toStdString();
    EXPECT_EQ(dialogs.questions()[0].title, QStringLiteral("Save File"));
    EXPECT_TRUE(
        dialogs.questions()[0].extra.startsWith(QStringLiteral("Text Files (*.txt)| *.txt")));
    // "logger1" is the unit's logger 1, "logger2" its logger 0.
    const QByteArray expected1 = libraryExport(1), expected0 = libraryExport(0);
    // The two library texts must differ, or a swap of the menu items would go unnoticed.
    EXPECT_NE(expected1, expected0);
    EXPECT_EQ(contents(one), expected1);
    EXPECT_EQ(contents(two), expected0);
    ASSERT_NE(window.Logger(), nullptr);
}

// The folder does not exist, so the message gives that reason and the path in native separators.
// The logger count shows the read happened before the failed write.
TEST_P(LoggerExportTest, AFileThatCannotBeWrittenIsAnInvalidFilepathAndSaysWhy) {
    fillBoth();
    attach();
    dialogs.choose(path("no-such-folder/logger.txt"));
    trigger("m_ExportLogger1");
    settle();
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Invalid filepath\nThe folder does not exist.\n") +
                          QDir::toNativeSeparators(path("no-such-folder/logger.txt"))});
    ASSERT_NE(window.Logger(), nullptr);
    EXPECT_GT(window.Logger()->Loggs()->Count(), 0);  // the logger was read
}

// No frame reaches the unit, so the file dialog comes before any read.
TEST_P(LoggerExportTest, ACancelledFileDialogReadsNothing) {
    fillBoth();
    attach();
    unit.device().frameLog().clear();
    dialogs.cancel();
    trigger("m_ExportLogger1");
    settle();
    EXPECT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(framesReceived(), 0);
}

// With the line unusable the read fails: the one message is "LoggerError", and the file is never
// created.
TEST_P(LoggerExportTest, AFailedReadSaysSoAndWritesNoFile) {
    fillBoth();
    attach();
    qputenv("VENTORA_COM1", "/dev/null/ventora-unplugged");
    const QString file = path("never.txt");
    dialogs.choose(file);
    trigger("m_ExportLogger1");
    settle();
    EXPECT_EQ(messages(), QStringList{"LoggerError"});
    EXPECT_FALSE(QFile::exists(file));
}

// A logger that holds no log is empty, not in error: each menu item says
// so, and no file is written.
class EmptyLoggerTest : public LoggerExportTest {
protected:
    // The message's number is the item's last character: "m_ExportLogger1" must say "Logger 1".
    void exportBoth() {
        attach();
        for (const char* item : {"m_ExportLogger1", "m_ExportLogger2"}) {
            SCOPED_TRACE(item);
            dialogs.clear();
            const QString file = path("empty.txt");
            dialogs.choose(file);
            trigger(item);
            settle();
            EXPECT_EQ(messages(), QStringList{QStringLiteral("Logger %1 is empty: it holds no "
                                                             "logs to export.")
                                                  .arg(QLatin1String(item).right(1))});
            EXPECT_FALSE(QFile::exists(file));
        }
    }
};

// Both loggers have a word count of 0.
TEST_P(EmptyLoggerTest, ALoggerWithoutABuffer) {
    fill(0, {1000, {}, 0});
    fill(1, {2000, {}, 0});
    exportBoth();
}

// Every word reads 0xFFFF, as in erased EEPROM; logger 1 also has a nonzero write offset.
TEST_P(EmptyLoggerTest, ALoggerOfErasedWords) {
    fill(0, {1000, std::vector<uint16_t>(8, 0xFFFF), 0});
    fill(1, {2000, std::vector<uint16_t>(4, 0xFFFF), 6});
    exportBoth();
}

// When the technician clicks the wait window's Cancel during an export,
// judged by how much of the buffer the unit has sent by then.
struct CancelMoment {
    // bytesRead: 900 is half of the 1800 bytes a buffer holds, and 1800 waits until the whole
    // buffer has been read.
    const char* name;
    // Bytes of the buffer read when the Cancel is clicked; 0: at the first
    // progress of the export, before anything of the buffer.
    int bytesRead;
};
// clang-format off
const CancelMoment kCancelMoments[] = {
    {"RightAtTheStart",   0},
    {"HalfWay",           900},
    {"AfterTheLastBlock", 1800},
};
// clang-format on

// Loggers of 900 words that a unit with its loggers on (status 0x17) sends
// in many frames, exported and cancelled as the technician does.
class LoggerCancelTest : public LoggerExportTest {
protected:
    // The status byte at RAM 365 that a cancelled export must restore.
    static constexpr int kStatus = 0x17;
    static constexpr int kWords = 900;
    struct Menu {
        const char* item;
        int unitLogger;
        int start;
    };
    // Starts 1100 and 3000 keep the two 1800-byte buffers apart: 1100 to 2900 and 3000 to 4800.
    static constexpr Menu kMenus[] = {{"m_ExportLogger1", 1, 3000}, {"m_ExportLogger2", 0, 1100}};

    // Every 50th word is 0x8002, like the first word in fillBoth, and the rest are 0x0042. The
    // write offset of 2 x 898 = 1796 bytes puts the write position two words before the buffer's
    // end.
    void fillLong() {
        std::vector<uint16_t> words(kWords, 0x0042);
        for (size_t i = 0; i < words.size(); i += 50) words[i] = 0x8002;
        for (const Menu& menu : kMenus)
            fill(menu.unitLogger, {menu.start, words, 2 * (kWords - 2)});
    }
    // Bytes of [start, start + 2 x kWords) the unit was asked for so far.
    int bufferBytesRead(int start) {
        // Only reads whose frame note parses as "read EEPROM <address> x<count>" and which start
        // inside the buffer are counted. A read starting before start is not counted.
        int bytes = 0;
        for (const auto& e : unit.device().frameLog().entries()) {
            int address = 0, count = 0;
            if (std::sscanf(e.note.c_str(), "read EEPROM %d x%d", &address, &count) == 2 &&
                address >= start && address < start + 2 * kWords)
                bytes += count;
        }
        return bytes;
    }
};

// Each export is cancelled at each moment. Before every pass the status byte is reset, and the log
// and the answers are cleared.
TEST_P(LoggerCancelTest, CancelledExportPutsTheLoggerStatusBackWithoutAMessage) {
    fillLong();
    attach();
    for (const Menu& menu : kMenus) {
        for (const CancelMoment& moment : kCancelMoments) {
            SCOPED_TRACE(std::string(menu.item) + " " + moment.name);
            unit.device().setRam(365, {kStatus});
            unit.device().frameLog().clear();
            dialogs.clear();
            const QString file = path("cancelled.txt");
            QFile::remove(file);
            dialogs.choose(file);
            // -1 until the Cancel is clicked; the ASSERT below fails if no progress ever reached
            // the moment.
            int readAtClick = -1;
            const auto watch =
                QObject::connect(window.SENS(), &memlink::ISensMem::Progress, &window, [&](int) {
                    if (readAtClick >= 0) return;
                    const int read = bufferBytesRead(menu.start);
                    if (read < moment.bytesRead) return;
                    readAtClick = read;
                    frmMsg::instance()->Command1()->click();
                });
            trigger(menu.item);
            settle();
            // Disconnecting per pass leaves only the current pass's watcher on the signal.
            QObject::disconnect(watch);

            ASSERT_GE(readAtClick, 0);
            EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
            EXPECT_EQ(unit.device().ram(365), kStatus);
            EXPECT_FALSE(QFile::exists(file));
            // The readout stops at the Cancel: no frame of the buffer after it.
            EXPECT_EQ(bufferBytesRead(menu.start), readAtClick);
            EXPECT_FALSE(ventora::CancelFlag);
            EXPECT_FALSE(loop.actionRunning());
        }
    }
}

// Ticking the box disables the unit's actions but keeps local ones, and turns the CO2 box into
// editable yellow text. A poll then sends no frame. Clearing the box reads the unit again, so the
// ID shows the 21 set meanwhile and the text is green.
TEST_P(frmM7310ChartActionsTest, TickingSimulatedStopsTheUnitAndClearingItReadsItAgain) {
    attach();
    auto* simulated = window.findChild<QCheckBox*>(QStringLiteral("cbxSimulated"));
    QTest::mouseClick(simulated, Qt::LeftButton);
    EXPECT_TRUE(window.SimulatedMode());
    EXPECT_EQ(window.windowTitle(), frmM7310Chart::CaptionFor(true));
    for (const char* name :
         {"mReadfromsensor", "mSendtosensor", "mCalibrate", "m_LoadSettings", "m_SaveSettins",
          "m_Temp1", "m_Temp2", "m_Zero", "m_ConfigureLogger", "m_ExportLogger1", "m_ExportLogger2",
          "m_ConfigureABC", "m_ConfigureSensor"})
        EXPECT_FALSE(action(QLatin1String(name))->isEnabled()) << name;
    for (const char* name : {"m_Weight", "m_OptionsTools", "m_Help", "m_AboutVentora"})
        EXPECT_TRUE(action(QLatin1String(name))->isEnabled()) << name;
    auto* co2 = window.findChild<QLineEdit*>(idx("txbCHact", 1));
    EXPECT_EQ(co2->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_FALSE(co2->isReadOnly());

    unit.device().frameLog().clear();
    loop.tick();
    EXPECT_EQ(framesReceived(), 0);

    unit.setCell(QStringLiteral("eaSensorID_0"), 21);
    QTest::mouseClick(simulated, Qt::LeftButton);
    EXPECT_FALSE(window.SimulatedMode());
    EXPECT_EQ(window.windowTitle(), frmM7310Chart::CaptionFor(false));
    EXPECT_TRUE(action(QStringLiteral("m_ExportLogger1"))->isEnabled());
    EXPECT_EQ(co2->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("21"));
}

// With the line gone, going live fails with one message and leaves the window simulated with the
// box still ticked.
TEST_P(frmM7310ChartActionsTest, GoingLiveWithASilentUnitStaysSimulatedWithTheBoxTicked) {
    attach();
    auto* simulated = window.findChild<QCheckBox*>(QStringLiteral("cbxSimulated"));
    QTest::mouseClick(simulated, Qt::LeftButton);
    qputenv("VENTORA_COM1", "/dev/null/ventora-unplugged");
    QTest::mouseClick(simulated, Qt::LeftButton);
    EXPECT_EQ(dialogs.questions().size(), 1u);
    EXPECT_TRUE(window.SimulatedMode());
    EXPECT_TRUE(simulated->isChecked());
    EXPECT_EQ(window.windowTitle(), frmM7310Chart::CaptionFor(true));
    EXPECT_FALSE(action(QStringLiteral("mReadfromsensor"))->isEnabled());
}

// Each menu item opens its dialog modally; the test closes it.
struct MenuDialog {
    const char* item;
    std::function<bool(QWidget*)> isExpected;
};

TEST_P(frmM7310ChartActionsTest, TheMenusOpenTheirDialogs) {
    attach();
    const MenuDialog rows[] = {
        {"m_OptionsTools", [](QWidget* w) { return qobject_cast<ventora::frmM7310Options*>(w); }},
        {"m_ConfigureABC", [](QWidget* w) { return qobject_cast<ventora::frmM7310ABC*>(w); }},
        {"m_ConfigureLogger", [](QWidget* w) { return qobject_cast<ventora::frmM7310Logger*>(w); }},
        {"m_AboutVentora", [](QWidget* w) { return qobject_cast<ventora::frmM7310About*>(w); }},
        {"m_ConfigureSensor",
         [](QWidget* w) { return qobject_cast<ventora::frmM7310SensorConfig*>(w); }},
    };
    // trigger blocks inside the modal dialog's event loop, so a 10 ms timer looks for the modal
    // widget, checks its type and closes it, which lets trigger return.
    for (const MenuDialog& row : rows) {
        // The dialogs read the unit before they show, letting events run
        // meanwhile: the check waits for the modal dialog itself.
        bool opened = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            watch.stop();
            opened = row.isExpected(modal);
            modal->close();
        });
        watch.start();
        trigger(row.item);
        watch.stop();
        EXPECT_TRUE(opened) << row.item;
    }
    // The sensor configuration is followed by a read of the unit.
    EXPECT_EQ(ventora::ActionCode, 1);
    // Runs the read that the sensor configuration posted.
    settle();
    EXPECT_EQ(ventora::ActionCode, 0);
}

// Sensor > Configure..., Fahrenheit, Update temperature format, as the
// technician does it in the open window: the change is made, the dialog says
// so, and the window then shows the unit's temperatures in F.
TEST_P(frmM7310ChartActionsTest, ATemperatureFormatChangeIsReportedAndShown) {
    // The format change is made while the dialog is open, found by the same 10 ms watch.
    // Afterwards both case cells must hold 0x0B, and values convert: 21.5 C x 9/5 + 32 = 70.7 F,
    // and 30 C is 86 F.
    attach();
    unit.setCell(keys.Temp1IRValue(), 215);
    loop.tick();
    ASSERT_EQ(text(idx("txbCHact", 0)), QStringLiteral("21.5"));
    // Only under Modbus do the case bytes also have to be set on the input side.
    if (modbus) {
        // The unit reports its case bytes on its input side.
        unit.setCell(keys.Temp1IRCase(), 0x0B << 8 | kCo2Case);
        unit.setCell(keys.Temp2IRCase(), 0x0B << 8);
    }
    bool clicked = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        auto* dialog =
            qobject_cast<ventora::frmM7310SensorConfig*>(QApplication::activeModalWidget());
        if (!dialog) return;
        watch.stop();
        dialog->findChild<QRadioButton*>(QStringLiteral("optTemp(1)"))->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnUpdateTempFormat")),
                          Qt::LeftButton);
        clicked = true;
        dialog->close();
    });
    watch.start();
    trigger("m_ConfigureSensor");
    watch.stop();
    ASSERT_TRUE(clicked);
    settle();
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Temperature format changed in the unit SN 15412345")});
    EXPECT_EQ(unit.cell(snsM7310::Temp1CaseNode()), 0x0B);
    EXPECT_EQ(unit.cell(snsM7310::Temp2CaseNode()), 0x0B);
    EXPECT_EQ(text(idx("lblCH_Type", 0)), QStringLiteral("F"));
    EXPECT_EQ(text(idx("lblCH_Type", 6)), QStringLiteral("F"));
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("70.7"));
    EXPECT_EQ(text(idx("txbTolvanLevel", 4)), QStringLiteral("86"));  // 30 C
    EXPECT_FALSE(window.SimulatedMode());
}

// mComSet is checked while the start dialog shows, and each trigger flips it. The start dialog's
// don't-show box takes the opposite state, stored as "1" or "0" under Start/Dont.
TEST_P(frmM7310ChartActionsTest, TheStartDialogItemKeepsTheChoiceForTheNextStart) {
    attach();
    window.ApplyStartMode(false, false);
    QAction* item = action(QStringLiteral("mComSet"));
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(start->cbxDontShow()->isChecked());
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Dont")), "1");
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(start->cbxDontShow()->isChecked());
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Dont")), "0");
}

// Logger export runs under VoBus only. Its subclasses, the empty-logger and cancel suites, are
// instantiated for both protocols separately.
INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartActionsTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);
INSTANTIATE_TEST_SUITE_P(BothProtocols, Temp2AnswerTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);
INSTANTIATE_TEST_SUITE_P(OwnProtocol, LoggerExportTest, ::testing::Values(emu::Protocol::VoBus),
                         protocolName);
INSTANTIATE_TEST_SUITE_P(BothProtocols, EmptyLoggerTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);
INSTANTIATE_TEST_SUITE_P(BothProtocols, LoggerCancelTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace

namespace {

// The two weight calibrations: the menu item, its question, its completion
// text and the command the unit gets.
struct WeightCase {
    const char* name;
    const char* item;
    const char* question;
    const char* done;
    // The byte the unit finds in raGenStat_8 once the calibration is confirmed.
    uint8_t command;
};
const WeightCase kWeightCases[] = {
    {"EmptyTank", "m_EmptyTank", "Start empty tank calibration?",
     "Empty tank calibration completed", 1},
    {"FullTank", "m_FullTank", "Start full tank calibration?", "Full tank calibration completed",
     2},
};

// Library state and settings of the test's own.
struct Isolation {
    // Resets the memlink library state, stores settings in a temporary folder and drops any COM1
    // override. The destructor undoes the first two.
    Isolation() {
        memlink::resetLibraryState();
        UserSettings::setStorageFolder(dir.path());
        qunsetenv("VENTORA_COM1");
    }
    ~Isolation() {
        UserSettings::setStorageFolder(QString());
        memlink::resetLibraryState();
    }
    QTemporaryDir dir;
};

// The unit in process on virtual time: waits of seconds pass at once.
class M7310OnVirtualTime : public ::testing::Test {
protected:
    // Starts on COM port 1 with the first start mode and protocol. FormUpdateInit must succeed,
    // and StatusText explains a failure. The loop is attached last, once the window is ready.
    M7310OnVirtualTime() {
        ventora::ResetProgramState();
        start.txbComPort()->setText(QStringLiteral("1"));
        start.optStartMode(0)->setChecked(true);
        start.optComProt(0)->setChecked(true);
        window.setStartDialog(&start);
        EXPECT_TRUE(window.FormUpdateInit()) << ventora::StatusText.toStdString();
        loop.attach(&window);
    }
    // The loop detaches before the window it holds is destroyed.
    ~M7310OnVirtualTime() override {
        loop.detach();
        frmMsg::unload();
    }

    // The part's own profile, with its EEPROM size replaced by the M7310's.
    static emu::DeviceProfile profile() {
        emu::DeviceProfile p = emu::DeviceProfile::ofPart(M7310Unit::kPart);
        p.eepromSize = M7310Unit::kEepromSize;
        return p;
    }
    void run(const char* item) {
        window.findChild<QAction*>(QLatin1String(item))->trigger();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Here every prompt counts, questions included, unlike the other fixture's message filter.
    QStringList messages() const { return dialogs.prompts(); }
    // Lamp times as a factory unit holds them (2 s a cycle), where an erased
    // unit holds none.
    void setLampTimes() {
        // Addresses are taken from the window's node table so the lamp bytes land where it reads
        // them.
        const auto address = [this](const char* key) {
            return window.SENS()->ArrayLevel()->GetNode(QLatin1String(key))->Adr();
        };
        line.device().setEeprom(address("eaLampOff"), {0x01, 0x77});  // 375 * 4 ms
        line.device().setEeprom(address("eaLampOn"), {0x7D});         // 125 * 4 ms
    }

    // Declared first so the isolation is set up before the line and the window, and undone after
    // both are destroyed.
    Isolation isolation;
    emu::DeviceOnCom<emu::VirtualTime> line{memlink::frmCom(), profile()};
    ScriptedDialogs dialogs;
    ScopedDialogs scopedDialogs{dialogs};
    ventora::frmComSet start;
    frmM7310Chart window;
    CommandLoop loop{[] {}};
};

TEST_F(M7310OnVirtualTime, CO2ZeroCalibrationWritesTheZeroOfTheAverageReading) {
    // The CO2 count 30000 at zero gas: the zero becomes 61440 * 2048 / 30000.
    line.device().setRam(40, {0x75, 0x30});
    // 61440 x 2048 = 125829120, and dividing by 30000 gives 4194.3, written as 4194, which is
    // 0x1062.
    setLampTimes();
    dialogs.answer(Dialogs::Answer::Yes);
    run("m_Zero");
    EXPECT_EQ(messages(), QStringList{"Zero calibrate CO2?"});
    EXPECT_EQ(line.device().eeprom(14, 2), (std::vector<uint8_t>{0x10, 0x62}));  // 4194
}

// With the CO2 count left at zero the division fails. The second message names it, and the zero
// word keeps its erased 0xFF 0xFF.
TEST_F(M7310OnVirtualTime, CO2ZeroCalibrationOfAUnitReadingNothingFailsWithItsReason) {
    setLampTimes();
    line.device().frameLog().clear();
    dialogs.answer(Dialogs::Answer::Yes);
    run("m_Zero");
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1], QStringLiteral("Division by zero"));
    EXPECT_EQ(line.device().eeprom(14, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
}

class WeightCalibrationTest : public M7310OnVirtualTime,
                              public ::testing::WithParamInterface<WeightCase> {
protected:
    WeightCalibrationTest() {
        // The RAM address of raGenStat_8, where the command byte goes.
        address = window.SENS()->ArrayLevel()->GetNode(QStringLiteral("raGenStat_8"))->Adr();
    }
    void run() { M7310OnVirtualTime::run(GetParam().item); }
    uint8_t cell() { return line.device().ram(address); }

    int address = 0;
};

TEST_P(WeightCalibrationTest, TheUnitsConfirmationCompletesIt) {
    uint8_t commanded = 0;
    // Runs at every yield of the virtual clock. Once the command appears it is recorded and the
    // cell cleared, as a unit confirming it would.
    line.clock().onYield = [&] {
        if (cell() == 0) return;
        commanded = cell();
        line.device().setRam(address, {0});
    };
    dialogs.answer(Dialogs::Answer::Yes);
    run();
    EXPECT_EQ(commanded, GetParam().command);
    EXPECT_EQ(messages(), (QStringList{GetParam().question, GetParam().done}));
}

// Nothing clears the cell: after at least five virtual seconds the wait reports "Calibration
// error" and the command byte stays.
TEST_P(WeightCalibrationTest, NoConfirmationWithinFiveSecondsIsACalibrationError) {
    const double started = line.clock().monotonicSeconds();
    dialogs.answer(Dialogs::Answer::Yes);
    run();
    EXPECT_EQ(messages(), (QStringList{GetParam().question, "Calibration error"}));
    EXPECT_GE(line.clock().monotonicSeconds() - started, 5.0);
    EXPECT_EQ(cell(), GetParam().command);  // as the unit left it
}

// No command byte is written after a No.
TEST_P(WeightCalibrationTest, AnsweringNoSendsNothing) {
    dialogs.answer(Dialogs::Answer::No);
    run();
    EXPECT_EQ(messages(), QStringList{GetParam().question});
    EXPECT_EQ(cell(), 0);
}

// Cancel is clicked as soon as the command is in the cell. The wait ends before five seconds, with
// no message after the question.
TEST_P(WeightCalibrationTest, CancelEndsTheWaitWithoutAMessage) {
    const double started = line.clock().monotonicSeconds();
    line.clock().onYield = [&] {
        if (cell() != 0 && frmMsg::instance()) frmMsg::instance()->Command1()->click();
    };
    dialogs.answer(Dialogs::Answer::Yes);
    run();
    EXPECT_EQ(messages(), QStringList{GetParam().question});
    EXPECT_LT(line.clock().monotonicSeconds() - started, 5.0);
    EXPECT_FALSE(ventora::CancelFlag);
}

INSTANTIATE_TEST_SUITE_P(Weight, WeightCalibrationTest, ::testing::ValuesIn(kWeightCases),
                         [](const ::testing::TestParamInfo<WeightCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// The simulated alarm rows: what the technician types into value boxes
// (txbCHact) and level boxes (txbTolvanLevel), and the status boxes that
// follow.
struct Typed {
    const char* box;
    int index;
    const char* text;
};
struct Status {
    int index;
    bool alarm;
};
struct SimulatedCase {
    const char* name;
    std::vector<Typed> typed;
    std::vector<Status> expected;
};
// Reaching a level alarms: CO2 3 at a main level of 3 alarms both rows, while 2 alarms only the
// pre row. For Temp2 the low level goes into level box 8 and the high into 7, yet the low alarm
// shows in status row 7. Weight alarms downwards: 10 at level 10 alarms both rows.
const SimulatedCase kSimulatedCases[] = {
    {"Co2AtTheMainLevelAlarmsBothCo2Rows",
     {{"txbCHact", 1, "3"}, {"txbTolvanLevel", 0, "1.5"}, {"txbTolvanLevel", 1, "3"}},
     {{0, true}, {1, true}}},
    {"Co2BetweenTheLevelsAlarmsThePreRowOnly",
     {{"txbCHact", 1, "2"}, {"txbTolvanLevel", 0, "1.5"}, {"txbTolvanLevel", 1, "3"}},
     {{0, true}, {1, false}}},
    {"TwaBelowItsLevelIsOk", {{"txbCHact", 2, "400"}, {"txbTolvanLevel", 2, "5000"}}, {{2, false}}},
    {"Temp1AtItsLowLevelAlarmsTheLowRowOnly",
     {{"txbCHact", 0, "5"}, {"txbTolvanLevel", 3, "5"}, {"txbTolvanLevel", 4, "30"}},
     {{3, true}, {4, false}}},
    {"Temp1AboveItsHighLevelAlarmsTheHighRowOnly",
     {{"txbCHact", 0, "31"}, {"txbTolvanLevel", 3, "5"}, {"txbTolvanLevel", 4, "30"}},
     {{3, false}, {4, true}}},
    {"Temp2BelowItsLowLevelAlarmsTheLowRow",
     {{"txbCHact", 6, "-3"}, {"txbTolvanLevel", 8, "-2"}, {"txbTolvanLevel", 7, "25"}},
     {{7, true}, {8, false}}},
    {"Temp2AtItsHighLevelAlarmsTheHighRow",
     {{"txbCHact", 6, "25"}, {"txbTolvanLevel", 8, "-2"}, {"txbTolvanLevel", 7, "25"}},
     {{7, false}, {8, true}}},
    {"WeightAtTheMainLevelAlarmsBothWeightRows",
     {{"txbCHact", 5, "10"}, {"txbTolvanLevel", 5, "30"}, {"txbTolvanLevel", 6, "10"}},
     {{5, true}, {6, true}}},
    {"WeightAboveBothLevelsIsOk",
     {{"txbCHact", 5, "31"}, {"txbTolvanLevel", 5, "30"}, {"txbTolvanLevel", 6, "10"}},
     {{5, false}, {6, false}}},
};

// The window is built without a start dialog or connection.
class SimulatedAlarmsTest : public ::testing::TestWithParam<SimulatedCase> {
protected:
    SimulatedAlarmsTest() { ventora::ResetProgramState(); }
    QLineEdit* box(const char* name, int i) { return window.findChild<QLineEdit*>(idx(name, i)); }
    // Opened without a unit, as from a simulation image.
    frmM7310Chart window;
};

TEST_P(SimulatedAlarmsTest, StatusBoxesFollowTheTypedValuesAndLevels) {
    // Simulated mode makes the value and level boxes editable, which each typed box asserts.
    window.SimMode(true);
    ASSERT_TRUE(window.SimulatedMode());
    for (const Typed& t : GetParam().typed) {
        QLineEdit* edit = box(t.box, t.index);
        ASSERT_FALSE(edit->isReadOnly()) << t.box << t.index;
        // Selecting all first makes the typed text replace the shown value.
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(t.text));
    }
    // The status boxes change only when Simulate runs, after all values are typed.
    window.Simulate();
    for (const Status& s : GetParam().expected) {
        QLineEdit* status = box("txbStatus", s.index);
        EXPECT_EQ(status->text(), s.alarm ? QStringLiteral("ALARM") : QStringLiteral("OK"))
            << s.index;
        EXPECT_EQ(status->palette().color(QPalette::Base),
                  s.alarm ? QColor(255, 0, 0) : QColor(0, 255, 0))
            << s.index;
    }
}

// Start mode 2 opens on presets with no connection, so SENS is null. Relay 2's 0x0059 read as four
// nibbles gives codes 9, 5, 0, 0, which tick boxes 5, 1, 5, 5.
TEST(frmM7310ChartSimulated, OpensOnPresetsWithItsAlarmStatesShown) {
    ventora::ResetProgramState();
    ventora::frmComSet start;
    start.optStartMode(2)->setChecked(true);
    frmM7310Chart window;
    window.setStartDialog(&start);
    ASSERT_TRUE(window.FormUpdateInit());
    window.ApplyStartMode(true, false);
    EXPECT_EQ(window.SENS(), nullptr);
    // Relay 1 &H0869: CO2 pre-alarm and TWA; relay 2 &H0059: CO2 main alarm.
    const QList<int> relay1{0, 2, 5}, relay2{1, 5};
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(window.findChild<QCheckBox*>(idx("cbxTolvanrelay", j))->isChecked(),
                  relay1.contains(j))
            << j;
        EXPECT_EQ(window.findChild<QCheckBox*>(idx("cbxTolvanrelay2", j))->isChecked(),
                  relay2.contains(j))
            << j;
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(window.findChild<QLineEdit*>(idx("txbStatus", i))->text(), QStringLiteral("OK"))
            << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, SimulatedAlarmsTest, ::testing::ValuesIn(kSimulatedCases),
                         [](const ::testing::TestParamInfo<SimulatedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Takes the file links the program asks the desktop to open.
class OpenedLinks : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the slot named "open" for every file URL, so open must remain a slot
    // with this signature.
    OpenedLinks() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Unregistering keeps later code from calling into a destroyed object.
    ~OpenedLinks() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// An empty help9.html is created under Support in a temporary folder. AppPath is set to that
// folder with a trailing slash, and Help must open exactly that file's URL.
TEST(frmM7310ChartHelp, HelpOpensTheSupportPageBesideTheProgram) {
    ventora::ResetProgramState();
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Support"));
    const QString page = QDir(folder.path()).filePath(QStringLiteral("Support/help9.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ventora::AppPath = folder.path() + QLatin1Char('/');
    OpenedLinks links;
    frmM7310Chart window;
    window.findChild<QAction*>(QStringLiteral("m_Help"))->trigger();
    EXPECT_EQ(links.urls, QList<QUrl>{QUrl::fromLocalFile(page)});
}

}  // namespace

#include "frmM7310ChartActionsTest.moc"
