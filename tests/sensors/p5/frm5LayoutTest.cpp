/*
 * Checks the layout that frm5 builds from a product definition: which channel rows and menu items
 * show, that every named control exists, where the pictures sit, and what simulated mode changes.
 * Most tests open the window through openWith, so the definition is written before FormUpdateInit
 * and FormUpdate run. The channel test is parameterised over one to four channels, and the rest
 * use two, four or no definition at all. Controls are looked up by object name, and control
 * records a failure when a name is missing.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "P5Window.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/sensors/p5/FunctionShape.h"

using namespace ventora;

namespace {

// The parameter is the number of channels switched on in the written definition.
class frm5LayoutTest : public P5WindowTest, public ::testing::WithParamInterface<int> {};

// The rows and channel items follow the product definition; every shown row
// can be seen above the check box.
TEST_P(frm5LayoutTest, ChannelRowsFollowTheProductDefinition) {
    const int channels = GetParam();
    openWith(channels);
    const QWidget* panel = control<QGroupBox>(*window, QStringLiteral("pctChannels"));
    const QWidget* simulated = control<QCheckBox>(*window, QStringLiteral("cbxSimulated"));
    // Five rows are checked, but the definition has only four records, so row 4 is always absent.
    // kP5Channels is read only for present rows, which keeps its index below four.
    for (int k = 0; k < 5; ++k) {
        const bool present = k < channels;
        const QWidget* row = control<QWidget>(*window, idx("pctChannel", k));
        EXPECT_EQ(row->isVisible(), present) << k;
        QAction* item = control<QAction>(*window, idx("mCHannel", k));
        EXPECT_EQ(item->isVisible(), present) << k;
        if (present) {
            EXPECT_EQ(item->text(), QLatin1String(kP5Channels[k].name));
            EXPECT_EQ(control<QLabel>(*window, idx("lblCH_Name", k))->text(),
                      QLatin1String(kP5Channels[k].name));
            EXPECT_EQ(control<QLabel>(*window, idx("lblCH_Type", k))->text(),
                      QLatin1String(kP5Channels[k].unit));
            // A present row must lie inside the channel panel and end above the Simulated check
            // box.
            EXPECT_TRUE(panel->rect().contains(row->geometry())) << k;
            EXPECT_LE(row->geometry().bottom(), simulated->geometry().top()) << k;
        } else {
            // An absent channel keeps its menu item, hidden and labelled OFF.
            EXPECT_EQ(item->text(), QStringLiteral("OFF")) << k;
        }
    }
    EXPECT_TRUE(simulated->isVisible());
    EXPECT_EQ(control<QCheckBox>(*window, QStringLiteral("cbxSimulated"))->text(),
              QStringLiteral("Simulated"));
}

// The generator names the cases 1Channels to 4Channels.
INSTANTIATE_TEST_SUITE_P(Channels, frm5LayoutTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Channels"; });

TEST_F(P5WindowTest, ShapePicturesAndTriggerPicturesLieOnTopOfEachOther) {
    openWith(2);
    // For each of the five functions, every shape picture sits at the same spot and exactly one of
    // them is visible.
    for (int i = 0; i < 5; ++i) {
        int shown = 0;
        for (const auto& shape : sensors::p5::kShapes) {
            const QWidget* picture = control<QWidget>(*window, idx(shape.picture, i));
            EXPECT_EQ(picture->pos(), QPoint(240 / 15, 60 / 15)) << shape.picture << i;
            shown += picture->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(shown, 1) << i;
        EXPECT_EQ(control<QLabel>(*window, idx("lblFunctionName", i))->text(),
                  QStringLiteral("P%1").arg(i + 1));
    }
    // The positive and negative trigger sign pictures share one position.
    for (const char* name : {"pctDigTPsign", "pctDigTNsign"})
        EXPECT_EQ(control<QWidget>(*window, QLatin1String(name))->pos(), QPoint(390 / 15, 30 / 15));
}

TEST_F(P5WindowTest, EveryControlCarriesItsName) {
    openWith(4);
    const char* const single[] = {"pctGeneral",
                                  "txbSN",
                                  "txbID",
                                  "pctDisplay5",
                                  "lblDisplayMode",
                                  "lblShiftb",
                                  "txbShiftBamount",
                                  "lblShiftb_Type",
                                  "Shape1(0)",
                                  "Shape1(25)",
                                  "pctChannels",
                                  "cbxSimulated",
                                  "pctDT",
                                  "lblDigTName",
                                  "btnDigTrig",
                                  "pctDigTPsign",
                                  "pctDigTNsign",
                                  "linDigTPsign",
                                  "linDigTNsign",
                                  "Line4(14)",
                                  "Line4(125)",
                                  "txbDigTlevel",
                                  "txbDigTtime",
                                  "lblDigTunit",
                                  "cbxDigTout1",
                                  "cbxDigTout2",
                                  "cbxDigTout3",
                                  "cbxDigTout4",
                                  "btnReadFromSensor",
                                  "btnSendToSensor"};
    // Looking names up as QObject finds widgets and menu actions with the same call.
    for (const char* name : single)
        EXPECT_NE(window->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    const char* const functions[] = {"pctFunction", "lblFunctionName", "lblFchannel", "shpFchannel",
                                     "txbFa",       "lblFaUnit",       "txbFb",       "lblFbUnit",
                                     "cbxFout1",    "cbxFout2",        "cbxFout3",    "cbxFout4"};
    // Function controls are arrays indexed 0 to 4, and output controls 0 to 1.
    for (int i = 0; i < 5; ++i)
        for (const char* name : functions)
            EXPECT_NE(window->findChild<QObject*>(idx(name, i)), nullptr) << name << i;
    const char* const outputs[] = {"pctOut",         "lblOutName",    "pctOut5",
                                   "optOut5V",       "optOut5mA",     "optOut5Digital",
                                   "txbOutBaseLine", "txbOutIntTime", "txbOutOut"};
    for (int j = 0; j < 2; ++j)
        for (const char* name : outputs)
            EXPECT_NE(window->findChild<QObject*>(idx(name, j)), nullptr) << name << j;
    // Only these Label1 indices have to exist.
    for (int label : {42, 49, 38, 50, 12, 15, 11, 16})
        EXPECT_NE(window->findChild<QLabel*>(idx("Label1", label)), nullptr) << label;
    const char* const menus[] = {
        "mLoadsettings",      "mSavesettings", "mComSet",     "mExit",       "mReadfromsensor",
        "mSendtosensor",      "mCalibrate",    "CalTemp",     "mCalCO2Zero", "mCalCO2Background",
        "mCalCO2Other",       "mCalCO2span",   "mTWAreset",   "mHelp",       "mTempUnitCelsius",
        "mTempUnitFarenheit", "mTimeUnitMin",  "mTimeUnitSec"};
    for (const char* name : menus)
        EXPECT_NE(window->findChild<QAction*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"mTempUnit", "mChannels", "mDisplayModes", "mTimeUnits"})
        EXPECT_NE(window->findChild<QMenu*>(QLatin1String(name)), nullptr) << name;
    // Outputs 3 and 4 belong to other sensors.
    EXPECT_FALSE(control<QWidget>(*window, idx("cbxFout3", 0))->isVisible());
    EXPECT_FALSE(control<QWidget>(*window, QStringLiteral("cbxDigTout4"))->isVisible());
}

TEST_F(P5WindowTest, DisplayModePopupNeverOffersOff) {
    openWith(2);
    // Entry 0 of the display-mode menu still carries the text Off but is hidden, while modes 1 to
    // 4 are offered.
    EXPECT_FALSE(control<QAction>(*window, idx("mDisplayMode", 0))->isVisible());
    EXPECT_EQ(control<QAction>(*window, idx("mDisplayMode", 0))->text(), QStringLiteral("Off"));
    for (int k = 1; k < 5; ++k)
        EXPECT_TRUE(control<QAction>(*window, idx("mDisplayMode", k))->isVisible()) << k;
}

TEST_F(P5WindowTest, SimulatedModeShowsTheTriggerButtonAndLeavingItKeepsTheReferenceLine) {
    openWith(2);
    window->SimMode(true);
    EXPECT_TRUE(control<QPushButton>(*window, QStringLiteral("btnDigTrig"))->isVisible());
    EXPECT_TRUE(control<QWidget>(*window, QStringLiteral("Line4(14)"))->isVisible());
    EXPECT_FALSE(control<QAction>(*window, QStringLiteral("mTWAreset"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*window, QStringLiteral("btnSendToSensor"))->isEnabled());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" Simulated mode")));
    EXPECT_EQ(control<QLineEdit>(*window, idx("txbCHact", 0))->palette().color(QPalette::Text),
              frm5::yellow());

    // Leaving simulated mode hides the trigger button again, but Line4(14) stays visible in both
    // modes. It also sets StatusText to the cancel text and turns the live values green.
    window->SimMode(false);
    EXPECT_FALSE(control<QPushButton>(*window, QStringLiteral("btnDigTrig"))->isVisible());
    EXPECT_TRUE(control<QWidget>(*window, QStringLiteral("Line4(14)"))->isVisible());
    EXPECT_EQ(StatusText, CancelText());
    EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral(" Simulated mode")));
    EXPECT_TRUE(control<QAction>(*window, QStringLiteral("mTWAreset"))->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(*window, QStringLiteral("cbxSimulated"))->isChecked());
    EXPECT_EQ(control<QLineEdit>(*window, idx("txbCHact", 0))->palette().color(QPalette::Text),
              frm5::green());
}

TEST_F(P5WindowTest, MissingProductDefinitionHidesEveryChannel) {
    // No definition is written in this test, yet FormUpdateInit still returns true and hides all
    // five rows and their menu items.
    ASSERT_TRUE(window->FormUpdateInit());
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(control<QWidget>(*window, idx("pctChannel", k))->isHidden()) << k;
        EXPECT_FALSE(control<QAction>(*window, idx("mCHannel", k))->isVisible()) << k;
    }
}

}  // namespace
