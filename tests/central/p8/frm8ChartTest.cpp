/*
 * Drives each variant's chart window against an emulated platform-8 unit, on the own protocol and
 * on Modbus. It covers reads, polls, edits, sends, calibrations, settings files, simulated mode
 * and lost connections. The fixture builds the unit, fills its cells by register-map key, and sets
 * the start dialog to COM1 and the unit's protocol. open() runs FormUpdateInit and then
 * ActionSensorRead. Derived fixtures cut the unit off at a chosen received frame, give it a bus
 * address for the TWA reset, or put it on virtual time for waits of seconds. Scripted dialogs
 * answer the window's questions, and the tests check the prompts they recorded.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "ClickAfterEdit.h"
#include "FileSizeLimit.h"
#include "P8Testing.h"
#include "P8Unit.h"
#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "trimkit/ISensCalibration.h"
#include "trimkit/voCalProcInputs.h"
#include "trimkit/voCalProcedure.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/p8/frm8Chart.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WaitWindow.h"
#include "ventora/engine/snscom.h"
#include "ventora/engine/widgets/frmSpanCalNote.h"

using ventora::frm8Chart;
using ventora::frmComSet;
using ventora::P8Variant;

namespace {

const QString kDegreeC = QString(QChar(0xB0)) + QLatin1Char('C');
const QString kDegreeF = QString(QChar(0xB0)) + QLatin1Char('F');

// One run of the suite: the variant number and the protocol the emulated unit speaks.
struct Setup {
    const char* name;
    int variant;
    emu::Protocol protocol;
};

const P8Variant& variantOf(int number) {
    return number == 1 ? P8Variant::One() : P8Variant::Two();
}

// The window of a variant, started live on COM1 against an emulated
// platform-8 unit, the start dialog set to a single sensor on the unit's
// protocol.
class frm8ChartTest : public ProgramFixtureWithParam<Setup> {
protected:
    // The unit is declared first, so its line and register map exist before the start dialog and
    // the window are built. The body then sets the start dialog to COM1, start mode 0 and the
    // unit's protocol, hands it to the window and fills the unit. The line and bus address are
    // chosen by derived fixtures.
    explicit frm8ChartTest(P8Unit::Line line = P8Unit::Line::PseudoTerminal, int busAddress = -1)
        : unit(GetParam().protocol, line, busAddress), window(variantOf(GetParam().variant)) {
        weight = GetParam().variant == 2;
        start.txbComPort()->setText(QStringLiteral("1"));
        start.optStartMode(0)->setChecked(true);
        start.optComProt(GetParam().protocol == emu::Protocol::Modbus ? 1 : 0)->setChecked(true);
        window.setStartDialog(&start);
        fillUnit();
    }

    void fillUnit() {
        unit.setCell(QStringLiteral("eaUserInfo_29"), GetParam().variant);
        unit.setCell(QStringLiteral("eaCaseChannelUnit_4"), 1);
        unit.setCell(QStringLiteral("eaSensorID_0"), 12);
        setLevel(5, 800);    // CO2 pre-alarm 0.8
        setLevel(7, 1500);   // CO2 main alarm 1.5
        setLevel(6, 5000);   // TWA 5000
        setLevel(4, 65036);  // low -5 degrees C
        setLevel(8, 3000);   // high 30 degrees C
        // The read shows this P0 algorithm word with TWA on P0 unticked; any other word ticks it.
        unit.setCell(QStringLiteral("eaState0Alg_25"), 37301);
        unit.setCell(QStringLiteral("eaCountPar_10"), 0x8479);  // rows 1, 3, 4
        unit.setCell(QStringLiteral("eaCountPar_11"), 0x0059);  // row 0
        // Variant 1 has no choice for code 11, so its fourth position reads empty.
        const int32_t display[4] = {5, 4, 8, 11};
        for (int p = 0; p < 4; ++p)
            unit.setCell(QStringLiteral("eaMenuItemMPar%1_0").arg(p + 1), display[p]);
        // Serial number 12345, least significant byte first.
        unit.device().setEeprom((P8Unit::kEepromSize - 1) & 0xFFE6, {0x39, 0x30, 0x00});
        // The serial number above lands at (8192 − 1) & 0xFFE6 = 8166. Live channels: 2150 shows
        // as 21.5 °C, 850 as 0.85, and 420 on the TWA box. 65526 is read as 65526 − 65536 and
        // shows as −10 on the weight channel.
        unit.setCell(QStringLiteral("raChan_4"), 2150);
        unit.setCell(QStringLiteral("raChan_5"), 850);
        unit.setCell(QStringLiteral("raChan_8"), 420);
        unit.setCell(QStringLiteral("raChan_11"), 65526);
        // Sets bits 7 and 0 of RAM byte 383; the poll test reads them as the central alarm enabled
        // and row 0 in alarm.
        unit.device().setRam(383, {0x81});
    }
    // The same raw word goes into the level's cell in both parameter sets, eaRegPar0 and
    // eaRegPar1, and the send tests check that both are written.
    void setLevel(int n, int32_t raw) {
        unit.setCell(QStringLiteral("eaRegPar0_%1").arg(n), raw);
        unit.setCell(QStringLiteral("eaRegPar1_%1").arg(n), raw);
    }

    // A fatal assertion inside this helper returns from open() only, so a test that calls it
    // carries on after a failure.
    void open() {
        ASSERT_TRUE(window.FormUpdateInit()) << ventora::StatusText.toStdString();
        ASSERT_TRUE(window.ActionSensorRead()) << ventora::StatusText.toStdString();
        // What the command loop does after every action.
        ventora::StatusText.clear();
        ventora::Common::ShowMessage(QString());
    }

    // Tries a line edit first and then a label, so one helper reads both kinds; a missing control
    // adds a failure and gives empty text.
    QString text(const QString& name) {
        if (auto* e = window.findChild<QLineEdit*>(name)) return e->text();
        if (auto* l = window.findChild<QLabel*>(name)) return l->text();
        ADD_FAILURE() << "no control " << name.toStdString();
        return {};
    }
    QLineEdit* edit(const QString& name) { return window.findChild<QLineEdit*>(name); }
    QLabel* label(const QString& name) { return window.findChild<QLabel*>(name); }
    QCheckBox* box(const char* name, int i) { return window.findChild<QCheckBox*>(idx(name, i)); }
    QAction* action(const QString& name) { return window.findChild<QAction*>(name); }
    QColor background(const QString& name) {
        return window.findChild<QWidget*>(name)->palette().color(QPalette::Base);
    }
    // Focus, select-all and Return act as a technician typing and confirming a value. The
    // reformatted text that follows, such as 1,2 shown as 1.2, shows the window took the entry on
    // Return.
    void type(QLineEdit* box, const QString& typed) {
        box->setFocus();
        box->selectAll();
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Queues the caption of the code's mDisplayMode item as the popup's answer, then clicks the
    // position's label, which opens the picker.
    void chooseDisplay(int position, int code) {
        dialogs.choose(action(idx("mDisplayMode", code))->text());
        QTest::mouseClick(label(idx("lblDisplayMode", position)), Qt::LeftButton);
    }

    P8Unit unit;
    frmComSet start;
    frm8Chart window;
    bool weight = false;
};

std::string setupName(const ::testing::TestParamInfo<Setup>& info) {
    return info.param.name;
}

// clang-format off
const Setup kSetups[] = {
    {"Variant1OwnProtocol", 1, emu::Protocol::VoBus},
    {"Variant1Modbus",      1, emu::Protocol::Modbus},
    {"Variant2OwnProtocol", 2, emu::Protocol::VoBus},
    {"Variant2Modbus",      2, emu::Protocol::Modbus},
};
// clang-format on

TEST_P(frm8ChartTest, ReadFillsEveryControlFromTheUnitsCells) {
    open();
    EXPECT_FALSE(window.isSimulated());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventora"));
    EXPECT_EQ(window.SENS()->ComID(), -1);
    EXPECT_EQ(ventora::SensorBusID, 30.0f);

    // Each level shows its raw word scaled back, and 65036 shows as −5 because the word is read
    // signed. Unit code 1 puts °C on the channel label and on both temperature rows.
    const std::pair<QString, QString> shown[] = {
        {idx("txbTolvanLevel", 0), "0.8"},
        {idx("txbTolvanLevel", 1), "1.5"},
        {idx("txbTolvanLevel", 2), "5000"},
        {idx("txbTolvanLevel", 3), "-5"},
        {idx("txbTolvanLevel", 4), "30"},
        {idx("lblCH_Type", 0), kDegreeC},
        {idx("lblFTolvanunit", 3), kDegreeC},
        {idx("lblFTolvanunit", 4), kDegreeC},
        {idx("lblDisplayMode", 0), "CO2"},
        {idx("lblDisplayMode", 1), "Temp"},
        {idx("lblDisplayMode", 2), "CO2 TWA"},
        {"txbID", "12"},
        // A code the variant has no choice for leaves its position empty.
        {idx("lblDisplayMode", 3), weight ? "Weight" : ""},
    };
    for (const auto& [name, value] : shown) EXPECT_EQ(text(name), value) << name.toStdString();
    EXPECT_TRUE(text(QStringLiteral("txbSN")).endsWith(QStringLiteral("12345")));
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("cbxTWAonP0"))->isChecked());
    // Relay 2's word 0x0059 also ticks box 5, the sixth box, because its two empty slots read as
    // code 0.
    const std::set<int> relay1{1, 3, 4}, relay2{0, 5};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(box("cbxTolvanrelay", j)->isChecked(), relay1.count(j) == 1) << j;
        EXPECT_EQ(box("cbxTolvanrelay2", j)->isChecked(), relay2.count(j) == 1) << j;
    }
}

TEST_P(frm8ChartTest, AnyP0AlgorithmButMomentaryCo2TicksTwaOnP0) {
    unit.setCell(QStringLiteral("eaState0Alg_25"), 4711);
    open();
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("cbxTWAonP0"))->isChecked());
}

// 0x0C59 has slot code 12, which names no box, above row 0's code 5. Row 0 is still ticked, and
// the read goes on to fill relay 2.
TEST_P(frm8ChartTest, RelaySlotsNoRowUsesTickNothingAndTheRefreshGoesOn) {
    unit.setCell(QStringLiteral("eaCountPar_10"), 0x0C59);
    open();
    EXPECT_TRUE(box("cbxTolvanrelay", 0)->isChecked());
    for (int j = 1; j < 5; ++j) EXPECT_FALSE(box("cbxTolvanrelay", j)->isChecked()) << j;
    EXPECT_TRUE(box("cbxTolvanrelay2", 0)->isChecked());
}

// The poll fills the channel boxes from the RAM channels, the sixth only on variant 2, and colours
// each status box by its alarm bit.
TEST_P(frm8ChartTest, PollShowsLiveValuesAndAlarmRows) {
    open();
    ASSERT_TRUE(window.ActionSensorReadM()) << ventora::StatusText.toStdString();
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("21.5"));
    EXPECT_EQ(text(idx("txbCHact", 1)), QStringLiteral("0.85"));
    EXPECT_EQ(text(idx("txbCHact", 2)), QStringLiteral("420"));
    EXPECT_EQ(text(idx("txbCHact", 5)), weight ? QStringLiteral("-10") : QString());
    // RAM byte 383 = &H81: row 0 in alarm, the central unit's alarm enabled.
    EXPECT_EQ(text(idx("txbStatus", 0)), QStringLiteral("ALARM"));
    EXPECT_EQ(background(idx("txbStatus", 0)), frm8Chart::alarmColour());
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(text(idx("txbStatus", r)), QStringLiteral("OK")) << r;
        EXPECT_EQ(background(idx("txbStatus", r)), frm8Chart::okColour()) << r;
    }
    EXPECT_EQ(text(QStringLiteral("txbTOLVANActTempAenable")), QStringLiteral("Enabled"));

    // 0x1E clears bits 7 and 0 and sets bits 1 to 4. The poll now shows row 0 OK, rows 1 to 4 in
    // alarm and the central alarm disabled, and the temperature channel shows −5 from 65036.
    unit.device().setRam(383, {0x1E});
    unit.setCell(QStringLiteral("raChan_4"), 65036);
    ASSERT_TRUE(window.ActionSensorReadM());
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("-5"));
    EXPECT_EQ(text(idx("txbStatus", 0)), QStringLiteral("OK"));
    for (int r = 1; r < 5; ++r) EXPECT_EQ(text(idx("txbStatus", r)), QStringLiteral("ALARM"));
    EXPECT_EQ(text(QStringLiteral("txbTOLVANActTempAenable")), QStringLiteral("Disabled"));
}

// Only the edited cells may change. 1,2 is read with a decimal comma and stored as 1200 in both
// sets. Ticking relay 2's row 2 beside row 0 gives 0x0659. Position 0 gets code 8; on variant 2
// position 1 gets 11, while variant 1 keeps its 4. Relay 1 is not in the list, so its bytes must
// stay as they were read.
TEST_P(frm8ChartTest, EditsThenSendChangeExactlyThoseCells) {
    open();
    const std::vector<uint8_t> before = unit.eeprom();

    type(edit(idx("txbTolvanLevel", 0)), QStringLiteral("1,2"));
    EXPECT_EQ(text(idx("txbTolvanLevel", 0)), QStringLiteral("1.2"));
    QTest::mouseClick(box("cbxTolvanrelay2", 2), Qt::LeftButton);
    chooseDisplay(0, 8);
    if (weight) chooseDisplay(1, 11);
    type(edit(QStringLiteral("txbID")), QStringLiteral("7"));
    // The display pickers' menus only.
    EXPECT_EQ(dialogs.questions().size(), weight ? 2u : 1u);

    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_5")), 1200);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar1_5")), 1200);
    EXPECT_EQ(unit.cell(QStringLiteral("eaCountPar_11")), 0x0659);
    EXPECT_EQ(unit.cell(QStringLiteral("eaMenuItemMPar1_0")), 8);
    EXPECT_EQ(unit.cell(QStringLiteral("eaMenuItemMPar2_0")), weight ? 11 : 4);
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 7);

    QStringList edited{QStringLiteral("eaRegPar0_5"), QStringLiteral("eaRegPar1_5"),
                       QStringLiteral("eaCountPar_11"), QStringLiteral("eaMenuItemMPar1_0"),
                       QStringLiteral("eaSensorID_0")};
    if (weight) edited << QStringLiteral("eaMenuItemMPar2_0");
    std::set<int> allowed;
    for (const QString& key : edited)
        for (int a = unit.address(key); a < unit.address(key) + 2; ++a) allowed.insert(a);
    const std::vector<uint8_t> after = unit.eeprom();
    for (size_t a = 0; a < after.size(); ++a)
        if (after[a] != before[a]) {
            EXPECT_EQ(allowed.count(static_cast<int>(a)), 1u) << "EEPROM byte " << a;
        }
}

// The click posts an action code, and processEvents lets the attached loop run it. Afterwards the
// code is 0 again, no question was asked, and main alarm 2 is in both sets as 2000.
TEST_P(frm8ChartTest, TheSendButtonRunsThroughTheCommandLoop) {
    open();
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    window.show();
    type(edit(idx("txbTolvanLevel", 1)), QStringLiteral("2"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSendToSensor")),
                      Qt::LeftButton);
    // The loop takes the posted code from the event queue.
    QCoreApplication::processEvents();
    loop.detach();
    EXPECT_EQ(ventora::ActionCode, 0);
    EXPECT_TRUE(dialogs.questions().empty())
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_7")), 2000);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar1_7")), 2000);
}

// One click on "Send to sensor" right after typing a level, with or without
// Enter, sends the typed level: the click is not lost to the level's refresh.
TEST_P(frm8ChartTest, OneClickOnSendRightAfterTypingSendsTheTypedLevel) {
    namespace kit = click_after_edit;
    open();
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    ASSERT_TRUE(kit::showActive(window));
    auto* send = window.findChild<QPushButton*>(QStringLiteral("btnSendToSensor"));
    // First 2 is typed without Enter, then 2,5 with Enter; each click must land the level in both
    // sets, as 2000 and then 2500.
    for (const auto& [typed, enter, raw] :
         {std::tuple{"2", false, 2000}, std::tuple{"2,5", true, 2500}}) {
        SCOPED_TRACE(typed);
        kit::typeInto(edit(idx("txbTolvanLevel", 1)), QLatin1String(typed), enter);
        kit::clickWithReleaseWaiting(send);
        // Waits until the first set holds the level and the loop is idle with no code pending, so
        // the next round starts quiet. The init-capture copies raw because a C++17 lambda cannot
        // capture a structured binding.
        EXPECT_TRUE(kit::waitUntil([&, raw = raw] {
            return unit.cell(QStringLiteral("eaRegPar0_7")) == raw && !loop.actionRunning() &&
                   ventora::ActionCode == 0;
        }));
        EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar1_7")), raw);
    }
    loop.detach();
    EXPECT_TRUE(dialogs.questions().empty())
        << dialogs.prompts().join(QLatin1Char('|')).toStdString();
}

// The wait window or a message box taking the focus from a level being
// edited is not the technician leaving it: nothing goes into the image.
TEST_P(frm8ChartTest, AnotherWindowTakingTheFocusFromALevelStartsNoCommit) {
    namespace kit = click_after_edit;
    open();
    ASSERT_TRUE(kit::showActive(window));
    QLineEdit* level = edit(idx("txbTolvanLevel", 1));
    kit::typeInto(level, QStringLiteral("2,5"), false);
    ASSERT_TRUE(kit::otherWindowTakesFocus(window));
    QCoreApplication::processEvents();
    // The text is still as typed and the background still white, so the level was not taken.
    EXPECT_EQ(level->text(), QStringLiteral("2,5"));
    EXPECT_EQ(background(idx("txbTolvanLevel", 1)), QColor(Qt::white));
    // Leaving it for another box commits, shown as the unit would hold it.
    QTest::mouseClick(edit(idx("txbTolvanLevel", 2)), Qt::LeftButton);
    ASSERT_TRUE(kit::waitUntil([level] { return level->text() == QLatin1String("2.5"); }));
}

// The pickers ask through the dialog interface; the chosen caption is sent.
TEST_P(frm8ChartTest, ThePickersAreAnsweredThroughTheDialogs) {
    open();
    dialogs.choose(QStringLiteral("CO2 TWA"));
    QTest::mouseClick(label(idx("lblDisplayMode", 0)), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::Popup);
    EXPECT_EQ(text(idx("lblDisplayMode", 0)), QStringLiteral("CO2 TWA"));
    // Only the temperature unit label opens the unit picker.
    QTest::mouseClick(label(idx("lblCH_Type", 1)), Qt::LeftButton);
    EXPECT_EQ(dialogs.questions().size(), 1u);
    dialogs.choose(QStringLiteral("Farenheit"));
    QTest::mouseClick(label(idx("lblCH_Type", 0)), Qt::LeftButton);
    EXPECT_EQ(text(idx("lblCH_Type", 0)), kDegreeF);
    // Choosing a unit posts an action code; running it and clearing it here does what the command
    // loop does.
    window.RunAction(ventora::ActionCode);
    ventora::ActionCode = 0;
    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaMenuItemMPar1_0")), 8);
    EXPECT_EQ(unit.cell(QStringLiteral("eaCaseChannelUnit_4")), 2);
}

// The wait window's Cancel reaches the library through its progress events;
// the library's cancel text is not shown.
TEST_P(frm8ChartTest, CancelDuringASendStopsTheTransferQuietly) {
    open();
    type(edit(idx("txbTolvanLevel", 1)), QStringLiteral("2"));
    // With CancelFlag set before the send, the send returns false. PassesOver must accept the
    // status text it leaves, main alarm 1 keeps its 1500, and AfterAction clears the flag.
    ventora::CancelFlag = true;
    EXPECT_FALSE(window.ActionSensorWrite());
    EXPECT_TRUE(window.PassesOver(ventora::StatusText)) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_7")), 1500);
    window.AfterAction();
    EXPECT_FALSE(ventora::CancelFlag);
}

// The file is saved from the unit as filled, and the unit is then changed and read again. Loading
// the file puts the saved values back in the boxes without touching the unit; only the send
// restores the unit's cells.
TEST_P(frm8ChartTest, SaveThenLoadRoundTripsThroughASettingsFile) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("unit.set"));
    open();
    dialogs.choose(file);
    ASSERT_TRUE(window.ActionSettingsSave()) << ventora::StatusText.toStdString();
    ASSERT_TRUE(QFile::exists(file));

    // The unit is set up otherwise, and the window reads it again.
    unit.setCell(QStringLiteral("eaCaseChannelUnit_4"), 2);
    unit.setCell(QStringLiteral("eaSensorID_0"), 3);
    setLevel(5, 900);
    setLevel(4, 100);
    unit.setCell(QStringLiteral("eaCountPar_10"), 0x0009);
    unit.setCell(QStringLiteral("eaCountPar_11"), 0x0069);
    unit.setCell(QStringLiteral("eaMenuItemMPar1_0"), 4);
    ASSERT_TRUE(window.FormUpdateInit());
    ASSERT_TRUE(window.ActionSensorRead());
    // Unit code 2 in the unit reads as °F.
    EXPECT_EQ(text(idx("lblCH_Type", 0)), kDegreeF);

    dialogs.choose(file);
    ASSERT_TRUE(window.ActionSettingsLoad()) << ventora::StatusText.toStdString();
    EXPECT_EQ(text(idx("lblCH_Type", 0)), kDegreeC);
    EXPECT_EQ(text(idx("txbTolvanLevel", 0)), QStringLiteral("0.8"));
    EXPECT_EQ(text(idx("txbTolvanLevel", 3)), QStringLiteral("-5"));
    EXPECT_EQ(text(QStringLiteral("txbID")), QStringLiteral("12"));
    // Nothing reaches the unit before the send.
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 3);

    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaCaseChannelUnit_4")), 1);
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 12);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_5")), 800);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar1_5")), 800);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_4")), 65036);
    EXPECT_EQ(unit.cell(QStringLiteral("eaCountPar_10")), 0x8479);
    EXPECT_EQ(unit.cell(QStringLiteral("eaCountPar_11")), 0x0059);
    EXPECT_EQ(unit.cell(QStringLiteral("eaMenuItemMPar1_0")), 5);
}

// 70 scales to 70000, past the 16-bit cell. Overflow is the only prompt, the box shows the cell's
// 0.8 again, and a send leaves 800.
TEST_P(frm8ChartTest, ALevelNoCellCanHoldIsRefusedAndTheCellsValueComesBack) {
    open();
    type(edit(idx("txbTolvanLevel", 0)), QStringLiteral("70"));
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Overflow")});
    EXPECT_EQ(text(idx("txbTolvanLevel", 0)), QStringLiteral("0.8"));
    dialogs.clear();
    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_5")), 800);
}

// The click opens the unit menu, and picking Fahrenheit posts RefreshUnits. After it runs, −5 °C
// shows as 23, 30 °C as 30 × 1.8 + 32 = 86, and the polled 21.5 °C as 70.7. The send writes unit
// code 2, while the temperature levels keep their °C hundredths, 65036 and 3000.
TEST_P(frm8ChartTest, ChoosingFahrenheitConvertsEveryTemperatureAndSendsUnitCode2) {
    open();
    QTest::mouseClick(label(idx("lblCH_Type", 0)), Qt::LeftButton);
    action(QStringLiteral("mTempUnitFarenheit"))->trigger();
    EXPECT_EQ(ventora::ActionCode, ventora::ActionCodes::RefreshUnits);
    window.RunAction(ventora::ActionCode);
    EXPECT_EQ(text(idx("lblCH_Type", 0)), kDegreeF);
    EXPECT_EQ(text(idx("lblFTolvanunit", 3)), kDegreeF);
    EXPECT_EQ(text(idx("txbTolvanLevel", 3)), QStringLiteral("23"));
    EXPECT_EQ(text(idx("txbTolvanLevel", 4)), QStringLiteral("86"));
    ASSERT_TRUE(window.ActionSensorReadM());
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("70.7"));

    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaCaseChannelUnit_4")), 2);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_4")), 65036);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_8")), 3000);

    // The CO2 unit label is white: it opens nothing.
    ventora::ActionCode = 0;
    QTest::mouseClick(label(idx("lblCH_Type", 1)), Qt::LeftButton);
    EXPECT_EQ(ventora::ActionCode, 0);
}

// The unit behind the port is swapped for a factory one (°C, another serial
// number) after the window sent °F: the read shows the new unit, unit cells
// included, and a later choice of °F is sent to it.
TEST_P(frm8ChartTest, AReadAfterTheUnitWasSwappedShowsAndSendsTheNewUnitsUnit) {
    open();
    auto chooseFahrenheit = [&] {
        dialogs.choose(QStringLiteral("Farenheit"));
        QTest::mouseClick(label(idx("lblCH_Type", 0)), Qt::LeftButton);
        window.RunAction(ventora::ActionCode);
        ventora::ActionCode = 0;
    };
    chooseFahrenheit();
    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    ASSERT_EQ(unit.cell(QStringLiteral("eaCaseChannelUnit_4")), 2);

    // fillUnit puts unit code 1 back, and the serial number becomes 0x303A = 12346. The read must
    // show °C again, with the levels in °C.
    fillUnit();
    unit.device().setEeprom((P8Unit::kEepromSize - 1) & 0xFFE6, {0x3A, 0x30, 0x00});
    ASSERT_TRUE(window.ActionSensorRead()) << ventora::StatusText.toStdString();
    ventora::StatusText.clear();
    const std::pair<QString, QString> shown[] = {
        {idx("lblCH_Type", 0), kDegreeC},     {idx("lblFTolvanunit", 3), kDegreeC},
        {idx("lblFTolvanunit", 4), kDegreeC}, {idx("txbTolvanLevel", 3), "-5"},
        {idx("txbTolvanLevel", 4), "30"},
    };
    for (const auto& [name, value] : shown) EXPECT_EQ(text(name), value) << name.toStdString();
    EXPECT_TRUE(text(QStringLiteral("txbSN")).endsWith(QStringLiteral("12346")))
        << text(QStringLiteral("txbSN")).toStdString();
    ASSERT_TRUE(window.ActionSensorReadM());
    EXPECT_EQ(text(idx("txbCHact", 0)), QStringLiteral("21.5"));

    // A second choice of °F goes to the new unit as code 2, with its levels still stored as °C
    // hundredths.
    chooseFahrenheit();
    ASSERT_TRUE(window.ActionSensorWrite()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaCaseChannelUnit_4")), 2);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_4")), 65036);
    EXPECT_EQ(unit.cell(QStringLiteral("eaRegPar0_8")), 3000);
}

// Relay 1 already holds rows 1, 3 and 4, so row 0 would be a fourth. The window shows
// kRelayLimitText and leaves the box unticked. Relay 2 holds only row 0, so its row 2 is taken
// without a prompt.
TEST_P(frm8ChartTest, AFourthRowPerRelayIsRefusedWithAMessage) {
    open();
    QTest::mouseClick(box("cbxTolvanrelay", 0), Qt::LeftButton);
    EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(frm8Chart::kRelayLimitText)});
    EXPECT_FALSE(box("cbxTolvanrelay", 0)->isChecked());
    dialogs.clear();
    // Relay 2 counts its own rows.
    QTest::mouseClick(box("cbxTolvanrelay2", 2), Qt::LeftButton);
    EXPECT_TRUE(dialogs.questions().empty());
    EXPECT_TRUE(box("cbxTolvanrelay2", 2)->isChecked());
}

// The unit speaks ModBus too: an ID from 1 to 29, whole; anything else is
// refused and the box shows again what it held.
TEST_P(frm8ChartTest, TheIdBoxTakesAWholeNumberFromOneTo29AndRefusesTheRest) {
    open();
    QLineEdit* id = edit(QStringLiteral("txbID"));
    window.show();
    // 7,0 is taken and shown as 7. Each refused text, from 45 to letters, puts 7 back, and the
    // send writes 7.
    type(id, QStringLiteral("7,0"));
    EXPECT_EQ(id->text(), QStringLiteral("7"));
    for (const char* refused : {"45", "30", "0", "4.5", "-3", "x"}) {
        type(id, QLatin1String(refused));
        EXPECT_EQ(id->text(), QStringLiteral("7")) << refused;
    }
    ASSERT_TRUE(window.ActionSensorWrite());
    EXPECT_EQ(unit.cell(QStringLiteral("eaSensorID_0")), 7);
}

// Counts the write frames the unit received. An empty temperature answer and a cancelled CO2
// concentration both give up without a status text. ActionCalCO2Zero(3) returns true without a
// prompt. No write reaches the unit, and only the two prompts are shown.
TEST_P(frm8ChartTest, GivenUpCalibrationsSendNothingAndShowNothing) {
    open();
    const auto writes = [this] {
        int n = 0;
        for (const emu::FrameLogEntry& e : unit.device().frameLog().entries())
            if (e.direction == emu::Direction::Received && e.note.rfind("write ", 0) == 0) ++n;
        return n;
    };
    const int before = writes();
    dialogs.type(QString());
    EXPECT_FALSE(window.ActionCalTempZero());
    EXPECT_TRUE(ventora::StatusText.isEmpty());
    dialogs.cancel();
    EXPECT_FALSE(window.ActionCalCO2Zero(2));
    EXPECT_TRUE(ventora::StatusText.isEmpty());
    EXPECT_TRUE(window.ActionCalCO2Zero(3));
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(dialogs.prompts(), (QStringList{QStringLiteral("Please enter correct temperature"),
                                              QStringLiteral("Please enter CO2 concentration")}));
}

// Channel 4 is set to hundredths of °C with the space sensor on, and the 17 table words start at
// 1000 to 1016.
TEST_P(frm8ChartTest, TheTemperatureCalibrationShiftsTheUnitsTable) {
    unit.setCell(QStringLiteral("eaSpaceTemp_sensor"), 1);
    unit.setCell(QStringLiteral("eaCaseChannel_4"), 0x06);  // hundredths of degrees C
    for (int i = 0; i < 17; ++i) unit.setCell(QStringLiteral("eaTable0_%1").arg(i), 1000 + i);
    open();
    dialogs.type(QStringLiteral("22"));
    ASSERT_TRUE(window.ActionCalTempZero()) << ventora::StatusText.toStdString();
    // 21.50 read, 22.00 typed: every word 50 counts up.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(unit.cell(QStringLiteral("eaTable0_%1").arg(i)), 1050 + i) << i;
}

// The texts the wait window was asked to show.
class WaitTexts : public ventora::WaitWindow {
public:
    // Keeps only non-empty texts, so an empty list means the wait window showed no message.
    void showMessage(const QString& text, bool, QObject*, bool, bool, bool) override {
        if (!text.isEmpty()) shown << text;
    }
    void showLibraryText(const QString&) override {}
    void showLibraryProgress(int) override {}
    QStringList shown;
};

// A TEMP answer is held against what TEMP takes before anything starts, and
// the unit is calibrated to the number it was checked as, whatever the
// desktop's language.
struct TempAnswer {
    const char* locale;
    const char* typed;
    const char* refusal;  // null: taken
    int shift;            // hundredths, from the 21.50 the unit reads
};
// clang-format off
constexpr TempAnswer kTempAnswers[] = {
    {"en_US", "abc",    "Temperature takes -327.68 to 327.67 \u00B0C", 0},
    {"en_US", "500",    "Temperature takes -327.68 to 327.67 \u00B0C", 0},
    {"en_US", "20,5",   nullptr, -100},
    {"de_DE", "23.000", nullptr, 150},
    // The ends in the desktop's own number format.
    {"de_DE", "500",    "Temperature takes -327,68 to 327,67 \u00B0C", 0},
};
// clang-format on

TEST_P(frm8ChartTest, TheTemperatureAnswerIsCheckedAndUsedAsTyped) {
    // Each answer starts from a fresh table and its own wait window, and the locale is set only
    // around the calibration. In en_US, 20,5 is taken as 20.5, 100 hundredths below the 21.50
    // read. In de_DE, 23.000 is taken as 23, 150 above. A refused answer sets the range text in
    // the locale's number format, shows no wait message and leaves the table as it was.
    unit.setCell(QStringLiteral("eaSpaceTemp_sensor"), 1);
    unit.setCell(QStringLiteral("eaCaseChannel_4"), 0x06);  // hundredths of degrees C
    open();
    const QLocale before;
    for (const TempAnswer& a : kTempAnswers) {
        for (int i = 0; i < 17; ++i) unit.setCell(QStringLiteral("eaTable0_%1").arg(i), 1000 + i);
        WaitTexts wait;
        const ventora::ScopedWaitWindow installed(wait);
        QLocale::setDefault(QLocale(QLatin1String(a.locale)));
        dialogs.clear();
        ventora::StatusText.clear();
        dialogs.type(QLatin1String(a.typed));
        const bool done = window.ActionCalTempZero();
        QLocale::setDefault(before);
        EXPECT_EQ(done, a.refusal == nullptr) << a.locale << " " << a.typed;
        EXPECT_EQ(ventora::StatusText, a.refusal ? QString::fromUtf8(a.refusal) : QString())
            << a.locale << " " << a.typed;
        EXPECT_EQ(wait.shown.isEmpty(), a.refusal != nullptr) << a.locale << " " << a.typed;
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(unit.cell(QStringLiteral("eaTable0_%1").arg(i)), 1000 + i + a.shift)
                << a.locale << " " << a.typed << " " << i;
    }
}

// 0,5 reaches the offset procedure's gas input as 0.5, with 1012 as its pressure.
TEST_P(frm8ChartTest, TheOtherGasConcentrationIsReadWithADecimalComma) {
    open();
    dialogs.type(QStringLiteral("0,5"));
    window.ActionCalCO2Zero(2);
    const auto inputs =
        window.CAL()->GetProcedure(QStringLiteral("cpCO2OffsetCal"))->InputVariables();
    EXPECT_EQ(inputs->Item(QStringLiteral("cvCO2OffsetCalGas"))->Value(), VbVariant(0.5));
    EXPECT_EQ(inputs->Item(QStringLiteral("cvCO2OffsetCalPressure"))->Value(), VbVariant(1012));
}

TEST_P(frm8ChartTest, ASpanCalibrationGivenUpAtItsNoteOrItsConcentrationRunsNothing) {
    open();
    // Queues, on a zero-delay timer, a click on the named button of whichever span note is visible
    // when the timer fires.
    const auto answerNote = [](const char* button) {
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* note = qobject_cast<ventora::frmSpanCalNote*>(w);
                    note && note->isVisible())
                    QTest::mouseClick(note->findChild<QPushButton*>(QLatin1String(button)),
                                      Qt::LeftButton);
        });
    };
    // Cancel at the note ends the calibration before any prompt. Next followed by an empty
    // concentration ends at the concentration prompt. Neither leaves a status text.
    answerNote("Command1");  // Cancel
    EXPECT_FALSE(window.ActionCalCO2span());
    EXPECT_TRUE(ventora::StatusText.isEmpty());
    EXPECT_TRUE(dialogs.questions().empty());

    answerNote("Command2");  // Next
    dialogs.type(QString());
    EXPECT_FALSE(window.ActionCalCO2span());
    EXPECT_TRUE(ventora::StatusText.isEmpty());
    EXPECT_EQ(dialogs.prompts(),
              QStringList{QStringLiteral("Please enter span gas concentration")});
}

// Row by row: 0.9 reaches the 0.8 pre-alarm but stays below the 1.5 main alarm, and −6 is at or
// below the −5 low limit but below the 30 high limit. The TWA row's status is not rewritten, so
// kept stays.
TEST_P(frm8ChartTest, InSimulatedModeTheTypedValuesDriveTheAlarmRows) {
    open();
    window.show();
    window.findChild<QCheckBox*>(QStringLiteral("cbxSimulated"))->setChecked(true);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventora Simulated mode"));
    EXPECT_FALSE(action(QStringLiteral("mReadfromsensor"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("mTWAreset"))->isEnabled());
    type(edit(idx("txbCHact", 1)), QStringLiteral("0.9"));  // at or above 0.8
    type(edit(idx("txbCHact", 2)), QStringLiteral("0.5"));
    type(edit(idx("txbCHact", 0)), QStringLiteral("-6"));  // at or below -5
    edit(idx("txbStatus", 2))->setText(QStringLiteral("kept"));
    window.Simulate();
    EXPECT_EQ(text(idx("txbStatus", 0)), QStringLiteral("ALARM"));
    EXPECT_EQ(text(idx("txbStatus", 1)), QStringLiteral("OK"));
    EXPECT_EQ(text(idx("txbStatus", 2)), QStringLiteral("kept"));
    EXPECT_EQ(text(idx("txbStatus", 3)), QStringLiteral("ALARM"));
    EXPECT_EQ(text(idx("txbStatus", 4)), QStringLiteral("OK"));
    // With the TWA on P0, row 0 compares with the TWA box (0.5 below 0.8).
    window.findChild<QCheckBox*>(QStringLiteral("cbxTWAonP0"))->setChecked(true);
    window.Simulate();
    EXPECT_EQ(text(idx("txbStatus", 0)), QStringLiteral("OK"));

    // Focusing the central unit's alarm box flips it while simulated.
    QLineEdit* enabled = edit(QStringLiteral("txbTOLVANActTempAenable"));
    enabled->setText(QStringLiteral("Enabled"));
    enabled->setFocus();
    EXPECT_EQ(enabled->text(), QStringLiteral("Disabled"));
}

INSTANTIATE_TEST_SUITE_P(Units, frm8ChartTest, ::testing::ValuesIn(kSetups), setupName);

// The unit goes away in the middle of a write, at a frame chosen by what it
// has received, and later answers again.
class frm8ChartUnplugTest : public frm8ChartTest {
protected:
    // The yield hook captures this, so it is cleared before the fixture goes.
    ~frm8ChartUnplugTest() override { unit.lineClock()->onYield = nullptr; }
    std::vector<std::string> requests() {
        std::vector<std::string> notes;
        for (const emu::FrameLogEntry& e : unit.device().frameLog().entries())
            if (e.direction == emu::Direction::Received && e.note.rfind("select", 0) != 0)
                notes.push_back(e.note);
        return notes;
    }
    // Counts the requests whose note starts with the given text.
    int received(const std::string& note) {
        int n = 0;
        for (const std::string& r : requests())
            if (r.rfind(note, 0) == 0) ++n;
        return n;
    }
    // Unplugs the unit at the first yield that finds `count` frames of note
    // received since now.
    void unplugAt(const std::string& note, int count) {
        unit.device().frameLog().clear();
        unit.lineClock()->onYield = [this, note, count] {
            // Checked at every yield of the line clock; the isPlugged check means the hook unplugs
            // the unit only once.
            if (unit.emulator()->isPlugged() && received(note) >= count) unit.emulator()->unplug();
        };
    }
    // The action must end with the unit gone and its EEPROM left unlocked, which is the state the
    // following checks start from.
    void runUnplugged(int code) {
        // Opened live on the unit, as the start-up does.
        window.RememberUnit();
        ventora::StatusText.clear();
        window.RunAction(code);
        unit.lineClock()->onYield = nullptr;
        ASSERT_FALSE(unit.emulator()->isPlugged());
        ASSERT_FALSE(unit.device().eepromLocked());
    }
    // The unit answers again: the window's look for it before the next
    // action (a Read) locks it, once, after reading who answers and before
    // anything else, and says nothing.
    void expectAReadLocksTheUnit() {
        unit.emulator()->plugBack();
        unit.device().frameLog().clear();
        ventora::StatusText.clear();
        window.LockUnitLeftUnlocked();
        ASSERT_TRUE(window.ActionSensorRead()) << ventora::StatusText.toStdString();
        const std::vector<std::string> r = requests();
        const auto lock = std::find_if(r.begin(), r.end(), [](const std::string& q) {
            return q.rfind("command LockEEPROM", 0) == 0;
        });
        ASSERT_NE(lock, r.end());
        for (auto q = r.begin(); q != lock; ++q)
            EXPECT_EQ(q->rfind("read ", 0), 0u) << "the lock comes first: " << *q;
        EXPECT_EQ(received("command LockEEPROM"), 1);
        EXPECT_TRUE(unit.device().eepromLocked());
        // Going live leaves the loop its "Avbryt" to pass over, and nothing else.
        EXPECT_TRUE(ventora::StatusText.isEmpty() || ventora::StatusText == ventora::CancelText())
            << ventora::StatusText.toStdString();
    }
};

// The table words run 0, 100 … 1600, and 23.5 typed against 21.50 read shifts each by 200. With
// the unit gone at the second EEPROM write, word 0 already holds 200 while word 16 still holds
// 1600. The status text reports the partial table before the left-unlocked note.
TEST_P(frm8ChartUnplugTest, ATemperatureCalibrationCutOffMidTableSaysWhatItLeft) {
    unit.setCell(QStringLiteral("eaSpaceTemp_sensor"), 1);
    unit.setCell(QStringLiteral("eaCaseChannel_4"), 0x06);  // hundredths of degrees C
    for (int i = 0; i < 17; ++i) unit.setCell(QStringLiteral("eaTable0_%1").arg(i), 100 * i);
    open();
    dialogs.type(QStringLiteral("23.5"));  // the unit reads 21.50
    // The first block of the table is written and checked; the unit takes
    // the second and is gone.
    unplugAt("write EEPROM", 2);
    runUnplugged(ventora::ActionCodes::CalTemperature);
    // What stopped it, then what the table holds, then the lock state.
    EXPECT_TRUE(ventora::StatusText.contains(QStringLiteral(
        "\r\n\r\nThe calibration was interrupted: the unit's temperature table now holds part "
        "of it, and calibrating again shifts the whole table once more without mending "
        "it.\r\n\r\n")))
        << ventora::StatusText.toStdString();
    EXPECT_TRUE(ventora::StatusText.endsWith(
        QStringLiteral("\r\n\r\n") + ventora::LeftUnlockedText(UnlockedUnits::State::Unlocked)))
        << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.cell(QStringLiteral("eaTable0_0")), 200);
    EXPECT_EQ(unit.cell(QStringLiteral("eaTable0_16")), 1600);
    expectAReadLocksTheUnit();
}

// The send is cut at its first EEPROM write. Its status ends with the left-unlocked note and does
// not start with The unit, and the next read locks the unit.
TEST_P(frm8ChartUnplugTest, ASendCutOffAfterItsFirstWriteSaysTheUnitIsLeftUnlocked) {
    open();
    type(edit(idx("txbTolvanLevel", 0)), QStringLiteral("1.2"));
    type(edit(QStringLiteral("txbID")), QStringLiteral("7"));
    unplugAt("write EEPROM", 1);
    runUnplugged(ventora::ActionCodes::SendToSensor);
    EXPECT_TRUE(ventora::StatusText.endsWith(
        QStringLiteral("\r\n\r\n") + ventora::LeftUnlockedText(UnlockedUnits::State::Unlocked)))
        << ventora::StatusText.toStdString();
    EXPECT_FALSE(ventora::StatusText.startsWith(QStringLiteral("The unit")));
    expectAReadLocksTheUnit();
}

// While the unit stays away, a poll fails and leaves the EEPROM unlocked; only the read after
// plugBack locks it.
TEST_P(frm8ChartUnplugTest, AUnitThatIsStillAwayStaysLeftUnlocked) {
    open();
    type(edit(idx("txbTolvanLevel", 0)), QStringLiteral("1.2"));
    unplugAt("write EEPROM", 1);
    runUnplugged(ventora::ActionCodes::SendToSensor);
    ventora::StatusText.clear();
    EXPECT_FALSE(window.ActionSensorReadM());
    EXPECT_FALSE(unit.device().eepromLocked());
    expectAReadLocksTheUnit();
}

INSTANTIATE_TEST_SUITE_P(Units, frm8ChartUnplugTest, ::testing::ValuesIn(kSetups), setupName);

// The TWA reset goes over the program's own protocol, so only to units that
// speak it.
class frm8ChartTwaResetTest : public frm8ChartTest {
protected:
    // Bus address 7 puts the unit on the bus instead of point to point.
    frm8ChartTwaResetTest() : frm8ChartTest(P8Unit::Line::PseudoTerminal, 7) {}
};

// Start mode 1 with ID 7. The read still leaves the bus ID at 30, and the reset sets it to the
// dialog's 7. The unit gets one TwaReset, and after raChan_8 is zeroed the next poll shows 0 on
// the TWA box.
TEST_P(frm8ChartTwaResetTest, TheResetGoesToTheStartDialogsIdAfterAPollHeldThePort) {
    start.optStartMode(1)->setChecked(true);
    start.txbID()->setText(QStringLiteral("7"));
    ASSERT_TRUE(window.FormUpdateInit());
    ASSERT_TRUE(window.ActionSensorRead()) << ventora::StatusText.toStdString();
    ventora::StatusText.clear();
    EXPECT_EQ(ventora::SensorBusID, 30.0f);
    // The library keeps its port open after the poll.
    ASSERT_TRUE(window.ActionSensorReadM()) << ventora::StatusText.toStdString();

    ASSERT_TRUE(window.ActionTWAReset()) << ventora::StatusText.toStdString();
    EXPECT_EQ(unit.commands(emu::DeviceCommand::TwaReset), 1);
    EXPECT_EQ(ventora::SensorBusID, 7.0f);
    // The library takes the line back at its next transfer.
    unit.setCell(QStringLiteral("raChan_8"), 0);
    ASSERT_TRUE(window.ActionSensorReadM()) << ventora::StatusText.toStdString();
    EXPECT_EQ(text(idx("txbCHact", 2)), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Units, frm8ChartTwaResetTest,
                         ::testing::Values(Setup{"Variant1", 1, emu::Protocol::VoBus},
                                           Setup{"Variant2", 2, emu::Protocol::VoBus}),
                         setupName);

// Waits of seconds, on virtual time.
class frm8ChartVirtualTimeTest : public frm8ChartTest {
protected:
    frm8ChartVirtualTimeTest() : frm8ChartTest(P8Unit::Line::VirtualTime) {}
    // Usable only on this fixture's line, since virtualClock is null on a pseudo-terminal.
    VirtualClock& clock() { return *unit.virtualClock(); }
};

// The first tick must keep the window live. Silence is NoReply on Modbus and NoReady on the own
// protocol. Two ticks later NoSensorText has been prompted exactly once, and the window is
// simulated with its unit commands off.
TEST_P(frm8ChartVirtualTimeTest, AUnitThatStopsAnsweringSwitchesTheWindowToSimulatedOnce) {
    open();
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    ventora::StatusText.clear();
    loop.tick();
    ASSERT_FALSE(window.isSimulated()) << dialogs.prompts().join(QLatin1Char('|')).toStdString();

    const emu::FaultKind silence = GetParam().protocol == emu::Protocol::Modbus
                                       ? emu::FaultKind::NoReply
                                       : emu::FaultKind::NoReady;
    unit.device().injectFault(emu::Fault{silence}, 1000000);
    loop.tick();
    loop.tick();
    loop.detach();
    EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(ventora::CommandLoop::NoSensorText)});
    EXPECT_TRUE(window.isSimulated());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventora Simulated mode"));
    EXPECT_FALSE(action(QStringLiteral("mReadfromsensor"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("mSendtosensor"))->isEnabled());
}

TEST_P(frm8ChartVirtualTimeTest, AUnitThatStopsAnsweringWithinAPollSwitchesOnceToo) {
    open();
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    const emu::FaultKind silence = GetParam().protocol == emu::Protocol::Modbus
                                       ? emu::FaultKind::NoReply
                                       : emu::FaultKind::NoReady;
    // The temperature still comes, the values after it do not.
    unit.device().injectFault(emu::Fault{emu::FaultKind::None}, 1);
    unit.device().injectFault(emu::Fault{silence}, 1000000);
    const QString shown = text(idx("txbCHact", 0));
    loop.tick();
    loop.tick();
    loop.detach();
    EXPECT_EQ(dialogs.prompts(), QStringList{QLatin1String(ventora::CommandLoop::NoSensorText)});
    EXPECT_TRUE(window.isSimulated());
    // A poll shows its values once all are read: the temperature of one
    // that stopped part way is not shown.
    EXPECT_NE(shown, QStringLiteral("21.5"));
    EXPECT_EQ(text(idx("txbCHact", 0)), shown);
}

// On variant 1 the weight action leaves raGenStat_8 at 0. On variant 2 the unit never clears the
// status word, which ends at 1, so the action fails with kCalibrationError after at least five
// virtual seconds.
TEST_P(frm8ChartVirtualTimeTest, AWeightCalibrationTheUnitDoesNotFinishFailsAfterFiveSeconds) {
    open();
    if (!weight) {
        window.RunAction(ventora::ActionCodes::CalWeightEmpty);
        EXPECT_EQ(unit.cell(QStringLiteral("raGenStat_8")), 0);
        return;
    }
    const double started = clock().monotonicSeconds();
    EXPECT_FALSE(window.ActionCalWeightE());
    EXPECT_EQ(ventora::StatusText, QLatin1String(frm8Chart::kCalibrationError));
    EXPECT_EQ(unit.cell(QStringLiteral("raGenStat_8")), 1);
    EXPECT_GE(clock().monotonicSeconds() - started, 5.0);
}

// The yield hook plays the unit finishing: after one virtual second it clears raGenStat_8 to 0
// once it reads 2, and the action then succeeds with no status text.
TEST_P(frm8ChartVirtualTimeTest, AWeightCalibrationTheUnitFinishesSucceeds) {
    if (!weight) GTEST_SKIP() << "variant 1 has no weight channel";
    open();
    const double started = clock().monotonicSeconds();
    clock().onYield = [&] {
        if (clock().monotonicSeconds() - started > 1.0 &&
            unit.cell(QStringLiteral("raGenStat_8")) == 2)
            unit.setCell(QStringLiteral("raGenStat_8"), 0);
    };
    EXPECT_TRUE(window.ActionCalWeightF()) << ventora::StatusText.toStdString();
    clock().onYield = nullptr;
    EXPECT_TRUE(ventora::StatusText.isEmpty());
}

// CancelFlag is set after one virtual second, so the wait ends before five seconds with the cancel
// text.
TEST_P(frm8ChartVirtualTimeTest, CancelEndsTheWeightCalibrationWait) {
    if (!weight) GTEST_SKIP() << "variant 1 has no weight channel";
    open();
    const double started = clock().monotonicSeconds();
    clock().onYield = [&] {
        if (clock().monotonicSeconds() - started > 1.0) ventora::CancelFlag = true;
    };
    EXPECT_FALSE(window.ActionCalWeightE());
    clock().onYield = nullptr;
    EXPECT_EQ(ventora::StatusText, ventora::CancelText());
    EXPECT_LT(clock().monotonicSeconds() - started, 5.0);
}

// A name typed without ".set" is saved with ".Set", as the other windows
// save theirs (the start dialog lists only those); a disk that is full says
// which file it could not write, and the file keeps what it held.
TEST_P(frm8ChartVirtualTimeTest, TheSaveNamesItsFileAsTheOtherWindowsDo) {
    // The name unit, typed without an extension, must give unit.Set and no file named just unit.
    open();
    const QString typed = folder.filePath(QStringLiteral("unit"));
    const QString file = typed + QStringLiteral(".Set");
    dialogs.choose(typed);
    ASSERT_TRUE(window.ActionSettingsSave()) << ventora::StatusText.toStdString();
    EXPECT_FALSE(QFile::exists(typed));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    edit(idx("txbTolvanLevel", 0))->setText(QStringLiteral("0.9"));
    // Runs the save under a file size limit of 16 and returns 1 when the status is the disk-full
    // text naming the file. The saved file must still hold its earlier bytes.
    const int code = filelimit::run(16, [&] {
        ventora::StatusText.clear();
        dialogs.choose(typed);
        window.ActionSettingsSave();
        return ventora::StatusText ==
                       QStringLiteral("Disk full, \n") + QDir::toNativeSeparators(file)
                   ? 1
                   : 0;
    });
    EXPECT_EQ(code, 1);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    // unit.Set must be the only file left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("unit.Set")});
}

INSTANTIATE_TEST_SUITE_P(Units, frm8ChartVirtualTimeTest, ::testing::ValuesIn(kSetups), setupName);

}  // namespace
