/*
 * Drives the M7310 chart window against the emulated unit on both the VoBus and Modbus protocols.
 * Reading fills the controls from the unit's cells, edits reach the unit only when FormRead(true)
 * sends them, and polls through FormUpdate(true) or Poll show live values and alarm states. A
 * level box keeps a typed value in the sensor image on Enter or when the technician leaves it for
 * another box, and the unit sees a write only on send. Other tests cover a relay with no free
 * slot, an absent TEMP 2 channel, a lost line, edits that arrive while a transfer runs, and unit
 * switching that converts the shown levels while the held levels stay in tenths of a degree
 * Celsius.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "ClickAfterEdit.h"
#include "DialogTesting.h"
#include "M7310Unit.h"
#include "M7310Window.h"
#include "ScriptedDialogs.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "platform/Dialogs.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/engine/ProgramState.h"

using ventora::frmComSet;
using ventora::frmM7310Chart;
using ventora::snsM7310;

namespace {

// The fixture supplies the emulated unit, the window, the scripted dialogs and the lookup helpers;
// modbus tells which protocol the current parameter runs.
class frmM7310ChartTest : public M7310WindowFixture {};

TEST_P(frmM7310ChartTest, ReadingTheUnitFillsEveryControlFromItsCells) {
    open();
    EXPECT_EQ(window.SENS()->ComID(), -1);
    EXPECT_EQ(window.SensorSettings().ProtocolInUse(), modbus ? 1 : 0);
    EXPECT_EQ(ventora::UpdatePeriod, 2);
    EXPECT_EQ(window.DeviceVariant(), 1);
    EXPECT_EQ(window.TempUnitText(), QStringLiteral("C"));

    // Levels show at their channel's decimals: the CO2 pre-alarm as 1.5 %, TWA as 5000,
    // temperatures in whole degrees or tenths, and the weight rows in w/o.
    const QMap<QString, QString> shown{
        {idx("txbTolvanLevel", 0), "1.5"},    {idx("txbTolvanLevel", 1), "3"},
        {idx("txbTolvanLevel", 2), "5000"},   {idx("txbTolvanLevel", 3), "5"},
        {idx("txbTolvanLevel", 4), "30"},     {idx("txbTolvanLevel", 5), "120"},
        {idx("txbTolvanLevel", 6), "190"},    {idx("txbTolvanLevel", 7), "25"},
        {idx("txbTolvanLevel", 8), "-2"},     {idx("lblCH_Type", 0), "C"},
        {idx("lblCH_Type", 6), "C"},          {idx("lblCH_Type", 5), "w/o"},
        {idx("lblFTolvanunit", 3), "C"},      {idx("lblFTolvanunit", 8), "C"},
        {idx("lblFTolvanunit", 5), "w/o"},    {idx("lblDisplayMode", 0), "CO2"},
        {idx("lblDisplayMode", 1), "TEMP 1"}, {idx("lblDisplayMode", 2), "TWA CO2"},
        {idx("lblDisplayMode", 3), "WEIGHT"}, {"txbID", "12"},
    };
    for (auto it = shown.begin(); it != shown.end(); ++it)
        EXPECT_EQ(text(it.key()), it.value()) << it.key().toStdString();
    // The serial number box shows the sensor object's own string, which ends in 12345.
    EXPECT_EQ(text(QStringLiteral("txbSN")), unit.sens().SerialNr(true));
    EXPECT_TRUE(text(QStringLiteral("txbSN")).endsWith(QStringLiteral("12345")));
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("cbxTWAonP0"))->isChecked());

    // Relay 1 &H0869: free slot, CO2 pre-alarm, TWA, code 9. Relay 2 &HE0F9:
    // TEMP 1 (both limits), free slot, TEMP 2 (both limits), code 9.
    const QList<int> relay1{0, 2, 5}, relay2{3, 4, 5, 8, 9};
    // All ten boxes of each relay column are compared, so a box checked by mistake fails just as a
    // missing one does.
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(box("cbxTolvanrelay", j)->isChecked(), relay1.contains(j)) << j;
        EXPECT_EQ(box("cbxTolvanrelay2", j)->isChecked(), relay2.contains(j)) << j;
    }
}

TEST_P(frmM7310ChartTest, EditsReachExactlyTheirCellsWhenSent) {
    open();
    // Cells are captured before editing, so the map comparison below fails on any changed cell the
    // expected list does not name.
    const QMap<QString, int32_t> before = settingsCells();

    // 31.5 is typed into TEMP 1 ALARM HIGH, relay 1 is set for WEIGHT MAIN, display slot 4 is set
    // to TEMP 2 and TEMP 1 is switched to Fahrenheit; the level then shows 31.5 x 1.8 + 32 = 88.7.
    window.findChild<QLineEdit*>(idx("txbTolvanLevel", 4))->setText(QStringLiteral("31.5"));
    QTest::mouseClick(box("cbxTolvanrelay", 7), Qt::LeftButton);  // WEIGHT main: the free slot
    EXPECT_TRUE(box("cbxTolvanrelay", 6)->isChecked());           // its sibling row
    dialogs.choose(QStringLiteral("TEMP 2"));
    QTest::mouseClick(window.findChild<QLabel*>(idx("lblDisplayMode", 3)), Qt::LeftButton);
    EXPECT_EQ(text(idx("lblDisplayMode", 3)), QStringLiteral("TEMP 2"));
    dialogs.choose(QStringLiteral("Fahrenheit"));
    QTest::mouseClick(window.findChild<QLabel*>(idx("lblCH_Type", 0)), Qt::LeftButton);
    EXPECT_EQ(text(idx("txbTolvanLevel", 4)), QStringLiteral("88.7"));
    EXPECT_EQ(text(idx("lblCH_Type", 0)), QStringLiteral("F"));

    ASSERT_TRUE(window.FormRead(true));
    // The two pickers' menus only.
    EXPECT_EQ(dialogs.questions().size(), 2u);

    // The expected relay word is built with the sensor class itself: the read word 2153 (0x0869)
    // plus the WEIGHT MAIN bit, the same value for both eaCountPar_9 and eaCountPar_10.
    snsM7310 relays;
    relays.InitRelay1(2153);
    relays.AddRelay1(snsM7310::RegWeightMain());
    QMap<QString, int32_t> expected = before;
    // The level is held in tenths of a degree Celsius, so 31.5 is sent as 315 even though the box
    // shows Fahrenheit.
    expected[keys.Temp1HRCOMP_A()] = 315;
    expected[QStringLiteral("eaCountPar_9")] = relays.GetRelay1();
    expected[QStringLiteral("eaCountPar_10")] = relays.GetRelay1();
    // Display slot 4 holds 9, the code stored for TEMP 2.
    expected[QStringLiteral("eaMenuItemMPar4_0")] = 9;
    // Both case cells keep every bit outside mask 0x1C and take 2 in that field (2 << 2 = 8).
    expected[snsM7310::Temp1CaseNode()] = (kTempCase & ~0x1C) | 2 << 2;
    expected[snsM7310::Temp2CaseNode()] = (kTempCase & ~0x1C) | 2 << 2;
    EXPECT_EQ(settingsCells(), expected);
}

TEST_P(frmM7310ChartTest, ALevelNoWordHoldsIsReportedOnceAndTheRestIsWritten) {
    open();
    // 99999 cannot be held by the TEMP 1 low cell, so that cell keeps its value while the CO2 main
    // alarm of 4 % is still written as 400; FormRead still returns true, and one message reports
    // the failure.
    const int32_t low = unit.cell(keys.Temp1HRCOMP_B());
    window.findChild<QLineEdit*>(idx("txbTolvanLevel", 3))->setText(QStringLiteral("99999"));
    window.findChild<QLineEdit*>(idx("txbTolvanLevel", 1))->setText(QStringLiteral("4"));

    EXPECT_TRUE(window.FormRead(true));
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].title, QStringLiteral("Write to Meter Failed"));
    EXPECT_EQ(dialogs.questions()[0].prompt,
              QStringLiteral("Writing one or more values to Sensor FAILED.\r\n\r\n"
                             "Please try to send the values one more time."));
    EXPECT_EQ(unit.cell(keys.Temp1HRCOMP_B()), low);
    EXPECT_EQ(unit.cell(keys.CO2HRCOMP_A()), 400);
}

TEST_P(frmM7310ChartTest, AFullRelayRefusesAnotherAlarmAndKeepsItsWord) {
    open();
    // Relay 1 &H0869 has one free slot: TEMP 1 takes it with both its boxes.
    QTest::mouseClick(box("cbxTolvanrelay", 3), Qt::LeftButton);
    EXPECT_TRUE(box("cbxTolvanrelay", 4)->isChecked());
    // The word with TEMP 1 added is kept so the refused click can be shown to change nothing.
    const int32_t full = window.SensorSettings().GetRelay1();
    // WEIGHT MAIN would need a fourth channel, so the box is unchecked again and the limit message
    // shows once.
    QTest::mouseClick(box("cbxTolvanrelay", 7), Qt::LeftButton);
    EXPECT_FALSE(box("cbxTolvanrelay", 7)->isChecked());
    EXPECT_EQ(window.SensorSettings().GetRelay1(), full);
    EXPECT_EQ(dialogs.prompts(),
              QStringList{"Only 3 channels can be chosen at the same time for each relay"});
    // Clearing either TEMP 1 box frees the slot again.
    QTest::mouseClick(box("cbxTolvanrelay", 4), Qt::LeftButton);
    EXPECT_FALSE(box("cbxTolvanrelay", 3)->isChecked());
    // Unchecking box 4 clears both TEMP 1 boxes, and the word returns to 2153, the value read from
    // the unit.
    EXPECT_EQ(window.SensorSettings().GetRelay1(), 2153);
}

TEST_P(frmM7310ChartTest, AWeightLevelBelowZeroIsSentAsTheHysteresis) {
    open();
    auto* pre = window.findChild<QLineEdit*>(idx("txbTolvanLevel", 5));
    // A weight pre-alarm of -5 is written as 10 to the weight cell, and the box then shows 0.
    pre->setText(QStringLiteral("-5"));
    ASSERT_TRUE(window.FormRead(true));
    EXPECT_EQ(unit.cell(keys.WeightHRCOMP_A()), 10);
    EXPECT_EQ(pre->text(), QStringLiteral("0"));
}

TEST_P(frmM7310ChartTest, EnterInALevelBoxKeepsTheLevelForTheNextSend) {
    open();
    auto* level = window.findChild<QLineEdit*>(idx("txbTolvanLevel", 1));
    // 3.456 is rounded to the hundredths the unit holds and kept in the image; the unit's cell
    // keeps 300, 3 % in hundredths, because nothing is sent.
    level->setText(QStringLiteral("3.456"));
    QTest::keyClick(level, Qt::Key_Return);
    EXPECT_EQ(unit.writesReceived(), 0);
    // Shown again as the unit would hold it, hundredths of a percent.
    EXPECT_EQ(level->text(), QStringLiteral("3.46"));
    EXPECT_EQ(unit.cell(keys.CO2HRCOMP_A()), 300);
}

TEST_P(frmM7310ChartTest, APollShowsLiveValuesAndAlarmColours) {
    open();
    unit.setCell(keys.Temp1IRValue(), 215);
    unit.setCell(keys.CO2IRValue(), 123);
    unit.setCell(keys.TWAIRValue(), 450);
    unit.setCell(keys.Temp2IRValue(), 65521);  // -1.5
    unit.setCell(keys.WeightIRValue(), 77);
    if (modbus) {
        unit.setCell(QStringLiteral("miIR_10"), 0x0002);  // CO2 status nibble 2
        unit.setCell(QStringLiteral("miIR_15"), 0);
        unit.setCell(QStringLiteral("miIR_1"), 0x0002);  // weight main alarm
        unit.setCell(QStringLiteral("miIR_2"), 0x0004);  // TWA alarm
    } else {
        unit.setCell(QStringLiteral("raChanStat_5"), 2);
        unit.setCell(QStringLiteral("raRegStat_13"), 0x08);
        unit.setCell(QStringLiteral("raRegStat_6"), 0x01);
    }
    unit.device().setRam(383, {0x80});

    // FormUpdate(true) polls once: temperatures show in tenths (215 as 21.5), CO2 in hundredths
    // (123 as 1.23), and TWA and weight as whole numbers.
    ASSERT_TRUE(window.FormUpdate(true));
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("21.5"));
    EXPECT_EQ(text(idx("txbCHact", 1)), QStringLiteral("1.23"));
    EXPECT_EQ(text(idx("txbCHact", 2)), QStringLiteral("450"));
    EXPECT_EQ(text(idx("txbCHact", 6)), QStringLiteral("-1.5"));
    EXPECT_EQ(text(idx("txbCHact", 5)), QStringLiteral("77"));

    const QColor yellow(255, 255, 0), red(255, 0, 0), green(0, 255, 0);
    struct Expect {
        int box;
        const char* text;
        QColor colour;
    };
    // Rows 0 and 1 show ERR on yellow from the CO2 channel status, rows 2 and 6 show ALARM on red
    // from the TWA and weight main alarm bits, and every other row shows OK on green.
    const Expect rows[] = {{0, "ERR", yellow}, {1, "ERR", yellow}, {2, "ALARM", red},
                           {3, "OK", green},   {4, "OK", green},   {5, "OK", green},
                           {6, "ALARM", red},  {7, "OK", green},   {8, "OK", green}};
    for (const Expect& e : rows) {
        EXPECT_EQ(text(idx("txbStatus", e.box)), QLatin1String(e.text)) << e.box;
        EXPECT_EQ(background(idx("txbStatus", e.box)), e.colour) << e.box;
    }
    auto* temp = window.findChild<QLineEdit*>(QStringLiteral("txbTOLVANActTempAenable"));
    EXPECT_EQ(temp->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(temp->palette().color(QPalette::Text), green);
}

TEST_P(frmM7310ChartTest, AUnitThatStopsAnsweringEndsThePollWithFalse) {
    open();
    ASSERT_TRUE(window.FormUpdate(true));
    // The value shown now is kept to prove that a failed poll leaves the boxes as they were.
    const QString before = text(idx("txbCHact", 0));
    // The unit's line is unplugged: COM1 leads nowhere from now on. (A unit
    // that stays silent on a live line fails the same way, after the
    // library's retries on real time.)
    qputenv("VENTORA_COM1", "/dev/null/ventora-unplugged");
    unit.setCell(keys.Temp1IRValue(), 999);
    EXPECT_FALSE(window.FormUpdate(true));
    EXPECT_EQ(text(idx("txbCHact", 0)), before);
    // Poll reports false as well and sets the status text for a failed exchange.
    EXPECT_FALSE(window.Poll());
    EXPECT_EQ(ventora::StatusText, QStringLiteral("Communication error"));
}

// With no unit behind COM1, going live falls back to simulated mode after one question, and a
// later update still succeeds in simulated mode.
TEST_P(frmM7310ChartTest, GoingLiveWithoutAnAnsweringUnitStaysSimulated) {
    ASSERT_TRUE(window.FormUpdateInit());
    qputenv("VENTORA_COM1", "/dev/null/ventora-unplugged");
    window.ApplyStartMode(false, false);
    EXPECT_TRUE(window.SimulatedMode());
    EXPECT_TRUE(window.isSimulated());
    EXPECT_EQ(dialogs.questions().size(), 1u);
    EXPECT_TRUE(window.FormUpdate(true));
}

TEST_P(frmM7310ChartTest, AnAbsentTemp2RowIsDisabledAndLeftOutOfPollsAndWrites) {
    // 9999 in the TEMP 2 reading marks the channel absent when the window opens.
    unit.setCell(keys.Temp2IRValue(), 9999);
    open();
    EXPECT_FALSE(window.findChild<QLineEdit*>(idx("txbCHact", 6))->isEnabled());
    EXPECT_FALSE(window.findChild<QLineEdit*>(idx("txbTolvanLevel", 7))->isEnabled());
    EXPECT_EQ(text(idx("txbStatus", 7)), QStringLiteral("N/A"));
    EXPECT_EQ(text(idx("txbTolvanLevel", 7)), QStringLiteral("25"));  // still read
    EXPECT_FALSE(action(QStringLiteral("m_Temp2"))->isEnabled());

    const QString shown = text(idx("txbCHact", 6));
    // A later valid reading is ignored because the absent row is not polled; its level is not
    // written either, so the cell keeps 250 though 40 was typed.
    unit.setCell(keys.Temp2IRValue(), 123);
    ASSERT_TRUE(window.FormUpdate(true));
    EXPECT_EQ(text(idx("txbCHact", 6)), shown);
    EXPECT_EQ(text(idx("txbStatus", 7)), QStringLiteral("N/A"));

    window.findChild<QLineEdit*>(idx("txbTolvanLevel", 7))->setText(QStringLiteral("40"));
    ASSERT_TRUE(window.FormRead(true));
    EXPECT_EQ(unit.cell(keys.Temp2HRCOMP_A()), 250);
}

TEST_P(frmM7310ChartTest, ALevelEditDuringATransferWaitsForItsEnd) {
    open();
    auto* level = window.findChild<QLineEdit*>(idx("txbTolvanLevel", 4));
    level->setText(QStringLiteral("33"));
    // -1 means the handler has not run yet; it acts once, only while a transfer runs, and notes
    // how many writes the unit had seen at that moment.
    int nestedWrites = -1;
    // The library lets events run while it waits for the unit: a level box
    // losing the focus then must not start a second transfer on the line.
    QObject::connect(window.SENS(), &memlink::ISensMem::Progress, &window, [&](int) {
        if (nestedWrites >= 0 || !window.TransferRunning()) return;
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(level, &out);
        nestedWrites = unit.writesReceived();
    });
    ASSERT_TRUE(window.FormUpdate(true));
    ASSERT_GE(nestedWrites, 0) << "no progress event during the poll";
    EXPECT_EQ(nestedWrites, 0);
    EXPECT_EQ(unit.cell(keys.Temp1HRCOMP_A()), 300);
    // The queued edit runs once the poll is over, into the image only.
    QCoreApplication::processEvents();
    EXPECT_EQ(unit.writesReceived(), 0);
    // The node read with Value(false) holds 330, the 33 degrees in tenths, while the unit's cell
    // still holds 300.
    EXPECT_EQ(window.SENS()->ArrayLevel()->GetNode(keys.Temp1HRCOMP_A())->Value(false), 330);
    EXPECT_EQ(level->text(), QStringLiteral("33"));
}

// One click on "Send to sensor" right after typing a level, with or without
// Enter, sends the typed level: the click is not lost to the level's
// read-back, which talks to the unit.
TEST_P(frmM7310ChartTest, OneClickOnSendRightAfterTypingSendsTheTypedLevel) {
    namespace kit = click_after_edit;
    open();
    // The command loop is attached so the send click runs as a loop action; the wait below also
    // needs that action to have ended and ActionCode to be back at 0.
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    ASSERT_TRUE(kit::showActive(window));
    auto* level = window.findChild<QLineEdit*>(idx("txbTolvanLevel", 1));
    auto* send = window.findChild<QPushButton*>(QStringLiteral("btnSendToSensor"));
    // 3.5 without Enter and 2,25 with Enter, the comma taken as the decimal point, must reach the
    // unit as 350 and 225 hundredths.
    for (const auto& [typed, enter, raw] :
         {std::tuple{"3.5", false, 350}, std::tuple{"2,25", true, 225}}) {
        SCOPED_TRACE(typed);
        kit::typeInto(level, QLatin1String(typed), enter);
        kit::clickWithReleaseWaiting(send);
        EXPECT_TRUE(kit::waitUntil([&, raw = raw] {
            return unit.cell(keys.CO2HRCOMP_A()) == raw && !loop.actionRunning() &&
                   ventora::ActionCode == 0;
        }));
    }
    loop.detach();
}

// The wait window or a message box taking the focus from a level being
// edited is not the technician leaving it: nothing reaches the model.
TEST_P(frmM7310ChartTest, AnotherWindowTakingTheFocusFromALevelStartsNoCommit) {
    namespace kit = click_after_edit;
    open();
    ASSERT_TRUE(kit::showActive(window));
    auto* level = window.findChild<QLineEdit*>(idx("txbTolvanLevel", 1));
    kit::typeInto(level, QStringLiteral("3,456"), false);
    // While another window has the focus, the typed text stays as typed on a white background and
    // the image keeps 300.
    ASSERT_TRUE(kit::otherWindowTakesFocus(window));
    QCoreApplication::processEvents();
    EXPECT_EQ(level->text(), QStringLiteral("3,456"));
    EXPECT_EQ(background(idx("txbTolvanLevel", 1)), QColor(Qt::white));
    EXPECT_EQ(window.SENS()->ArrayLevel()->GetNode(keys.CO2HRCOMP_A())->Value(false), 300);
    // Leaving it for another box commits into the image only.
    QTest::mouseClick(window.findChild<QLineEdit*>(idx("txbTolvanLevel", 0)), Qt::LeftButton);
    // Clicking the other level box commits the level, which then shows rounded to 3.46, and the
    // unit's cell keeps 300 because nothing is sent.
    ASSERT_TRUE(kit::waitUntil([level] { return level->text() == QLatin1String("3.46"); }));
    EXPECT_EQ(unit.cell(keys.CO2HRCOMP_A()), 300);
}

// The pickers ask through the dialog interface.
TEST_P(frmM7310ChartTest, ThePickersAreAnsweredThroughTheDialogs) {
    open();
    dialogs.choose(QStringLiteral("TWA CO2"));
    QTest::mouseClick(window.findChild<QLabel*>(idx("lblDisplayMode", 2)), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    // The display picker is a popup question answered with the scripted choice, and the choice
    // reaches the sensor settings as well.
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::Popup);
    EXPECT_EQ(text(idx("lblDisplayMode", 2)), QStringLiteral("TWA CO2"));
    EXPECT_EQ(window.SensorSettings().GetDisplayMode(2), QStringLiteral("TWA CO2"));
    // The CO2 unit label opens nothing; TEMP 1's opens the unit picker.
    QTest::mouseClick(window.findChild<QLabel*>(idx("lblCH_Type", 1)), Qt::LeftButton);
    // Clicking the CO2 unit label asks nothing, so the count stays at 1.
    EXPECT_EQ(dialogs.questions().size(), 1u);
    dialogs.choose(QStringLiteral("Fahrenheit"));
    QTest::mouseClick(window.findChild<QLabel*>(idx("lblCH_Type", 0)), Qt::LeftButton);
    EXPECT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(window.TempUnitText(), QStringLiteral("F"));
}

// Going live reads the unit; the poll that falls due next only clears the
// status text it left, and the one after it asks the unit.
TEST_P(frmM7310ChartTest, ThePollRightAfterGoingLiveIsSkipped) {
    ASSERT_TRUE(window.FormUpdateInit());
    window.SimMode(false);
    ASSERT_FALSE(window.SimulatedMode());
    // Going live reads the unit and leaves the cancel text as the status; the first Poll only
    // clears it and shows the old value, and the second asks the unit and shows 21.5.
    EXPECT_EQ(ventora::StatusText, ventora::CancelText());
    const QString before = text(idx("txbCHact", 0));
    unit.setCell(keys.Temp1IRValue(), 215);
    EXPECT_TRUE(window.Poll());
    EXPECT_TRUE(ventora::StatusText.isEmpty());
    EXPECT_EQ(text(idx("txbCHact", 0)), before);
    EXPECT_TRUE(window.Poll());
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("21.5"));
}

// Opened as the program opens it: the first poll comes before the first
// read of the settings, and no value shows without its unit's decimals.
TEST_P(frmM7310ChartTest, TheFirstValuesShowInTheirDecimalsFromTheStart) {
    unit.setCell(keys.Temp1IRValue(), 215);
    unit.setCell(keys.CO2IRValue(), 6);
    unit.setCell(keys.TWAIRValue(), 420);
    const std::pair<int, QString> rows[] = {{0, QStringLiteral("21.5")},
                                            {1, QStringLiteral("0.06")},
                                            {2, QStringLiteral("420")},
                                            {5, QStringLiteral("500")},
                                            {6, QStringLiteral("25")}};
    // Every text each box takes is recorded from before init, so a brief text without decimals
    // would appear in the list.
    QMap<int, QStringList> seen;
    for (const auto& [box, expected] : rows)
        QObject::connect(window.findChild<QLineEdit*>(idx("txbCHact", box)),
                         &QLineEdit::textChanged, &window,
                         [&seen, box](const QString& t) { seen[box] << t; });
    ASSERT_TRUE(window.FormUpdateInit());
    ASSERT_TRUE(window.FormUpdate());
    window.ApplyStartMode(false, false);
    ASSERT_FALSE(window.SimulatedMode());
    // A box whose designed text is the value already changes to nothing else.
    for (const auto& [box, expected] : rows) {
        // The count of the expected text equals the list's size only when every change was to that
        // text.
        EXPECT_EQ(seen[box].count(expected), seen[box].size())
            << box << ": " << seen[box].join('|').toStdString();
        EXPECT_EQ(text(idx("txbCHact", box)), expected) << box;
    }
}

// TEMP 2 ALARM LOW -3.3 C, Enter, shown in F, sent, read, back in C: the
// window shows the level the unit holds, at the channel's tenths, each way.
TEST_P(frmM7310ChartTest, SwitchingTheTemperatureUnitThereAndBackShowsTheHeldLevel) {
    open();
    unit.setCell(keys.Temp1IRValue(), 215);
    ASSERT_TRUE(window.FormUpdate(true));
    auto* low = window.findChild<QLineEdit*>(idx("txbTolvanLevel", 8));
    low->setText(QStringLiteral("-3.3"));
    // Enter keeps -3.3 in the image before the unit is switched.
    QTest::keyClick(low, Qt::Key_Return);
    // pick answers the unit picker, which opens from TEMP 2's unit label.
    auto pick = [this](const char* unitName) {
        dialogs.choose(QLatin1String(unitName));
        QTest::mouseClick(window.findChild<QLabel*>(idx("lblCH_Type", 6)), Qt::LeftButton);
    };
    const QStringList boxes{idx("txbTolvanLevel", 8), idx("txbTolvanLevel", 7),
                            idx("txbTolvanLevel", 3), idx("txbTolvanLevel", 4),
                            idx("txbCHact", 0),       idx("txbCHact", 6)};
    auto shown = [&] {
        QStringList texts;
        for (const QString& name : boxes) texts << text(name);
        return texts;
    };
    // The Fahrenheit texts follow F = C x 1.8 + 32 at tenths: -3.3 gives 26.06, shown as 26.1; 25
    // gives 77; 21.5 gives 70.7.
    const QStringList celsius{"-3.3", "25", "5", "30", "21.5", "25"};
    const QStringList fahrenheit{"26.1", "77", "41", "86", "70.7", "77"};
    ASSERT_EQ(shown(), celsius);
    pick("Fahrenheit");
    EXPECT_EQ(shown(), fahrenheit);
    EXPECT_EQ(text(idx("lblFTolvanunit", 8)), QStringLiteral("F"));
    // Sending writes -3.3 C as -33 tenths in 16 bits, 65536 - 33, together with the new case
    // value.
    window.FormRead(true);
    EXPECT_EQ(unit.cell(keys.Temp2HRCOMP_B()), 65536 - 33);
    EXPECT_EQ(unit.cell(snsM7310::Temp2CaseNode()), 0x0B);
    if (modbus) {
        // The unit reports its new case bytes on its input side.
        unit.setCell(keys.Temp1IRCase(), 0x0B << 8 | kCo2Case);
        unit.setCell(keys.Temp2IRCase(), 0x0B << 8);
    }
    // Reading the static values again and polling after the send must keep the Fahrenheit texts;
    // switching back and forth then gives the same texts each time, because they come from the
    // held tenths.
    ASSERT_TRUE(window.GetAllStaticValues(true));
    ASSERT_TRUE(window.FormUpdate(true));
    EXPECT_EQ(shown(), fahrenheit);
    pick("Celcius");
    EXPECT_EQ(shown(), celsius);
    pick("Fahrenheit");
    EXPECT_EQ(shown(), fahrenheit);
    // The send raised no write-failure message.
    EXPECT_TRUE(dialogs.prompts().filter(QStringLiteral("FAILED")).isEmpty());
}

// Each test runs once for each protocol.
INSTANTIATE_TEST_SUITE_P(BothProtocols, frmM7310ChartTest,
                         ::testing::Values(emu::Protocol::VoBus, emu::Protocol::Modbus),
                         protocolName);

}  // namespace
