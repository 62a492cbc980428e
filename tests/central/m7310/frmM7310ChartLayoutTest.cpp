/*
 * Checks the M7310 chart window's designed look and how it starts. It opens each unit variant live
 * against the emulated unit, makes a simulated start on stored presets and a network start that
 * takes its port and ID from the start dialog, and checks that the program's window table sends
 * platform 9 to this window. The live and simulated cases share expectDesignedLayout, which
 * compares captions, visibility, row order and menu actions with the design. Each test begins with
 * ResetProgramState, so program-wide values such as UpdatePeriod and StatusText come from that
 * test alone.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "DialogTesting.h"
#include "M7310Unit.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/WindowTable.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/engine/ProgramState.h"

using ventora::frmComSet;
using ventora::frmM7310Chart;
using ventora::snsM7310;

namespace {

// Looks the widget up by object name among all descendants; a missing one is recorded as a
// non-fatal failure that names it, and null is still returned to the caller.
template <typename W>
W* child(QWidget& w, const QString& name) {
    W* found = w.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// What every variant's window shows the same way: captions, hidden controls
// and the order of the alarm rows from top to bottom.
void expectDesignedLayout(frmM7310Chart& w) {
    // Captions are checked against the lblCH_Name indices in names, which skip 5, while the
    // channel panels are indexed 0 to 6 directly; panels 3 and 4 must be hidden and every other
    // panel shown.
    const char* const channels[7] = {
        "TEMP 1:", "Momentary:", "8 - hrs TWA:", "CH3:", "CH4", "WEIGHT", "TEMP 2:"};
    const int names[7] = {0, 1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(child<QLabel>(w, idx("lblCH_Name", names[i]))->text(),
                  QLatin1String(channels[i]));
        EXPECT_EQ(child<QWidget>(w, idx("pctChannel", i))->isVisible(), i != 3 && i != 4) << i;
    }
    EXPECT_EQ(child<QLabel>(w, idx("lblCH_Type", 1))->text(), QStringLiteral("%"));
    EXPECT_EQ(child<QLabel>(w, idx("lblCH_Type", 2))->text(), QStringLiteral("ppm"));
    EXPECT_EQ(child<QGroupBox>(w, QStringLiteral("pctTolvan"))->title(),
              QStringLiteral("Central Unit"));

    // Each alarm row has separate indices for its level box, its status box and its relay boxes,
    // so the TEMP 2 rows pair level 8 with status 7 and relay 9, and level 7 with status 8 and
    // relay 8.
    struct Row {
        const char* caption;
        int level, status, relay;
    };
    const Row rows[9] = {{"CO2 PRE ALARM:", 0, 0, 0},     {"CO2 MAIN ALARM:", 1, 1, 1},
                         {"CO2 TWA ALARM:", 2, 2, 2},     {"TEMP 1 ALARM LOW:", 3, 3, 3},
                         {"TEMP 1 ALARM HIGH:", 4, 4, 4}, {"TEMP 2 ALARM LOW:", 8, 7, 9},
                         {"TEMP 2 ALARM HIGH:", 7, 8, 8}, {"WEIGHT PRE ALARM:", 5, 5, 6},
                         {"WEIGHT MAIN ALARM:", 6, 6, 7}};
    // Rows are listed top to bottom, so each level box's y must be strictly greater than the one
    // before; starting at -1 lets a first row at y 0 pass.
    int lastTop = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        auto* caption = child<QLabel>(w, idx("lblTolvanName", r.level));
        EXPECT_EQ(caption->text(), QLatin1String(r.caption));
        const int top = child<QLineEdit>(w, idx("txbTolvanLevel", r.level))->y();
        EXPECT_GT(top, lastTop);
        lastTop = top;
        // Every control of a row sits on the row's line.
        for (QWidget* c :
             {static_cast<QWidget*>(child<QLabel>(w, idx("lblFTolvanunit", r.level))),
              static_cast<QWidget*>(child<QLineEdit>(w, idx("txbStatus", r.status))),
              static_cast<QWidget*>(child<QCheckBox>(w, idx("cbxTolvanrelay", r.relay))),
              static_cast<QWidget*>(child<QCheckBox>(w, idx("cbxTolvanrelay2", r.relay)))})
            EXPECT_NEAR(c->y(), top, 8) << c->objectName().toStdString();
        EXPECT_TRUE(child<QCheckBox>(w, idx("cbxTolvanrelay", r.relay))->isVisible());
    }
    // The rows' relay indices cover 0 to 9 except 5, so relay box 5 of both columns belongs to no
    // row and must stay hidden.
    EXPECT_FALSE(child<QCheckBox>(w, idx("cbxTolvanrelay", 5))->isVisible());
    EXPECT_FALSE(child<QCheckBox>(w, idx("cbxTolvanrelay2", 5))->isVisible());

    EXPECT_EQ(child<QPushButton>(w, QStringLiteral("btnReadFromSensor"))->text(),
              QStringLiteral("Read from sensor"));
    EXPECT_EQ(child<QPushButton>(w, QStringLiteral("btnSendToSensor"))->text(),
              QStringLiteral("Send to sensor"));
    EXPECT_EQ(child<QPushButton>(w, QStringLiteral("btnClose"))->text(), QStringLiteral("Close"));
    // Geometry in twips: the alarm panel starts 3900 twips from the left.
    EXPECT_EQ(child<QGroupBox>(w, QStringLiteral("pctTolvan"))->x(), 3900 / 15);
    // Every menu action must exist under its object name, checked as spelled, m_SaveSettins
    // included.
    for (const char* item : {"m_LoadSettings",
                             "m_SaveSettins",
                             "mComSet",
                             "m_Exit",
                             "mReadfromsensor",
                             "mSendtosensor",
                             "mCalibrate",
                             "m_Temp1",
                             "m_Temp2",
                             "m_Zero",
                             "m_EmptyTank",
                             "m_FullTank",
                             "m_ConfigureABC",
                             "m_ExportLogger1",
                             "m_ExportLogger2",
                             "m_ConfigureLogger",
                             "m_ConfigureSensor",
                             "m_OptionsTools",
                             "m_Help",
                             "m_AboutVentora",
                             "mTempUnitCelsius",
                             "mTempUnitFahrenheit"})
        EXPECT_NE(w.findChild<QAction*>(QLatin1String(item)), nullptr) << item;
    // The Celsius action's text is compared with the designed caption exactly as written.
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("mTempUnitCelsius"))->text(),
              QStringLiteral("Celcius"));
}

// The parameter is the unit variant, written into eaUserInfo_29 before the window reads the unit.
class frmM7310ChartVariantTest : public ::testing::TestWithParam<int> {};

TEST_P(frmM7310ChartVariantTest, OpensLiveWithTheDesignedControlsAndItsDisplaySequence) {
    ventora::ResetProgramState();
    M7310Unit unit;
    unit.setCell(QStringLiteral("eaUserInfo_29"), GetParam());
    // Two display sequences are stored under the _0 and _1 cells; the check at the end takes set1
    // for variant 7 and set0 for every other variant, each number being an index into
    // snsM7310::DisplayModes.
    const int32_t set0[4] = {5, 4, 8, 11}, set1[4] = {9, 8, 5, 4};
    for (int i = 0; i < 4; ++i) {
        unit.setCell(QStringLiteral("eaMenuItemMPar%1_0").arg(i + 1), set0[i]);
        unit.setCell(QStringLiteral("eaMenuItemMPar%1_1").arg(i + 1), set1[i]);
    }
    // The start dialog chooses COM port 1, start mode 0 and protocol option 0, and the window is
    // given that dialog before its init runs.
    frmComSet start;
    start.txbComPort()->setText(QStringLiteral("1"));
    start.optStartMode(0)->setChecked(true);
    start.optComProt(0)->setChecked(true);
    ScriptedDialogs dialogs;
    ScopedDialogs scoped(dialogs);
    frmM7310Chart w;
    w.setStartDialog(&start);
    // Init, then a full update, then ApplyStartMode(false, false) to go live; the title must then
    // be the non-simulated caption.
    ASSERT_TRUE(w.FormUpdateInit());
    ASSERT_TRUE(w.FormUpdate());
    w.ApplyStartMode(false, false);
    w.show();
    EXPECT_EQ(w.windowTitle(), ventora::SensorWindow::CaptionFor(false));
    EXPECT_EQ(w.DeviceVariant(), GetParam());
    expectDesignedLayout(w);
    const int32_t* shown = GetParam() == 7 ? set1 : set0;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QLabel>(w, idx("lblDisplayMode", i))->text(),
                  snsM7310::DisplayModes().at(shown[i]));
}

INSTANTIATE_TEST_SUITE_P(Variants, frmM7310ChartVariantTest, ::testing::Values(1, 3, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Variant" + std::to_string(info.param);
                         });

// Start mode 2 opens without any sensor object, so every value comes from presets; the stored
// UpdatePeriod of 5 becomes a 5000 ms poll.
TEST(frmM7310ChartSimulated, StartsWithoutAConnectionOnTheSimulatedPresets) {
    ventora::ResetProgramState();
    // Settings live in a temporary folder so the saved UpdatePeriod affects only this test; the
    // storage folder is set back to empty at the end, before QTemporaryDir removes the folder.
    QTemporaryDir settings;
    UserSettings::setStorageFolder(settings.path());
    UserSettings::SaveSetting(UserSettings::applicationName(), QStringLiteral("M7310"),
                              QStringLiteral("UpdatePeriod"), QStringLiteral("5"));
    frmComSet start;
    start.optStartMode(2)->setChecked(true);
    frmM7310Chart w;
    w.setStartDialog(&start);
    ASSERT_TRUE(w.FormUpdateInit());
    EXPECT_EQ(w.SENS(), nullptr);
    EXPECT_EQ(ventora::UpdatePeriod, 5);
    EXPECT_EQ(w.PollPeriodMs(), 5000);
    EXPECT_EQ(w.SensorSettings().ProtocolInUse(), snsM7310::ModbusProtocol);
    EXPECT_EQ(w.SensorSettings().Temp1Case(), 10);
    EXPECT_EQ(w.TempUnitText(), QStringLiteral("F"));
    EXPECT_TRUE(w.FormUpdate());
    EXPECT_TRUE(w.GetAllStaticValues(true));
    EXPECT_TRUE(w.FormRead(true));
    w.ApplyStartMode(true, false);
    w.show();
    EXPECT_EQ(w.windowTitle(), ventora::SensorWindow::CaptionFor(true));
    // In simulated mode the Simulated check box is not shown.
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("cbxSimulated"))->isVisible());
    expectDesignedLayout(w);
    // Without a unit, the display sequence and the values come from the presets: TEMP 1's unit is
    // F, and the CO2 reading and TEMP 1 low level show at their decimals.
    const char* const labels[4] = {"CO2", "TEMP 1", "TWA CO2", "WEIGHT"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QLabel>(w, idx("lblDisplayMode", i))->text(), QLatin1String(labels[i]));
    EXPECT_EQ(child<QLabel>(w, idx("lblCH_Type", 0))->text(), QStringLiteral("F"));
    EXPECT_EQ(child<QLineEdit>(w, idx("txbCHact", 1))->text(), QStringLiteral("0.06"));
    EXPECT_EQ(child<QLineEdit>(w, idx("txbTolvanLevel", 3))->text(), QStringLiteral("33.8"));
    UserSettings::setStorageFolder(QString());
}

// Start mode 1 gives the sensor object the ID typed in the dialog, 12, and port 3.
TEST(frmM7310ChartSimulated, ANetworkStartConnectsWithTheDialogsID) {
    ventora::ResetProgramState();
    QTemporaryDir settings;
    UserSettings::setStorageFolder(settings.path());
    frmComSet start;
    start.txbComPort()->setText(QStringLiteral("3"));
    start.optStartMode(1)->setChecked(true);
    start.txbID()->setText(QStringLiteral("12"));
    frmM7310Chart w;
    w.setStartDialog(&start);
    ASSERT_TRUE(w.FormUpdateInit());
    ASSERT_NE(w.SENS(), nullptr);
    EXPECT_EQ(w.SENS()->ComID(), 12);
    EXPECT_EQ(w.SENS()->ComPort(), 3);

    // A non-numeric UpdatePeriod makes the next init fail and leaves a status text set.
    UserSettings::SaveSetting(UserSettings::applicationName(), QStringLiteral("M7310"),
                              QStringLiteral("UpdatePeriod"), QStringLiteral("soon"));
    EXPECT_FALSE(w.FormUpdateInit());
    EXPECT_FALSE(ventora::StatusText.isEmpty());
    UserSettings::setStorageFolder(QString());
}

}  // namespace

namespace {

// Platform 9 with each of the variants 1, 3, 5, 6 and 7 maps to this window when not simulated,
// and variant 2 does when simulated; the table must also build the window as an frmM7310Chart.
TEST(frmM7310ChartRegistration, ThePlatform9RowsOpenTheM7310Window) {
    ventora::WindowTable table;
    ventora::RegisterProgramWindows(table);
    for (int variant : {1, 3, 5, 6, 7}) {
        const ventora::WindowTable::Row* row = ventora::WindowTable::find(9, variant, false);
        ASSERT_NE(row, nullptr) << variant;
        EXPECT_EQ(row->window, QStringLiteral("frmM7310Chart"));
    }
    const ventora::WindowTable::Row* simulated = ventora::WindowTable::find(9, 2, true);
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(simulated->window, QStringLiteral("frmM7310Chart"));
    EXPECT_NE(qobject_cast<frmM7310Chart*>(table.window(QStringLiteral("frmM7310Chart"))), nullptr);
}

}  // namespace
